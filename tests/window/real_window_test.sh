#!/bin/sh
# The player in a real window under Xvfb and openbox, driven by xdotool:
#   real_window_test.sh HARLO WINDOW_GAME
# 1. After the same steps of a fixture game (Space, then a click), a screenshot
#    of the window's picture equals the headless runner's snapshot, pixel for
#    pixel.
# 2. Alt+Enter fills the 1280 x 1024 screen: the picture at 2x between black bars
#    above and below; Alt+Enter again gives the 640 x 480 window back. Four
#    quick toggles leave the window where it was, as do changes of view size.
# 3. SIGTERM closes the window the ordinary way: exit status 0, "sag" written.
# 4. A remembered 3x does not fit 1280 x 1024: the window opens at 2x, and 3x is
#    greyed in 表示 (its mnemonic does nothing) while 1x is offered. At 2x the
#    text is drawn sharp: the text box's rows differ from the pixel-doubled
#    picture, every other pixel equals it.
# 5. Started with no folder where there is no game (as from the desktop menu),
#    it asks for the game's folder, without first printing that there is none,
#    and plays the one chosen.
# 6. The reading keys and the wheel: Ctrl held skips to a choice, the wheel
#    opens the history, Escape closes it and H hides the box, each picture
#    equal to the headless runner's after the same inputs.
# 7. The menus: after セーブ closed with Escape, Space and Enter go to the game
#    and save nothing; saving over a save asks (N keeps it, Y saves) and then
#    gives the keys back to the picture, which equals the runner's after the
#    same steps. Ｈａｒｌｏへ on a desktop whose opener fails: a box says so,
#    and the opener's messages stay off the terminal.
# 8. A play-through recorded in the window (--record FILE), played again by
#    the headless runner, ends on the picture the window showed.
# 8. Backspace goes one stop back, to the runner's very picture; the corner
#    sign of auto-advance is over the picture and gone with it; F2 opens the
#    save screen over the whole picture, whose Enter saves slot 1 with its
#    picture beside it.
# Exits 77 (skipped) when no X server with a window manager can be started.
set -u
harlo=$1
game_tool=$2
here=$(dirname "$0")
. "$here/x_session.sh"
. "$here/window_checks.sh"

begin_window_test
# Every step that waits on another program is bounded, so that a stuck step
# fails with its name instead of running into the test's time limit.
# Openbox focuses a new window by itself; asking again is belt and braces, and
# xdotool's --sync can wait for ever for an event that already came, so a focus
# that does not answer in time is left to the steps after it to notice.
focus() {
  timeout 5 xdotool windowactivate --sync "$1" >/dev/null 2>&1 ||
    timeout 5 xdotool windowfocus --sync "$1" >/dev/null 2>&1 ||
    echo "note: no answer to focusing window $1" >&2
}

"$game_tool" "$work/game" --no-music --no-characters || fail "cannot write the game"
printf 'wait 1000\nsnapshot start\nkey space\nwait 1000\nclick 320 400\nwait 1000\nsnapshot steps\n' >"$work/replay"
"$harlo" --headless --replay "$work/replay" --out "$work/out" "$work/game" || fail "headless run"
rm -f "$work/game/sag"

start_x_session "$work" 1280x1024
status=$?
[ $status -eq 0 ] || exit $status

mkdir -p "$work/config"
XDG_CONFIG_HOME="$work/config" HARLO_VIEWSCALE=1 "$harlo" "$work/game" >"$work/harlo.log" 2>&1 &
player=$!
wid=$(wait_for_window "Harlo ADV" 10) || fail "no window appeared"
focus "$wid"
sleep 1
xdotool key --clearmodifiers space
sleep 1
height=$(xwininfo -id "$wid" | awk '/Height:/ { print $2 }')
width=$(xwininfo -id "$wid" | awk '/Width:/ { print $2 }')
[ "$width" = 640 ] || fail "the window is $width pixels wide"
menu=$((height - 480))
[ $menu -gt 0 ] || fail "no room for the menu bar ($height pixels high)"
xdotool mousemove --window "$wid" 320 $((menu + 400)) click 1
sleep 1
timeout 20 import -window "$wid" "$work/window.png" || fail "no screenshot"
differing=$(compare -metric AE "$work/window.png[640x480+0+$menu]" "$work/out/steps.png" "$work/diff.png" 2>&1)
[ "$differing" = 0 ] || fail "the window's picture differs from the snapshot in $differing pixels"

xdotool key --clearmodifiers alt+Return
sleep 1
size=$(xwininfo -id "$wid" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
[ "$size" = 1280x1024 ] || fail "full screen is $size"
timeout 20 import -window root "$work/screen.png" || fail "no screenshot of the screen"
for point in "640 10" "5 1020" "1279 0"; do
  set -- $point
  [ "$(pixel "$work/screen.png" "$1" "$2")" = "srgb(0,0,0)" ] || fail "no black bar at $1,$2"
done
# 1280 x 1024 holds the picture at exactly 2x, 32 pixels below the top.
for point in "0 0" "320 400" "17 299" "639 479" "400 150"; do
  set -- $point
  shown=$(pixel "$work/screen.png" $(($1 * 2 + 1)) $(($2 * 2 + 33)))
  expected=$(pixel "$work/out/steps.png" "$1" "$2")
  [ "$shown" = "$expected" ] || fail "full screen shows $shown at picture $1,$2, not $expected"
done

xdotool key --clearmodifiers alt+Return
sleep 1
size=$(xwininfo -id "$wid" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
[ "$size" = "640x$height" ] || fail "back from full screen the window is $size"

# Quick toggles put the window back where it was, title bar and all, and a
# change of view size leaves it there.
place() { xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 } END { print x "," y }'; }
xdotool windowmove "$wid" 120 80
sleep 0.5
before=$(place "$wid")
for toggle in 1 2 3 4; do
  xdotool key --clearmodifiers alt+Return
  sleep 0.2
done
sleep 1.5
[ "$(place "$wid")" = "$before" ] || fail "after four toggles of full screen the window's picture is at $(place "$wid"), not $before"
xdotool key --clearmodifiers alt+v
sleep 0.5
xdotool key 2
sleep 1
xdotool key --clearmodifiers alt+v
sleep 0.5
xdotool key 1
sleep 1
[ "$(place "$wid")" = "$before" ] || fail "after view sizes the window's picture is at $(place "$wid"), not $before"

end_player "the fixture game"
[ -f "$work/game/sag" ] || fail "sag was not written on the way out"

window_width() { xwininfo -id "$1" | awk '/Width:/ { print $2 }'; }
XDG_CONFIG_HOME="$work/config" HARLO_VIEWSCALE=3 "$harlo" "$work/game" >"$work/harlo.log" 2>&1 &
player=$!
wid=$(wait_for_window "Harlo ADV" 10) || fail "no window appeared at 3x"
focus "$wid"
sleep 1
[ "$(window_width "$wid")" = 1280 ] || fail "a remembered 3x on 1280 x 1024 opened $(window_width "$wid") pixels wide"
height=$(xwininfo -id "$wid" | awk '/Height:/ { print $2 }')
timeout 20 import -window "$wid" "$work/window2.png" || fail "no screenshot at 2x"
convert "$work/window2.png" -crop "1280x960+0+$((height - 960))" +repage "$work/picture2.png"
problem=$(check_sharp_text "$work/picture2.png" "$work/out/start.png" 2 173,325,440,132 "$work") ||
  fail "sharp text: $problem"
xdotool key --clearmodifiers alt+v
sleep 0.5
xdotool key 3
sleep 0.5
xdotool key Escape
sleep 0.5
[ "$(window_width "$wid")" = 1280 ] || fail "the greyed 3x was taken"
xdotool key --clearmodifiers alt+v
sleep 0.5
xdotool key 1
sleep 1
[ "$(window_width "$wid")" = 640 ] || fail "1x from the 表示 menu gave $(window_width "$wid") pixels"
end_player "the game at 2x"

mkdir "$work/empty"
(cd "$work/empty" && XDG_CONFIG_HOME="$work/config" exec "$harlo" >"$work/harlo.log" 2>&1) &
player=$!
chooser=$(wait_for_window "ゲームのフォルダを選んでください" 10) || fail "no folder chooser appeared"
# The chooser asks for the game; nothing says first that there is none.
! grep -q "holds no script" "$work/harlo.log" || fail "the player told of no game before asking for one"
focus "$chooser"
sleep 1
xdotool type --delay 10 "$work/game"
xdotool key Return
wait_for_window "Harlo ADV" 10 >/dev/null || fail "the chosen game did not start"
end_player "the chosen game"

# The pointer stays off the choices, as in the replay.
"$game_tool" "$work/choice" --no-music --no-characters --choice || fail "cannot write the choice game"
printf 'wait 1000\nhold ctrl\nwait 3000\nrelease ctrl\nsnapshot skipped\nwheel up\nsnapshot history\nkey escape\nkey h\nsnapshot hidden\n' \
  >"$work/reading.replay"
"$harlo" --headless --replay "$work/reading.replay" --out "$work/reading" "$work/choice" || fail "headless run of the reading keys"
rm -f "$work/choice/sag"
xdotool mousemove 320 100
XDG_CONFIG_HOME="$work/config" HARLO_VIEWSCALE=1 "$harlo" "$work/choice" >"$work/harlo.log" 2>&1 &
player=$!
wid=$(wait_for_window "Harlo ADV" 10) || fail "no window appeared for the choice game"
focus "$wid"
sleep 1
# same_as SNAPSHOT [FOLDER]: the window's picture equals the runner's snapshot
# in FOLDER (default: reading).
same_as() {
  timeout 20 import -window "$wid" "$work/window-$1.png" || fail "no screenshot ($1)"
  differing=$(compare -metric AE "$work/window-$1.png[640x480+0+$menu]" "$work/${2:-reading}/$1.png" "$work/diff-$1.png" 2>&1)
  [ "$differing" = 0 ] || fail "the window's $1 picture differs from the snapshot in $differing pixels"
}
xdotool keydown ctrl
sleep 2
xdotool keyup ctrl
sleep 0.5
same_as skipped
xdotool mousemove --window "$wid" 320 $((menu + 100)) click 4
sleep 0.5
same_as history
xdotool key --clearmodifiers Escape h
sleep 0.5
same_as hidden
end_player "the choice game"

# The menus and the home page, with a desktop whose opener fails noisily. The
# same steps in the runner: the questions' answers change no picture.
printf 'wait 1000\nkey space\nwait 500\nkey enter\nwait 500\ncommand 1025\nkey space\nwait 500\ncommand 1025\n' \
  >"$work/menus.replay"
printf 'key space\nwait 3000\nsnapshot menus\n' >>"$work/menus.replay"
"$harlo" --headless --replay "$work/menus.replay" --out "$work/menus" "$work/game" || fail "headless run of the menus"
rm -f "$work/game/sag" "$work/game/sal1"
mkdir -p "$work/bin"
printf '#!/bin/sh\nfor i in 1 2 3; do echo "xdg-open: no browser ($i)" >&2; done\nexit 3\n' >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
PATH="$work/bin:$PATH" XDG_CONFIG_HOME="$work/config" HARLO_VIEWSCALE=1 "$harlo" "$work/game" >"$work/harlo.log" 2>&1 &
player=$!
wid=$(wait_for_window "Harlo ADV" 10) || fail "no window appeared for the menus"
focus "$wid"
sleep 1
# セーブ closed with Escape: Space and Enter then go to the game, not to the menu.
xdotool key --clearmodifiers alt+s
sleep 0.5
xdotool key Escape
sleep 0.5
xdotool key space
sleep 0.5
xdotool key Return
sleep 0.5
[ ! -e "$work/game/sal1" ] || fail "a key after closing セーブ with Escape saved into slot 1"
xdotool key --clearmodifiers alt+s
sleep 0.5
xdotool key 1
wait_until 10 test -f "$work/game/sal1" || fail "セーブ1 into an empty slot saved nothing"
cp "$work/game/sal1" "$work/sal1.first"
xdotool key space
sleep 0.5
# Over a save it asks: N leaves the slot, Y saves.
for answer in n y; do
  xdotool key --clearmodifiers alt+s
  sleep 0.5
  xdotool key 1
  question=$(wait_for_window "^Harlo$" 10) || fail "no question before saving over slot 1 ($answer)"
  focus "$question"
  xdotool key "$answer"
  if [ "$answer" = y ]; then
    wait_until 10 sh -c '! cmp -s "$1" "$2"' - "$work/game/sal1" "$work/sal1.first"
  else
    sleep 0.5
  fi
  if cmp -s "$work/game/sal1" "$work/sal1.first"; then kept=yes; else kept=no; fi
  [ "$answer:$kept" = n:yes ] || [ "$answer:$kept" = y:no ] || fail "the answer $answer: slot 1 kept its save? $kept"
done
# The question gave the keys back to the picture.
xdotool key space
sleep 3
same_as menus menus
xdotool key --clearmodifiers alt+m
sleep 0.5
xdotool key h
box=$(wait_for_window "^Harlo$" 10) || fail "no box told that the guide could not be opened"
! grep -q "no browser" "$work/harlo.log" || fail "the opener's messages reached the terminal"
focus "$box"
xdotool key Return
sleep 0.5
end_player "the menus"

# Without fades, so that no key falls into a transition in one run and not the other.
"$game_tool" "$work/recorded" --no-music --no-characters --no-fades --choice || fail "cannot write the recorded game"
XDG_CONFIG_HOME="$work/config" HARLO_VIEWSCALE=1 "$harlo" --record "$work/played.replay" "$work/recorded" \
  >"$work/harlo.log" 2>&1 &
player=$!
wid=$(wait_for_window "Harlo ADV" 10) || fail "no window appeared for the recorded game"
focus "$wid"
sleep 1
# Each input in a burst of its own: two keys the window takes before its next
# tick make one step there (the latch keeps the last), and two in the runner.
for key in space space space; do
  xdotool key --clearmodifiers $key
  sleep 0.5
done
xdotool mousemove --window "$wid" 320 $((menu + 325 + 22 + 5))
sleep 0.5
xdotool key --clearmodifiers Return
sleep 1
timeout 20 import -window "$wid" "$work/played.png" || fail "no screenshot of the recorded game"
end_player "the recorded game"
grep -q '^snapshot end$' "$work/played.replay" || fail "the recorded replay has no last snapshot"
rm -f "$work/recorded/sag"
"$harlo" --headless --replay "$work/played.replay" --out "$work/replayed" "$work/recorded" ||
  fail "headless run of the recorded replay"
differing=$(compare -metric AE "$work/played.png[640x480+0+$menu]" "$work/replayed/end.png" "$work/diff-played.png" 2>&1)
[ "$differing" = 0 ] || fail "the recorded play-through ends $differing pixels away from the window's picture"


printf 'wait 1000\nkey space\nwait 1000\nkey space\nwait 1000\nkey backspace\nwait 1000\nsnapshot back\n' >"$work/back.replay"
"$harlo" --headless --replay "$work/back.replay" --out "$work/back" "$work/game" || fail "headless run of the way back"
rm -f "$work/game/sag"
XDG_CONFIG_HOME="$work/config" HARLO_VIEWSCALE=1 HARLO_AUTOPAUSE=60000 "$harlo" "$work/game" >"$work/harlo.log" 2>&1 &
player=$!
wid=$(wait_for_window "Harlo ADV" 10) || fail "no window appeared for the way back"
focus "$wid"
sleep 1
for key in space space BackSpace; do
  xdotool key --clearmodifiers $key
  sleep 1
done
same_back() {
  timeout 20 import -window "$wid" "$work/window-$1.png" || fail "no screenshot ($1)"
  convert "$work/window-$1.png" -crop "640x480+0+$menu" +repage "$work/picture-$1.png"
  compare -metric AE "$work/picture-$1.png" "$work/back/back.png" "$work/diff-$1.png" 2>&1
}
[ "$(same_back back)" = 0 ] || fail "one stop back, the window's picture differs from the runner's"
xdotool key --clearmodifiers a
sleep 0.5
differing=$(same_back auto)
[ "$differing" -gt 20 ] 2>/dev/null || fail "no corner sign while auto-advancing ($differing pixels differ)"
corner=$(compare -metric AE "$work/picture-auto.png[400x40+0+0]" "$work/back/back.png[400x40+0+0]" null: 2>&1)
[ "$corner" = 0 ] || fail "the corner sign spread beyond the corner ($corner pixels)"
xdotool key --clearmodifiers a
sleep 0.5
[ "$(same_back noauto)" = 0 ] || fail "the corner sign stayed after auto-advance ended"
xdotool key --clearmodifiers F2
sleep 0.5
timeout 20 import -window "$wid" "$work/window-screen.png" || fail "no screenshot of the save screen"
[ "$(pixel "$work/window-screen.png" 4 $((menu + 240)))" = "srgb(14,16,28)" ] || fail "the save screen does not cover the picture"
xdotool key --clearmodifiers Return
sleep 0.5
[ -f "$work/game/sal1" ] && [ -f "$work/game/harlo-thumb1" ] || fail "Enter on the save screen saved no slot 1 with its picture"
# The note of the save lasts two seconds.
sleep 2.5
[ "$(same_back closed)" = 0 ] || fail "the save screen stayed over the picture after saving"
end_player "the way back"

echo "real window: picture equals the snapshot; full screen and back; closed by SIGTERM; 3x greyed on 1280 x 1024," \
  "sharp text at 2x; a game folder chosen; skip, history and the hidden box as the runner shows them;" \
  "a recorded play-through replays to the same picture; the keys back to the picture after a menu, a question" \
  "before saving over a save, a failed opening of the guide told; one stop back, the corner sign and the save screen"
