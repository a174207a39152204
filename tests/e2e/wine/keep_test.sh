#!/usr/bin/env bash
# The Windows player under wine, on a desktop with openbox, when things go wrong: a damaged
# package gives "Unable to extract the image. The file might be corrupted." and no crash, and the
# program still quits cleanly; closed as soon as its window shows, it asks the quit question and
# leaves nothing in the temp folder; a right click turns a piece a quarter turn clockwise; a game
# changed by a turn and a drag and then killed is offered again at the next start from
# %LOCALAPPDATA%\Tessora, and Yes brings back the board pixel for pixel.
# Usage: keep_test.sh <tessora.exe> <tessora-pack> <source dir>
set -euo pipefail
source "$(dirname "$(realpath "$0")")/lib.sh"
wine_init "$@"

cells_puzzle "$work/puzzle" on

# quit_by_close: the window manager's close button, the quit question, Yes; the program ends
# well and leaves the temp folder as it found it. N: the number of the question's message box.
quit_by_close() {
  wm_close "$(main_window)"
  expect_box "$1" "Do you really want to quit this program?"
  answer_box y
  wine_ended 0
  no_crash
  temp_as_before
}

# --- damaged packages -------------------------------------------------------------------------
# patch FILE OFFSET_FROM_END HEX: overwrites bytes counted from the file's end (the trailer is
# its last 544 bytes; PictureBytes at 516, MusicBytes at 520, little-endian).
patch() {
  local size
  size=$(stat -c %s "$1")
  printf '%b' "$3" | dd of="$1" bs=1 seek=$((size - $2)) conv=notrunc status=none ||
    fail "could not patch $1"
}
damages=(
  "picture longer than the file:$((544 - 516)):\xff\xff\xff\x7f"
  "negative music length:$((544 - 520)):\xf0\xff\xff\xff"
)
for damage in "${damages[@]}"; do
  IFS=: read -r what at bytes <<<"$damage"
  cp "$work/puzzle.exe" "$work/damaged.exe"
  patch "$work/damaged.exe" "$at" "$bytes"
  wine_start "$work/damaged.exe"
  expect_box 1 "Unable to extract the image. The file might be corrupted."
  shot "damaged-$what"
  # The error icon is red; the quit question's is not.
  read -r x y w h <<<"$(outer_geometry "$box")"
  (($(px "damaged-$what" count-near e01010 "$x" "$y" "$w" "$h" 60) > 50)) ||
    fail "no error icon in the message box ($what)"
  no_crash
  answer_box Return
  wait_until 20 "the main window after the message ($what)" has_main_window
  no_crash
  quit_by_close 2
done

# --- closed during the start -----------------------------------------------------------------
# A puzzle of many small pieces, whose window is closed by the window manager as soon as it
# shows (while the pieces are cut, or at latest as the progress window waits): the quit question,
# and Yes ends the program and leaves nothing in the temp folder.
/usr/bin/convert -size 1600x1000 gradient:navy-orange -type TrueColor "BMP3:$work/many.bmp" ||
  fail "could not make the picture of many pieces"
pack_windows "$work/many" --picture "$work/many.bmp" --size 4 --arrange 2 --color $back
wine_start "$work/many.exe"
wait_until 30 "the main window of the puzzle of many pieces" has_main_window
wm_close "$(main_window)"
expect_box 1 "Do you really want to quit this program?"
answer_box y
wine_ended 0
no_crash
temp_as_before

# --- a turn ---------------------------------------------------------------------------------
wine_start "$work/puzzle.exe"
await_grid_game $back start 420 4
# The first place of the row; a single piece turns within its cell square.
cell_x=$((bx + 10)) cell_y=$((by + 10))
pointer_to $((cell_x + 48)) $((cell_y + 48))
xdotool click 3
turned() {
  shot turned
  (($(px turned count-diff start.png "$cell_x" "$cell_y" 96 96) > 300)) &&
    (($(px turned count-diff-turned start.png "$cell_x" "$cell_y" 96) == 0))
}
wait_until 20 "the piece to show as turned a quarter clockwise after a right click" turned
(($(px turned count-diff start.png $((bx + 115)) $((by + 5)) 300 106) == 0)) ||
  fail "other pieces changed with the turn"

# --- the kept game --------------------------------------------------------------------------
drag $((bx + 10 + 101 + 48)) $((by + 10 + 48)) $((bx + 500)) $((by + 350))
kept_dir="$win_local/Tessora"
wait_until 30 "the game to be kept in %LOCALAPPDATA%\\Tessora after a turn and a drag" kept_settled
shot kept
wine_kill
no_crash

wine_start "$work/puzzle.exe"
expect_box 1 "You did not finish this puzzle last time. Do you want to continue where you left off?"
no_progress_window || fail "the progress window came before the question was answered"
answer_box y
start_game
wait_until 20 "the board to be the one before the kill" board_as restored kept
quit_by_close 2

echo "PASS: the Windows player under wine: a damaged package, a turn, a kept game"
