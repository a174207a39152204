#!/usr/bin/env bash
# The board goes to the X server once at start, and every later expose shows it again: the
# player talks to the X server through a pass-through display (xcount.py) that writes down every
# picture it sends. From the start until the progress window has closed, the board's window
# must have been sent the board's area once (not also behind the progress window while the
# pieces are cut, nor again for the Expose events of the first mapping); the board is then on
# the screen everywhere, the place of the progress window included, and it comes back exactly
# after another window covered part of it and after the main window was unmapped and mapped
# again (as a window manager does to minimise and restore it).
# On a 2560 x 1600 screen at device pixel ratios (QT_SCALE_FACTOR) of 1 and 2 the game draws at
# the window's ratio and its pixels go straight to the board's X window (core PutImage requests
# of the board's device pixels, nothing through the toolkit's backing store). At 1.1 (not a
# quarter) the game is drawn at the nearest quarter, 1, and must be scaled to the window's device
# pixels before it is sent (put as drawn, it would cover only the top-left 91 % of the board's
# window, and the rest would not show the board), the same pixels whichever rectangle is
# painted.
# Usage: board_send_test.sh <tessora> <tessora-pack> <source dir>
set -euo pipefail
e2e_screen=2560x1600
source "$(dirname "$(realpath "$0")")/lib.sh"
e2e_init "$@"

# --- the pass-through display -----------------------------------------------------------------
real_display=$DISPLAY
server_socket="/tmp/.X11-unix/X${real_display#:}"
[[ -S "$server_socket" ]] || fail "no X server socket at $server_socket"
for ((n = 200; n < 300; n++)); do
  [[ -e "/tmp/.X11-unix/X$n" || -e "/tmp/.X$n-lock" ]] || break
done
sends="$work/sends.log"
: >"$sends"
"$python" "$e2e_dir/xcount.py" "$server_socket" "$n" "$sends" &
proxy_pid=$!
stop_proxy() {
  kill "$proxy_pid" 2>/dev/null || true
  wait "$proxy_pid" 2>/dev/null || true
}
trap 'stop_proxy; e2e_cleanup' EXIT
wait_until 20 "the pass-through display" test -S "/tmp/.X11-unix/X$n"
# The player finds the X server's cookie under the new display's number.
cookie=$(xauth list "$real_display" 2>/dev/null | awk '{ print $3; exit }')
[[ -z "$cookie" ]] || xauth add ":$n" MIT-MAGIC-COOKIE-1 "$cookie"

# The progress window (portrait, its size scaled) and the main window (landscape) share their
# title.
is_progress_size() { (($1 < $2)); }
is_main_size() { (($1 > $2)); }

# --- the puzzle: four pieces on a plain board colour -------------------------------------------
/usr/bin/convert -size 120x120 gradient:red-yellow "$work/picture.jpg" ||
  fail "could not make the picture"
colour=c8d8a0

# QT_SCALE_FACTOR, size class.
cases=("1 1" "2 1" "1.1 2")
for case in "${cases[@]}"; do
  read -r scale size <<<"$case"
  echo "--- ratio $scale, size class $size"
  export QT_SCALE_FACTOR=$scale
  pack "$work/puzzle-$size" --picture "$work/picture.jpg" --size "$size" --arrange 3 \
    --ghost off --color "$colour"
  # What this start sends is written down from here on.
  first_line=$(($(wc -l <"$sends") + 1))

  DISPLAY=":$n" start_app "$work/puzzle-$size"
  wait_until 30 "the main window" has_main_window
  main=$(main_window)
  wait_until 20 "the progress window" has_progress_window
  read -r progress_x progress_y progress_w progress_h _ <<<"$(geometry "$(progress_window)")"
  start_game

  find_board "$main" || fail "no board window in the main window"
  echo "board window $board: ${bw} x ${bh} at $bx, $by"

  # The pixels sent to the board's window since this start by requests of KINDS (put: core
  # PutImage, shmput: MIT-SHM PutImage).
  sent_to_board() {
    tail -n "+$first_line" "$sends" | awk -v w="$(printf '%x' "$board")" -v kinds="${1:-put shmput}" '
      BEGIN { split(kinds, k, " "); for (i in k) want[k[i]] = 1 }
      ($1 in want) && $2 == w { s += $3 * $4 }
      END { print s + 0 }'
  }
  # The board shows its colour where the progress window was and all over: no black, no stale
  # picture. (Sampled every fourth pixel of every fourth row; the four pieces cover far less
  # than a tenth of the progress window's place and a hundred-and-sixtieth of the board.)
  board_everywhere() {
    shot board
    (($(px board count-other "$colour" "$progress_x" "$progress_y" "$progress_w" "$progress_h" 40 4) < \
      progress_w * progress_h / 32)) || return 1
    (($(px board count-other "$colour" "$bx" "$by" "$bw" "$bh" 40 4) < bw * bh / 160))
  }
  wait_until 60 "the board everywhere after the progress window closed" board_everywhere
  shot started
  area=$((bw * bh))
  total=$(sent_to_board put)
  echo "sent straight to the board at start: $total pixels (the board: $area)"
  ((total >= area)) ||
    fail "only $total of the board's $area pixels were sent: part of it was never shown"
  ((total <= area + area / 10)) ||
    fail "the board was sent $(awk -v t="$total" -v a="$area" 'BEGIN { printf "%.2f", t / a }') times at start ($total pixels for $area), not once"
  (($(sent_to_board shmput) == 0)) ||
    fail "the toolkit's backing store sent $(sent_to_board shmput) pixels to the board's window"

  # --- exposes after the start ----------------------------------------------------------------
  same_as_started() {
    shot again
    (($(px again count-diff started.png "$bx" "$by" "$bw" "$bh") == 0))
  }
  # Another window over the board's top-left corner, then gone.
  before=$(sent_to_board)
  probe=${TESSORA_XPROBE:-}
  if [[ -n "$probe" ]]; then
    "$probe" steal-focus 300 || fail "xprobe could not map its window"
    wait_until 60 "the board back after a window covered it" same_as_started
    (($(sent_to_board) > before)) || fail "nothing was sent for the uncovered part of the board"
  else
    echo "TESSORA_XPROBE not set: the covering window is left out"
  fi
  # Unmapped and mapped again, as when minimised and restored.
  before=$(sent_to_board)
  timeout 20 xdotool windowunmap --sync "$main" || fail "the main window was not unmapped"
  timeout 20 xdotool windowmap --sync "$main" || fail "the main window was not mapped again"
  wait_until 60 "the board back after the window was mapped again" same_as_started
  (($(sent_to_board) - before >= area)) ||
    fail "the board was not sent again after the window was mapped again"

  stop_app
done

stop_proxy
echo "PASS"
