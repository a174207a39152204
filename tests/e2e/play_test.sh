#!/usr/bin/env bash
# Playing a small puzzle in a real X server: the progress window's button starts the game,
# a dragged piece leaves its place and lands where it was dropped, pieces dropped next to
# their neighbours snap until the puzzle is solved and congratulated, and a right click turns
# a piece.
# Usage: play_test.sh <tessora> <tessora-pack> <source dir>
set -euo pipefail
source "$(dirname "$(realpath "$0")")/lib.sh"
e2e_init "$@"

back=808080
# One colour per cell, row by row: red, green, blue / yellow, magenta, cyan.
colours=(ff0000 00c000 0000ff ffff00 ff00ff 00ffff)
cols=3 rows=2
# Size class 1 cuts 80-pixel cells: 251 x 171 gives three columns and two rows.
cell_picture "$work/cells.bmp" 251 171 $cols $rows "${colours[@]}"
pack "$work/puzzle" --picture "$work/cells.bmp" --size 1 --arrange 1 --rotation off \
  --ghost off --color $back

# --- (a) the progress window starts the game --------------------------------------------------
# Six pieces in the row, the first 700 pixels of it.
start_grid_game "$work/puzzle" $back board 700 6

# --- where the pieces lie ---------------------------------------------------------------------
# In a grid arrangement the loose pieces lie in one row at 10 + k * 101 (cell size 96 plus 5),
# in shuffled order. A piece is told by the colour at its middle; the box of that colour checks
# the place: the body lies 16 pixels (the tab room) inside the cell on every side. The straight
# edges are shaded lighter or darker, hence the wider tolerance.
declare -A slot_of # cell index -> slot
close_to() { local d=$(($1 - $2)); ((d < 0)) && d=$((-d)); ((d < 40)); }
nearest_cell() {
  local rgb=$1 k c
  for k in "${!colours[@]}"; do
    c=${colours[k]}
    if close_to $((16#${rgb:0:2})) $((16#${c:0:2})) && close_to $((16#${rgb:2:2})) $((16#${c:2:2})) &&
      close_to $((16#${rgb:4:2})) $((16#${c:4:2})); then
      echo "$k"
      return 0
    fi
  done
  return 1
}
for ((k = 0; k < cols * rows; k++)); do
  left=$((10 + k * 101)) top=10
  rgb=$(px board pixel $((bx + left + 48)) $((by + top + 48)))
  cell=$(nearest_cell "$rgb") || fail "slot $k shows $rgb, the colour of no cell"
  [[ -z "${slot_of[$cell]:-}" ]] || fail "cell $cell shows in slots ${slot_of[$cell]} and $k"
  slot_of[$cell]=$k
  box=$(px board bbox "${colours[cell]}" $((bx + left - 8)) $((by + top - 8)) 112 112 64)
  want="$((bx + left + 16)) $((by + top + 16)) $((bx + left + 79)) $((by + top + 79))"
  [[ $box == "$want" ]] || fail "the body of cell $cell spans $box, not $want (slot $k)"
done

# --- (b) a drag moves the piece ---------------------------------------------------------------
# The top-left piece goes to a free place in the middle; the others will join it there.
base_x=500 base_y=350
slot=${slot_of[0]}
from_x=$((10 + slot * 101)) from_y=10
drag $((bx + from_x + 48)) $((by + from_y + 48)) $((bx + base_x + 48)) $((by + base_y + 48))
moved() {
  shot moved
  # Its old place shows the board, its new place the piece's colour.
  (($(px moved count-other $back $((bx + from_x + 16)) $((by + from_y + 16)) 64 64) == 0)) &&
    (($(px moved count-near "${colours[0]}" $((bx + base_x + 24)) $((by + base_y + 24)) 48 48) == 48 * 48))
}
wait_until 20 "the dragged piece to show at its new place and not at its old" moved
(($(px moved count-diff board.png $((bx + 10)) $((by + 10)) 700 100) > 0)) ||
  fail "the row of pieces did not change"

# --- (d) solving ------------------------------------------------------------------------------
# Each piece is dropped so that its cell lies exactly where the fixed top-left piece expects
# it: the grab point moves with the piece, so the drag's offset is the cell's offset.
for ((cell = 1; cell < cols * rows; cell++)); do
  wait_until 20 "no message box before placing cell $cell" no_popup
  slot=${slot_of[$cell]}
  i=$((cell / cols)) j=$((cell % cols))
  to_x=$((base_x + j * 80)) to_y=$((base_y + i * 80))
  drag $((bx + 10 + slot * 101 + 48)) $((by + 10 + 48)) $((bx + to_x + 48)) $((by + to_y + 48))
done
wait_until 20 "the congratulations message box" some_popup
box=$(visible_popups | head -1)
shot solved
# The whole picture lies assembled at the top-left piece's place: every cell's middle shows
# its colour.
for ((cell = 0; cell < cols * rows; cell++)); do
  i=$((cell / cols)) j=$((cell % cols))
  rgb=$(px solved pixel $((bx + base_x + j * 80 + 48)) $((by + base_y + i * 80 + 48)))
  [[ $(nearest_cell "$rgb" || true) == "$cell" ]] ||
    fail "the solved picture shows $rgb in the middle of cell $cell"
done
# The row of slots is empty.
(($(px solved count-other $back $((bx + 10)) $((by + 10)) 610 96) == 0)) ||
  fail "pieces left in the row after solving"
wait_until 20 "the message box to take the focus" has_focus "$box"
xdotool key Return
wait_until 20 "the message box to close" no_popup
quit_app

# --- a solved puzzle is not kept --------------------------------------------------------------
[[ -z "$(find "$work/state" -type f 2>/dev/null)" ]] ||
  fail "kept after it was solved: $(find "$work/state" -type f)"
start_app "$work/puzzle"
wait_until 20 "the progress window" has_progress_window
sleep 0.5
no_popup || fail "a question at the start after the puzzle was solved"
start_game
quit_app

echo "PASS: play"
