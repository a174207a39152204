#!/usr/bin/env bash
# The window manager closes the player (its close button sends the window WM_DELETE_WINDOW) while
# "Do you really want to quit this program?" is up: the question stays and answers both requests. After No the player
# goes on with every file; after Yes it closes once: the game is kept and nothing stays in TMPDIR.
# SIGTERM (the session ends), SIGHUP and SIGINT end it the same way, without the question: while
# the first game is being made (before the main event loop runs), while the progress window is
# up, during play right after a change, while the question is up, and while the question of the
# kept game is up (which keeps that game: the question got no answer).
# Usage: close_test.sh <tessora> <tessora-pack> <source dir>
set -euo pipefail
source "$(dirname "$(realpath "$0")")/lib.sh"
e2e_init "$@"

back=808080
cell_picture "$work/cells.bmp" 251 171 3 2 ff0000 00c000 0000ff ffff00 ff00ff 00ffff
pack "$work/puzzle" --picture "$work/cells.bmp" --size 1 --arrange 1 --rotation on \
  --ghost off --color $back
kept_dir="$work/state/tessora"

all_files_there() {
  local dir
  dir=$(find "$work/tmp" -mindepth 1 -maxdepth 1 -type d | head -1)
  [[ -n "$dir" ]] || return 1
  local f
  for f in pop.wav drop.wav push.wav tessora.bmp; do [[ -f "$dir/$f" ]] || return 1; done
}

for answer in n y; do
  rm -rf "$kept_dir"
  start_grid_game "$work/puzzle" $back "board-$answer" 700 6
  # A change worth keeping.
  drag $((bx + 10 + 48)) $((by + 10 + 48)) $((bx + 500)) $((by + 350))
  ask_to_quit
  main=$(main_window) || fail "no main window"
  wm_close "$main"
  # Whatever the window manager's request does, it does within a second.
  sleep 1
  ! ended || fail "the player ended when the window manager closed it during the question"
  some_popup || fail "the quit question went away when the window manager closed the window"
  xdotool key "$answer"
  if [[ $answer == n ]]; then
    wait_until 20 "the quit question to close after No" no_popup
    sleep 1
    ! ended || fail "the player ended although the answer was No"
    all_files_there || fail "files were deleted although the answer was No: $(ls -AR "$work/tmp")"
    quit_app
  else
    await_clean_end Yes
  fi
  kept_file_there || fail "the game was not kept at the close (answer $answer)"
done

# --- the session ends ---------------------------------------------------------------------------
# A picture that takes a while to decode: the player's window exists well before the first
# game's progress window shows.
/usr/bin/convert -size 6000x4000 gradient:'#203040'-'#e0a060' -quality 95 "$work/large.jpg" ||
  fail "could not make the large picture"
pack "$work/large" --picture "$work/large.jpg" --size 1 --ghost off --color $back
has_window() { [[ -n "$(titled_windows)" ]]; }
for case in "start TERM" "progress TERM" "play TERM" "question TERM" "play HUP" "play INT" \
  "kept TERM"; do
  read -r when signal <<<"$case"
  rm -rf "$kept_dir"
  case $when in
    start)
      start_app "$work/large"
      until has_window; do
        ! ended || fail "the player ended before its window showed: $(cat "$work/app.log")"
        sleep 0.02
      done
      stop_app "$signal"
      continue
      ;;
    progress)
      start_app "$work/puzzle"
      wait_until 20 "the progress window" has_progress_window
      stop_app "$signal"
      continue
      ;;
    kept)
      # A kept game (a change, then the session's end), and the player started again.
      start_grid_game "$work/puzzle" $back "board-kept" 700 6
      drag $((bx + 10 + 48)) $((by + 10 + 48)) $((bx + 500)) $((by + 350))
      stop_app "$signal"
      kept_file_there || fail "no kept game to ask about"
      sum=$(kept_sum)
      start_app "$work/puzzle"
      wait_until 20 "the question of the kept game" some_popup
      stop_app "$signal"
      [[ $(kept_sum) == "$sum" ]] || fail "the kept game changed or went at $signal during its question"
      continue
      ;;
  esac
  start_grid_game "$work/puzzle" $back "board-$signal" 700 6
  wait_until 20 "the files of the game in TMPDIR" all_files_there
  # A change, and the signal before the second after which a change is kept anyway.
  drag $((bx + 10 + 48)) $((by + 10 + 48)) $((bx + 500)) $((by + 350))
  [[ $when == question ]] && ask_to_quit
  stop_app "$signal"
  kept_file_there || fail "the game was not kept at $signal ($when)"
done

echo "PASS: a close from the window manager while the quit question is up; the session's end"
