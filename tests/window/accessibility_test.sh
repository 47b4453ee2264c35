#!/bin/sh
# The player's window as a screen reader finds it: an X server (Xvfb) with a
# window manager, a session bus and an accessibility bus of the test's own
# (at-spi2-core), and the window's accessible objects read through AT-SPI
# with python3-pyatspi (accessibility_check.py), the keys sent by xdotool:
#   accessibility_test.sh HARLO WINDOW_GAME
# The message and the choices it expects are the headless runner's, after the
# same keys. Exits 77 (skipped) when these cannot be started.
set -u
harlo=$1
game_tool=$2
here=$(dirname "$0")
. "$here/x_session.sh"
. "$here/window_checks.sh"

# The buses are ended with the test as its display servers are.
begin_window_test
skip() {
  echo "skipped: $*" >&2
  exit 77
}

# Debian's own python3, which python3-pyatspi is for.
python=/usr/bin/python3
[ -x "$python" ] || python=python3
"$python" -c 'import pyatspi' 2>/dev/null || skip "python3-pyatspi is not installed"
launcher=""
for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
  [ -x "$candidate" ] && launcher=$candidate && break
done
[ -n "$launcher" ] || skip "at-spi2-core is not installed"
command -v dbus-daemon >/dev/null 2>&1 || skip "dbus-daemon is not installed"

"$game_tool" "$work/game" --no-music --no-characters --no-fades --choice || fail "cannot write the game"
printf 'wait 500\nstate first\nkey space\nwait 500\nkey space\nwait 500\nkey space\nwait 500\nstate choices\n' \
  >"$work/replay"
"$harlo" --headless --replay "$work/replay" --out "$work/out" "$work/game" || fail "headless run"
rm -f "$work/game/sag"
"$python" - "$work/out" >"$work/expected.json" <<'PY' || fail "cannot read the runner's state"
import json, sys
def shown(rows):
    while rows and rows[-1] == "":
        rows = rows[:-1]
    return "\n".join(rows)
first = json.load(open(sys.argv[1] + "/first.json", encoding="utf-8"))
choices = json.load(open(sys.argv[1] + "/choices.json", encoding="utf-8"))
print(json.dumps({"first": shown(first["messages"]), "choices": [c["text"] for c in choices["choices"]]}))
PY

start_x_session "$work" 1280x1024
status=$?
[ $status -eq 0 ] || exit $status

# A home, runtime folder and settings of the test's own: nothing of the
# user's desktop is read or written.
mkdir -p "$work/home" "$work/runtime" "$work/config"
chmod 700 "$work/runtime"
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" GSETTINGS_BACKEND=memory
dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$work/bus" >"$work/dbus.log" 2>&1 &
servers=$!
tries=0
until [ -s "$work/bus" ]; do
  tries=$((tries + 1))
  [ $tries -gt 100 ] && skip "the session bus did not start (see $work/dbus.log)"
  sleep 0.05
done
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus")
export DBUS_SESSION_BUS_ADDRESS
"$launcher" --launch-immediately >"$work/at-spi.log" 2>&1 &
servers="$servers $!"
tries=0
until dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1; do
  tries=$((tries + 1))
  [ $tries -gt 100 ] && skip "the accessibility bus did not start (see $work/at-spi.log)"
  sleep 0.05
done

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 HARLO_VIEWSCALE=1 "$harlo" "$work/game" >"$work/harlo.log" 2>&1 &
player=$!
wid=$(wait_for_window "Harlo ADV" 10) || fail "no window appeared"
timeout 5 xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || timeout 5 xdotool windowfocus --sync "$wid" >/dev/null 2>&1
sleep 1
timeout 60 "$python" "$here/accessibility_check.py" "$work/expected.json" || fail "see above"
kill "$player"
wait "$player"
player=""
exit 0
