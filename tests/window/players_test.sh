#!/bin/sh
# Windows under Xvfb at the edges of a run:
#   players_test.sh HARLO WINDOW_GAME
# 1. Two windows on one game, each setting a persistent flag once both are up:
#    whichever closes last, "sag" holds the flags of both.
# 2. SIGTERM while a box about "sag" is open and another is due at the close
#    ends the window at once (no box waits for OK); the failure is on standard
#    error, and the next start shows it in its note and takes it away.
# 3. A game without a sound archive starts no MIDI checker; one with music does.
# Exits 77 (skipped) when no X server with a window manager can be started.
set -u
harlo=$1
game_tool=$2
here=$(dirname "$0")
. "$here/x_session.sh"
. "$here/window_checks.sh"

begin_window_test

# The user's folders are the test's own.
mkdir -p "$work/home" "$work/config" "$work/state" "$work/data"
play() {  # GAME LOG: starts a player in the background; its id in $player
  HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" XDG_DATA_HOME="$work/data" \
    HARLO_VIEWSCALE=1 "$harlo" "$1" >"$work/$2.log" 2>&1 &
  player=$!
  players="$players $player"
}
# Sets $ended to the exit status of process $1 once it has ended, within $2
# tenths of a second, or to "alive" (in this shell: only it can wait for its
# children).
# A process that has ended stays a zombie until it is waited for: that is ended.
running() { [ -e "/proc/$1" ] && [ "$(cut -d ' ' -f 3 "/proc/$1/stat" 2>/dev/null)" != Z ]; }
ended_within() {
  tries=0
  while running "$1"; do
    tries=$((tries + 1))
    if [ $tries -gt "$2" ]; then
      ended=alive
      return
    fi
    sleep 0.1
  done
  wait "$1"
  ended=$?
}
visible_windows() { xdotool search --onlyvisible --name "$1" 2>/dev/null | wc -l; }
# Byte N of file $1 (flag 128 + N of "sag"), as a number.
flag_byte() { od -An -tu1 -j "$2" -N1 "$1" 2>/dev/null | tr -d ' '; }
checkers_of() {
  for child in $(cat /proc/"$1"/task/*/children 2>/dev/null); do
    case $(cat /proc/"$child"/comm 2>/dev/null) in harlo-midi-che*) echo "$child" ;; esac
  done
}

start_x_session "$work" 1280x1024
status=$?
[ $status -eq 0 ] || exit $status

# 1. The first player marks flag 250 at once and sets 200 a second after its
#    first message; the second, started once 250 stands in "sag", sets 201.
mkdir "$work/shared"
printf '%s\n' '#flagjamp 250=1,second' '#flag 250=1' '#wait 1' '@first' '.' '#flag 200=1' '@first done' '.' \
  '#label second' '#wait 1' '@second' '.' '#flag 201=1' '@second done' '.' >"$work/shared/text"
for last in second first; do
  rm -f "$work/shared/sag"
  play "$work/shared" first
  first=$player
  tries=0
  until [ "$(flag_byte "$work/shared/sag" 122)" = 1 ]; do
    tries=$((tries + 1))
    [ $tries -lt 100 ] || fail "the first player never marked flag 250"
    sleep 0.1
  done
  play "$work/shared" second
  second=$player
  tries=0
  until [ "$(visible_windows "Harlo ADV")" -ge 2 ]; do
    tries=$((tries + 1))
    [ $tries -lt 100 ] || fail "the second window did not appear"
    sleep 0.1
  done
  # Both have set their flag a second after their first message.
  sleep 2
  if [ $last = second ]; then order="$first $second"; else order="$second $first"; fi
  for pid in $order; do
    kill -TERM "$pid"
    ended_within "$pid" 100
    [ "$ended" = 0 ] || fail "a player did not end well on SIGTERM ($ended)"
  done
  players="" player=""
  for n in 72 73 122; do
    [ "$(flag_byte "$work/shared/sag" $n)" = 1 ] ||
      fail "closed with the $last player last, flag $((128 + n)) is lost: $(od -An -tu1 "$work/shared/sag" | tr -s ' ')"
  done
done

# 2. "sag" is a folder: the flag set at the start is told in a box at once,
#    and the close would tell it again.
mkdir -p "$work/stuck/sag"
printf '%s\n' '#flag 200=1' '@stuck' '.' >"$work/stuck/text"
play "$work/stuck" stuck
stuck=$player
wait_for_window "Harlo" 10 >/dev/null || fail "no window for the stuck game"
sleep 1
kill -TERM "$stuck"
ended_within "$stuck" 20
[ "$ended" = 0 ] || fail "SIGTERM with a box pending did not end the window within 2 s ($ended)"
players="" player=""
grep -q 'クリア情報' "$work/stuck.log" || fail "the lost flags are not on standard error"
grep -q 'クリア情報' "$work/state/harlo/last-close" 2>/dev/null || fail "the lost flags are not kept for the next start"
rmdir "$work/stuck/sag"
play "$work/stuck" next
wait_for_window "Harlo ADV" 10 >/dev/null || fail "no window at the next start"
tries=0
while [ -e "$work/state/harlo/last-close" ]; do
  tries=$((tries + 1))
  [ $tries -lt 50 ] || fail "the next start did not take the note"
  sleep 0.1
done
kill -TERM "$player"
ended_within "$player" 100
[ "$ended" = 0 ] || fail "the next start did not end well ($ended)"
players="" player=""

# 3. No "wa", no checker; the picture game's music, a checker.
"$game_tool" "$work/music" || fail "cannot write the music game"
for game in stuck music; do
  play "$work/$game" "checker-$game"
  wait_for_window "Harlo ADV" 10 >/dev/null || fail "no window for the $game game"
  sleep 1
  checker=$(checkers_of "$player")
  if [ $game = stuck ] && [ -n "$checker" ]; then fail "a game without sounds started the MIDI checker"; fi
  if [ $game = music ] && [ -z "$checker" ]; then fail "the game with music has no MIDI checker"; fi
  kill -TERM "$player"
  ended_within "$player" 100
  [ "$ended" = 0 ] || fail "the $game game did not end well ($ended)"
  players="" player=""
done

echo "players: two windows on one game keep both flags in either order; SIGTERM with a box pending ends at once" \
  "and the next start shows it; the MIDI checker only for a game with sounds"
