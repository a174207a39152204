#!/usr/bin/env bash
# The menu commands in a real X server: a new game shows the progress window again, arranging
# in a grid moves the pieces, the thumbnail sits in the screen's bottom-right corner showing the
# picture, the ghost image appears in the middle of the board, and full screen and back keep
# the window covering the screen with the board unchanged.
# Usage: menus_test.sh <tessora> <tessora-pack> <source dir>
set -euo pipefail
source "$(dirname "$(realpath "$0")")/lib.sh"
e2e_init "$@"

back=2a7f3c
left_colour=ff8000 right_colour=8000ff
pic_w=400 pic_h=300
/usr/bin/convert -size ${pic_w}x${pic_h} xc:"#$left_colour" -fill "#$right_colour" \
  -draw "rectangle $((pic_w / 2)),0 $((pic_w - 1)),$((pic_h - 1))" -type TrueColor "BMP3:$work/picture.bmp" ||
  fail "could not make the picture"
# Around the picture: the middle of the board, where the ghost image goes, stays free.
pack "$work/puzzle" --picture "$work/picture.bmp" --arrange 3 --ghost on --thumbnail on --color $back

start_app "$work/puzzle"
start_game
wait_until 20 "the main window" has_main_window
read -r wx wy ww wh _ <<<"$(geometry "$(main_window)")"
[[ "$wx $wy $ww $wh" == "0 0 1280 800" ]] || fail "the main window does not fill the work area: $wx $wy $ww $wh"
pieces_shown() {
  shot "$1"
  # Twenty pieces of 64 x 64 or more, sampled at every 4th pixel.
  (($(px "$1" count-other $back 0 60 1280 700 40 4) > 20 * 3000 / 16))
}
wait_until 20 "pieces on the board" pieces_shown first

# --- Game > New game (F2) ---------------------------------------------------------------------
focus_main
xdotool key F2
start_game
wait_until 20 "pieces on the board of the new game" pieces_shown second

# --- Pieces > Arrange in grid -----------------------------------------------------------------
menu_command p g
# The grid starts at 10,10 of the board: the corner piece's middle is no longer the board.
gridded() {
  shot grid
  local top
  top=$(px grid first-row $back 3)
  [[ $top != none ]] && (($(px grid count-other $back 30 $((top + 30)) 50 50) == 50 * 50)) &&
    (($(px grid count-diff second.png 0 "$top" 1280 700 40 4) > 5000 / 16))
}
wait_until 20 "the pieces to lie in a grid" gridded
board_top=$(px grid first-row $back 3)
((board_top > 0)) || fail "no menu bar above the board"

# --- Options > Show ghost image ---------------------------------------------------------------
# A 100 x 100 box in the middle of the screen lies within the 400 x 300 picture's place.
mid_x=590 mid_y=350
(($(px grid count-other $back $mid_x $mid_y 100 100) == 0)) || fail "the middle of the board is not empty before the ghost image"
menu_command o g
ghost_shown() {
  shot ghost
  (($(px ghost count-other $back $mid_x $mid_y 100 100) == 100 * 100))
}
wait_until 20 "the ghost image in the middle of the board" ghost_shown
menu_command o g
ghost_gone() {
  shot ghost-off
  (($(px ghost-off count-other $back $mid_x $mid_y 100 100) == 0))
}
wait_until 20 "the ghost image to go" ghost_gone

# --- Options > Show thumbnail -----------------------------------------------------------------
menu_command o t
wait_until 20 "the thumbnail window" has_thumbnail
thumb=$(thumbnail)
read -r tx ty tw th _ <<<"$(geometry "$thumb")"
# One pixel inside the work area's right and bottom edges.
((tx + tw == 1279 && ty + th == 799)) || fail "the thumbnail lies at ${tw}x${th}+${tx}+${ty}"
((tw > 20 && th > 20)) || fail "the thumbnail is only ${tw}x${th}"
# The main window takes the foreground back, and with no window manager to keep the tool
# window above it, the thumbnail ends up underneath: raise it as a window manager would.
xdotool windowraise "$thumb"
thumbnail_drawn() {
  shot thumbnail
  # The picture, shrunk: its left quarter shows the left colour, its right quarter the right.
  local q=$((tw / 4)) h=$((th - 4))
  (($(px thumbnail count-near $left_colour $((tx + 2)) $((ty + 2)) $q $h) == q * h)) &&
    (($(px thumbnail count-near $right_colour $((tx + tw - 2 - q)) $((ty + 2)) $q $h) == q * h))
}
wait_until 20 "the thumbnail to show the picture" thumbnail_drawn
menu_command o t
wait_until 20 "the thumbnail to close" no_thumbnail

# --- Options > Full screen (F12) --------------------------------------------------------------
# Full screen only takes the frame away; the menu bar stays. Without a window manager the
# framed window already covers the screen, so what shows is the request to the window system
# (the full-screen state) and a board that is drawn again unchanged, menu bar included.
covers_screen() {
  has_main_window && read -r x y w h _ <<<"$(geometry "$(main_window)")" && [[ "$x $y $w $h" == "0 0 1280 800" ]]
}
full_screen() { covers_screen && net_state | grep -q _NET_WM_STATE_FULLSCREEN; }
board_intact() {
  shot "$1"
  # The menu bar and the grid's first pieces are as they were.
  (($(px "$1" count-diff grid.png 0 0 400 200) == 0))
}
focus_main
xdotool key F12
wait_until 20 "full screen after F12" full_screen
wait_until 20 "the board to show the same pieces in full screen" board_intact full
focus_main
xdotool key F12
wait_until 20 "the window to cover the screen after F12 again" covers_screen
wait_until 20 "the board to show the same pieces after full screen" board_intact framed

quit_app
echo "PASS: menus"
