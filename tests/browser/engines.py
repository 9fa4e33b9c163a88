"""Where Chromium and Firefox draw a file at different sizes, and why.

Each kind of difference is one small function of the row, the file's bytes
and the two engines' figures: it names the cause only when the bytes show
it and both figures are the ones that cause gives. The functions read any
bytes without raising (every read is checked); one that raises all the same
is reported in its row rather than ending the check. A difference none
explains is listed as unexplained."""

import math
import os
import re
import struct

NOT_DRAWN = "0x0"


# --- Checked reads: None where the file is too short.

def field(data, at, layout):
    if at < 0 or at + struct.calcsize(layout) > len(data):
        return None
    return struct.unpack_from(layout, data, at)


def one(data, at, layout):
    found = field(data, at, layout)
    return None if found is None else found[0]


def size_of(text):
    """(width, height) of "WxH"; None for anything else."""
    found = re.fullmatch(r"(\d+)x(\d+)", text or "")
    return (int(found.group(1)), int(found.group(2))) if found else None


def drawn(size):
    return size is not None and size != (0, 0)


def size_text(size):
    return f"{size[0]}x{size[1]}"


# --- GIF

def gif_screen_and_frame(data):
    """((screen width, height), (left, top, width, height) of the first image
    or None, LZW minimum code size or None, version) or None for no GIF."""
    if data[:6] not in (b"GIF87a", b"GIF89a") or len(data) < 13:
        return None
    screen = field(data, 6, "<HH")
    flags = data[10]
    at = 13 + (3 << ((flags & 7) + 1) if flags & 0x80 else 0)
    while at < len(data) and data[at] == 0x21:  # extensions up to the first image
        at += 2
        while at < len(data) and data[at] != 0:
            at += data[at] + 1
        at += 1
    frame = field(data, at + 1, "<HHHH") if at < len(data) and data[at] == 0x2C else None
    code_size = None
    if frame is not None and at + 10 <= len(data):
        packed = data[at + 9]
        code_size_at = at + 10 + (3 << ((packed & 7) + 1) if packed & 0x80 else 0)
        code_size = data[code_size_at] if code_size_at < len(data) else None
    return screen, frame, code_size, data[3:6]


def gif_frame_past_screen(row, data, chromium, firefox):
    """Chromium grows the image to hold a first frame that reaches past the
    logical screen; Firefox keeps the screen, or takes the frame's own size
    when the frame is larger than the screen."""
    found = gif_screen_and_frame(data)
    if found is None or found[1] is None:
        return None
    (screen_width, screen_height), (left, top, width, height), _, version = found
    if left + width <= screen_width and top + height <= screen_height:
        return None
    larger = width > screen_width or height > screen_height or version == b"87a"
    firefox_takes = (width, height) if larger else (screen_width, screen_height)
    if chromium != (max(screen_width, left + width), max(screen_height, top + height)) or firefox != firefox_takes:
        return None
    return (f"GIF frame {width}x{height} at {left},{top} past its {screen_width}x{screen_height} screen: "
            f"Chromium grows the screen to hold it, Firefox "
            + ("takes the frame's size (larger than the screen)" if larger else "keeps the screen"))


def gif_without_frame(row, data, chromium, firefox):
    found = gif_screen_and_frame(data)
    if found is None or chromium != found[0] or drawn(firefox):
        return None
    _, frame, code_size, _ = found
    if frame is None:
        what = "GIF with no image descriptor"
    elif frame[2] == 0 or frame[3] == 0:
        what = f"GIF whose first frame is {frame[2]}x{frame[3]}"
    elif code_size is not None and code_size > 11:  # its first codes would be past 12 bits
        what = f"GIF whose first frame's LZW minimum code size is {code_size}"
    else:
        return None
    return what + ": Chromium gives the screen's size, Firefox draws none"


# --- JPEG

def jpeg_segments(data):
    """[(marker, offset of its body, body length)] from SOI up to and
    including SOS, walked as Chromium does: fill bytes and stray non-FF
    bytes skipped, RST and TEM without a length."""
    if data[:3] != b"\xFF\xD8\xFF":
        return []
    segments, at = [], 2
    while at + 1 < len(data):
        if data[at] != 0xFF or data[at + 1] == 0xFF:
            at += 1
            continue
        marker = data[at + 1]
        if marker == 0x01 or 0xD0 <= marker <= 0xD7 or marker == 0x00:
            at += 2
            continue
        length = one(data, at + 2, ">H")
        if length is None:
            break
        segments.append((marker, at + 4, max(length - 2, 0)))
        if marker == 0xDA:
            break
        at += 2 + max(length, 2)
    return segments


# The frame markers: C0-C3 and C5-C7 Huffman-coded, C9-CB and CD-CF
# arithmetic-coded (C4, C8 and CC are other segments).
ARITHMETIC_FRAMES = {0xC9, 0xCA, 0xCB, 0xCD, 0xCE, 0xCF}
FRAMES = {0xC0, 0xC1, 0xC2, 0xC3, 0xC5, 0xC6, 0xC7} | ARITHMETIC_FRAMES


def jpeg_frame(data):
    """(marker, width, height) of the first SOF, or None."""
    for marker, at, _ in jpeg_segments(data):
        if marker in FRAMES:
            sizes = field(data, at + 1, ">HH")
            return None if sizes is None else (marker, sizes[1], sizes[0])
    return None


def arithmetic_jpeg(row, data, chromium, firefox):
    frame = jpeg_frame(data)
    if frame is None or frame[0] not in ARITHMETIC_FRAMES or chromium != frame[1:] or drawn(firefox):
        return None
    return f"arithmetic-coded JPEG (SOF {frame[0]:02X}): Chromium draws it, Firefox draws none"


def marker_name(marker):
    if 0xF0 <= marker <= 0xFD:
        return f"JPG{marker - 0xF0}"
    return {0xDE: "DHP", 0xDF: "EXP"}.get(marker, "reserved")


def jpeg_unusual_marker_before_scan(row, data, chromium, firefox):
    """A JPGn, DHP, EXP or reserved segment before SOS: Chromium refuses the
    file, Firefox skips the segment."""
    frame = jpeg_frame(data)
    unusual = [m for m, _, _ in jpeg_segments(data) if 0xF0 <= m <= 0xFD or m in (0xDE, 0xDF) or 0x02 <= m <= 0xBF]
    if not unusual or frame is None or drawn(chromium) or firefox != frame[1:]:
        return None
    return f"JPEG with a {marker_name(unusual[0])} segment (FF {unusual[0]:02X}) before its scan: " \
           "Chromium refuses it, Firefox draws it"


def tiff_orientations(block):
    """(IFD0's orientation, the Exif IFD's) of a TIFF block, None where a
    directory holds none or cannot be read."""
    order = {b"II": "<", b"MM": ">"}.get(block[:2])
    if order is None or one(block, 2, order + "H") != 42:
        return None, None

    def entries(at):
        count = one(block, at, order + "H") if at else None
        found = {}
        for k in range(count or 0):
            entry = field(block, at + 2 + 12 * k, order + "HHI")
            if entry is None:
                break
            tag, kind, _ = entry
            value = one(block, at + 10 + 12 * k, order + ("H" if kind == 3 else "I"))
            found.setdefault(tag, (kind, value))
        return found

    ifd0 = entries(one(block, 4, order + "I"))
    exif = entries(ifd0[0x8769][1]) if 0x8769 in ifd0 else {}

    def orientation(table):
        kind, value = table.get(0x0112, (None, None))
        return value if kind == 3 else None

    return orientation(ifd0), orientation(exif)


def jpeg_app1s(data):
    return [data[at:at + length] for marker, at, length in jpeg_segments(data) if marker == 0xE1]


def turned(frame, size):
    return size == (frame[2], frame[1]) and frame[1] != frame[2]


def app1_name(body):
    return body[:40].split(b"\0")[0].decode("latin-1")


def jpeg_exif_after_other_app1(row, data, chromium, firefox):
    """An Exif APP1 behind another APP1 (XMP): Firefox reads only the first
    APP1 for orientation, Chromium the first Exif one."""
    app1s, frame = jpeg_app1s(data), jpeg_frame(data)
    if len(app1s) < 2 or app1s[0].startswith(b"Exif\0\0") or frame is None:
        return None
    exif = next((block for block in app1s if block.startswith(b"Exif\0\0")), None)
    if exif is None:
        return None
    orientation = next((value for value in tiff_orientations(exif[6:]) if value), None)
    if orientation not in (5, 6, 7, 8) or not turned(frame, chromium) or firefox != frame[1:]:
        return None
    return (f"JPEG whose Exif APP1 (orientation {orientation}) follows another APP1 "
            f"({app1_name(app1s[0])}): Chromium turns it, "
            "Firefox reads only the first APP1")


def jpeg_orientation_in_two_ifds(row, data, chromium, firefox):
    app1s, frame = jpeg_app1s(data), jpeg_frame(data)
    exif = next((block for block in app1s if block.startswith(b"Exif\0\0")), None)
    if exif is None or frame is None:
        return None
    first, in_exif_ifd = tiff_orientations(exif[6:])
    if first is None or in_exif_ifd is None or first == in_exif_ifd:
        return None
    if {chromium, firefox} != {frame[1:], (frame[2], frame[1])}:
        return None

    def does(size):
        return "turns it" if turned(frame, size) else "does not"

    return (f"Exif orientation {first} in IFD0 and {in_exif_ifd} in the Exif IFD: "
            f"Chromium {does(chromium)}, Firefox {does(firefox)}")


# --- PNG

def png_chunks(data):
    """[(type, offset of its data, length)] as far as the file holds them."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return []
    chunks, at = [], 8
    while at + 8 <= len(data):
        length, kind = field(data, at, ">I4s")
        chunks.append((kind, at + 8, length))
        if kind == b"IEND":
            break
        at += 12 + length
    return chunks


def png_header(data):
    """(width, height, colour type) of the first IHDR, or None."""
    for kind, at, _ in png_chunks(data):
        if kind == b"IHDR":
            found = field(data, at, ">IIBB")
            return None if found is None else (found[0], found[1], found[3])
    return None


def before_idat(data):
    chunks = png_chunks(data)
    kinds = [kind for kind, _, _ in chunks]
    return chunks[:kinds.index(b"IDAT")] if b"IDAT" in kinds else chunks


def png_chunk_before_ihdr(row, data, chromium, firefox):
    chunks, header = png_chunks(data), png_header(data)
    if not chunks or chunks[0][0] == b"IHDR" or header is None or drawn(chromium) or firefox != header[:2]:
        return None
    return (f"PNG with a {chunks[0][0].decode('latin-1')} chunk before IHDR: "
            "Chromium refuses it, Firefox reads IHDR after it")


def png_palette_without_plte(row, data, chromium, firefox):
    header = png_header(data)
    if header is None or header[2] != 3 or any(kind == b"PLTE" for kind, _, _ in before_idat(data)):
        return None
    if chromium != header[:2] or drawn(firefox):
        return None
    return "palette PNG (colour type 3) without PLTE: Chromium gives IHDR's size, Firefox draws none"


def png_frame_control(row, data, chromium, firefox):
    """An fcTL before IDAT makes IDAT the first frame: Chromium refuses it
    unless acTL comes first and the frame is IHDR's whole image; Firefox
    keeps IHDR's size."""
    header, chunks = png_header(data), before_idat(data)
    kinds = [kind for kind, _, _ in chunks]
    if header is None or b"fcTL" not in kinds or drawn(chromium) or firefox != header[:2]:
        return None
    if b"acTL" not in kinds:
        return "fcTL before IDAT without acTL: Chromium refuses it, Firefox ignores the fcTL"
    at = chunks[kinds.index(b"fcTL")][1]
    frame = field(data, at + 4, ">IIII")
    if frame is None or frame == (header[0], header[1], 0, 0):
        return None
    return (f"APNG whose first fcTL ({frame[0]}x{frame[1]} at {frame[2]},{frame[3]}) is not IHDR's "
            f"{header[0]}x{header[1]}: Chromium refuses it, Firefox keeps IHDR's size")


def tiff_density(block):
    """(unit, x resolution, y resolution, (PixelX, PixelY)) from IFD0 and
    the Exif IFD of a bare TIFF block, None where any is missing."""
    order = {b"II": "<", b"MM": ">"}.get(block[:2])
    if order is None:
        return None

    def entries(at):
        found = {}
        for k in range((one(block, at, order + "H") or 0) if at else 0):
            entry = field(block, at + 2 + 12 * k, order + "HHI")
            if entry is None:
                break
            tag, kind, _ = entry
            if kind == 5:
                offset = one(block, at + 10 + 12 * k, order + "I")
                pair = field(block, offset or 0, order + "II") if offset is not None else None
                found[tag] = pair[0] / pair[1] if pair and pair[1] else None
            else:
                found[tag] = one(block, at + 10 + 12 * k, order + ("H" if kind == 3 else "I"))
        return found

    ifd0 = entries(one(block, 4, order + "I"))
    exif = entries(ifd0.get(0x8769) or 0)
    values = (ifd0.get(0x0128), ifd0.get(0x011A), ifd0.get(0x011B), exif.get(0xA002), exif.get(0xA003))
    return None if None in values else (values[0], values[1], values[2], (values[3], values[4]))


def png_exif_density(row, data, chromium, firefox):
    header = png_header(data)
    exif = next((data[at:at + length] for kind, at, length in before_idat(data) if kind == b"eXIf"), None)
    density = tiff_density(exif) if exif is not None and header else None
    if density is None or chromium != header[:2] or firefox != density[3]:
        return None
    return (f"PNG eXIf density ({density[1]:g} x {density[2]:g} dpi, PixelX/Y {size_text(density[3])}): "
            "Firefox applies it, Chromium does not")


# --- BMP

def bmp_header(data):
    """(header size, width, height, bpp, compression, pixel offset) or None;
    height is signed (negative: top-down), compression None in a 12-byte
    header."""
    if data[:2] != b"BM":
        return None
    size, offset = one(data, 14, "<I"), one(data, 10, "<I")
    if size == 12:
        found = field(data, 18, "<HHHH")
        return None if found is None else (12, found[0], found[1], found[3], None, offset)
    found = field(data, 18, "<iiHH")
    if found is None or size is None:
        return None
    return size, found[0], found[1], found[3], one(data, 30, "<I") if size >= 20 else 0, offset


def bmp_sides(header):
    return header[1], abs(header[2])


def bmp_zero_side(row, data, chromium, firefox):
    header = bmp_header(data)
    if header is None or 0 not in bmp_sides(header) or drawn(chromium) or firefox != bmp_sides(header):
        return None
    return f"BMP with a side of 0 ({size_text(bmp_sides(header))}): Chromium refuses it, Firefox keeps that size"


def bmp_core_header_bpp(row, data, chromium, firefox):
    header = bmp_header(data)
    if header is None or header[0] != 12 or header[3] not in (16, 32) or drawn(chromium):
        return None
    if firefox != bmp_sides(header):
        return None
    return f"BMP core header (12 bytes) with {header[3]} bpp: Chromium refuses it, Firefox draws it"


def chromium_takes_header_size(size):
    return size in (12, 40, 52, 56, 108, 124, 42, 46) or (16 <= size <= 64 and size % 4 == 0)


def bmp_header_size(row, data, chromium, firefox):
    header = bmp_header(data)
    if header is None or chromium_takes_header_size(header[0]) or drawn(chromium) or firefox != bmp_sides(header):
        return None
    return f"BMP info header of {header[0]} bytes: Chromium refuses it, Firefox reads it"


def bmp_firefox_refuses(row, data, chromium, firefox):
    """BMP fields Firefox does not draw and Chromium does: compression 6
    (alpha bit fields), 2 bpp, bit fields whose pixels start inside the
    masks after a 40-byte header, and OS/2 2.x headers with compression 3
    or 4 (Huffman, RLE24 there)."""
    header = bmp_header(data)
    if header is None or chromium != bmp_sides(header) or drawn(firefox):
        return None
    size, _, _, bpp, compression, offset = header
    if compression == 6:
        return f"BMP compression 6 (alpha bit fields), {bpp} bpp: Chromium draws it, Firefox draws none"
    if bpp == 2:
        return "BMP of 2 bpp: Chromium draws it, Firefox draws none"
    if size == 40 and compression == 3 and offset is not None and offset < 14 + 40 + 12:
        return (f"BMP bit fields (compression 3) whose pixels start at {offset}, inside the masks after the "
                "header: Chromium draws it, Firefox draws none")
    if size not in (40, 52, 56) and 16 <= size <= 64 and compression in (3, 4):
        return (f"BMP with a {size}-byte (OS/2 2.x) header and compression {compression}: "
                "Chromium draws it, Firefox draws none")
    return None


# --- ICO / CUR

def ico_largest(data):
    """(width, height, image offset) of the entry Chromium takes (the largest
    area, the first of equals), or None."""
    if data[:4] not in (b"\0\0\1\0", b"\0\0\2\0"):
        return None
    best = None
    for k in range(one(data, 4, "<H") or 0):
        entry = field(data, 6 + 16 * k, "<BB10xI")
        if entry is None:
            return None
        width, height, offset = entry[0] or 256, entry[1] or 256, entry[2]
        if best is None or width * height > best[0] * best[1]:
            best = (width, height, offset)
    return best


def ico_image_not_an_image(row, data, chromium, firefox):
    entry = ico_largest(data)
    if entry is None or chromium != entry[:2] or drawn(firefox):
        return None
    image = data[entry[2]:entry[2] + 8]
    if image.startswith(b"\x89PNG") or one(image, 0, "<I") in (12, 40, 52, 56, 108, 124):
        return None
    what = "past the file" if not image else f"neither PNG nor BMP (starts {image[:4].hex()})"
    return f"ICO whose image data is {what}: Chromium gives the directory's size, Firefox draws none"


# --- WebP

def riff_chunks(data, at, end):
    chunks = []
    while at + 8 <= min(end, len(data)):
        fourcc, length = field(data, at, "<4sI")
        chunks.append((fourcc, at + 8, length))
        at += 8 + length + (length & 1)
    return chunks


def webp_first_bitstream(data):
    """(fourcc, offset of its data, length) of the first VP8/VP8L chunk, at
    the top or in the first ANMF frame, or None."""
    if data[:4] != b"RIFF" or data[8:12] != b"WEBP":
        return None
    for fourcc, at, length in riff_chunks(data, 12, len(data)):
        if fourcc in (b"VP8 ", b"VP8L"):
            return fourcc, at, length
        if fourcc == b"ANMF":
            inner = [c for c in riff_chunks(data, at + 16, at + length) if c[0] in (b"VP8 ", b"VP8L")]
            return inner[0] if inner else None
    return None


def webp_canvas(data):
    """The size the WebP's header gives: VP8X canvas, else the bitstream's."""
    chunks = riff_chunks(data, 12, len(data)) if data[:4] == b"RIFF" and data[8:12] == b"WEBP" else []
    if chunks and chunks[0][0] == b"VP8X":
        sides = field(data, chunks[0][1] + 4, "<HBHB")
        return None if sides is None else ((sides[0] | sides[1] << 16) + 1, (sides[2] | sides[3] << 16) + 1)
    stream = webp_first_bitstream(data)
    if stream is None:
        return None
    if stream[0] == b"VP8 ":
        sides = field(data, stream[1] + 6, "<HH")
        return None if sides is None else (sides[0] & 0x3FFF, sides[1] & 0x3FFF)
    bits = one(data, stream[1] + 1, "<I")
    return None if bits is None else ((bits & 0x3FFF) + 1, (bits >> 14 & 0x3FFF) + 1)


def webp_header_only(row, data, chromium, firefox):
    """A bitstream that holds its frame header and nothing past it but one
    repeated byte: Chromium gives the header's size without decoding."""
    stream, canvas = webp_first_bitstream(data), webp_canvas(data)
    if stream is None or canvas is None or chromium != canvas or drawn(firefox):
        return None
    fourcc, at, length = stream
    header = 10 if fourcc == b"VP8 " else 5
    rest = data[at + header:at + length]
    if len(set(rest)) > 1:
        return None
    what = "ends after its header" if not rest else f"holds only filler past its header ({len(rest)} bytes of {rest[0]:02X})"
    return f"WebP whose {fourcc.decode('latin-1').strip()} bitstream {what}: Chromium gives the header's size, Firefox draws none"


# --- Sizes any reader above gives, for the limits every format shares.

def header_size(data):
    header = png_header(data)
    if header:
        return header[:2]
    header = bmp_header(data)
    if header:
        return bmp_sides(header)
    frame = jpeg_frame(data)
    if frame:
        return frame[1:]
    return webp_canvas(data)


def side_over_65535(row, data, chromium, firefox):
    size = header_size(data)
    if size is None or max(size) <= 65535 or chromium != size or drawn(firefox):
        return None
    return f"a side over 65535 ({size_text(size)}): Chromium draws it, Firefox draws none"


def too_many_pixels(row, data, chromium, firefox):
    size = header_size(data)
    if size is None or 4 * size[0] * size[1] <= 2 ** 31 - 1 or drawn(chromium) or firefox != size:
        return None
    return f"4 x {size[0]} x {size[1]} bytes of pixels, over 2^31 - 1: Chromium refuses it, Firefox keeps the size"


# --- AVIF (ISO-BMFF boxes)

def boxes(data, at, end):
    """[(type, offset of its body, end)] of the boxes in data[at:end]."""
    found, end = [], min(end, len(data))
    while at + 8 <= end:
        size, kind = field(data, at, ">I4s")
        body = at + 8
        if size == 1:
            size, body = one(data, at + 8, ">Q") or 0, at + 16
        elif size == 0:
            size = end - at
        if size < body - at:
            break
        found.append((kind, body, min(at + size, end)))
        at += size
    return found


def child(data, parent, kind, skip=0):
    return next((b for b in boxes(data, parent[1] + skip, parent[2]) if b[0] == kind), None)


class Avif:
    """What an AVIF's boxes say about its primary item."""

    def __init__(self, data):
        top = boxes(data, 0, len(data))
        kinds = [b[0] for b in top]
        self.major = data[8:12] if kinds[:1] == [b"ftyp"] else None
        self.has_moov, self.has_mdat = b"moov" in kinds, b"mdat" in kinds
        self.item_type, self.properties, self.sequence = None, [], None
        meta = next((b for b in top if b[0] == b"meta"), None)
        if self.major is None or meta is None:
            return
        pitm = child(data, meta, b"pitm", 4)
        primary = one(data, pitm[1] + 4, ">H") if pitm else None
        iinf = child(data, meta, b"iinf", 4)
        if iinf:
            for kind, at, _ in boxes(data, iinf[1] + 6, iinf[2]):
                entry = field(data, at + 4, ">H2x4s")
                if kind == b"infe" and entry and entry[0] == primary:
                    self.item_type = entry[1]
        iprp = child(data, meta, b"iprp", 4)
        ipco = child(data, iprp, b"ipco") if iprp else None
        ipma = child(data, iprp, b"ipma") if iprp else None
        if ipco is None or ipma is None:
            return
        properties = boxes(data, ipco[1], ipco[2])
        flags, count = one(data, ipma[1], ">I") or 0, one(data, ipma[1] + 4, ">I") or 0
        wide_ids, wide_indices, at = (one(data, ipma[1], ">B") or 0) >= 1, flags & 1, ipma[1] + 8
        for _ in range(count):
            if at >= ipma[2]:
                break  # a count larger than the box holds
            item = one(data, at, ">I" if wide_ids else ">H")
            at += 4 if wide_ids else 2
            n = one(data, at, ">B") or 0
            at += 1
            for _ in range(n):
                value = one(data, at, ">H" if wide_indices else ">B") or 0
                at += 2 if wide_indices else 1
                essential, index = value >> (15 if wide_indices else 7), value & (0x7FFF if wide_indices else 0x7F)
                if item == primary and 0 < index <= len(properties):
                    kind, body, _ = properties[index - 1]
                    self.properties.append((kind, essential, field(data, body + 4, ">II")))
        self.sequence = self.track_size(data, top) if self.has_moov else None

    @staticmethod
    def track_size(data, top):
        moov = next(b for b in top if b[0] == b"moov")
        trak = child(data, moov, b"trak")
        tkhd = child(data, trak, b"tkhd") if trak else None
        if tkhd is None:
            return None
        sides = field(data, tkhd[1] + (88 if one(data, tkhd[1], ">B") == 1 else 76), ">II")
        return None if sides is None else (sides[0] >> 16, sides[1] >> 16)

    def ispe(self):
        return next((tuple(sides) for kind, _, sides in self.properties if kind == b"ispe" and sides), None)


KNOWN_PROPERTIES = {b"ispe", b"pixi", b"av1C", b"colr", b"clap", b"irot", b"imir", b"pasp", b"auxC", b"a1op",
                    b"lsel", b"a1lx", b"clli", b"mdcv", b"rloc", b"cclv", b"amve"}


def avif_firefox_draws_none(row, data, chromium, firefox):
    """AVIF features Chromium draws and this Firefox does not."""
    if data[4:8] != b"ftyp" or not drawn(chromium) or drawn(firefox):
        return None
    avif = Avif(data)
    kinds = [kind for kind, _, _ in avif.properties]
    if avif.major not in (b"avif", b"avis"):
        what = f"major brand {avif.major.decode('latin-1')} (avif only compatible)"
    elif avif.item_type == b"grid":
        what = "a grid item"
    elif b"clap" in kinds:
        what = "a clap (crop) property"
    elif kinds.count(b"ispe") > 1:
        what = "two ispe properties for its item"
    elif set(kinds) - KNOWN_PROPERTIES:
        what = f"a property of unknown type ({b', '.join(sorted(set(kinds) - KNOWN_PROPERTIES)).decode('latin-1')})"
    elif not avif.has_mdat:
        what = "no mdat (no item data)"
    elif avif.major == b"avif" and avif.has_moov:
        what = "major brand avif over an image sequence (moov)"
    else:
        return None
    return f"AVIF with {what}: Chromium draws it, Firefox draws none"


def avif_irot_not_essential(row, data, chromium, firefox):
    if data[4:8] != b"ftyp" or drawn(chromium) or not drawn(firefox):
        return None
    avif = Avif(data)
    irot = [essential for kind, essential, _ in avif.properties if kind == b"irot"]
    if irot != [0] or avif.ispe() is None or firefox != avif.ispe()[::-1]:
        return None
    return "AVIF irot not marked essential: Chromium refuses it, Firefox applies it"


def avif_sequence_track_size(row, data, chromium, firefox):
    if data[4:8] != b"ftyp":
        return None
    avif = Avif(data)
    if avif.major != b"avis" or avif.sequence is None or chromium != avif.sequence or firefox != avif.ispe():
        return None
    return (f"AVIF sequence (avis) whose track header says {size_text(avif.sequence)}: Chromium takes it, "
            f"Firefox the item's ispe")


# --- JPEG XL

def jpeg_xl(row, data, chromium, firefox):
    if not (data[:2] == b"\xFF\x0A" or data[:12] == b"\0\0\0\x0CJXL \r\n\x87\n") or drawn(firefox):
        return None
    return "JPEG XL: Chromium draws it, Firefox ESR draws none" if drawn(chromium) else None


# --- SVG: the root's own attributes and the DOCTYPE's declarations

def svg_text(data):
    if b"<svg" not in data and b":svg" not in data:
        return None
    return re.sub(r"<!--.*?-->", "", data.decode("utf-8", "replace"), flags=re.S)


def svg_root(data):
    """{name: raw value} of the root svg start tag, or None."""
    text = svg_text(data)
    start = re.search(r"<(?:[\w.-]+:)?svg(?=[\s/>])", text) if text else None
    if start is None:
        return None
    attributes, at = {}, start.end()
    pattern = re.compile(r"\s*([^\s=/>]+)\s*=\s*(\"[^\"]*\"|'[^']*')")
    while True:
        found = pattern.match(text, at)
        if found is None:
            return attributes
        attributes.setdefault(found.group(1), found.group(2)[1:-1])
        at = found.end()


def svg_entities(data):
    """{name: (SYSTEM/PUBLIC or "", value)} of the general entities declared."""
    found = {}
    for name, external, value in re.findall(r"<!ENTITY\s+(\w+)\s+(SYSTEM|PUBLIC)?\s*(\"[^\"]*\"|'[^']*')",
                                            svg_text(data) or ""):
        found.setdefault(name, (external, value[1:-1]))
    return found


def sides(root):
    return [(name, root[name].strip()) for name in ("width", "height") if name in root]


DEFAULT = {"width": 300, "height": 150}


def side(size, name):
    return size[0 if name == "width" else 1] if size else None


def svg_calc(row, data, chromium, firefox):
    root = svg_root(data) or {}
    calc = [name for name, value in sides(root) if value.lower().startswith("calc(")]
    if not calc or any(side(firefox, name) != DEFAULT[name] for name in calc):
        return None
    return f"calc() in the {calc[0]}: Chromium evaluates it, Firefox drops it (its default {DEFAULT[calc[0]]})"


NUMBER = r"[+-]?(?:\d+(?:\.\d+)?|\.\d+)(?:[eE][+-]?\d+)?"


def svg_negative_length(row, data, chromium, firefox):
    root = svg_root(data) or {}
    negative = [name for name, value in sides(root) if re.fullmatch(r"-" + NUMBER[5:] + r"[a-zA-Z]*", value)]
    if not negative or firefox is None:
        return None
    name = negative[0]
    if side(chromium, name) != 0:
        return None
    if side(firefox, name) != DEFAULT[name] and firefox != (300, 150):
        return None
    return f"a negative {name}: Chromium makes it 0, Firefox drops it (its default)"


FIREFOX_UNKNOWN_UNITS = {"dvw", "dvh", "svw", "svh", "lvw", "lvh", "vi", "vb", "dvi", "dvb", "svi", "svb", "lvi",
                         "lvb", "cqw", "cqh", "cqi", "cqb", "cqmin", "cqmax"}


def svg_newer_viewport_units(row, data, chromium, firefox):
    root = svg_root(data) or {}
    for name, value in sides(root):
        unit = re.fullmatch(NUMBER + r"([a-zA-Z]+)", value)
        if unit and unit.group(1).lower() in FIREFOX_UNKNOWN_UNITS and side(firefox, name) == DEFAULT[name] \
                and side(chromium, name) == 0:
            return (f"{unit.group(1)} in the {name}: Chromium takes it as a viewport unit (0 in an image), "
                    "Firefox takes the value as invalid (its default)")
    return None


def svg_font_units(row, data, chromium, firefox):
    """ex and ch follow the font each engine picks for the image."""
    root = svg_root(data) or {}
    for name, value in sides(root):
        unit = re.fullmatch(NUMBER + r"(ex|ch)", value, re.I)
        if unit and drawn(chromium) and drawn(firefox):
            return f"{unit.group(1)} in the {name}: it depends on the font, which each engine picks for itself"
    return None


def svg_unitless_style_font_size(row, data, chromium, firefox):
    root = svg_root(data) or {}
    style = re.search(r"font-size\s*:\s*(" + NUMBER + r")\s*(?:;|$)", root.get("style", ""))
    em = re.fullmatch(r"(" + NUMBER + r")em", root.get("width", "").strip())
    if not style or not em or firefox is None:
        return None
    size, factor = float(style.group(1)), float(em.group(1))
    if not math.isfinite(size * factor * 16):
        return None
    if side(chromium, "width") != round(size * factor) or side(firefox, "width") != round(16 * factor):
        return None
    return (f"a unitless font-size ({style.group(1)}) in the style, width in em: Chromium takes it as px, "
            "Firefox ignores it (16 px)")


def svg_viewbox_without_separators(row, data, chromium, firefox):
    """viewBox numbers that a sign or a second point parts ("0-0", "2.5.5"):
    Chromium reads each number as far as it goes, Firefox wants a blank or a
    comma between them."""
    root = svg_root(data) or {}
    box = root.get("viewBox", "")
    numbers = list(re.finditer(NUMBER, box))
    adjacent = any(a.end() == b.start() for a, b in zip(numbers, numbers[1:]))
    if not adjacent or not drawn(chromium) or not drawn(firefox):
        return None
    given = sides(root)
    if len(given) != 1 or firefox != (side(chromium, "width") if given[0][0] == "width" else 300,
                                      side(chromium, "height") if given[0][0] == "height" else 150):
        return None
    return (f'viewBox "{box}", its numbers parted by a sign or a point: Chromium takes the ratio, '
            "Firefox drops the viewBox (its default for the other side)")


SYSTEM_FONTS = ("caption", "icon", "menu", "message-box", "small-caption", "status-bar")


def svg_system_font(row, data, chromium, firefox):
    """The font shorthand naming a system font: each engine takes its
    platform's size for it."""
    root = svg_root(data) or {}
    font = re.search(r"(?:^|;)\s*font\s*:\s*([a-z-]+)\s*(?:;|$)", root.get("style", ""), re.I)
    if not font or font.group(1).lower() not in SYSTEM_FONTS or not drawn(chromium) or not drawn(firefox):
        return None
    return f"font: {font.group(1)}, a system font: each engine gives it its platform's size"


def svg_huge_length(row, data, chromium, firefox):
    root = svg_root(data) or {}
    for name, value in sides(root):
        if re.fullmatch(NUMBER, value) and float(value) >= 33554428 \
                and side(chromium, name) == 33554428:
            given = float(value)
            if given != float("inf") and side(firefox, name) == int(given):
                return f"a {name} of {value} px: Chromium caps it at 33554428, Firefox keeps it"
            if given == float("inf") and firefox == (300, 150):
                return f"a {name} of {value} (past a double): Chromium caps it at 33554428, Firefox drops it"
    return None


def svg_aspect_none_one_side(row, data, chromium, firefox):
    root = svg_root(data) or {}
    aspect = root.get("preserveAspectRatio", "")
    given = sides(root)
    if not re.fullmatch(r"\s*none(\s+(meet|slice))?\s*", aspect) or len(given) != 1 or chromium != (300, 150):
        return None
    name, value = given[0]
    if not re.fullmatch(NUMBER + "(px)?", value) or float(value.rstrip("px")) > 1e9 \
            or side(firefox, name) != round(float(value.rstrip("px"))):
        return None
    return (f'preserveAspectRatio="{aspect.strip()}" with only a {name}: Chromium drops the {name} too (300x150), '
            "Firefox keeps it")


def svg_entity_in_entity(row, data, chromium, firefox):
    """An entity whose text names another: Firefox expands both, Chromium
    only the outer one."""
    entities = svg_entities(data)
    nested = [name for name, (external, value) in entities.items()
              if not external and re.search(r"&(\w+);", value) and re.search(r"&(\w+);", value).group(1) in entities]
    if not nested or not drawn(firefox) or chromium == firefox:
        return None
    return f"an entity (&{nested[0]};) whose text names another: Firefox expands both, Chromium only the outer"


def svg_firefox_refuses_entity_or_default(row, data, chromium, firefox):
    """XML forbids a literal "<" in an attribute value, also one that comes
    from an entity, and any external entity in one: Firefox refuses the
    file, Chromium takes it."""
    if drawn(firefox) or not drawn(chromium):
        return None
    text = svg_text(data) or ""
    for default in re.findall(r"<!ATTLIST[^>\"']*(\"[^\"]*\"|'[^']*')", text):
        if "<" in default:
            return "a \"<\" in an attribute default of the DOCTYPE: Firefox refuses it, Chromium takes it"
    root = svg_root(data) or {}
    entities = svg_entities(data)
    for attribute, value in root.items():
        for name in re.findall(r"&(\w+);", value):
            external, text = entities.get(name, ("", ""))
            if external and side(chromium, attribute) in (None, DEFAULT.get(attribute)):
                return (f"an external entity (&{name};) in an attribute: Firefox refuses it, "
                        "Chromium drops the attribute")
            if "<" in text or "&#60;" in text or "&#x3c;" in text.lower():
                return f"an entity (&{name};) that gives \"<\" in an attribute: Firefox refuses it, Chromium takes it"
    return None


CAUSES = [gif_frame_past_screen, gif_without_frame,
          arithmetic_jpeg, jpeg_unusual_marker_before_scan, jpeg_exif_after_other_app1, jpeg_orientation_in_two_ifds,
          png_chunk_before_ihdr, png_palette_without_plte, png_frame_control, png_exif_density,
          side_over_65535, too_many_pixels,
          bmp_zero_side, bmp_core_header_bpp, bmp_header_size, bmp_firefox_refuses,
          ico_image_not_an_image, webp_header_only,
          avif_firefox_draws_none, avif_irot_not_essential, avif_sequence_track_size, jpeg_xl,
          svg_calc, svg_negative_length, svg_newer_viewport_units, svg_font_units, svg_unitless_style_font_size,
          svg_huge_length, svg_viewbox_without_separators, svg_system_font,
          svg_aspect_none_one_side, svg_entity_in_entity, svg_firefox_refuses_entity_or_default]


def explain(row, data, chromium, firefox, causes=None):
    """(the name of the first cause function that applies, its text), or
    (None, None); a cause function that raises is named with its error."""
    failures = []
    chromium, firefox = size_of(chromium), size_of(firefox)
    for case in CAUSES if causes is None else causes:
        try:
            found = case(row, data, chromium, firefox)
        except Exception as error:  # noqa: BLE001 - one broken function must not end the check
            failures.append(f"cause function {case.__name__} failed: {type(error).__name__}: {error}")
            continue
        if found:
            return case.__name__, "; ".join(failures + [found])
    return ("failed", "; ".join(failures)) if failures else (None, None)


def cause(row, path, chromium, firefox):
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError as error:
        return "unreadable", f"the file could not be read: {error}"
    return explain(row, data, chromium, firefox)


def differences(rows, firefox_sizes, images):
    """(set/file, tag, Chromium's size, Firefox's, cause or None, what
    Firefox posted, the cause function's name or None) for every image row the engines draw at different sizes,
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
            kind, reason = cause(row, os.path.join(images, row["data-file"]), chromium, firefox)
            found.append((where, sizes["tag"], chromium, firefox, reason, sizes, kind))
    return found, problems


def print_table(found):
    print(f"  {len(found)} files Chromium and Firefox draw at different sizes (not failures):")
    print("    file | tag | Chromium | Firefox | cause")
    for where, tag, chromium, firefox, reason, sizes, _ in found:
        if reason is None:
            reason = "unexplained"
            if sizes.get("decodeError"):
                reason += f" (Firefox's decode(): {sizes['decodeError']}, {sizes['atLoad']} at load)"
        print(f"    {where} | {tag} | {chromium} | {firefox} | {reason}")
    print_summary(found)


def print_summary(found):
    """How many rows each cause function explains."""
    counts = {}
    for row in found:
        counts[row[6] or "unexplained"] = counts.get(row[6] or "unexplained", 0) + 1
    print("  by cause: " + ", ".join(f"{kind} {n}" for kind, n in sorted(counts.items(), key=lambda c: (-c[1], c[0]))))
