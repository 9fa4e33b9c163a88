"""Files the browser check makes for the header rules of JPEG, PNG and GIF.

Each case records what the file is, as this script wrote it: the size
Chromium draws it at, or None where Chromium fires error. A case whose tag
may differ on purpose carries that tag and its cause (a file cut after its
size, before bytes Chromium also waits for). The record is checked against
Chromium as well as against the tag, so a wrong record fails too.

Baseline, progressive and arithmetic JPEGs come from libjpeg-turbo's cjpeg;
the other variants are those files taken apart and put together again here.
Cases with a huge declared size go on a page of their own (alone)."""

import collections
import struct
import subprocess
import zlib

Case = collections.namedtuple("Case", "name data chromium tag cause alone what")


def case(name, data, chromium, what, tag=None, cause=None, alone=False):
    return Case(name, data, chromium, tag, cause, alone, what)


# --- Exif (a TIFF block), shared by JPEG APP1 and PNG eXIf

SHORT, LONG, RATIONAL = 3, 4, 5
EXIF_IFD_POINTER = 0x8769


def tiff(order="II", ifd0=(), exif_ifd=(), ifd1=()):
    """A TIFF block: IFD0 with the given (tag, type, value) entries, sorted,
    an Exif IFD when exif_ifd has entries, and IFD1 (the thumbnail's, which
    IFD0's next-IFD offset names) when ifd1 has. RATIONAL values are
    (num, den) and stored after the IFDs."""
    e = "<" if order == "II" else ">"
    ifd0, exif_ifd, ifd1 = sorted(ifd0), sorted(exif_ifd), sorted(ifd1)
    if exif_ifd:
        ifd0 = sorted(ifd0 + [(EXIF_IFD_POINTER, LONG, 0)])  # offset filled in below
    sizes = [2 + 12 * len(entries) + 4 if entries else 0 for entries in (ifd0, exif_ifd, ifd1)]
    ifd0_at = 8
    exif_at = ifd0_at + sizes[0]
    ifd1_at = exif_at + sizes[1]
    data_at = ifd1_at + sizes[2]
    data = b""

    def table(entries, next_ifd):
        nonlocal data
        out = struct.pack(e + "H", len(entries))
        for tag, kind, value in entries:
            if tag == EXIF_IFD_POINTER:
                value = exif_at
            if kind == RATIONAL:
                field = struct.pack(e + "I", data_at + len(data))
                data += struct.pack(e + "II", *value)
            elif kind == SHORT:
                field = struct.pack(e + "HH", value, 0)
            else:
                field = struct.pack(e + "I", value)
            out += struct.pack(e + "HHI", tag, kind, 1) + field
        return out + struct.pack(e + "I", next_ifd)

    block = order.encode() + struct.pack(e + "HI", 42, ifd0_at) + table(ifd0, ifd1_at if ifd1 else 0)
    if exif_ifd:
        block += table(exif_ifd, 0)
    if ifd1:
        block += table(ifd1, 0)
    return block + data


def orientation(value):
    return [(0x0112, SHORT, value)]


def density(unit, x_dpi, y_dpi, pixel_x, pixel_y, unit_tag=True, pixel_kind=SHORT):
    """IFD0 and Exif IFD entries for Chromium's density correction:
    ResolutionUnit, X/YResolution and PixelX/YDimension."""
    ifd0 = [(0x011A, RATIONAL, (x_dpi, 1)), (0x011B, RATIONAL, (y_dpi, 1))]
    if unit_tag:
        ifd0.append((0x0128, SHORT, unit))
    return ifd0, [(0xA002, pixel_kind, pixel_x), (0xA003, pixel_kind, pixel_y)]


# --- JPEG

def segment(code, body):
    return bytes([0xFF, code]) + struct.pack(">H", len(body) + 2) + body


def exif_app1(block):
    return segment(0xE1, b"Exif\0\0" + block)


def ppm(width, height):
    """A P6 image: a gradient, so the encoders have something to code."""
    pixels = bytes((x * 255 // max(width - 1, 1), y * 255 // max(height - 1, 1), 128)[c]
                   for y in range(height) for x in range(width) for c in range(3))
    return b"P6\n%d %d\n255\n" % (width, height) + pixels


def cjpeg(width, height, *options):
    run = subprocess.run(["cjpeg", *options], input=ppm(width, height), capture_output=True, check=True)
    return run.stdout


class Jpeg:
    """A JPEG taken apart: the segments between SOI and the scan, as
    (code, whole segment bytes), and the rest from the SOS marker on. Lists
    of segments may also hold bytes of any kind (code None, or bare)."""

    def __init__(self, data):
        if data[:2] != b"\xFF\xD8":
            raise RuntimeError(f"cjpeg's file does not begin with SOI: {data[:4].hex()}")
        self.segments, at = [], 2
        while data[at + 1] != 0xDA:
            length = struct.unpack(">H", data[at + 2:at + 4])[0]
            self.segments.append((data[at + 1], data[at:at + 2 + length]))
            at += 2 + length
        self.scan = data[at:]

    def codes(self):
        return [code for code, _ in self.segments]

    def build(self, segments=None, scan=None, start=b"\xFF\xD8"):
        chosen = self.segments if segments is None else segments
        return start + b"".join(part if isinstance(part, bytes) else part[1] for part in chosen) \
            + (self.scan if scan is None else scan)

    def without(self, code):
        return [s for s in self.segments if s[0] != code]

    def inserted(self, before_code, *parts, segments=None):
        """The segments with raw parts put in front of the first segment of
        before_code (0xDA: in front of the scan)."""
        chosen = [s if isinstance(s, tuple) else (None, s) for s in (self.segments if segments is None else segments)]
        at = len(chosen) if before_code == 0xDA else [c for c, _ in chosen].index(before_code)
        return chosen[:at] + [(None, bytes(p)) for p in parts] + chosen[at:]

    def frame(self):
        return bytearray(self.segments[self.index_sof()][1])

    def index_sof(self):
        return next(i for i, (code, _) in enumerate(self.segments) if code in SOF_CODES)

    def with_frame(self, frame):
        chosen = list(self.segments)
        at = self.index_sof()
        chosen[at] = (chosen[at][0], bytes(frame))
        return chosen


SOF_CODES = {0xC0, 0xC1, 0xC2, 0xC3, 0xC5, 0xC6, 0xC7, 0xC9, 0xCA, 0xCB, 0xCD, 0xCE, 0xCF}


def sized_frame(frame, width, height):
    frame = bytearray(frame)
    frame[5:9] = struct.pack(">HH", height, width)
    return frame


def jpeg_cases():
    W, H = 30, 20
    base = Jpeg(cjpeg(W, H))
    if base.codes()[:4] != [0xE0, 0xDB, 0xDB, 0xC0]:
        raise RuntimeError(f"cjpeg's baseline file has segments {[hex(c) for c in base.codes()]}")
    size = (W, H)
    cases = []

    made = {
        "sof0-baseline": ((), 0xC0),
        "sof0-optimized": (("-optimize",), 0xC0),
        "sof0-restart": (("-restart", "1"), 0xC0),
        "sof1-coarse-tables": (("-quality", "1"), 0xC1),
        "sof2-progressive": (("-progressive",), 0xC2),
        "sof9-arithmetic": (("-arithmetic",), 0xC9),
        "sof10-arithmetic-progressive": (("-arithmetic", "-progressive"), 0xCA),
    }
    for name, (options, sof) in made.items():
        data = cjpeg(W, H, *options)
        encoded = Jpeg(data)
        if encoded.segments[encoded.index_sof()][0] != sof:
            raise RuntimeError(f"cjpeg {' '.join(options)} did not write SOF {sof:02X}")
        cases.append(case(f"jpeg-{name}", data, size, f"cjpeg {' '.join(options)}: frame FF {sof:02X}"))

    # The first marker after SOI.
    tables_first = base.without(0xE0)
    cases.append(case("jpeg-start-dqt", base.build(tables_first), size, "FF D8 FF DB: tables first, no APP0"))
    frame_first = [base.segments[base.index_sof()]] + [s for s in tables_first if s[0] not in SOF_CODES]
    cases.append(case("jpeg-start-sof", base.build(frame_first), size, "FF D8 FF C0: the frame before the tables"))
    cases.append(case("jpeg-start-com", base.build([segment(0xFE, b"made by the browser check")] + tables_first),
                      size, "FF D8 FF FE: a comment first"))
    for code in range(0xE1, 0xF0):
        cases.append(case(f"jpeg-start-app{code - 0xE0}", base.build([segment(code, b"Pindle check\0")] + tables_first),
                          size, f"FF D8 FF {code:02X}: APP{code - 0xE0} (no Exif) first"))
    cases.append(case("jpeg-fill-after-soi", base.build(start=b"\xFF\xD8\xFF\xFF\xFF"), size,
                      "FF D8 then FF fill bytes before APP0"))
    fill_frame = base.inserted(0xC0, b"\xFF\xFF\xFF")
    cases.append(case("jpeg-fill-before-frame", base.build(fill_frame), size, "FF fill bytes before SOF0's FF"))
    cases.append(case("jpeg-junk-between-segments", base.build(base.inserted(0xDB, b"\x00\x12\x34\x56\x78")), size,
                      "5 non-FF bytes between APP0 and DQT"))
    cases.append(case("jpeg-junk-before-frame", base.build(base.inserted(0xC0, b"\x07\x07")), size,
                      "2 non-FF bytes between DQT and SOF0"))
    cases.append(case("jpeg-ff00-after-soi", base.build(start=b"\xFF\xD8\xFF\x00"), size,
                      "FF D8 FF 00 then APP0: a stuffed zero where a marker belongs"))
    cases.append(case("jpeg-rst-between-segments", base.build(base.inserted(0xDB, b"\xFF\xD0", b"\xFF\xD7")), size,
                      "RST0 and RST7 (no length) between APP0 and DQT"))
    cases.append(case("jpeg-tem-between-segments", base.build(base.inserted(0xC0, b"\xFF\x01")), size,
                      "TEM (FF 01, no length) before SOF0"))
    cases.append(case("jpeg-dnl-before-scan", base.build(base.inserted(0xDA, segment(0xDC, struct.pack(">H", H)))),
                      size, "a DNL segment before SOS"))
    cases.append(case("jpeg-app-length-0", base.build(base.inserted(0xDB, b"\xFF\xE5\x00\x00")), size,
                      "APP5 with length 0 before DQT"))
    cases.append(case("jpeg-com-length-1", base.build(base.inserted(0xDB, b"\xFF\xFE\x00\x01")), size,
                      "COM with length 1 before DQT"))
    cases.append(case("jpeg-dqt-length-0", base.build(base.inserted(0xDB, b"\xFF\xDB\x00\x00")), None,
                      "a DQT with length 0 before the real tables"))

    # Frame kinds Chromium does not draw, and frames it refuses.
    for code in (0xC3, 0xC5, 0xC6, 0xC7, 0xCB, 0xCD, 0xCE, 0xCF):
        frame = base.frame()
        frame[1] = code
        cases.append(case(f"jpeg-sof{code - 0xC0}", base.build(base.with_frame(frame)), None,
                          f"the baseline file with its frame marker made FF {code:02X}"))
    frame = base.frame()
    frame[4] = 12
    cases.append(case("jpeg-precision-12", base.build(base.with_frame(frame)), None, "SOF0 with precision 12"))
    for code, what in ((0xF0, "JPG0"), (0xF7, "JPG7"), (0xFD, "JPG13"), (0xC8, "JPG"), (0xDE, "DHP"),
                       (0xDF, "EXP"), (0x02, "reserved 02"), (0xBF, "reserved BF")):
        cases.append(case(f"jpeg-marker-{code:02x}-before-scan",
                          base.build(base.inserted(0xDA, segment(code, b"\0\0"))), None,
                          f"a {what} segment (FF {code:02X}, length 4) before SOS"))
    cases.append(case("jpeg-second-soi", base.build(base.inserted(0xC0, b"\xFF\xD8")), None,
                      "a second SOI before the frame"))
    cases.append(case("jpeg-second-frame", base.build(base.inserted(0xDA, bytes(base.frame()))), None,
                      "SOF0 twice"))
    cases.append(case("jpeg-second-frame-sof2", base.build(base.inserted(0xDA, bytes(sized_frame(
        bytes([0xFF, 0xC2]) + base.frame()[2:], 8, 8)))), None, "SOF0 30x20, then SOF2 8x8"))
    frame = base.frame()
    long_frame = frame[:2] + struct.pack(">H", len(frame) - 2 + 1) + frame[4:] + b"\0"
    cases.append(case("jpeg-frame-length-long", base.build(base.with_frame(long_frame)), None,
                      "SOF0 of 3 components with length 18, one byte over 8 + 3 x 3"))
    short_frame = frame[:2] + struct.pack(">H", len(frame) - 2 - 3) + frame[4:-3]
    cases.append(case("jpeg-frame-length-short", base.build(base.with_frame(short_frame)), None,
                      "SOF0 saying 3 components with length 14 (two components' bytes)"))
    for name, (width, height), drawn in (
            ("zero-width", (0, H), None), ("zero-height", (W, 0), None),
            ("65500x1", (65500, 1), (65500, 1)), ("1x65500", (1, 65500), (1, 65500)),
            ("65501x1", (65501, 1), None), ("1x65501", (1, 65501), None),
            ("65500x8196", (65500, 8196), (65500, 8196)), ("65500x8197", (65500, 8197), None)):
        cases.append(case(f"jpeg-{name}", base.build(base.with_frame(sized_frame(base.frame(), width, height))),
                          drawn, f"the baseline file with its frame saying {width}x{height}",
                          alone=width * height > 1 << 24))

    # Exif orientation where the frame comes first, after the scan, twice.
    turned = (H, W)
    after_frame = base.inserted(0xC4, exif_app1(tiff("II", orientation(6))), segments=tables_first)
    cases.append(case("jpeg-exif-after-frame", base.build(after_frame), turned,
                      "DQT, SOF0, then Exif APP1 orientation 6, then DHT"))
    after_frame_mm = base.inserted(0xC4, exif_app1(tiff("MM", orientation(8))), segments=tables_first)
    cases.append(case("jpeg-exif-after-frame-mm", base.build(after_frame_mm), turned,
                      "DQT, SOF0, then Exif APP1 (MM) orientation 8"))
    end = base.scan.rindex(b"\xFF\xD9")
    after_scan = base.scan[:end] + exif_app1(tiff("II", orientation(6))) + base.scan[end:]
    cases.append(case("jpeg-exif-after-scan", base.build(scan=after_scan), size,
                      "Exif APP1 orientation 6 after the scan, before EOI"))
    first_plain = base.inserted(0xDB, exif_app1(tiff("II", orientation(1))), exif_app1(tiff("II", orientation(6))))
    cases.append(case("jpeg-exif-twice-first-1", base.build(first_plain), size,
                      "two Exif APP1s: orientation 1, then 6"))
    first_turned = base.inserted(0xDB, exif_app1(tiff("II", orientation(6))), exif_app1(tiff("II", orientation(1))))
    cases.append(case("jpeg-exif-twice-first-6", base.build(first_turned), turned,
                      "two Exif APP1s: orientation 6, then 1"))
    xmp = segment(0xE1, b"http://ns.adobe.com/xap/1.0/\0<x:xmpmeta/>")
    cases.append(case("jpeg-xmp-then-exif", base.build(base.inserted(0xDB, xmp, exif_app1(tiff("II", orientation(6))))),
                      turned, "an XMP APP1, then an Exif APP1 orientation 6"))
    before_and_after = base.inserted(0xC4, exif_app1(tiff("II", orientation(6))),
                                     segments=[exif_app1(tiff("II", orientation(1)))] + tables_first)
    cases.append(case("jpeg-exif-before-and-after-frame", base.build(before_and_after), size,
                      "Exif APP1 orientation 1 first, then the frame, then Exif APP1 orientation 6"))
    xmp_first = base.inserted(0xC4, exif_app1(tiff("II", orientation(6))), segments=[xmp] + tables_first)
    cases.append(case("jpeg-xmp-then-frame-then-exif", base.build(xmp_first), turned,
                      "an XMP APP1, the frame, then an Exif APP1 orientation 6"))
    broken = segment(0xE1, b"Exif\0\0" + b"XX\x2a\x00\x08\x00\x00\x00")
    cases.append(case("jpeg-exif-broken-then-good", base.build(base.inserted(0xDB, broken,
                                                                              exif_app1(tiff("II", orientation(6))))),
                      size, "an Exif APP1 with a TIFF header of neither II nor MM, then one of orientation 6"))
    cases.append(case("jpeg-exif-orientation-in-exif-ifd",
                      base.build(base.inserted(0xDB, exif_app1(tiff("II", [], orientation(6) + [(0x9000, LONG, 0)])))),
                      turned, "orientation 6 in the Exif IFD, none in IFD0"))
    cases.append(case("jpeg-exif-orientation-1-then-exif-ifd-6",
                      base.build(base.inserted(0xDB, exif_app1(tiff("II", orientation(1), orientation(6))))),
                      size, "orientation 1 in IFD0, 6 in the Exif IFD"))
    cases.append(case("jpeg-exif-orientation-9-then-exif-ifd-6",
                      base.build(base.inserted(0xDB, exif_app1(tiff("II", orientation(9), orientation(6))))),
                      turned, "orientation 9 (not one) in IFD0, 6 in the Exif IFD"))
    cases.append(case("jpeg-exif-orientation-long",
                      base.build(base.inserted(0xDB, exif_app1(tiff("II", [(0x0112, LONG, 6)])))),
                      size, "orientation 6 stored as LONG"))
    cases.append(case("jpeg-exif-orientation-in-ifd1",
                      base.build(base.inserted(0xDB, exif_app1(tiff("II", [(0x0131, SHORT, 0)], [],
                                                                    orientation(6))))),
                      size, "orientation 6 only in IFD1 (the thumbnail's)"))
    cases.append(case("jpeg-exif-orientation-1-then-ifd1-6",
                      base.build(base.inserted(0xDB, exif_app1(tiff("II", orientation(1), [], orientation(6))))),
                      size, "orientation 1 in IFD0, 6 in IFD1"))
    for value in (0, 9):
        cases.append(case(f"jpeg-exif-orientation-{value}",
                          base.build(base.inserted(0xDB, exif_app1(tiff("II", orientation(value))))), size,
                          f"Exif orientation {value}, outside 1-8"))

    # Density: Exif resolution with pixel dimensions that match it.
    big = Jpeg(cjpeg(300, 200))
    tables = big.without(0xE0)

    def dense(block, where=0xDB, segments=None):
        return big.build(big.inserted(where, exif_app1(block), segments=segments))

    ifd0, exif_ifd = density(2, 144, 144, 150, 100)
    cases.append(case("jpeg-density-144dpi", dense(tiff("II", ifd0, exif_ifd)), (150, 100),
                      "300x200 frame, Exif unit 2, 144 x 144 dpi, PixelX/Y 150x100"))
    cases.append(case("jpeg-density-144dpi-mm", dense(tiff("MM", ifd0, exif_ifd)), (150, 100),
                      "as jpeg-density-144dpi in MM order"))
    cases.append(case("jpeg-density-after-frame", dense(tiff("II", ifd0, exif_ifd), 0xC4, tables), (150, 100),
                      "as jpeg-density-144dpi with the Exif APP1 after the frame"))
    cases.append(case("jpeg-density-turned", dense(tiff("II", ifd0 + orientation(6), exif_ifd)), (100, 150),
                      "as jpeg-density-144dpi with orientation 6"))
    ifd0, exif_ifd = density(2, 144, 144, 150, 100, pixel_kind=LONG)
    cases.append(case("jpeg-density-long-pixels", dense(tiff("II", ifd0, exif_ifd)), (150, 100),
                      "as jpeg-density-144dpi with PixelX/Y as LONG"))
    ifd0, exif_ifd = density(2, 144, 144, 151, 100)
    cases.append(case("jpeg-density-mismatch", dense(tiff("II", ifd0, exif_ifd)), (300, 200),
                      "300x200 at 144 dpi, PixelX/Y 151x100 (not 300 x 72 / 144)"))
    ifd0, exif_ifd = density(3, 144, 144, 150, 100)
    cases.append(case("jpeg-density-unit-cm", dense(tiff("II", ifd0, exif_ifd)), (300, 200),
                      "300x200, unit 3 (cm), 144 x 144, PixelX/Y 150x100"))
    ifd0, exif_ifd = density(2, 144, 144, 150, 100, unit_tag=False)
    cases.append(case("jpeg-density-no-unit", dense(tiff("II", ifd0, exif_ifd)), (300, 200),
                      "300x200, no ResolutionUnit, 144 x 144, PixelX/Y 150x100"))
    ifd0, exif_ifd = density(2, 144, 72, 150, 200)
    cases.append(case("jpeg-density-144x72dpi", dense(tiff("II", ifd0, exif_ifd)), (150, 200),
                      "300x200, unit 2, 144 x 72 dpi, PixelX/Y 150x200"))
    ifd0, exif_ifd = density(2, 36, 36, 600, 400)
    cases.append(case("jpeg-density-36dpi", dense(tiff("II", ifd0, exif_ifd)), (600, 400),
                      "300x200, unit 2, 36 x 36 dpi, PixelX/Y 600x400"))
    ifd0, exif_ifd = density(2, 144, 144, 150, 100)
    in_exif = [entry for entry in ifd0 if entry[0] != 0x0128]
    cases.append(case("jpeg-density-resolution-in-exif-ifd",
                      dense(tiff("II", [(0x0128, SHORT, 2)], exif_ifd + in_exif)), (150, 100),
                      "300x200, unit 2 in IFD0, X/YResolution 144 and PixelX/Y 150x100 in the Exif IFD"))
    halves = [(tag, RATIONAL, (288, 2)) if kind == RATIONAL else (tag, kind, value) for tag, kind, value in ifd0]
    cases.append(case("jpeg-density-rational-288-2", dense(tiff("II", halves, exif_ifd)), (150, 100),
                      "as jpeg-density-144dpi with X/YResolution 288/2"))
    ifd0, exif_ifd = density(2, 144, 144, 150, 100)
    cases.append(case("jpeg-density-pixels-in-ifd0", dense(tiff("II", ifd0 + exif_ifd)), (150, 100),
                      "300x200, unit 2, 144 dpi, PixelX/Y 150x100 in IFD0 instead of the Exif IFD"))
    ifd0, exif_ifd = density(2, 144, 144, 150, 100)
    cases.append(case("jpeg-density-no-pixels", dense(tiff("II", ifd0)), (300, 200),
                      "300x200, unit 2, 144 dpi, no Exif IFD"))
    odd = Jpeg(cjpeg(301, 201))
    ifd0, exif_ifd = density(2, 144, 144, 151, 101)
    cases.append(case("jpeg-density-round-up", odd.build(odd.inserted(0xDB, exif_app1(tiff("II", ifd0, exif_ifd)))),
                      (151, 101), "301x201 at 144 dpi (150.5 x 100.5), PixelX/Y 151x101"))
    ifd0, exif_ifd = density(2, 144, 144, 150, 100)
    cases.append(case("jpeg-density-round-down", odd.build(odd.inserted(0xDB, exif_app1(tiff("II", ifd0, exif_ifd)))),
                      (301, 201), "301x201 at 144 dpi (150.5 x 100.5), PixelX/Y 150x100"))
    end = big.scan.rindex(b"\xFF\xD9")
    cases.append(case("jpeg-density-after-scan", big.build(scan=big.scan[:end] + exif_app1(tiff("II", ifd0, exif_ifd))
                                                           + big.scan[end:]), (300, 200),
                      "as jpeg-density-144dpi with the Exif APP1 after the scan"))
    jfif = bytearray(big.segments[0][1])
    jfif[11:16] = b"\x01" + struct.pack(">HH", 144, 144)  # units dpi, 144 x 144
    cases.append(case("jpeg-jfif-density", big.build([bytes(jfif)] + tables), (300, 200),
                      "300x200 with a JFIF APP0 of 144 dpi and no Exif"))

    # Files that end after the frame: Chromium waits for the scan header.
    cut_cause = "the file ends before the scan header Chromium waits for; the tag keeps the frame's size"
    cases.append(case("jpeg-cut-before-scan", base.build(scan=b""), None,
                      "the baseline file cut just before SOS", size, cut_cause))
    frame_end = len(base.build(base.segments[:base.index_sof() + 1], scan=b""))
    cases.append(case("jpeg-cut-in-frame", base.build(scan=b"")[:frame_end - 10], None,
                      "cut 9 bytes into SOF0 (after its width): a frame counts only with 9 bytes after it"))
    cases.append(case("jpeg-cut-8-after-frame", base.build(scan=b"")[:frame_end + 8], None,
                      "SOF0 whole, then 8 bytes of DHT: a frame counts only with 9 bytes after it"))
    cases.append(case("jpeg-cut-9-after-frame", base.build(scan=b"")[:frame_end + 9], None,
                      "SOF0 whole, then 9 bytes of DHT", size, cut_cause))
    cases.append(case("jpeg-cut-in-scan-header", base.build()[:-len(base.scan) + 6], None,
                      "cut 6 bytes into the SOS segment", size, cut_cause))
    cases.append(case("jpeg-cut-in-scan", base.build()[:-len(base.scan) + 40], size,
                      "the baseline file cut 40 bytes into the scan"))
    return cases


# --- PNG

SIGNATURE = b"\x89PNG\r\n\x1a\n"
CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def ihdr(width, height, depth=8, colour=2, compression=0, filter_method=0, interlace=0):
    return chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour, compression, filter_method, interlace))


def idat(width, height, depth=8, colour=2):
    row = (width * depth * CHANNELS.get(colour, 1) + 7) // 8
    return chunk(b"IDAT", zlib.compress(b"".join(b"\0" + bytes(range(row)) for _ in range(height))))


def png(width, height, depth=8, colour=2, before_idat=b"", after_idat=b"", header=None):
    palette = chunk(b"PLTE", bytes(range(3 * 4))) if colour == 3 else b""
    return (SIGNATURE + (header or ihdr(width, height, depth, colour)) + palette + before_idat
            + idat(width, height, depth, colour) + after_idat + chunk(b"IEND", b""))


def actl_fctl(width, height, x=0, y=0, sequence=0):
    return struct.pack(">IIIIIHHBB", sequence, width, height, x, y, 1, 10, 0, 0)


def png_cases():
    W, H = 3, 2
    size, turned = (W, H), (H, W)
    base = png(W, H)
    cases = [case("png-rgb8", base, size, "3x2 RGB 8-bit")]
    for at, new in ((0, 0x88), (4, 0x0A), (7, 0x0B)):
        broken = bytearray(base)
        broken[at] = new
        cases.append(case(f"png-signature-byte-{at}", bytes(broken), None,
                          f"signature byte {at} made {new:02X}"))
    broken = bytearray(base)
    broken[29] ^= 1
    cases.append(case("png-ihdr-crc", bytes(broken), None, "IHDR's CRC one bit off"))
    text = chunk(b"tEXt", b"Comment\0made first")
    cases.append(case("png-text-before-ihdr", SIGNATURE + text + base[8:], None, "a tEXt chunk before IHDR"))
    cgbi = chunk(b"CgBI", struct.pack(">I", 0x50002002))
    cases.append(case("png-cgbi", SIGNATURE + cgbi + base[8:], None, "a CgBI chunk before IHDR"))

    good = [(0, 1), (0, 2), (0, 4), (0, 8), (0, 16), (2, 8), (2, 16), (3, 1), (3, 2), (3, 4), (3, 8),
            (4, 8), (4, 16), (6, 8), (6, 16)]
    for colour, depth in good:
        cases.append(case(f"png-colour{colour}-depth{depth}", png(W, H, depth, colour), size,
                          f"colour type {colour}, bit depth {depth}"))
    bad = [(0, 3), (0, 32), (2, 1), (2, 4), (3, 16), (4, 4), (6, 2), (1, 8), (5, 8), (7, 8), (2, 0)]
    for colour, depth in bad:
        cases.append(case(f"png-colour{colour}-depth{depth}", png(W, H, depth, colour,
                          header=ihdr(W, H, depth, colour)), None, f"colour type {colour}, bit depth {depth}"))
    cases.append(case("png-palette-without-plte", SIGNATURE + ihdr(W, H, 8, 3) + idat(W, H, 8, 3)
                      + chunk(b"IEND", b""), size, "colour type 3 with no PLTE"))
    for field, header in (("compression-1", ihdr(W, H, compression=1)), ("filter-1", ihdr(W, H, filter_method=1)),
                          ("interlace-2", ihdr(W, H, interlace=2))):
        cases.append(case(f"png-{field}", png(W, H, header=header), None, f"IHDR {field.replace('-', ' ')}"))
    cases.append(case("png-interlace-1", png(1, 1, header=ihdr(1, 1, interlace=1)), (1, 1), "1x1 Adam7"))

    # APNG: an fcTL before IDAT makes the default image frame 0.
    one_frame = chunk(b"acTL", struct.pack(">II", 1, 0))
    cases.append(case("png-apng-fctl-matches", png(W, H, before_idat=one_frame + chunk(b"fcTL", actl_fctl(W, H))),
                      size, "acTL, fcTL 3x2 before IDAT"))
    cases.append(case("png-apng-fctl-smaller", png(W, H, before_idat=one_frame + chunk(b"fcTL", actl_fctl(2, 2))),
                      None, "acTL, fcTL 2x2 before IDAT of a 3x2 IHDR"))
    cases.append(case("png-apng-fctl-offset", png(W, H, before_idat=one_frame
                                                  + chunk(b"fcTL", actl_fctl(W, H, 1, 0))),
                      None, "acTL, fcTL 3x2 at 1,0 before IDAT"))
    two_frames = chunk(b"acTL", struct.pack(">II", 2, 0))
    second = chunk(b"fcTL", actl_fctl(2, 1, 1, 1, 0)) + chunk(b"fdAT", struct.pack(">I", 1) + zlib.compress(b"\0" * 7))
    cases.append(case("png-apng-fctl-after-idat", png(W, H, before_idat=two_frames, after_idat=second), size,
                      "acTL before IDAT, fcTL 2x1 at 1,1 after it"))

    cases.append(case("png-fctl-without-actl", png(W, H, before_idat=chunk(b"fcTL", actl_fctl(2, 2))), None,
                      "fcTL 2x2 before IDAT, no acTL"))
    long_ihdr = chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0) + b"\0")
    cases.append(case("png-ihdr-length-14", png(W, H, header=long_ihdr), None, "IHDR of 14 bytes, its CRC right"))

    # eXIf orientation, before and after IDAT; pHYs never scales.
    for order, value, drawn in (("II", 6, turned), ("MM", 6, turned), ("II", 8, turned), ("II", 5, turned),
                                ("II", 3, size)):
        cases.append(case(f"png-exif-{order.lower()}-{value}",
                          png(W, H, before_idat=chunk(b"eXIf", tiff(order, orientation(value)))), drawn,
                          f"eXIf ({order}) orientation {value} before IDAT"))
    cases.append(case("png-exif-orientation-in-exif-ifd",
                      png(W, H, before_idat=chunk(b"eXIf", tiff("II", [], orientation(6) + [(0x9000, LONG, 0)]))),
                      turned, "eXIf with orientation 6 in the Exif IFD, none in IFD0, before IDAT"))
    cases.append(case("png-exif-after-idat", png(W, H, after_idat=chunk(b"eXIf", tiff("II", orientation(6)))),
                      size, "eXIf orientation 6 after IDAT"))
    cases.append(case("png-exif-with-prefix", png(W, H, before_idat=chunk(b"eXIf", b"Exif\0\0"
                                                                          + tiff("II", orientation(6)))),
                      size, "eXIf holding Exif\\0\\0 then orientation 6, before IDAT"))
    ifd0, exif_ifd = density(2, 144, 144, 2, 1)
    cases.append(case("png-exif-density", png(W, H, before_idat=chunk(b"eXIf", tiff("II", ifd0, exif_ifd))), size,
                      "eXIf unit 2, 144 dpi, PixelX/Y 2x1 (matching 3x2 at 144 dpi, rounded)"))
    cases.append(case("png-phys-144dpi", png(W, H, before_idat=chunk(b"pHYs", struct.pack(">IIB", 5669, 5669, 1))),
                      size, "pHYs 5669 px/m (144 dpi)"))

    for name, (width, height), drawn in (
            ("zero-width", (0, H), None), ("zero-height", (W, 0), None),
            ("1000000x1", (1000000, 1), (1000000, 1)), ("1000001x1", (1000001, 1), None),
            ("1x1000001", (1, 1000001), None),
            ("16384x32767", (16384, 32767), (16384, 32767)), ("16384x32768", (16384, 32768), None)):
        data = SIGNATURE + ihdr(width, height) + idat(1, 1) + chunk(b"IEND", b"")
        cases.append(case(f"png-{name}", data, drawn, f"IHDR {width}x{height}, a 1x1 IDAT",
                          alone=width * height > 1 << 24))

    cut_cause = "the file ends before the first IDAT header Chromium waits for; the tag keeps IHDR's size"
    cases.append(case("png-cut-before-idat", SIGNATURE + ihdr(W, H), None, "signature and IHDR only", size, cut_cause))
    cases.append(case("png-cut-after-text", SIGNATURE + ihdr(W, H) + text, None, "signature, IHDR and tEXt only",
                      size, cut_cause))
    cases.append(case("png-cut-in-idat-header", SIGNATURE + ihdr(W, H) + idat(W, H)[:4], None,
                      "signature, IHDR, then IDAT's length only", size, cut_cause))
    cases.append(case("png-cut-at-size", SIGNATURE + ihdr(W, H)[:16], None,
                      "cut inside IHDR just after the height (24 bytes): -1 as today"))
    cases.append(case("png-cut-after-size", SIGNATURE + ihdr(W, H)[:17], None,
                      "cut inside IHDR one byte after the height (25 bytes)", size, cut_cause))
    cases.append(case("png-ihdr-then-iend", SIGNATURE + ihdr(W, H) + chunk(b"IEND", b""), None,
                      "signature, IHDR, IEND"))
    cases.append(case("png-cut-in-idat", base[:len(SIGNATURE) + 25 + 12], size,
                      "cut 4 bytes into IDAT's data"))
    return cases


# --- GIF

def lzw(indices, min_size=2):
    """GIF image data for palette indices: a clear code before every 2 codes
    keeps the code size fixed, so no dictionary is needed."""
    clear, stop, bits = 1 << min_size, (1 << min_size) + 1, min_size + 1
    codes = []
    for at in range(0, len(indices), 2):
        codes += [clear] + list(indices[at:at + 2])
    codes.append(stop)
    packed = sum(code << (bits * i) for i, code in enumerate(codes))
    data = packed.to_bytes((bits * len(codes) + 7) // 8, "little")
    blocks = b"".join(bytes([len(data[i:i + 255])]) + data[i:i + 255] for i in range(0, len(data), 255))
    return bytes([min_size]) + blocks + b"\0"


PALETTE = bytes([0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255])  # 4 colours: flags & 7 == 1


def gif_screen(width, height, signature=b"GIF89a"):
    return signature + struct.pack("<HHBBB", width, height, 0x81, 0, 0) + PALETTE


def gif_image(left, top, width, height, local=False):
    flags = 0x81 if local else 0
    return (b"\x2C" + struct.pack("<HHHHB", left, top, width, height, flags) + (PALETTE if local else b"")
            + lzw([(x + y) % 4 for y in range(height) for x in range(width)] if width * height <= 4096 else [1] * 8))


GCE = b"\x21\xF9\x04\x00\x0A\x00\x00\x00"
COMMENT = b"\x21\xFE\x0Cbrowser test\x00"
NETSCAPE = b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"
PLAIN_TEXT = b"\x21\x01\x0C" + struct.pack("<HHHHBBBB", 0, 0, 8, 8, 8, 8, 1, 0) + b"\x02hi\x00"


def gif(screen, *parts):
    return screen + b"".join(parts) + b"\x3B"


def gif_cases():
    W, H = 20, 10
    size = (W, H)
    screen = gif_screen(W, H)
    cases = [
        case("gif-89a", gif(screen, gif_image(0, 0, W, H)), size, "GIF89a, 20x10 screen and frame"),
        case("gif-87a", gif(gif_screen(W, H, b"GIF87a"), gif_image(0, 0, W, H)), size, "GIF87a, 20x10"),
        case("gif-88a", gif(gif_screen(W, H, b"GIF88a"), gif_image(0, 0, W, H)), None, "GIF88a, 20x10"),
        case("gif-frame-past-screen", gif(screen, gif_image(5, 3, W, H)), (25, 13),
             "20x10 screen, first frame 20x10 at 5,3"),
        case("gif-frame-larger-than-screen", gif(screen, gif_image(0, 0, 30, 15)), (30, 15),
             "20x10 screen, first frame 30x15 at 0,0"),
        case("gif-frame-inside-screen", gif(screen, gif_image(2, 2, 5, 5)), size, "20x10 screen, frame 5x5 at 2,2"),
        case("gif-later-frame-past-screen", gif(screen, GCE, gif_image(0, 0, W, H), GCE, gif_image(10, 5, 30, 30)),
             size, "20x10 screen, second frame 30x30 at 10,5"),
        case("gif-only-trailer", gif(screen), size, "20x10 screen, palette, trailer, no image"),
        case("gif-zero-screen-with-frame", gif(gif_screen(0, 0), gif_image(2, 1, W, H)), (22, 11),
             "0x0 screen, frame 20x10 at 2,1"),
        case("gif-zero-width-screen-with-frame", gif(gif_screen(0, H), gif_image(0, 0, W, H)), size,
             "0x10 screen, frame 20x10"),
        case("gif-zero-screen-only-trailer", gif(gif_screen(0, 0)), None, "0x0 screen, trailer, no image"),
        case("gif-zero-width-screen-only-trailer", gif(gif_screen(0, H)), None, "0x10 screen, trailer, no image"),
        case("gif-zero-screen-zero-frame", gif(gif_screen(0, 0), gif_image(0, 0, 0, 0)), None,
             "0x0 screen, frame 0x0"),
        case("gif-frame-height-zero", gif(screen, gif_image(0, 0, 30, 0)), (30, 10),
             "20x10 screen, frame 30x0"),
        case("gif-zero-frame", gif(screen, gif_image(3, 3, 0, 0)), size, "20x10 screen, frame 0x0 at 3,3"),
        case("gif-extensions-first", gif(screen, NETSCAPE, COMMENT, PLAIN_TEXT, GCE, gif_image(0, 0, W, H)), size,
             "NETSCAPE, comment, plain text and graphic control extensions before the frame"),
        case("gif-local-palette", gif(b"GIF89a" + struct.pack("<HHBBB", W, H, 0, 0, 0),
                                      gif_image(0, 0, W, H, local=True)), size, "no global palette, a local one"),
        case("gif-frame-to-65540", gif(gif_screen(10, 1), gif_image(65535, 0, 5, 1)), (65540, 1),
             "10x1 screen, frame 5x1 at 65535,0"),
        case("gif-65535x8192", gif(gif_screen(65535, 8192), gif_image(0, 0, 4, 4)), (65535, 8192),
             "65535x8192 screen, a 4x4 frame", alone=True),
        case("gif-65535x8193", gif(gif_screen(65535, 8193), gif_image(0, 0, 4, 4)), None,
             "65535x8193 screen, a 4x4 frame", alone=True),
        case("gif-frame-to-65535x8193", gif(gif_screen(4, 4), gif_image(0, 1, 65535, 8192)), None,
             "4x4 screen, frame 65535x8192 at 0,1", alone=True),
    ]
    cut_cause = "the file ends before the first image descriptor Chromium waits for; the tag keeps the screen"
    cases.append(case("gif-cut-before-image", screen, None, "header, screen and palette only", size, cut_cause))
    cases.append(case("gif-cut-after-extension", screen + GCE, None, "header, screen, palette, graphic control",
                      size, cut_cause))
    cases.append(case("gif-cut-in-descriptor", screen + gif_image(5, 3, W, H)[:6], None,
                      "cut inside the first image descriptor, after its left, top and width", size, cut_cause))
    cases.append(case("gif-cut-in-image-data", gif(screen, gif_image(0, 0, W, H))[:-12], size,
                      "cut 11 bytes before the end of the frame's data"))
    return cases


def all_cases():
    cases = jpeg_cases() + png_cases() + gif_cases()
    names = [c.name for c in cases]
    if len(set(names)) != len(names):
        raise RuntimeError("two cases share a name")
    return cases


def file_name(c):
    return c.name + {"jpeg": ".jpg", "png": ".png", "gif": ".gif"}[c.name.split("-")[0]]
