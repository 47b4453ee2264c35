# A private X server with a window manager, for tests and measurements that need
# a real window. Sourced by the scripts beside it and in bench/window.
#
#   start_x_session WORK_DIR [WIDTHxHEIGHT]   Xvfb on a free display, openbox on
#                                             it; exports DISPLAY. Returns 77
#                                             (with the reason on stderr) when
#                                             the tools are missing or the server
#                                             does not start.
#   stop_x_session                            ends what start_x_session started.
#   wait_for_window NAME [SECONDS]            prints the id of the first visible
#                                             window whose name contains NAME.

x_session_pids=""

start_x_session() {
  x_work=$1
  x_size=${2:-1280x1024}
  for tool in Xvfb openbox xdotool xwininfo import compare identify; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "skipped: $tool is not installed" >&2
      return 77
    fi
  done
  rm -f "$x_work/display"
  # -displayfd picks a free display and writes its number once it listens.
  Xvfb -displayfd 9 -screen 0 "${x_size}x24" -nolisten tcp -noreset 9>"$x_work/display" \
    >"$x_work/xvfb.log" 2>&1 &
  x_session_pids=$!
  tries=0
  while [ ! -s "$x_work/display" ]; do
    tries=$((tries + 1))
    if [ $tries -gt 100 ] || ! kill -0 "$x_session_pids" 2>/dev/null; then
      echo "skipped: Xvfb did not start (see $x_work/xvfb.log)" >&2
      stop_x_session
      return 77
    fi
    sleep 0.05
  done
  DISPLAY=:$(tr -d '\n' <"$x_work/display")
  export DISPLAY
  openbox --sm-disable >"$x_work/openbox.log" 2>&1 &
  x_session_pids="$x_session_pids $!"
  # The window manager is up once it has named itself on the root window.
  tries=0
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    tries=$((tries + 1))
    if [ $tries -gt 100 ]; then
      echo "skipped: openbox did not start (see $x_work/openbox.log)" >&2
      stop_x_session
      return 77
    fi
    sleep 0.05
  done
  return 0
}

stop_x_session() {
  for pid in $x_session_pids; do kill "$pid" 2>/dev/null; done
  for pid in $x_session_pids; do wait "$pid" 2>/dev/null; done
  x_session_pids=""
}

wait_for_window() {
  limit=$(( ${2:-10} * 20 ))
  tries=0
  while [ $tries -lt $limit ]; do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    tries=$((tries + 1))
    sleep 0.05
  done
  return 1
}
