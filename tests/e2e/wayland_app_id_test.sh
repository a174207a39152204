#!/usr/bin/env bash
# As a Wayland client the player names the demo's desktop entry as its application id, whatever
# the puzzle program is called: a compositor's task bar finds the game's name and icon by it
# (the installed org.example.tessora.Tessora.desktop).
# Usage: wayland_app_id_test.sh <tessora> <tessora-pack> <source dir>
set -euo pipefail
source "$(dirname "$(realpath "$0")")/lib.sh"
e2e_init "$@"

/usr/bin/convert -size 160x120 gradient:red-yellow "$work/picture.jpg" || fail "could not make the picture"
pack "$work/my-puzzle" --picture "$work/picture.jpg"
# The installed desktop entry's file name, without .desktop (tests/install/expected_files.txt).
desktop_id=org.example.tessora.Tessora
grep -qx "share/applications/$desktop_id.desktop" "$source_dir/tests/install/expected_files.txt" ||
  fail "$desktop_id.desktop is not installed"

start_weston wl --backend=headless-backend.so
rm -rf "$work/tmp"
mkdir "$work/tmp"
# The client's side of the protocol, as the Wayland library prints it.
(unset DISPLAY && on_wayland wl WAYLAND_DEBUG=client TMPDIR="$work/tmp" XDG_STATE_HOME="$work/state" \
  SDL_AUDIODRIVER=dummy "$work/my-puzzle" >"$work/app.log" 2>&1) &
app_pid=$!
app_ids() { grep -o 'set_app_id("[^"]*")' "$work/app.log" | sed 's/^set_app_id("\(.*\)")$/\1/' | sort -u; }
has_app_id() { [[ -n $(app_ids) ]]; }
wait_until 30 "the player's windows to name their application id" has_app_id
[[ $(app_ids) == "$desktop_id" ]] || fail "the windows name the application ids $(app_ids | paste -sd,), not $desktop_id"
stop_app
stop_weston
