#!/usr/bin/env python3
"""The player as a Wayland client: CPU time and peak memory from its start until it is idle with
the board ready, on a 3840 x 2160 output of weston (headless, pixman) at scale 1 and at scale 2
(the same device pixels, half the logical ones), for the ratios of the two.

The CPU time is utime + stime of the player (all its threads, from /proc) from its start until it
has used no CPU for two seconds; the peak memory is its VmHWM then. The games alternate, so that
the machine's changing load falls on every case alike; each figure is the median of the runs.
The pictures are plasma fractals made by ImageMagick with a fixed seed.

Usage: wayland_bench.py --player PLAYER --pack TESSORA_PACK [--runs N]
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

CONVERT = "/usr/bin/convert"
# name: (picture width, height), size class.
GAMES = {"4 pieces": ((143, 142), 1), "1,000 pieces": ((1600, 1000), 4)}
SCALES = (1, 2)
TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def peak_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def start_weston(work, scale):
    socket = f"bench-{scale}"
    log = open(os.path.join(work, f"weston-{scale}.log"), "w")
    proc = subprocess.Popen(
        ["weston", "--backend=headless-backend.so", f"--socket={socket}",
         f"--width={3840 // scale}", f"--height={2160 // scale}", f"--scale={scale}",
         "--use-pixman", "--idle-time=0"],
        env=dict(os.environ, XDG_RUNTIME_DIR=os.path.join(work, "runtime")),
        stdout=log, stderr=subprocess.STDOUT)
    path = os.path.join(work, "runtime", socket)
    for _ in range(200):
        if os.path.exists(path):
            time.sleep(1)  # the shell's client starts
            return proc, socket
        time.sleep(0.1)
    sys.exit(f"weston at scale {scale} did not start")


def run_game(work, puzzle, socket):
    tmp = tempfile.mkdtemp(dir=work)
    env = dict(os.environ, XDG_RUNTIME_DIR=os.path.join(work, "runtime"), WAYLAND_DISPLAY=socket,
               XDG_SESSION_TYPE="wayland", QT_QPA_PLATFORM="wayland", TMPDIR=tmp,
               XDG_STATE_HOME=os.path.join(tmp, "state"), SDL_AUDIODRIVER="dummy")
    env.pop("DISPLAY", None)
    proc = subprocess.Popen([puzzle], env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    last, still = -1.0, 0.0
    while still < 2.0:
        time.sleep(0.25)
        cpu = cpu_seconds(proc.pid)
        still = still + 0.25 if cpu == last else 0.0
        last = cpu
    peak = peak_kib(proc.pid)
    proc.kill()
    proc.wait()
    subprocess.run(["rm", "-rf", tmp], check=True)
    return last, peak


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--player", required=True)
    parser.add_argument("--pack", required=True)
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="tessora-wayland-bench.")
    os.mkdir(os.path.join(work, "runtime"), 0o700)
    puzzles = {}
    for name, ((w, h), size) in GAMES.items():
        picture = os.path.join(work, f"{w}x{h}.bmp")
        subprocess.run([CONVERT, "-seed", "7", "-size", f"{w}x{h}", "plasma:fractal",
                        "-type", "TrueColor", f"BMP3:{picture}"], check=True)
        puzzles[name] = os.path.join(work, f"puzzle-{w}x{h}")
        subprocess.run([args.pack, "--player", args.player, "--output", puzzles[name],
                        "--picture", picture, "--size", str(size), "--arrange", "2",
                        "--ghost", "off", "--rotation", "off"], check=True,
                       stdout=subprocess.DEVNULL)
    westons = {scale: start_weston(work, scale) for scale in SCALES}
    results = {(name, scale): [] for name in GAMES for scale in SCALES}
    try:
        for _ in range(args.runs):
            for name in GAMES:
                for scale in SCALES:
                    results[(name, scale)].append(run_game(work, puzzles[name], westons[scale][1]))
    finally:
        for proc, _ in westons.values():
            proc.kill()
            proc.wait()
        subprocess.run(["rm", "-rf", work], check=True)
    print(f"{'game':<16} {'scale':>5} {'CPU s':>7} {'peak MiB':>9}")
    for name in GAMES:
        medians = {}
        for scale in SCALES:
            runs = results[(name, scale)]
            cpu = statistics.median(r[0] for r in runs)
            peak = statistics.median(r[1] for r in runs) / 1024
            medians[scale] = (cpu, peak)
            print(f"{name:<16} {scale:>5} {cpu:>7.2f} {peak:>9.1f}")
        (c1, p1), (c2, p2) = medians[1], medians[2]
        print(f"{name:<16} ratio 2 / 1: CPU {c2 / c1:.2f} x, peak memory {p2 / p1:.2f} x")


if __name__ == "__main__":
    main()
