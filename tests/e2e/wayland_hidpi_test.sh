#!/usr/bin/env bash
# The player as a Wayland client on high-density outputs (weston's x11 backend: its window on
# this test's X server holds the output's device pixels, which screenshots show).
# An output of scale 2: the progress window and the main window at twice their size, the main
# window below the panel with the status bar at the bottom; a photo larger than the board shows
# its detail down to the single device pixel in both directions (not blocks of two by two, not a
# blur); a 2 x 2 puzzle in a grid arrangement lies at the grid places of a ratio of 1, doubled;
# full screen and back show the same board; the thumbnail comes at twice its size; dragging
# moves a piece to the device pixel and solves the puzzle.
# An output of scale 1 with QT_SCALE_FACTOR 1.5 and 1.25: the board reaches the window's edges
# (no pixel there left undrawn), the grid places scaled, a piece dragged to the device pixel; a
# picture played at its own size in device pixels keeps its single-pixel detail, also after a
# drag.
# Usage: wayland_hidpi_test.sh <tessora> <tessora-pack> <source dir>
set -euo pipefail
e2e_screen=1920x1200
source "$(dirname "$(realpath "$0")")/lib.sh"
e2e_init "$@"
trap 'stop_weston; e2e_cleanup' EXIT

# Screenshots of weston's window (the output) alone, written as PPM (a PNG of a large screen
# takes a second to write and another to read); as PNG too when the test fails.
ww=""
shot() {
  /usr/bin/import -window "$ww" -depth 8 "ppm:$shots/$1.png.ppm" 2>/dev/null ||
    fail "could not take screenshot $1"
}
eval "lib_$(declare -f fail)"
fail() {
  local f
  for f in "$shots"/*.png.ppm; do
    [[ -e $f ]] && /usr/bin/convert "$f" "${f%.ppm}" 2>/dev/null
  done
  lib_fail "$@"
}

back=808080
colours=(ff0000 00c000 0000ff ffff00)
cell_picture "$work/cells.bmp" 171 171 2 2 "${colours[@]}"
pack "$work/grid" --picture "$work/cells.bmp" --size 1 --arrange 1 --rotation off --ghost off \
  --color $back

# run_wayland SOCKET VAR=VALUE... PUZZLE: the puzzle as a client of that weston, with a fresh
# TMPDIR and state of its own.
run_wayland() {
  rm -rf "$work/tmp" "$work/state"
  mkdir "$work/tmp"
  local socket=$1
  shift
  (unset DISPLAY && on_wayland "$socket" TMPDIR="$work/tmp" XDG_STATE_HOME="$work/state" \
    SDL_AUDIODRIVER=dummy "$@" >"$work/app.log" 2>&1) &
  app_pid=$!
}
# The output's size in device pixels.
out_w=1280 out_h=800

# A row of the output (logical pixels) below the board's row(s) of pieces at the start.
free_top=200
# free_band: "X Y W H" of the board (device pixels of the output) from free_top down to just
# above the status bar.
free_band() {
  echo "$(of 10) $(of $free_top) $((out_w - $(of 20))) $((out_h - $(of 30) - $(of $free_top)))"
}
# progress_shown SHOT: the progress window in front of the board: a box of its width at the
# ratio scale where the board shows only its colour below the pieces. (Where the compositor puts
# it, and whether it reaches the window's edges, is the compositor's choice.)
progress_shown() {
  local box x0 x1
  shot "$1"
  box=$(px "$1" bbox-other $back $(free_band) 40 3)
  [[ $box != none ]] || return 1
  read -r x0 _ x1 _ <<<"$box"
  (((x1 - x0) >= $(of 314) && (x1 - x0) <= $(of 326) + 2))
}
# board_found SHOT [LOWEST]: the board, in its colour, below the panel and the window's bars
# (from logical row LOWEST on, 40 unless given: the panel's height); sets bx, by (its top-left
# device pixel) from the screenshot: by from a column at the right of the board (no piece
# there), bx from a row below the row of pieces.
board_found() {
  shot "$1"
  by=$(px "$1" first-row $back $((out_w - $(of 8))))
  [[ $by =~ ^[0-9]+$ ]] && ((by > $(of "${2:-40}") && by < $(of 150))) || return 1
  local box
  box=$(px "$1" bbox $back 0 $((by + $(of 250))) "$out_w" 1 10)
  [[ $box != none ]] || return 1
  read -r bx _ <<<"$box"
  ((bx < $(of 10)))
}
# main_active SHOT: the main window's title is dark (grey while another window is active).
main_active() {
  shot "$1"
  (($(px "$1" count-dark $((out_w / 2 - $(of 190))) $((by - $(of 45))) "$(of 380)" "$(of 22)") > $(of 100)))
}
# start_wayland_game SOCKET VAR=VALUE... PUZZLE: runs the puzzle, presses the progress window's
# button (Return) until it has gone, and waits until the board shows alone and the main window
# is active; sets bx, by.
start_wayland_game() {
  # weston draws the pointer: out of the way, into the bottom-right corner.
  xdotool mousemove $((out_w - 1)) $((out_h - 1))
  run_wayland "$@"
  wait_until 30 "the progress window in front of the board, at the ratio's size" progress_shown progress
  # Gone once weston's fading has ended too: the board's colour alone, exactly.
  progress_gone() {
    shot started
    (($(px started count-other $back $(free_band) 2 4) == 0))
  }
  # Return presses its button once it is enabled (before, it does nothing).
  return_until_gone() { xdotool key Return && progress_gone; }
  wait_until 30 "the progress window to close after Return" return_until_gone
  wait_until 20 "the board" board_found started
  wait_until 20 "the main window to be active" main_active active
}

# check_detail SHOT LEFT TOP WHAT: the piece in the cell-sized square from LEFT, TOP (logical,
# on the board) of a checkerboard of single pixels shows in its middle (a 28-pixel square
# around the middle of what the square shows of it) each pixel unlike its right and its lower
# neighbour.
check_detail() {
  local box x0 y0 x1 y1 d
  box=$(px "$1" bbox-other $back $((bx + $(of "$2"))) $((by + $(of "$3"))) "$(of 96)" "$(of 96)" 10)
  [[ $box != none ]] || fail "no piece of $4 at $2, $3 (scale $scale)"
  read -r x0 y0 x1 y1 <<<"$box"
  d=$(px "$1" detail-2d $(((x0 + x1) / 2 - $(of 14))) $(((y0 + y1) / 2 - $(of 14))) "$(of 28)" "$(of 28)")
  ((d >= 95)) || fail "$4 shows $d % of pixels unlike their right and lower neighbours (scale $scale)"
}

# In a grid arrangement the loose pieces of size class 1 (96-pixel cells, the body 16 pixels
# inside) lie in a row at 10 + k * 101 logical pixels.
slot_left() { echo $((10 + $1 * 101)); }
# body_at SHOT CELL LEFT TOP: the body of cell CELL spans the device pixels of logical
# LEFT + 16 .. LEFT + 80, TOP + 16 .. TOP + 80 on the board, within one pixel (the straight edges
# are shaded, hence the tolerance).
body_at() {
  local box want got i d
  box=$(px "$1" bbox "${colours[$2]}" $((bx + $(of $(($3 - 8))))) $((by + $(of $(($4 - 8))))) \
    "$(of 112)" "$(of 112)" 64)
  [[ $box != none ]] || return 1
  read -r -a got <<<"$box"
  want=($((bx + $(of $(($3 + 16))))) $((by + $(of $(($4 + 16))))) \
    $((bx + $(of $(($3 + 80))) - 1)) $((by + $(of $(($4 + 80))) - 1)))
  for i in 0 1 2 3; do
    d=$((got[i] - want[i]))
    ((d >= -1 && d <= 1)) || { echo "$box, not ${want[*]}"; return 1; }
  done
}
# read_grid SHOT: which slot each cell lies in (slot_of), each at its grid place.
declare -A slot_of
read_grid() {
  local k left rgb cell c why
  slot_of=()
  for ((k = 0; k < 4; k++)); do
    left=$(slot_left $k)
    rgb=$(px "$1" pixel $((bx + $(of $((left + 48))))) $((by + $(of 58))))
    cell=none
    for c in 0 1 2 3; do [[ ${colours[c]} == "$rgb" ]] && cell=$c; done
    [[ $cell != none ]] || fail "slot $k shows $rgb, the colour of no cell (scale $scale)"
    slot_of[$cell]=$k
    why=$(body_at "$1" "$cell" "$left" 10) ||
      fail "the body of cell $cell in slot $k spans $why (scale $scale)"
  done
}
# The place of the top-left cell in a solved grid (logical, on the board).
base_x=400 base_y=200
# drag_cell CELL: drags the piece of a cell (read_grid) to its place in a grid whose top-left
# cell lies at base (the grab point moves with the piece).
drag_cell() {
  local left i=$(($1 / 2)) j=$(($1 % 2))
  left=$(slot_left "${slot_of[$1]}")
  drag $((bx + $(of $((left + 48))))) $((by + $(of 58))) \
    $((bx + $(of $((base_x + j * 80 + 48))))) $((by + $(of $((base_y + i * 80 + 48)))))
  xdotool mousemove $((out_w - 1)) $((out_h - 1))
}
# drop_first: drags the top-left cell to base; it lies there to the device pixel, and its slot
# is empty.
drop_first() {
  local why left
  drag_cell 0
  dropped() { shot moved && why=$(body_at moved 0 "$base_x" "$base_y"); }
  wait_until 10 "the dragged piece where it was dropped (scale $scale)" dropped
  left=$(slot_left "${slot_of[0]}")
  (($(px moved count-other $back $((bx + $(of $((left - 1))))) $((by + $(of 6))) "$(of 100)" \
    "$(of 106)" 10 2) == 0)) || fail "the dragged piece left pixels behind in its slot (scale $scale)"
}
# solve_grid: drop_first, then the other cells to their places (they snap); the game says it is
# solved, and once its message has gone the board shows every cell in its place. (bottom: the
# board's last row.)
solve_grid() {
  local cell
  drop_first
  for cell in 1 2 3; do drag_cell $cell; done
  solved() {
    shot solved
    local c
    for c in 0 1 2 3; do
      (($(px solved count-near "${colours[c]}" \
        $((bx + $(of $((base_x + c % 2 * 80 + 24))))) $((by + $(of $((base_y + c / 2 * 80 + 24))))) \
        "$(of 32)" "$(of 32)") >= $(of 32) * $(of 32) * 9 / 10)) || return 1
    done
  }
  # The congratulations box over the board (the window colour of dialogs, where the board has
  # only its own colour and the pieces white); Return closes it, and the board shows the solved
  # picture again where the box was.
  congratulated() {
    shot box
    (($(px box count-near efefef $((bx + $(of 10))) "$by" $((out_w - bx - $(of 20))) \
      $((bottom - by)) 8 4) > $(of 200) * $(of 50) / 16))
  }
  wait_until 20 "the congratulations box (scale $scale)" congratulated
  xdotool key Return
  wait_until 20 "the solved picture (scale $scale)" solved
}

# --- an output of scale 2 ------------------------------------------------------------------------
scale=2 weston_width=960 weston_height=600 out_w=1920 out_h=1200
start_weston wl2 --backend=x11-backend.so --scale=2
wait_until 20 "weston's window" has_weston_window
ww=$(weston_window)
focus_window "$ww"

# A checkerboard of single pixels played at 50 %: its own pixels on the screen (two rows of
# pieces).
/usr/bin/convert -size 1200x240 pattern:gray50 -type TrueColor "BMP3:$work/checker.bmp" ||
  fail "could not make the checkerboard"
pack "$work/checker" --picture "$work/checker.bmp" --size 1 --arrange 1 --rotation off \
  --ghost off --color $back --scale 50
free_top=300
start_wayland_game wl2 "$work/checker"
check_detail started 10 10 "the checkerboard"
stop_app
free_top=200

start_wayland_game wl2 "$work/grid"
# The main window fits the output below the panel: the status bar's text in its last rows, the
# board ending right above it.
read -r _ bottom <<<"$(px started first-other $back $((out_w - $(of 8))) "$by" 0 1)"
[[ $bottom =~ ^[0-9]+$ ]] && ((bottom > out_h - $(of 40) && bottom < out_h - $(of 10))) ||
  fail "the board does not end above the status bar (ends at ${bottom:-none})"
(($(px started count-dark 4 $((out_h - $(of 24))) "$(of 396)" "$(of 22)") > $(of 40))) ||
  fail "no status bar text at the bottom of the output"
read_grid started
start_x=$bx start_y=$by
cp "$shots/started.png.ppm" "$shots/framed.png.ppm"

# Full screen: the board from the top of the output, the pieces in their places on it. Back:
# the same board as before, pixel for pixel.
xdotool key F12
full() { board_found full 0 && ((by < start_y - $(of 30))) && body_at full 0 "$(slot_left "${slot_of[0]}")" 10 >/dev/null; }
wait_until 20 "full screen after F12" full
read_grid full
xdotool key F12
back_again() {
  board_found back && ((by == start_y && bx == start_x)) &&
    (($(px back count-diff framed.png 0 "$by" "$out_w" $((bottom - by)) 0 3) == 0))
}
wait_until 20 "the window as before full screen, after F12 again" back_again
# The thumbnail: the one change to the screen, a box of twice its size with its frame (at a
# ratio of 1 some 80 x 105 for this picture; the rows of the board: above it the title changes
# as the main window loses the focus).
xdotool key alt+o Return
thumbnail() {
  shot thumb
  local box x0 y0 x1 y1
  box=$(px thumb bbox-diff framed.png 0 "$by" "$out_w" $((bottom - by)) 40 3)
  [[ $box != none ]] || return 1
  read -r x0 y0 x1 y1 <<<"$box"
  ((x1 - x0 > $(of 60) && x1 - x0 < $(of 450) && y1 - y0 > $(of 60) && y1 - y0 < $(of 400)))
}
wait_until 20 "the thumbnail at twice its size" thumbnail
# Closed again through the menu once it has the keyboard (it hands the main window's keys on).
main_inactive() { ! main_active "$1"; }
wait_until 20 "the thumbnail to take the focus" main_inactive inactive
xdotool key alt+o Return
thumbnail_gone() {
  shot no-thumb
  (($(px no-thumb count-diff framed.png 0 "$by" "$out_w" $((bottom - by)) 40 3) == 0))
}
wait_until 20 "the thumbnail to close" thumbnail_gone
wait_until 20 "the main window to be active after the thumbnail" main_active active
solve_grid
stop_app
stop_weston

# --- an output of scale 1, the player scaled by 1.5 and by 1.25 ---------------------------------
weston_width=1280 weston_height=800 out_w=1280 out_h=800
start_weston wl1 --backend=x11-backend.so
wait_until 20 "weston's window" has_weston_window
ww=$(weston_window)
focus_window "$ww"

scale=1.5
start_wayland_game wl1 QT_SCALE_FACTOR=$scale "$work/grid"
# Every device pixel of the window is drawn: nothing black (the backing store's own colour)
# between the board and the window's edges, at the right where the board's width in device
# pixels is a fraction.
read -r _ bottom <<<"$(px started first-other $back $((out_w - $(of 8))) "$by" 0 1)"
black=$(px started count-near 000000 0 $((by + $(of 120))) "$out_w" $((bottom - by - $(of 120))) 10)
((black == 0)) || fail "$black black pixels between the board and the window's edges (scale $scale)"
read_grid started
drop_first
stop_app

# A checkerboard played at 80 % is its own size in device pixels at 1.25 (five pieces in a row).
scale=1.25
/usr/bin/convert -size 500x150 pattern:gray50 -type TrueColor "BMP3:$work/checker80.bmp" ||
  fail "could not make the checkerboard"
pack "$work/checker80" --picture "$work/checker80.bmp" --size 1 --arrange 1 --rotation off \
  --ghost off --color $back --scale 80
start_wayland_game wl1 QT_SCALE_FACTOR=$scale "$work/checker80"
check_detail started 10 10 "the checkerboard"
# Dragged to a free place and shown there by the parts a drag paints.
drag $((bx + $(of 58))) $((by + $(of 58))) $((bx + $(of 558))) $((by + $(of 458)))
xdotool mousemove $((out_w - 1)) $((out_h - 1))
dropped_there() {
  shot dragged
  [[ $(px dragged bbox-other $back $((bx + $(of 510))) $((by + $(of 410))) "$(of 96)" "$(of 96)" 10 4) != none ]]
}
wait_until 10 "the dragged piece of the checkerboard where it was dropped" dropped_there
check_detail dragged 510 410 "the dragged piece of the checkerboard"
stop_app
stop_weston

echo "PASS: Wayland at high density"
