#!/bin/sh
# harlo --watch in a real window under Xvfb and openbox:
#   watch_test.sh HARLO
# 1. The project's game plays: its background fills the picture area.
# 2. A picture saved anew shows in place, at the same stop.
# 3. A changed line of the script (another background) shows after the save.
# 4. A mistake in the script is told on standard error (with the source's line
#    and a caret under its column) and over the picture, and the window stays open; a character Shift-JIS lacks makes nothing and
#    the game plays on as it was.
# 5. SIGTERM closes the window the ordinary way.
# Exits 77 (skipped) when no X server with a window manager can be started.
set -u
harlo=$1
here=$(dirname "$0")
. "$here/x_session.sh"
. "$here/window_checks.sh"

begin_window_test

start_x_session "$work" 1280x1024
status=$?
[ $status -eq 0 ] || exit $status

project=$work/project
mkdir -p "$project/pictures"
convert -size 640x300 xc:'#0000ff' -type TrueColor "BMP3:$project/pictures/sky.bmp" || fail "cannot draw a picture"
convert -size 640x300 xc:'#00ff00' "$project/pictures/sea.png" || fail "cannot draw a picture"
printf '#back sky\n@\nはい\n.\n@\nつぎ\n.\n' >"$project/script.txt"

mkdir -p "$work/config"
XDG_CONFIG_HOME="$work/config" HARLO_VIEWSCALE=1 "$harlo" --watch "$project" >"$work/harlo.log" 2>&1 &
player=$!
wid=$(wait_for_window "Harlo ADV" 15) || fail "no window appeared"
sleep 1
height=$(xwininfo -id "$wid" | awk '/Height:/ { print $2 }')
menu=$((height - 480))
# shown X Y COLOUR WHAT: the window's picture shows COLOUR at X, Y.
shown() {
  timeout 20 import -window "$wid" "$work/window.png" || fail "no screenshot ($4)"
  got=$(pixel "$work/window.png" "$1" $(($2 + menu)))
  [ "$got" = "$3" ] || fail "$4: $got at $1,$2 instead of $3"
}
# reloads N: waits until the log tells of N reloads.
reloads() {
  tries=0
  until [ "$(grep -c '^harlo: reloaded' "$work/harlo.log")" -ge "$1" ]; do
    tries=$((tries + 1))
    [ $tries -le 100 ] || fail "no reload number $1"
    kill -0 "$player" 2>/dev/null || fail "the window closed"
    sleep 0.1
  done
  sleep 0.5
}
# told PATTERN WHAT: waits until the log holds PATTERN.
told() {
  tries=0
  until grep -q "$1" "$work/harlo.log"; do
    tries=$((tries + 1))
    [ $tries -le 100 ] || fail "$2 was not told"
    sleep 0.1
  done
  sleep 0.5
}
shown 320 150 "srgb(0,0,255)" "the first build"

convert -size 640x300 xc:'#ff0000' -type TrueColor "BMP3:$project/pictures/sky.bmp.new" &&
  mv "$project/pictures/sky.bmp.new" "$project/pictures/sky.bmp"
reloads 1
shown 320 150 "srgb(255,0,0)" "the picture saved anew"

sed -i 's/#back sky/#back sea/' "$project/script.txt"
reloads 2
shown 320 150 "srgb(0,255,0)" "the changed line"

printf '#back sea\n#bak sky\n@\nはい\n.\n' >"$project/script.txt"
reloads 3
told 'script.txt:2:2: error: unknown command "bak"' "the mistake"
# In the form harlo-make prints: the code, the source's line, a caret under the column.
[ "$(grep -A2 'script.txt:2:2: error' "$work/harlo.log" | head -n 3 | tr '\n' '|')" = \
  'script.txt:2:2: error: unknown command "bak" in "#bak sky": the player ignores the line; did you mean #back? [unknown-command]|#bak sky| ^|' ] ||
  fail "the mistake is not told with its line and column"
timeout 20 import -window "$wid" "$work/told.png" || fail "no screenshot of the mistake"
[ "$(pixel "$work/told.png" 8 $((8 + menu)))" != "srgb(0,255,0)" ] || fail "nothing over the picture tells of the mistake"

printf '#back sky\n@\n😀\n.\n' >"$project/script.txt"
told 'script.txt:3:1: error: the character U+1F600' "the character Shift-JIS lacks"
kill -0 "$player" 2>/dev/null || fail "the window closed after a failed build"
shown 320 150 "srgb(0,255,0)" "the game as it was after a failed build"

end_player "after the reloads"
echo "watch: the game reloaded after a picture and a line were saved; mistakes told over the picture; a failed build left the game playing"
