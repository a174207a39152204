#!/usr/bin/env bash
# The player on a desktop with a window manager (openbox, or the one TESSORA_WM names: metacity,
# xfwm4), where windows have frames: the main
# window's outer frame covers the work area exactly, with the status bar's text on the screen,
# also after full screen and back; the thumbnail's outer frame sits one pixel inside the work
# area's bottom-right corner, with the picture's size as its client size, or its designed outer
# size when there is no picture; the About box is centred on the screen by its outer frame; Return
# starts the game.
# Usage: desktop_test.sh <tessora> <tessora-pack> <source dir>
set -euo pipefail
source "$(dirname "$(realpath "$0")")/lib.sh"
e2e_init "$@"
start_wm "${TESSORA_WM:-openbox}"

read_work_area

back=c0e0ff
# 400 x 300 at size class 1: 5 columns and 4 rows over 384 x 300; the thumbnail is half that.
/usr/bin/convert -size 400x300 gradient:'#203040'-'#e0a060' -type TrueColor "BMP3:$work/picture.bmp" ||
  fail "could not make the picture"
pack "$work/puzzle" --picture "$work/picture.bmp" --size 1 --arrange 1 --ghost off --thumbnail on \
  --color $back


start_app "$work/puzzle"
start_by_return
check_framed "at start"
# Placed before the first game was built: the board of that game fills the client area, so the
# rightmost column of the board shows the board's colour down to the status bar.
wid=$(main_window)
read -r mx my mw mh _ <<<"$(geometry "$wid")"
shot board
(($(px board count-other $back $((mx + mw - 3)) $((my + 60)) 2 $((mh - 120))) == 0)) ||
  fail "the board does not reach the right edge of the client area"

# --- full screen and back, twice --------------------------------------------------------------
# The window manager's own steps after the start (xfwm4 maximises a window framed on the work
# area, and moves the focus as the progress window goes) are over before the first key.
wait_until 20 "the window manager to settle after the start" wm_settled
for round in 1 2; do
  focus_main
  xdotool key F12
  wait_until 20 "full screen after F12 (round $round)" full_screen
  focus_main
  xdotool key F12
  check_framed "after F12 twice, round $round"
done

# --- the thumbnail --------------------------------------------------------------------------
# thumbnail_in_corner WIDTH HEIGHT [OUTER]: the thumbnail has that client size (outer size with
# OUTER) and its outer frame's right and bottom edges lie one pixel inside the work area's.
thumbnail_in_corner() {
  local id x y w h sw sh
  id=$(thumbnail) || return 1
  read -r x y w h <<<"$(outer_geometry "$id")"
  if [[ ${3:-} == outer ]]; then
    sw=$w sh=$h
  else
    read -r _ _ sw sh _ <<<"$(geometry "$id")"
  fi
  [[ "$sw $sh" == "$1 $2" ]] && ((x + w == ax + aw - 1 && y + h == ay + ah - 1))
}
menu_command o t
wait_until 20 "the thumbnail window" has_thumbnail
wait_until 20 "the thumbnail at the picture's size (192 x 150) in the corner" \
  thumbnail_in_corner 192 150
read -r l r t b <<<"$(frame_extents "$(thumbnail)")"
((t > 0)) || fail "the window manager put no title bar on the thumbnail"
menu_command o t
wait_until 20 "the thumbnail to close" no_thumbnail

# --- the About box --------------------------------------------------------------------------
about() { viewable_window About; }
has_about() { about >/dev/null; }
no_about() { ! about >/dev/null; }
about_centred() {
  local x y w h
  read -r x y w h <<<"$(outer_geometry "$(about)")"
  ((x == (1280 - w) / 2 && y == (800 - h) / 2))
}
focus_main
xdotool key alt+h
wait_until 20 "the Help menu" some_popup
xdotool key a
wait_until 20 "the About box" has_about
wait_until 20 "the About box centred by its outer frame" about_centred
timeout 20 xdotool windowactivate --sync "$(about)" key Escape || fail "the About box was not activated"
wait_until 20 "the About box to close" no_about
quit_app

# --- no picture: the thumbnail's designed size ------------------------------------------------
# A picture too small for two columns: "Not enough memory.", and no picture to show.
/usr/bin/convert -size 60x60 xc:'#808080' -type TrueColor "BMP3:$work/small.bmp" ||
  fail "could not make the small picture"
pack "$work/small" --picture "$work/small.bmp" --size 1 --thumbnail on --color $back
start_app "$work/small"
wait_until 20 "the message box of the failed game" some_popup
box=$(visible_popups | head -1)
timeout 20 xdotool windowactivate --sync "$box" key Return || fail "the message box was not activated"
wait_until 20 "the message box to close" no_popup
wait_until 20 "the main window" has_main_window
check_framed "with no game"
menu_command o t
wait_until 20 "the thumbnail of the designed outer size 172 x 151 in the corner" \
  thumbnail_in_corner 172 151 outer
# Game > Exit from full screen: the frame goes back as the window closes and the program ends.
focus_main
xdotool key F12
wait_until 20 "full screen before the quit" full_screen
quit_app

echo "PASS: desktop"
