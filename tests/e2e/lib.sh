# Helpers shared by the end-to-end scripts; sourced, never run on its own.
# A script calls e2e_init "$@" first: it checks the arguments, runs the script again inside its
# own X server (there is no window manager there; 1280 x 800 unless e2e_screen names another
# size), and sets player, packer, source_dir, work (a private scratch directory, removed at the
# end) and shots (screenshots, kept on failure).

e2e_dir=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
# Debian's own Python (the scripts use only its standard library): a python3 found first on PATH
# may be a version manager's shim that starts several shells before Python, and the scripts ask
# Python many times a second while they wait.
python=/usr/bin/python3
[[ -x $python ]] || python=python3
main_title='Tessora Christmas Edition'

e2e_init() {
  if [[ $# -ne 3 ]]; then
    echo "usage: $0 <tessora> <tessora-pack> <source dir>" >&2
    exit 2
  fi
  if [[ -z "${TESSORA_E2E_IN_XVFB:-}" ]]; then
    local tool
    for tool in Xvfb xdotool xwininfo "$python" /usr/bin/convert /usr/bin/import; do
      command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed" >&2; exit 1; }
    done
    export TESSORA_E2E_IN_XVFB=1
    # The texts the scripts look for are English: no language of the caller's desktop. A script
    # that wants another sets LANG for start_app.
    unset LANGUAGE LC_ALL LC_MESSAGES
    export LANG=C.UTF-8
    exec "$e2e_dir/in-xvfb" "${e2e_screen:-1280x800}" "$0" "$@"
  fi
  player=$(realpath "$1")
  packer=$(realpath "$2")
  # shellcheck disable=SC2034 # for scripts that read the source tree
  source_dir=$(realpath "$3")
  work=$(mktemp -d /tmp/tessora-e2e.XXXXXX)
  shots="$work/shots"
  mkdir "$shots"
  app_pid=""
  trap e2e_cleanup EXIT
  e2e_watchdog "${E2E_WATCHDOG:-270}"
}

e2e_cleanup() {
  if [[ -n "$app_pid" ]] && kill -0 "$app_pid" 2>/dev/null; then kill "$app_pid" 2>/dev/null || true; fi
  # The watchdog's sleep ends, and with it the watchdog.
  if [[ -n "${watchdog_pid:-}" ]]; then pkill -P "$watchdog_pid" 2>/dev/null || true; fi
  if [[ -f "$work/watchdog-fired" ]]; then
    rm -rf "$work"
    exit 1
  fi
  rm -rf "$work"
}

# descendants ROOT SKIP: the processes below ROOT, but for SKIP and those below it.
descendants() {
  ps -e -o pid=,ppid= | awk -v root="$1" -v skip="$2" '
    { parent[$1] = $2 }
    END {
      for (p in parent) {
        q = p
        while (q in parent && q != root && q != skip && q > 1) q = parent[q]
        if (q == root && p != root) print p
      }
    }'
}

# e2e_watchdog SECONDS: a script still running after SECONDS (before the test runner's own limit,
# which would end it without a word) waits on something that will never come: the watchdog says
# which processes it has, ends them (so that the script fails where it waits) and fails the
# script.
e2e_watchdog() {
  local limit=$1 script=$$
  (
    sleep "$limit" </dev/null >/dev/null 2>&1 &
    wait $! || exit 0
    : >"$work/watchdog-fired"
    local pids me=$BASHPID
    pids=$(descendants "$script" "$me" | paste -sd, -)
    {
      echo "FAIL: $(basename "$0") still running after ${limit}s; what it was waiting on:"
      [[ -n "$pids" ]] && ps -o pid=,etimes=,args= -p "$pids" | sort -n
    } >&2
    if [[ -n "$pids" ]]; then kill -9 ${pids//,/ } 2>/dev/null || true; fi
    exit 0
  ) &
  watchdog_pid=$!
}

# fail MESSAGE: reports, keeps the screenshots and the program's output, and ends the script.
fail() {
  echo "FAIL: $*" >&2
  if [[ -f "$work/app.log" && -s "$work/app.log" ]]; then
    echo "--- program output ---" >&2
    cat "$work/app.log" >&2
  fi
  local kept
  kept=$(mktemp -d /tmp/tessora-e2e-failed.XXXXXX)
  /usr/bin/import -window root "$shots/at-failure.png" 2>/dev/null || true
  cp "$shots"/*.png "$kept/" 2>/dev/null || true
  [[ -f "$work/app.log" ]] && cp "$work/app.log" "$kept/"
  echo "screenshots kept in $kept" >&2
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

# --- pictures, packages, the program ----------------------------------------------------------

# cell_picture OUT WIDTH HEIGHT COLS ROWS COLOUR...: a 24-bit BMP whose pieces are told apart
# by colour: each piece's straight body (the 64-pixel square of an 80-pixel cell that no cut
# line crosses) in its own colour, row by row; the strips the cut lines wind through in white.
cell_picture() {
  local out=$1 w=$2 h=$3 cols=$4 rows=$5
  shift 5
  local draw=() i j
  for ((i = 0; i < rows; i++)); do
    for ((j = 0; j < cols; j++)); do
      draw+=(-fill "#$1" -draw "rectangle $((j * 80)),$((i * 80)) $((j * 80 + 63)),$((i * 80 + 63))")
      shift
    done
  done
  /usr/bin/convert -size "${w}x${h}" xc:white "${draw[@]}" -type TrueColor "BMP3:$out" ||
    fail "could not make the picture $out"
}

# pack OUT OPTION...: a puzzle executable from the player under test.
pack() {
  local out=$1
  shift
  "$packer" --player "$player" --output "$out" "$@" >"$work/pack.log" 2>&1 ||
    { cat "$work/pack.log" >&2; fail "tessora-pack could not make $out"; }
}

# start_app PUZZLE: runs the puzzle with a fresh TMPDIR ($work/tmp) and the script's own
# XDG_STATE_HOME ($work/state, kept from one start to the next); SDL_AUDIODRIVER may be set by
# the caller (dummy by default).
start_app() {
  rm -rf "$work/tmp"
  mkdir "$work/tmp"
  mkdir -p "$work/runtime"
  chmod 700 "$work/runtime"
  TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/runtime" XDG_STATE_HOME="$work/state" \
    SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" "$1" >"$work/app.log" 2>&1 &
  app_pid=$!
}

ended() { ! kill -0 "$app_pid" 2>/dev/null; }

# --- windows ----------------------------------------------------------------------------------

# geometry ID: "X Y WIDTH HEIGHT MAPSTATE" of a window, absolute.
geometry() {
  xwininfo -id "$1" 2>/dev/null | awk '
    /Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
    /Width:/ { w = $2 } /Height:/ { h = $2 } /Map State:/ { m = $3 }
    END { if (w != "") print x, y, w, h, m }'
}

# The main window and the progress window share their title (main_title, a pattern); the progress
# window has a fixed size of 323 x 469 (a script on a scaled screen redefines these two tests).
titled_windows() { xdotool search --name "^${main_title}\$" 2>/dev/null || true; }
is_progress_size() { [[ "$1 $2" == "323 469" ]]; }
is_main_size() { ! is_progress_size "$1" "$2"; }
# titled_window TEST: the first viewable titled window whose width and height pass TEST.
titled_window() {
  local id
  for id in $(titled_windows); do
    read -r _ _ w h m <<<"$(geometry "$id")"
    [[ "$m" == IsViewable ]] && "$1" "$w" "$h" && { echo "$id"; return 0; }
  done
  return 1
}
progress_window() { titled_window is_progress_size; }
main_window() { titled_window is_main_size; }
# viewable_window TITLE: the id of a viewable window titled exactly TITLE.
viewable_window() {
  local id
  for id in $(xdotool search --name "^$1\$" 2>/dev/null); do
    read -r _ _ _ _ m <<<"$(geometry "$id")"
    [[ $m == IsViewable ]] && { echo "$id"; return 0; }
  done
  return 1
}
has_progress_window() { progress_window >/dev/null; }
no_progress_window() { ! progress_window >/dev/null; }
has_main_window() { main_window >/dev/null; }

# Menus and message boxes are top-level windows titled "Tessora" (xdotool's search misses the
# override-redirect menus, xwininfo lists them; under a window manager a box sits in its frame).
# The board's own X window, inside the main window, carries that name too and is no popup.
visible_popups() {
  local id
  xwininfo -root -tree 2>/dev/null | awk -v main="\"$main_title\":" '
    $1 ~ /^0x/ {
      match($0, /^ */)
      while (n > 0 && indent[n] >= RLENGTH) n--
      inside = 0
      for (i = 1; i <= n; i++) if (isMain[i]) inside = 1
      n++
      indent[n] = RLENGTH
      isMain[n] = $0 ~ main
      if ($2 == "\"Tessora\":" && !inside) print $1
    }' |
    while read -r id; do
      if xwininfo -id "$id" 2>/dev/null | grep -q IsViewable; then echo "$id"; fi
    done
}
no_popup() { [[ -z "$(visible_popups)" ]]; }
some_popup() { [[ -n "$(visible_popups)" ]]; }
popup_other_than() { [[ -n "$(visible_popups | grep -vx "$1")" ]]; }
has_focus() { [[ $(xdotool getwindowfocus 2>/dev/null) == $(($1)) ]]; }

is_viewable() { xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; }
# focus_window WINDOW: gives WINDOW the keyboard focus once it is mapped (xdotool's --sync waits
# for ever when the focus does not come, as for a window not mapped yet).
focus_window() {
  wait_until 20 "window $1 to be mapped" is_viewable "$1"
  take_focus() { xdotool windowfocus "$1" 2>/dev/null && has_focus "$1"; }
  wait_until 20 "window $1 to take the focus" take_focus "$1"
}

# focus_main: without a window manager the focus follows the pointer, which Qt does not count
# as active; give the main window the focus so that it takes the keyboard.
focus_main() {
  local wid
  wid=$(main_window) || fail "no main window to focus"
  focus_window "$wid"
}

# wm_close WINDOW: what a window manager's close button does: WM_DELETE_WINDOW to the window.
wm_close() {
  "$python" - "$1" <<'PY'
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

# find_board MAIN: the board's own X window, the child of main window MAIN that is as wide as it
# and viewable; sets board and bx, by, bw, bh (its place and size on the screen).
find_board() {
  local mw id
  read -r _ _ mw _ _ <<<"$(geometry "$1")"
  board=""
  for id in $(xwininfo -children -id "$1" | awk '$1 ~ /^0x/ { print $1 }'); do
    read -r bx by bw bh bm <<<"$(geometry "$id")"
    if [[ $bw -eq $mw && $bm == IsViewable ]]; then
      board=$id
      return 0
    fi
  done
  return 1
}

# --- screenshots and pixels -------------------------------------------------------------------

# shot NAME: a screenshot of the whole screen, $shots/NAME.png.
shot() {
  /usr/bin/import -window root "$shots/$1.png" 2>/dev/null || fail "could not take screenshot $1"
}
# px NAME COMMAND ARGS...: asks pixels.py about screenshot NAME.
px() {
  local name=$1
  shift
  "$python" "$e2e_dir/pixels.py" "$shots/$name.png" "$@" || fail "pixel analysis of $name failed"
}

# --- the game ---------------------------------------------------------------------------------

# The device pixel ratio the player is run at (QT_SCALE_FACTOR); a script on a scaled screen
# sets it.
scale=1
# of V: the screen pixel where logical coordinate V begins at that ratio.
of() { awk -v v="$1" -v s="$scale" 'BEGIN { printf "%d", int(v * s + 1e-9) }'; }

# The progress window's button, relative to the window: its label turns dark once enabled.
button_label_dark() {
  local id
  id=$(progress_window) || return 1
  read -r x y _ _ _ <<<"$(geometry "$id")"
  shot progress
  (($(px progress count-dark $((x + $(of 60))) $((y + $(of 438))) "$(of 200)" "$(of 21)") > 20))
}

# start_game: waits for the progress window, presses its button once enabled, and waits until
# the window has gone.
start_game() {
  wait_until 60 "the progress window" has_progress_window
  wait_until 60 "the progress window's button to be enabled" button_label_dark
  local id
  id=$(progress_window) || fail "the progress window went away by itself"
  read -r x y _ _ _ <<<"$(geometry "$id")"
  pointer_to $((x + $(of 160))) $((y + $(of 448)))
  xdotool click 1
  wait_until 20 "the progress window to close after its button" no_progress_window
}

# await_scaled_game SHOT WIDTH: for a puzzle started, on a board of colour back, at the ratio
# scale (or a script's own of): starts the game and waits until pieces show on the board (from
# 10 logical pixels in, WIDTH across; screenshot SHOT). Sets bx, by: the board's top-left corner
# on the screen.
await_scaled_game() {
  start_game
  local wx wy
  wait_until 20 "the main window" has_main_window
  read -r wx wy _ _ _ <<<"$(geometry "$(main_window)")"
  bx=$wx
  scaled_board_top() {
    shot "$1"
    by=$(px "$1" first-row "$back" $((bx + 3)) $((wy + 1)))
    [[ $by != none ]] && ((by > wy)) &&
      (($(px "$1" count-other "$back" $((bx + $(of 10))) $((by + $(of 10))) "$(of "$2")" "$(of 96)") > 0))
  }
  wait_until 30 "pieces on the board" scaled_board_top "$1" "$2"
}

# start_grid_game PUZZLE BACK SHOT WIDTH PIECES: runs a puzzle packed with a grid arrangement and
# board colour BACK, starts the game, and waits until the row of loose pieces (from 10 pixels
# into the board, WIDTH across, 100 high) shows PIECES pieces; keeps that screenshot as SHOT.
# Sets bx, by: the board's top-left corner on the screen, below the menu bar.
start_grid_game() {
  start_app "$1"
  shift
  await_grid_game "$@"
}
# await_grid_game BACK SHOT WIDTH PIECES: the same for a puzzle that was started.
await_grid_game() {
  local back=$1 name=$2 width=$3 pieces=$4 wx wy
  start_game
  wait_until 20 "the main window" has_main_window
  read -r wx wy _ _ _ <<<"$(geometry "$(main_window)")"
  wait_until 20 "pieces on the board" grid_row_shown "$name" "$back" "$wx" "$width" "$pieces"
  # shellcheck disable=SC2034 # for the scripts
  bx=$wx
  by=$(px "$name" first-row "$back" $((wx + 3)) "$wy")
  ((by > wy)) || fail "no menu bar above the board (board top $by)"
}
# grid_row_shown SHOT BACK LEFT WIDTH PIECES: takes screenshot SHOT; true once the board (the
# first row in colour BACK in column LEFT + 3) shows PIECES pieces' bodies (3000 pixels each)
# in the row from LEFT + 10.
grid_row_shown() {
  local name=$1 back=$2 left=$3 width=$4 pieces=$5 top
  shot "$name"
  top=$(px "$name" first-row "$back" $((left + 3)))
  [[ $top != none ]] &&
    (($(px "$name" count-other "$back" $((left + 10)) $((top + 10)) "$width" 100) > pieces * 3000))
}

# nearest_cell RRGGBB: the index of the cell (in the array colours) whose colour is near.
close_to() { local d=$(($1 - $2)); ((d < 0)) && d=$((-d)); ((d < 40)); }
nearest_cell() {
  local rgb=$1 k c
  for k in "${!colours[@]}"; do
    c=${colours[k]}
    if close_to $((16#${rgb:0:2})) $((16#${c:0:2})) && close_to $((16#${rgb:2:2})) $((16#${c:2:2})) &&
      close_to $((16#${rgb:4:2})) $((16#${c:4:2})); then
      echo "$k"
      return 0
    fi
  done
  return 1
}
# read_slots SHOT PIECES: in a grid arrangement of a cell_picture puzzle (colours, size class 1),
# sets slot_of[cell] to the place in the row of loose pieces where each cell lies, told by the
# colour at the piece's middle; checks that each piece lies unturned in its place: the body
# lies 16 pixels (the tab room) inside the cell on every side. The straight edges are shaded
# lighter or darker, hence the wider tolerance.
declare -A slot_of
read_slots() {
  local name=$1 pieces=$2 k left top rgb cell box want
  slot_of=()
  for ((k = 0; k < pieces; k++)); do
    left=$((10 + k * 101)) top=10
    rgb=$(px "$name" pixel $((bx + left + 48)) $((by + top + 48)))
    cell=$(nearest_cell "$rgb") || fail "slot $k shows $rgb, the colour of no cell"
    [[ -z "${slot_of[$cell]:-}" ]] || fail "cell $cell shows in slots ${slot_of[$cell]} and $k"
    slot_of[$cell]=$k
    box=$(px "$name" bbox "${colours[cell]}" $((bx + left - 8)) $((by + top - 8)) 112 112 64)
    want="$((bx + left + 16)) $((by + top + 16)) $((bx + left + 79)) $((by + top + 79))"
    [[ $box == "$want" ]] || fail "the body of cell $cell spans $box, not $want (slot $k)"
  done
}

# place_cells NO_BOX BASE_X BASE_Y COLS ROWS: drags every cell but the first (cell 0 lies at
# BASE, board coordinates) from its slot (read_slots) to where the top-left piece expects it:
# the grab point moves with the piece, so the drag's offset is the cell's offset. Before each
# drag it waits until the command NO_BOX says that no message box is up.
place_cells() {
  local no_box=$1 base_x=$2 base_y=$3 cols=$4 rows=$5 cell slot i j to_x to_y
  for ((cell = 1; cell < cols * rows; cell++)); do
    wait_until 20 "no message box before placing cell $cell" "$no_box"
    slot=${slot_of[$cell]}
    i=$((cell / cols)) j=$((cell % cols))
    to_x=$((base_x + j * 80)) to_y=$((base_y + i * 80))
    drag $((bx + 10 + slot * 101 + 48)) $((by + 10 + 48)) $((bx + to_x + 48)) $((by + to_y + 48))
  done
}
# check_solved SHOT BASE_X BASE_Y COLS ROWS: takes screenshot SHOT; the whole picture lies
# assembled at BASE (every cell's middle shows its colour) and the row of slots is empty.
check_solved() {
  local name=$1 base_x=$2 base_y=$3 cols=$4 rows=$5 cell i j rgb
  shot "$name"
  for ((cell = 0; cell < cols * rows; cell++)); do
    i=$((cell / cols)) j=$((cell % cols))
    rgb=$(px "$name" pixel $((bx + base_x + j * 80 + 48)) $((by + base_y + i * 80 + 48)))
    [[ $(nearest_cell "$rgb" || true) == "$cell" ]] ||
      fail "the solved picture shows $rgb in the middle of cell $cell"
  done
  (($(px "$name" count-other $back $((bx + 10)) $((by + 10)) $((cols * rows * 101)) 96) == 0)) ||
    fail "pieces left in the row after solving"
}

# pointer_to X Y: moves the pointer and waits until it is there (xdotool's --sync would wait
# for a motion that never comes when the pointer is there already).
pointer_to() {
  local at
  at=$(xdotool getmouselocation 2>/dev/null | awk '{ print $1, $2 }')
  [[ $at == "x:$1 y:$2" ]] || timeout 20 xdotool mousemove --sync "$1" "$2" ||
    fail "the pointer did not get to $1 $2"
}

# drag X1 Y1 X2 Y2: presses at the first screen point, moves in steps, releases at the
# second.
drag() {
  local x1=$1 y1=$2 x2=$3 y2=$4 i steps=8
  pointer_to "$x1" "$y1"
  sleep 0.1
  xdotool mousedown 1
  sleep 0.1
  for ((i = 1; i <= steps; i++)); do
    xdotool mousemove $((x1 + (x2 - x1) * i / steps)) $((y1 + (y2 - y1) * i / steps))
    sleep 0.05
  done
  sleep 0.2
  xdotool mouseup 1
  sleep 0.3
}

# ask_to_quit: Game > Exit from the keyboard; returns once the question has the focus.
ask_to_quit() {
  wait_until 20 "no menu or message box" no_popup
  focus_main
  xdotool key alt+g
  wait_until 20 "the Game menu to open" some_popup
  local menu box
  menu=$(visible_popups | head -1)
  xdotool key x
  wait_until 20 "the quit question after Game > Exit" popup_other_than "$menu"
  box=$(visible_popups | grep -vx "$menu" | head -1)
  wait_until 20 "the quit question to get the focus" has_focus "$box"
}

# stop_app [SIGNAL]: ends the player as the session's end does (SIGTERM unless told; SIGHUP
# from a closed terminal, SIGINT from Ctrl+C), which it must do cleanly.
stop_app() {
  [[ -n "$app_pid" ]] || return 0
  kill -s "${1:-TERM}" "$app_pid" 2>/dev/null || true
  await_clean_end "${1:-TERM}"
}

# await_clean_end WHAT: the program ends within 20 seconds after WHAT, with status 0, and leaves
# nothing in TMPDIR.
await_clean_end() {
  wait_until 20 "the program to end after $1" ended
  local status=0
  wait "$app_pid" || status=$?
  app_pid=""
  [[ $status -eq 0 ]] || fail "the program ended with status $status after $1"
  local left
  left=$(find "$work/tmp" -mindepth 1)
  [[ -z "$left" ]] || fail "left behind in TMPDIR after $1: $left"
}

# quit_app: quits through the menu answering Yes; checks the exit status and that TMPDIR is
# empty afterwards.
quit_app() {
  ask_to_quit
  xdotool key y
  await_clean_end Yes
}

# menu_command MENU_KEY ITEM_KEY: opens a menu with Alt+MENU_KEY and picks the item by its
# underlined letter.
menu_command() {
  wait_until 20 "no menu or message box before alt+$1 $2" no_popup
  focus_main
  xdotool key "alt+$1"
  wait_until 20 "the menu of alt+$1 to open" some_popup
  xdotool key "$2"
  wait_until 20 "the menu of alt+$1 to close after $2" no_popup
}

# --- kept games -------------------------------------------------------------------------------

# The files in the folder of kept games, kept_dir (set by the script).
kept_files() { find "$kept_dir" -maxdepth 1 -type f 2>/dev/null || true; }
kept_file_there() { [[ -n "$(kept_files)" ]]; }
kept_sum() { cat $(kept_files) 2>/dev/null | md5sum; }
# kept_settled: the kept file is there and did not change for a second and a half (the game is
# kept a second after a change; under load that second can stretch).
kept_settled() {
  kept_file_there || return 1
  local before
  before=$(kept_sum)
  sleep 1.5
  [[ $(kept_sum) == "$before" ]]
}

# board_as SHOT OTHER: takes screenshot SHOT; true when the board (below the menu bar, above
# the status bar) is pixel for pixel the one in screenshot OTHER.
board_as() {
  shot "$1"
  (($(px "$1" count-diff "$2.png" 0 "$by" 1280 $((760 - by)) 0) == 0))
}

# --- a window manager -------------------------------------------------------------------------

# start_wm [NAME]: starts a window manager in this X server (openbox unless NAME says metacity or
# xfwm4, the window managers GNOME and Xfce grew from or use) and waits until it manages
# windows. Frames, the work area and focus then behave as on a desktop.
start_wm() {
  local wm=${1:-openbox}
  command -v "$wm" >/dev/null || fail "$wm is not installed"
  case $wm in
    openbox) openbox --sm-disable >"$work/wm.log" 2>&1 & ;;
    # Both manage no window without a session bus.
    metacity) dbus-run-session -- metacity --replace >"$work/wm.log" 2>&1 & ;;
    xfwm4) dbus-run-session -- xfwm4 --replace --compositor=off >"$work/wm.log" 2>&1 & ;;
    *) fail "unknown window manager $wm" ;;
  esac
  wm_running() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' &&
      xprop -root _NET_WORKAREA 2>/dev/null | grep -q '='
  }
  wait_until 20 "the window manager $wm" wm_running
}

# start_by_return: waits for the progress window and its enabled button, presses Return (it
# starts the game wherever the window manager put the keyboard: on the progress window or on the
# main window mapped after it) and waits for the main window.
start_by_return() {
  wait_until 20 "the progress window" has_progress_window
  wait_until 20 "the progress window's button to be enabled" button_label_dark
  xdotool key Return
  wait_until 20 "the progress window to close after Return" no_progress_window
  wait_until 20 "the main window" has_main_window
}

# The thumbnail window, by its title.
thumbnail() { viewable_window Thumbnail; }
has_thumbnail() { thumbnail >/dev/null; }
no_thumbnail() { ! thumbnail >/dev/null; }

net_state() { xprop -id "$(main_window)" _NET_WM_STATE 2>/dev/null; }
# active_window: the window manager's active window (xfwm4 adds a second value, 0x0).
active_window() { xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | sed -n 's/.*# *//p' | cut -d, -f1; }
# full_screen: the main window covers the 1280 x 800 screen in the full-screen state.
full_screen() {
  local wid
  wid=$(main_window) || return 1
  [[ "$(geometry "$wid" | cut -d' ' -f1-4)" == "0 0 1280 800" ]] && net_state | grep -q _NET_WM_STATE_FULLSCREEN
}
# wm_settled: the window manager's own steps are over: the main window's state, the keyboard
# focus and the active window stay the same for half a second.
wm_snapshot() { echo "$(net_state) $(xdotool getwindowfocus 2>/dev/null) $(active_window)"; }
wm_settled() {
  local before
  before=$(wm_snapshot)
  sleep 0.5
  [[ "$(wm_snapshot)" == "$before" ]]
}

# work_area: "X Y WIDTH HEIGHT" of the desktop's work area (_NET_WORKAREA, first desktop).
work_area() {
  xprop -root _NET_WORKAREA 2>/dev/null | sed -n 's/.*= *//p' | tr -d ',' | awk '{ print $1, $2, $3, $4 }'
}

# frame_extents ID: "LEFT RIGHT TOP BOTTOM" of the window manager's frame around a window.
frame_extents() {
  xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ','
}

# outer_geometry ID: "X Y WIDTH HEIGHT" of a window with its frame.
outer_geometry() {
  local x y w h l r t b
  read -r x y w h _ <<<"$(geometry "$1")"
  read -r l r t b <<<"$(frame_extents "$1")"
  echo "$((x - ${l:-0})) $((y - ${t:-0})) $((w + ${l:-0} + ${r:-0})) $((h + ${t:-0} + ${b:-0}))"
}

# read_work_area: sets ax, ay, aw, ah to the work area.
read_work_area() {
  read -r ax ay aw ah <<<"$(work_area)"
  [[ -n "$ah" ]] || fail "no _NET_WORKAREA on the root window"
}

# frame_slack: how many pixels each edge of the outer frame may stay inside the work area (0: it
# covers it exactly).
frame_slack=0
main_fits_work_area() {
  local wid x y w h
  wid=$(main_window) || return 1
  read -r x y w h <<<"$(outer_geometry "$wid")"
  ((x >= ax && y >= ay && x + w <= ax + aw && y + h <= ay + ah)) || return 1
  ((x - ax <= frame_slack && y - ay <= frame_slack)) || return 1
  ((ax + aw - x - w <= frame_slack && ay + ah - y - h <= frame_slack))
}
# status_text_on_screen SHOT: the status bar's panels show dark text in the bottom rows of the
# work area, above the frame's bottom edge; the board (light, no piece down there in a grid
# arrangement) has none.
status_text_on_screen() {
  local wid l r t b
  wid=$(main_window) || return 1
  read -r l r t b <<<"$(frame_extents "$wid")"
  shot "$1"
  (($(px "$1" count-dark $((ax + l + 2)) $((ay + ah - b - 24)) 396 22) > 40))
}
# check_framed LABEL: waits until the main window's outer frame covers the work area (read_work_area)
# exactly, with a title bar, and the status bar's text is on the screen.
check_framed() {
  local wid l r t b
  wait_until 20 "the main window's outer frame to cover the work area $ax $ay $aw $ah ($1)" \
    main_fits_work_area
  wid=$(main_window)
  read -r l r t b <<<"$(frame_extents "$wid")"
  ((t > 0)) || fail "the window manager put no title bar on the main window ($1)"
  wait_until 20 "the status bar's text on the screen ($1)" status_text_on_screen "status-$1"
}

# --- Wayland: weston --------------------------------------------------------------------------

# start_weston SOCKET ARGS...: weston (weston_width x weston_height in its own pixels, 1280 x 800
# unless a script sets them; pixman, its debug protocols, no idle blanking) on a socket of its
# own with the script's XDG_RUNTIME_DIR ($work/runtime) and ARGS (its backend, --scale,
# --xwayland); returns once clients can connect. Its log is $work/weston-SOCKET.log. A script
# stops it with stop_weston (also at its exit).
weston_pid=""
weston_width=1280
weston_height=800
start_weston() {
  local socket=$1
  shift
  command -v weston >/dev/null || fail "weston is not installed"
  mkdir -p "$work/runtime"
  chmod 700 "$work/runtime"
  XDG_RUNTIME_DIR="$work/runtime" weston --socket="$socket" --width="$weston_width" \
    --height="$weston_height" --use-pixman --idle-time=0 --debug "$@" \
    >"$work/weston-$socket.log" 2>&1 &
  weston_pid=$!
  weston_ready() { [[ -S "$work/runtime/$socket" ]] && grep -q "launching.*desktop-shell" "$work/weston-$socket.log"; }
  wait_until 20 "weston on $socket" weston_ready
}
stop_weston() {
  if [[ -n "$weston_pid" ]]; then
    kill "$weston_pid" 2>/dev/null || true
    local i
    for ((i = 0; i < 100; i++)); do kill -0 "$weston_pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$weston_pid" 2>/dev/null || true
    wait "$weston_pid" 2>/dev/null || true
  fi
  weston_pid=""
}
# on_wayland SOCKET VAR=VALUE... COMMAND...: runs a command as a client of that weston, in place
# of the (sub)shell that calls it, so that a background client's pid is the program's.
on_wayland() {
  local socket=$1
  shift
  exec env XDG_RUNTIME_DIR="$work/runtime" WAYLAND_DISPLAY="$socket" XDG_SESSION_TYPE=wayland "$@"
}
# weston_window: the X window of a weston run with its x11 backend in this script's X server.
weston_window() { xdotool search --class '^weston' 2>/dev/null | head -1; }
has_weston_window() { [[ -n "$(weston_window)" ]]; }
