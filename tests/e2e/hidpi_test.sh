#!/usr/bin/env bash
# A 3840 x 2160 screen at a scale of 2, 1.5 and 1.75 (QT_SCALE_FACTOR), under a window manager:
# the board is drawn at the screen's own pixels. A photo larger than the board shows its detail
# down to the single pixel (not blocks of two by two equal pixels, not a blur), and a 2 x 2 puzzle
# in a grid arrangement lies at the grid places of a ratio of 1, scaled, and is solved by
# dragging; at 1.75 with pieces of size class 2, whose 14-pixel tabs are 24.5 screen pixels (the
# pitch between cells alternates between 115 and 116 screen pixels), drawn at the screen's pixels
# too (a noisy picture repeats no row or column, as a board drawn at 1.5 and stretched would).
# Usage: hidpi_test.sh <tessora> <tessora-pack> <source dir>
set -euo pipefail
e2e_screen=3840x2160
source "$(dirname "$(realpath "$0")")/lib.sh"
e2e_init "$@"
start_wm openbox

back=808080

# The progress window (portrait, its size scaled) and the main window (landscape) share their
# title.
is_progress_size() { (($1 < $2)); }
is_main_size() { (($1 > $2)); }
# start_scaled_game PUZZLE SHOT WIDTH: runs the puzzle and starts its game (await_scaled_game).
start_scaled_game() {
  start_app "$1"
  await_scaled_game "$2" "$3"
}

# In a grid arrangement the loose pieces (cells of $cell_size logical pixels, the body $tab
# inside) lie in a row at 10 + k * (cell_size + 5) logical pixels.
slot_left() { echo $((10 + $1 * (cell_size + 5))); }

# SCALE:SIZE CLASS
for run in 2:1 1.5:1 1.75:2; do
  scale=${run%:*} size=${run#*:}
  export QT_SCALE_FACTOR=$scale
  tag=${scale/./_}
  if ((size == 1)); then cell_size=96 tab=16; else cell_size=80 tab=14; fi
  pitch=$((cell_size - tab)) body=$((cell_size - 2 * tab)) half=$((cell_size / 2))

  # --- the detail of a photo --------------------------------------------------------------------
  if [[ $scale == 2 ]]; then
    # A checkerboard of single pixels, 3300 wide: at 60 % it would not fit the 1920-pixel-wide
    # board of this screen, so it is played at 50 %, 1650 logical pixels, the picture's own 3300
    # on the screen.
    /usr/bin/convert -size 3300x500 pattern:gray50 -type TrueColor "BMP3:$work/checker.bmp" ||
      fail "could not make the checkerboard"
    pack "$work/checker" --picture "$work/checker.bmp" --size 1 --arrange 1 --rotation off \
      --ghost off --color $back
    start_scaled_game "$work/checker" "checker-$tag" 600
    # The middle of the first piece's body.
    read -r differ grey <<<"$(px "checker-$tag" detail $((bx + $(of 34))) $((by + $(of 34))) \
      "$(of 40)" "$(of 40)")"
    ((differ >= 90 && grey <= 5)) ||
      fail "the checkerboard shows at $differ % of pixels differing from the next, $grey % grey"
    quit_app
  fi

  if [[ $scale == 1.75 ]]; then
    # A picture of noise, enlarged smoothly to the screen's pixels: no row or column of a body
    # repeats the one before it, as one would in a board drawn at 1.5 and stretched to 1.75. Cut
    # into 2 x 2 pieces, each with its whole body (the trims end the picture at the bodies).
    /usr/bin/convert -seed 3 -size 141x141 xc:gray50 +noise Random -type TrueColor \
      "BMP3:$work/noise.bmp" || fail "could not make the noise picture"
    pack "$work/noise" --picture "$work/noise.bmp" --size "$size" --arrange 1 --rotation off \
      --ghost off --color $back
    start_scaled_game "$work/noise" "noise-$tag" 400
    read -r columns rows <<<"$(px "noise-$tag" repeated-lines $((bx + $(of $((10 + tab + 4))))) \
      $((by + $(of $((10 + tab + 4))))) "$(of $((body - 8)))" "$(of $((body - 8)))")"
    ((columns == 0 && rows == 0)) ||
      fail "a body repeats $columns of its columns and $rows of its rows (scale $scale)"
    quit_app
  fi

  # --- a 2 x 2 puzzle: the grid places, solved by dragging -------------------------------------
  # Each cell's colour fills its body; the bands between the bodies are white.
  colours=(ff0000 00c000 0000ff ffff00)
  if ((size == 1)); then
    cell_picture "$work/cells.bmp" 171 171 2 2 "${colours[@]}"
  else
    /usr/bin/convert -size 141x141 xc:white \
      -fill "#${colours[0]}" -draw "rectangle 0,0 $((body - 1)),$((body - 1))" \
      -fill "#${colours[1]}" -draw "rectangle $pitch,0 $((pitch + body - 1)),$((body - 1))" \
      -fill "#${colours[2]}" -draw "rectangle 0,$pitch $((body - 1)),$((pitch + body - 1))" \
      -fill "#${colours[3]}" -draw "rectangle $pitch,$pitch $((pitch + body - 1)),$((pitch + body - 1))" \
      -type TrueColor "BMP3:$work/cells.bmp" || fail "could not make the picture cells.bmp"
  fi
  pack "$work/grid" --picture "$work/cells.bmp" --size "$size" --arrange 1 --rotation off \
    --ghost off --color $back
  start_scaled_game "$work/grid" "grid-$tag" 400
  shot="grid-$tag"
  declare -A slot_of=()
  for ((k = 0; k < 4; k++)); do
    left=$(slot_left $k)
    # The colour at the body's middle tells the cell.
    rgb=$(px "$shot" pixel $((bx + $(of $((left + half))))) $((by + $(of $((10 + half))))))
    cell=none
    for c in 0 1 2 3; do
      [[ ${colours[c]} == "$rgb" ]] && cell=$c
    done
    [[ $cell != none ]] || fail "slot $k shows $rgb, the colour of no cell (scale $scale)"
    slot_of[$cell]=$k
    # The body, a tab inside the cell, at the screen pixels of those logical ones.
    box=$(px "$shot" bbox "${colours[cell]}" $((bx + $(of $((left - 8))))) $((by + $(of 2))) \
      "$(of $((cell_size + 16)))" "$(of $((cell_size + 16)))" 64)
    read -r x0 y0 x1 y1 <<<"$box"
    want=($((bx + $(of $((left + tab))))) $((by + $(of $((10 + tab))))) \
      $((bx + $(of $((left + pitch))) - 1)) $((by + $(of $((10 + pitch))) - 1)))
    for i in 0 1 2 3; do
      got=($x0 $y0 $x1 $y1)
      d=$((got[i] - want[i]))
      ((d >= -1 && d <= 1)) ||
        fail "the body of cell $cell spans $box, not ${want[*]} (slot $k, scale $scale)"
    done
  done
  # The top-left piece goes to a free place; the others are dropped where it expects them, the
  # grab point moving with the piece.
  base_x=500 base_y=350
  for cell in 0 1 2 3; do
    wait_until 20 "no message box before placing cell $cell" no_popup
    left=$(slot_left "${slot_of[$cell]}")
    i=$((cell / 2)) j=$((cell % 2))
    drag $((bx + $(of $((left + half))))) $((by + $(of $((10 + half))))) \
      $((bx + $(of $((base_x + j * pitch + half))))) $((by + $(of $((base_y + i * pitch + half)))))
  done
  wait_until 20 "the congratulations message box (scale $scale)" some_popup
  box=$(visible_popups | head -1)
  shot "solved-$tag"
  for cell in 0 1 2 3; do
    i=$((cell / 2)) j=$((cell % 2))
    inner=$((body - 16))
    [[ $(px "solved-$tag" count-near "${colours[cell]}" \
      $((bx + $(of $((base_x + j * pitch + tab + 8))))) \
      $((by + $(of $((base_y + i * pitch + tab + 8))))) \
      "$(of $inner)" "$(of $inner)") -ge $(($(of $inner) * $(of $inner) * 9 / 10)) ]] ||
      fail "the solved picture does not show cell $cell in its place (scale $scale)"
  done
  wait_until 20 "the message box to take the focus" has_focus "$box"
  xdotool key Return
  wait_until 20 "the message box to close" no_popup
  quit_app
  unset slot_of
done

echo "PASS: hidpi"
