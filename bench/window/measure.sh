#!/bin/sh
# Measures the window as a new user meets it, under Xvfb with openbox:
#   bench/window/measure.sh [BUILD_DIR [GAME_DIR]]
# BUILD_DIR defaults to ./build; GAME_DIR to the window's fixture game (blinking
# characters, alpha fades, looping music), written afresh. Give the demo game's
# folder to measure that (all but the alpha transition).
#
# Runs, on one private X server:
#   window_session_bench  start to first frame, CPU and wake-ups while waiting,
#                         resident memory, the quit while music plays, each
#                         beside reference_window, a bare Qt window measured the
#                         same way; and CPU of an alpha transition on the
#                         fixture game whatever GAME_DIR is
#   window_paint_bench    one paint at 1x, at 3x and filling 1920 x 1080, with its
#                         transfer to the X server, beside a plain copy
# The player's own settings go to a scratch folder, so the user's are untouched;
# the sound plays on whatever device SDL finds (none on a bare machine: SDL's
# silent dummy driver, which runs no SoundFont and a long period). player:2 of
# the waiting and memory figures plays on SDL's disk driver into /dev/null, as
# a machine with a sound device would.
set -u
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../tests/window/x_session.sh"

work=$(mktemp -d)
trap 'stop_x_session; rm -rf "$work"' EXIT
# The fixture game is written in any case: the alpha transition is measured on
# it, since it fades between scenes where the demo's title offers choices.
"$build/tests/window/harlo_window_game" "$work/game" || exit 1
if [ $# -ge 2 ]; then
  game=$(cd "$2" && pwd)
else
  game=$work/game
fi

start_x_session "$work" 1920x1080 || exit $?
mkdir -p "$work/config"
export XDG_CONFIG_HOME="$work/config"
export HARLO_VIEWSCALE=1
export HARLO_REPORT_FIRST_FRAME=1
export HARLO_BENCH_PLAYER
HARLO_BENCH_PLAYER=$(cd "$build" && pwd)/harlo
export HARLO_BENCH_REFERENCE
HARLO_BENCH_REFERENCE=$(cd "$build" && pwd)/bench/window/window_reference_window
export HARLO_BENCH_GAME="$game"
export HARLO_BENCH_FADE_GAME="$work/game"

echo "game: $game (the alpha transition: $work/game, the fixture game)"
echo "display: $DISPLAY ($(xdpyinfo | awk '/dimensions:/ { print $2 }')), window manager: openbox"
"$build/bench/window/window_session_bench" --benchmark_counters_tabular=true
"$build/bench/window/window_paint_bench"
