#!/usr/bin/env bash
# The packed music plays: with SDL's disk audio driver the mixed output goes to a file, which
# must keep growing and hold sound, not only silence. And in a puzzle without music the sound of
# the first piece picked up right after the start is heard (the audio is opened only then).
# Usage: sound_test.sh <tessora> <tessora-pack> <source dir>
set -euo pipefail
source "$(dirname "$(realpath "$0")")/lib.sh"
e2e_init "$@"

/usr/bin/convert -size 200x160 gradient:red-yellow -type TrueColor "BMP3:$work/picture.bmp" ||
  fail "could not make the picture"
# Six half-second notes (96 ticks a quarter note at the default 120 beats a minute): a
# standard MIDI file of format 0 with one track.
notes=""
for n in 3c 3e 40 41 43 45; do notes+="\\x00\\x90\\x$n\\x60\\x60\\x80\\x$n\\x40"; done
printf '%b' "MThd\\x00\\x00\\x00\\x06\\x00\\x00\\x00\\x01\\x00\\x60MTrk\\x00\\x00\\x00\\x34${notes}\\x00\\xff\\x2f\\x00" \
  >"$work/music.mid"
pack "$work/puzzle" --picture "$work/picture.bmp" --music "$work/music.mid" --arrange 1

audio="$work/audio.raw"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$audio" start_app "$work/puzzle"
start_game

# Bytes other than those of silence (0 for signed or float samples, 0x80 for unsigned bytes).
sound_bytes() {
  "$python" -c '
import sys
data = open(sys.argv[1], "rb").read()
print(len(data) - data.count(0) - data.count(0x80))' "$audio" 2>/dev/null || echo 0
}
has_sound() { (($(sound_bytes) > 10000)); }
wait_until 20 "the music in $audio (size $(stat -c %s "$audio" 2>/dev/null || echo none))" has_sound
size1=$(stat -c %s "$audio")
grows() { (($(stat -c %s "$audio") > size1)); }
wait_until 20 "the audio output to keep growing" grows

quit_app

# --- the first pick-up after the start --------------------------------------------------------
back=808080
cell_picture "$work/cells.bmp" 251 171 3 2 ff0000 00c000 0000ff ffff00 ff00ff 00ffff
pack "$work/quiet" --picture "$work/cells.bmp" --size 1 --arrange 1 --rotation off --ghost off \
  --color $back
audio="$work/pickup.raw"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$audio" start_grid_game "$work/quiet" $back board 700 6
# Nothing has played yet: the device is not open, so its file does not exist.
[[ ! -e "$audio" ]] || fail "the audio device was opened before any sound was due"
# The first loose piece lies at 10, 10 on the board (grid arrangement); pressing on its body picks
# it up with a sound at once.
pointer_to $((bx + 10 + 48)) $((by + 10 + 48))
xdotool mousedown 1
# The sound lasts 65 ms: 11 KB of 16-bit stereo, made of 8-bit samples (every low byte 0).
has_pickup_sound() { (($(sound_bytes) > 1000)); }
wait_until 20 "the pick-up sound in $audio" has_pickup_sound
xdotool mouseup 1

quit_app
echo "PASS: sound"
