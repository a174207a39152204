#!/usr/bin/env bash
# The player on Wayland sessions (weston).
# With Xwayland beside the compositor, the player is an X11 client: its window is on the X
# display; a user who asks for Wayland gets it.
# With no X server at all, the player is a Wayland client the compositor places: the main window
# fits the area below the shell's panel with the status bar at its bottom, the progress window
# shows above the board and its button works from the keyboard, full screen and back keep the
# board on the screen, the active thumbnail stays in front through both, quitting through the
# menu leaves nothing behind, and the first game is dealt for the board the compositor sized. weston runs as a
# window of this test's X server (its x11 backend), which gives it a keyboard and a mouse that
# xdotool drives; the player itself never sees that X server.
# Usage: wayland_test.sh <tessora> <tessora-pack> <source dir>
set -euo pipefail
source "$(dirname "$(realpath "$0")")/lib.sh"
e2e_init "$@"
command -v weston >/dev/null || fail "weston is not installed"
command -v Xwayland >/dev/null || fail "Xwayland is not installed"

back=ff00ff
/usr/bin/convert -size 400x300 gradient:'#203040'-'#e0a060' -type TrueColor "BMP3:$work/picture.bmp" ||
  fail "could not make the picture"
pack "$work/puzzle" --picture "$work/picture.bmp" --size 1 --arrange 1 --ghost off --color $back
trap 'stop_weston; e2e_cleanup' EXIT

# --- weston with Xwayland: an X11 client ----------------------------------------------------------
start_weston wl-x --backend=headless-backend.so --xwayland
xdisplay() { sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston-wl-x.log" | head -1; }
has_xdisplay() { [[ -n "$(xdisplay)" ]]; }
wait_until 20 "Xwayland's display in weston's log" has_xdisplay
xd=$(xdisplay)
on_x() { DISPLAY=$xd xdotool search --name "^${main_title}\$" >/dev/null 2>&1; }
mkdir -p "$work/tmp" "$work/state"
run_player() {
  (on_wayland wl-x DISPLAY="$xd" TMPDIR="$work/tmp" XDG_STATE_HOME="$work/state" \
    SDL_AUDIODRIVER=dummy "$@" >"$work/app.log" 2>&1) &
  app_pid=$!
}
run_player "$work/puzzle"
wait_until 30 "the player's window on the Xwayland display $xd" on_x
stop_app
# Asked for: Wayland, by the environment and by the argument.
for how in env arg; do
  if [[ $how == env ]]; then run_player QT_QPA_PLATFORM=wayland "$work/puzzle"; else run_player "$work/puzzle" -platform wayland; fi
  # Up and running as a Wayland client (the screenshot shows the board's colour), and no window
  # on the X display.
  board_up() {
    (cd "$shots" && on_wayland wl-x timeout 20 weston-screenshooter >/dev/null 2>&1) || return 1
    local f
    f=$(ls -t "$shots"/wayland-screenshot-*.png 2>/dev/null | head -1)
    [[ -n "$f" ]] && mv "$f" "$shots/asked-$how.png" &&
      (($(px "asked-$how" count-near $back 0 0 1280 800 40 8) > 4000))
  }
  wait_until 30 "the player as a Wayland client ($how)" board_up
  ! on_x || fail "the player asked for Wayland ($how) is on the X display: $(DISPLAY=$xd xwininfo -root -tree | grep -i tessora)"
  stop_app
done
stop_weston

# --- weston alone: a Wayland client ----------------------------------------------------------------
start_weston wl --backend=x11-backend.so
wait_until 20 "weston's window" has_weston_window
ww=$(weston_window)
focus_window "$ww"
# weston draws the pointer: out of the way, into the bottom-right corner.
xdotool mousemove 1279 799
rm -rf "$work/tmp"
mkdir "$work/tmp"
(unset DISPLAY && on_wayland wl TMPDIR="$work/tmp" XDG_STATE_HOME="$work/state" SDL_AUDIODRIVER=dummy \
  "$work/puzzle" >"$work/app.log" 2>&1) &
app_pid=$!

# The progress window, in front of the board, where the compositor put it: below the row of
# pieces and above the status bar the board shows only its colour, but for a box of the
# progress window's size (323 x 469, give or take the edge pixels that match the board's
# colour), whose button's label is dark once enabled. Sets px0, py0: its top-left corner.
progress_shown() {
  local box
  shot wl-progress
  box=$(px wl-progress bbox-other $back 10 300 1260 465 40 2)
  [[ $box != none ]] || return 1
  read -r px0 py0 px1 py1 <<<"$box"
  ((px1 - px0 >= 316 && px1 - px0 <= 326 && py1 - py0 >= 300)) || return 1
  # A window taller than the space left there reaches into the pieces: its top is its last row
  # up the left edge that is not the board's colour.
  py0=$((py1 - 468))
  (($(px wl-progress count-dark $((px0 + 60)) $((py0 + 438)) 200 21) > 20))
}
wait_until 30 "the progress window in front of the board, its button enabled" progress_shown
# The status bar: dark text in the bottom rows of the screen, where the main window ends.
status_at_bottom() {
  shot "$1"
  (($(px "$1" count-dark 2 776 396 22) > 40)) &&
    [[ $(px "$1" pixel 640 760) == "$back" || $2 == covered ]]
}
wait_until 20 "the status bar at the bottom of the screen" status_at_bottom wl-start covered
# The main window starts below the panel: its top rows are neither the panel's nor the board's,
# and the board starts lower still.
top=$(px wl-start first-row $back 1270)
[[ $top =~ ^[0-9]+$ ]] || fail "no board in column 1270"
((top > 40 && top < 150)) || fail "the board starts at row $top, not below the panel and the window's bars"
# The board's last row: the status bar starts right below it.
read -r _ bottom <<<"$(px wl-start first-other $back 1270 "$top" 0 1)"
[[ $bottom =~ ^[0-9]+$ ]] && ((bottom > 700 && bottom < 790)) ||
  fail "the board in column 1270 does not end above the status bar (ends at ${bottom:-none})"

# Return presses the progress window's button: it goes, and the board shows in the middle.
xdotool key Return
progress_gone() {
  shot wl-started
  (($(px wl-started count-other $back 10 300 1260 465 40 4) == 0))
}
wait_until 20 "the progress window to close after Return" progress_gone
# Keys go to the active window: the compositor hands the keyboard back to the main window a
# moment after a window in front of it closes. Its title is dark then (grey while inactive).
main_active() {
  shot wl-active
  (($(px wl-active count-dark 450 $((top - 45)) 380 22) > 100))
}
wait_until 20 "the main window to be active again" main_active

# Full screen: no panel, no title bar: the board starts right below the menu bar, more than the
# panel's height higher than before; the status bar at the bottom. Back: as at the start.
xdotool key F12
full() {
  shot wl-full
  local t
  t=$(px wl-full first-row $back 1270)
  [[ $t =~ ^[0-9]+$ ]] && ((t < 40 && t < top - 30)) && (($(px wl-full count-dark 2 776 396 22) > 40))
}
wait_until 20 "full screen after F12" full
xdotool key F12
back_again() {
  status_at_bottom wl-back board && [[ $(px wl-back first-row $back 1270) == "$top" ]]
}
wait_until 20 "the window as at the start after F12 again" back_again

# The thumbnail, the active window, stays in front through full screen and back. Where the
# compositor puts it is its own choice: it shows as the one change to the screen as it was
# without it, a box of the thumbnail's size with its frame, never more of the board (the rows
# of the board as it is framed: above it the main window's title changes as it loses focus,
# below it the clocks go on).
cp "$shots/wl-full.png" "$shots/wl-full-ref.png"
cp "$shots/wl-back.png" "$shots/wl-back-ref.png"
thumbnail_over() {
  shot "$1"
  local box x0 y0 x1 y1
  box=$(px "$1" bbox-diff "$2.png" 0 "$top" 1280 $((bottom - top)) 40 2)
  [[ $box != none ]] || return 1
  read -r x0 y0 x1 y1 <<<"$box"
  ((x1 - x0 > 100 && x1 - x0 < 450 && y1 - y0 > 100 && y1 - y0 < 400))
}
xdotool key alt+o Return
wait_until 20 "the thumbnail" thumbnail_over wl-thumb wl-back-ref
xdotool key F12
wait_until 20 "the thumbnail in front of the full-screen board" thumbnail_over wl-full-thumb wl-full-ref
xdotool key F12
wait_until 20 "the thumbnail in front of the board after F12 again" thumbnail_over wl-back-thumb wl-back-ref
# Closed again through the menu (the thumbnail hands the main window's keys on).
xdotool key alt+o Return
thumbnail_gone() {
  shot wl-no-thumb
  [[ $(px wl-no-thumb bbox-diff wl-back-ref.png 0 "$top" 1280 $((bottom - top)) 40 2) == none ]]
}
wait_until 20 "the thumbnail to close" thumbnail_gone
wait_until 20 "the main window to be active after the thumbnail" main_active

# Quit through the menu: Alt+G, X, and Y for the question. What shows is found by comparing
# with the screen before: the menu below "Game", the question over the board,
# wherever the compositor puts it.
shot wl-before-quit
xdotool key alt+g
changed() {
  shot "$1"
  (($(px "$1" count-diff wl-before-quit.png "${@:2}") > 500))
}
wait_until 20 "the Game menu after Alt+G" changed wl-menu 0 80 250 120
xdotool key x
wait_until 20 "the quit question" changed wl-question 0 "$top" 1280 $((bottom - top))
xdotool key y
await_clean_end Yes
# Nothing on the terminal: what Wayland does not allow is left out without a word.
[[ ! -s "$work/app.log" ]] || fail "the player wrote to the terminal: $(cat "$work/app.log")"

# The first game is dealt on the board as the compositor sized it: with the pieces strewn at
# random, none reaches into the last rows above the status bar (a random piece keeps 10 pixels
# from the board's edge); a game dealt for a taller board has pieces there, or below it.
# 165 pieces: on a board dealt some 30 rows taller, each has one chance in 20 of lying there.
/usr/bin/convert -size 800x600 gradient:'#203040'-'#e0a060' -type TrueColor "BMP3:$work/large.bmp" ||
  fail "could not make the large picture"
pack "$work/scattered" --picture "$work/large.bmp" --size 3 --arrange 2 --ghost off --color $back
rm -rf "$work/tmp"
mkdir "$work/tmp"
(unset DISPLAY && on_wayland wl TMPDIR="$work/tmp" XDG_STATE_HOME="$work/state-scattered" \
  SDL_AUDIODRIVER=dummy "$work/scattered" >"$work/app.log" 2>&1) &
app_pid=$!
# Dealt once the pieces show (all at once, when they have been strewn): over the board, besides
# the progress window (323 x 469, about 38000 of every fourth pixel), a third as many again
# other than the board's colour.
dealt() {
  shot wl-scattered
  (($(px wl-scattered count-near $back 0 "$top" 1280 $((bottom - top)) 40 2) > 30000)) &&
    (($(px wl-scattered count-other $back 0 "$top" 1280 $((bottom - top)) 40 2) > 50000))
}
wait_until 30 "the scattered game dealt" dealt
# (Inside the window's side borders.)
below=$(px wl-scattered count-other $back 8 $((bottom - 8)) 1264 8 40 1)
((below == 0)) || fail "pieces reach the board's last rows above the status bar ($below pixels): dealt for a taller board"
stop_app
stop_weston

echo "PASS: Wayland"
