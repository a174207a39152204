#!/usr/bin/env bash
# The installed demo (installed stripped, as the Debian package has it) still carries its
# puzzle: it is the installed player with the demo package appended, and it opens with the
# demo's picture and music.
# Usage: demo_test.sh <tessora> <tessora-pack> <source dir>
set -euo pipefail
source "$(dirname "$(realpath "$0")")/../e2e/lib.sh"
e2e_init "$@"
source "$(dirname "$(realpath "$0")")/lib.sh"

dest="$work/dest"
install_to "$dest"
demo="$dest/usr/bin/tessora-demo"
installed_player="$dest/usr/libexec/tessora/tessora"

file "$installed_player" | grep -q ', stripped' || fail "the installed player is not stripped"
player_size=$(stat -c %s "$installed_player")
cmp -s -n "$player_size" "$installed_player" "$demo" ||
  fail "the installed demo does not begin with the installed player"
[[ $(stat -c %s "$demo") -gt $((player_size + 544)) ]] || fail "the installed demo carries no puzzle"

start_app "$demo"
wait_until 20 "the demo's main window" has_main_window
private_dir() { find "$work/tmp" -mindepth 1 -maxdepth 1 -type d -name 'tessora-??????' | head -1; }
demo_files_there() {
  local dir
  dir=$(private_dir)
  [[ -n "$dir" && -f "$dir/tessora.jpg" && -f "$dir/tessora.mid" ]]
}
wait_until 20 "the demo's picture and music in TMPDIR" demo_files_there
cmp -s "$source_dir/res/demo/picture.jpg" "$(private_dir)/tessora.jpg" ||
  fail "the installed demo's picture differs from res/demo/picture.jpg"
cmp -s "$source_dir/res/demo/music.mid" "$(private_dir)/tessora.mid" ||
  fail "the installed demo's music differs from res/demo/music.mid"
quit_app

echo "PASS"
