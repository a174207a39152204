#!/usr/bin/env bash
# The Windows player under wine in the user's display language: wine takes the Windows language
# from the locale of LANG (made here with localedef, so that no locale need be installed on the
# machine). Under German the main window's title, the menus' access letters and the quit
# question are German, and the progress window's game scene shows its status bar in German (its
# pixels differ from the English run's where the words are); Game > Exit answered with "Ja" ends
# the program and leaves the temp folder as it found it.
# Usage: language_test.sh <tessora.exe> <tessora-pack> <source dir>
set -euo pipefail
source "$(dirname "$(realpath "$0")")/lib.sh"
wine_init "$@"
command -v localedef >/dev/null || fail "localedef is not installed"
[[ -d /usr/share/i18n/locales ]] || fail "the locale sources are missing (Debian package locales)"
mkdir "$work/locale"
localedef -i de_DE -f UTF-8 "$work/locale/de_DE.UTF-8" >"$work/localedef.log" 2>&1 ||
  { cat "$work/localedef.log" >&2; fail "could not make the locale de_DE.UTF-8"; }

cells_puzzle "$work/puzzle" off

# The game scene's status bar in the progress window, left part: the picture (300 x 197) is shown
# from 138 pixels down the window, and its status bar in its last 16 rows; the text panel below
# grows over the picture by a line (the long last line of "How to play?" wraps at 96 dots per
# inch), which then shows the middle of the picture, so that the status bar's words show from 311
# pixels down, their lower part covered.
scene_status() {
  local id x y
  id=$(progress_window) || fail "no progress window ($1)"
  read -r x y _ _ _ <<<"$(geometry "$id")"
  /usr/bin/convert "$shots/progress.png" -crop "130x12+$((x + 14))+$((y + 306))" +repage \
    "$shots/status-$1.png" || fail "could not crop the game scene's status bar ($1)"
}

# run_in NAME LANG TITLE: starts the puzzle under LANG, waits for the progress window of the
# main window titled TITLE and keeps its game scene's status bar (status-NAME.png).
run_in() {
  main_title=$3
  LOCPATH="$work/locale" LANG=$2 wine_start "$work/puzzle.exe"
  wait_until 60 "the progress window ($1)" has_progress_window
  wait_until 60 "the progress window's button to be enabled ($1)" button_label_dark
  scene_status "$1"
  start_game
  wait_until 20 "the main window titled \"$3\" ($1)" has_main_window
}

run_in english C.UTF-8 'Tessora Christmas Edition'
quit_by_menu 1

run_in german de_DE.UTF-8 'Tessora Weihnachtsedition'
no_crash
[[ -z "$(xdotool search --name '^Tessora Christmas Edition$' 2>/dev/null)" ]] ||
  fail "a window of the German run has the English title"
/usr/bin/compare -metric AE "$shots/status-english.png" "$shots/status-german.png" null: \
  >"$work/compare.log" 2>&1 || true
(($(cut -d' ' -f1 <"$work/compare.log" | cut -d. -f1) > 50)) ||
  fail "the progress window's game scene shows the same status bar in German as in English"
# Spiel > Beenden, and "Ja".
focus_main
xdotool key alt+s b
expect_box 1 'M\\00f6chten Sie das Programm wirklich beenden?'
answer_box j
wine_ended 0
no_crash
temp_as_before

echo "PASS: the Windows player under wine in German"
