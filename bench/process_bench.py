#!/usr/bin/env python3
"""Measures the whole player process: CPU time and peak memory from its start until the board is
ready, and the CPU time of mouse moves over the board, on X servers of two screen sizes.

Every game runs in Xvfb without a window manager, with SDL_AUDIODRIVER=dummy. The CPU time of a
start is utime + stime of the player (all its threads) from its start until its user-interface thread has
been idle for two seconds; it is then killed and the times come from wait4(). The pictures are plasma fractals
made by ImageMagick with a fixed seed. The runs of all cases alternate, so that the machine's
changing load falls on every case alike; each figure is the median of the runs, and the ratios are
ratios of those medians, measured in one go. Mouse moves are timed in blocks, plain and dragging
in turn; their ratio is the median of the ratios of neighbouring blocks.

Usage: process_bench.py --player PLAYER --pack TESSORA_PACK [--runs N] [--moves N] [--perf DIR]

With --perf DIR nothing is timed: every game starts once under `perf record` (call graphs from
DWARF, the software clock), and the drag series of the mouse-move game is recorded by a perf
attached to the running player; the recordings go to DIR (linux-perf must be installed).
"""

import argparse
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time

CONVERT = "/usr/bin/convert"
IMPORT = "/usr/bin/import"

# The games: a picture (width, height), the size class, and the screen it runs on.
SCREENS = {"1080p": (1920, 1080), "4K": (3840, 2160)}
GAMES = {
    "4 pieces, 1080p": ((143, 142), 1, "1080p"),
    "1,000 pieces, 1080p": ((1600, 1000), 4, "1080p"),
    "4 pieces, 4K": ((143, 142), 1, "4K"),
    "4,500 pieces, 4K": ((3600, 2000), 4, "4K"),
}
# The game whose mouse moves are timed.
MOVES_GAME = "1,000 pieces, 1080p"

IDLE_SECONDS = 2.0
POLL = 0.05
# The user-interface thread counts as idle while it uses less CPU than this over the idle time.
# (The audio thread of SDL mixes without a pause while the device is open, so the process as a
# whole is never idle; its time counts all the same.)
IDLE_SLACK_NS = 1_000_000


def thread_cpu_ns(pid, tid):
    try:
        with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
            return int(f.read().split()[0])
    except (FileNotFoundError, ProcessLookupError):
        return None


def process_cpu_ns(pid):
    """CPU time of every living thread of pid, in nanoseconds (the scheduler's own count)."""
    try:
        tids = os.listdir(f"/proc/{pid}/task")
    except FileNotFoundError:
        return None
    return sum(t for t in (thread_cpu_ns(pid, tid) for tid in tids) if t is not None)


def wait_idle(pid, seconds=IDLE_SECONDS, limit=120.0):
    """Waits until the user-interface thread of pid has used (almost) no CPU for seconds; False
    when the process ended or that never happened."""
    history = []  # (time, cpu)
    start = time.monotonic()
    while time.monotonic() - start < limit:
        cpu = thread_cpu_ns(pid, pid)
        if cpu is None:
            return False
        now = time.monotonic()
        history.append((now, cpu))
        while len(history) > 1 and now - history[1][0] >= seconds:
            history.pop(0)
        if now - history[0][0] >= seconds and cpu - history[0][1] < IDLE_SLACK_NS:
            return True
        time.sleep(POLL)
    return False


class XServer:
    """Xvfb with one screen of the given size, no window manager."""

    def __init__(self, width, height):
        read, write = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", f"{width}x{height}x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read, 16)
            if not chunk:
                raise RuntimeError("Xvfb did not start")
            number += chunk
        os.close(read)
        self.display = ":" + number.decode().strip()

    def close(self):
        self.proc.terminate()
        self.proc.wait()


def child_of(pid, limit=10.0):
    """The first child process of pid, once it has one."""
    start = time.monotonic()
    while time.monotonic() - start < limit:
        try:
            with open(f"/proc/{pid}/task/{pid}/children") as f:
                children = f.read().split()
        except FileNotFoundError:
            children = []
        if children:
            return int(children[0])
        time.sleep(0.01)
    raise RuntimeError("perf started no player")


class Player:
    def __init__(self, puzzle, display, work, perf_data=None):
        self.tmp = tempfile.mkdtemp(dir=work)
        runtime = tempfile.mkdtemp(dir=work)
        # A state directory of its own: a game kept after the timed drag would otherwise make
        # the next start of the same puzzle ask whether to go on with it.
        state = tempfile.mkdtemp(dir=work)
        env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy", TMPDIR=self.tmp,
                   XDG_RUNTIME_DIR=runtime, XDG_STATE_HOME=state, QT_QPA_PLATFORM="xcb")
        env.pop("WAYLAND_DISPLAY", None)
        command = [puzzle]
        if perf_data:
            command = ["perf", "record", "-q", "-e", "cpu-clock", "-F", "2000",
                       "--call-graph", "dwarf,32768", "-o", perf_data, "--", puzzle]
        self.proc = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        self.pid = child_of(self.proc.pid) if perf_data else self.proc.pid

    def kill(self):
        """Ends the player; returns (CPU seconds, peak resident MiB) over its whole life."""
        if self.pid != self.proc.pid:
            # Under perf: the player is perf's child; perf writes its recording when it ends.
            os.kill(self.pid, signal.SIGKILL)
            self.proc.wait()
            return float("nan"), float("nan")
        os.kill(self.pid, signal.SIGKILL)
        _, _, usage = os.wait4(self.pid, 0)
        self.proc.returncode = -9
        return usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024.0


def make_puzzles(pack, player, work):
    puzzles = {}
    for name, ((w, h), size, _) in GAMES.items():
        picture = os.path.join(work, f"plasma-{w}x{h}.jpg")
        if not os.path.exists(picture):
            subprocess.run([CONVERT, "-seed", "7", "-size", f"{w}x{h}", "plasma:fractal",
                            "-quality", "92", picture], check=True)
        out = os.path.join(work, f"puzzle-{w}x{h}-{size}")
        if not os.path.exists(out):
            subprocess.run([pack, "--player", player, "--picture", picture, "--size", str(size),
                            "--arrange", "2", "--rotation", "on", "--output", out], check=True,
                           stdout=subprocess.DEVNULL)
        puzzles[name] = out
    return puzzles


def screenshot(display, width, height):
    raw = subprocess.run([IMPORT, "-display", display, "-window", "root", "-depth", "8", "rgb:-"],
                         check=True, capture_output=True).stdout
    assert len(raw) == width * height * 3
    return raw


def window_rects(display, name):
    """Geometry of the viewable windows titled name: (x, y, w, h)."""
    ids = subprocess.run(["xdotool", "search", "--name", f"^{name}$"], capture_output=True,
                         text=True, env=dict(os.environ, DISPLAY=display)).stdout.split()
    rects = []
    for wid in ids:
        info = subprocess.run(["xwininfo", "-display", display, "-id", wid], capture_output=True,
                              text=True).stdout
        fields = {}
        for line in info.splitlines():
            key, _, value = line.strip().partition(":")
            fields[key] = value.strip()
        if fields.get("Map State") == "IsViewable":
            rects.append((int(fields["Absolute upper-left X"]), int(fields["Absolute upper-left Y"]),
                          int(fields["Width"]), int(fields["Height"])))
    return rects


def find_piece(raw, width, height, avoid):
    """A screen point in the upper half of the board on a piece's body: the centre of a 15 x 15
    block without any pixel of the board's colour (the commonest one), outside the windows in
    avoid."""
    def colour(x, y):
        i = (y * width + x) * 3
        return tuple(raw[i:i + 3])

    counts = {}
    for y in range(100, height - 100, 7):
        for x in range(0, width, 7):
            c = colour(x, y)
            counts[c] = counts.get(c, 0) + 1
    back = max(counts, key=counts.get)

    def avoided(x, y):
        return any(ax - 130 <= x < ax + aw + 130 and ay - 130 <= y < ay + ah + 130
                   for ax, ay, aw, ah in avoid)

    for y in range(200, height // 2, 9):
        for x in range(200, width - 200, 9):
            if avoided(x, y):
                continue
            if all(colour(x + dx, y + dy) != back for dx in range(-7, 8, 2)
                   for dy in range(-7, 8, 2)):
                return x, y
    raise RuntimeError("no piece found on the board")


def move_path(x, y, moves):
    """moves points near (x, y), 4 pixels apart, to and fro along a diagonal."""
    points = []
    for k in range(moves):
        t = k % 60
        d = 4 * (t if t < 30 else 60 - t)
        points.append((x + d, y + d // 2))
    return points


def xdotool(display, *args):
    subprocess.run(["xdotool", *map(str, args)], check=True, env=dict(os.environ, DISPLAY=display))


def time_moves(player, display, points, pause):
    """CPU nanoseconds of the player while the pointer moves through points, pause apart."""
    chain = []
    for x, y in points:
        chain += ["mousemove", x, y, "sleep", pause]
    wait_idle(player.pid, 0.5)
    before = process_cpu_ns(player.pid)
    xdotool(display, *chain)
    wait_idle(player.pid, 0.5)
    return process_cpu_ns(player.pid) - before


def find_drag_point(display, screen):
    """A point on a piece's body of the game shown on display, away from the progress window."""
    w, h = SCREENS[screen]
    # Away from the progress window (the main window is as large as the screen).
    avoid = [r for r in window_rects(display, "Tessora Christmas Edition") if r[2] < w // 2]
    return find_piece(screenshot(display, w, h), w, h, avoid)


def profile(player, pack, out, moves):
    """Records every start, and a drag, with perf into out."""
    os.makedirs(out, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="tessora-process-profile.") as work:
        puzzles = make_puzzles(pack, player, work)
        servers = {name: XServer(*size) for name, size in SCREENS.items()}
        try:
            for name, (_, _, screen) in GAMES.items():
                data = os.path.join(out, "start-" + name.replace(",", "").replace(" ", "-") + ".data")
                p = Player(puzzles[name], servers[screen].display, work, data)
                idle = wait_idle(p.pid)
                p.kill()
                if not idle:
                    raise RuntimeError(f"{name}: the player ended or never went idle")
                print(f"{name}: {data}", flush=True)
            screen = GAMES[MOVES_GAME][2]
            display = servers[screen].display
            p = Player(puzzles[MOVES_GAME], display, work)
            try:
                if not wait_idle(p.pid):
                    raise RuntimeError("the player ended or never went idle")
                x, y = find_drag_point(display, screen)
                points = move_path(x, y, moves)
                xdotool(display, "mousemove", x, y)
                wait_idle(p.pid, 0.5)
                xdotool(display, "mousedown", 1)
                for kind in ("drag", "plain"):
                    if kind == "plain":
                        xdotool(display, "mouseup", 1)
                        wait_idle(p.pid, 0.5)
                    data = os.path.join(out, f"moves-{kind}.data")
                    perf = subprocess.Popen(
                        ["perf", "record", "-q", "-e", "cpu-clock", "-F", "2000", "--call-graph",
                         "dwarf,32768", "-p", str(p.pid), "-o", data],
                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                    time.sleep(0.5)
                    chain = []
                    for px, py in points:
                        chain += ["mousemove", px, py, "sleep", 0.005]
                    xdotool(display, *chain)
                    perf.send_signal(signal.SIGINT)
                    perf.wait()
                    print(f"mouse moves, {kind}: {data}", flush=True)
            finally:
                p.kill()
        finally:
            for server in servers.values():
                server.close()
    return 0


# Mouse moves are timed in blocks of this many, plain and dragging in turn, so that a slow
# spell of the machine falls on both alike.
MOVE_BLOCK = 120
# A change of the game is kept a second after it; the writing must not fall into the next block.
KEEP_DELAY = 1.3


def time_move_blocks(player, display, x, y, moves):
    """CPU microseconds per mouse move over the board without a button and while dragging the
    piece at (x, y), in alternating blocks of MOVE_BLOCK moves to and fro from (x, y); every
    block ends back at (x, y), so the piece is where it was for the next one. Returns a pair
    (plain, dragging) for every pair of blocks."""
    path = move_path(x, y, MOVE_BLOCK) + [(x, y)]
    pairs = []
    for block in range(max(1, moves // MOVE_BLOCK)):
        spent = {}
        for kind in ("plain", "drag") if block % 2 == 0 else ("drag", "plain"):
            if kind == "drag":
                xdotool(display, "mousemove", x, y)
                wait_idle(player.pid, 0.3)
                xdotool(display, "mousedown", 1)
            spent[kind] = time_moves(player, display, path, 0.005) / len(path) / 1e3
            if kind == "drag":
                xdotool(display, "mouseup", 1)
                time.sleep(KEEP_DELAY)
        pairs.append((spent["plain"], spent["drag"]))
    return pairs


def median(values):
    return statistics.median(values) if values else float("nan")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--player", required=True)
    parser.add_argument("--pack", required=True)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--moves", type=int, default=1000)
    parser.add_argument("--perf", metavar="DIR")
    args = parser.parse_args()
    player = os.path.realpath(args.player)
    pack = os.path.realpath(args.pack)
    if args.perf:
        return profile(player, pack, os.path.realpath(args.perf), args.moves)

    with tempfile.TemporaryDirectory(prefix="tessora-process-bench.") as work:
        puzzles = make_puzzles(pack, player, work)
        servers = {name: XServer(*size) for name, size in SCREENS.items()}
        try:
            cpu = {name: [] for name in GAMES}
            rss = {name: [] for name in GAMES}
            plain, dragging, ratios = [], [], []  # per pair of blocks of moves
            print(f"load average before: {open('/proc/loadavg').read().split()[:3]}", flush=True)
            for run in range(args.runs):
                for name, (_, _, screen) in GAMES.items():
                    p = Player(puzzles[name], servers[screen].display, work)
                    idle = wait_idle(p.pid)
                    spent, peak = p.kill()
                    if not idle:
                        raise RuntimeError(f"{name}: the player ended or never went idle")
                    cpu[name].append(spent * 1e3)
                    rss[name].append(peak)
                    print(f"run {run + 1}: {name}: {spent * 1e3:.0f} ms CPU, {peak:.0f} MiB",
                          flush=True)
                # The mouse moves, in a game of their own.
                screen = GAMES[MOVES_GAME][2]
                display = servers[screen].display
                w, h = SCREENS[screen]
                p = Player(puzzles[MOVES_GAME], display, work)
                try:
                    if not wait_idle(p.pid):
                        raise RuntimeError("the player ended or never went idle")
                    x, y = find_drag_point(display, screen)
                    pairs = time_move_blocks(p, display, x, y, args.moves)
                    plain += [a for a, _ in pairs]
                    dragging += [b for _, b in pairs]
                    ratios += [b / a for a, b in pairs]
                    # The piece must go with the pointer.
                    before = screenshot(display, w, h)
                    xdotool(display, "mousemove", x, y)
                    wait_idle(p.pid, 0.3)
                    xdotool(display, "mousedown", 1)
                    for k in range(1, 11):
                        xdotool(display, "mousemove", x + 8 * k, y + 4 * k)
                    xdotool(display, "mouseup", 1)
                    wait_idle(p.pid, 0.5)
                    after = screenshot(display, w, h)
                    changed = sum(before[i:i + 3] != after[i:i + 3]
                                  for i in range(((y - 40) * w + x - 40) * 3,
                                                 ((y + 40) * w + x - 40) * 3, 3))
                    if changed < 500:
                        raise RuntimeError(f"the drag at {x}, {y} moved no piece")
                finally:
                    p.kill()
                print(f"run {run + 1}: mouse moves: " + ", ".join(
                    f"{a:.0f} / {b:.0f}" for a, b in pairs) + " us plain / dragging", flush=True)
            print(f"load average after: {open('/proc/loadavg').read().split()[:3]}")
        finally:
            for server in servers.values():
                server.close()

    m = {name: median(values) for name, values in cpu.items()}
    print()
    print("| game | CPU to the ready board (median) | peak resident (median) |")
    print("| --- | --- | --- |")
    for name in GAMES:
        print(f"| {name} | {m[name]:.0f} ms | {median(rss[name]):.0f} MiB |")
    print()
    print("| ratio | measured | goal |")
    print("| --- | --- | --- |")
    print(f"| 1,000 pieces / 4 pieces, 1080p | {m['1,000 pieces, 1080p'] / m['4 pieces, 1080p']:.2f} x"
          " | <= 1.3 x |")
    print(f"| 4 pieces, 4K / 1080p | {m['4 pieces, 4K'] / m['4 pieces, 1080p']:.2f} x | <= 1.2 x |")
    print(f"| 4,500 pieces, 4K / 4 pieces, 4K | {m['4,500 pieces, 4K'] / m['4 pieces, 4K']:.2f} x"
          " | <= 2 x |")
    # The median of the ratios of neighbouring blocks: a slow spell of the machine, which makes
    # every thread of the player (even the audio thread) several times dearer for a second or
    # two, falls on one pair of blocks, not on one side of the ratio.
    print(f"| mouse move dragging / not dragging | {median(ratios):.2f} x"
          f" (medians {median(dragging):.0f} / {median(plain):.0f} us) | <= 1.3 x |")
    print(f"| peak resident: 4 pieces 4K / 1,000 pieces 1080p / 4,500 pieces 4K |"
          f" {median(rss['4 pieces, 4K']):.0f} / {median(rss['1,000 pieces, 1080p']):.0f} /"
          f" {median(rss['4,500 pieces, 4K']):.0f} MiB | <= 100 / <= 75 / <= 150 MiB |")


if __name__ == "__main__":
    sys.exit(main())
