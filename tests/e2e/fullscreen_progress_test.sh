#!/usr/bin/env bash
# Full screen chosen while the progress window is still up, under a window manager (openbox):
# the progress window stays in front of the full-screen board, its button can be pressed, and
# the game starts; back from full screen, the program quits cleanly.
# Usage: fullscreen_progress_test.sh <tessora> <tessora-pack> <source dir>
set -euo pipefail
source "$(dirname "$(realpath "$0")")/lib.sh"
e2e_init "$@"
start_wm

# A colour neither of the progress window's pictures shows.
back=ff00ff
/usr/bin/convert -size 400x300 gradient:'#203040'-'#e0a060' -type TrueColor "BMP3:$work/picture.bmp" ||
  fail "could not make the picture"
# Pieces in a grid along the top of the board: the middle, where the progress window sits,
# shows only the board's colour unless the progress window covers it.
pack "$work/puzzle" --picture "$work/picture.bmp" --size 1 --arrange 1 --ghost off --color $back

start_app "$work/puzzle"
wait_until 20 "the progress window" has_progress_window
wait_until 20 "the progress window's button to be enabled" button_label_dark

full_screen() {
  local wid
  wid=$(main_window) || return 1
  [[ "$(geometry "$wid" | cut -d' ' -f1-4)" == "0 0 1280 800" ]] &&
    xprop -id "$wid" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_FULLSCREEN
}
# The progress window's pictures (not the board's colour) fill its place on the screen, and its
# button's label is there to read.
progress_in_front() {
  local id x y
  id=$(progress_window) || return 1
  read -r x y _ _ _ <<<"$(geometry "$id")"
  shot front
  (($(px front count-other $back $((x + 12)) $((y + 12)) 298 320) > 298 * 320 * 9 / 10)) &&
    button_label_dark
}
focus_main
xdotool key F12
wait_until 20 "full screen after F12" full_screen
wait_until 20 "the progress window in front of the full-screen board" progress_in_front
# Still in front a moment later: nothing the window manager does afterwards hides it.
sleep 1
progress_in_front || fail "the progress window went behind the full-screen board"
full_screen || fail "the board left full screen by itself"

# The button, pressed with the mouse where the window shows it, starts the game.
id=$(progress_window)
read -r x y _ _ _ <<<"$(geometry "$id")"
pointer_to $((x + 160)) $((y + 448))
xdotool click 1
wait_until 20 "the progress window to close after its button" no_progress_window
# "Elapsed time: 00:00:0N" in the status bar at the bottom of the full screen: a later second
# shows as a changed picture of the panel.
shot clock0
clock_runs() {
  shot clock
  (($(px clock count-diff clock0.png 0 780 200 20) > 0))
}
wait_until 20 "the clock to run after the button" clock_runs

focus_main
xdotool key F12
framed() {
  local wid t
  wid=$(main_window) || return 1
  read -r _ _ t _ <<<"$(frame_extents "$wid")"
  ((${t:-0} > 0))
}
wait_until 20 "the framed window after F12 again" framed
quit_app

echo "PASS: full screen before the game starts"
