#!/usr/bin/env bash
# Turning pieces in a real X server: a right click turns the piece under it a quarter turn
# clockwise, four of them bring it back, and Ctrl with the left button turns it back the other
# way.
# Usage: turn_test.sh <tessora> <tessora-pack> <source dir>
set -euo pipefail
source "$(dirname "$(realpath "$0")")/lib.sh"
e2e_init "$@"

back=808080
# 171 x 171 cuts into 2 x 2 pieces; the corner pieces have two straight sides and two tabs, so
# no quarter turn leaves them looking the same.
cell_picture "$work/cells.bmp" 171 171 2 2 ff0000 00c000 0000ff ffff00
pack "$work/puzzle" --picture "$work/cells.bmp" --size 1 --arrange 1 --rotation on --ghost off \
  --color $back

start_grid_game "$work/puzzle" $back start 420 4

# The first grid place, 10,10 on the board; the turn keeps the piece within its cell square.
cx=$((bx + 10 + 48)) cy=$((by + 10 + 48))
region=($((bx + 5)) $((by + 5)) 106 106)
turn() {
  pointer_to $cx $cy
  sleep 0.1
  if [[ $1 == clockwise ]]; then
    xdotool click 3
  else
    xdotool keydown ctrl click 1 keyup ctrl
  fi
  sleep 0.3
}
differs_from() { shot "$2" && (($(px "$2" count-diff "$1.png" "${region[@]}") > 300)); }
same_as() { shot "$2" && (($(px "$2" count-diff "$1.png" "${region[@]}") == 0)); }

turn clockwise
wait_until 20 "the piece to look different after a right click" differs_from start quarter
for _ in 1 2 3; do turn clockwise; done
wait_until 20 "the piece to look as at first after four right clicks" same_as start full-turn
turn clockwise
wait_until 20 "the piece to turn again" same_as quarter quarter-again
turn counter-clockwise
wait_until 20 "the piece to turn back after Ctrl+left click" same_as start back
# The other pieces in the row stayed as they were.
(($(px back count-diff start.png $((bx + 115)) $((by + 5)) 300 106) == 0)) || fail "other pieces changed"

quit_app
echo "PASS: turn"
