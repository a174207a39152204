#!/usr/bin/env python3
"""Pixel questions about a screenshot, for the end-to-end scripts.

Usage: pixels.py SHOT COMMAND ARGS...
  pixel X Y                        the colour at X,Y as rrggbb
  count-other RRGGBB X Y W H [TOL [STEP]]
                                   pixels in the rectangle that are not near the colour
  count-near RRGGBB X Y W H [TOL [STEP]]
                                   pixels in the rectangle near the colour
  count-diff OTHER X Y W H [TOL [STEP]]
                                   pixels in the rectangle that differ from screenshot OTHER
                                   (a file name beside SHOT)
  bbox-diff OTHER X Y W H [TOL [STEP]]
                                   the bounding box of the pixels that differ from screenshot
                                   OTHER, as for bbox
  count-diff-turned OTHER X Y SIZE [TOL]
                                   pixels in the SIZE x SIZE square that differ from the same
                                   square of screenshot OTHER turned a quarter clockwise
  count-dark X Y W H               pixels darker than mid grey in every channel
  bbox RRGGBB X Y W H [TOL [STEP]] the bounding box "X0 Y0 X1 Y1" (inclusive) of the pixels in the
                                   rectangle near the colour, or "none"
  bbox-other RRGGBB X Y W H [TOL [STEP]]
                                   the same for the pixels that are not near the colour
  bbox-detail X Y W H               the bounding box of the pixels that differ strongly (more than
                                   100 in a channel) from both their left and right neighbours,
                                   which are alike (within 40): a pattern of single-pixel
                                   columns, as for bbox
  detail-2d X Y W H                the percentage of pixels that differ strongly (more than 100 in
                                   a channel) from both their right and their lower neighbour
  repeated-lines X Y W H           the columns and the rows of the rectangle that repeat the one
                                   before them exactly, as "COLUMNS ROWS": a picture drawn at fewer
                                   pixels and stretched by whole pixels repeats some
  first-row RRGGBB X [Y]           the first row (from row Y, 0 by default) whose pixel in column X
                                   is near the colour
  first-other RRGGBB X Y DX DY     walking from X,Y in steps DX,DY: the first point that is not
                                   near the colour, as "X Y" (or "none")
Rectangles are clipped to the picture; STEP > 1 samples every STEP-th pixel of every STEP-th
row, for large areas. Near means within TOL (default 40) in every channel.
"""

import os
import subprocess
import sys


class Shot:
    def __init__(self, path):
        # Scripts ask several questions about one screenshot: convert it once.
        # A script may write the PPM alone (quicker than a PNG for large screens).
        cache = path + ".ppm"
        if os.path.exists(cache) and (not os.path.exists(path)
                                      or os.path.getmtime(cache) >= os.path.getmtime(path)):
            with open(cache, "rb") as f:
                ppm = f.read()
        else:
            ppm = subprocess.run(["/usr/bin/convert", path, "-depth", "8", "ppm:-"],
                                 check=True, stdout=subprocess.PIPE).stdout
            with open(cache, "wb") as f:
                f.write(ppm)
        # P6 header: magic, width, height, maxval, each after whitespace (no comments from IM).
        fields = ppm.split(maxsplit=4)
        if fields[0] != b"P6" or fields[3] != b"255":
            raise SystemExit(f"{path}: not an 8-bit PPM")
        self.width, self.height = int(fields[1]), int(fields[2])
        self.data = fields[4]

    def at(self, x, y):
        i = (y * self.width + x) * 3
        return self.data[i], self.data[i + 1], self.data[i + 2]

    def points(self, x, y, w, h, step=1):
        for yy in range(max(y, 0), min(y + h, self.height), step):
            for xx in range(max(x, 0), min(x + w, self.width), step):
                yield xx, yy

    def inside(self, x, y):
        return 0 <= x < self.width and 0 <= y < self.height


def parse_colour(text):
    text = text.lstrip("#")
    return int(text[0:2], 16), int(text[2:4], 16), int(text[4:6], 16)


def near(a, b, tol):
    return all(abs(p - q) <= tol for p, q in zip(a, b))


def print_bbox(found):
    """Prints the bounding box of the points found, or "none"."""
    if found:
        xs, ys = [p[0] for p in found], [p[1] for p in found]
        print(min(xs), min(ys), max(xs), max(ys))
    else:
        print("none")


def main(argv):
    shot = Shot(argv[1])
    cmd, args = argv[2], argv[3:]
    if cmd == "pixel":
        print("%02x%02x%02x" % shot.at(int(args[0]), int(args[1])))
    elif cmd in ("count-other", "count-near"):
        colour = parse_colour(args[0])
        x, y, w, h = map(int, args[1:5])
        tol = int(args[5]) if len(args) > 5 else 40
        step = int(args[6]) if len(args) > 6 else 1
        want = cmd == "count-near"
        print(sum(1 for p in shot.points(x, y, w, h, step) if near(shot.at(*p), colour, tol) == want))
    elif cmd == "count-diff":
        other = Shot(os.path.join(os.path.dirname(argv[1]), args[0]))
        x, y, w, h = map(int, args[1:5])
        tol = int(args[5]) if len(args) > 5 else 40
        step = int(args[6]) if len(args) > 6 else 1
        print(sum(1 for p in shot.points(x, y, w, h, step)
                  if not near(shot.at(*p), other.at(*p), tol)))
    elif cmd == "bbox-diff":
        other = Shot(os.path.join(os.path.dirname(argv[1]), args[0]))
        x, y, w, h = map(int, args[1:5])
        tol = int(args[5]) if len(args) > 5 else 40
        step = int(args[6]) if len(args) > 6 else 1
        print_bbox([p for p in shot.points(x, y, w, h, step) if not near(shot.at(*p), other.at(*p), tol)])
    elif cmd == "count-diff-turned":
        other = Shot(os.path.join(os.path.dirname(argv[1]), args[0]))
        x, y, size = map(int, args[1:4])
        tol = int(args[4]) if len(args) > 4 else 40
        # Turned clockwise, the square's column c, row r shows what column r, row SIZE-1-c
        # showed before.
        print(sum(1 for xx, yy in shot.points(x, y, size, size)
                  if not near(shot.at(xx, yy), other.at(x + (yy - y), y + size - 1 - (xx - x)), tol)))
    elif cmd == "count-dark":
        x, y, w, h = map(int, args[0:4])
        print(sum(1 for p in shot.points(x, y, w, h) if max(shot.at(*p)) < 128))
    elif cmd in ("bbox", "bbox-other"):
        colour = parse_colour(args[0])
        x, y, w, h = map(int, args[1:5])
        tol = int(args[5]) if len(args) > 5 else 40
        step = int(args[6]) if len(args) > 6 else 1
        want = cmd == "bbox"
        print_bbox([p for p in shot.points(x, y, w, h, step) if near(shot.at(*p), colour, tol) == want])
    elif cmd == "bbox-detail":
        x, y, w, h = map(int, args[0:4])

        def differs(p, q):
            return max(abs(a - b) for a, b in zip(p, q)) > 100

        print_bbox([(px, py) for (px, py) in shot.points(x, y, w, h)
                    if shot.inside(px - 1, py) and shot.inside(px + 1, py)
                    and differs(shot.at(px, py), shot.at(px - 1, py))
                    and differs(shot.at(px, py), shot.at(px + 1, py))
                    and near(shot.at(px - 1, py), shot.at(px + 1, py), 40)])
    elif cmd == "detail":
        # How much of the region holds detail at the pixel: the percentage of pixels that differ
        # strongly from their right-hand neighbour, and the percentage of middle greys (neither
        # near black nor near white), which a blurred black-and-white pattern turns into.
        x, y, w, h = map(int, args[0:4])
        points = list(shot.points(x, y, w, h))
        differ = sum(1 for (px, py) in points
                     if max(abs(a - b) for a, b in zip(shot.at(px, py), shot.at(px + 1, py))) > 100)
        grey = sum(1 for p in points if all(60 < c < 195 for c in shot.at(*p)))
        print(100 * differ // len(points), 100 * grey // len(points))
    elif cmd == "detail-2d":
        # The percentage of pixels that differ strongly from both their right-hand and their
        # lower neighbour: a checkerboard of single pixels drawn pixel for pixel shows 100; a
        # row or column drawn twice, or one left out, breaks it along that line.
        x, y, w, h = map(int, args[0:4])
        points = list(shot.points(x, y, w, h))

        def differs(p, q):
            return max(abs(a - b) for a, b in zip(shot.at(*p), shot.at(*q))) > 100

        print(100 * sum(1 for (px, py) in points
                        if differs((px, py), (px + 1, py)) and differs((px, py), (px, py + 1)))
              // len(points))
    elif cmd == "repeated-lines":
        x, y, w, h = map(int, args[0:4])
        xs = range(max(x, 0), min(x + w, shot.width))
        ys = range(max(y, 0), min(y + h, shot.height))
        columns = sum(1 for px in xs[1:] if all(shot.at(px, py) == shot.at(px - 1, py) for py in ys))
        rows = sum(1 for py in ys[1:] if all(shot.at(px, py) == shot.at(px, py - 1) for px in xs))
        print(columns, rows)
    elif cmd == "first-row":
        # From row Y0 down (the top of the screen unless given).
        colour, x = parse_colour(args[0]), int(args[1])
        y0 = int(args[2]) if len(args) > 2 else 0
        rows = [y for y in range(y0, shot.height) if near(shot.at(x, y), colour, 40)]
        print(rows[0] if rows else "none")
    elif cmd == "first-other":
        colour = parse_colour(args[0])
        x, y, dx, dy = map(int, args[1:5])
        while shot.inside(x, y) and near(shot.at(x, y), colour, 40):
            x, y = x + dx, y + dy
        print(f"{x} {y}" if shot.inside(x, y) else "none")
    else:
        raise SystemExit(f"unknown command {cmd}")


if __name__ == "__main__":
    main(sys.argv)
