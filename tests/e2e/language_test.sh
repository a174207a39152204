#!/usr/bin/env bash
# The program in the user's language, in a real X server: under LANG=de_DE.UTF-8 the menu bar,
# the status bar and the quit question are German (the menus answer to the German access
# letters, the question's buttons are Qt's German ones); under C and under a language we do not
# have, every text is the English one, pixel for pixel.
# Usage: language_test.sh <tessora> <tessora-pack> <source dir>
set -euo pipefail
source "$(dirname "$(realpath "$0")")/lib.sh"
e2e_init "$@"

back=2a7f3c
/usr/bin/convert -size 400x320 xc:'#ff8000' -fill '#8000ff' -draw 'rectangle 200,0 399,319' \
  -type TrueColor "BMP3:$work/picture.bmp" || fail "could not make the picture"
pack "$work/puzzle" --picture "$work/picture.bmp" --size 2 --arrange 1 --color $back

# run_in NAME LANG TITLE_PATTERN GAME_KEY EXIT_KEY YES_KEY: plays the puzzle under LANG up to the quit
# question and answers it: screenshots NAME-progress, NAME-main (the board shown), NAME-quit.
# Sets board_top and status_top, the first rows of the board and of the status bar.
run_in() {
  local name=$1 lang=$2 game_key=$4 exit_key=$5 yes_key=$6
  main_title=$3
  LANG=$lang start_app "$work/puzzle"
  wait_until 20 "the progress window ($name)" has_progress_window
  wait_until 20 "the progress window's button to be enabled ($name)" button_label_dark
  local id x y
  id=$(progress_window) || fail "the progress window went away by itself ($name)"
  read -r x y _ _ _ <<<"$(geometry "$id")"
  /usr/bin/convert "$shots/progress.png" -crop "323x469+$x+$y" +repage "$shots/$name-progress.png"
  start_game
  wait_until 20 "the main window ($name)" has_main_window
  board_shown() {
    shot "$name-main"
    board_top=$(px "$name-main" first-row $back 1275)
    [[ $board_top != none ]]
  }
  wait_until 20 "the board ($name)" board_shown
  # Below the two rows of pieces the board is empty down to the status bar.
  read -r _ status_top <<<"$(px "$name-main" first-other $back 1275 400 0 1)"
  [[ $status_top != none ]] || fail "no status bar below the board ($name)"

  # Game > Exit by the language's access letters.
  wait_until 20 "no menu or message box ($name)" no_popup
  focus_main
  xdotool key "alt+$game_key"
  wait_until 20 "the Game menu to open on alt+$game_key ($name)" some_popup
  local menu box
  menu=$(visible_popups | head -1)
  xdotool key "$exit_key"
  wait_until 20 "the quit question after $exit_key ($name)" popup_other_than "$menu"
  box=$(visible_popups | grep -vx "$menu" | head -1)
  wait_until 20 "the quit question to get the focus ($name)" has_focus "$box"
  shot "$name-quit"
  # The question's Yes button by its access letter: Qt's own texts are in the language too.
  xdotool key "$yes_key"
  wait_until 20 "the program to end after $yes_key ($name)" ended
  local status=0
  wait "$app_pid" || status=$?
  app_pid=""
  ((status == 0)) || fail "the program ended with status $status ($name)"
}

run_in c C 'Tessora Christmas Edition' g x y
c_board_top=$board_top c_status_top=$status_top
run_in de de_DE.UTF-8 'Tessora Weihnachtsedition' s b j
de_board_top=$board_top de_status_top=$status_top
run_in ja ja_JP.UTF-8 'Tessora Christmas Edition' g x y
# (A title beyond Latin-1 reaches xdotool in another encoding: matched around its letters.)
run_in pl pl_PL.UTF-8 'Tessora .* Edycja .*teczna' g z t

# The bars are as high in every language; only their words differ.
[[ "$c_board_top $c_status_top" == "$de_board_top $de_status_top" ]] ||
  fail "the bars moved: board and status bar at $c_board_top, $c_status_top in C, $de_board_top, $de_status_top in German"
status_height=$((800 - c_status_top))
diff_in() { px "$1" count-diff "$2.png" "${@:3}"; }
# The menu bar (its left half, where the captions are), and the words of the two status panels:
# the start of the first ("Elapsed time" before the clock) and the second (the puzzle's size).
menu_area=(0 0 640 "$c_board_top")
time_words=(0 "$c_status_top" 60 "$status_height")
size_panel=(205 "$c_status_top" 195 "$status_height")
for area in menu_area time_words size_panel; do
  declare -n box="$area"
  de=$(diff_in de-main c-main "${box[@]}")
  ja=$(diff_in ja-main c-main "${box[@]}")
  ((de > 20)) || fail "$area: the German screenshot is the English one ($de pixels differ)"
  ((ja == 0)) || fail "$area: under an unknown language $ja pixels differ from C"
  unset -n box
done
# The quit question: a box with other words and buttons, the same in C and the unknown language.
# (The box is the face colour in the middle of the screen, over the board's pieces.)
box_of() { px "$1" bbox efefef 0 200 1280 400 0; }
read -r x1 y1 x2 y2 <<<"$(box_of c-quit)"
[[ -n "${y2:-}" ]] || fail "no quit question in the middle of the screen"
[[ "$(box_of ja-quit)" == "$x1 $y1 $x2 $y2" ]] || fail "under an unknown language the quit question has another size"
(($(diff_in ja-quit c-quit "$x1" "$y1" $((x2 - x1 + 1)) $((y2 - y1 + 1))) == 0)) ||
  fail "under an unknown language the quit question differs from C"
(($(diff_in de-quit c-quit "$x1" "$y1" $((x2 - x1 + 1)) $((y2 - y1 + 1))) > 200)) ||
  fail "the German quit question looks like the English one"
# The progress window: the German and Polish help differ from the English, which stays as it was.
for l in de pl; do
  (($(diff_in "$l-progress" c-progress 0 339 323 80) > 100)) ||
    fail "the $l progress window's help looks like the English one"
done
(($(diff_in ja-progress c-progress 0 0 323 469) == 0)) ||
  fail "under an unknown language the progress window differs from C"
echo "PASS"
