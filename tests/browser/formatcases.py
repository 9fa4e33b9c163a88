"""WebP, AVIF, JPEG XL, BMP and ICO/CUR files for the browser check, each
with this test's own record of what Chromium draws it at ("WxH" or
"error") and, where the tag may differ on purpose, the cause.

The files come from Debian's encoders (cwebp, avifenc, cjxl), from bytes
written here over their output (boxes and chunks rebuilt), and from the
native tests' tables of BMP, ICO and WebP cases, which record the size
Chromium draws each at. Every file's tag comes from the real Pindle.exe; one
page in headless Chromium reports each image's natural size. A case fails
when Chromium disagrees with its record, or when the tag differs from what
Chromium draws without an allowed cause."""

import copy
import html
import os
import re
import struct
import subprocess
import sys

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.dirname(os.path.dirname(here))
native_tests = os.environ.get("PINDLE_NATIVE_TESTS",
                              os.path.join(root, "build", "native", "tests", "native", "pindle_native_tests"))

CUT = "the file ends after its size fields, before bytes Chromium also waits for"
JXLP_LAST = "no jxlp box is marked last: Chromium waits for more of the codestream, the header needs none of it"


def run(command, **options):
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, **options)


# RIFF chunks and WebP files.
def chunk(fourcc, data):
    return fourcc + struct.pack("<I", len(data)) + data + (b"\0" if len(data) & 1 else b"")


def riff(body, size=None):
    return b"RIFF" + struct.pack("<I", 4 + len(body) if size is None else size) + b"WEBP" + body


def riff_chunks(data):
    chunks, at = {}, 12
    while at + 8 <= len(data):
        fourcc, size = data[at:at + 4], struct.unpack("<I", data[at + 4:at + 8])[0]
        chunks.setdefault(fourcc, data[at + 8:at + 8 + size])
        at += 8 + size + (size & 1)
    return chunks


def u24(value):
    return struct.pack("<I", value)[:3]


def vp8x(flags, width, height):
    return chunk(b"VP8X", bytes([flags, 0, 0, 0]) + u24(width - 1) + u24(height - 1))


def anmf(left, top, width, height, frame):
    return chunk(b"ANMF", u24(left // 2) + u24(top // 2) + u24(width - 1) + u24(height - 1) + u24(100) + b"\0" + frame)


# ISO-BMFF boxes, parsed into [type, children or data, container header].
CONTAINERS = {b"meta": 4, b"iprp": 0, b"ipco": 0, b"moov": 0, b"trak": 0}


def parse_boxes(data, at=0):
    boxes = []
    while at + 8 <= len(data):
        size, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + size]
        node = [kind, body, b""]
        if kind in CONTAINERS:
            node = [kind, parse_boxes(body, CONTAINERS[kind]), body[:CONTAINERS[kind]]]
        boxes.append(node)
        at += size
    return boxes


def build_boxes(boxes):
    out = b""
    for kind, body, head in boxes:
        data = head + build_boxes(body) if isinstance(body, list) else body
        out += struct.pack(">I", 8 + len(data)) + kind + data
    return out


def box(kind, data):
    return struct.pack(">I", 8 + len(data)) + kind + data


def find(boxes, *path):
    for node in boxes:
        if node[0] == path[0]:
            return node if len(path) == 1 else find(node[1], *path[1:])
    raise KeyError(path)


def webp_cases(scratch):
    picture = os.path.join(scratch, "picture.png")
    run(["convert", "-size", "40x30", "gradient:red-blue", picture])
    encoded = {}
    for name, options in (("lossy", []), ("lossless", ["-lossless"]), ("alpha", ["-alpha_q", "50"])):
        source = picture
        if name == "alpha":
            source = os.path.join(scratch, "alpha.png")
            run(["convert", "-size", "40x30", "gradient:red-none", source])
        target = os.path.join(scratch, name + ".webp")
        run(["cwebp", "-quiet"] + options + [source, "-o", target])
        with open(target, "rb") as f:
            encoded[name] = f.read()
    lossy, lossless = riff_chunks(encoded["lossy"])[b"VP8 "], riff_chunks(encoded["lossless"])[b"VP8L"]
    v8, v8l = chunk(b"VP8 ", lossy), chunk(b"VP8L", lossless)
    animated = riff(vp8x(2, 100, 80) + chunk(b"ANIM", bytes(6)) + anmf(10, 20, 40, 30, v8) + anmf(60, 50, 40, 30, v8l))
    return [
        ("webp-cwebp-lossy", encoded["lossy"], "40x30", None),
        ("webp-cwebp-lossless", encoded["lossless"], "40x30", None),
        ("webp-cwebp-alpha", encoded["alpha"], "40x30", None),
        ("webp-animated", animated, "100x80", None),
        ("webp-animated-frame-outside", riff(vp8x(2, 100, 80) + chunk(b"ANIM", bytes(6)) + anmf(62, 0, 40, 30, v8)),
         "error", None),
        ("webp-extended-canvas-not-the-frame", riff(vp8x(0, 41, 30) + v8), "error", None),
        ("webp-extended-cut-after-vp8x", riff(vp8x(0, 40, 30), 4 + 18 + len(v8)), "error", CUT),
        ("webp-animated-cut-in-first-frame", animated[:12 + 18 + 14 + 8 + 16 + 8 + 5], "error", CUT),
        ("webp-lossy-cut-at-30", encoded["lossy"][:30], "40x30", None),
        ("webp-lossy-cut-at-29", encoded["lossy"][:29], "error", None),
    ]


def avif_cases(scratch):
    picture = os.path.join(scratch, "picture.png")
    run(["convert", "-size", "40x30", "gradient:red-blue", picture])
    wide = os.path.join(scratch, "wide.png")
    run(["convert", "-size", "160x64", "gradient:red-blue", wide])
    alpha = os.path.join(scratch, "alpha.png")
    run(["convert", "-size", "40x30", "gradient:red-none", alpha])
    made = {}
    for name, options in (("plain", [picture]), ("alpha", [alpha]), ("irot1", ["--irot", "1", picture]),
                          ("irot2", ["--irot", "2", picture]), ("irot3", ["--irot", "3", picture]),
                          ("imir", ["--imir", "0", picture]),
                          ("clap-origin", ["--clap", "20,1,30,1,-10,1,0,1", picture]),
                          ("clap-centred", ["--clap", "20,1,30,1,0,1,0,1", picture]),
                          ("grid", ["--grid", "2x1", wide]), ("animation", [alpha, alpha])):
        target = os.path.join(scratch, name + ".avif")
        run(["avifenc"] + options + [target])
        with open(target, "rb") as f:
            made[name] = f.read()
    cases = [("avif-avifenc-" + name, data, size, None) for name, data, size in (
        ("plain", made["plain"], "40x30"), ("alpha", made["alpha"], "40x30"), ("irot1", made["irot1"], "30x40"),
        ("irot2", made["irot2"], "40x30"), ("irot3", made["irot3"], "30x40"), ("imir", made["imir"], "40x30"),
        ("clap-origin", made["clap-origin"], "20x30"), ("clap-centred", made["clap-centred"], "40x30"),
        ("grid", made["grid"], "160x64"), ("animation", made["animation"], "40x30"))]

    def variant(name, source, change, size, cause=None):
        boxes = parse_boxes(made[source])
        change(boxes)
        cases.append(("avif-" + name, build_boxes(boxes), size, cause))

    def irot_not_essential(boxes):
        # avifenc associates irot last, as property 5, marked essential (0x85).
        ipma = find(boxes, b"meta", b"iprp", b"ipma")
        data = bytearray(ipma[1])
        data[data.rindex(0x85)] = 0x05
        ipma[1] = bytes(data)

    variant("irot-not-essential", "irot1", irot_not_essential, "error")

    def brands(major, compatible):
        def change(boxes):
            boxes[0][1] = major + bytes(4) + b"".join(compatible)
        return change

    variant("brands-mif1-miaf", "plain", brands(b"mif1", [b"mif1", b"miaf"]), "error")
    variant("brands-heic-avif", "plain", brands(b"heic", [b"mif1", b"avif"]), "40x30")

    def track_size(width, height):
        def change(boxes):
            traks = [node for node in find(boxes, b"moov")[1] if node[0] == b"trak"]
            tkhd = [node for node in traks[0][1] if node[0] == b"tkhd"][0]
            data = bytearray(tkhd[1])
            at = 88 if data[0] == 1 else 76
            data[at:at + 8] = struct.pack(">II", width << 16, height << 16)
            tkhd[1] = bytes(data)
        return change

    variant("animation-track-64x48", "animation", track_size(64, 48), "64x48")
    variant("animation-major-avif", "animation",
            lambda boxes: (track_size(64, 48)(boxes), brands(b"avif", [b"avif", b"avis", b"mif1"])(boxes)), "40x30")
    variant("animation-no-moov", "animation", lambda boxes: boxes.__setitem__(slice(None), [
        node for node in boxes if node[0] != b"moov"]), "error")

    def add_property(kind, data, essential):
        def change(boxes):
            ipco = find(boxes, b"meta", b"iprp", b"ipco")
            ipco[1].append([kind, data, b""])
            ipma = find(boxes, b"meta", b"iprp", b"ipma")
            body = bytearray(ipma[1])
            body[10] += 1  # the first entry's association count
            body[11 + body[10] - 1:11 + body[10] - 1] = bytes([len(ipco[1]) | (0x80 if essential else 0)])
            ipma[1] = bytes(body)
        return change

    variant("unknown-property-essential", "plain", add_property(b"abcd", bytes(4), True), "error")
    variant("unknown-property-not-essential", "plain", add_property(b"abcd", bytes(4), False), "40x30")
    variant("a1lx-essential", "plain", add_property(b"a1lx", bytes(3), True), "error")
    variant("ispe-not-the-first", "plain",
            add_property(b"ispe", bytes(4) + struct.pack(">II", 64, 48), False), "40x30")
    variant("no-item-data", "plain", lambda boxes: boxes.__setitem__(slice(None), [
        node for node in boxes if node[0] != b"mdat"]), "40x30")
    plain, at = made["plain"], 0
    while plain[at + 4:at + 8] != b"meta":
        at += struct.unpack(">I", plain[at:at + 4])[0]
    meta_end = at + struct.unpack(">I", plain[at:at + 4])[0]
    # This Chromium draws an AVIF whose file ends right after meta.
    cases.append(("avif-cut-after-meta", plain[:meta_end], "40x30", None))
    cases.append(("avif-cut-inside-meta", plain[:meta_end - 3], "error", None))
    return cases


def jxl_cases(scratch):
    cases = []
    for width, height in ((40, 30), (64, 48), (256, 256), (1000, 1000), (64, 8), (9000, 2)):
        picture = os.path.join(scratch, f"{width}x{height}.ppm")
        run(["convert", "-size", f"{width}x{height}", "xc:red", picture])
        for container in (0, 1):
            target = os.path.join(scratch, f"{width}x{height}-{container}.jxl")
            run(["cjxl", picture, target, f"--container={container}", "--quiet"])
            with open(target, "rb") as f:
                cases.append((f"jxl-{width}x{height}-{'container' if container else 'bare'}", f.read(),
                              f"{width}x{height}", None))
    for orientation in range(1, 9):
        photo = os.path.join(scratch, f"o{orientation}.jpg")
        run(["convert", "-size", "40x30", "xc:red", photo])
        run(["exiv2", "-M", f"set Exif.Image.Orientation Short {orientation}", photo])
        target = os.path.join(scratch, f"o{orientation}.jxl")
        run(["cjxl", photo, target, "--lossless_jpeg=0", "--quiet"])
        with open(target, "rb") as f:
            cases.append((f"jxl-orientation-{orientation}", f.read(), "30x40" if orientation >= 5 else "40x30", None))
    with open(os.path.join(scratch, "o6.jxl"), "rb") as f:
        turned = f.read()
    boxes = parse_boxes(turned)
    signature, ftyp = build_boxes(boxes[:1]), build_boxes(boxes[1:2])
    stream = [body for kind, body, _ in boxes if kind == b"jxlc"][0]
    cases += [
        ("jxl-no-ftyp", signature + box(b"jxlc", stream), "error", None),
    ] + [
        (f"jxl-ftyp-minor-{minor}", signature + box(b"ftyp", b"jxl " + struct.pack(">I", minor) + b"jxl ") +
         box(b"jxlc", stream), "30x40" if minor <= 1 else "error", None)
        for minor in (0, 1, 2, 3, 0x100, 0x1000000, 0xFFFFFFFF)
    ] + [
        ("jxl-ftyp-brand-alone", signature + box(b"ftyp", b"jxl ") + box(b"jxlc", stream), "error", None),
        ("jxl-jxlp-split-in-the-size-header",
         signature + ftyp + box(b"jxlp", b"\0\0\0\0" + stream[:3]) + box(b"jxlp", b"\x80\0\0\1" + stream[3:]), "30x40",
         None),
        ("jxl-jxlp-index-wrong",
         signature + ftyp + box(b"jxlp", b"\0\0\0\5" + stream[:3]) + box(b"jxlp", b"\x80\0\0\1" + stream[3:]), "error",
         None),
        ("jxl-jxlp-none-last",
         signature + ftyp + box(b"jxlp", b"\0\0\0\0" + stream[:3]) + box(b"jxlp", b"\0\0\0\1" + stream[3:]), "error",
         JXLP_LAST),
        ("jxl-jxlc-size-0", signature + ftyp + b"\0\0\0\0jxlc" + stream, "30x40", None),
        ("jxl-cut-after-the-size-header", stream[:8], "error", CUT),
    ]
    return cases


def table_cases(scratch):
    """The native tests' BMP, ICO and WebP tables, each file with the size
    its row records."""
    folder = os.path.join(scratch, "tables")
    os.makedirs(folder)
    run([native_tests, "--gtest_filter=Bmp/FormatRules.*:Ico/FormatRules.*:Webp/FormatRules.*"],
        env=dict(os.environ, PINDLE_WRITE_FORMAT_CASES=folder))
    cases = []
    with open(os.path.join(folder, "index.tsv"), encoding="utf-8") as index:
        for line in index:
            file, width, height, _name = line.rstrip("\n").split("\t", 3)
            with open(os.path.join(folder, file), "rb") as f:
                data = f.read()
            record = "error" if width == "-1" else f"{width}x{height}"
            cases.append(("table-" + re.sub(r"[^A-Za-z0-9_-]", "_", file[:-len(".img")]), data, record, None))
    return cases


def make_cases(folder, scratch):
    """Writes every case's file into folder; returns (file, record, cause)."""
    cases = webp_cases(scratch) + avif_cases(scratch) + jxl_cases(scratch) + table_cases(scratch)
    written = []
    for name, data, record, cause in cases:
        extension = name.split("-")[0] if name.split("-")[0] in ("webp", "avif", "jxl") else "img"
        file = f"format-{name}.{extension}"
        with open(os.path.join(folder, file), "wb") as f:
            f.write(data)
        written.append((file, record, cause))
    return written


PAGE_SCRIPT = """
window.addEventListener("load", function () {
    var images = document.querySelectorAll("img");
    for (var i = 0; i < images.length; i++) {
        var img = images[i];
        img.setAttribute("data-natural", img.naturalWidth ? img.naturalWidth + "x" + img.naturalHeight : "error");
    }
    var done = document.createElement("p");
    done.id = "done";
    document.body.appendChild(done);
});
"""


def check(folder, scratch, copied_tag, dump_dom):
    """Runs every case; prints each failure and allowed difference, returns
    (passed, failed, {file: copied tag}, {file: Chromium's WxH or "error"})."""
    cases = make_cases(folder, scratch)
    tags, copied, failed = {}, {}, 0
    for file, record, cause in cases:
        tag, problem = copied_tag(os.path.join(folder, file))
        if problem:
            print(f"  FAILED   formats/{file}: {problem}")
            failed += 1
            continue
        copied[file] = tag
        found = re.search(r'width="(-?\d+)" height="(-?\d+)"', tag)
        tags[file] = (int(found.group(1)), int(found.group(2))) if found else None
    page = os.path.join(scratch, "formats.html")
    with open(page, "w", encoding="utf-8") as out:
        out.write('<!DOCTYPE html>\n<html><head><meta charset="utf-8"></head><body>\n' + "\n".join(
            f'<img data-file="{html.escape(file)}" src="file://{html.escape(os.path.join(folder, file))}">'
            for file in tags) + f"\n<script>{PAGE_SCRIPT}</script></body></html>\n")
    judged = dump_dom(page)
    if 'id="done"' not in judged:
        print("  FAILED   formats: the page's script did not finish")
        return 0, failed + 1, {}, {}
    drawn = dict(re.findall(r'<img data-file="([^"]+)"[^>]*data-natural="([^"]+)"', judged))
    passed = 0
    for file, record, cause in cases:
        if file not in tags:
            continue
        natural = drawn.get(html.escape(file))
        tag = tags[file]
        tag_text = "no size in the tag" if tag is None else f"{tag[0]}x{tag[1]}"
        wanted = "-1x-1" if natural == "error" else natural
        if natural != record:
            print(f"  FAILED   formats/{file}: Chromium draws {natural}, the case records {record}")
            failed += 1
        elif tag_text == wanted:
            passed += 1
        elif cause:
            print(f"  excepted formats/{file}: tag {tag_text}, Chromium {natural}: {cause}")
            passed += 1
        else:
            print(f"  FAILED   formats/{file}: tag {tag_text}, Chromium {natural}")
            failed += 1
    print(f"formats: {len(cases)} files of WebP, AVIF, JPEG XL, BMP and ICO/CUR, {passed} passed, {failed} failed")
    return passed, failed, copied, {html.unescape(file): natural for file, natural in drawn.items()}
