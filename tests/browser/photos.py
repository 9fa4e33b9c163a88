"""Rotated photos for the browser check: a 64 x 48 JPEG frame from ImageMagick
with an Exif APP1 whose IFD0 holds an Orientation among other entries, in both
starts (JFIF APP0 then Exif, or Exif first) and both TIFF byte orders.

exiv2 writes new Exif only in Intel order, so the APP1 block is written here;
exiv2 then reads every photo back as an independent check."""

import re
import struct
import subprocess

FRAME_WIDTH, FRAME_HEIGHT = 64, 48
STARTS = {"jfif": b"\xFF\xD8\xFF\xE0", "exif": b"\xFF\xD8\xFF\xE1"}
ORDERS = {"II": "<", "MM": ">"}

SHORT, ASCII, LONG, RATIONAL = 3, 2, 4, 5
TYPE_SIZES = {ASCII: 1, SHORT: 2, LONG: 4, RATIONAL: 8}


def photo_name(start, order, orientation):
    return f"rotated-{start}-{order}-{orientation}.jpg"


def exif_segment(order, orientation):
    """An APP1 segment: Exif\\0\\0, a TIFF header and IFD0 with eight entries,
    the Orientation fourth, values past four bytes stored after the IFD."""
    e = ORDERS[order]
    entries = [
        (0x010F, ASCII, b"Pindle test camera\0"),              # Make
        (0x0110, ASCII, b"Model R\0"),                          # Model
        (0x0112, SHORT, struct.pack(e + "H", orientation)),     # Orientation
        (0x011A, RATIONAL, struct.pack(e + "II", 72, 1)),       # XResolution
        (0x011B, RATIONAL, struct.pack(e + "II", 72, 1)),       # YResolution
        (0x0128, SHORT, struct.pack(e + "H", 2)),               # ResolutionUnit
        (0x0131, ASCII, b"photos.py\0"),                        # Software
        (0x0132, ASCII, b"2026:12:22 12:00:00\0"),              # DateTime
    ]
    ifd_offset = 8
    data_offset = ifd_offset + 2 + 12 * len(entries) + 4
    table, data = b"", b""
    for tag, kind, value in entries:
        count = len(value) // TYPE_SIZES[kind]
        if len(value) <= 4:
            field = value.ljust(4, b"\0")
        else:
            field = struct.pack(e + "I", data_offset + len(data))
            data += value + b"\0" * (len(value) % 2)
        table += struct.pack(e + "HHI", tag, kind, count) + field
    tiff = (order.encode() + struct.pack(e + "HI", 42, ifd_offset)
            + struct.pack(e + "H", len(entries)) + table + struct.pack(e + "I", 0) + data)
    body = b"Exif\0\0" + tiff
    return b"\xFF\xE1" + struct.pack(">H", len(body) + 2) + body


def frame_jpeg(path):
    """ImageMagick's baseline JPEG: SOI, JFIF APP0, then tables and the frame."""
    subprocess.run(["convert", "-size", f"{FRAME_WIDTH}x{FRAME_HEIGHT}", "gradient:red-blue",
                    "-strip", "-interlace", "none", f"jpeg:{path}"], check=True)
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"\xFF\xD8\xFF\xE0" or data[6:11] != b"JFIF\0":
        raise RuntimeError(f"ImageMagick's JPEG does not begin with SOI and a JFIF APP0: {data[:12]!r}")
    return data


def make_photo(frame, start, order, orientation):
    app0_end = 4 + struct.unpack(">H", frame[4:6])[0]
    app1 = exif_segment(order, orientation)
    if start == "jfif":
        return frame[:app0_end] + app1 + frame[app0_end:]
    return frame[:2] + app1 + frame[app0_end:]


def verify_photo(path, start, order, orientation):
    """Checks the file is what its name says: the start marker and, read back
    by exiv2, the byte order, the Orientation and that IFD0 has other entries."""
    with open(path, "rb") as f:
        data = f.read()
    problems = []
    if data[:4] != STARTS[start]:
        problems.append(f"starts {data[:4].hex()}, not {STARTS[start].hex()}")
    exif_at = data.find(b"\xFF\xE1")
    if data[exif_at + 4:exif_at + 12] != b"Exif\0\0" + order.encode():
        problems.append("no Exif APP1 in the expected byte order")
    if start == "jfif" and (data[6:11] != b"JFIF\0" or exif_at != 4 + struct.unpack(">H", data[4:6])[0]):
        problems.append("the Exif APP1 does not follow the JFIF APP0")
    structure = subprocess.run(["exiv2", "-pR", path], capture_output=True, text=True).stdout
    if f"STRUCTURE OF TIFF FILE ({order})" not in structure:
        problems.append(f"exiv2 does not read a TIFF block in {order} order")
    if not re.search(r"0x0112 Orientation +\| +SHORT \| +1 \|", structure):
        problems.append("exiv2 does not read the Orientation as one SHORT")
    values = subprocess.run(["exiv2", "-q", "-PkV", "-g", "Exif.Image.", path],
                            capture_output=True, text=True).stdout
    found = dict(re.findall(r"^set (\S+) +(.*)$", values, re.M))
    if found.get("Exif.Image.Orientation") != str(orientation):
        problems.append(f"exiv2 reads Orientation {found.get('Exif.Image.Orientation')!r}")
    if len(found) < 8:
        problems.append(f"exiv2 reads {len(found)} IFD0 entries, not 8")
    if problems:
        raise RuntimeError(f"{path}: " + "; ".join(problems))


def make_photos(folder, scratch):
    """Writes the 32 photos into folder and returns their names."""
    frame = frame_jpeg(f"{scratch}/frame.jpg")
    names = []
    for start in STARTS:
        for order in ORDERS:
            for orientation in range(1, 9):
                name = photo_name(start, order, orientation)
                with open(f"{folder}/{name}", "wb") as f:
                    f.write(make_photo(frame, start, order, orientation))
                verify_photo(f"{folder}/{name}", start, order, orientation)
                names.append(name)
    return names
