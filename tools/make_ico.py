#!/usr/bin/env python3
"""Makes the Windows icon file of the program from the icon's PNG sizes (res/icon/).

  make_ico.py OUT.ico IN-16.png IN-32.png ... IN-256.png

Each size is stored as the PNG file itself, which Windows reads in icon files since Vista; the
entries are sorted by size, largest last. Run by the Windows build (CMakeLists.txt).
"""
import struct
import sys

PNG_MAGIC = b"\x89PNG\r\n\x1a\n"


def png_size(data: bytes, name: str) -> tuple[int, int]:
    if data[:8] != PNG_MAGIC or data[12:16] != b"IHDR":
        raise SystemExit(f"make_ico.py: {name} is not a PNG file")
    width, height = struct.unpack(">II", data[16:24])
    if not (1 <= width <= 256 and 1 <= height <= 256):
        raise SystemExit(f"make_ico.py: {name} is {width} x {height}; an icon is at most 256 x 256")
    return width, height


def main() -> int:
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    images = []
    for name in sys.argv[2:]:
        with open(name, "rb") as f:
            data = f.read()
        width, height = png_size(data, name)
        images.append((width, height, data))
    images.sort(key=lambda image: image[0])
    header = struct.pack("<HHH", 0, 1, len(images))
    entries = b""
    offset = len(header) + 16 * len(images)
    for width, height, data in images:
        # 256 is written as 0; 32 bits per pixel, one plane.
        entries += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(data),
                               offset)
        offset += len(data)
    with open(sys.argv[1], "wb") as f:
        f.write(header + entries + b"".join(data for _, _, data in images))
    return 0


if __name__ == "__main__":
    sys.exit(main())
