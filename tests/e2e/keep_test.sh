#!/usr/bin/env bash
# An unfinished game kept in a real X server: a drag and a turn are kept within a second; a
# player killed with SIGKILL asks at its next start; Yes brings back the board pixel for pixel;
# No deals anew and throws the kept game away; an unchanged new deal is not kept.
# Usage: keep_test.sh <tessora> <tessora-pack> <source dir>
set -euo pipefail
source "$(dirname "$(realpath "$0")")/lib.sh"
e2e_init "$@"

back=808080
colours=(ff0000 00c000 0000ff ffff00 ff00ff 00ffff)
cols=3 rows=2
cell_picture "$work/cells.bmp" 251 171 $cols $rows "${colours[@]}"
pack "$work/puzzle" --picture "$work/cells.bmp" --size 1 --arrange 1 --rotation on \
  --ghost off --color $back
state="$work/state/tessora"
kept_dir=$state

# kept_changed SUM: the kept file no longer has the checksum SUM.
kept_changed() { [[ $(kept_sum) != "$1" ]]; }

# kill_app: SIGKILL, as a crash or a lost session would end the player.
kill_app() {
  kill -9 "$app_pid"
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
}

# answer_question KEY: waits for the question about the kept game, before any progress window,
# and answers it with KEY.
answer_question() {
  wait_until 20 "the question about the kept game" some_popup
  no_progress_window || fail "the progress window came before the question was answered"
  local box
  box=$(visible_popups | head -1)
  has_focus "$box" || xdotool windowfocus --sync "$box" 2>/dev/null || true
  wait_until 20 "the question to get the focus" has_focus "$box"
  xdotool key "$1"
  wait_until 20 "the question to close" no_popup
}

# --- a drag and a turn are kept ---------------------------------------------------------------
start_grid_game "$work/puzzle" $back board 700 6
# The first piece of the row goes to the middle; the second is turned where it lies.
drag $((bx + 10 + 48)) $((by + 10 + 48)) $((bx + 500)) $((by + 350))
pointer_to $((bx + 10 + 101 + 48)) $((by + 10 + 48))
xdotool click 3
wait_until 20 "the game to be kept after a drag and a turn" kept_settled
file=$(kept_files)
[[ $(wc -l <<<"$file") -eq 1 ]] || fail "more than one kept file: $file"
[[ $(basename "$file") =~ ^[0-9a-f]{64}\.kept$ ]] || fail "kept file not named by a hash: $file"
[[ $(stat -c %a "$state") == 700 ]] || fail "$state is not private (mode $(stat -c %a "$state"))"
[[ $(stat -c %a "$file") == 600 ]] || fail "$file is not private (mode $(stat -c %a "$file"))"
shot kept
kill_app

# --- Yes: the same board ----------------------------------------------------------------------
start_app "$work/puzzle"
answer_question y
start_game
wait_until 20 "the board to be the one before the kill" board_as restored kept

# --- No: a new deal ---------------------------------------------------------------------------
# One more change, kept, then killed again.
first_kept=$(kept_sum)
drag $((bx + 500)) $((by + 350)) $((bx + 650)) $((by + 300))
wait_until 20 "the game to be kept again after a drag" kept_changed "$first_kept"
wait_until 20 "the kept game to settle" kept_settled
shot kept-again
[[ -s "$file" ]] || fail "the kept file is empty"
kill_app
start_app "$work/puzzle"
answer_question n
start_game
wait_until 20 "a new deal: six pieces in the row" grid_row_shown new-deal $back "$bx" 700 6
(($(px new-deal count-other $back $((bx + 650 - 40)) $((by + 300 - 40)) 80 80) == 0)) ||
  fail "the new deal shows a piece where the kept game had one"
! kept_file_there || fail "the kept game is still there after No: $(kept_files)"

# --- a new deal that did not change is not kept -----------------------------------------------
quit_app
! kept_file_there || fail "an unchanged new deal was kept at quit: $(kept_files)"
start_app "$work/puzzle"
wait_until 20 "the progress window" has_progress_window
sleep 0.5
no_popup || fail "a question at a start with nothing kept"
start_game
quit_app

echo "PASS: keep"
