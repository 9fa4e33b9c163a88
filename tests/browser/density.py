"""Images for high-density screens laid out by their tags: PNGs named for
their density (logo@2x.png, icon@3x.png, photo@1.5x.png) of sizes that do
not divide evenly; the real Pindle.exe copies each file's tag with a srcset
of that density and its %W and %H; in headless Chromium each image, given no
width or height, must be laid out at the width and height the tag names,
within the rounding (half a pixel each way)."""

import html
import json
import os
import re
import shutil
import time
import zlib

import cases
import names

# Name, drawn size, and the density its srcset names.
FILES = [
    ("logo@2x.png", 301, 99, "2x"),
    ("b@2X.png", 7, 5, "2x"),
    ("dot@2x.png", 1, 1, "2x"),
    ("icon@3x.png", 301, 100, "3x"),
    ("c@3x.png", 2, 4, "3x"),
    ("photo@1.5x.png", 200, 151, "1.5x"),
]
# Not here: densities like 2.25, where Chromium's own arithmetic lays out
# large images up to 0.6 px short of the exact quotient (1001 px at 2.25x:
# 444.375 against 444.89), which the tag's exact rounding does not follow.

SCRIPT = r"""
window.addEventListener("load", function () {
    var rows = Array.prototype.map.call(document.querySelectorAll("img"), function (img) {
        var box = img.getBoundingClientRect();
        return {complete: img.complete, natural: img.naturalWidth, width: box.width, height: box.height,
                source: img.currentSrc,
                css: img.getAttribute("data-css")};
    });
    var out = document.createElement("pre");
    out.id = "density-result";
    out.textContent = JSON.stringify(rows);
    document.body.appendChild(out);
});
"""


def png(width, height):
    """An RGB PNG of that size, black (rows of any width)."""
    rows = b"".join(b"\0" + bytes(3 * width) for _ in range(height))
    return (cases.SIGNATURE + cases.ihdr(width, height, 8, 2) + cases.chunk(b"IDAT", zlib.compress(rows))
            + cases.chunk(b"IEND", b""))


def check(work, windows_build, wine_run, dump_dom):
    """Returns (passed, failed): one per file."""
    started = time.monotonic()
    base = os.path.join(work, "density")
    shutil.rmtree(base, ignore_errors=True)
    folder = os.path.join(base, "files")
    os.makedirs(folder)
    for name, width, height, _ in FILES:
        with open(os.path.join(folder, name), "wb") as out:
            out.write(png(width, height))
    # One program per density, each with its own template beside it.
    programs = {}
    for density in sorted({density for _, _, _, density in FILES}):
        program = os.path.join(base, f"program-{density}", "Pindle.exe")
        os.makedirs(os.path.dirname(program))
        shutil.copy(os.path.join(windows_build, "Pindle.exe"), program)
        # No src: beside it the browser would take src as the 1x candidate on
        # a screen of density 1, and lay out the drawn size.
        template = f'<img srcset="%u {density}" alt="%a" data-css="%Wx%H">'
        with open(os.path.join(os.path.dirname(program), "Quill.dat"), "wb") as out:
            out.write(template.encode("ascii").ljust(1024, b"\0") + b"\0")
        programs[density] = program

    probe = names.Probe(wine_run, os.path.join(windows_build, "tools", "WinProbe.exe"))
    tags, problems = [], []
    try:
        for name, _, _, density in FILES:
            copied, copy_problems = names.copy_tags(programs[density], folder, probe, wine_run, [name])
            tags.append(copied[0][0])
            problems += copy_problems
    finally:
        probe.stop()
    page = os.path.join(folder, "density.html")
    with open(page, "w", encoding="utf-8") as out:
        out.write(f'<!DOCTYPE html>\n<html><head><meta charset="utf-8"><title>density</title>\n'
                  f"<script>{SCRIPT}</script>\n</head>\n<body>\n")
        for tag in tags:
            out.write(f"<p>{tag}</p>\n")
        out.write("</body></html>\n")

    found = re.search(r'<pre id="density-result">(.*?)</pre>', dump_dom(page), re.S)
    rows = json.loads(html.unescape(found.group(1))) if found else []
    if len(rows) != len(FILES):
        problems.append(f"the page laid out {len(rows)} images, not {len(FILES)}")
    passed = failed = 0
    for (name, width, height, density), tag, row in zip(FILES, tags, rows):
        css = row.get("css") or ""
        wanted = [int(side) for side in css.split("x")] if re.fullmatch(r"-?\d+x-?\d+", css) else None
        laid = (row["width"], row["height"])
        # The names are plain ASCII: the URL the image came from ends in it.
        right = (row["complete"] and row["source"].endswith("/" + name) and wanted is not None and
                 abs(laid[0] - wanted[0]) <= 0.5 and abs(laid[1] - wanted[1]) <= 0.5)
        line = f"{name} ({width} x {height}, srcset {density}): tag says {css}, Chromium lays out {laid[0]:g} x {laid[1]:g}"
        if right:
            passed += 1
            print(f"  ok       density: {line}")
        else:
            failed += 1
            print(f"  FAILED   density: {line}; tag {tag}")
    for problem in problems:
        print(f"  FAILED   density: {problem}")
    failed += len(problems)
    print(f"  density: {len(FILES)} files, {passed} laid out as their tags say, {failed} failed, "
          f"{time.monotonic() - started:.1f} s")
    return passed, failed
