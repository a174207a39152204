#!/usr/bin/env bash
# Start-up and shutdown of a packed puzzle in a real X server: the package is unpacked into a
# private directory, the board shows the package's colour, and quitting through the menu asks
# first and leaves nothing behind, also where the session has no XDG_RUNTIME_DIR.
# Usage: startup_test.sh <tessora> <tessora-pack> <source dir>
set -euo pipefail
source "$(dirname "$(realpath "$0")")/lib.sh"
e2e_init "$@"

# --- the puzzle -----------------------------------------------------------------------------
/usr/bin/convert -size 160x120 gradient:red-yellow "$work/picture.jpg" ||
  fail "could not make the picture"
# One note: a complete standard MIDI file.
printf 'MThd\x00\x00\x00\x06\x00\x00\x00\x01\x00\x60MTrk\x00\x00\x00\x0c\x00\x90\x3c\x40\x60\x80\x3c\x40\x00\xff\x2f\x00' \
  >"$work/music.mid"
colour=2a7f3c
pack "$work/puzzle" --picture "$work/picture.jpg" --music "$work/music.mid" --arrange 3 \
  --ghost off --color "$colour"

# --- start ----------------------------------------------------------------------------------
start_app "$work/puzzle"
wait_until 20 "the main window" has_main_window
tmp="$work/tmp"  # the program's TMPDIR

# --- the unpacked files ---------------------------------------------------------------------
private_dir() { find "$tmp" -mindepth 1 -maxdepth 1 -type d -name 'tessora-??????' | head -1; }
all_files_there() {
  local dir f
  dir=$(private_dir)
  [[ -n "$dir" ]] || return 1
  for f in pop.wav drop.wav push.wav tessora.jpg tessora.mid; do [[ -f "$dir/$f" ]] || return 1; done
}
wait_until 20 "the unpacked files in TMPDIR" all_files_there
dir=$(private_dir)
[[ $(find "$tmp" -mindepth 1 -maxdepth 1 | wc -l) -eq 1 ]] ||
  fail "expected one private directory in TMPDIR, found: $(ls -A "$tmp")"
[[ $(stat -c %a "$dir") == 700 ]] || fail "$dir is not private (mode $(stat -c %a "$dir"))"
cmp -s "$work/picture.jpg" "$dir/tessora.jpg" || fail "tessora.jpg differs from the packed picture"
cmp -s "$work/music.mid" "$dir/tessora.mid" || fail "tessora.mid differs from the packed music"
# The sound effects are the resources 1, 2 and 3.
for pair in 1:pop.wav 2:drop.wav 3:push.wav; do
  id=${pair%%:*} name=${pair#*:}
  res=$(awk -v id="$id" '$1 == "RcData" && $2 == id { print $3 }' "$source_dir/res/resources.txt")
  [[ -n "$res" ]] || fail "res/resources.txt names no RcData $id"
  cmp -s "$source_dir/res/$res" "$dir/$name" || fail "$name differs from res/$res"
done

# --- the board ------------------------------------------------------------------------------
board_coloured() {
  shot board
  # Corners of the board, clear of the menu bar, the status bar and anything in the middle.
  [[ $(px board pixel 30 100) == "$colour" && $(px board pixel 1250 700) == "$colour" ]]
}
wait_until 20 "the board in the package's colour #$colour" board_coloured

# --- quitting through the menu --------------------------------------------------------------
ask_to_quit
xdotool key n
wait_until 20 "the quit question to close after No" no_popup
sleep 0.5
! ended || fail "the program ended although the answer was No"
all_files_there || fail "files were deleted although the answer was No: $(ls -A "$dir" 2>&1)"

quit_app

# --- a session without XDG_RUNTIME_DIR (su, a bare X server) ----------------------------------
# The toolkit then makes a runtime folder of its own in TMPDIR: one made for this run goes with
# the program, one that was there before stays.
runtime="runtime-$(id -un)"
for before in absent present; do
  rm -rf "$work/tmp"
  mkdir "$work/tmp"
  # Empty, as another program may leave it.
  [[ $before == present ]] && mkdir -m 700 "$work/tmp/$runtime"
  env -u XDG_RUNTIME_DIR TMPDIR="$work/tmp" XDG_STATE_HOME="$work/state" SDL_AUDIODRIVER=dummy \
    "$work/puzzle" >"$work/app.log" 2>&1 &
  app_pid=$!
  wait_until 20 "the main window without XDG_RUNTIME_DIR ($before)" has_main_window
  ask_to_quit
  xdotool key y
  wait_until 20 "the program to end after Yes without XDG_RUNTIME_DIR ($before)" ended
  status=0
  wait "$app_pid" || status=$?
  app_pid=""
  ((status == 0)) || fail "the program ended with status $status without XDG_RUNTIME_DIR ($before)"
  left=$(ls -A "$work/tmp")
  if [[ $before == absent ]]; then
    [[ -z $left ]] || fail "left in TMPDIR without XDG_RUNTIME_DIR: $left"
  else
    [[ $left == "$runtime" ]] || fail "the runtime folder that was there before did not stay: $left"
  fi
done

echo "PASS: start-up and shutdown"
