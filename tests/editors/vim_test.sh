#!/bin/sh
# The Vim files in Vim itself:
#   vim_test.sh SOURCE_ROOT
# 1. A project's script.txt (beside pictures/ or harlo-project.toml) and a
#    *.harlo file are Harlo scripts, though Vim takes *.txt for plain text
#    first; a script.txt outside a project stays plain text.
# 2. The syntax tells a command word from an argument word that is spelt like
#    one ("#back" and "#fade back").
# Exits 77 (skipped) when Vim is not installed.
set -u
root=$1
command -v vim >/dev/null 2>&1 || { echo "skipped: vim is not installed" >&2; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/drawn/pictures" "$work/set" "$work/plain"
script='#back sky
#fade back
#bak sky
'
for folder in drawn set plain; do printf '%s' "$script" >"$work/$folder/script.txt"; done
: >"$work/set/harlo-project.toml"
printf '%s' "$script" >"$work/plain/story.harlo"

# Each file's type, then the syntax groups at "#back", "#fade back" and "#bak".
cat >"$work/probe.vim" <<'EOF2'
filetype on
syntax on
let out = []
for file in argv()
  execute 'edit' fnameescape(file)
  call add(out, &filetype)
endfor
for [l, c] in [[1, 2], [2, 7], [3, 2]]
  call add(out, synIDattr(synID(l, c, 1), 'name'))
endfor
call writefile(out, $PROBE_OUT)
qa!
EOF2
HOME="$work/home" PROBE_OUT="$work/out" vim -X -Nu NONE -i NONE -es --cmd "set rtp^=$root/editors/vim" \
  -S "$work/probe.vim" "$work/plain/script.txt" "$work/drawn/script.txt" "$work/set/script.txt" \
  "$work/plain/story.harlo" </dev/null
got=$(tr '\n' ' ' <"$work/out" 2>/dev/null)
expected="text harlo harlo harlo harloCommandWord harloArgumentWord harloCommandLine "
[ "$got" = "$expected" ] || { echo "FAIL: got '$got', expected '$expected'" >&2; exit 1; }
echo "vim: project scripts and *.harlo are Harlo scripts; command and argument words told apart"
