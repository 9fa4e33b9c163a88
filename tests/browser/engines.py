"""Where Chromium and Firefox draw a file at different sizes, and why: the
causes come from the file's bytes and the row's notes, each case one small
function; a difference none explains is listed as unexplained."""

import os
import struct

NOT_DRAWN = "0x0"
# The frame markers: C0-C3 and C5-C7 Huffman-coded, C9-CB and CD-CF
# arithmetic-coded (C4, C8 and CC are other segments).
ARITHMETIC_FRAMES = {0xC9, 0xCA, 0xCB, 0xCD, 0xCE, 0xCF}
FRAMES = {0xC0, 0xC1, 0xC2, 0xC3, 0xC5, 0xC6, 0xC7} | ARITHMETIC_FRAMES


def jpeg_frame_marker(data):
    """The first SOF marker of a JPEG, walked segment by segment; None when
    the walk finds none."""
    if data[:2] != b"\xFF\xD8":
        return None
    at = 2
    while at + 4 <= len(data) and data[at] == 0xFF:
        marker = data[at + 1]
        if marker in FRAMES:
            return marker
        at += 2 + struct.unpack(">H", data[at + 2:at + 4])[0]
    return None


def gif_first_frame(data):
    """(width, height, LZW minimum code size or None) of a GIF's first image,
    or None when the file ends, or holds something other than extensions,
    before its image descriptor."""
    if data[:6] not in (b"GIF87a", b"GIF89a") or len(data) < 13:
        return None
    flags = data[10]
    at = 13 + (3 << ((flags & 7) + 1) if flags & 0x80 else 0)
    while at < len(data):
        if data[at] == 0x2C:
            if at + 10 > len(data):
                return None
            width, height, packed = struct.unpack("<HHB", data[at + 5:at + 10])
            code_size_at = at + 10 + (3 << ((packed & 7) + 1) if packed & 0x80 else 0)
            return width, height, data[code_size_at] if code_size_at < len(data) else None
        if data[at] != 0x21 or at + 2 >= len(data):
            return None
        at += 2
        while at < len(data) and data[at] != 0:
            at += data[at] + 1
        at += 1
    return None


def which_cannot_decode(chromium, firefox):
    if firefox == NOT_DRAWN and chromium != NOT_DRAWN:
        return "Firefox cannot decode it"
    if chromium == NOT_DRAWN and firefox != NOT_DRAWN:
        return "Chromium cannot decode it"
    return None


def gif_frame_past_screen(row, data):
    """Chromium grows the image to hold a first frame that reaches past the
    logical screen; Firefox keeps the screen."""
    if data[:6] not in (b"GIF87a", b"GIF89a") or len(data) < 13:
        return None
    flags = data[10]
    at = 13 + (3 << ((flags & 7) + 1) if flags & 0x80 else 0)
    while at + 9 <= len(data) and data[at] == 0x21:  # extensions up to the first image
        at += 2
        while at < len(data) and data[at] != 0:
            at += data[at] + 1
        at += 1
    if at + 9 > len(data) or data[at] != 0x2C:
        return None
    screen_width, screen_height = struct.unpack("<HH", data[6:10])
    left, top, width, height = struct.unpack("<HHHH", data[at + 1:at + 9])
    if left + width <= screen_width and top + height <= screen_height:
        return None
    return f"GIF frame {width}x{height} at {left},{top} past its {screen_width}x{screen_height} screen"


def arithmetic_jpeg(row, data):
    marker = jpeg_frame_marker(data)
    return f"arithmetic-coded JPEG (SOF {marker:02X})" if marker in ARITHMETIC_FRAMES else None


def gif_without_frame(row, data):
    if data[:3] != b"GIF":
        return None
    frame = gif_first_frame(data)
    if frame is None:
        return "GIF with no image descriptor"
    width, height, code_size = frame
    if width == 0 or height == 0:
        return f"GIF whose first frame is {width}x{height}"
    if code_size is not None and code_size > 11:  # its first codes would be past 12 bits
        return f"GIF whose first frame's LZW minimum code size is {code_size}"
    return None


CAUSES = [gif_frame_past_screen, arithmetic_jpeg, gif_without_frame]


def cause(row, path, chromium, firefox):
    with open(path, "rb") as f:
        data = f.read()
    for case in CAUSES:
        found = case(row, data)
        if found:
            decoder = which_cannot_decode(chromium, firefox)
            return found + (f": {decoder}" if decoder else "")
    return None


def differences(rows, firefox_sizes, images):
    """(set/file, tag, Chromium's size, Firefox's, cause or None, what
    Firefox posted) for every image row the engines draw at different sizes,
    and a list of problems that make the comparison itself wrong."""
    found, problems = [], []
    if len(firefox_sizes) != len(rows):
        problems.append(f"Firefox posted {len(firefox_sizes)} rows, the page holds {len(rows)}")
    for row, sizes in zip(rows, firefox_sizes):
        where = f"{row['data-set']}/{row['data-file']}"
        if sizes.get("file") != row["data-file"]:
            problems.append(f"Firefox's row for {where} names {sizes.get('file')!r}")
            continue
        if "data-control" in row or sizes.get("src") is None:
            continue  # judged by the caller: wrong on purpose or no single tag
        chromium, firefox = row.get("natural"), sizes["natural"]
        if chromium != firefox:
            found.append((where, sizes["tag"], chromium, firefox,
                          cause(row, os.path.join(images, row["data-file"]), chromium, firefox), sizes))
    return found, problems


def print_table(found):
    print(f"  {len(found)} files Chromium and Firefox draw at different sizes (not failures):")
    print("    file | tag | Chromium | Firefox | cause")
    for where, tag, chromium, firefox, reason, sizes in found:
        if reason is None:
            reason = "unexplained"
            if sizes.get("decodeError"):
                reason += f" (Firefox's decode(): {sizes['decodeError']}, {sizes['atLoad']} at load)"
        print(f"    {where} | {tag} | {chromium} | {firefox} | {reason}")
