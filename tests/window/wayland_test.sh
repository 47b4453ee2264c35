#!/bin/sh
# The player as a native Wayland client, under Debian's weston with its headless
# back-end (a 1600 x 1200 output), with no X server:
#   wayland_test.sh HARLO WINDOW_GAME
# 1. With only WAYLAND_DISPLAY set (no DISPLAY, no QT_QPA_PLATFORM) the player
#    opens its window on the compositor, at 1x; a screenshot through the
#    compositor shows the picture equal to the headless runner's snapshot, pixel
#    for pixel.
# 2. A remembered 3x does not fit 1600 x 1200: the window opens at 2x, and its
#    text is drawn sharp: the text box's rows differ from the pixel-doubled
#    picture, every other pixel equals it. (The output is larger than the X
#    test's screen so that the compositor, which places windows itself, shows
#    the whole 2x window beside its panel.)
# 3. SIGTERM closes it the ordinary way: exit status 0, "sag" written.
# 4. Started with no folder where there is no game, it opens the folder chooser
#    on the compositor.
# The compositor's headless back-end has no input devices, so the checks of the
# X test that press keys or click (steps of the game, full screen, the popup,
# choosing a folder) are left to that test.
# Exits 77 (skipped) when weston or the tools are missing or weston does not start.
set -u
harlo=$1
game_tool=$2
here=$(dirname "$0")
. "$here/window_checks.sh"

for tool in weston weston-screenshooter weston-debug convert compare identify; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed" >&2; exit 77; }
done

begin_window_test

"$game_tool" "$work/game" --no-music --no-characters || fail "cannot write the game"
printf 'wait 1000\nsnapshot start\n' >"$work/replay"
"$harlo" --headless --replay "$work/replay" --out "$work/out" "$work/game" || fail "headless run"
rm -f "$work/game/sag"

# A compositor of our own: its own runtime folder and socket. --debug lets the
# screenshooter and weston-debug's scene graph in.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
socket=harlo-test
weston --backend=headless-backend.so --use-pixman --debug --width=1600 --height=1200 --socket=$socket \
  --idle-time=0 >"$work/weston.log" 2>&1 &
weston_pid=$!
servers=$weston_pid
tries=0
until [ -S "$XDG_RUNTIME_DIR/$socket" ]; do
  tries=$((tries + 1))
  if [ $tries -gt 100 ] || ! kill -0 "$weston_pid" 2>/dev/null; then
    echo "skipped: weston did not start (see $work/weston.log)" >&2
    exit 77
  fi
  sleep 0.05
done
export WAYLAND_DISPLAY=$socket
unset DISPLAY QT_QPA_PLATFORM
# The headless back-end has no seat, and Qt 6.4's Wayland text input then
# crashes when a line edit (the folder chooser's) draws its cursor; a desktop
# always has a seat. The compose input method leaves Wayland's text input out.
export QT_IM_MODULE=compose

# window_geometry: "X Y W H" of the player's window content (its opaque
# region, without the decorations Qt draws), from the compositor's scene graph.
window_geometry() {
  timeout 5 weston-debug scene-graph 2>/dev/null | awk -v pid="$player" '
    /View .*role xdg_toplevel/ && index($0, "PID " pid ",") { mine = 1; next }
    mine && /opaque: \(/ { gsub(/[^0-9]+/, " "); split($0, n, " "); print n[1], n[2], n[3] - n[1], n[4] - n[2]; exit }
    /View / { mine = 0 }'
}
wait_for_window() {
  tries=0
  while [ $tries -lt 100 ]; do
    geometry=$(window_geometry)
    [ -n "$geometry" ] && { echo "$geometry"; return 0; }
    tries=$((tries + 1))
    sleep 0.1
  done
  return 1
}
screenshot() {
  rm -rf "$work/shots" && mkdir "$work/shots"
  (cd "$work/shots" && timeout 10 weston-screenshooter) || fail "no screenshot through the compositor"
  mv "$work/shots"/*.png "$1" || fail "the screenshooter wrote nothing"
}
# start_player SCALE: the player with SCALE remembered; the window's content
# geometry in $x $y $w $h once it is drawn.
start_player() {
  mkdir -p "$work/config"
  XDG_CONFIG_HOME="$work/config" HARLO_VIEWSCALE=$1 "$harlo" "$work/game" >"$work/harlo.log" 2>&1 &
  player=$!
  geometry=$(wait_for_window) || fail "no window of the player on the compositor"
  set -- $geometry
  x=$1 y=$2 w=$3 h=$4
  sleep 1.5
}

start_player 1
[ "$w" = 640 ] || fail "the window is $w pixels wide at 1x"
menu=$((h - 480))
[ $menu -gt 0 ] || fail "no room for the menu bar ($h pixels high)"
screenshot "$work/screen1.png"
convert "$work/screen1.png" -crop "640x480+$x+$((y + menu))" +repage "$work/window1.png"
differing=$(compare -metric AE "$work/window1.png" "$work/out/start.png" null: 2>&1)
[ "$differing" = 0 ] || fail "the window's picture differs from the snapshot in $differing pixels"
end_player "1x"
[ -f "$work/game/sag" ] || fail "sag was not written on the way out"

start_player 3
[ "$w" = 1280 ] || fail "a remembered 3x on 1600 x 1200 opened $w pixels wide, not at 2x"
screenshot "$work/screen2.png"
convert "$work/screen2.png" -crop "1280x960+$x+$((y + h - 960))" +repage "$work/window2.png"
problem=$(check_sharp_text "$work/window2.png" "$work/out/start.png" 2 173,325,440,132 "$work") || fail "sharp text: $problem"
end_player "2x"

mkdir "$work/empty"
(cd "$work/empty" && XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" exec "$harlo" >"$work/harlo.log" 2>&1) &
player=$!
tries=0
until timeout 5 weston-debug scene-graph 2>/dev/null | grep -q "top-level window 'ゲームのフォルダを選んでください'"; do
  tries=$((tries + 1))
  [ $tries -le 100 ] || fail "no folder chooser appeared"
  sleep 0.1
done
kill -KILL "$player"
wait "$player" 2>/dev/null
player=""

echo "wayland: native window; picture equals the snapshot; 3x gave way to 2x with sharp text; closed by SIGTERM; the folder chooser"
