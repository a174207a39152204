#!/usr/bin/env bash
# Start-up and shutdown of a packed puzzle in a real X server: the package is unpacked into a
# private directory, the board shows the package's colour, and quitting through the menu asks
# first and leaves nothing behind.
# Usage: startup_test.sh <tessora> <tessora-pack> <source dir>
set -euo pipefail

if [[ $# -ne 3 ]]; then
  echo "usage: $0 <tessora> <tessora-pack> <source dir>" >&2
  exit 2
fi

# The test drives the program with no window manager, so it brings its own X server.
if [[ -z "${TESSORA_E2E_IN_XVFB:-}" ]]; then
  for tool in xvfb-run xdotool xwininfo /usr/bin/convert /usr/bin/import; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed" >&2; exit 1; }
  done
  export TESSORA_E2E_IN_XVFB=1
  exec xvfb-run -a -s '-screen 0 1280x800x24 -noreset' "$0" "$@"
fi

player=$(realpath "$1")
packer=$(realpath "$2")
source_dir=$(realpath "$3")

work=$(mktemp -d)
app_pid=""
cleanup() {
  if [[ -n "$app_pid" ]] && kill -0 "$app_pid" 2>/dev/null; then kill "$app_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  if [[ -f "$work/app.log" && -s "$work/app.log" ]]; then
    echo "--- program output ---" >&2
    cat "$work/app.log" >&2
  fi
  exit 1
}

# wait_until SECONDS WHAT COMMAND...: runs COMMAND until it succeeds; fails after SECONDS.
wait_until() {
  local seconds=$1 what=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    ((SECONDS < deadline)) || fail "timed out after ${seconds}s waiting for $what"
    sleep 0.1
  done
}

# --- the puzzle -----------------------------------------------------------------------------
/usr/bin/convert -size 160x120 gradient:red-yellow "$work/picture.jpg"
# One note: a complete standard MIDI file.
printf 'MThd\x00\x00\x00\x06\x00\x00\x00\x01\x00\x60MTrk\x00\x00\x00\x0c\x00\x90\x3c\x40\x60\x80\x3c\x40\x00\xff\x2f\x00' \
  >"$work/music.mid"
colour=2a7f3c
"$packer" --player "$player" --picture "$work/picture.jpg" --music "$work/music.mid" \
  --output "$work/puzzle" --arrange 3 --ghost off --color "$colour" >"$work/pack.log" 2>&1 ||
  { cat "$work/pack.log" >&2; fail "tessora-pack could not make the puzzle"; }

# --- start ----------------------------------------------------------------------------------
mkdir "$work/tmp"
export TMPDIR="$work/tmp" SDL_AUDIODRIVER=dummy
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
"$work/puzzle" >"$work/app.log" 2>&1 &
app_pid=$!

main_window() { xdotool search --name '^Tessora Christmas Edition$' 2>/dev/null | head -1; }
has_main_window() { [[ -n "$(main_window)" ]]; }
wait_until 20 "the main window" has_main_window
wid=$(main_window)
viewable() { xwininfo -id "$wid" 2>/dev/null | grep -q IsViewable; }
wait_until 20 "the main window to be mapped" viewable

# --- the unpacked files ---------------------------------------------------------------------
private_dir() { find "$TMPDIR" -mindepth 1 -maxdepth 1 -type d -name 'tessora-??????' | head -1; }
all_files_there() {
  local dir
  dir=$(private_dir)
  [[ -n "$dir" ]] || return 1
  for f in pop.wav drop.wav push.wav tessora.jpg tessora.mid; do [[ -f "$dir/$f" ]] || return 1; done
}
wait_until 20 "the unpacked files in TMPDIR" all_files_there
dir=$(private_dir)
[[ $(find "$TMPDIR" -mindepth 1 -maxdepth 1 | wc -l) -eq 1 ]] ||
  fail "expected one private directory in TMPDIR, found: $(ls -A "$TMPDIR")"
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
pixel() { /usr/bin/convert "$work/shot.png" -format "%[hex:u.p{$1,$2}]" info: | tr 'A-F' 'a-f'; }
board_coloured() {
  /usr/bin/import -window root "$work/shot.png" 2>/dev/null || return 1
  # Corners of the board, clear of the menu bar, the status bar and anything in the middle.
  [[ $(pixel 30 100) == "$colour" && $(pixel 1250 700) == "$colour" ]]
}
wait_until 20 "the board in the package's colour #$colour" board_coloured

# --- quitting through the menu --------------------------------------------------------------
# Menus and message boxes are top-level windows titled "Tessora" (xdotool's search misses the
# override-redirect menus, xwininfo lists them).
visible_popups() {
  local id
  xwininfo -root -children 2>/dev/null | awk '$2 == "\"Tessora\":" { print $1 }' |
    while read -r id; do
      if xwininfo -id "$id" 2>/dev/null | grep -q IsViewable; then echo "$id"; fi
    done
}
no_popup() { [[ -z "$(visible_popups)" ]]; }
some_popup() { [[ -n "$(visible_popups)" ]]; }
popup_other_than() { [[ -n "$(visible_popups | grep -vx "$1")" ]]; }

ask_to_quit() {
  wait_until 20 "no menu or message box" no_popup
  # Without a window manager the focus follows the pointer, which Qt does not count as
  # active: give the window the focus so that its menu bar takes the keyboard.
  xdotool windowfocus --sync "$wid" || fail "could not focus the main window"
  xdotool key alt+g
  wait_until 20 "the Game menu to open" some_popup
  local menu box
  menu=$(visible_popups | head -1)
  xdotool key x
  wait_until 20 "the quit question after Game > Exit" popup_other_than "$menu"
  # Keys typed before the box has the focus would go to the main window, which ignores them.
  box=$(visible_popups | grep -vx "$menu" | head -1)
  wait_until 20 "the quit question to get the focus" has_focus "$box"
}
has_focus() { [[ $(xdotool getwindowfocus 2>/dev/null) == $(($1)) ]]; }

ask_to_quit
xdotool key n
wait_until 20 "the quit question to close after No" no_popup
sleep 0.5
kill -0 "$app_pid" 2>/dev/null || fail "the program ended although the answer was No"
all_files_there || fail "files were deleted although the answer was No: $(ls -A "$dir" 2>&1)"

ask_to_quit
xdotool key y
ended() { ! kill -0 "$app_pid" 2>/dev/null; }
wait_until 20 "the program to end after Yes" ended
status=0
wait "$app_pid" || status=$?
app_pid=""
[[ $status -eq 0 ]] || fail "the program ended with status $status"
left=$(find "$TMPDIR" -mindepth 1)
[[ -z "$left" ]] || fail "left behind in TMPDIR: $left"

echo "PASS: start-up and shutdown"
