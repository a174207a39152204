# Helpers of the end-to-end scripts that run the Windows player under wine; sourced, never run on
# its own. It builds on ../lib.sh: a script calls wine_init "$@" first (instead of e2e_init),
# which checks the Windows player, runs the script inside its own X server, starts openbox and
# makes one wine prefix for the whole script. Sets what e2e_init sets, and win_temp (the prefix's
# temp folder, GetTempPath) and win_local (%LOCALAPPDATA%).
#
# Every message box that wine shows is written to the program's log by wine's msgbox channel:
# the scripts read the boxes' texts there (box_texts), and wine's own "Program Error" dialog of a
# crashed program (winedbg) is looked for on the screen and in the log (no_crash).

source "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/../lib.sh"

wine_init() {
  if [[ $# -eq 3 && ! -f $1 ]]; then
    echo "FAIL: the Windows player $1 is missing (scripts/build-windows makes it)" >&2
    exit 1
  fi
  if [[ -z "${TESSORA_E2E_IN_XVFB:-}" ]]; then
    local tool
    for tool in wine wineboot wineserver openbox xprop; do
      command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed" >&2; exit 1; }
    done
  fi
  e2e_init "$@"
  trap wine_cleanup EXIT
  start_wm openbox
  export WINEPREFIX="$work/prefix"
  # Only the message boxes' texts; no offer to install Mono or Gecko.
  export WINEDEBUG=-all,+msgbox WINEDLLOVERRIDES='mscoree=;mshtml='
  # wineboot under a heavy load has been seen to fail once; a second start completes the prefix.
  wineboot -i >"$work/wineboot.log" 2>&1 || wineboot -i >>"$work/wineboot.log" 2>&1 ||
    { cat "$work/wineboot.log" >&2; fail "wineboot could not make the wine prefix"; }
  # Wine hands a window's frame to the window manager: openbox's 1-pixel border stands where the
  # program placed Windows' 3-pixel one, so each edge of a window placed on the work area stays
  # 2 pixels inside it. The program cannot know the window manager's frame.
  # shellcheck disable=SC2034 # for main_fits_work_area
  frame_slack=2
  local user
  user=$(find "$WINEPREFIX/drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -1)
  win_temp="$user/Temp"
  win_local="$user/AppData/Local"
  [[ -d $win_temp && -d $win_local ]] ||
    fail "the wine prefix has no user folders Temp and AppData/Local under $user"
}

wine_cleanup() {
  if [[ -n "$app_pid" ]] && kill -0 "$app_pid" 2>/dev/null; then kill -9 "$app_pid" 2>/dev/null || true; fi
  if [[ -n "${WINEPREFIX:-}" && -d $WINEPREFIX ]]; then
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
  fi
  e2e_cleanup
}

# pack_windows OUT OPTION...: OUT.exe, a Windows puzzle made by tessora-pack --windows, which
# finds the Windows player of its build tree; that must be the player under test.
pack_windows() {
  local out=$1
  shift
  "$packer" --windows --output "$out" "$@" >"$work/pack.log" 2>&1 ||
    { cat "$work/pack.log" >&2; fail "tessora-pack --windows could not make $out.exe"; }
  [[ -f "$out.exe" ]] || fail "tessora-pack --windows wrote no $out.exe"
  cmp -s -n "$(stat -c %s "$player")" "$player" "$out.exe" ||
    fail "$out.exe does not begin with the Windows player $player"
}

# cells_puzzle OUT ROTATION: OUT.exe, a 2 x 2 puzzle for Windows in a grid arrangement, its
# pieces large (171 x 171 pixels at size class 1 cut into pieces of 96) and told apart by their
# colours (cell_picture), on a grey board (back), with no ghost image; ROTATION on or off.
back=808080
colours=(ff0000 00c000 0000ff ffff00)
cols=2 rows=2
cells_puzzle() {
  cell_picture "$work/cells.bmp" 171 171 $cols $rows "${colours[@]}"
  pack_windows "$1" --picture "$work/cells.bmp" --size 1 --arrange 1 --rotation "$2" --ghost off \
    --color $back
}

# wine_start PUZZLE: runs a puzzle .exe under wine; its output and wine's trace go to app.log.
# The listing of the temp folder before the start is kept for wine_quit's check.
wine_start() {
  find "$win_temp" -mindepth 1 -maxdepth 1 | sort >"$work/temp-before"
  wine "$1" >"$work/app.log" 2>&1 &
  app_pid=$!
}

# box_texts: the text of every message box shown since the start, one a line, in order.
box_texts() {
  sed -n 's/.*:trace:msgbox:MSGBOX_OnInit L"\(.*\)"\r\{0,1\}$/\1/p' "$work/app.log" 2>/dev/null
}
boxes_shown() { box_texts | wc -l; }
# box_shown N: true once the N-th message box is on the screen (a window titled "Tessora").
box_shown() { (($(boxes_shown) >= $1)) && message_box >/dev/null; }
message_box() { viewable_window Tessora; }
no_message_box() { ! message_box >/dev/null; }

# expect_box N TEXT: waits for the N-th message box of the run and checks its text (a pattern:
# * stands for any text); leaves BOX (its window) set. The box gets the keyboard focus.
expect_box() {
  wait_until 30 "message box $1 (\"$2\")" box_shown "$1"
  local text
  text=$(box_texts | sed -n "${1}p")
  # shellcheck disable=SC2053 # TEXT is a pattern
  [[ $text == $2 ]] || fail "message box $1 says \"$text\", not \"$2\""
  box=$(message_box)
  xdotool windowactivate --sync "$box" 2>/dev/null || true
  wait_until 20 "the message box to take the focus" has_focus "$box"
}

# answer_box KEY: answers the message box on the screen with KEY and waits until it has gone.
answer_box() {
  xdotool key "$1"
  wait_until 20 "the message box to close after $1" no_message_box
}

# no_crash: wine's crash dialog is not on the screen and wine reported no unhandled exception.
crash_windows() {
  local id
  for id in $(xdotool search --class '^winedbg' 2>/dev/null); do
    read -r _ _ _ _ m <<<"$(geometry "$id")"
    [[ $m == IsViewable ]] && echo "$id"
  done
  true
}
no_crash() {
  [[ -z "$(crash_windows)" ]] || fail "wine's crash dialog (winedbg) is on the screen"
  ! grep -q -e 'Unhandled' -e 'starting debugger' "$work/app.log" 2>/dev/null ||
    fail "wine reports a crash: $(grep -m1 -e Unhandled -e 'starting debugger' "$work/app.log")"
}

# wine_ended STATUS: waits until the program has ended and checks its exit status.
wine_ended() {
  wait_until 30 "the program to end" ended
  local status=0
  wait "$app_pid" || status=$?
  app_pid=""
  [[ $status -eq $1 ]] || fail "the program ended with status $status, not $1"
}

# temp_as_before: the temp folder holds what it held before the start (the player's private
# folder and its files are gone).
temp_as_before() {
  local now
  now=$(find "$win_temp" -mindepth 1 -maxdepth 1 | sort)
  [[ $now == "$(cat "$work/temp-before")" ]] ||
    fail "left behind in the temp folder: $(comm -13 "$work/temp-before" <(echo "$now"))"
}

# quit_by_menu N: Game > Exit from the keyboard and Yes to the quit question (message box N of
# the run); the program ends well and leaves the temp folder as it found it.
quit_by_menu() {
  focus_main
  xdotool key alt+g x
  expect_box "$1" "Do you really want to quit this program?"
  answer_box y
  wine_ended 0
  no_crash
  temp_as_before
}

# wine_kill: SIGKILL to the program, as a crash or a lost session would end it.
wine_kill() {
  kill -9 "$app_pid"
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
  # The wine server notices; the next start must not find the killed process's windows.
  wait_until 20 "the killed program's windows to go" no_main_window
}
no_main_window() { ! main_window >/dev/null; }

