"""The cause functions of engines.py on small byte fixtures: each names its
cause for a file that has it and the figures that cause gives, stays silent
for a file one step away or for other figures, and no function raises on
short or garbled bytes. Run by tests/browser/run before the pages load."""

import random
import struct
import sys
import unittest
import zlib

sys.dont_write_bytecode = True
import engines  # noqa: E402


def segment(code, body):
    return bytes([0xFF, code]) + struct.pack(">H", len(body) + 2) + body


def jpeg(*segments, width=30, height=20, frame=0xC0):
    sof = segment(frame, struct.pack(">BHHB", 8, height, width, 1) + b"\x01\x11\x00")
    return b"\xFF\xD8" + b"".join(segments) + sof + segment(0xDA, b"\x01\x01\x00\x00\x3F\x00") + b"\x00\xFF\xD9"


def tiff(ifd0, exif=()):
    """A little-endian TIFF block of SHORT entries; an Exif IFD after IFD0
    when exif has entries."""
    ifd0 = sorted(ifd0 + ([(0x8769, 8 + 2 + 12 * (len(ifd0) + 1) + 4)] if exif else []))

    def table(entries):
        return struct.pack("<H", len(entries)) + b"".join(
            struct.pack("<HHIHH", tag, 4 if tag == 0x8769 else 3, 1, value & 0xFFFF, value >> 16)
            for tag, value in entries) + b"\0\0\0\0"

    return b"II*\0\x08\0\0\0" + table(ifd0) + (table(sorted(exif)) if exif else b"")


def tiff_density(pixels, unit=True):
    """IFD0 with 144 dpi (unit 2 unless not unit) and an Exif IFD with
    PixelX/YDimension."""
    ifd0 = [(0x011A, 5, 0), (0x011B, 5, 0)] + ([(0x0128, 3, 2)] if unit else [])
    count = len(ifd0) + 1
    exif_at = 8 + 2 + 12 * count + 4
    rational_at = exif_at + 2 + 12 * 2 + 4
    entries = sorted(ifd0 + [(0x8769, 4, exif_at)])
    out = b"II*\0\x08\0\0\0" + struct.pack("<H", count)
    for tag, kind, value in entries:
        out += struct.pack("<HHII", tag, kind, 1, rational_at if kind == 5 else value)
    out += b"\0\0\0\0" + struct.pack("<H", 2)
    out += struct.pack("<HHII", 0xA002, 3, 1, pixels[0]) + struct.pack("<HHII", 0xA003, 3, 1, pixels[1]) + b"\0\0\0\0"
    return out + struct.pack("<II", 144, 1)


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png(*chunks, width=3, height=2, colour=2):
    ihdr = chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour, 0, 0, 0))
    return b"\x89PNG\r\n\x1a\n" + ihdr + b"".join(chunks) + chunk(b"IDAT", zlib.compress(b"\0" * 10)) + chunk(
        b"IEND", b"")


def gif(screen, frame, version=b"89a"):
    return (b"GIF" + version + struct.pack("<HHBBB", *screen, 0, 0, 0) + b"\x2C" + struct.pack("<HHHHB", *frame, 0)
            + b"\x02\x02\x4C\x01\x00\x3B")


def bmp(width=3, height=2, bpp=24, compression=0, size=40, offset=None):
    if size == 12:
        header = struct.pack("<IHHHH", 12, width, height, 1, bpp)
    else:
        header = struct.pack("<IiiHHI", size, width, height, 1, bpp, compression).ljust(size, b"\0")
    offset = 14 + size if offset is None else offset
    return b"BM" + struct.pack("<IHHI", 14 + len(header) + 24, 0, 0, offset) + header + bytes(24)


def riff(*chunks):
    body = b"WEBP" + b"".join(chunks)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def riff_chunk(fourcc, data):
    return fourcc + struct.pack("<I", len(data)) + data + (b"\0" if len(data) & 1 else b"")


VP8_HEADER = b"\x10\x00\x00\x9D\x01\x2A" + struct.pack("<HH", 40, 30)


def box(kind, data):
    return struct.pack(">I", 8 + len(data)) + kind + data


def avif(properties, major=b"avif", item_type=b"av01", mdat=True, moov=b""):
    """An AVIF whose item 1 has the (box, essential) properties, in order."""
    ipco = box(b"ipco", b"".join(p for p, _ in properties))
    ipma = box(b"ipma", bytes(4) + struct.pack(">IHB", 1, 1, len(properties))
               + bytes((k + 1) | (0x80 if essential else 0) for k, (_, essential) in enumerate(properties)))
    meta = box(b"meta", bytes(4) + box(b"pitm", bytes(4) + b"\0\1")
               + box(b"iinf", bytes(4) + b"\0\1" + box(b"infe", b"\2\0\0\0\0\1\0\0" + item_type))
               + box(b"iprp", ipco + ipma))
    return box(b"ftyp", major + bytes(4) + b"avifmif1") + meta + moov + (box(b"mdat", bytes(16)) if mdat else b"")


def ispe(width, height):
    return box(b"ispe", bytes(4) + struct.pack(">II", width, height))


def tkhd(width, height):
    return box(b"tkhd", bytes(76) + struct.pack(">II", width << 16, height << 16))


def svg(attributes, prolog=""):
    return f'{prolog}<svg xmlns="http://www.w3.org/2000/svg" {attributes}></svg>'.encode()


XMP = segment(0xE1, b"http://ns.adobe.com/xap/1.0/\0<x/>")
PLAIN = avif([(ispe(40, 30), False)])
ENTITY = '<!DOCTYPE svg [<!ENTITY b "2"><!ENTITY a "1&b;0">]>'

# (cause function, file, Chromium's figure, Firefox's, words the cause must
# hold or None where it must not apply)
CASES = [
    (engines.gif_frame_past_screen, gif((20, 10), (5, 3, 20, 10)), "25x13", "20x10", "keeps the screen"),
    (engines.gif_frame_past_screen, gif((0, 0), (2, 1, 20, 10)), "22x11", "20x10", "takes the frame's size"),
    (engines.gif_frame_past_screen, gif((20, 10), (5, 3, 20, 10)), "25x13", "25x13", None),
    (engines.gif_frame_past_screen, gif((20, 10), (0, 0, 20, 10)), "20x10", "10x10", None),
    (engines.gif_without_frame, gif((20, 10), (0, 0, 0, 0)), "20x10", "0x0", "first frame is 0x0"),
    (engines.gif_without_frame, gif((20, 10), (0, 0, 20, 10))[:-14] + b"\x3B", "20x10", "0x0", "no image"),
    (engines.gif_without_frame, gif((20, 10), (0, 0, 20, 10)), "20x10", "0x0", None),
    (engines.arithmetic_jpeg, jpeg(frame=0xC9), "30x20", "0x0", "SOF C9"),
    (engines.arithmetic_jpeg, jpeg(frame=0xC2), "30x20", "0x0", None),
    (engines.jpeg_unusual_marker_before_scan, jpeg(segment(0xF7, b"\0\0")), "0x0", "30x20", "JPG7"),
    (engines.jpeg_unusual_marker_before_scan, jpeg(segment(0xDF, b"\0\0")), "0x0", "30x20", "EXP"),
    (engines.jpeg_unusual_marker_before_scan, jpeg(segment(0xE5, b"\0\0")), "0x0", "30x20", None),
    (engines.jpeg_unusual_marker_before_scan, jpeg(segment(0xF7, b"\0\0")), "0x0", "20x30", None),
    (engines.jpeg_exif_after_other_app1, jpeg(XMP, segment(0xE1, b"Exif\0\0" + tiff([(0x0112, 6)]))), "20x30",
     "30x20", "orientation 6"),
    (engines.jpeg_exif_after_other_app1, jpeg(segment(0xE1, b"Exif\0\0" + tiff([(0x0112, 6)])), XMP), "20x30",
     "30x20", None),
    (engines.jpeg_orientation_in_two_ifds, jpeg(segment(0xE1, b"Exif\0\0" + tiff([(0x0112, 1)], [(0x0112, 6)]))),
     "30x20", "20x30", "1 in IFD0 and 6 in the Exif IFD: Chromium does not, Firefox turns it"),
    (engines.jpeg_orientation_in_two_ifds, jpeg(segment(0xE1, b"Exif\0\0" + tiff([(0x0112, 6)], [(0x0112, 6)]))),
     "20x30", "30x20", None),
    (engines.png_chunk_before_ihdr, b"\x89PNG\r\n\x1a\n" + chunk(b"tEXt", b"a\0b") + png()[8:], "0x0", "3x2", "tEXt"),
    (engines.png_chunk_before_ihdr, png(chunk(b"tEXt", b"a\0b")), "0x0", "3x2", None),
    (engines.png_palette_without_plte, png(colour=3), "3x2", "0x0", "without PLTE"),
    (engines.png_palette_without_plte, png(chunk(b"PLTE", bytes(6)), colour=3), "3x2", "0x0", None),
    (engines.png_frame_control, png(chunk(b"fcTL", struct.pack(">IIIII", 0, 2, 2, 0, 0) + bytes(6))), "0x0", "3x2",
     "without acTL"),
    (engines.png_frame_control, png(chunk(b"acTL", bytes(8)), chunk(b"fcTL", struct.pack(">IIIII", 0, 3, 2, 1, 0)
                                                                      + bytes(6))), "0x0", "3x2", "3x2 at 1,0"),
    (engines.png_frame_control, png(chunk(b"acTL", bytes(8)), chunk(b"fcTL", struct.pack(">IIIII", 0, 3, 2, 0, 0)
                                                                      + bytes(6))), "0x0", "3x2", None),
    (engines.png_exif_density, png(chunk(b"eXIf", tiff_density((2, 1)))), "3x2", "2x1", "PixelX/Y 2x1"),
    (engines.png_exif_density, png(chunk(b"eXIf", tiff_density((2, 1)))), "3x2", "3x2", None),
    (engines.png_exif_density, png(chunk(b"eXIf", tiff_density((2, 1), unit=False))), "3x2", "2x1", None),
    (engines.side_over_65535, png(width=1000000, height=1), "1000000x1", "0x0", "1000000x1"),
    (engines.side_over_65535, png(width=65535, height=1), "65535x1", "0x0", None),
    (engines.too_many_pixels, bmp(65535, 8193), "0x0", "65535x8193", "over 2^31 - 1"),
    (engines.too_many_pixels, bmp(65535, 8192), "0x0", "65535x8192", None),
    (engines.bmp_zero_side, bmp(3, 0), "0x0", "3x0", "side of 0"),
    (engines.bmp_zero_side, bmp(0, 2, size=12), "0x0", "0x2", "side of 0"),
    (engines.bmp_zero_side, bmp(3, 2), "0x0", "3x2", None),
    (engines.bmp_core_header_bpp, bmp(bpp=16, size=12), "0x0", "3x2", "16 bpp"),
    (engines.bmp_core_header_bpp, bmp(bpp=24, size=12), "0x0", "3x2", None),
    (engines.bmp_header_size, bmp(size=41), "0x0", "3x2", "41 bytes"),
    (engines.bmp_header_size, bmp(size=42), "0x0", "3x2", None),
    (engines.bmp_firefox_refuses, bmp(bpp=32, compression=6), "3x2", "0x0", "compression 6"),
    (engines.bmp_firefox_refuses, bmp(bpp=2), "3x2", "0x0", "2 bpp"),
    (engines.bmp_firefox_refuses, bmp(bpp=16, compression=3), "3x2", "0x0", "start at 54"),
    (engines.bmp_firefox_refuses, bmp(bpp=16, compression=3, offset=66), "3x2", "0x0", None),
    (engines.bmp_firefox_refuses, bmp(compression=4, size=64), "3x2", "0x0", "64-byte (OS/2 2.x) header"),
    (engines.bmp_firefox_refuses, bmp(compression=4, size=40), "3x2", "0x0", None),
    (engines.ico_image_not_an_image, b"\0\0\1\0\2\0" + struct.pack("<BB10xI", 16, 16, 38)
     + struct.pack("<BB10xI", 0, 0, 38) + bytes(40), "256x256", "0x0", "neither PNG nor BMP"),
    (engines.ico_image_not_an_image, b"\0\0\1\0\1\0" + struct.pack("<BB10xI", 16, 16, 900), "16x16", "0x0",
     "past the file"),
    (engines.ico_image_not_an_image, b"\0\0\1\0\1\0" + struct.pack("<BB10xI", 16, 16, 22) + struct.pack("<I", 40)
     + bytes(36), "16x16", "0x0", None),
    (engines.webp_header_only, riff(riff_chunk(b"VP8 ", VP8_HEADER + b"\x55" * 20)), "40x30", "0x0",
     "20 bytes of 55"),
    (engines.webp_header_only, riff(riff_chunk(b"VP8 ", VP8_HEADER)), "40x30", "0x0", "ends after its header"),
    (engines.webp_header_only, riff(riff_chunk(b"VP8 ", VP8_HEADER + b"\x55\x56")), "40x30", "0x0", None),
    (engines.webp_header_only, riff(riff_chunk(b"VP8X", b"\x02\0\0\0" + b"\x63\0\0\x4F\0\0"), riff_chunk(
        b"ANMF", bytes(16) + riff_chunk(b"VP8L", b"\x2F" + struct.pack("<I", 39 | 29 << 14) + b"\x33" * 9))),
     "100x80", "0x0", "VP8L"),
    (engines.avif_firefox_draws_none, avif([(ispe(40, 30), False), (box(b"clap", bytes(32)), True)]), "40x30", "0x0",
     "clap"),
    (engines.avif_firefox_draws_none, avif([(ispe(80, 64), False)], item_type=b"grid"), "80x64", "0x0", "grid"),
    (engines.avif_firefox_draws_none, avif([(ispe(40, 30), False), (ispe(64, 48), False)]), "40x30", "0x0",
     "two ispe"),
    (engines.avif_firefox_draws_none, avif([(ispe(40, 30), False), (box(b"abcd", bytes(4)), False)]), "40x30", "0x0",
     "abcd"),
    (engines.avif_firefox_draws_none, avif([(ispe(40, 30), False)], major=b"heic"), "40x30", "0x0", "heic"),
    (engines.avif_firefox_draws_none, avif([(ispe(40, 30), False)], mdat=False), "40x30", "0x0", "no mdat"),
    (engines.avif_firefox_draws_none, avif([(ispe(40, 30), False)], moov=box(b"moov", box(b"trak", tkhd(40, 30)))),
     "40x30", "0x0", "image sequence"),
    (engines.avif_firefox_draws_none, PLAIN, "40x30", "0x0", None),
    (engines.avif_irot_not_essential, avif([(ispe(40, 30), False), (box(b"irot", b"\1"), False)]), "0x0", "30x40",
     "irot"),
    (engines.avif_irot_not_essential, avif([(ispe(40, 30), False), (box(b"irot", b"\1"), True)]), "0x0", "30x40",
     None),
    (engines.avif_sequence_track_size, avif([(ispe(40, 30), False)], major=b"avis",
                                            moov=box(b"moov", box(b"trak", tkhd(64, 48)))), "64x48", "40x30", "64x48"),
    (engines.avif_sequence_track_size, avif([(ispe(40, 30), False)], major=b"avis",
                                            moov=box(b"moov", box(b"trak", tkhd(64, 48)))), "64x48", "30x40", None),
    (engines.jpeg_xl, b"\xFF\x0A" + bytes(10), "40x30", "0x0", "JPEG XL"),
    (engines.jpeg_xl, b"\0\0\0\x0CJXL \r\n\x87\n" + bytes(10), "40x30", "0x0", "JPEG XL"),
    (engines.jpeg_xl, b"\xFF\x0B" + bytes(10), "40x30", "0x0", None),
    (engines.svg_calc, svg('width="calc(100px + 2em)" height="60"'), "132x60", "300x60", "calc()"),
    (engines.svg_calc, svg('width="132" height="60"'), "132x60", "300x60", None),
    (engines.svg_negative_length, svg('width="-50" height="60"'), "0x60", "300x60", "negative width"),
    (engines.svg_negative_length, svg('width="50" height="60"'), "0x60", "300x60", None),
    (engines.svg_newer_viewport_units, svg('width="5dvw" height="60"'), "0x60", "300x60", "dvw"),
    (engines.svg_newer_viewport_units, svg('width="5vw" height="60"'), "0x60", "300x60", None),
    (engines.svg_font_units, svg('width="10ex" height="60"'), "84x60", "80x60", "ex in the width"),
    (engines.svg_font_units, svg('width="10em" height="60"'), "160x60", "80x60", None),
    (engines.svg_unitless_style_font_size, svg('width="6em" height="60" style="font-size:20"'), "120x60", "96x60",
     "unitless font-size"),
    (engines.svg_unitless_style_font_size, svg('width="6em" height="60" style="font-size:20px"'), "120x60",
     "120x60", None),
    (engines.svg_viewbox_without_separators, svg('width="200" viewBox="0 0 2.5.5"'), "200x40", "200x150",
     "parted by a sign or a point"),
    (engines.svg_viewbox_without_separators, svg('width="200" viewBox="0-0 200 100"'), "200x100", "200x150",
     "parted by a sign or a point"),
    (engines.svg_viewbox_without_separators, svg('width="200" viewBox="0 0 2e-1 1e-1"'), "200x100", "200x150", None),
    (engines.svg_viewbox_without_separators, svg('width="200" viewBox="0 0 2.5 .5"'), "200x40", "200x150", None),
    (engines.svg_system_font, svg('width="6em" height="60" style="font: caption"'), "96x60", "84x60",
     "system font"),
    (engines.svg_system_font, svg('width="6em" height="60" style="font: 20px serif"'), "120x60", "84x60", None),
    (engines.svg_huge_length, svg('width="1e9" height="1e9"'), "33554428x33554428", "1000000000x1000000000",
     "keeps it"),
    (engines.svg_huge_length, svg('width="1e400" height="1e400"'), "33554428x33554428", "300x150", "drops it"),
    (engines.svg_huge_length, svg('width="1e7" height="1e7"'), "10000000x10000000", "300x150", None),
    (engines.svg_aspect_none_one_side, svg('width="200" viewBox="0 0 200 100" preserveAspectRatio="none"'),
     "300x150", "200x100", "only a width"),
    (engines.svg_aspect_none_one_side, svg('width="200" viewBox="0 0 200 100" preserveAspectRatio="defer none"'),
     "300x150", "200x100", None),
    (engines.svg_entity_in_entity, svg('width="&a;" height="60"', ENTITY), "300x60", "120x60", "&a;"),
    (engines.svg_entity_in_entity, svg('width="&a;" height="60"', '<!DOCTYPE svg [<!ENTITY a "120">]>'), "300x60",
     "120x60", None),
    (engines.svg_firefox_refuses_entity_or_default, svg('width="120" height="60"', '<!DOCTYPE svg [<!ATTLIST svg id '
                                                        'CDATA "]><svg">]>'), "120x60", "0x0", "attribute default"),
    (engines.svg_firefox_refuses_entity_or_default, svg('width="120" height="60" id="&a;"',
                                                        '<!DOCTYPE svg [<!ENTITY a "&#60;">]>'), "120x60", "0x0",
     'gives "<"'),
    (engines.svg_firefox_refuses_entity_or_default, svg('width="&a;" height="60"',
                                                        '<!DOCTYPE svg [<!ENTITY a SYSTEM "a.txt">]>'), "300x60", "0x0",
     "external entity"),
    (engines.svg_firefox_refuses_entity_or_default, svg('width="&a;" height="60"',
                                                        '<!DOCTYPE svg [<!ENTITY a "120">]>'), "120x60", "0x0", None),
]


class CauseFunctions(unittest.TestCase):
    def test_each_names_its_cause_only_where_it_applies(self):
        for case, data, chromium, firefox, words in CASES:
            with self.subTest(case=case.__name__, chromium=chromium, firefox=firefox, words=words):
                found = case({}, data, engines.size_of(chromium), engines.size_of(firefox))
                if words is None:
                    self.assertIsNone(found)
                else:
                    self.assertIsNotNone(found)
                    self.assertIn(words, found)

    def test_every_function_has_a_case_that_it_explains(self):
        explained = {case for case, _, _, _, words in CASES if words}
        self.assertEqual([c.__name__ for c in engines.CAUSES if c not in explained], [])

    def test_short_or_garbled_bytes_never_raise(self):
        noise = random.Random(16)
        files = [data for _, data, _, _, _ in CASES]
        inputs = [b""] + [data[:n] for data in files for n in range(0, len(data), 3)] + [
            svg('width="1e400em" height="-1e400" style="font-size:1e400" preserveAspectRatio="none"'),
            svg('width="1e400px" preserveAspectRatio="none"'), svg('width="&a;"', '<!DOCTYPE svg [<!ENTITY a "&a;">]>')]
        for data in files:
            for _ in range(20):
                garbled = bytearray(data)
                for _ in range(4):
                    garbled[noise.randrange(len(garbled))] = noise.randrange(256)
                inputs.append(bytes(garbled))
        figures = [None, (0, 0), (3, 2), (40, 30), (300, 150)]
        for case in engines.CAUSES:
            for data in inputs:
                for chromium in figures:
                    for firefox in figures:
                        try:
                            case({}, data, chromium, firefox)
                        except Exception as error:  # noqa: BLE001
                            self.fail(f"{case.__name__} raised {error!r} on {data[:40]!r}, {chromium}, {firefox}")


class Explain(unittest.TestCase):
    def test_the_first_cause_that_applies_names_the_row(self):
        kind, reason = engines.explain({}, jpeg(frame=0xC9), "30x20", "0x0")
        self.assertEqual(kind, "arithmetic_jpeg")
        self.assertIn("arithmetic-coded", reason)

    def test_no_cause_leaves_the_row_unexplained(self):
        self.assertEqual(engines.explain({}, jpeg(), "30x20", "0x0"), (None, None))

    def test_a_function_that_raises_is_named_and_the_others_still_asked(self):
        def broken(row, data, chromium, firefox):
            raise ValueError("bad table")

        kind, reason = engines.explain({}, jpeg(frame=0xC9), "30x20", "0x0", [broken, engines.arithmetic_jpeg])
        self.assertEqual(kind, "arithmetic_jpeg")
        self.assertIn("cause function broken failed: ValueError: bad table", reason)
        kind, reason = engines.explain({}, jpeg(), "30x20", "0x0", [broken])
        self.assertEqual(kind, "failed")
        self.assertIn("broken failed", reason)

    def test_an_unreadable_file_is_said_so(self):
        kind, reason = engines.cause({}, "/nonexistent/pindle-file", "30x20", "0x0")
        self.assertEqual(kind, "unreadable")


def run():
    """Runs the tests; returns the number of failures, errors and skips."""
    result = unittest.TextTestRunner(stream=sys.stdout, verbosity=0).run(
        unittest.defaultTestLoader.loadTestsFromModule(sys.modules[__name__]))
    return len(result.failures) + len(result.errors) + len(result.skipped)


if __name__ == "__main__":
    sys.exit(1 if run() else 0)
