#!/usr/bin/env bash
# The installed tessora-open: a photo stored sideways with an EXIF orientation opens as an
# upright puzzle made in $XDG_CACHE_HOME/tessora; the same picture opened again starts the same
# cached puzzle; a puzzle made for Windows plays on the Linux player with its own package, and a
# program without a puzzle is refused; a damaged picture ends in a message box (no terminal) or a message on the
# terminal, and leaves the cache as it was.
# Usage: open_test.sh <tessora> <tessora-pack> <source dir>
set -euo pipefail
source "$(dirname "$(realpath "$0")")/../e2e/lib.sh"
e2e_init "$@"
source "$(dirname "$(realpath "$0")")/lib.sh"

dest="$work/dest"
install_to "$dest"
open="$dest/usr/bin/tessora-open"
export XDG_CACHE_HOME="$work/cache"
cache="$XDG_CACHE_HOME/tessora"

# A photo taken upright, 600 x 900, top half red and bottom half blue, stored turned to the
# left (900 x 600) with orientation 6 ("turn it right to show it") in its EXIF data.
/usr/bin/convert -size 600x450 xc:red -size 600x450 xc:blue -append -rotate -90 -quality 95 \
  "$work/stored.jpg" || fail "could not make the photo"
python3 - "$work/stored.jpg" "$work/photo.jpg" <<'PY'
import struct, sys
jpeg = open(sys.argv[1], "rb").read()
# Big-endian TIFF: IFD0 at 8 with one entry, Orientation (0x0112) SHORT 1 = 6.
tiff = b"MM" + struct.pack(">HIH", 42, 8, 1) + struct.pack(">HHIHH", 0x0112, 3, 1, 6, 0) + b"\0" * 4
body = b"Exif\0\0" + tiff
open(sys.argv[2], "wb").write(jpeg[:2] + b"\xff\xe1" + struct.pack(">H", len(body) + 2) + body + jpeg[2:])
PY
[[ $(/usr/bin/identify -format '%w %h %[orientation]' "$work/photo.jpg") == "900 600 RightTop" ]] ||
  fail "the photo is not stored sideways with orientation 6"

# --- open it ----------------------------------------------------------------------------------
open_photo() {
  rm -rf "$work/tmp"
  mkdir "$work/tmp"
  mkdir -p -m 700 "$work/runtime"
  TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/runtime" XDG_STATE_HOME="$work/state" \
    SDL_AUDIODRIVER=dummy "$open" "$@" </dev/null >"$work/app.log" 2>&1 &
  app_pid=$!
}
open_photo "$work/photo.jpg"
wait_until 20 "the puzzle's main window" has_main_window
cached=$(find "$cache" -mindepth 1)
[[ $(wc -l <<<"$cached") -eq 1 && $(basename "$cached") == puzzle-* ]] ||
  fail "expected one puzzle in the cache, found: $cached"
[[ $(stat -c %a "$cache") == 700 ]] || fail "the cache folder is not private"
# The process is the puzzle now, and it plays the picture upright.
[[ $(readlink "/proc/$app_pid/exe") == "$cached" ]] || fail "tessora-open did not become the puzzle"
picture_there() { find "$work/tmp" -name tessora.jpg | grep -q .; }
wait_until 20 "the picture in TMPDIR" picture_there
played=$(find "$work/tmp" -name tessora.jpg)
read -r w h <<<"$(/usr/bin/identify -format '%w %h' "$played")"
top=$(/usr/bin/convert "$played" -format '%[pixel:p{0,0}]' info:)
bottom=$(/usr/bin/convert "$played" -format "%[pixel:p{0,$((h - 1))}]" info:)
((w < h)) || fail "the puzzle's picture is ${w} x ${h}, not upright"
# mostly COLOUR PIXEL: PIXEL, as ImageMagick writes it ("srgb(254,0,1)"), is plainly red or blue.
mostly() {
  local r g b
  IFS=, read -r r g b <<<"$(tr -dc '0-9,' <<<"$2")"
  case $1 in
    red) ((r > 200 && g < 60 && b < 60)) ;;
    blue) ((b > 200 && r < 60 && g < 60)) ;;
  esac
}
mostly red "$top" || fail "the top of the picture is $top, not red"
mostly blue "$bottom" || fail "the bottom of the picture is $bottom, not blue"
quit_app

# --- again: the same puzzle -------------------------------------------------------------------
inode=$(stat -c %i "$cached")
touch -d '2001-01-01' "$cached"
open_photo "$work/photo.jpg"
wait_until 20 "the puzzle's main window, the second time" has_main_window
[[ $(find "$cache" -mindepth 1) == "$cached" ]] || fail "the second opening changed the cache: $(ls -A "$cache")"
[[ $(stat -c %i "$cached") == "$inode" ]] || fail "the cached puzzle was written again"
[[ $(stat -c %Y "$cached") -gt $(date -d 2001-01-02 +%s) ]] || fail "the reused puzzle was not marked as used"
quit_app

# --- a puzzle made for Windows: played with its own picture, music and options -----------------
# Made with the installed tessora-pack onto the installed Windows player; its pieces are the
# smallest and the board green, which a picture opened here would not get.
"$dest/usr/bin/tessora-pack" --windows --picture "$work/stored.jpg" \
  --music "$source_dir/res/demo/music.mid" --size 4 --color 00FF00 --output "$work/for windows" ||
  fail "tessora-pack --windows failed"
windows_puzzle="$work/for windows.exe"
[[ $(head -c 2 "$windows_puzzle") == MZ ]] || fail "the Windows puzzle is not a Windows program"
before=$(find "$cache" -mindepth 1 | sort)
open_photo "$windows_puzzle"
wait_until 20 "the Windows puzzle's main window" has_main_window
made=$(comm -13 <(echo "$before") <(find "$cache" -mindepth 1 | sort))
[[ $(wc -l <<<"$made") -eq 1 && $(basename "$made") == puzzle-* ]] ||
  fail "expected one new puzzle in the cache, found: $made"
[[ $(readlink "/proc/$app_pid/exe") == "$made" ]] || fail "tessora-open did not become the puzzle"
linux_player="$dest/usr/libexec/tessora/tessora"
cmp -s -n "$(stat -c %s "$linux_player")" "$linux_player" "$made" ||
  fail "the puzzle made of the Windows puzzle is not the Linux player"
# Its package is the Windows puzzle's, byte for byte.
package_bytes=$(($(stat -c %s "$made") - $(stat -c %s "$linux_player")))
cmp -s <(tail -c "$package_bytes" "$made") <(tail -c "$package_bytes" "$windows_puzzle") ||
  fail "the package differs from the Windows puzzle's"
files_there() { [[ -n $(find "$work/tmp" -name tessora.jpg) && -n $(find "$work/tmp" -name tessora.mid) ]]; }
wait_until 20 "the picture and the music in TMPDIR" files_there
cmp -s "$(find "$work/tmp" -name tessora.jpg)" "$work/stored.jpg" || fail "the picture played is not the one packed"
cmp -s "$(find "$work/tmp" -name tessora.mid)" "$source_dir/res/demo/music.mid" || fail "the music played is not the one packed"
# The board is the package's green around the pieces: a fifth of the screen at least.
board_green() {
  /usr/bin/import -window root "$work/windows-puzzle.png" 2>/dev/null || return 1
  local share
  share=$(/usr/bin/convert "$work/windows-puzzle.png" -fuzz 3% -fill black +opaque 'rgb(0,255,0)' \
    -fill white -opaque 'rgb(0,255,0)' -format '%[fx:mean]' info:)
  awk -v s="$share" 'BEGIN { exit !(s > 0.2) }'
}
wait_until 20 "the package's green board" board_green
quit_app

# A program that carries no puzzle: a message, nothing in the cache.
before=$(find "$cache" -mindepth 1 -printf '%f %i %s %T@\n' | sort)
status=0
timeout 20 script -qec "'$open' '$linux_player'" /dev/null >"$work/terminal.log" 2>&1 || status=$?
[[ $status -eq 1 ]] || fail "tessora-open of a bare player ended with status $status: $(cat "$work/terminal.log")"
grep -q "is a program that carries no Tessora puzzle" "$work/terminal.log" ||
  fail "no message about a program without a puzzle: $(cat "$work/terminal.log")"
[[ $(find "$cache" -mindepth 1 -printf '%f %i %s %T@\n' | sort) == "$before" ]] ||
  fail "a program without a puzzle changed the cache"

# --- a damaged picture, from the desktop: a message box ---------------------------------------
# Cut before the scan: libjpeg refuses a file without image data (data cut within the scan only
# warn, and such a picture is played as it decodes).
python3 -c 'import sys; d = open(sys.argv[1], "rb").read(); open(sys.argv[2], "wb").write(d[:d.index(b"\xff\xda")])' \
  "$work/photo.jpg" "$work/damaged.jpg"
listing() { find "$cache" -mindepth 1 -printf '%f %i %s %T@\n' | sort; }
before=$(listing)
open_photo "$work/damaged.jpg"
wait_until 20 "the message box about the damaged picture" some_popup
box=$(visible_popups | head -1)
xwininfo -id "$box" | grep -q '"Tessora"' || fail "the message box is not titled Tessora"
timeout 20 xdotool windowfocus --sync "$box" key Return 2>/dev/null || xdotool key Return
wait_until 20 "tessora-open to end after the message" ended
status=0
wait "$app_pid" || status=$?
app_pid=""
[[ $status -eq 1 ]] || fail "tessora-open ended with status $status, not 1"
grep -q "damaged.jpg' is not a picture Tessora can open: its JPEG data are damaged" "$work/app.log" ||
  fail "no message on standard error: $(cat "$work/app.log")"
[[ "$(listing)" == "$before" ]] || fail "the damaged picture changed the cache"

# --- a damaged picture, from a terminal: a message there, no box ------------------------------
status=0
timeout 20 script -qec "'$open' '$work/damaged.jpg'" /dev/null >"$work/terminal.log" 2>&1 || status=$?
[[ $status -eq 1 ]] || fail "tessora-open in a terminal ended with status $status: $(cat "$work/terminal.log")"
grep -q "is not a picture Tessora can open" "$work/terminal.log" || fail "no message on the terminal"
no_popup || fail "a message box appeared although there is a terminal"
[[ "$(listing)" == "$before" ]] || fail "the damaged picture changed the cache"

echo "PASS"
