#!/usr/bin/env python3
"""Writes the demo puzzle's music, res/demo/music.mid: "Deck the Halls" arranged for a few
General MIDI instruments.

The tune is the traditional Welsh melody "Nos Galan" (16th/18th century), best known with the
English words "Deck the Halls" by Thomas Oliphant (1862); melody and words are in the public
domain. The arrangement below (harmony, bass, counter-melody, form) is our own.

Form, in F major, 4/4, 112 beats a minute (about 1 min 50 s):
    intro      2 bars  glockenspiel plays the closing "fa la la" over the strings
    verse 1   16 bars  celesta melody, pizzicato bass, soft string pad
    verse 2   16 bars  flute melody, piano broken chords, celesta sparkles, tambourine
    verse 3   16 bars  celesta melody doubled by glockenspiel, fuller piano and strings,
                       slowing down over the last two bars to a held F major chord

The piece ends on the tonic with every note released before the end of the track, so it loops
back into the intro naturally.

The file is a Standard MIDI File, format 1: a conductor track (tempo, time and key signature)
and one track per part. Python 3 standard library only; the output is the same bytes on every
run. The script reads its own output back and checks its structure before it finishes.

Usage: tools/gen_carol.py [OUTPUT]      (default: res/demo/music.mid next to this folder)
"""

import os
import struct
import sys

PPQ = 480  # ticks per quarter note
BAR = 4 * PPQ
TEMPO_BPM = 112

# Note names to MIDI numbers (C4 = 60).
_STEPS = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def note(name):
    """'Bb4' -> 70, 'F#3' -> 54, 'C5' -> 72."""
    step = _STEPS[name[0]]
    rest = name[1:]
    while rest and rest[0] in "b#":
        step += -1 if rest[0] == "b" else 1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + step


# --- The tune -----------------------------------------------------------------------------
# (note, length in eighths), one list per bar.
PHRASE_A = [
    [("C5", 3), ("Bb4", 1), ("A4", 2), ("G4", 2)],            # Deck the halls with
    [("F4", 2), ("G4", 2), ("A4", 2), ("F4", 2)],             # boughs of holly,
    [("G4", 1), ("A4", 1), ("Bb4", 1), ("G4", 1), ("A4", 3), ("G4", 1)],  # fa la la la la,
    [("F4", 2), ("E4", 2), ("F4", 4)],                        # la la la la.
]
PHRASE_B = [
    [("G4", 3), ("A4", 1), ("Bb4", 2), ("G4", 2)],            # Don we now our
    [("A4", 3), ("Bb4", 1), ("C5", 2), ("G4", 2)],            # gay apparel,
    [("A4", 1), ("B4", 1), ("C5", 2), ("D5", 1), ("E5", 1), ("F5", 2)],   # fa la la, la la la,
    [("E5", 2), ("D5", 2), ("C5", 4)],                        # la la la.
]
PHRASE_END = [
    PHRASE_A[0],                                              # Troll the ancient
    PHRASE_A[1],                                              # Yuletide carol,
    [("D5", 1), ("D5", 1), ("D5", 1), ("D5", 1), ("C5", 3), ("Bb4", 1)],  # fa la la la la,
    [("A4", 2), ("G4", 2), ("F4", 4)],                        # la la la la.
]
VERSE = PHRASE_A + PHRASE_A + PHRASE_B + PHRASE_END

# One chord per beat for each bar of the verse.
HARMONY_A = [
    ["F", "F", "F", "F"],
    ["F", "F", "Dm", "Dm"],
    ["Gm", "Gm", "F", "C7"],
    ["F", "C7", "F", "F"],
]
HARMONY_B = [
    ["C", "C", "C7", "C7"],
    ["F", "F", "C", "C"],
    ["F", "F", "G7", "G7"],
    ["C", "G7", "C", "C7"],
]
HARMONY_END = [
    ["F", "F", "F", "F"],
    ["F", "F", "Dm", "Dm"],
    ["Bb", "Bb", "F", "C7"],
    ["F", "C7", "F", "F"],
]
VERSE_HARMONY = HARMONY_A + HARMONY_A + HARMONY_B + HARMONY_END

# Bass root, and the chord's tones in a close voicing around middle C.
CHORDS = {
    "F": ("F2", ["A3", "C4", "F4"]),
    "Dm": ("D2", ["A3", "D4", "F4"]),
    "Gm": ("G2", ["Bb3", "D4", "G4"]),
    "C": ("C3", ["G3", "C4", "E4"]),
    "C7": ("C3", ["Bb3", "C4", "E4", "G4"]),
    "G7": ("G2", ["B3", "D4", "F4", "G4"]),
    "Bb": ("Bb2", ["Bb3", "D4", "F4"]),
}

# --- General MIDI -------------------------------------------------------------------------
PIANO, CELESTA, GLOCKENSPIEL = 0, 8, 9
PIZZICATO, STRINGS, FLUTE = 45, 48, 73
TAMBOURINE = 54  # percussion key on channel 10
DRUMS = 9        # channel 10, counted from 0


class Track:
    """Events of one track as (tick, order, bytes); note-offs sort before note-ons."""

    def __init__(self, name):
        self.name = name
        self.events = []
        self.meta(0, 0x03, name.encode("ascii"))

    def meta(self, tick, kind, data):
        self.events.append((tick, 0, bytes([0xFF, kind]) + vlq(len(data)) + data))

    def program(self, tick, channel, program):
        self.events.append((tick, 1, bytes([0xC0 | channel, program])))

    def control(self, tick, channel, controller, value):
        self.events.append((tick, 1, bytes([0xB0 | channel, controller, value])))

    def note(self, tick, length, channel, key, velocity):
        assert 0 <= key < 128 and 0 < velocity < 128 and length > 0
        self.events.append((tick, 2, bytes([0x90 | channel, key, velocity])))
        self.events.append((tick + length, 0, bytes([0x80 | channel, key, 64])))

    def chunk(self, end_tick):
        events = sorted(self.events, key=lambda e: (e[0], e[1]))
        assert events[-1][0] <= end_tick
        body = bytearray()
        now = 0
        for tick, _, data in events:
            body += vlq(tick - now) + data
            now = tick
        body += vlq(end_tick - now) + b"\xff\x2f\x00"
        return b"MTrk" + struct.pack(">I", len(body)) + bytes(body)


def vlq(value):
    """A MIDI variable-length quantity."""
    assert value >= 0
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


def setup(track, channel, program, volume, pan, reverb, chorus=0):
    if program is not None:
        track.program(0, channel, program)
    track.control(0, channel, 7, volume)
    track.control(0, channel, 10, pan)
    track.control(0, channel, 91, reverb)
    track.control(0, channel, 93, chorus)


def play_tune(track, start, bars, channel, velocity, transpose=0, legato=0.92):
    """Plays bars of (note, eighths) from `start`; returns the tick after the last bar."""
    tick = start
    for bar in bars:
        for i, (name, eighths) in enumerate(bar):
            length = eighths * PPQ // 2
            accent = 8 if i == 0 else (3 if (tick - start) % PPQ == 0 else 0)
            track.note(tick, int(length * legato), channel, note(name) + transpose,
                       min(127, velocity + accent))
            tick += length
    return tick


# --- Parts --------------------------------------------------------------------------------

def bass_part(track, start, harmony, channel, velocity, walking):
    """Roots on beats 1 and 3; in the busier verses a fifth or a step on beats 2 and 4."""
    for b, beats in enumerate(harmony):
        bar_tick = start + b * BAR
        for beat in range(4):
            root = note(CHORDS[beats[beat]][0])
            tick = bar_tick + beat * PPQ
            if beat % 2 == 0:
                track.note(tick, PPQ - 40, channel, root, velocity + (6 if beat == 0 else 0))
            elif walking:
                nxt = beats[beat + 1] if beat < 3 else None
                key = root + 7 if nxt is None or nxt == beats[beat] else note(CHORDS[nxt][0]) - 2
                track.note(tick, PPQ - 60, channel, key, velocity - 10)


def pad_part(track, start, harmony, channel, velocity):
    """Sustained chords, changing only where the harmony changes."""
    flat = [c for bar in harmony for c in bar]
    i = 0
    while i < len(flat):
        j = i
        while j + 1 < len(flat) and flat[j + 1] == flat[i] and (j + 1) % 4 != 0:
            j += 1
        length = (j - i + 1) * PPQ
        for name in CHORDS[flat[i]][1]:
            track.note(start + i * PPQ, length - 20, channel, note(name), velocity)
        i = j + 1


def piano_part(track, start, harmony, channel, velocity, busy):
    """Broken chords in eighths, or soft chords on beats 1 and 3."""
    for b, beats in enumerate(harmony):
        bar_tick = start + b * BAR
        if not busy:
            for beat in (0, 2):
                for name in CHORDS[beats[beat]][1]:
                    track.note(bar_tick + beat * PPQ, 2 * PPQ - 60, channel, note(name),
                               velocity - (0 if beat == 0 else 6))
            continue
        for beat in range(4):
            tones = [note(n) for n in CHORDS[beats[beat]][1]]
            # Low tone then a middle one on strong beats, top then middle on weak ones.
            pair = (tones[0] - 12, tones[1]) if beat % 2 == 0 else (tones[-1], tones[1])
            for e, key in enumerate(pair):
                track.note(bar_tick + beat * PPQ + e * PPQ // 2, PPQ // 2 - 20, channel, key,
                           velocity + (6 if e == 0 else 0))


def sparkle_part(track, start, harmony, channel, velocity):
    """High celesta arpeggios on every second beat, answering the tune."""
    for b, beats in enumerate(harmony):
        bar_tick = start + b * BAR
        for beat in (1, 3):
            tones = [note(n) + 24 for n in CHORDS[beats[beat]][1][:3]]
            for k, key in enumerate(tones):
                track.note(bar_tick + beat * PPQ + k * PPQ // 3, PPQ // 3, channel, key,
                           velocity - 6 * k)


def percussion_part(track, start, bars, velocity):
    for b in range(bars):
        for beat in (1, 3):
            track.note(start + b * BAR + beat * PPQ, PPQ // 4, DRUMS, TAMBOURINE,
                       velocity + (8 if beat == 3 else 0))
        if b % 4 == 3:  # a little shake into each new phrase
            track.note(start + b * BAR + 3 * PPQ + PPQ // 2, PPQ // 4, DRUMS, TAMBOURINE,
                       velocity - 8)


def build():
    conductor = Track("Deck the Halls")
    melody = Track("Melody")
    piano = Track("Piano")
    bass = Track("Bass")
    pad = Track("Strings")
    bells = Track("Bells")
    drums = Track("Tambourine")
    parts = [melody, piano, bass, pad, bells, drums]

    conductor.meta(0, 0x58, bytes([4, 2, 24, 8]))      # 4/4
    conductor.meta(0, 0x59, bytes([0xFF, 0]))          # F major (one flat)
    conductor.meta(0, 0x51, (60_000_000 // TEMPO_BPM).to_bytes(3, "big"))

    setup(melody, 0, CELESTA, 110, 64, 70, 20)
    setup(piano, 1, PIANO, 86, 44, 60)
    setup(bass, 2, PIZZICATO, 104, 60, 50)
    setup(pad, 3, STRINGS, 74, 84, 80, 30)
    setup(bells, 4, GLOCKENSPIEL, 80, 88, 80)
    setup(drums, DRUMS, None, 64, 72, 50)

    # Intro: the closing bars of the tune on the glockenspiel over the strings.
    tick = 0
    intro_harmony = HARMONY_END[2:]
    play_tune(bells, tick, PHRASE_END[2:], 4, 78)
    pad_part(pad, tick, intro_harmony, 3, 50)
    bass_part(bass, tick, intro_harmony, 2, 60, walking=False)
    tick += 2 * BAR

    # Verse 1: celesta alone over bass and strings.
    verse1 = tick
    play_tune(melody, verse1, VERSE, 0, 92)
    bass_part(bass, verse1, VERSE_HARMONY, 2, 70, walking=False)
    pad_part(pad, verse1, VERSE_HARMONY, 3, 46)
    piano_part(piano, verse1, VERSE_HARMONY, 1, 42, busy=False)
    tick += len(VERSE) * BAR

    # Verse 2: flute, broken chords, sparkles and tambourine.
    verse2 = tick
    melody.program(verse2, 0, FLUTE)
    bells.program(verse2, 4, CELESTA)
    play_tune(melody, verse2, VERSE, 0, 88, legato=0.96)
    piano_part(piano, verse2, VERSE_HARMONY, 1, 50, busy=True)
    bass_part(bass, verse2, VERSE_HARMONY, 2, 76, walking=True)
    pad_part(pad, verse2, VERSE_HARMONY, 3, 50)
    sparkle_part(bells, verse2, VERSE_HARMONY, 4, 56)
    percussion_part(drums, verse2, len(VERSE), 44)
    tick += len(VERSE) * BAR

    # Verse 3: celesta with the glockenspiel an octave up, everything a little fuller.
    verse3 = tick
    melody.program(verse3, 0, CELESTA)
    bells.program(verse3, 4, GLOCKENSPIEL)
    play_tune(melody, verse3, VERSE, 0, 100)
    play_tune(bells, verse3, VERSE, 4, 60, transpose=12, legato=0.7)
    piano_part(piano, verse3, VERSE_HARMONY, 1, 54, busy=True)
    bass_part(bass, verse3, VERSE_HARMONY, 2, 80, walking=True)
    pad_part(pad, verse3, VERSE_HARMONY, 3, 58)
    percussion_part(drums, verse3, len(VERSE) - 2, 48)
    tick += len(VERSE) * BAR

    # Slow down over the last two bars.
    rit_start = tick - 2 * BAR
    for k, bpm in enumerate([104, 96, 90, 84, 78, 72, 66, 60]):
        conductor.meta(rit_start + k * PPQ, 0x51, (60_000_000 // bpm).to_bytes(3, "big"))

    # The final chord, held for a bar under the last note, then a short breath.
    final = tick
    for name in ["F2", "C3"]:
        bass.note(final, BAR - 120, 2, note(name), 74)
    for name in ["A3", "C4", "F4", "A4"]:
        pad.note(final, BAR - 120, 3, note(name), 56)
    for name in ["F3", "A3", "C4", "F4"]:
        piano.note(final, BAR - 120, 1, note(name), 52)
    melody.note(final, BAR - 120, 0, note("F5"), 84)
    bells.note(final, BAR // 2, 4, note("F6"), 56)
    drums.note(final, PPQ // 4, DRUMS, TAMBOURINE, 40)
    end = final + BAR + PPQ

    tracks = [conductor] + parts
    header = b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), PPQ)
    return header + b"".join(t.chunk(end) for t in tracks)


# --- Checking the file --------------------------------------------------------------------

def read_vlq(data, pos):
    value = 0
    for _ in range(4):
        byte = data[pos]
        pos += 1
        value = (value << 7) | (byte & 0x7F)
        if not byte & 0x80:
            return value, pos
    raise ValueError("variable-length quantity longer than 4 bytes")


def check(data):
    """Parses the file back; returns (tracks, notes, seconds). Raises on any fault."""
    if data[:4] != b"MThd":
        raise ValueError("no MThd")
    length, fmt, ntracks, division = struct.unpack(">IHHH", data[4:14])
    if length != 6 or fmt != 1 or division != PPQ:
        raise ValueError("bad header")
    pos = 14
    tempo_changes = []
    notes = 0
    last_tick = 0
    for t in range(ntracks):
        if data[pos:pos + 4] != b"MTrk":
            raise ValueError("track %d: no MTrk" % t)
        (size,) = struct.unpack(">I", data[pos + 4:pos + 8])
        body = data[pos + 8:pos + 8 + size]
        if len(body) != size:
            raise ValueError("track %d: truncated" % t)
        pos += 8 + size
        p = 0
        tick = 0
        sounding = {}
        ended = False
        while p < len(body):
            if ended:
                raise ValueError("track %d: events after end of track" % t)
            delta, p = read_vlq(body, p)
            tick += delta
            status = body[p]
            if status == 0xFF:
                kind = body[p + 1]
                n, p = read_vlq(body, p + 2)
                if kind == 0x51:
                    tempo_changes.append((tick, int.from_bytes(body[p:p + 3], "big")))
                ended = kind == 0x2F
                p += n
            elif status & 0xF0 in (0x80, 0x90):
                key, vel = body[p + 1], body[p + 2]
                if key > 127 or vel > 127:
                    raise ValueError("track %d: data byte out of range" % t)
                ch = status & 0x0F
                if status & 0xF0 == 0x90 and vel > 0:
                    if (ch, key) in sounding:
                        raise ValueError("track %d: key %d struck twice at %d" % (t, key, tick))
                    sounding[(ch, key)] = tick
                    notes += 1
                else:
                    if (ch, key) not in sounding:
                        raise ValueError("track %d: note-off without note-on" % t)
                    del sounding[(ch, key)]
                p += 3
            elif status & 0xF0 in (0xB0,):
                p += 3
            elif status & 0xF0 in (0xC0,):
                p += 2
            else:
                raise ValueError("track %d: unexpected status 0x%02X" % (t, status))
        if not ended:
            raise ValueError("track %d: no end of track" % t)
        if sounding:
            raise ValueError("track %d: notes still sounding at the end" % t)
        last_tick = max(last_tick, tick)
    if pos != len(data):
        raise ValueError("trailing bytes")
    # Playing time through the tempo map.
    seconds = 0.0
    tempo = 500_000
    at = 0
    for tick, value in sorted(tempo_changes):
        seconds += (tick - at) * tempo / PPQ / 1e6
        at, tempo = tick, value
    seconds += (last_tick - at) * tempo / PPQ / 1e6
    return ntracks, notes, seconds


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "res", "demo", "music.mid")
    data = build()
    tracks, notes, seconds = check(data)
    if not 60.0 <= seconds <= 120.0:
        raise SystemExit("gen_carol: the piece lasts %.1f s, outside 1 to 2 minutes" % seconds)
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    with open(out, "wb") as f:
        f.write(data)
    print("wrote %s: %d bytes, %d tracks, %d notes, %d:%04.1f"
          % (out, len(data), tracks, notes, int(seconds // 60), seconds % 60))


if __name__ == "__main__":
    main()
