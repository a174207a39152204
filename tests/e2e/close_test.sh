#!/usr/bin/env bash
# The window manager closes the player (its close button sends the window WM_DELETE_WINDOW) while
# "Do you really want to quit this program?" is up: the question stays and answers both requests. After No the player
# goes on with every file; after Yes it closes once: the game is kept and nothing stays in TMPDIR.
# Usage: close_test.sh <tessora> <tessora-pack> <source dir>
set -euo pipefail
source "$(dirname "$(realpath "$0")")/lib.sh"
e2e_init "$@"

back=808080
cell_picture "$work/cells.bmp" 251 171 3 2 ff0000 00c000 0000ff ffff00 ff00ff 00ffff
pack "$work/puzzle" --picture "$work/cells.bmp" --size 1 --arrange 1 --rotation on \
  --ghost off --color $back
state="$work/state/tessora"
kept_file_there() { [[ -n "$(find "$state" -maxdepth 1 -type f 2>/dev/null)" ]]; }

# wm_close WINDOW: what a window manager's close button does: WM_DELETE_WINDOW to the window.
wm_close() {
  python3 - "$1" <<'PY'
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                         ctypes.POINTER(ClientMessage)]
d = x.XOpenDisplay(None)
if not d:
    sys.exit("no display")
e = ClientMessage()
e.type = 33  # ClientMessage
e.window = int(sys.argv[1], 0)
e.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
e.format = 32
e.data[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
e.data[1] = 0  # CurrentTime
x.XSendEvent(d, e.window, 0, 0, ctypes.byref(e))
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x.XSync(d, 0)
PY
}

all_files_there() {
  local dir
  dir=$(find "$work/tmp" -mindepth 1 -maxdepth 1 -type d | head -1)
  [[ -n "$dir" ]] || return 1
  local f
  for f in pop.wav drop.wav push.wav tessora.bmp; do [[ -f "$dir/$f" ]] || return 1; done
}

for answer in n y; do
  rm -rf "$state"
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
    wait_until 20 "the program to end after Yes" ended
    status=0
    wait "$app_pid" || status=$?
    app_pid=""
    [[ $status -eq 0 ]] || fail "the program ended with status $status"
    left=$(find "$work/tmp" -mindepth 1)
    [[ -z "$left" ]] || fail "left behind in TMPDIR: $left"
  fi
  kept_file_there || fail "the game was not kept at the close (answer $answer)"
done

echo "PASS: a close from the window manager while the quit question is up"
