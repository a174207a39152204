#!/usr/bin/env bash
# Full screen and back, with the thumbnail open and without it, under a window manager (openbox,
# or the one TESSORA_WM names: metacity, xfwm4): each F12 leaves the keyboard with the main
# window, which stays the active one, so the game's clock (stopped while the main window is
# inactive) keeps running and the next F12 is the main window's again. An open thumbnail stays
# open throughout.
# Usage: fullscreen_focus_test.sh <tessora> <tessora-pack> <source dir>
set -euo pipefail
source "$(dirname "$(realpath "$0")")/lib.sh"
e2e_init "$@"
start_wm "${TESSORA_WM:-openbox}"

framed() {
  local wid t
  wid=$(main_window) || return 1
  read -r _ _ t _ <<<"$(frame_extents "$wid")"
  ((${t:-0} > 0)) && ! net_state | grep -q _NET_WM_STATE_FULLSCREEN
}
# The main window holds the keyboard and is the window manager's active window.
main_focused() {
  local wid
  wid=$(main_window) || return 1
  has_focus "$wid" && (($(active_window) == wid))
}
# The status bar's first panel ("Elapsed time: ...") along the bottom of the main window's
# client area changes twice: the clock runs.
status_shot() {
  local wid x y w h
  wid=$(main_window) || fail "no main window"
  read -r x y w h _ <<<"$(geometry "$wid")"
  shot "$1"
  status_at="$x $((y + h - 20)) 200 20"
}
status_changed() {
  status_shot "$2"
  # shellcheck disable=SC2086 # the region's four numbers
  (($(px "$2" count-diff "$1.png" $status_at) > 0))
}
clock_runs() {
  status_shot "clock-$1-0"
  wait_until 20 "the clock to run ($1)" status_changed "clock-$1-0" "clock-$1-1"
  wait_until 20 "the clock to run on ($1)" status_changed "clock-$1-1" "clock-$1-2"
}

# Activated through the window manager, as a click on its frame would: the manager's active
# window and the keyboard both go to the main window.
activate_main() {
  local wid
  wid=$(main_window) || return 1
  xdotool windowactivate "$wid" 2>/dev/null
  main_focused
}

# full_screen_and_back THUMBNAIL (on or off): a puzzle of its own picture (no game kept from the
# other case), played to full screen and back.
full_screen_and_back() {
  local thumbnail=$1 label step
  /usr/bin/convert -size 400x300 "gradient:#203040-#e0a060" -rotate "$([[ $thumbnail == on ]] && echo 0 || echo 180)" \
    -type TrueColor "BMP3:$work/picture-$thumbnail.bmp" || fail "could not make the picture"
  pack "$work/puzzle-$thumbnail" --picture "$work/picture-$thumbnail.bmp" --size 1 --arrange 1 \
    --ghost off --thumbnail "$thumbnail" --color c0e0ff
  start_app "$work/puzzle-$thumbnail"
  start_by_return
  if [[ $thumbnail == on ]]; then
    menu_command o t
    wait_until 20 "the thumbnail window" has_thumbnail
  fi
  wait_until 20 "the window manager to settle (thumbnail $thumbnail)" wm_settled
  wait_until 20 "the main window active before F12" activate_main
  clock_runs "before F12, thumbnail $thumbnail"
  # The keyboard stays with the main window: the second F12 (a key only the main window takes)
  # is pressed without giving it the focus again.
  for step in "full screen:full_screen" "framed again:framed"; do
    label="${step%%:*}, thumbnail $thumbnail"
    xdotool key F12
    wait_until 20 "$label after F12" "${step#*:}"
    wait_until 20 "the window manager to settle ($label)" wm_settled
    main_focused || fail "the main window lost the keyboard or is not active ($label):" \
      "focus $(xdotool getwindowfocus), active $(active_window), main $(main_window)," \
      "thumbnail $(thumbnail || true)"
    if [[ $thumbnail == on ]]; then
      has_thumbnail || fail "the thumbnail went away ($label)"
    fi
    clock_runs "$label"
  done
  quit_app
}

for thumbnail in on off; do
  full_screen_and_back "$thumbnail"
done

echo "PASS: the main window keeps the keyboard through full screen (${TESSORA_WM:-openbox})"
