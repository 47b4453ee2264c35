#!/usr/bin/env bash
# cmake --install into a temporary prefix holds the four programs, each telling
# its version, and a manual page for each that man renders without a warning.
# Usage: install_test.sh BUILD_DIR VERSION PLAYER_DIR BIN_DIR, the last two the
# install folders of the player and of the tools under the prefix. Exit 77
# (skipped) without man.
set -euo pipefail
build=$1
version=$2
player_dir=$3
bin_dir=$4
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

status=0
folder_of() { if [ "$1" = harlo ]; then echo "$player_dir"; else echo "$bin_dir"; fi; }
for program in harlo harlo-archive harlo-script harlo-make; do
  if [ ! -x "$prefix/$(folder_of "$program")/$program" ]; then
    echo "not installed: $(folder_of "$program")/$program"; status=1; continue
  fi
  said=$("$prefix/$(folder_of "$program")/$program" --version)
  if [ "$said" != "$program $version" ]; then
    echo "$program --version says \"$said\", not \"$program $version\""; status=1
  fi
  if [ ! -f "$prefix/share/man/man1/$program.1" ]; then
    echo "not installed: share/man/man1/$program.1"; status=1
  fi
done
[ "$status" -eq 0 ] || exit "$status"

# The installed check finds the sound module it asks about waves and the MIDI
# checker it hands a piece's trial to, as installed: the damaged wave is
# reported, the good piece is not.
game="$prefix/game"
mkdir -p "$game"
printf 'RIFF\004\000\000\000WAVEjunkjunk' > "$game/w"
printf 'MThd\0\0\0\6\0\0\0\1\0\140MTrk\0\0\0\014\0\220\074\100\140\200\074\100\0\377\057\0' > "$game/m"
printf '#wave w\n#midi m\n' > "$game/text"
(cd "$game" && "$prefix/$bin_dir/harlo-archive" create wa w m)
set +e
report=$("$prefix/$player_dir/harlo" --check "$game")
checked=$?
set -e
if [ "$checked" -ne 1 ] || ! grep -q 'wave "w" in wa does not play: Missing fmt chunk' <<<"$report" ||
  grep -q 'sounds-unchecked\|"m" in wa' <<<"$report"; then
  echo "the installed harlo --check (status $checked) did not look into the wave and the piece:"; echo "$report"; exit 1
fi

if ! command -v man >/dev/null 2>&1; then
  echo "man is not installed: the pages are there but not rendered"
  exit 77
fi
for program in harlo harlo-archive harlo-script harlo-make; do
  # As "man harlo" finds it once PREFIX/share/man is on the manual path, and as
  # the file itself.
  page=$(MANWIDTH=80 man --warnings -M "$prefix/share/man" -P cat "$program" 2>"$prefix/warnings")
  file=$(MANWIDTH=80 man -l -P cat "$prefix/share/man/man1/$program.1" 2>/dev/null)
  if [ -s "$prefix/warnings" ]; then
    echo "man warns about $program(1):"; cat "$prefix/warnings"; status=1
  fi
  if ! grep -q "^NAME" <<<"$page" || ! grep -q "$program - " <<<"$page" || [ "$page" != "$file" ]; then
    echo "man does not render $program(1):"; echo "$page" | head -20; status=1
  fi
done
if ! grep -q "THE CHECK" <<<"$(MANWIDTH=80 man -l -P cat "$prefix/share/man/man1/harlo.1")"; then
  echo "harlo(1) does not explain the check"; status=1
fi
exit "$status"
