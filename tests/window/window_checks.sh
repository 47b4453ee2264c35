# Steps shared by the real-window tests (X and Wayland). Sourced; needs
# ImageMagick's convert, compare and identify.
#
#   begin_window_test
# Makes $work, the test's own folder, and sets what the test's exit does: each
# player still running ($player, and each of $players) is killed, the X
# session is stopped when x_session.sh started one, each display server in
# $servers (a compositor) is ended, and $work is removed (kept, and named on
# standard error, when KEEP_WORK is set). A player that ended well is taken out
# of $player (or $players) by the test.
#
#   fail WHAT
# Prints "FAIL: WHAT" and the end of each log in $work, and exits 1.
#
#   pixel IMAGE X Y
# The colour of one pixel, as srgb(R,G,B).
#
#   end_player WHAT
# SIGTERM to the player ($player), then its exit status within 20 seconds:
# fails unless it ended with 0.
#
#   check_sharp_text SHOT SNAPSHOT SCALE BOX WORK
# SHOT is the window's picture at SCALE (a whole number), SNAPSHOT the headless
# runner's picture of the same moment, BOX the text box as X,Y,W,H in picture
# pixels, whose background is of one colour. Prints nothing and returns 0 when
#   - outside the box, SHOT is SNAPSHOT with each pixel a SCALE x SCALE square;
#   - inside it, the text differs from those squares (it is drawn again), in
#     more than 40 pixels a row of text;
#   - inside it, every pixel more than SCALE + 2 pixels away from the squared
#     picture's text is the background's, as in the squares.
# Otherwise prints what failed and returns 1.
begin_window_test() {
  work=$(mktemp -d)
  player="" players="" servers=""
  trap end_window_test EXIT
}

end_window_test() {
  for pid in $player $players; do kill -KILL "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done
  if command -v stop_x_session >/dev/null 2>&1; then stop_x_session; fi
  for pid in $servers; do kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done
  if [ -n "${KEEP_WORK:-}" ]; then echo "kept $work" >&2; else rm -rf "$work"; fi
}

fail() {
  echo "FAIL: $*" >&2
  for log in "$work"/*.log; do
    [ -s "$log" ] && tail -n 60 "$log" | sed "s|^|  $(basename "$log" .log): |" >&2
  done
  exit 1
}

# Runs the command until it succeeds, for at most SECONDS: what the window does
# after a key lands when it gets to it, later on a loaded machine.
wait_until() {
  limit=$(($1 * 10))
  shift
  while ! "$@"; do
    limit=$((limit - 1))
    [ "$limit" -gt 0 ] || return 1
    sleep 0.1
  done
}

pixel() { identify -format '%[pixel:p{'"$2"','"$3"'}]' "$1"; }

check_sharp_text() {
  shot=$1 snapshot=$2 scale=$3 box=$4 dir=$5
  IFS=, read -r bx by bw bh <<EOF_BOX
$box
EOF_BOX
  sx=$((bx * scale)) sy=$((by * scale)) sw=$((bw * scale)) sh=$((bh * scale))
  convert "$snapshot" -scale "$((scale * 100))%" "$dir/squares.png"
  # Outside the box: equal.
  cover="rectangle $sx,$sy $((sx + sw - 1)),$((sy + sh - 1))"
  convert "$shot" -fill black -draw "$cover" "$dir/shot-outside.png"
  convert "$dir/squares.png" -fill black -draw "$cover" "$dir/squares-outside.png"
  outside=$(compare -metric AE "$dir/shot-outside.png" "$dir/squares-outside.png" null: 2>&1)
  [ "$outside" = 0 ] || { echo "the picture outside the text box differs in $outside pixels"; return 1; }
  # Inside: the text is drawn again.
  crop="${sw}x${sh}+${sx}+${sy}"
  convert "$shot" -crop "$crop" +repage "$dir/shot-box.png"
  convert "$dir/squares.png" -crop "$crop" +repage "$dir/squares-box.png"
  inside=$(compare -metric AE "$dir/shot-box.png" "$dir/squares-box.png" null: 2>&1)
  [ "$inside" -gt 40 ] 2>/dev/null || { echo "the text box equals the squared picture ($inside pixels differ)"; return 1; }
  # Away from the text: the background, as in the squares.
  background=$(convert "$dir/squares-box.png" -format '%[pixel:p{0,0}]' info:)
  convert "$dir/squares-box.png" -fill black -opaque "$background" -fill white +opaque black \
    -morphology Dilate "Square:$((scale + 2))" "$dir/near-text.png"
  convert "$dir/shot-box.png" "$dir/squares-box.png" -compose difference -composite -threshold 0 \
    -colorspace gray "$dir/differing.png"
  away=$(convert "$dir/differing.png" \( "$dir/near-text.png" -colorspace gray -negate \) -compose multiply -composite \
    -format '%[fx:round(mean*w*h)]' info:)
  [ "$away" = 0 ] || { echo "$away pixels away from the text differ from the background"; return 1; }
  return 0
}

end_player() {
  kill -TERM "$player"
  tries=0
  while kill -0 "$player" 2>/dev/null; do
    tries=$((tries + 1))
    [ $tries -le 200 ] || fail "the player did not end within 20 s of SIGTERM ($1)"
    sleep 0.1
  done
  wait "$player"
  status=$?
  player=""
  [ $status -eq 0 ] || fail "exit status $status after SIGTERM ($1)"
}
