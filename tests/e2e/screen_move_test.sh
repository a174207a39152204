#!/usr/bin/env bash
# A window moved to a screen of another density: two monitors side by side, A at a device pixel
# ratio of 1 and B at 2 (QT_SCREEN_SCALE_FACTORS). A game dealt on A and then moved to B is
# shown scaled, each of its pixels as a 2 x 2 block of the screen, exactly as it was on A; the
# next game is dealt for B and shown at B's own pixels, the whole board painted as a full
# repaint paints it.
# Usage: screen_move_test.sh <tessora> <tessora-pack> <source dir>
set -euo pipefail
e2e_screen=3840x1600
source "$(dirname "$(realpath "$0")")/lib.sh"
e2e_init "$@"

probe=${TESSORA_XPROBE:-}
[[ -n "$probe" ]] || fail "TESSORA_XPROBE is not set (the X probe of the build)"
"$probe" monitors A 0 0 1280 800 B 1280 0 2560 1600 || fail "could not make the two monitors"
export QT_SCREEN_SCALE_FACTORS="A=1;B=2"

back=3c6ea5
/usr/bin/convert -seed 3 -size 300x200 plasma:fractal -quality 95 "$work/picture.jpg" ||
  fail "could not make the picture"
pack "$work/puzzle" --picture "$work/picture.jpg" --size 1 --arrange 2 --rotation on \
  --ghost off --color $back

# The main window and its board (find_board).
find_main_board() {
  main=$(main_window) || return 1
  find_board "$main"
}

# --- dealt on A ---------------------------------------------------------------------------------
start_app "$work/puzzle"
start_game
wait_until 20 "the board on A" find_main_board
((bx + bw <= 1280)) || fail "the main window is not on A: board at $bx, $by, $bw x $bh"
shot on-a
read -r ax ay aw ah <<<"$bx $by $bw $bh"

# --- moved to B: the same board, each pixel doubled ---------------------------------------------
xdotool windowmove --sync "$main" 1280 0
on_b() { find_main_board && ((bx >= 1280)) && ((bh < ah)); }
wait_until 20 "the board on B at a ratio of 2" on_b
# The window keeps its size in device pixels: half of it in logical ones, and the board shows
# the top-left part of what it showed on A.
w=$((bw / 2)) h=$((bh / 2))
doubled_as_on_a() {
  shot on-b
  /usr/bin/convert "$shots/on-a.png" -crop "${w}x${h}+${ax}+${ay}" +repage -filter point \
    -resize 200% "$shots/a-doubled.png" &&
    /usr/bin/convert "$shots/on-b.png" -crop "$((2 * w))x$((2 * h))+${bx}+${by}" +repage \
      "$shots/b-board.png" || return 1
  local differ
  differ=$(/usr/bin/compare -metric AE "$shots/a-doubled.png" "$shots/b-board.png" null: 2>&1) ||
    true
  echo "pixels differing from the board on A doubled: $differ"
  [[ $differ == 0 ]]
}
wait_until 30 "the board on B to show the board of A doubled" doubled_as_on_a
# Something of the game is in that part (not only the board colour).
(($(px on-b count-other $back "$bx" "$by" $((2 * w)) $((2 * h))) > 1000)) ||
  fail "no piece in the part of the board compared"

# --- the next game is dealt for B ---------------------------------------------------------------
xdotool windowfocus --sync "$main" 2>/dev/null || true
xdotool key F2
start_game
wait_until 20 "the board after the new game" find_main_board
((bx >= 1280)) || fail "the main window left B"
# Drawn at B's pixels: the board painted (its colour on most of it, sampled every fourth pixel
# of every fourth row), and the same pixels as a full repaint after the window was unmapped
# and mapped again.
painted() {
  shot new-game
  (($(px new-game count-other $back "$bx" "$by" "$bw" "$bh" 40 4) < bw * bh / 32))
}
wait_until 30 "the new game's board painted" painted
xdotool windowunmap --sync "$main"
xdotool windowmap --sync "$main"
same_as_new_game() {
  shot again
  (($(px again count-diff new-game.png "$bx" "$by" "$bw" "$bh") == 0))
}
wait_until 30 "the board the same after a full repaint" same_as_new_game

echo "PASS"
