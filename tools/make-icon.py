#!/usr/bin/env python3
"""Writes res/Pindle.ico: the picture at 16, 20, 24, 32, 40, 48, 64 and 256
pixels, in the 16 standard colours; 40 and up as PNG entries.

A snapshot (sky, sun, hills) with an HTML tag card "</>" over its lower
corner: an image that turns into mark-up. In the grid '.' is transparent and a
hex digit indexes the palette below.
"""
import struct
import sys
import zlib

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


SIZES = [16, 20, 24, 32, 40, 48, 64, 256]
# Sizes from here up are PNG entries: as 16-colour bitmaps they would cost
# Pindle.exe kilobytes.
PNG_FROM = 40


def picture(size=32):
    """The picture at size pixels a side. It is drawn in the coordinates of
    the 32-pixel grid; each pixel takes the colour of the grid point at its
    centre, so 32 gives the grid itself and every size the same shapes."""
    scale = size / 32
    grid = [["." for _ in range(size)] for _ in range(size)]

    def span(first, last):  # grid cells first..last as pixels
        start = round(first * scale)
        return range(start, max(start + 1, round((last + 1) * scale)))

    def at(pixel):  # the grid coordinate of a pixel's centre
        return (pixel + 0.5) / scale - 0.5

    def fill(x0, y0, x1, y1, colour):
        for y in span(y0, y1):
            for x in span(x0, x1):
                grid[y][x] = colour

    # the snapshot: black edge, white border, sky, sun, two green hills, shadow
    fill(1, 2, 27, 23, "0")
    fill(2, 3, 26, 22, "F")
    fill(3, 4, 25, 21, "E")
    for y in span(4, 21):
        for x in span(3, 25):
            gx, gy = at(x), at(y)
            if 18 <= round(gx) <= 23 and 5 <= round(gy) <= 9 and (gx - 20.5) ** 2 + (gy - 7) ** 2 <= 6.5:
                grid[y][x] = "B"
            far = 21 - max(0, 7 - abs(gx - 18))
            near = 21 - max(0, 10 - abs(gx - 9))
            if gy >= near:
                grid[y][x] = "2"
            elif gy >= far:
                grid[y][x] = "A"
    fill(28, 3, 28, 24, "8")
    fill(2, 24, 28, 24, "8")
    # the tag card over the lower right corner
    fill(8, 18, 31, 28, "0")
    fill(9, 19, 30, 27, "F")
    for y in span(20, 20 + len(TAG_GLYPH) - 1):
        for x in span(10, 10 + len(TAG_GLYPH[0]) - 1):
            dy = min(len(TAG_GLYPH) - 1, max(0, int((y + 0.5) / scale) - 20))
            dx = min(len(TAG_GLYPH[0]) - 1, max(0, int((x + 0.5) / scale) - 10))
            if TAG_GLYPH[dy][dx] != ".":
                grid[y][x] = "4"
    return ["".join(row) for row in grid]


def rows(size=32):
    lines = picture(size)
    assert len(lines) == size and all(len(line) == size for line in lines), "%d rows of %d" % (size, size)
    return lines


def bitmap_entry(size):
    """A 16-colour icon bitmap: header, palette, colour rows and mask rows,
    bottom-up, each row padded to 4 bytes."""
    lines = rows(size)
    xor = bytearray()
    mask = bytearray()
    for line in reversed(lines):  # bitmaps are stored bottom-up
        indices = [0 if c == "." else KEYS.index(c) for c in line] + [0]
        row = bytes((indices[i] << 4) | indices[i + 1] for i in range(0, size, 2))
        xor += row + bytes(-len(row) % 4)
        bits = "".join("1" if c == "." else "0" for c in line)
        bits += "0" * (-len(bits) % 32)
        mask += int(bits, 2).to_bytes(len(bits) // 8, "big")
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 4, 0, len(xor) + len(mask), 0, 0, 16, 0)
    palette = b"".join(struct.pack("BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
    return header + palette + bytes(xor) + bytes(mask)


def png_entry(size):
    """A PNG of 8-bit palette indices: entry 0 is transparent and the 16
    colours follow it (17 entries do not fit 4 bits)."""
    lines = rows(size)
    raw = bytearray()
    for line in lines:
        raw.append(0)  # filter: none
        raw += bytes(0 if c == "." else 1 + KEYS.index(c) for c in line)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    palette = bytes(3) + b"".join(bytes(rgb) for rgb in PALETTE)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 3, 0, 0, 0)) +
            chunk(b"PLTE", palette) + chunk(b"tRNS", b"\x00") +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def icon_bytes():
    images = [(size, png_entry(size) if size >= PNG_FROM else bitmap_entry(size)) for size in SIZES]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in images:
        colours = 16 if size < PNG_FROM else 0
        bits = 4 if size < PNG_FROM else 8
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, colours, 0, 1, bits, len(image), offset)
        offset += len(image)
    return directory + b"".join(image for _, image in images)


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "res/Pindle.ico"
    with open(out, "wb") as f:
        f.write(icon_bytes())
