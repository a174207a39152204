#!/usr/bin/env bash
# The player on Wayland sessions (weston). weston runs as a window of this test's X server (its
# x11 backend), which gives it a keyboard and a mouse that xdotool drives; the player itself
# never sees that X server.
# With Xwayland beside the compositor, the player is an X11 client: its window is on the X
# display, where weston's window manager tells no work area; the main window, maximised, lies
# on the screen whole with its status bar, and the first game is dealt for the board it got. A
# user who asks for Wayland gets it.
# With no X server at all, the player is a Wayland client the compositor places: the main window
# fits the area below the shell's panel with the status bar at its bottom, the progress window
# shows above the board and its button works from the keyboard, full screen and back keep the
# board on the screen, the active thumbnail stays in front through both, quitting through the
# menu leaves nothing behind, and the first game is dealt for the board the compositor sized.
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
# The first game is dealt on the board as the window system sized it: with the pieces strewn at
# random, none reaches into the last rows above the status bar (a random piece keeps 10 pixels
# from the board's edge); a game dealt for a taller board has pieces there, or below it.
# 165 pieces: on a board dealt some 30 rows taller, each has one chance in 20 of lying there.
/usr/bin/convert -size 800x600 gradient:'#203040'-'#e0a060' -type TrueColor "BMP3:$work/large.bmp" ||
  fail "could not make the large picture"
pack "$work/scattered" --picture "$work/large.bmp" --size 3 --arrange 2 --ghost off --color $back
# dealt SHOT TOP BOTTOM: the scattered game shows on the board (rows TOP to BOTTOM) in a new
# screenshot: dealt once the pieces show (all at once, when they have been strewn): besides the
# progress window (323 x 469, about 38000 of every fourth pixel), a third as many again other
# than the board's colour.
dealt() {
  shot "$1"
  (($(px "$1" count-near $back 0 "$2" 1280 $(($3 - $2)) 40 2) > 30000)) &&
    (($(px "$1" count-other $back 0 "$2" 1280 $(($3 - $2)) 40 2) > 50000))
}
# check_not_taller SHOT BOTTOM: no piece in the board's last rows above the status bar (row
# BOTTOM), inside the window's side borders.
check_not_taller() {
  local below
  below=$(px "$1" count-other $back 8 $(($2 - 8)) 1264 8 40 1)
  ((below == 0)) || fail "pieces reach the board's last rows above the status bar ($below pixels): dealt for a taller board ($1)"
}
trap 'stop_weston; e2e_cleanup' EXIT

# --- weston with Xwayland: an X11 client ----------------------------------------------------------
start_weston wl-x --backend=x11-backend.so --xwayland
wait_until 20 "weston's window" has_weston_window
focus_window "$(weston_window)"
xdotool mousemove 1279 799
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
run_player XDG_STATE_HOME="$work/state-x" "$work/puzzle"
wait_until 30 "the player's window on the Xwayland display $xd" on_x
# weston's window manager tells its X11 clients no work area: the main window, maximised, lies
# on the screen whole. Its board starts below the shell's panel and the window's bars, the
# window's frame shows on either side of it, and the status bar below it shows its text above
# the screen's bottom edge. (Where the window is placed is weston's choice: it is found in the
# screenshot.) Sets xtop and xbottom: the board's first row and the status bar's.
x_window_whole() {
  shot "$1"
  xtop=$(px "$1" first-row $back 1270)
  [[ $xtop =~ ^[0-9]+$ ]] && ((xtop > 40)) || return 1
  local x0 x1
  read -r _ xbottom <<<"$(px "$1" first-other $back 1270 "$xtop" 0 1)"
  [[ $xbottom =~ ^[0-9]+$ ]] && ((xbottom < 780)) || return 1
  (($(px "$1" count-dark 2 "$xbottom" 396 20) > 40)) || return 1
  read -r x0 _ <<<"$(px "$1" first-other $back 640 $((xbottom - 4)) -1 0)"
  read -r x1 _ <<<"$(px "$1" first-other $back 640 $((xbottom - 4)) 1 0)"
  [[ $x0 =~ ^[0-9]+$ && $x1 =~ ^[0-9]+$ ]] && ((x0 > 0 && x1 < 1279))
}
wait_until 30 "the main window on the Xwayland display whole on the screen, its status bar above the bottom edge" \
  x_window_whole x-start
# await_x_progress_gone: closes the progress window on the Xwayland display with Return once its
# button is enabled (its label dark; weston keeps the window where the X display says). Return
# presses the button once the window has the keyboard (weston gives it to a new window a moment
# after it shows): pressed again until the window goes.
x_no_progress() { DISPLAY=$xd no_progress_window; }
x_button_enabled() {
  local id x y
  id=$(DISPLAY=$xd progress_window) || return 1
  read -r x y _ _ _ <<<"$(DISPLAY=$xd geometry "$id")"
  shot x-progress
  (($(px x-progress count-dark $((x + 60)) $((y + 438)) 200 21) > 20))
}
await_x_progress_gone() {
  wait_until 30 "the progress window's button enabled on the Xwayland display" x_button_enabled
  local deadline=$((SECONDS + 30)) waited
  until x_no_progress; do
    ((SECONDS < deadline)) || fail "timed out waiting for the progress window to close after Return"
    xdotool key Return
    for ((waited = 0; waited < 20; waited++)); do
      x_no_progress && return 0
      sleep 0.1
    done
  done
}
await_x_progress_gone
# Full screen (F12) covers the screen: the board starts right below the menu bar, the status
# bar's text shows in the screen's last rows. Back (F12 again): maximised as at the start.
x_main_active() {
  local active main
  active=$(DISPLAY=$xd xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | sed -n 's/.*# *//p')
  main=$(DISPLAY=$xd main_window) && [[ -n $active ]] && ((active == main))
}
wait_until 20 "the main window on the Xwayland display to be active" x_main_active
xstart_top=$xtop xstart_bottom=$xbottom
xdotool key F12
x_full() {
  shot x-full
  local t
  t=$(px x-full first-row $back 1270)
  [[ $t =~ ^[0-9]+$ ]] && ((t < 40)) && (($(px x-full count-dark 2 776 396 22) > 40))
}
wait_until 20 "full screen after F12 on the Xwayland display" x_full
# The window is made anew without its frame: keys reach it once weston has made it active.
wait_until 20 "the full-screen window on the Xwayland display to be active" x_main_active
xdotool key F12
x_back() { x_window_whole x-back && ((xtop == xstart_top && xbottom == xstart_bottom)); }
wait_until 20 "the maximised window as at the start after F12 again" x_back
stop_app
# The first game is dealt for the board weston's window manager sized: not for a taller one, nor
# for a smaller one (as the window was before it was maximised): the pieces reach the rows just
# above the last ones. (Seen once the progress window has gone: the clock in the status bar runs
# from then on, and weston fades the window out: the board is seen once two screenshots in a row
# show it alike.)
run_player XDG_STATE_HOME="$work/state-x-scattered" "$work/scattered"
wait_until 30 "the main window whole on the screen (scattered game)" x_window_whole x-scattered
wait_until 30 "the scattered game dealt on the Xwayland display" dealt x-scattered "$xtop" "$xbottom"
await_x_progress_gone
x_clock_runs() {
  shot x-settled
  (($(px x-settled count-diff x-scattered.png 0 "$xbottom" 400 20 0) > 0))
}
wait_until 20 "the clock to run once the progress window has gone" x_clock_runs
x_settled() {
  cp "$shots/x-settled.png" "$shots/x-previous.png"
  shot x-settled
  (($(px x-settled count-diff x-previous.png 0 "$xtop" 1280 $((xbottom - xtop)) 0 2) == 0))
}
wait_until 20 "the board without the progress window" x_settled
check_not_taller x-settled "$xbottom"
near_bottom=$(px x-settled count-other $back 8 $((xbottom - 68)) 1264 60 40 1)
((near_bottom > 0)) || fail "no piece in the 60 rows above the board's last ones: dealt for a smaller board"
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
# open_menu KEY: opens a menu from the keyboard and waits until it shows below the menu bar: a
# key sent before the compositor has given the menu the keyboard goes to the main window.
open_menu() {
  shot wl-before-menu
  xdotool key "$1"
  menu_shown() {
    shot wl-menu
    (($(px wl-menu count-diff wl-before-menu.png 0 80 450 200) > 500))
  }
  wait_until 20 "the menu after $1" menu_shown
}
open_menu alt+o
xdotool key Return
wait_until 20 "the thumbnail" thumbnail_over wl-thumb wl-back-ref
xdotool key F12
wait_until 20 "the thumbnail in front of the full-screen board" thumbnail_over wl-full-thumb wl-full-ref
xdotool key F12
wait_until 20 "the thumbnail in front of the board after F12 again" thumbnail_over wl-back-thumb wl-back-ref
# Closed again through the menu (the thumbnail hands the main window's keys on).
open_menu alt+o
xdotool key Return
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
open_menu alt+g
xdotool key x
changed() {
  shot "$1"
  (($(px "$1" count-diff wl-before-quit.png "${@:2}") > 500))
}
wait_until 20 "the quit question" changed wl-question 0 "$top" 1280 $((bottom - top))
# Y once the question has the keyboard (before, the main window takes it and does nothing).
answer_yes() {
  xdotool key y
  sleep 0.3
  ended
}
wait_until 20 "the program to end after Y" answer_yes
await_clean_end Yes
# Nothing on the terminal: what Wayland does not allow is left out without a word.
[[ ! -s "$work/app.log" ]] || fail "the player wrote to the terminal: $(cat "$work/app.log")"

# The first game is dealt for the board the compositor sized.
rm -rf "$work/tmp"
mkdir "$work/tmp"
(unset DISPLAY && on_wayland wl TMPDIR="$work/tmp" XDG_STATE_HOME="$work/state-scattered" \
  SDL_AUDIODRIVER=dummy "$work/scattered" >"$work/app.log" 2>&1) &
app_pid=$!
wait_until 30 "the scattered game dealt" dealt wl-scattered "$top" "$bottom"
check_not_taller wl-scattered "$bottom"
stop_app
stop_weston

echo "PASS: Wayland"
