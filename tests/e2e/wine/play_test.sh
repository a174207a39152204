#!/usr/bin/env bash
# The Windows player under wine, on a desktop with openbox: the demo opens on the work area and
# quits through Game > Exit; a 2 x 2 puzzle made by tessora-pack --windows opens
# with its outer frame on the work area and the status bar's text on the screen; F12 covers the
# whole screen and F12 again brings the frame back; the pieces, dragged next to each other, snap
# and the congratulations box ends the game; Game > Exit asks the quit question, No keeps the
# program and its files, and the window manager's close button asks again, where Yes ends it
# and leaves nothing in the temp folder.
# Usage: play_test.sh <tessora.exe> <tessora-pack> <source dir>
set -euo pipefail
source "$(dirname "$(realpath "$0")")/lib.sh"
wine_init "$@"
read_work_area

cells_puzzle "$work/puzzle" off

# --- the demo: it starts, fills the work area, plays its music without a MIDI device ----------
# (silence, no message), and Game > Exit with Yes ends it.
demo="$(dirname "$player")/tessora-demo.exe"
[[ -f $demo ]] || fail "no demo beside the Windows player: $demo (scripts/build-windows makes it)"
wine_start "$demo"
start_game
wait_until 20 "the demo's main window" has_main_window
wait_until 20 "the demo's outer frame to cover the work area $ax $ay $aw $ah" main_fits_work_area
shot demo
(($(boxes_shown) == 0)) || fail "the demo showed a message: $(box_texts)"
no_crash
quit_by_menu 1

# --- a puzzle of our own: the frame on the work area, the status bar on the screen ------------
wine_start "$work/puzzle.exe"
await_grid_game $back board 420 4
check_framed "at start"
no_crash

# --- F12: the whole screen, and back ----------------------------------------------------------
covers_screen() {
  local wid
  wid=$(main_window) || return 1
  [[ "$(outer_geometry "$wid")" == "0 0 1280 800" ]]
}
focus_main
xdotool key F12
wait_until 20 "the main window to cover the whole screen after F12" covers_screen
shot full-screen
focus_main
xdotool key F12
check_framed "after F12 twice"
read -r bx wy _ _ _ <<<"$(geometry "$(main_window)")"
shot board
by=$(px board first-row $back $((bx + 3)) "$wy")
((by > wy)) || fail "no menu bar above the board after F12 twice (board top $by)"

# --- solving by dragging ----------------------------------------------------------------------
read_slots board $((cols * rows))
# Away from the middle of the screen, where the congratulations box shows.
base_x=150 base_y=420
slot=${slot_of[0]}
drag $((bx + 10 + slot * 101 + 48)) $((by + 10 + 48)) $((bx + base_x + 48)) $((by + base_y + 48))
place_cells no_message_box $base_x $base_y $cols $rows
expect_box 1 "Congratulations. You solved the puzzle in *."
check_solved solved $base_x $base_y $cols $rows
answer_box Return
no_crash

# --- the quit question: Game > Exit and No, the close button and Yes --------------------------
private_dir() { comm -13 "$work/temp-before" <(find "$win_temp" -mindepth 1 -maxdepth 1 | sort) | head -1; }
dir=$(private_dir)
[[ -n "$dir" && -f "$dir/tessora.bmp" ]] ||
  fail "no private folder with the picture in the temp folder: $(ls -AR "$win_temp")"
focus_main
xdotool key alt+g x
expect_box 2 "Do you really want to quit this program?"
answer_box n
sleep 1
! ended || fail "the program ended although the answer was No"
[[ -f "$dir/tessora.bmp" ]] || fail "the picture was deleted although the answer was No"
wm_close "$(main_window)"
expect_box 3 "Do you really want to quit this program?"
shot quit-question
answer_box y
wine_ended 0
no_crash
temp_as_before

echo "PASS: the Windows player under wine: start, full screen, solving, quitting"
