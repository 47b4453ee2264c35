#!/bin/sh
# Installs the build into a scratch prefix and checks what the desktop reads:
#   desktop_files_test.sh BUILD_DIR PLAYER_DIR MODULE_DIR   (the player's and the
#   modules' folders under the prefix; a Debian build's LIBDIR holds the
#   architecture, lib/x86_64-linux-gnu)
# 1. The program, its window module, the desktop entry, the metainfo, the icons
#    and the guide are where the entry and the metainfo say.
# 2. The metainfo passes appstreamcli's validation (no network), and names the
#    desktop entry and the program that are installed.
# 3. The desktop entry has its Japanese name and comment.
# Exits 77 (skipped) when appstreamcli is not installed.
set -u
build=$1
player_dir=$2
module_dir=$3
command -v appstreamcli >/dev/null 2>&1 || { echo "skipped: appstreamcli is not installed" >&2; exit 77; }
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >"$prefix/install.log" 2>&1 || { cat "$prefix/install.log" >&2; fail "cmake --install"; }
metainfo=$prefix/share/metainfo/org.harlo.Harlo.metainfo.xml
entry=$prefix/share/applications/harlo.desktop
for file in "$player_dir/harlo" share/doc/harlo/playing.md share/icons/hicolor/256x256/apps/harlo.png \
            share/icons/hicolor/scalable/apps/harlo.svg; do
  [ -f "$prefix/$file" ] || fail "$file is not installed"
done
[ -f "$metainfo" ] || fail "the metainfo is not installed"
[ -f "$entry" ] || fail "the desktop entry is not installed"
[ -f "$prefix/$module_dir/harlo-window.so" ] || fail "the window module is not installed in $module_dir"

appstreamcli validate --no-net "$metainfo" >"$prefix/validate.log" 2>&1 ||
  { cat "$prefix/validate.log" >&2; fail "appstreamcli validate"; }
grep -q '<launchable type="desktop-id">harlo.desktop</launchable>' "$metainfo" || fail "the metainfo does not launch harlo.desktop"
grep -q '<binary>harlo</binary>' "$metainfo" || fail "the metainfo does not provide the program"

grep -q '^Name\[ja\]=.' "$entry" || fail "the desktop entry has no Japanese name"
grep -q '^Comment\[ja\]=.' "$entry" || fail "the desktop entry has no Japanese comment"
grep -q '^Exec=harlo ' "$entry" || fail "the desktop entry does not start the installed program"
echo "desktop: entry, metainfo and guide installed; the metainfo validates"
