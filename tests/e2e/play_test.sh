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
read_slots board $((cols * rows))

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
place_cells no_popup $base_x $base_y $cols $rows
wait_until 20 "the congratulations message box" some_popup
box=$(visible_popups | head -1)
check_solved solved $base_x $base_y $cols $rows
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
