#!/usr/bin/env bash
# The board goes to the X server once at start, and every later expose shows it again: the
# player talks to the X server through a pass-through display (xcount.py) that writes down every
# picture it sends. From the start until the progress window has closed, the board's window
# must have been sent the board's area once (not also behind the progress window while the
# pieces are cut, nor again for the Expose events of the first mapping); the board is then on
# the screen everywhere, the place of the progress window included, and it comes back exactly
# after another window covered part of it and after the main window was unmapped and mapped
# again (as a window manager does to minimise and restore it).
# Usage: board_send_test.sh <tessora> <tessora-pack> <source dir>
set -euo pipefail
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

# --- the puzzle: four pieces on a plain board colour -------------------------------------------
/usr/bin/convert -size 160x160 gradient:red-yellow "$work/picture.jpg" ||
  fail "could not make the picture"
colour=c8d8a0
pack "$work/puzzle" --picture "$work/picture.jpg" --size 1 --arrange 3 --ghost off \
  --color "$colour"

DISPLAY=":$n" start_app "$work/puzzle"
wait_until 30 "the main window" has_main_window
main=$(main_window)
wait_until 20 "the progress window" has_progress_window
read -r progress_x progress_y _ _ _ <<<"$(geometry "$(progress_window)")"
start_game

# The board's own X window: the child of the main window that is as wide as it.
read -r mx my mw mh _ <<<"$(geometry "$main")"
board=""
for id in $(xwininfo -children -id "$main" | awk '$1 ~ /^0x/ { print $1 }'); do
  read -r bx by bw bh bm <<<"$(geometry "$id")"
  if [[ $bw -eq $mw && $bm == IsViewable ]]; then
    board=$id
    break
  fi
done
[[ -n "$board" ]] || fail "no board window in the main window"
echo "board window $board: ${bw} x ${bh} at $bx, $by"

# The pixels sent to the board's window so far, and to it in the rectangle x y w h.
sent_to_board() {
  awk -v w="$(printf '%x' "$board")" '($1 == "put" || $1 == "shmput") && $2 == w { s += $3 * $4 }
    END { print s + 0 }' "$sends"
}
# The board shows its colour where the progress window was and all over: no black, no stale
# picture. (Sampled every fourth pixel of every fourth row; the four pieces cover far less than
# a tenth of the board, and at most half of the progress window's place.)
board_everywhere() {
  shot board
  (($(px board count-other "$colour" "$progress_x" "$progress_y" 323 469 40 4) < 323 * 469 / 32)) ||
    return 1
  (($(px board count-other "$colour" "$bx" "$by" "$bw" "$bh" 40 4) < bw * bh / 160))
}
wait_until 20 "the board everywhere after the progress window closed" board_everywhere
shot started
area=$((bw * bh))
total=$(sent_to_board)
echo "sent to the board at start: $total pixels (the board: $area)"
((total >= area)) || fail "only $total of the board's $area pixels were sent: part of it was never shown"
((total <= area + area / 10)) ||
  fail "the board was sent $(awk -v t="$total" -v a="$area" 'BEGIN { printf "%.2f", t / a }') times at start ($total pixels for $area), not once"

# --- exposes after the start ------------------------------------------------------------------
same_as_started() {
  shot again
  (($(px again count-diff started.png "$bx" "$by" "$bw" "$bh") == 0))
}
# Another window over the board's top-left corner, then gone.
before=$(sent_to_board)
probe=${TESSORA_XPROBE:-}
if [[ -n "$probe" ]]; then
  "$probe" steal-focus 300 || fail "xprobe could not map its window"
  wait_until 20 "the board back after a window covered it" same_as_started
  (($(sent_to_board) > before)) || fail "nothing was sent for the uncovered part of the board"
else
  echo "TESSORA_XPROBE not set: the covering window is left out"
fi
# Unmapped and mapped again, as when minimised and restored.
before=$(sent_to_board)
xdotool windowunmap --sync "$main"
xdotool windowmap --sync "$main"
wait_until 20 "the board back after the window was mapped again" same_as_started
(($(sent_to_board) - before >= area)) || fail "the board was not sent again after the window was mapped again"

stop_proxy
echo "PASS"
