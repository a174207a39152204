#!/usr/bin/env bash
# A puzzle started where no display answers (from a text console, over ssh without X
# forwarding, with DISPLAY or WAYLAND_DISPLAY naming a server that has gone) ends at once with
# status 1 and says why on the terminal, in the user's language: no crash, no core dump, nothing
# left in TMPDIR. A display that answers, or a window system the user names, still starts it.
# Usage: no_display_test.sh <tessora> <tessora-pack> <source dir>
set -euo pipefail
source "$(dirname "$(realpath "$0")")/lib.sh"
e2e_init "$@"

/usr/bin/convert -size 160x120 gradient:red-yellow "$work/picture.jpg" || fail "could not make the picture"
pack "$work/puzzle" --picture "$work/picture.jpg"

# A display number nobody listens on, and a Wayland socket name with no compositor behind it.
free_display=:$(($(echo "${DISPLAY#:}" | cut -d. -f1) + 50))
while [[ -e "/tmp/.X11-unix/X${free_display#:}" ]]; do free_display=:$((${free_display#:} + 1)); done
mkdir -p "$work/runtime"
chmod 700 "$work/runtime"
# A socket file that refuses connections: left behind by a compositor that has ended.
"$python" -c 'import socket, sys; s = socket.socket(socket.AF_UNIX); s.bind(sys.argv[1])' \
  "$work/runtime/wayland-gone"

english='there is no display to show the puzzle on'
german='es gibt keinen Bildschirm, auf dem das Puzzle erscheinen kann'
# name|language|DISPLAY|WAYLAND_DISPLAY|the message (unset: "-")
cases=(
  "nothing set|C.UTF-8|-|-|$english"
  "in German|de_DE.UTF-8|-|-|$german"
  "empty names|C.UTF-8|||$english"
  "an X server that has gone|C.UTF-8|$free_display|-|$english"
  "no compositor behind the name|C.UTF-8|-|wayland-none|$english"
  "a compositor that has gone|C.UTF-8|-|wayland-gone|$english"
  "a path to no compositor|C.UTF-8|-|$work/runtime/wayland-gone|$english"
  "neither answers|C.UTF-8|$free_display|wayland-gone|$english"
)
for c in "${cases[@]}"; do
  IFS='|' read -r name language display wayland message <<<"$c"
  rm -rf "$work/tmp"
  mkdir "$work/tmp"
  env_args=(-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
  [[ $display != - ]] && env_args+=("DISPLAY=$display")
  [[ $wayland != - ]] && env_args+=("WAYLAND_DISPLAY=$wayland")
  status=0
  timeout 20 env "${env_args[@]}" LANG="$language" TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/runtime" \
    XDG_STATE_HOME="$work/state" SDL_AUDIODRIVER=dummy "$work/puzzle" >"$work/out.log" 2>"$work/err.log" ||
    status=$?
  ((status == 1)) || { cat "$work/err.log" >&2; fail "$name: the player ended with status $status, not 1"; }
  [[ $(cat "$work/err.log") == "puzzle: $message" ]] ||
    fail "$name: the player said '$(cat "$work/err.log")', not 'puzzle: $message'"
  [[ -z $(ls -A "$work/tmp") ]] || fail "$name: left in TMPDIR: $(ls -A "$work/tmp")"
done

# The X server of this script answers: the puzzle starts there, also with a dead Wayland name
# beside it, and a window system the user names is left to the toolkit.
start_with() {
  rm -rf "$work/tmp"
  mkdir "$work/tmp"
  env "$@" TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/runtime" XDG_STATE_HOME="$work/state" \
    SDL_AUDIODRIVER=dummy "$work/puzzle" >"$work/app.log" 2>&1 &
  app_pid=$!
}
start_with WAYLAND_DISPLAY=wayland-gone
wait_until 30 "the progress window on the X server that answers" has_progress_window
stop_app
start_with -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen
wait_until 30 "the program's private directory with the offscreen window system" \
  eval '[[ -n $(ls -A "$work/tmp") ]]'
stop_app
