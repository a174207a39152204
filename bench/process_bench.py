#!/usr/bin/env python3
"""Measures the whole player process: CPU time and peak memory from its start until the board is
ready, the CPU it uses a second once idle, and the CPU time of mouse moves over the board, on X
servers of two screen sizes; every start also as a ratio to the floor, the barest Qt program with
the parts of the player's window (bench/floor_window.cpp), started in turn with the games.

Every game runs in Xvfb without a window manager, with SDL_AUDIODRIVER=dummy. The CPU time of a
start is utime + stime of the player (all its threads) from its start until its user-interface thread has
been idle for two seconds; it is then killed and the times come from wait4(). The pictures are plasma fractals
made by ImageMagick with a fixed seed. The runs of all cases alternate, so that the machine's
changing load falls on every case alike; each figure is the median of the runs, and the ratios are
ratios of those medians, measured in one go. Some games run on the 4K screen at a device pixel
ratio of 2 (QT_SCALE_FACTOR=2) beside the same game at ratio 1, for the ratios of the two. Mouse moves are timed in blocks, plain and dragging
in turn; their ratio is the median of the ratios of neighbouring blocks.

Usage: process_bench.py --player PLAYER --pack TESSORA_PACK [--floor FLOOR]
                        [--before PLAYER --before-pack TESSORA_PACK] [--runs N] [--moves N] [--perf DIR]

--floor adds the floor to every run; --before adds a second build (the one before a change) to
every run, its games in turn with the first build's, and prints its figures and the ratios of the
two. --moves 0 leaves the mouse moves out.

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

# The games: a picture (width, height), the size class, the screen it runs on, whether the
# puzzle carries music (the demo tune; music is on in a new game), and the device pixel ratio
# the player is given (QT_SCALE_FACTOR; at 2 on the 4K screen the board has as many logical
# pixels as at 1080p, and the same puzzle is laid out as there and drawn at twice the detail).
SCREENS = {"1080p": (1920, 1080), "4K": (3840, 2160)}
GAMES = {
    "4 pieces, 1080p": ((143, 142), 1, "1080p", False, 1),
    "1,000 pieces, 1080p": ((1600, 1000), 4, "1080p", False, 1),
    "4 pieces, 4K": ((143, 142), 1, "4K", False, 1),
    "4,500 pieces, 4K": ((3600, 2000), 4, "4K", False, 1),
    "4 pieces with music, 1080p": ((143, 142), 1, "1080p", True, 1),
    "1,000 pieces, 4K": ((1600, 1000), 4, "4K", False, 1),
    "4 pieces, 4K, ratio 2": ((143, 142), 1, "4K", False, 2),
    "1,000 pieces, 4K, ratio 2": ((1600, 1000), 4, "4K", False, 2),
    # A picture that fills the 4K board at both ratios (as many device pixels at both): the same
    # puzzle at ratio 1 has four times the pieces, each a quarter of the device pixels; at size
    # class 1 it has as many pieces as at ratio 2, each of the same device pixels.
    "4K picture, 4K": ((3840, 2160), 4, "4K", False, 1),
    "4K picture, 4K, ratio 2": ((3840, 2160), 4, "4K", False, 2),
    "4K picture, 4K, large pieces": ((3840, 2160), 1, "4K", False, 1),
}
MUSIC = os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "res", "demo", "music.mid")
# The game whose mouse moves are timed.
MOVES_GAME = "1,000 pieces, 1080p"
# The floor's name in the tables.
FLOOR = "floor"

IDLE_SECONDS = 2.0
POLL = 0.05
# The user-interface thread counts as idle while it uses less CPU than this over the idle time.
# (The audio thread of SDL mixes without a pause while the device is open, so the process as a
# whole is never idle; its time counts all the same.)
IDLE_SLACK_NS = 1_000_000
# Once idle, the CPU of the whole process is measured over this many seconds: the cost of a
# puzzle left open.
IDLE_WINDOW = 4.0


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
    def __init__(self, puzzle, display, work, perf_data=None, ratio=1):
        self.tmp = tempfile.mkdtemp(dir=work)
        runtime = tempfile.mkdtemp(dir=work)
        # A state directory of its own: a game kept after the timed drag would otherwise make
        # the next start of the same puzzle ask whether to go on with it.
        state = tempfile.mkdtemp(dir=work)
        env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy", TMPDIR=self.tmp,
                   XDG_RUNTIME_DIR=runtime, XDG_STATE_HOME=state, QT_QPA_PLATFORM="xcb")
        env.pop("WAYLAND_DISPLAY", None)
        env.pop("QT_SCALE_FACTOR", None)
        if ratio != 1:
            env["QT_SCALE_FACTOR"] = str(ratio)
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


def make_puzzles(pack, player, work, tag=""):
    puzzles = {}
    for name, ((w, h), size, _, music, _) in GAMES.items():
        picture = os.path.join(work, f"plasma-{w}x{h}.jpg")
        if not os.path.exists(picture):
            subprocess.run([CONVERT, "-seed", "7", "-size", f"{w}x{h}", "plasma:fractal",
                            "-quality", "92", picture], check=True)
        out = os.path.join(work, f"puzzle{tag}-{w}x{h}-{size}{'-music' if music else ''}")
        if not os.path.exists(out):
            subprocess.run([pack, "--player", player, "--picture", picture, "--size", str(size),
                            "--arrange", "2", "--rotation", "on", "--output", out] +
                           (["--music", MUSIC] if music else []), check=True,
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
            for name, (_, _, screen, _, ratio) in GAMES.items():
                data = os.path.join(out, "start-" + name.replace(",", "").replace(" ", "-") + ".data")
                p = Player(puzzles[name], servers[screen].display, work, data, ratio)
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


def idle_cost(pid, seconds=IDLE_WINDOW):
    """CPU milliseconds a second that the whole process pid uses over seconds."""
    before = process_cpu_ns(pid)
    time.sleep(seconds)
    after = process_cpu_ns(pid)
    return (after - before) / 1e6 / seconds


def time_start(program, display, work, ratio=1):
    """Starts program (at the device pixel ratio) and waits until it is idle. Returns (CPU ms to
    the ready board, peak MiB, idle CPU ms a second). The CPU of the idle window is not counted
    in the start."""
    p = Player(program, display, work, ratio=ratio)
    idle = wait_idle(p.pid)
    idle_ms = idle_cost(p.pid) if idle else float("nan")
    spent, peak = p.kill()
    if not idle:
        raise RuntimeError(f"{program}: ended or never went idle")
    return spent * 1e3 - idle_ms * IDLE_WINDOW, peak, idle_ms


def time_mouse_moves(program, display, screen, work, moves):
    """Pairs (plain, dragging) of CPU microseconds a mouse move, see time_move_blocks."""
    w, h = SCREENS[screen]
    p = Player(program, display, work)
    try:
        if not wait_idle(p.pid):
            raise RuntimeError("the player ended or never went idle")
        x, y = find_drag_point(display, screen)
        pairs = time_move_blocks(p, display, x, y, moves)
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
                      for i in range(((y - 40) * w + x - 40) * 3, ((y + 40) * w + x - 40) * 3, 3))
        if changed < 500:
            raise RuntimeError(f"the drag at {x}, {y} moved no piece")
    finally:
        p.kill()
    return pairs


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--player", required=True)
    parser.add_argument("--pack", required=True)
    parser.add_argument("--floor", help="the floor program (bench/floor_window.cpp)")
    parser.add_argument("--before", metavar="PLAYER", help="a second build, run in turn")
    parser.add_argument("--before-pack", metavar="TESSORA_PACK")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--moves", type=int, default=1000)
    parser.add_argument("--perf", metavar="DIR")
    args = parser.parse_args()
    player = os.path.realpath(args.player)
    pack = os.path.realpath(args.pack)
    if args.perf:
        return profile(player, pack, os.path.realpath(args.perf), args.moves)
    if bool(args.before) != bool(args.before_pack):
        parser.error("--before and --before-pack go together")

    builds = {"": (player, pack)}
    if args.before:
        builds["before"] = (os.path.realpath(args.before), os.path.realpath(args.before_pack))
    with tempfile.TemporaryDirectory(prefix="tessora-process-bench.") as work:
        # Every case: (build, game) -> program, screen, ratio. The floor has one case per screen.
        cases = {}
        for build, (build_player, build_pack) in builds.items():
            puzzles = make_puzzles(build_pack, build_player, work, build)
            for name, (_, _, screen, _, ratio) in GAMES.items():
                cases[(build, name)] = (puzzles[name], screen, ratio)
        if args.floor:
            for screen in SCREENS:
                cases[(FLOOR, screen)] = (os.path.realpath(args.floor), screen, 1)
        servers = {name: XServer(*size) for name, size in SCREENS.items()}
        try:
            cpu = {case: [] for case in cases}
            rss = {case: [] for case in cases}
            idle = {case: [] for case in cases}
            moves = {build: ([], [], []) for build in builds}  # plain, dragging, ratios
            print(f"load average before: {open('/proc/loadavg').read().split()[:3]}", flush=True)
            order = list(cases)
            for run in range(args.runs):
                # Each run starts one case further on, so that no case always follows the same one.
                shift = run % len(order)
                for case in order[shift:] + order[:shift]:
                    program, screen, ratio = cases[case]
                    spent, peak, idle_ms = time_start(program, servers[screen].display, work,
                                                      ratio)
                    cpu[case].append(spent)
                    rss[case].append(peak)
                    idle[case].append(idle_ms)
                    print(f"run {run + 1}: {label(case)}: {spent:.0f} ms CPU, {peak:.0f} MiB,"
                          f" idle {idle_ms:.2f} ms/s", flush=True)
                if args.moves <= 0:
                    continue
                screen = GAMES[MOVES_GAME][2]
                for build in builds:
                    pairs = time_mouse_moves(cases[(build, MOVES_GAME)][0],
                                             servers[screen].display, screen, work, args.moves)
                    plain, dragging, ratios = moves[build]
                    plain += [a for a, _ in pairs]
                    dragging += [b for _, b in pairs]
                    ratios += [b / a for a, b in pairs]
                    print(f"run {run + 1}: {label((build, 'mouse moves'))}: " + ", ".join(
                        f"{a:.0f} / {b:.0f}" for a, b in pairs) + " us plain / dragging",
                          flush=True)
            print(f"load average after: {open('/proc/loadavg').read().split()[:3]}")
        finally:
            for server in servers.values():
                server.close()

    m = {case: median(values) for case, values in cpu.items()}
    r = {case: median(values) for case, values in rss.items()}
    print()
    print("| start | CPU to the ready board (median) | peak resident (median) | idle CPU a second |"
          + (" CPU / floor | peak / floor |" if args.floor else ""))
    print("| --- | --- | --- | --- |" + (" --- | --- |" if args.floor else ""))
    for case in cases:
        screen = cases[case][1]
        row = f"| {label(case)} | {m[case]:.0f} ms | {r[case]:.0f} MiB | {median(idle[case]):.2f} ms |"
        if args.floor:
            floor = (FLOOR, screen)
            row += f" {m[case] / m[floor]:.2f} x | {r[case] / r[floor]:.2f} x |"
        print(row)
    for build in builds:
        g = {name: m[(build, name)] for name in GAMES}
        prefix = f"{build}: " if build else ""
        print()
        print(f"| {prefix}ratio | measured | goal |")
        print("| --- | --- | --- |")
        if args.floor:
            f1080, floor_rss = m[(FLOOR, "1080p")], r[(FLOOR, "1080p")]
            print(f"| 4 pieces, 1080p / floor: CPU | {g['4 pieces, 1080p'] / f1080:.2f} x | <= 1.2 x |")
            print(f"| 1,000 pieces, 1080p / floor: CPU | {g['1,000 pieces, 1080p'] / f1080:.2f} x"
                  " | <= 1.3 x |")
            print(f"| 4 pieces, 1080p / floor: peak memory |"
                  f" {r[(build, '4 pieces, 1080p')] / floor_rss:.2f} x | <= 1.3 x |")
        print(f"| idle CPU a second, 4 pieces, 1080p | {median(idle[(build, '4 pieces, 1080p')]):.2f} ms"
              " | <= 1 ms |")
        print(f"| 1,000 pieces / 4 pieces, 1080p | {g['1,000 pieces, 1080p'] / g['4 pieces, 1080p']:.2f} x"
              " | <= 1.3 x |")
        print(f"| 4 pieces, 4K / 1080p | {g['4 pieces, 4K'] / g['4 pieces, 1080p']:.2f} x | <= 1.2 x |")
        print(f"| 4,500 pieces, 4K / 4 pieces, 4K | {g['4,500 pieces, 4K'] / g['4 pieces, 4K']:.2f} x"
              " | <= 2 x |")
        # The same puzzle on the same 4K screen at device pixel ratio 2 against 1.
        print(f"| 4 pieces, 4K: ratio 2 / ratio 1 | {g['4 pieces, 4K, ratio 2'] / g['4 pieces, 4K']:.2f} x"
              " | <= 1.2 x |")
        print(f"| 1,000 pieces, 4K: ratio 2 / ratio 1 |"
              f" {g['1,000 pieces, 4K, ratio 2'] / g['1,000 pieces, 4K']:.2f} x | <= 1.5 x |")
        for pieces in ("4 pieces", "1,000 pieces"):
            one, two = r[(build, f"{pieces}, 4K")], r[(build, f"{pieces}, 4K, ratio 2")]
            print(f"| {pieces}, 4K: peak memory ratio 2 / ratio 1 | {two / one:.2f} x"
                  f" ({two:.0f} / {one:.0f} MiB) | <= 1.1 x |")
        # The picture that fills the board at both ratios, against the same puzzle and against
        # the puzzle of as many pieces at ratio 1.
        two = (build, "4K picture, 4K, ratio 2")
        for one, what in (((build, "4K picture, 4K"), "same puzzle"),
                          ((build, "4K picture, 4K, large pieces"), "as many pieces")):
            print(f"| 4K picture, ratio 2 / ratio 1 ({what}): CPU | {m[two] / m[one]:.2f} x"
                  f" ({m[two]:.0f} / {m[one]:.0f} ms) | — |")
            print(f"| 4K picture, ratio 2 / ratio 1 ({what}): peak memory |"
                  f" {r[two] / r[one]:.2f} x ({r[two]:.0f} / {r[one]:.0f} MiB) | <= 1.1 x |")
        plain, dragging, ratios = moves[build]
        if ratios:
            # The median of the ratios of neighbouring blocks: a slow spell of the machine, which
            # makes every thread of the player several times dearer for a second or two, falls
            # on one pair of blocks, not on one side of the ratio.
            print(f"| mouse move dragging / not dragging | {median(ratios):.2f} x"
                  f" (medians {median(dragging):.0f} / {median(plain):.0f} us) | <= 1.3 x |")
        print(f"| peak resident: 4 pieces 4K / 1,000 pieces 1080p / 4,500 pieces 4K |"
              f" {r[(build, '4 pieces, 4K')]:.0f} / {r[(build, '1,000 pieces, 1080p')]:.0f} /"
              f" {r[(build, '4,500 pieces, 4K')]:.0f} MiB | <= 100 / <= 75 / <= 150 MiB |")
    if "before" in builds:
        print()
        print("| start | CPU this build / before | peak memory this build / before |")
        print("| --- | --- | --- |")
        for name in GAMES:
            print(f"| {name} | {m[('', name)] / m[('before', name)]:.2f} x |"
                  f" {r[('', name)] / r[('before', name)]:.2f} x |")


def label(case):
    build, name = case
    if build == FLOOR:
        return f"floor, {name}"
    return f"{build}: {name}" if build else name


if __name__ == "__main__":
    sys.exit(main())
