#!/usr/bin/env python3
"""Synthesises the game's sound effects into res/sounds/.

    pop.wav     a piece snaps into place       PCM mono  8-bit 11025 Hz, 2310 sample bytes
    drop.wav    a piece is put down            PCM mono  8-bit 11025 Hz, 3795 sample bytes
    push.wav    a piece is picked up / turned  PCM mono  8-bit 44100 Hz, 2874 sample bytes
    solved.wav  the puzzle is solved           PCM mono 16-bit 22050 Hz, about 1.1 s

The formats and lengths of the first three are fixed by the player. Everything here is
deterministic (fixed seeds, no time or platform input), so running the script again gives the
same files. Python 3 standard library only.

Usage: tools/gen_sounds.py [OUTPUT_DIR]      (default: res/sounds next to this script's folder)
"""

import math
import os
import random
import struct
import sys

# --- small signal toolkit ----------------------------------------------------------------------


def silence(n):
    return [0.0] * n


def sweep_sine(n, rate, f_start, f_end, glide, phase=0.0):
    """A sine whose frequency moves exponentially from f_start towards f_end with time constant
    glide (seconds). The phase is accumulated, so the sweep has no discontinuities."""
    out = []
    ph = phase
    for i in range(n):
        t = i / rate
        f = f_end + (f_start - f_end) * math.exp(-t / glide)
        out.append(math.sin(ph))
        ph += 2.0 * math.pi * f / rate
    return out


def sine(n, rate, freq, phase=0.0):
    return [math.sin(phase + 2.0 * math.pi * freq * i / rate) for i in range(n)]


def noise(n, seed):
    rng = random.Random(seed)
    return [rng.uniform(-1.0, 1.0) for _ in range(n)]


def decay(n, rate, tau, attack):
    """Raised-cosine attack of `attack` seconds from exact zero, then exponential decay."""
    a = max(1, int(attack * rate))
    env = []
    for i in range(n):
        t = i / rate
        e = math.exp(-t / tau)
        if i < a:
            e *= 0.5 - 0.5 * math.cos(math.pi * i / a)
        env.append(e)
    return env


def biquad(x, rate, kind, freq, q):
    """RBJ cookbook filter: 'lowpass', 'highpass' or 'bandpass' (constant 0 dB peak gain)."""
    w0 = 2.0 * math.pi * freq / rate
    cw, sw = math.cos(w0), math.sin(w0)
    alpha = sw / (2.0 * q)
    if kind == "lowpass":
        b = [(1 - cw) / 2, 1 - cw, (1 - cw) / 2]
    elif kind == "highpass":
        b = [(1 + cw) / 2, -(1 + cw), (1 + cw) / 2]
    elif kind == "bandpass":
        b = [alpha, 0.0, -alpha]
    else:
        raise ValueError(kind)
    a0, a1, a2 = 1 + alpha, -2 * cw, 1 - alpha
    b0, b1, b2 = b[0] / a0, b[1] / a0, b[2] / a0
    a1, a2 = a1 / a0, a2 / a0
    y = []
    x1 = x2 = y1 = y2 = 0.0
    for v in x:
        out = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1 = x1, v
        y2, y1 = y1, out
        y.append(out)
    return y


def mul(a, b):
    return [x * y for x, y in zip(a, b)]


def mix(n, *parts):
    """Sum of (gain, signal, offset_in_samples) triples into a buffer of n samples."""
    out = silence(n)
    for gain, sig, at in parts:
        for i, v in enumerate(sig):
            if 0 <= at + i < n:
                out[at + i] += gain * v
    return out


def fade_out(x, rate, seconds):
    """Raised-cosine fade over the last `seconds`, ending in exact silence."""
    n = len(x)
    m = min(n, max(2, int(seconds * rate)))
    for k in range(m):
        i = n - m + k
        x[i] *= 0.5 + 0.5 * math.cos(math.pi * (k + 1) / m)
    return x


def remove_dc(x, rate, corner=20.0):
    """One-pole DC blocker, so the waveform settles back to the centre line."""
    r = math.exp(-2.0 * math.pi * corner / rate)
    y, prev_x, prev_y = [], 0.0, 0.0
    for v in x:
        prev_y = v - prev_x + r * prev_y
        prev_x = v
        y.append(prev_y)
    return y


def normalise(x, peak):
    m = max(abs(v) for v in x)
    return [v * peak / m for v in x] if m > 0 else x


# --- the sounds ---------------------------------------------------------------------------------


def make_pop(rate, n):
    """A wood-block 'tok': a short bright click, a pitched knock falling from about 1.1 kHz to
    640 Hz, and an inharmonic upper partial that dies quickly."""
    click = biquad(noise(n, 1001), rate, "bandpass", 2600.0, 1.2)
    click = mul(click, decay(n, rate, 0.0025, 0.0006))
    body = mul(sweep_sine(n, rate, 1100.0, 640.0, 0.012), decay(n, rate, 0.030, 0.0012))
    upper = mul(sweep_sine(n, rate, 2900.0, 1730.0, 0.010), decay(n, rate, 0.010, 0.0008))
    low = mul(sweep_sine(n, rate, 420.0, 300.0, 0.02), decay(n, rate, 0.045, 0.002))
    x = mix(n, (0.9, click, 0), (1.0, body, 0), (0.35, upper, 0), (0.30, low, 0))
    x = remove_dc(x, rate)
    return normalise(fade_out(x, rate, 0.06), 0.80)


def make_drop(rate, n):
    """A soft thud, like a cardboard piece laid on a felt table: a low tone sinking from 160 Hz
    to 80 Hz, a muffled noise puff and a faint knock that gives it presence on small
    speakers."""
    tone = mul(sweep_sine(n, rate, 160.0, 80.0, 0.035), decay(n, rate, 0.070, 0.003))
    second = mul(sweep_sine(n, rate, 320.0, 160.0, 0.035), decay(n, rate, 0.040, 0.003))
    puff = biquad(biquad(noise(n, 2002), rate, "lowpass", 500.0, 0.7), rate, "lowpass", 500.0,
                  0.7)
    puff = mul(puff, decay(n, rate, 0.022, 0.002))
    knock = mul(sine(n, rate, 310.0), decay(n, rate, 0.018, 0.0015))
    x = mix(n, (1.0, tone, 0), (0.45, second, 0), (2.2, puff, 0), (0.22, knock, 0))
    x = remove_dc(x, rate)
    return normalise(fade_out(x, rate, 0.10), 0.85)


def make_push(rate, n):
    """A light tick: a very short high noise burst and a small 2.4 kHz ping."""
    burst = biquad(noise(n, 3003), rate, "bandpass", 4500.0, 1.5)
    burst = mul(burst, decay(n, rate, 0.0018, 0.0004))
    ping = mul(sine(n, rate, 2400.0), decay(n, rate, 0.0070, 0.0005))
    ping2 = mul(sine(n, rate, 5300.0), decay(n, rate, 0.0030, 0.0004))
    x = mix(n, (1.0, burst, 0), (0.55, ping, 0), (0.20, ping2, 0))
    x = remove_dc(x, rate)
    return normalise(fade_out(x, rate, 0.02), 0.55)


def bell(n, rate, freq, tau):
    """A soft glockenspiel-like note: the fundamental with weak, faster-dying overtones and a
    touch of vibrato-free shimmer from a slightly detuned second voice."""
    env = decay(n, rate, tau, 0.004)
    partials = [(1.0, 1.0, 1.0), (2.0, 0.28, 0.55), (3.0, 0.10, 0.35), (4.2, 0.05, 0.25)]
    out = silence(n)
    for ratio, gain, tau_scale in partials:
        f = freq * ratio
        if f >= rate / 2 * 0.9:
            continue
        e = decay(n, rate, tau * tau_scale, 0.004)
        s = sine(n, rate, f)
        for i in range(n):
            out[i] += gain * s[i] * e[i]
    detuned = sine(n, rate, freq * 1.003, 0.7)
    for i in range(n):
        out[i] += 0.25 * detuned[i] * env[i]
    return out


def make_solved(rate):
    """A rising major arpeggio C5 E5 G5 C6, the last note held with a soft chord under it."""
    n = int(1.15 * rate)
    c5, e5, g5, c6 = 523.25, 659.26, 783.99, 1046.50
    step = int(0.11 * rate)
    parts = [
        (0.75, bell(n, rate, c5, 0.22), 0),
        (0.75, bell(n, rate, e5, 0.22), step),
        (0.75, bell(n, rate, g5, 0.24), 2 * step),
        (0.95, bell(n, rate, c6, 0.38), 3 * step),
        (0.30, bell(n, rate, g5, 0.40), 3 * step),
        (0.25, bell(n, rate, e5, 0.40), 3 * step),
    ]
    x = mix(n, *parts)
    x = remove_dc(x, rate)
    return normalise(fade_out(x, rate, 0.25), 0.70)


# --- WAV writing ----------------------------------------------------------------------------------


def to_pcm(x, bits):
    if bits == 8:
        # Unsigned, centre 128.
        return bytes(max(0, min(255, 128 + int(round(v * 127.0)))) for v in x)
    return b"".join(struct.pack("<h", max(-32767, min(32767, int(round(v * 32767.0))))) for v in x)


def wav_bytes(samples, rate, bits):
    data = to_pcm(samples, bits)
    block = bits // 8
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate * block, block, bits)
    pad = b"\0" if len(data) % 2 else b""  # chunks are word aligned; the pad is not counted
    body = (b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" +
            struct.pack("<I", len(data)) + data + pad)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def check(name, samples, bits, expected_bytes=None):
    peak = max(abs(v) for v in samples)
    assert peak <= 0.95, f"{name}: peak {peak:.3f} would be too close to clipping"
    assert abs(samples[0]) < 1e-9 and abs(samples[-1]) < 1e-9, f"{name}: ends not silent"
    if expected_bytes is not None:
        assert len(samples) * bits // 8 == expected_bytes, f"{name}: wrong length"


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = argv[1] if len(argv) > 1 else os.path.join(here, "..", "res", "sounds")
    os.makedirs(out_dir, exist_ok=True)
    sounds = [
        ("pop.wav", make_pop(11025, 2310), 11025, 8, 2310),
        ("drop.wav", make_drop(11025, 3795), 11025, 8, 3795),
        ("push.wav", make_push(44100, 2874), 44100, 8, 2874),
        ("solved.wav", make_solved(22050), 22050, 16, None),
    ]
    for name, samples, rate, bits, size in sounds:
        check(name, samples, bits, size)
        path = os.path.join(out_dir, name)
        with open(path, "wb") as f:
            f.write(wav_bytes(samples, rate, bits))
        print(f"{os.path.normpath(path)}: {len(samples)} samples, {rate} Hz, {bits}-bit, "
              f"{len(samples) / rate:.3f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
