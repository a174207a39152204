#!/usr/bin/env python3
"""Draws the jigsaw edge bitmaps into res/edges/.

For each piece size s = 1..4 (cell/band 96/16, 80/14, 64/10, 48/8) and B = 10*s + 140:

    edge_<B+1..B+8>.bmp      outline masks, 1-bit, index 0 (black) = on the piece
    edge_<B+101..B+108>.bmp  bevel drawings, 4-bit standard 16-colour palette:
                             1 = lighten, 2 = darken, 12 = piece without bevel, 3 = off the piece

    B+1 right knob-out   B+2 bottom knob-out   B+3 top knob-out    B+4 left knob-out
    B+5 right knob-in    B+6 top knob-in       B+7 bottom knob-in  B+8 left knob-in

plus contact-sheet.png, a picture of every drawing and of assembled 3x3 puzzles.

All outlines are computed analytically in one "canonical" frame: a bottom band of the knob-out
piece, x along the band (0..CellSize), y the depth into the band (0 at the knob-out piece's body,
TabSize at the neighbour's body), pixels sampled at their centres. The other seven strips are
transpositions and mirror images of that frame, and every knob-in strip is the exact complement
of its mate, so a pair of mates covers its band and its share of the corner squares once.

Each corner square is split by its two diagonals into four triangles, one per band that ends
there; the knob-out and knob-in strips of that band share that triangle. The half-diagonal that
runs from a piece's body corner to the square's centre belongs to that piece, so the four
pieces around a grid point meet exactly at the square's centre.

Bevel drawings: the outermost piece pixels of a strip (those with an off-piece 4-neighbour) get
1 where the outline's outward normal points up or left (exactly up-right included) and 2 where it
points down or right (exactly down-left included); the normal comes from the analytic outline.
Along a half-diagonal, where the piece's other strip takes over, the two strips draw opposite
codes, which AND to 0 (no bevel) when a piece combines them.

The script checks its own output (every piece of a 3x3 grid built from the masks for all 4096
choices of its inner edges covers the picture, cell corners stay off every piece, mates are
exact complements, no pixel is cut off from its piece) and exits with status 1 when a check
fails. It is deterministic:
running it again writes the same bytes. Python 3 standard library only.

Usage: tools/gen_edges.py [OUTPUT_DIR]      (default: res/edges next to this script's folder)
"""

import itertools
import math
import os
import struct
import sys
import zlib

SIZES = {1: (96, 16), 2: (80, 14), 3: (64, 10), 4: (48, 8)}  # s: (CellSize, TabSize)

# Shape of the knob-out outline per size, in the canonical frame (pixels; y = depth into band).
#   head_a        half-width of the head at its widest
#   head_y        depth of the head's widest line
#   head_up       vertical semi-axis of the head towards the tip
#   head_low      vertical semi-axis of the head towards the body (smaller: the neck shows)
#   neck          half-width of the neck
#   fillet        radius of the round joining the neck to the body edge
#   blend         smoothing width where head and neck meet
#   sh_end        where the shoulder curve lands tangentially on the body edge
#   sh_angle      angle (degrees) at which the shoulder leaves the corner square's centre,
#                 measured from the grid line towards the knob-out body; 0 gives every piece
#                 square corners, whichever profiles meet there
#   sh_h1, sh_h2  Bezier handle lengths at the centre and at the body edge
SHAPES = {
    1: dict(head_a=15.6, head_y=5.5, head_up=10.1, head_low=5.3, neck=8.5, fillet=5.5,
            blend=2.5, sh_end=29.5, sh_angle=0.0, sh_h1=4.0, sh_h2=4.0),
    2: dict(head_a=13.5, head_y=4.8, head_up=8.9, head_low=4.6, neck=7.5, fillet=5.0,
            blend=2.2, sh_end=23.5, sh_angle=0.0, sh_h1=4.0, sh_h2=4.0),
    3: dict(head_a=11.0, head_y=3.5, head_up=6.3, head_low=3.4, neck=6.0, fillet=4.0,
            blend=1.8, sh_end=18.5, sh_angle=0.0, sh_h1=4.0, sh_h2=4.0),
    4: dict(head_a=7.6, head_y=2.8, head_up=5.1, head_low=2.8, neck=4.3, fillet=3.0,
            blend=1.3, sh_end=14.5, sh_angle=0.0, sh_h1=4.0, sh_h2=4.0),
}

# The measurements the drawings aim at (bottom knob-out strip, columns from the cell's left).
TARGETS = {
    1: dict(neck=(36, 59), widest=(31, 64), widest_rows=(5, 8), tip=(45, 50), wedge0=(15, 26),
            wedge_tip=(8, 9)),
    2: dict(neck=(29, 50), widest=(25, 54), widest_rows=(4, 6), tip=(37, 41), wedge0=(13, 20),
            wedge_tip=(7, 8)),
    3: dict(neck=(22, 39), widest=(19, 42), widest_rows=(3, 5), tip=(27, 34), wedge0=(9, 15),
            wedge_tip=(5, 6)),
    4: dict(neck=(18, 29), widest=(16, 31), widest_rows=(2, 4), tip=(20, 27), wedge0=(7, 11),
            wedge_tip=(4, 5)),
}

KO, KI = "out", "in"

# Strip per id offset: (side, kind, orientation). The orientation maps a strip pixel centre
# (X, Y) to the canonical frame of the knob-out piece of that band:
#   "id"       (X, Y)        bottom band seen from the piece above it
#   "flip"     (X, T - Y)    top band seen from the piece below it
#   "swap"     (Y, X)        right band seen from the piece on its left
#   "swapflip" (Y, T - X)    left band seen from the piece on its right
STRIPS = {
    1: ("right", KO, "swap"),
    2: ("bottom", KO, "id"),
    3: ("top", KO, "flip"),
    4: ("left", KO, "swapflip"),
    5: ("right", KI, "swapflip"),
    6: ("top", KI, "id"),
    7: ("bottom", KI, "flip"),
    8: ("left", KI, "swap"),
}
MATES = [(1, 8), (5, 4), (2, 6), (7, 3)]
SIDE_IDS = {"right": (1, 5), "bottom": (2, 7), "top": (3, 6), "left": (4, 8)}  # (out, in)

PALETTE = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]  # RGB
LIGHT, DARK, OFF, ON, WHITE = 1, 2, 3, 12, 15


class GenError(Exception):
    pass


def require(cond, msg):
    if not cond:
        raise GenError(msg)


# --- the canonical outline ---------------------------------------------------------------------


def smooth_max(a, b, k):
    h = max(k - abs(a - b), 0.0) / k
    return max(a, b) + h * h * k / 4.0


def bezier(p0, p1, p2, p3, t):
    u = 1.0 - t
    return (u * u * u * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t * t * t * p3[0],
            u * u * u * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t * t * t * p3[1])


class Outline:
    """The boundary between a knob-out piece (above, y < curve) and its neighbour in one band."""

    def __init__(self, s):
        self.cell, self.tab = SIZES[s]
        p = SHAPES[s]
        self.p = p
        self.xc = self.cell / 2.0
        half = self.tab / 2.0
        ang = math.radians(p["sh_angle"])
        self.sh = ((half, half),
                   (half + p["sh_h1"] * math.cos(ang), half - p["sh_h1"] * math.sin(ang)),
                   (p["sh_end"] - p["sh_h2"], 0.0),
                   (p["sh_end"], 0.0))
        self.head_top = p["head_y"] + p["head_up"]
        require(self.head_top < self.tab, f"s={s}: the knob pokes into the neighbour's body")
        require(p["head_a"] - p["neck"] > p["blend"], f"s={s}: neck as wide as the head")
        require(self.sh[3][0] < self.xc - self.knob_half(0.0), f"s={s}: shoulder runs into knob")
        self.polyline = self._polyline()

    def knob_half(self, y):
        """Half-width of the knob at depth y (0 outside it)."""
        p = self.p
        if y < 0.0 or y >= self.head_top:
            return 0.0
        yh = p["head_y"]
        b = p["head_up"] if y >= yh else p["head_low"]
        q = (y - yh) / b
        head = p["head_a"] * math.sqrt(1.0 - q * q) if abs(q) < 1.0 else 0.0
        if y >= yh:
            return head
        r = p["fillet"]
        neck = p["neck"]
        if y < r:
            neck += r - math.sqrt(max(0.0, r * r - (r - y) ** 2))
        return smooth_max(head, neck, p["blend"])

    def shoulder_y(self, x):
        """Depth of the left shoulder curve at x (x between the square's centre and sh_end)."""
        lo, hi = 0.0, 1.0
        for _ in range(50):
            mid = (lo + hi) / 2.0
            if bezier(*self.sh, mid)[0] < x:
                lo = mid
            else:
                hi = mid
        return bezier(*self.sh, (lo + hi) / 2.0)[1]

    def in_region(self, x, y):
        """True when (x, y) lies on the knob-out piece's side of the boundary."""
        if x > self.xc:
            x = self.cell - x  # the outline is symmetric about the band's middle
        if x <= self.sh[0][0]:
            return y < self.sh[0][1]
        if x < self.sh[3][0] and y < self.shoulder_y(x):
            return True
        return abs(x - self.xc) < self.knob_half(y)

    def _polyline(self):
        """The boundary as a dense polyline from the left grid point to the right one."""
        pts = [bezier(*self.sh, i / 120.0) for i in range(121)]
        p = self.p
        ys = []
        y = 0.0
        while y < p["head_y"]:
            ys.append(y)
            y += 0.02 if y < p["fillet"] + 0.5 else 0.05
        for y in ys:
            pts.append((self.xc - self.knob_half(y), y))
        for i in range(0, 181):  # the head above its widest line, by angle for even spacing
            phi = math.radians(i * 0.5)
            pts.append((self.xc - p["head_a"] * math.cos(phi),
                        p["head_y"] + p["head_up"] * math.sin(phi)))
        right = [(self.cell - x, y) for (x, y) in reversed(pts)]
        return pts + right[1:]

    def nearest_normal(self, x, y):
        """Unit normal of the boundary segment nearest (x, y), pointing away from the region."""
        best = None
        pts = self.polyline
        for i in range(len(pts) - 1):
            ax, ay = pts[i]
            bx, by = pts[i + 1]
            dx, dy = bx - ax, by - ay
            ll = dx * dx + dy * dy
            if ll == 0.0:
                continue
            t = ((x - ax) * dx + (y - ay) * dy) / ll
            t = 0.0 if t < 0.0 else 1.0 if t > 1.0 else t
            ex, ey = ax + t * dx - x, ay + t * dy - y
            d2 = ex * ex + ey * ey
            if best is None or d2 < best[0]:
                best = (d2, dx, dy)
        _, dx, dy = best
        n = math.hypot(dx, dy)
        # Walking left to right with y pointing down, the region lies on the left-hand side.
        return (-dy / n, dx / n)


# --- strips ------------------------------------------------------------------------------------


def to_canon(orient, tab, x, y):
    if orient == "id":
        return x, y
    if orient == "flip":
        return x, tab - y
    if orient == "swap":
        return y, x
    return y, tab - x  # swapflip


def normal_from_canon(orient, n):
    nx, ny = n
    if orient == "id":
        return nx, ny
    if orient == "flip":
        return nx, -ny
    if orient == "swap":
        return ny, nx
    return -ny, nx  # swapflip


def in_hexagon(kind, cell, tab, x, y):
    """The band plus its two corner-square triangles. Each side keeps the half-diagonal that
    starts at its own body corner (knob-out body at y < 0, knob-in body at y > tab)."""
    if x > cell / 2.0:
        x = cell - x
    if x >= tab:
        return True
    if kind == KO:
        return x + y >= tab and x > y
    return x + y > tab and x >= y


def in_own_other_triangle(kind, cell, tab, x, y):
    """The triangle of the same corner square that the piece's other strip there decides."""
    if x > cell / 2.0:
        x = cell - x
    if x >= tab:
        return False
    if kind == KO:
        return y < x and x + y < tab
    return y > x and x + y > tab


def face_code(n):
    """Bevel code of an outline with outward normal n (y down): up or left, up-right included,
    lightens; down or right, down-left included, darkens."""
    nx, ny = n
    s = -nx - ny
    if s > 1e-9:
        return LIGHT
    if s < -1e-9:
        return DARK
    return LIGHT if ny < 0 else DARK


class Strip:
    def __init__(self, s, off, outline):
        cell, tab = SIZES[s]
        side, kind, orient = STRIPS[off]
        self.side, self.kind, self.orient = side, kind, orient
        self.width, self.height = (cell, tab) if side in ("top", "bottom") else (tab, cell)
        self.cell, self.tab = cell, tab
        self.outline = outline
        self.on = [[self._member(X + 0.5, Y + 0.5) for X in range(self.width)]
                   for Y in range(self.height)]
        self.shade = self._shade()

    def _member(self, x, y):
        cx, cy = to_canon(self.orient, self.tab, x, y)
        inside = self.outline.in_region(cx, cy)
        if self.kind == KO:
            return inside and in_hexagon(KO, self.cell, self.tab, cx, cy)
        return (not inside) and in_hexagon(KI, self.cell, self.tab, cx, cy)

    def neighbour(self, X, Y):
        """'on', 'seam' (another strip of the same piece decides it) or 'off'."""
        cx, cy = to_canon(self.orient, self.tab, X + 0.5, Y + 0.5)
        own_body = cy < 0 if self.kind == KO else cy > self.tab
        other_body = cy > self.tab if self.kind == KO else cy < 0
        if own_body:
            return "on"
        if other_body or cx < 0 or cx > self.cell:
            return "off"
        if self.on[Y][X]:
            return "on"
        if in_own_other_triangle(self.kind, self.cell, self.tab, cx, cy):
            return "seam"
        return "off"

    def _shade(self):
        out = []
        for Y in range(self.height):
            row = []
            for X in range(self.width):
                if not self.on[Y][X]:
                    row.append(OFF)
                    continue
                kinds = {self.neighbour(X + dx, Y + dy)
                         for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))}
                cx, cy = to_canon(self.orient, self.tab, X + 0.5, Y + 0.5)
                if "off" in kinds:
                    n = self.outline.nearest_normal(cx, cy)
                    if self.kind == KI:
                        n = (-n[0], -n[1])
                elif "seam" in kinds:
                    # Across the half-diagonal: the other strip draws the opposite code here,
                    # so the two cancel when the piece is assembled.
                    left = cx < self.cell / 2.0
                    n = ((-1.0 if left else 1.0), (-1.0 if self.kind == KO else 1.0))
                else:
                    row.append(ON)
                    continue
                row.append(face_code(normal_from_canon(self.orient, n)))
            out.append(row)
        return out


def make_strips(s):
    outline = Outline(s)
    return {off: Strip(s, off, outline) for off in STRIPS}


# --- BMP ---------------------------------------------------------------------------------------


def bmp_bytes(width, height, bpp, palette, pixels):
    """Bottom-up BMP with BITMAPINFOHEADER; pixels[y][x] are palette indices, y = 0 at the top."""
    stride = ((width * bpp + 31) // 32) * 4
    data = bytearray()
    for y in range(height - 1, -1, -1):
        row = bytearray(stride)
        for x in range(width):
            v = pixels[y][x]
            if bpp == 1:
                if v:
                    row[x >> 3] |= 0x80 >> (x & 7)
            else:
                row[x >> 1] |= (v << 4) if x % 2 == 0 else v
        data += row
    pal = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
    offset = 14 + 40 + len(pal)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bpp, 0, len(data), 0, 0,
                       len(palette), 0)
    return header + info + pal + bytes(data)


def read_bmp(blob):
    """Decodes what bmp_bytes writes (to check the files as they will be loaded)."""
    magic, size, _, _, offset = struct.unpack_from("<2sIHHI", blob, 0)
    require(magic == b"BM" and size == len(blob), "bad BMP header")
    hsize, width, height, planes, bpp, comp = struct.unpack_from("<IiiHHI", blob, 14)
    require(hsize == 40 and planes == 1 and comp == 0 and height > 0, "bad BMP info")
    stride = ((width * bpp + 31) // 32) * 4
    rows = []
    for y in range(height):
        base = offset + (height - 1 - y) * stride
        if bpp == 1:
            rows.append([(blob[base + (x >> 3)] >> (7 - (x & 7))) & 1 for x in range(width)])
        else:
            rows.append([(blob[base + (x >> 1)] >> (4 if x % 2 == 0 else 0)) & 15
                         for x in range(width)])
    return width, height, bpp, rows


# --- assembling pieces the way the player does ------------------------------------------------


def build_piece(s, strips, flags, at, right_trim, bottom_trim):
    """Mask (1 = white, off the piece) and shade map (palette indices) of one cell.

    flags: dict side -> True for knob out; at: dict side -> True when on the picture's border."""
    cell, tab = SIZES[s]
    w = h = cell
    L = T = tab
    R = D = cell - tab
    mask = [[1] * w for _ in range(h)]
    for y in range(T, D):
        for x in range(L, R):
            mask[y][x] = 0
    shade = [[WHITE] * w for _ in range(h)]
    areas = {"top": (0, 0), "bottom": (0, D), "left": (0, 0), "right": (R, 0)}
    for side in ("top", "bottom", "left", "right"):
        if at[side]:
            continue
        off = SIDE_IDS[side][0 if flags[side] else 1]
        st = strips[off]
        ax, ay = areas[side]
        for y in range(st.height):
            for x in range(st.width):
                mask[ay + y][ax + x] &= 0 if st.on[y][x] else 1
                shade[ay + y][ax + x] &= st.shade[y][x]
    if at["top"]:
        for y in range(0, T):
            mask[y] = [1] * w
            shade[y] = [WHITE] * w
        for x in range(T, w):
            shade[T][x] = LIGHT
    if at["bottom"]:
        for y in range(h - bottom_trim, h):
            mask[y] = [1] * w
            shade[y] = [WHITE] * w
        for x in range(0, w):
            shade[h - bottom_trim - 1][x] = DARK
    if at["left"]:
        for y in range(h):
            for x in range(0, L):
                mask[y][x] = 1
                shade[y][x] = WHITE
        for y in range(0, h - bottom_trim - 1):
            shade[y][L] = LIGHT
    if at["right"]:
        for y in range(h):
            for x in range(w - right_trim, w):
                mask[y][x] = 1
                shade[y][x] = WHITE
        for y in range(0, h - bottom_trim - 1):
            shade[y][w - right_trim - 1] = DARK
    return mask, shade


def grid_flags(cols, rows, hbits, vbits):
    """Side flags of every piece. hbits[i][j]: piece (i, j) has a knob out to the right;
    vbits[i][j]: piece (i, j) has a knob out at the bottom. Neighbours get the opposite."""
    pieces = {}
    for i in range(rows):
        for j in range(cols):
            at = {"top": i == 0, "bottom": i == rows - 1, "left": j == 0, "right": j == cols - 1}
            fl = {
                "right": hbits[i][j] if j < cols - 1 else False,
                "left": (not hbits[i][j - 1]) if j > 0 else False,
                "bottom": vbits[i][j] if i < rows - 1 else False,
                "top": (not vbits[i - 1][j]) if i > 0 else False,
            }
            pieces[(i, j)] = (fl, at)
    return pieces


# --- checks ------------------------------------------------------------------------------------


def connected(on, seeds):
    """True when every set pixel of on[y][x] is 4-connected to one of the seed pixels."""
    h, w = len(on), len(on[0])
    seen = set(p for p in seeds if on[p[1]][p[0]])
    todo = list(seen)
    while todo:
        x, y = todo.pop()
        for nx, ny in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
            if 0 <= nx < w and 0 <= ny < h and on[ny][nx] and (nx, ny) not in seen:
                seen.add((nx, ny))
                todo.append((nx, ny))
    return len(seen) == sum(sum(1 for v in row if v) for row in on)


def check_strips(s, strips):
    """Mates are exact complements over their band and share of the corner squares; the
    corner pixels of every strip are off the piece; no strip has pixels cut off from its
    piece's body. Returns overlap counts per band."""
    cell, tab = SIZES[s]
    for off, st in strips.items():
        seeds = [(x, y) for y in range(st.height) for x in range(st.width)
                 if any(st.neighbour(x + dx, y + dy) == "on" and not (
                     0 <= x + dx < st.width and 0 <= y + dy < st.height)
                        for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))]
        require(connected(st.on, seeds), f"s={s} id B+{off}: stray pixels off the body")
        for (x, y) in ((0, 0), (st.width - 1, 0), (0, st.height - 1),
                       (st.width - 1, st.height - 1)):
            require(not st.on[y][x], f"s={s} id B+{off}: corner pixel ({x},{y}) on the piece")
    overlaps = {}
    for a, b in MATES:
        sa, sb = strips[a], strips[b]
        band_gap = band_over = 0
        for y in range(sa.height):
            for x in range(sa.width):
                along = x if sa.width == cell else y
                if tab <= along < cell - tab:
                    if not (sa.on[y][x] or sb.on[y][x]):
                        band_gap += 1
                    if sa.on[y][x] and sb.on[y][x]:
                        band_over += 1
        require(band_gap == 0, f"s={s}: B+{a} and B+{b} leave {band_gap} band pixels uncovered")
        overlaps[(a, b)] = band_over
    return overlaps


def check_corner_squares(s, strips):
    """All 16 choices of the four edges that meet at one grid point: the corner square is
    covered, and the pixels covered twice are counted (the worst case is returned)."""
    cell, tab = SIZES[s]
    pitch = cell - tab
    worst = 0
    for e_right, e_left, e_up, e_down in itertools.product((True, False), repeat=4):
        # Pieces around the grid point: A top-left, Bn top-right, Cn bottom-left, Dn bottom-right.
        # e_up: edge between A and Bn (A's right side); e_down: between Cn and Dn;
        # e_left: between A and Cn (A's bottom); e_right: between Bn and Dn.
        cover = [[0] * tab for _ in range(tab)]
        parts = [
            # (strip id, origin of the square in the strip)
            (1 if e_up else 5, (0, pitch)),          # A right strip, its bottom corner square
            (2 if e_left else 7, (pitch, 0)),        # A bottom strip, its right corner square
            (8 if e_up else 4, (0, pitch)),          # Bn left strip
            (2 if e_right else 7, (0, 0)),           # Bn bottom strip, its left corner square
            (6 if e_left else 3, (pitch, 0)),        # Cn top strip, right corner square
            (1 if e_down else 5, (0, 0)),            # Cn right strip, top corner square
            (6 if e_right else 3, (0, 0)),           # Dn top strip, left corner square
            (8 if e_down else 4, (0, 0)),            # Dn left strip, top corner square
        ]
        owners = [[set() for _ in range(tab)] for _ in range(tab)]
        for k, (off, (ox, oy)) in enumerate(parts):
            st = strips[off]
            for y in range(tab):
                for x in range(tab):
                    if st.on[oy + y][ox + x]:
                        owners[y][x].add(k // 2)
        for y in range(tab):
            for x in range(tab):
                require(owners[y][x], f"s={s}: corner square pixel ({x},{y}) uncovered")
                cover[y][x] = len(owners[y][x])
        worst = max(worst, sum(1 for row in cover for c in row if c > 1))
    return worst


def check_grids(s, strips, cols=3, rows=3):
    """Every choice of the inner edges of a cols x rows grid: the pieces, built as the player
    builds them and placed Pitch apart, cover the whole picture; their cell corners are off."""
    cell, tab = SIZES[s]
    pitch = cell - tab
    width = cols * pitch - tab
    height = rows * pitch - tab
    cache = {}

    def rows_of(fl, at):
        key = (tuple(sorted(fl.items())), tuple(sorted(at.items())))
        if key not in cache:
            mask, _ = build_piece(s, strips, fl, at, tab, tab)
            for (x, y) in ((0, 0), (cell - 1, 0), (0, cell - 1), (cell - 1, cell - 1)):
                require(mask[y][x] == 1, f"s={s}: cell corner ({x},{y}) on the piece {key}")
            on = [[m == 0 for m in row] for row in mask]
            require(connected(on, [(tab, tab)]), f"s={s}: piece {key} falls apart")
            cache[key] = [sum(1 << x for x in range(cell) if not m[x]) for m in mask]
        return cache[key]

    nh = rows * (cols - 1)
    nv = (rows - 1) * cols
    full = (1 << width) - 1
    worst = 0
    for bits in range(1 << (nh + nv)):
        hb = [[bool(bits >> (i * (cols - 1) + j) & 1) for j in range(cols - 1)]
              for i in range(rows)]
        vb = [[bool(bits >> (nh + i * cols + j) & 1) for j in range(cols)] for i in range(rows - 1)]
        pieces = grid_flags(cols, rows, hb, vb)
        # Picture rows shifted by tab so that the first cell starts at 0.
        cov = [0] * (rows * pitch + tab)
        twice = [0] * (rows * pitch + tab)
        for (i, j), (fl, at) in pieces.items():
            mrows = rows_of(fl, at)
            for y in range(cell):
                r = mrows[y] << (j * pitch)
                py = i * pitch + y
                twice[py] |= cov[py] & r
                cov[py] |= r
        over = 0
        for py in range(tab, tab + height):
            got = (cov[py] >> tab) & full
            if got != full:
                miss = full & ~got
                x = (miss & -miss).bit_length() - 1
                raise GenError(f"s={s}: picture pixel ({x},{py - tab}) uncovered, edges {bits:#x}")
            over += bin((twice[py] >> tab) & full).count("1")
        worst = max(worst, over)
    return worst, len(cache)


def measure(s, strips):
    """Runs of the bottom knob-out strip, to compare with the targets."""
    st = strips[2]
    cell, tab = SIZES[s]

    def runs(y):
        out, x = [], 0
        while x < cell:
            if st.on[y][x]:
                x0 = x
                while x < cell and st.on[y][x]:
                    x += 1
                out.append((x0, x - 1))
            else:
                x += 1
        return out

    knob = lambda y: [r for r in runs(y) if r[0] <= cell // 2 <= r[1]]
    widths = {y: (knob(y)[0][1] - knob(y)[0][0] + 1) if knob(y) else 0 for y in range(tab)}
    wmax = max(widths.values())
    wrows = [y for y in range(tab) if widths[y] == wmax]
    widest_run = knob(wrows[0])[0]
    return dict(neck=knob(0)[0] if knob(0) else None, widest=widest_run,
                widest_rows=(wrows[0], wrows[-1]),
                tip=knob(tab - 1)[0] if knob(tab - 1) else None,
                wedge0=runs(0)[0], wedge_tip=runs(tab // 2 - 1)[0],
                rows={y: runs(y) for y in range(tab)})


# --- PNG contact sheet -------------------------------------------------------------------------


class Canvas:
    def __init__(self, w, h, bg):
        self.w, self.h = w, h
        self.px = bytearray(bytes(bg) * (w * h))

    def put(self, x, y, rgb):
        if 0 <= x < self.w and 0 <= y < self.h:
            i = (y * self.w + x) * 3
            self.px[i:i + 3] = bytes(rgb)

    def rect(self, x, y, w, h, rgb):
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                self.put(xx, yy, rgb)

    def frame(self, x, y, w, h, rgb):
        self.rect(x, y, w, 1, rgb)
        self.rect(x, y + h - 1, w, 1, rgb)
        self.rect(x, y, 1, h, rgb)
        self.rect(x + w - 1, y, 1, h, rgb)

    def image(self, x0, y0, pixels, zoom):
        """pixels[y][x] = rgb or None (transparent)."""
        for y, row in enumerate(pixels):
            for x, c in enumerate(row):
                if c is None:
                    continue
                for dy in range(zoom):
                    for dx in range(zoom):
                        self.put(x0 + x * zoom + dx, y0 + y * zoom + dy, c)

    def png(self):
        # Every row with the "up" filter: the magnified drawings repeat rows, which then
        # compress to almost nothing.
        raw = bytearray()
        prev = bytes(self.w * 3)
        for y in range(self.h):
            row = bytes(self.px[y * self.w * 3:(y + 1) * self.w * 3])
            raw.append(2)
            raw += bytes((a - b) & 0xFF for a, b in zip(row, prev))
            prev = row

        def chunk(tag, data):
            body = tag + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        return (b"\x89PNG\r\n\x1a\n"
                + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


# A 3x5 pixel font for the labels.
FONT = {
    "0": "111101101101111", "1": "010110010010111", "2": "111001111100111",
    "3": "111001111001111", "4": "101101111001001", "5": "111100111001111",
    "6": "111100111101111", "7": "111001001001001", "8": "111101111101111",
    "9": "111101111001111", "s": "000011110011110", "=": "000111000111000",
    " ": "000000000000000", "x": "000101010101000",
}


def text(cv, x, y, s, rgb, zoom=2):
    for ch in s:
        glyph = FONT.get(ch, FONT[" "])
        for k, bit in enumerate(glyph):
            if bit == "1":
                cv.rect(x + (k % 3) * zoom, y + (k // 3) * zoom, zoom, zoom, rgb)
        x += 4 * zoom


def test_picture(w, h):
    """A smooth colour gradient with soft rings: bevels and misplaced pixels both show."""
    pic = []
    for y in range(h):
        row = []
        for x in range(w):
            u, v = x / max(1, w - 1), y / max(1, h - 1)
            ring = 0.5 + 0.5 * math.cos(math.hypot(u - 0.4, v - 0.45) * 18.0)
            r = int(70 + 130 * u + 30 * ring)
            g = int(90 + 100 * v + 20 * ring)
            b = int(200 - 110 * (u + v) / 2 + 25 * ring)
            row.append((min(r, 255), min(g, 255), min(b, 255)))
        pic.append(row)
    return pic


def shaded_pieces(s, strips, cols, rows, hb, vb):
    """Every piece's cell after shading and whitening, plus its mask, at its home position."""
    cell, tab = SIZES[s]
    pitch = cell - tab
    pic = test_picture(cols * pitch - tab, rows * pitch - tab)
    out = {}
    for (i, j), (fl, at) in grid_flags(cols, rows, hb, vb).items():
        mask, shade = build_piece(s, strips, fl, at, tab, tab)
        img = []
        for y in range(cell):
            row = []
            for x in range(cell):
                px, py = j * pitch - tab + x, i * pitch - tab + y
                c = pic[py][px] if 0 <= px < len(pic[0]) and 0 <= py < len(pic) else (0, 0, 0)
                v = shade[y][x] & 7
                if v == 1:
                    c = tuple(min(255, k + 50) for k in c)
                elif v == 2:
                    c = tuple(max(0, k - 50) for k in c)
                row.append(c if mask[y][x] == 0 else (255, 255, 255))
            img.append(row)
        out[(i, j)] = (img, mask)
    return out


def assembled(s, pieces, cols, rows, gap, tint):
    cell, tab = SIZES[s]
    pitch = cell - tab
    size_w = cols * pitch - tab + (cols - 1) * gap
    size_h = rows * pitch - tab + (rows - 1) * gap
    img = [[None] * size_w for _ in range(size_h)]
    tints = [(1.0, 0.78, 0.78), (0.78, 1.0, 0.78), (0.78, 0.78, 1.0), (1.0, 1.0, 0.7)]
    for (i, j), (cimg, mask) in pieces.items():
        t = tints[(i * 2 + j) % 4] if tint else (1.0, 1.0, 1.0)
        for y in range(cell):
            for x in range(cell):
                if mask[y][x]:
                    continue
                px = j * pitch - tab + x + j * gap
                py = i * pitch - tab + y + i * gap
                if 0 <= px < size_w and 0 <= py < size_h:
                    c = cimg[y][x]
                    img[py][px] = tuple(int(k * f) for k, f in zip(c, t))
    return img


def strip_pictures(st):
    mask = [[(0, 0, 0) if v else (255, 255, 255) for v in row] for row in st.on]
    shade = [[PALETTE[v] for v in row] for row in st.shade]
    return mask, shade


def contact_sheet(all_strips):
    """Per size: the horizontal strips (mates one under the other), the vertical strips (mates
    side by side), each as mask and bevel drawing at x4; an assembled 3x3 puzzle tinted per piece
    and the same puzzle pulled apart (x2); the middle piece alone (x4)."""
    zoom, margin, gap = 4, 16, 10
    bg, grey, ink = (236, 236, 228), (150, 150, 150), (40, 40, 40)
    max_cell = max(c for c, _ in SIZES.values())
    max_tab = max(t for _, t in SIZES.values())
    col_h = margin
    col_v = col_h + max_cell * zoom + 2 * margin
    col_a = col_v + 8 * (max_tab * zoom + gap) + margin
    pic_max = 3 * (max_cell - max_tab) - max_tab
    col_b = col_a + pic_max * 2 + 3 * gap + margin
    col_c = col_b + pic_max * 2 + 3 * gap + margin
    width = col_c + max_cell * zoom + margin
    heights = []
    for s in sorted(all_strips):
        cell, tab = SIZES[s]
        h_strips = 8 * (tab * zoom + gap + 12)
        heights.append(max(h_strips, cell * zoom + 14, pic_max * 2 + 3 * gap) + 36)
    cv = Canvas(width, sum(heights) + margin, bg)
    y0 = margin
    hb = [[True, False], [False, True], [True, True]]
    vb = [[True, False, True], [False, True, False]]
    for s, bh in zip(sorted(all_strips), heights):
        cell, tab = SIZES[s]
        strips = all_strips[s]
        base = 10 * s + 140
        text(cv, col_h, y0, f"s={s}  {cell}x{tab}", ink, 3)
        top = y0 + 28
        yy = top
        for off in (2, 6, 7, 3):
            st = strips[off]
            for rid, pix in zip((base + off, base + 100 + off), strip_pictures(st)):
                text(cv, col_h, yy, str(rid), ink)
                cv.frame(col_h - 1, yy + 11, st.width * zoom + 2, st.height * zoom + 2, grey)
                cv.image(col_h, yy + 12, pix, zoom)
                yy += st.height * zoom + gap + 12
        xx = col_v
        for off in (1, 8, 5, 4):
            st = strips[off]
            for rid, pix in zip((base + off, base + 100 + off), strip_pictures(st)):
                text(cv, xx, top, str(rid), ink)
                cv.frame(xx - 1, top + 11, st.width * zoom + 2, st.height * zoom + 2, grey)
                cv.image(xx, top + 12, pix, zoom)
                xx += st.width * zoom + gap
        pieces = shaded_pieces(s, strips, 3, 3, hb, vb)
        cv.image(col_a, top + 12, assembled(s, pieces, 3, 3, 0, True), 2)
        cv.image(col_b, top + 12, assembled(s, pieces, 3, 3, max(3, tab // 2), False), 2)
        cimg, mask = pieces[(1, 1)]
        alone = [[None if mask[y][x] else cimg[y][x] for x in range(cell)] for y in range(cell)]
        cv.frame(col_c - 1, top + 11, cell * 4 + 2, cell * 4 + 2, grey)
        cv.image(col_c, top + 12, alone, 4)
        y0 += bh
    return cv.png()


# --- main --------------------------------------------------------------------------------------


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = argv[1] if len(argv) > 1 else os.path.join(here, "..", "res", "edges")
    all_strips = {}
    files = []
    try:
        for s in sorted(SIZES):
            cell, tab = SIZES[s]
            strips = make_strips(s)
            band_over = check_strips(s, strips)
            corner_over = check_corner_squares(s, strips)
            grid_over, variants = check_grids(s, strips)
            m = measure(s, strips)
            print(f"s={s} cell {cell} tab {tab}: checks passed; pixels on two pieces: "
                  + ", ".join(f"B+{a}/B+{b} band {n}" for (a, b), n in band_over.items())
                  + f", corner square at most {corner_over}, 3x3 grid at most {grid_over} "
                  f"(all {1 << 12} edge choices, {variants} piece variants)")
            tg = TARGETS[s]
            for k in ("neck", "widest", "widest_rows", "tip", "wedge0", "wedge_tip"):
                print(f"    {k:12s} drawn {m[k]}  aimed at {tg[k]}")
            all_strips[s] = strips
            base = 10 * s + 140
            for off, st in strips.items():
                mask_px = [[0 if v else 1 for v in row] for row in st.on]
                blobs = [(base + off, bmp_bytes(st.width, st.height, 1,
                                                [(0, 0, 0), (255, 255, 255)], mask_px), mask_px),
                         (base + 100 + off, bmp_bytes(st.width, st.height, 4, PALETTE, st.shade),
                          st.shade)]
                for rid, blob, px in blobs:
                    w, h, _, back = read_bmp(blob)
                    require((w, h) == (st.width, st.height) and back == px,
                            f"BMP round trip failed for {rid}")
                    files.append((f"edge_{rid}.bmp", blob))
    except GenError as e:
        print(f"gen_edges: FAILED: {e}", file=sys.stderr)
        return 1
    # Written only once everything has passed, so a failed run leaves the old files alone.
    files.append(("contact-sheet.png", contact_sheet(all_strips)))
    os.makedirs(out_dir, exist_ok=True)
    for name, blob in files:
        with open(os.path.join(out_dir, name), "wb") as f:
            f.write(blob)
    print(f"wrote {len(files) - 1} bitmaps and contact-sheet.png to {os.path.normpath(out_dir)}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
