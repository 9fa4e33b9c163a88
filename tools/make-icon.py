#!/usr/bin/env python3
"""Writes res/Pindle.ico: one 32x32 image in the 16 standard colours.

A snapshot (sky, sun, hills) with an HTML tag card "</>" over its lower
corner: an image that turns into mark-up. In the grid '.' is transparent and a
hex digit indexes the palette below.
"""
import struct
import sys

PALETTE = [  # the 16 colours of the standard VGA palette, as (r, g, b)
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255)]
KEYS = "0123456789ABCDEF"

# The tag's glyph "</>", 3 pixels a stroke, drawn in navy on white.
TAG_GLYPH = [
    "...4.......4...4....",
    "..44......44....4...",
    ".44......44......44.",
    "44......44........44",
    ".44....44........44.",
    "..44..44........44..",
    "...4.44........4....",
]


def picture():
    grid = [["." for _ in range(32)] for _ in range(32)]

    def fill(x0, y0, x1, y1, colour):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                grid[y][x] = colour

    # the snapshot: black edge, white border, sky, sun, two green hills, shadow
    fill(1, 2, 27, 23, "0")
    fill(2, 3, 26, 22, "F")
    fill(3, 4, 25, 21, "E")
    for y in range(5, 10):
        for x in range(18, 24):
            if (x - 20.5) ** 2 + (y - 7) ** 2 <= 6.5:
                grid[y][x] = "B"
    for x in range(3, 26):
        far = 21 - max(0, 7 - abs(x - 18))
        near = 21 - max(0, 10 - abs(x - 9))
        for y in range(min(far, near), 22):
            grid[y][x] = "2" if y >= near else "A"
    fill(28, 3, 28, 24, "8")
    fill(2, 24, 28, 24, "8")
    # the tag card over the lower right corner
    fill(8, 18, 31, 28, "0")
    fill(9, 19, 30, 27, "F")
    for dy, row in enumerate(TAG_GLYPH):
        for dx, c in enumerate(row):
            if c != ".":
                grid[20 + dy][10 + dx] = "4"
    return ["".join(row) for row in grid]


def rows():
    lines = picture()
    assert len(lines) == 32 and all(len(line) == 32 for line in lines), "32 rows of 32"
    return lines


def icon_bytes():
    lines = rows()
    xor = bytearray()
    mask = bytearray()
    for line in reversed(lines):  # bitmaps are stored bottom-up
        indices = [0 if c == "." else KEYS.index(c) for c in line]
        for i in range(0, 32, 2):
            xor.append((indices[i] << 4) | indices[i + 1])
        bits = 0
        for c in line:
            bits = (bits << 1) | (1 if c == "." else 0)
        mask += struct.pack(">I", bits)
    header = struct.pack("<IiiHHIIiiII", 40, 32, 64, 1, 4, 0, len(xor) + len(mask), 0, 0, 16, 0)
    palette = b"".join(struct.pack("BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
    image = header + palette + bytes(xor) + bytes(mask)
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", 32, 32, 16, 0, 1, 4, len(image), 22)
    return directory + image


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "res/Pindle.ico"
    with open(out, "wb") as f:
        f.write(icon_bytes())
