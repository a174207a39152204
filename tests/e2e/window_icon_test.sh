#!/usr/bin/env bash
# Every window of the player carries the game's icon for the window manager's title bar and the
# task bar (_NET_WM_ICON), at each size it is drawn at (res/icon/): the main window, the
# progress window, the thumbnail, the About box and the quit question.
# Usage: window_icon_test.sh <tessora> <tessora-pack> <source dir>
set -euo pipefail
source "$(dirname "$(realpath "$0")")/lib.sh"
e2e_init "$@"

/usr/bin/convert -size 400x300 gradient:'#203040'-'#e0a060' -type TrueColor "BMP3:$work/picture.bmp" ||
  fail "could not make the picture"
pack "$work/puzzle" --picture "$work/picture.bmp" --thumbnail on

# has_game_icon NAME WINDOW: WINDOW's _NET_WM_ICON holds the icon at 16, 32, 48, 64 and 256
# pixels, each image the drawing of that size pixel for pixel (colour and transparency).
has_game_icon() {
  local name=$1 wid=$2 size file
  xprop -id "$wid" -notype -f _NET_WM_ICON 32c _NET_WM_ICON >"$work/icon.txt" 2>/dev/null ||
    fail "could not read the icon of the $name"
  for size in 16 32 48 64 256; do
    file="$source_dir/res/icon/tessora-$size.png"
    ((size == 256)) && file="$source_dir/res/icon/tessora.png"
    /usr/bin/convert "$file" -depth 8 "rgba:$work/icon-$size.rgba" || fail "could not read $file"
  done
  "$python" - "$work/icon.txt" "$work" <<'PY' || fail "the $name does not carry the game's icon"
import sys
text = open(sys.argv[1]).read()
if "=" not in text:
    sys.exit(f"no icon: {text.strip()}")
values = [int(v) for v in text.split("=", 1)[1].replace(",", " ").split()]
icons = {}
while len(values) >= 2:
    w, h = values[0], values[1]
    icons[(w, h)] = values[2:2 + w * h]
    values = values[2 + w * h:]
for size in (16, 32, 48, 64, 256):
    if (size, size) not in icons:
        sys.exit(f"no {size}x{size} image; the icon has {sorted(icons)}")
    want = open(f"{sys.argv[2]}/icon-{size}.rgba", "rb").read()
    for i, argb in enumerate(icons[(size, size)]):
        r, g, b, a = want[4 * i:4 * i + 4]
        got_a = argb >> 24
        if abs(got_a - a) > 2:
            sys.exit(f"{size}x{size}: pixel {i} has alpha {got_a}, the drawing {a}")
        if a > 8:
            got = ((argb >> 16) & 255, (argb >> 8) & 255, argb & 255)
            if max(abs(x - y) for x, y in zip(got, (r, g, b))) > 8:
                sys.exit(f"{size}x{size}: pixel {i} is {got}, the drawing {(r, g, b)}")
PY
}

start_app "$work/puzzle"
wait_until 60 "the progress window" has_progress_window
has_game_icon "progress window" "$(progress_window)"
start_game
wait_until 20 "the main window" has_main_window
has_game_icon "main window" "$(main_window)"

menu_command o t
wait_until 20 "the thumbnail window" has_thumbnail
has_game_icon "thumbnail window" "$(thumbnail)"

menu_command h a
about() { viewable_window About; }
has_about() { about >/dev/null; }
no_about() { ! has_about; }
wait_until 20 "the About box" has_about
has_game_icon "About box" "$(about)"
focus_window "$(about)"
xdotool key Escape
wait_until 20 "the About box to close" no_about

ask_to_quit
has_game_icon "quit question" "$(visible_popups | tail -1)"
xdotool key y
await_clean_end Yes
