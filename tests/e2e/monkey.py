#!/usr/bin/env python3
"""Random input for the real player window, seeded, for a given time.

Run inside an X server (scripts/monkey starts one): starts a window manager, packs a small
puzzle with the given player (built with the sanitizers), and sends it presses, drags and
releases anywhere, right clicks, Ctrl-clicks, F2 and F12 (also in the middle of a drag), every
menu command by keyboard, opens, moves, resizes and closes the thumbnail, opens and cancels the
colour dialog, opens and closes the About box, answers message boxes, and takes the focus away
and gives it back. Between actions it checks that the player still runs and answers a ping of
its window within two seconds, and that no sanitizer has reported. At the end it quits through
the menu and checks that the temporary directory is empty.

Usage: monkey.py --player P --packer P --probe P --seconds N --seed S [--keep DIR]
Exit status 0 when nothing was found; 1 with a report of what was found.
"""

import argparse
import collections
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

MAIN_TITLE = "Tessora Christmas Edition"
BOX_TITLE = "Tessora"  # message boxes and menus
PROGRESS_SIZE = (323, 469)
# What the sanitizers print when they find something.
SANITIZER_REPORT = re.compile(
    rb"ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error:|UndefinedBehaviorSanitizer")
PING_MS = 2000

# Menu commands by keyboard: menu letter, item letter, what the command opens.
MENU_COMMANDS = [
    ("g", "n", None),  # New game
    ("g", "x", "quit"),  # Exit: the question, answered No
    ("p", "e", None),  # Random at edge
    ("p", "g", None),  # Arrange in grid
    ("p", "r", None),  # Random
    ("o", "t", None),  # Show thumbnail
    ("o", "g", None),  # Show ghost image
    ("o", "f", None),  # Full screen
    ("o", "s", None),  # Sound on
    ("o", "o", None),  # Music on
    ("o", "c", "colour"),  # Set background colour
    ("h", "h", None),  # maker's home page
    ("h", "t", None),  # product's home page
    ("h", "a", "about"),  # About
]


class Found(Exception):
    """Something the test looks for: a crash, a hang, a sanitizer report, a file left behind."""


def sh(*cmd, timeout=5.0):
    try:
        return subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                              text=True, timeout=timeout).stdout
    except subprocess.TimeoutExpired:
        return ""


def xdo(*args):
    sh("xdotool", *[str(a) for a in args])


def geometry(wid):
    """(x, y, w, h, viewable) of a window, or None when it is gone."""
    out = sh("xwininfo", "-id", str(wid))
    values = {}
    for key, pattern in (("x", r"Absolute upper-left X:\s+(-?\d+)"),
                         ("y", r"Absolute upper-left Y:\s+(-?\d+)"),
                         ("w", r"Width:\s+(\d+)"), ("h", r"Height:\s+(\d+)")):
        m = re.search(pattern, out)
        if not m:
            return None
        values[key] = int(m.group(1))
    return values["x"], values["y"], values["w"], values["h"], "IsViewable" in out


def windows_named(title):
    return [int(w) for w in sh("xdotool", "search", "--name", f"^{re.escape(title)}$").split()]


def viewable_named(title):
    found = []
    for wid in windows_named(title):
        g = geometry(wid)
        if g and g[4]:
            found.append((wid, g))
    return found


def popups():
    """Viewable top-level windows titled "Tessora": message boxes and open menus."""
    # Under the window manager a box is a child of its frame.
    # The board's own X window, inside the main window, carries that name too and is no popup.
    out = sh("xwininfo", "-root", "-tree")
    found = []
    ancestors = []  # (indent, is the main window) of the lines above that enclose this one
    for line in out.splitlines():
        w = re.match(r'(\s*)(0x[0-9a-f]+) ', line)
        if not w:
            continue
        indent = len(w.group(1))
        while ancestors and ancestors[-1][0] >= indent:
            ancestors.pop()
        inside = any(is_main for _, is_main in ancestors)
        ancestors.append((indent, f'"{MAIN_TITLE}":' in line))
        m = re.match(r'\s*(0x[0-9a-f]+) "Tessora":', line)
        if m and not inside:
            g = geometry(m.group(1))
            if g and g[4]:
                found.append(int(m.group(1), 16))
    return found


class Monkey:
    def __init__(self, args):
        self.args = args
        self.rng = random.Random(args.seed)
        self.work = tempfile.mkdtemp(prefix="tessora-monkey.")
        self.tmp = os.path.join(self.work, "tmp")
        self.log_path = os.path.join(self.work, "app.log")
        self.proc = None
        self.log = None
        self.history = collections.deque(maxlen=60)
        self.counts = collections.Counter()
        self.checks = 0
        self.starts = 0
        self.wm = None
        self.main_cache = None

    # --- set-up ----------------------------------------------------------------------------

    def start_wm(self):
        # The system's configuration without the desktop's menus: a random click on the bare
        # desktop must not start programs or end the window manager.
        with open("/etc/xdg/openbox/rc.xml") as f:
            rc = f.read()
        rc = re.sub(r'<context name="Root">.*?</context>', "", rc, flags=re.S)
        config = os.path.join(self.work, "openbox-rc.xml")
        with open(config, "w") as f:
            f.write(rc)
        self.wm = subprocess.Popen(["openbox", "--config-file", config, "--sm-disable"],
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.time() + 20
        while "_NET_SUPPORTING_WM_CHECK(WINDOW)" not in sh("xprop", "-root",
                                                           "_NET_SUPPORTING_WM_CHECK"):
            if time.time() > deadline:
                raise SystemExit("monkey: the window manager did not start")
            time.sleep(0.1)

    def make_puzzle(self):
        picture = os.path.join(self.work, "picture.jpg")
        subprocess.run(["/usr/bin/convert", "-size", "330x250", "plasma:fractal", "-seed",
                        str(self.args.seed), "-quality", "90", picture], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        music = os.path.join(self.work, "music.mid")
        with open(music, "wb") as f:
            f.write(b"MThd\x00\x00\x00\x06\x00\x00\x00\x01\x00\x60MTrk\x00\x00\x00\x0c"
                    b"\x00\x90\x3c\x40\x60\x80\x3c\x40\x00\xff\x2f\x00")
        self.puzzle = os.path.join(self.work, "puzzle")
        subprocess.run([self.args.packer, "--player", self.args.player, "--picture", picture,
                        "--music", music, "--output", self.puzzle, "--size", "2",
                        "--arrange", "3", "--ghost", "on", "--thumbnail", "on",
                        "--color", "3a6ea5"], check=True, stdout=subprocess.DEVNULL)
        # Web pages are "opened" by a stand-in that only notes the address.
        self.bin = os.path.join(self.work, "bin")
        os.makedirs(self.bin)
        opener = os.path.join(self.bin, "xdg-open")
        with open(opener, "w") as f:
            f.write('#!/bin/sh\necho "$@" >>"$(dirname "$0")/opened.log"\n')
        os.chmod(opener, 0o755)

    def start_player(self):
        shutil.rmtree(self.tmp, ignore_errors=True)
        os.makedirs(self.tmp)
        for d in ("runtime", "state", "cache"):
            os.makedirs(os.path.join(self.work, d), mode=0o700, exist_ok=True)
        env = dict(os.environ)
        env.update({
            "TMPDIR": self.tmp,
            "XDG_RUNTIME_DIR": os.path.join(self.work, "runtime"),
            "XDG_STATE_HOME": os.path.join(self.work, "state"),
            "XDG_CACHE_HOME": os.path.join(self.work, "cache"),
            "SDL_AUDIODRIVER": "dummy",
            "PATH": self.bin + ":" + env.get("PATH", ""),
            "BROWSER": os.path.join(self.bin, "xdg-open"),
            # Not strict_string_checks: libxkbcommon's strndup of an unterminated but bounded
            # buffer is correct code that the check reports.
            "ASAN_OPTIONS": "detect_leaks=1:abort_on_error=1:handle_abort=1",
            "UBSAN_OPTIONS": "halt_on_error=1:print_stacktrace=1",
            "LSAN_OPTIONS": f"suppressions={self.args.lsan}:print_suppressions=0",
        })
        self.log = open(self.log_path, "ab")
        self.proc = subprocess.Popen([self.puzzle], env=env, stdout=self.log,
                                     stderr=subprocess.STDOUT)
        self.starts += 1
        deadline = time.time() + 60
        while not self.main_window():
            self.main_cache = None
            self.check_alive()
            if time.time() > deadline:
                raise Found("the main window did not appear within 60 s")
            time.sleep(0.2)

    # --- what is on the screen ---------------------------------------------------------------

    def main_window(self):
        # Asked several times per action: kept for the action (act() forgets it).
        if self.main_cache is None:
            self.main_cache = (None,)
            for wid, g in viewable_named(MAIN_TITLE):
                if (g[2], g[3]) != PROGRESS_SIZE:
                    self.main_cache = ((wid, g),)
                    break
        return self.main_cache[0]

    def progress_window(self):
        for wid, g in viewable_named(MAIN_TITLE):
            if (g[2], g[3]) == PROGRESS_SIZE:
                return wid, g
        return None

    def thumbnail(self):
        found = viewable_named("Thumbnail")
        return found[0] if found else None

    def dialogs(self):
        """The modal dialogs other than message boxes: the About box, the colour chooser."""
        found = []
        for title in ("About", "Select Color"):
            found += viewable_named(title)
        return found

    # --- checks ----------------------------------------------------------------------------

    def log_text(self):
        with open(self.log_path, "rb") as f:
            return f.read()

    def check_alive(self):
        if SANITIZER_REPORT.search(self.log_text()):
            raise Found("a sanitizer reported")
        status = self.proc.poll()
        if status is not None:
            raise Found(f"the player ended by itself (status {status})")

    def check(self):
        """The player runs, has reported nothing, and answers a ping within two seconds."""
        self.checks += 1
        self.check_alive()
        ids = windows_named(MAIN_TITLE)
        if not ids:
            time.sleep(0.5)
            ids = windows_named(MAIN_TITLE)
        if not ids:
            raise Found("the player has no window")
        answered = subprocess.run([self.args.probe, "ping", str(PING_MS)] +
                                  [str(i) for i in ids]).returncode == 0
        if not answered:
            self.check_alive()
            # Stopped with the sanitizer's stack dump (handle_abort), to show where it hangs.
            self.proc.send_signal(signal.SIGABRT)
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
            raise Found(f"the player did not answer within {PING_MS} ms (stopped with SIGABRT "
                        "by this test: the stack below shows where it was)")

    # --- input -----------------------------------------------------------------------------

    def note(self, what):
        self.history.append(f"{time.strftime('%H:%M:%S')} {what}")

    def point(self, anywhere=False):
        """A point on the board (mostly), or anywhere on the screen."""
        main = self.main_window()
        if anywhere or not main:
            return self.rng.randrange(0, 1280), self.rng.randrange(0, 800)
        x, y, w, h, _ = main[1]
        return x + self.rng.randrange(0, w), y + self.rng.randrange(0, h)

    def safe_point(self):
        """Anywhere, but not on the main window's close button (its question is answered by the
        actions that ask it, never by a random click on Yes)."""
        while True:
            x, y = self.point(anywhere=self.rng.random() < 0.3)
            main = self.main_window()
            if main:
                mx, my, mw, _, _ = main[1]
                if x > mx + mw - 100 and my - 40 <= y < my + 5:
                    continue
            return x, y

    def answer_popups(self):
        """Answers message boxes (No or OK: Escape or n) and closes menus and dialogs."""
        for _ in range(10):
            boxes = popups()
            dialogs = self.dialogs()
            if not boxes and not dialogs:
                return
            target = boxes[-1] if boxes else dialogs[-1][0]
            xdo("windowactivate", target)
            time.sleep(0.05)
            key = self.rng.choice(["Escape", "Escape", "n"]) if boxes else "Escape"
            self.note(f"answer {key}")
            xdo("key", "--clearmodifiers", key)
            time.sleep(0.15)

    def wait_for(self, what, seconds=3.0):
        deadline = time.time() + seconds
        while time.time() < deadline:
            found = what()
            if found:
                return found
            time.sleep(0.05)
        return None

    def focus_main(self):
        main = self.main_window()
        if main:
            xdo("windowactivate", main[0])
            time.sleep(0.05)

    def act_drag(self):
        x, y = self.point()
        xdo("mousemove", x, y)
        modifier = self.rng.choice([None, None, None, "ctrl", "shift"])
        if modifier:
            xdo("keydown", modifier)
        xdo("mousedown", 1)
        steps = self.rng.randrange(1, 12)
        interrupt = self.rng.random() < 0.15
        for i in range(steps):
            x += self.rng.randrange(-120, 121)
            y += self.rng.randrange(-120, 121)
            xdo("mousemove", max(0, min(1279, x)), max(0, min(799, y)))
            time.sleep(self.rng.choice([0, 0.01, 0.03]))
            if interrupt and i == steps // 2:
                key = self.rng.choice(["F2", "F12", "Escape"])
                self.note(f"drag: {key} in the middle")
                xdo("key", key)
                time.sleep(0.2)
            if self.rng.random() < 0.05:
                self.note("drag: right click in the middle")
                xdo("click", 3)
        xdo("mouseup", 1)
        if modifier:
            xdo("keyup", modifier)
        self.note(f"drag {steps} steps{' with ' + modifier if modifier else ''}")

    def act_click(self, button=1, modifier=None):
        x, y = self.safe_point()
        xdo("mousemove", x, y)
        if modifier:
            xdo("keydown", modifier)
        xdo("click", button)
        if modifier:
            xdo("keyup", modifier)
        self.note(f"click {button}{' ' + modifier if modifier else ''} at {x},{y}")
        time.sleep(0.06)

    def act_press_release_apart(self):
        x1, y1 = self.point()
        x2, y2 = self.safe_point()
        button = self.rng.choice([1, 1, 3])
        xdo("mousemove", x1, y1)
        xdo("mousedown", button)
        xdo("mousemove", x2, y2)
        xdo("mouseup", button)
        self.note(f"press {button} at {x1},{y1}, release at {x2},{y2}")

    def act_key(self, key):
        self.focus_main()
        xdo("key", key)
        self.note(f"key {key}")
        time.sleep(0.1)

    def act_menu(self):
        menu, item, opens = self.rng.choice(MENU_COMMANDS)
        self.focus_main()
        xdo("key", f"alt+{menu}")
        if not self.wait_for(popups, 2.0):
            self.note(f"menu alt+{menu}: did not open")
            return
        if self.rng.random() < 0.1:
            self.note(f"menu alt+{menu}, left with Escape")
            xdo("key", "Escape")
            return
        xdo("key", item)
        self.note(f"menu alt+{menu} {item}")
        if opens == "quit":
            box = self.wait_for(popups, 3.0)
            if box:
                xdo("key", self.rng.choice(["Escape", "n"]))
                self.note("quit question answered No")
        elif opens == "colour":
            if self.wait_for(lambda: viewable_named("Select Color"), 3.0):
                time.sleep(self.rng.choice([0, 0.2, 0.5]))
                xdo("key", "Escape")
                self.note("colour dialog cancelled")
        elif opens == "about":
            if self.wait_for(lambda: viewable_named("About"), 3.0):
                time.sleep(self.rng.choice([0, 0.2, 0.5]))
                xdo("key", self.rng.choice(["Escape", "Return"]))
                self.note("About box closed")
        time.sleep(0.1)

    def act_thumbnail(self):
        thumb = self.thumbnail()
        if not thumb:
            self.focus_main()
            xdo("key", "alt+o")
            if self.wait_for(popups, 2.0):
                xdo("key", "t")
                self.note("thumbnail opened")
            return
        wid, (x, y, w, h, _) = thumb
        what = self.rng.choice(["move", "resize", "close", "menu", "drag-title"])
        if what == "move":
            xdo("windowmove", wid, self.rng.randrange(-50, 1200), self.rng.randrange(-20, 760))
        elif what == "resize":
            xdo("windowsize", wid, self.rng.randrange(1, 700), self.rng.randrange(1, 500))
        elif what == "close":
            xdo("windowactivate", wid)
            time.sleep(0.05)
            xdo("key", "alt+F4")
        elif what == "menu":
            self.focus_main()
            xdo("key", "alt+o")
            if self.wait_for(popups, 2.0):
                xdo("key", "t")
        else:
            # Its title bar lies just above the client area.
            xdo("mousemove", x + w // 2, y - 6)
            xdo("mousedown", 1)
            xdo("mousemove", x + w // 2 - self.rng.randrange(0, 300), y - 6 - self.rng.randrange(0, 200))
            xdo("mouseup", 1)
        self.note(f"thumbnail {what}")
        time.sleep(0.1)

    def act_focus(self):
        what = self.rng.choice(["steal", "alt+Escape", "alt+Tab", "activate"])
        if what == "steal":
            subprocess.run([self.args.probe, "steal-focus", str(self.rng.randrange(50, 800))])
        elif what == "activate":
            pass
        else:
            xdo("key", what)
        if self.rng.random() < 0.7:
            main = [w for w in windows_named(MAIN_TITLE)]
            if main:
                # Also brings an iconified window back.
                xdo("windowactivate", self.rng.choice(main))
        self.note(f"focus {what}")
        time.sleep(0.1)

    def act_progress(self):
        progress = self.progress_window()
        if not progress:
            return
        wid, (x, y, _, _, _) = progress
        if self.rng.random() < 0.8:
            xdo("mousemove", x + 160, y + 448)
            xdo("click", 1)
            self.note("progress window's button")
        else:
            xdo("windowactivate", wid)
            time.sleep(0.05)
            xdo("key", "alt+F4")
            self.note("progress window closed")
        time.sleep(0.1)

    def act_main_close_box(self):
        # Closing from the window manager: the question, answered No.
        self.focus_main()
        xdo("key", "alt+F4")
        if self.wait_for(popups, 3.0):
            xdo("key", self.rng.choice(["Escape", "n"]))
        self.note("alt+F4 on the main window, answered No")

    def act_keys(self):
        key = self.rng.choice(["Escape", "Left", "Right", "Up", "Down", "Tab", "a", "F1", "F10"])
        xdo("key", key)
        self.note(f"key {key}")

    def act_wait(self):
        pause = self.rng.choice([0.1, 0.3, 0.8])
        time.sleep(pause)
        self.note(f"wait {pause}")

    ACTIONS = [
        ("drag", 22), ("click", 10), ("right", 8), ("ctrlclick", 6), ("apart", 4),
        ("F2", 3), ("F12", 4), ("menu", 12), ("thumbnail", 8), ("focus", 4),
        ("progress", 6), ("closebox", 1), ("keys", 3), ("wait", 3),
    ]

    def act(self):
        self.main_cache = None
        if self.rng.random() < 0.9:
            self.answer_popups()
        names = [a for a, _ in self.ACTIONS]
        weights = [w for _, w in self.ACTIONS]
        name = self.rng.choices(names, weights)[0]
        self.counts[name] += 1
        {
            "drag": self.act_drag,
            "click": lambda: self.act_click(1),
            "right": lambda: self.act_click(3),
            "ctrlclick": lambda: self.act_click(1, "ctrl"),
            "apart": self.act_press_release_apart,
            "F2": lambda: self.act_key("F2"),
            "F12": lambda: self.act_key("F12"),
            "menu": self.act_menu,
            "thumbnail": self.act_thumbnail,
            "focus": self.act_focus,
            "progress": self.act_progress,
            "closebox": self.act_main_close_box,
            "keys": self.act_keys,
            "wait": self.act_wait,
        }[name]()

    # --- the end ---------------------------------------------------------------------------

    def quit_through_menu(self):
        xdo("mouseup", 1)
        xdo("mouseup", 3)
        xdo("keyup", "ctrl", "shift", "alt")
        for attempt in range(10):
            self.main_cache = None
            self.answer_popups()
            self.check()
            main = [w for w in windows_named(MAIN_TITLE)]
            if main:
                xdo("windowactivate", main[0])
            self.focus_main()
            xdo("key", "alt+g")
            menu = self.wait_for(popups, 3.0)
            if not menu:
                continue
            xdo("key", "x")
            question = self.wait_for(lambda: [p for p in popups() if p not in menu], 5.0)
            if not question:
                continue
            xdo("windowactivate", question[0])
            time.sleep(0.1)
            xdo("key", "y")
            try:
                status = self.proc.wait(60)
            except subprocess.TimeoutExpired:
                raise Found("the player did not end within 60 s after Yes to the quit question")
            self.note(f"quit through the menu, status {status}")
            if SANITIZER_REPORT.search(self.log_text()):
                raise Found("a sanitizer reported")
            if status != 0:
                raise Found(f"the player ended with status {status} after the quit")
            left = [os.path.join(r, n) for r, ds, fs in os.walk(self.tmp) for n in ds + fs]
            if left:
                raise Found(f"left behind in the temporary directory: {left}")
            return
        raise Found("could not quit through the menu")

    def run(self):
        self.start_wm()
        self.make_puzzle()
        self.start_player()
        deadline = time.time() + self.args.seconds
        next_check = time.time() + 1.0
        actions = 0
        while time.time() < deadline:
            self.act()
            actions += 1
            if time.time() >= next_check:
                self.check()
                next_check = time.time() + 1.0
        self.quit_through_menu()
        opened = os.path.join(self.bin, "opened.log")
        pages = sum(1 for _ in open(opened)) if os.path.exists(opened) else 0
        print(f"monkey: seed {self.args.seed}, {self.args.seconds} s, {actions} actions, "
              f"{self.checks} checks answered, {pages} web pages asked for; nothing found")
        print("monkey: actions: " + ", ".join(f"{k} {v}" for k, v in sorted(self.counts.items())))

    def report(self, what):
        print(f"monkey: FOUND (seed {self.args.seed}): {what}", file=sys.stderr)
        print("monkey: the last actions:", file=sys.stderr)
        for line in self.history:
            print("  " + line, file=sys.stderr)
        if self.proc and self.proc.poll() is None:
            # A sanitizer ends the program once it has written its report.
            try:
                self.proc.wait(20)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        text = self.log_text().decode(errors="replace") if os.path.exists(self.log_path) else ""
        if text.strip():
            print("--- player output ---", file=sys.stderr)
            print(text[-20000:], file=sys.stderr)
        sh("/usr/bin/import", "-window", "root", os.path.join(self.work, "at-failure.png"))
        print(f"monkey: kept {self.work}", file=sys.stderr)

    def cleanup(self, keep):
        if self.proc and self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        if self.wm and self.wm.poll() is None:
            self.wm.terminate()
            self.wm.wait()
        if self.log:
            self.log.close()
        if not keep:
            shutil.rmtree(self.work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--player", required=True)
    parser.add_argument("--packer", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--lsan", required=True)
    parser.add_argument("--seconds", type=float, required=True)
    parser.add_argument("--seed", type=int, required=True)
    args = parser.parse_args()
    monkey = Monkey(args)
    found = False
    try:
        monkey.run()
    except Found as e:
        found = True
        monkey.report(str(e))
    finally:
        monkey.cleanup(keep=found)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
