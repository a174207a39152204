#!/usr/bin/env bash
# The Windows player under wine on a 3840 x 2160 screen at 192 dots per inch (the prefix's
# LogPixels, as Windows sets it at a scale of 200 %): the board is drawn at the screen's own
# pixels. A photo larger than the board shows its detail down to the single pixel (not blocks of
# two by two equal pixels, not a blur), on the board and in the thumbnail; the progress window
# and the thumbnail have twice their logical sizes; a 2 x 2 puzzle in a grid arrangement lies at
# the grid places of a density of 1, doubled, and is solved by dragging.
# Wine 8 treats every program as aware of each monitor's density and tells it the prefix's
# LogPixels (GetDpiForWindow, GetDeviceCaps and the system metrics at 192); it never sends
# WM_DPICHANGED (one density for all screens), so the move to a screen of another density is
# tested through the window procedure (tests/win32/display/main_window_test.cpp).
# Usage: hidpi_test.sh <tessora.exe> <tessora-pack> <source dir>
set -euo pipefail
e2e_screen=3840x2160
source "$(dirname "$(realpath "$0")")/lib.sh"
wine_init "$@"
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 192 /f \
  >"$work/reg.log" 2>&1 || { cat "$work/reg.log" >&2; fail "could not set LogPixels to 192"; }
wineserver -w

# The player draws at 2 device pixels a logical pixel there (of V in ../lib.sh).
scale=2

# The progress window: 323 x 469 logical pixels, no frame.
is_progress_size() { [[ "$1 $2" == "$(of 323) $(of 469)" ]]; }
is_main_size() { (($1 > $2)); }

# --- the detail of a photo, on the board and in the thumbnail ---------------------------------
# A picture with detail at every pixel, 3200 x 480: columns of black, red, white, red, again and
# again (every pixel differs strongly from the next; the thumbnail, which takes every other
# pixel, alternates black and white). At 60 % it would not fit the board of this screen, 1920
# logical pixels less the frame, so it is played at 50 %: 1600 x 240 logical pixels, the
# picture's own 3200 x 480 on the screen, cut into whole pieces only (a pitch of 80), so that the
# piece in the first place, whichever it is, has a whole body.
/usr/bin/convert -size 4x1 xc:black -fill red -draw 'point 1,0' -draw 'point 3,0' -fill white \
  -draw 'point 2,0' "$work/tile.png" || fail "could not make the stripes"
/usr/bin/convert -size 3200x480 "tile:$work/tile.png" -type TrueColor "BMP3:$work/checker.bmp" ||
  fail "could not make the striped picture"
pack_windows "$work/checker" --picture "$work/checker.bmp" --size 1 --arrange 1 --rotation off \
  --ghost off --thumbnail on --color "$back"
wine_start "$work/checker.exe"
await_scaled_game checker 600
# The middle of the first piece's body.
read -r differ grey <<<"$(px checker detail $((bx + $(of 34))) $((by + $(of 34))) "$(of 40)" "$(of 40)")"
((differ >= 90 && grey <= 5)) ||
  fail "the checkerboard shows at $differ % of pixels differing from the next, $grey % grey"

thumbnail() { viewable_window Thumbnail; }
has_thumbnail() { thumbnail >/dev/null; }
focus_main
xdotool key alt+o t
wait_until 20 "the thumbnail" has_thumbnail
# Its picture is half the pieces' extent (the picture less a tab: 1584 x 224 logical pixels),
# 792 x 112 logical pixels: on 1584 x 224 pixels of the screen, the thumbnail drawn for this
# screen with each of its pixels on its own (columns alternating black and white, not in pairs).
# The picture's columns are looked for below the caption, its rows away from the caption's
# text and buttons.
thumbnail_drawn() {
  local tx ty tw th
  read -r tx ty tw th _ <<<"$(geometry "$(thumbnail)")"
  shot thumbnail
  read -r x0 _ x1 _ <<<"$(px thumbnail bbox-detail "$tx" $((ty + th / 2)) "$tw" $((th / 2)))"
  read -r _ y0 _ y1 <<<"$(px thumbnail bbox-detail $((tx + tw / 3)) "$ty" $((tw / 3)) "$th")"
  [[ $x0 != none && $y0 != none ]] && ((y1 - y0 + 1 == 224))
}
wait_until 20 "the thumbnail's picture, 224 pixels high" thumbnail_drawn
((x1 - x0 + 1 >= 1583 && x1 - x0 + 1 <= 1584)) ||
  fail "the thumbnail's picture spans $((x1 - x0 + 1)) x $((y1 - y0 + 1)) pixels, not 1584 x 224"
read -r differ grey <<<"$(px thumbnail detail $((x0 + 100)) $((y0 + 50)) 200 100)"
((differ >= 90 && grey <= 5)) ||
  fail "the thumbnail shows at $differ % of pixels differing from the next, $grey % grey"
no_crash
quit_by_menu 1

# --- a 2 x 2 puzzle: the grid places, solved by dragging --------------------------------------
cells_puzzle "$work/grid" off
wine_start "$work/grid.exe"
await_scaled_game grid 400
# In a grid arrangement the loose pieces of size class 1 (96-pixel cells, the body 16 pixels
# inside) lie in a row at 10 + k * 101 logical pixels.
slot_left() { echo $((10 + $1 * 101)); }
declare -A slot_at=()
for ((k = 0; k < 4; k++)); do
  left=$(slot_left $k)
  # The colour at the body's middle tells the cell.
  rgb=$(px grid pixel $((bx + $(of $((left + 48))))) $((by + $(of 58))))
  cell=$(nearest_cell "$rgb") || fail "slot $k shows $rgb, the colour of no cell"
  slot_at[$cell]=$k
  # The body, 16 logical pixels inside the cell, on the screen pixels of those logical ones.
  box=$(px grid bbox "${colours[cell]}" $((bx + $(of $((left - 8))))) $((by + $(of 2))) \
    "$(of 112)" "$(of 112)" 64)
  want="$((bx + $(of $((left + 16))))) $((by + $(of 26))) $((bx + $(of $((left + 80))) - 1)) $((by + $(of 90) - 1))"
  [[ $box == "$want" ]] || fail "the body of cell $cell spans $box, not $want (slot $k)"
done
# The top-left piece goes to a free place; the others are dropped where it expects them, the
# grab point moving with the piece. Away from the middle of the screen, where the
# congratulations box shows.
base_x=150 base_y=420
for cell in 0 1 2 3; do
  wait_until 20 "no message box before placing cell $cell" no_message_box
  left=$(slot_left "${slot_at[$cell]}")
  i=$((cell / 2)) j=$((cell % 2))
  drag $((bx + $(of $((left + 48))))) $((by + $(of 58))) \
    $((bx + $(of $((base_x + j * 80 + 48))))) $((by + $(of $((base_y + i * 80 + 48)))))
done
expect_box 1 "Congratulations. You solved the puzzle in *."
shot solved
for cell in 0 1 2 3; do
  i=$((cell / 2)) j=$((cell % 2))
  (($(px solved count-near "${colours[cell]}" $((bx + $(of $((base_x + j * 80 + 24))))) \
    $((by + $(of $((base_y + i * 80 + 24))))) "$(of 48)" "$(of 48)") >= $(of 48) * $(of 48) * 9 / 10)) ||
    fail "the solved picture does not show cell $cell in its place"
done
answer_box Return
no_crash
quit_by_menu 2

echo "PASS: the Windows player under wine at 192 dots per inch"
