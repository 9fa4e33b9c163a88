"""Whole tags of hard file names, pasted beside their files: one folder of
PNGs with names a page or a Markdown link reads as something else (%, #, &,
references, spaces, brackets, names outside the code page, second bytes of
5C in code page 932, a percent sequence beside the file it would decode to),
each PNG as wide as no other, so the width a page loads tells which file it
found. The real Pindle.exe copies each file's tag on the command-line road
with the template below from a Quill.dat beside it; WinProbe.exe reads back
both clipboard texts. Three pages beside the files: the CF_UNICODETEXT tags
in a UTF-8 page, the CF_TEXT bytes in a Shift-JIS one, and the Markdown
lines rendered by cmark. Each loads from file:// in headless Chromium and
Firefox, and for every tag the image must have loaded, be the width of the
file it names and (in the tag pages) have the true name as its alt.
Runs in a 932 prefix only: the Shift-JIS page is CF_TEXT as it is."""

import html
import json
import os
import re
import shutil
import subprocess
import time
import unicodedata

import cases
import firefox

TEMPLATE = '<img src="%u" width="%w" height="%h" alt="%a">'
MARKDOWN_TEMPLATE = "![image](%u)"

# Every name gets a PNG of a width of its own. "C" and "a" hold PNGs too: a
# '#' or '?' left as it is would load them.
NAMES = [
    "plain.png", "Plain-2_x.png", "a.b.c.png", "C", "a",
    "C#.png", "#a.png", "a#b.png", "50%41.png", "50A.png", "a%23b.png", "a%25b.png", "%20.png",
    "a%2Fb.png", "a%3Fb.png", "%E9.png", "%.png", "a%zz.png", "caf%C3%A9.png",
    "a&copy.png", "a&lt;b.png", "&#65;.png", "a&#x41;.png", "a&amp;b.png", "a&b.png", "a&ampb.png",
    " a.png", "a b.png", "a  b.png", "a%sb.png", "a%w%h.png", "a%%b.png", "a%b.png", "a%nb.png",
    "a'b.png", "(1).png", ")(.png", "[x].png", "a]b[.png", "a`b.png", "a{b}^~.png", "a;b=c,d+e$f@g!.png",
    "a\x7fb.png",
    "café.png", "cafe\u0301.png", "한국.png", "smile😀.png", "a\u00a0b.png", "a\u3000b.png",
    "写真.png", "表ソ.png", "ｶﾀｶﾅ.png", "①.png", "a¥b.png", "a‾b.png", "a\uf8f0b.png",
]
FIRST_WIDTH = 11  # the i-th name's PNG is FIRST_WIDTH + i wide, 3 high

# Runs in the page once it has loaded: each paragraph's images, their
# natural size, src and alt as UTF-16 units (plain ASCII in the dump), put
# into the page for Chromium's --dump-dom or, given ?report=URL, posted
# there (Firefox, see firefox.py).
SCRIPT = r"""
window.addEventListener("load", function () {
    function units(text) {
        if (text === null) return null;
        var out = [];
        for (var i = 0; i < text.length; i++) out.push(text.charCodeAt(i));
        return out;
    }
    var rows = Array.prototype.map.call(document.querySelectorAll("body > p"), function (row) {
        var images = row.querySelectorAll("img"), img = images[0];
        if (!img) return {images: 0, text: units(row.textContent)};
        return {images: images.length, complete: img.complete, natural: img.naturalWidth,
                width: img.getAttribute("width"), src: units(img.getAttribute("src")), url: units(img.src),
                alt: units(img.alt)};
    });
    var body = JSON.stringify({charset: document.characterSet, rows: rows});
    var report = new URLSearchParams(location.search).get("report");
    if (report) {
        fetch(report, {method: "POST", mode: "no-cors", headers: {"Content-Type": "text/plain"}, body: body});
    } else {
        var out = document.createElement("pre");
        out.id = "names-result";
        out.textContent = body;
        document.body.appendChild(out);
    }
});
"""


def width_of(index):
    return FIRST_WIDTH + index


def page_head(charset):
    return (f'<!DOCTYPE html>\n<html><head><meta charset="{charset}">\n<title>names</title>\n'
            f"<script>{SCRIPT}</script>\n</head>\n<body>\n").encode("ascii")


def write_tag_page(path, charset, tags):
    """The tags as they were copied (str for UTF-8, bytes for Shift-JIS), one
    paragraph each."""
    with open(path, "wb") as out:
        out.write(page_head(charset))
        for tag in tags:
            out.write(b"<p>" + (tag if isinstance(tag, bytes) else tag.encode("utf-8")) + b"</p>\n")
        out.write(b"</body></html>\n")


def write_markdown_page(folder, lines):
    """The Markdown lines as one document, each its own paragraph, rendered
    by cmark into a UTF-8 page."""
    markdown = os.path.join(folder, "names.md")
    with open(markdown, "w", encoding="utf-8", newline="\n") as out:
        out.write("\n\n".join(lines) + "\n")
    rendered = subprocess.run(["cmark", markdown], capture_output=True, check=True, timeout=60).stdout
    path = os.path.join(folder, "names-markdown.html")
    with open(path, "wb") as out:
        out.write(page_head("utf-8") + rendered + b"</body></html>\n")
    return path


def wine_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class Probe:
    """WinProbe.exe kept running: one command line in, one JSON line out."""

    def __init__(self, wine_run, probe):
        self.process = subprocess.Popen([wine_run, probe], stdin=subprocess.PIPE, stdout=subprocess.PIPE)

    def ask(self, *words):
        self.process.stdin.write((" ".join(words) + "\n").encode())
        self.process.stdin.flush()
        return json.loads(self.process.stdout.readline())

    def stop(self):
        self.process.stdin.close()
        self.process.wait(10)


SENTINEL = b"no tag copied"


def copy_tags(program, folder, probe, wine_run, names):
    """Runs Pindle.exe once per name; returns [(CF_UNICODETEXT, CF_TEXT bytes)]
    and the problems met."""
    copied, problems = [], []
    for name in names:
        probe.ask("setclip", SENTINEL.hex())
        run = subprocess.run([wine_run, program, wine_path(os.path.join(folder, name))], timeout=60,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        text, wide = probe.ask("clipboard"), probe.ask("uclipboard")
        ansi = bytes.fromhex(text) if text is not None else b""
        unicode = bytes.fromhex(wide).decode("utf-16-le", "surrogatepass") if wide is not None else ""
        if run.returncode != 0:
            problems.append(f"{name!r}: Pindle.exe exited with {run.returncode}")
        elif ansi == SENTINEL:
            problems.append(f"{name!r}: Pindle.exe copied nothing")
        copied.append((unicode, ansi))
    return copied, problems


def text_of(units):
    return None if units is None else b"".join(u.to_bytes(2, "little") for u in units).decode(
        "utf-16-le", "surrogatepass")


def chromium_rows(page, dump_dom):
    dumped = dump_dom(page)
    found = re.search(r'<pre id="names-result">(.*?)</pre>', dumped, re.S)
    if not found:
        raise RuntimeError("the page's script wrote nothing")
    return json.loads(html.unescape(found.group(1)))


def firefox_rows(page, work):
    return firefox.page_sizes(page, work, timeout=60)


def shown(name):
    """A name as the table prints it: escapes for what does not show."""
    return "".join(c if c.isprintable() and c not in "\u00a0\u3000" and not unicodedata.combining(c)
                   else f"\\u{ord(c):04x}" for c in name)


def judge(page_kind, posted, names, wanted_charset):
    """[(index, what this engine loaded for the name, wrong?)] and page
    problems. page_kind "markdown" has no alt to judge."""
    by_width = {width_of(i): name for i, name in enumerate(names)}
    problems, cells = [], []
    if posted.get("charset") != wanted_charset:
        problems.append(f"the page was read as {posted.get('charset')}, not {wanted_charset}")
    rows = posted.get("rows") or []
    if len(rows) != len(names):
        problems.append(f"the page holds {len(rows)} paragraphs, not {len(names)}")
    for index, (name, row) in enumerate(zip(names, rows)):
        faults = []
        if row.get("images") != 1:
            cells.append((index, f"{row.get('images')} images in {text_of(row.get('text'))!r}", True))
            continue
        natural = row["natural"]
        if not row["complete"] or natural <= 0:
            faults.append("nothing loaded")
            what = f"nothing (from {text_of(row['url'])})"
        else:
            what = by_width.get(natural, f"a {natural} px wide image")
            what = shown(what) if natural in by_width else what
            if natural != width_of(index):
                faults.append("another file")
        if page_kind != "markdown":
            alt = text_of(row["alt"])
            if alt != name:
                faults.append("alt")
                what += f", alt '{shown(alt)}'"
            if row["width"] != str(width_of(index)):
                faults.append("width")
                what += f", width={row['width']}"
        cells.append((index, "its own" if not faults else what, bool(faults)))
    return cells, problems


def check(work, windows_build, wine_run, dump_dom):
    """Returns (passed, failed): one per name per page per engine."""
    started = time.monotonic()
    base = os.path.join(work, "names")
    shutil.rmtree(base, ignore_errors=True)
    folder = os.path.join(base, "files")  # the files and the pages beside them
    os.makedirs(folder)
    failed, problems = 0, []
    if len(set(NAMES)) != len(NAMES):
        raise RuntimeError("two names alike in the names check")
    for index, name in enumerate(NAMES):
        with open(os.path.join(folder, name), "wb") as out:
            out.write(cases.png(width_of(index), 3))
    programs = {}
    for kind, template in (("tags", TEMPLATE), ("markdown", MARKDOWN_TEMPLATE)):
        programs[kind] = os.path.join(base, f"program-{kind}", "Pindle.exe")
        os.makedirs(os.path.dirname(programs[kind]))
        shutil.copy(os.path.join(windows_build, "Pindle.exe"), programs[kind])
        with open(os.path.join(os.path.dirname(programs[kind]), "Quill.dat"), "wb") as out:
            out.write(template.encode("ascii").ljust(1024, b"\0") + b"\0")  # confirm off

    probe = Probe(wine_run, os.path.join(windows_build, "tools", "WinProbe.exe"))
    try:
        code_page = probe.ask("locale")["acp"]
        if code_page != 932:
            raise RuntimeError(f"the names check wants code page 932; the prefix has {code_page}")
        tags, tag_problems = copy_tags(programs["tags"], folder, probe, wine_run, NAMES)
        markdown, markdown_problems = copy_tags(programs["markdown"], folder, probe, wine_run, NAMES)
    finally:
        probe.stop()
    problems += tag_problems + markdown_problems
    copied_seconds = time.monotonic() - started
    with open(os.path.join(base, "copied.txt"), "w", encoding="utf-8") as out:
        for name, (wide, ansi), (line, _) in zip(NAMES, tags, markdown):
            out.write(f"{name!r}\n  {wide}\n  {ansi!r}\n  {line}\n")

    pages = [("UTF-8", "utf-8", os.path.join(folder, "names-utf8.html"), "UTF-8"),
             ("Shift-JIS", "shift_jis", os.path.join(folder, "names-shift-jis.html"), "Shift_JIS")]
    write_tag_page(pages[0][2], "utf-8", [wide for wide, _ in tags])
    write_tag_page(pages[1][2], "shift_jis", [ansi for _, ansi in tags])
    pages.append(("Markdown", "markdown", write_markdown_page(folder, [line for line, _ in markdown]), "UTF-8"))

    columns, seconds = [], {}
    for engine, load in (("Chromium", lambda page: chromium_rows(page, dump_dom)),
                         ("Firefox", lambda page: firefox_rows(page, work))):
        engine_started = time.monotonic()
        for title, kind, page, charset in pages:
            try:
                posted = load(page)
            except RuntimeError as error:
                problems.append(f"{engine}, {title} page: {error}")
                columns.append((f"{engine} {title}", {}))
                continue
            cells, page_problems = judge(kind, posted, NAMES, charset)
            problems += [f"{engine}, {title} page: {p}" for p in page_problems]
            columns.append((f"{engine} {title}", {index: (what, wrong) for index, what, wrong in cells}))
        seconds[engine] = time.monotonic() - engine_started

    passed = 0
    table = ["| name | width | " + " | ".join(title for title, _ in columns) + " |",
             "|---|---:|" + "---|" * len(columns)]
    for index, name in enumerate(NAMES):
        cells = []
        for title, column in columns:
            what, wrong = column.get(index, ("not judged", True))
            cells.append(("**WRONG** " if wrong else "") + what)
            if wrong:
                failed += 1
                print(f"  FAILED   names, {title} page: '{shown(name)}' loads {what}")
            else:
                passed += 1
        table.append(f"| `{shown(name)}` | {width_of(index)} | " + " | ".join(cells) + " |")
    with open(os.path.join(base, "table.md"), "w", encoding="utf-8") as out:
        out.write("\n".join(table) + "\n")
    for problem in problems:
        print(f"  FAILED   names: {problem}")
    failed += len(problems)
    print(f"  names: {len(NAMES)} files, {len(pages)} pages, {passed} loads judged right, {failed} failed; "
          f"tags copied in {copied_seconds:.1f} s, Chromium {seconds.get('Chromium', 0):.1f} s, "
          f"Firefox {seconds.get('Firefox', 0):.1f} s (table: {os.path.join(base, 'table.md')})")
    return passed, failed
