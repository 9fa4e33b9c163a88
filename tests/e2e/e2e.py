#!/usr/bin/python3
"""End-to-end run of the real Pindle.exe under Wine in a real X display.

Everything is done as a user does it: real pointer clicks and key presses
through xdotool, files dragged from a GTK 3 drag source, the clipboard read
back with xclip, screenshots taken with ImageMagick. WinProbe.exe only reads
what the windows show (WM_GETTEXT crosses processes), the raw CF_TEXT bytes
and CF_UNICODETEXT units, and tells when the program has handled what came
before (a sent WM_NULL). No fixed waits: each step polls for the state it
needs. Expects DISPLAY and WINEPREFIX of a running test session.
"""
import json
import os
import queue
import re
import shutil
import string
import subprocess
import sys
import tempfile
import threading
import time
import traceback
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent.parent
BUILD = Path(os.environ.get("PINDLE_WINDOWS_BUILD", ROOT / "build" / "windows"))
CORPUS = Path(os.environ.get("PINDLE_CORPUS_DIR", ROOT.parent / "shared" / "corpus"))
WINE_RUN = ROOT / "tests" / "wine" / "wine-run"

SCREEN = (1024, 768)

# The main window's control ids, by their names in res/resource.h.
CONTROL = {name[len("IDC_"):].lower(): int(value) for name, value in re.findall(
    r"^#define (IDC_\w+) (\d+)$", (ROOT / "res" / "resource.h").read_text(), re.M)}
assert set(CONTROL) == {"template_label", "template_edit", "confirm_check", "save_button", "keyword_button",
                        "popup_toggle"}, CONTROL
HTCAPTION, HTCLOSE = 2, 20
DEFAULT_TEMPLATE = '<img src="%u" width="%w" height="%h" alt="[%a(%sbytes)]">'

# The prefix the run is in (tests/e2e/run passes PINDLE_WINE_LOCALE): its ANSI
# code page and the user's UI language, as the probe must find them.
LOCALES = {"ja": (932, 0x411), "en": (1252, 0x409), "ja1252": (1252, 0x411),
           "zh_CN": (936, 0x804), "zh_TW": (950, 0x404), "ko_KR": (949, 0x412)}
JAPANESE, ENGLISH = 0x411, 0x409


def option(arguments, name, default):
    for index, word in enumerate(arguments):
        if word == name and index + 1 < len(arguments):
            return arguments[index + 1]
    return default


LOCALE = option(sys.argv[1:], "--locale", "ja")
if LOCALE not in LOCALES:
    sys.exit("e2e: --locale must be one of %s, not %r" % (", ".join(LOCALES), LOCALE))
CODE_PAGE, UI_LANGUAGE = LOCALES[LOCALE]
# The program speaks Japanese to a Japanese UI and English to every other.
PROGRAM_LANGUAGE = JAPANESE if UI_LANGUAGE == JAPANESE else ENGLISH
# The system draws a box's OK button in the user's UI language.
OK_BUTTON = {0x804: "确定", 0x404: "確定", 0x412: "확인"}.get(UI_LANGUAGE, "OK")
CODEC = "cp%d" % CODE_PAGE
# The groups to run, by their names below, or all (--groups).
GROUPS = option(sys.argv[1:], "--groups", "all")
# The display's scale the prefix was made with (its LogPixels, --dpi).
DPI = int(option(sys.argv[1:], "--dpi", "96"))
DPI_SUFFIX = "" if DPI == 96 else "-dpi%d" % DPI


def scaled(length):
    """A length of the 96-DPI layout at the run's DPI: times DPI/96, rounded
    half away from zero, as MulDiv rounds."""
    quotient, remainder = divmod(abs(length) * DPI, 96)
    return (1 if length >= 0 else -1) * (quotient + (1 if 2 * remainder >= 96 else 0))


# The client areas Wine gives the two windows at 96 DPI (the main window's
# 300 x 100 and the popup's 64 x 64 less their frames); at another scale
# each is these times DPI/96.
MAIN_CLIENT_AT_96 = (294, 75)
POPUP_CLIENT_AT_96 = (58, 42)
# Where the screenshots go: build/e2e-screenshots, a folder of their own for
# the other locales, or PINDLE_E2E_SCREENSHOTS.
SHOTS = Path(os.environ.get("PINDLE_E2E_SCREENSHOTS") or
             ROOT / "build" / (("e2e-screenshots" if LOCALE == "ja" else "e2e-screenshots-" + LOCALE) + DPI_SUFFIX))

# The texts the user sees, by UI language.
UI_TEXTS = {
    JAPANESE: {
        "label": "テンプレート:",
        "confirm": "コピー時に確認する",
        "save": "設定を保存",
        "keywords": "キーワード",
        "tooltip": "ポップアップ ウィンドウを表示/非表示",
        "copied caption": "以下の文字列をコピーしました。",
        "open failure": "ファイルのオープンに失敗しました。\nファイル名 : ",
        "saved": "保存しました。",
        "keyword caption": "キーワード",
        "keyword help": ("%n : ファイル名（パスは含まず）\n%u : ファイル名（URL 用）\n%a : ファイル名（HTML 用）\n"
                         "%w : 画像の幅\n%h : 画像の高さ\n%W : CSS の幅（名前の @2x などで割る）\n"
                         "%H : CSS の高さ（同じく）\n%s : ファイル サイズ\n%% : %"),
    },
    ENGLISH: {
        "label": "Template:",
        "confirm": "Confirm copy",
        "save": "Save",
        "keywords": "Keywords",
        "tooltip": "Show or hide the drop window",
        "copied caption": "Copied the following text",
        "open failure": "The file could not be opened.\nFile name: ",
        "saved": "Settings saved.",
        "keyword caption": "Keywords",
        "keyword help": ("%n : file name (without folder)\n%u : file name for a URL (src, href, url())\n"
                         "%a : file name for HTML text (alt, title)\n%w : image width\n%h : image height\n"
                         "%W : width in CSS pixels (divided by the name's @2x, @3x)\n"
                         "%H : height in CSS pixels (likewise)\n%s : file size in bytes\n%% : %"),
    },
}[PROGRAM_LANGUAGE]
COPIED_CAPTION = UI_TEXTS["copied caption"]
OPEN_FAILURE = UI_TEXTS["open failure"]
SAVED_TEXT = UI_TEXTS["saved"]
KEYWORD_CAPTION = UI_TEXTS["keyword caption"]
KEYWORD_HELP = UI_TEXTS["keyword help"]
TOOLTIP = UI_TEXTS["tooltip"]
# In the Japanese UI on code page 932 the texts are read back as the ANSI
# bytes they are too, and every box but those that show names the code page
# cannot hold is an ANSI box; elsewhere every box shows its text in UTF-16.
ANSI_UI = (CODE_PAGE, UI_LANGUAGE) == (932, JAPANESE)

# The names of the run, by the prefix's code page.
# IMAGES: files as a user has them, names the code page holds: the second
# not ASCII, and names with '%', which the tag must hold as they are once %n
# has put the name in.
# WIDE_IMAGES: names the code page cannot hold, each with the CF_TEXT name it
# must get: what the code page lacks becomes '?' (per UTF-16 unit), never a
# look-alike. LOOKALIKE, of another size, lies beside the first of them as
# the look-alike a best-fit conversion would give.
# HELD_BYTES: held names with the CF_TEXT bytes each must get.
# WIDE_BATCH: the held names dropped beside those; LATIN1_SHOWN: those of its
# names whose Latin-1 form X11's STRING must show; CF_TEXT_ONLY: a name's
# CF_TEXT bytes that STRING made from CF_TEXT would show and STRING made from
# CF_UNICODETEXT cannot (code page 1252 has none: a name's Latin-1 form is
# the same from either text).
# FOLDER_LEVEL: the one level of the long folders that is not ASCII;
# MISSING_HELD, MISSING_WIDE: names of files that are not there.
NAMES = {
    # 表 and ソ end in the byte 0x5C, a backslash, in code page 932.
    932: {
        "IMAGES": [
            ("basn2c08.png", "pngsuite/basn2c08.png"),
            ("表ソース画像.gif", "image-size/valid-gif-sample.gif"),
            ("100%.jpg", "libjpeg-turbo/testorig.jpg"),
            ("a%s.png", "libjpeg-turbo/testorig.png"),
        ],
        "WIDE_IMAGES": [
            ("café.png", "libjpeg-turbo/monkey16.png", "caf?.png"),
            ("한국.png", "pngsuite/basn3p04.png", "??.png"),
            ("smile😀.gif", "gif-suite/255-codes.gif", "smile??.gif"),
            ("Ελλάδα.jpg", "libjpeg-turbo/testimgint.jpg", "Ελλ?δα.jpg"),
            ("naïve résumé.png", "libjpeg-turbo/testorig.png", "na?ve r?sum?.png"),
        ],
        "LOOKALIKE": ("cafe.png", "pngsuite/basn0g16.png"),
        "HELD_BYTES": {"表ソース画像.gif": b"\x95\\\x83\\\x81[\x83X\x89\xe6\x91\x9c.gif"},
        "WIDE_BATCH": ["表ソース画像.gif"],
        "LATIN1_SHOWN": ["café.png", "naïve résumé.png"],
        "CF_TEXT_ONLY": b"caf?.png",
        "FOLDER_LEVEL": "表ソ",
        "MISSING_HELD": "消えた画像.png",
        "MISSING_WIDE": "café-gone.png",
    },
    # œ and € lie in 0x80 to 0x9F, where code page 1252 is not Latin-1.
    1252: {
        "IMAGES": [
            ("basn2c08.png", "pngsuite/basn2c08.png"),
            ("œuvre 5€.gif", "image-size/valid-gif-sample.gif"),
            ("100%.jpg", "libjpeg-turbo/testorig.jpg"),
            ("a%s.png", "libjpeg-turbo/testorig.png"),
            ("café.png", "libjpeg-turbo/monkey16.png"),
            ("naïve résumé.png", "libjpeg-turbo/testorig.png"),
        ],
        "WIDE_IMAGES": [
            ("kōan.png", "libjpeg-turbo/monkey16.png", "k?an.png"),
            ("한국.png", "pngsuite/basn3p04.png", "??.png"),
            ("smile😀.gif", "gif-suite/255-codes.gif", "smile??.gif"),
            ("Ελλάδα.jpg", "libjpeg-turbo/testimgint.jpg", "??????.jpg"),
            ("表ソース画像.gif", "image-size/valid-gif-sample.gif", "??????.gif"),
        ],
        "LOOKALIKE": ("koan.png", "pngsuite/basn0g16.png"),
        "HELD_BYTES": {"café.png": b"caf\xe9.png", "œuvre 5€.gif": b"\x9cuvre 5\x80.gif"},
        "WIDE_BATCH": ["œuvre 5€.gif", "café.png", "naïve résumé.png"],
        "LATIN1_SHOWN": ["café.png", "naïve résumé.png"],
        "CF_TEXT_ONLY": None,
        "FOLDER_LEVEL": "œuvres €",
        "MISSING_HELD": "effacé.png",
        "MISSING_WIDE": "消えた画像.png",
    },
    # 乗 and 俓 end in the byte 0x5C, a backslash, in code page 936 (GBK);
    # é is held there (A8 A6, a pinyin letter), ø is not.
    936: {
        "IMAGES": [
            ("basn2c08.png", "pngsuite/basn2c08.png"),
            ("乗俓图片.gif", "image-size/valid-gif-sample.gif"),
            ("100%.jpg", "libjpeg-turbo/testorig.jpg"),
            ("a%s.png", "libjpeg-turbo/testorig.png"),
        ],
        "WIDE_IMAGES": [
            ("Bjørn.png", "libjpeg-turbo/monkey16.png", "Bj?rn.png"),
            ("한국.png", "pngsuite/basn3p04.png", "??.png"),
            ("smile😀.gif", "gif-suite/255-codes.gif", "smile??.gif"),
            ("Ελλάδα.jpg", "libjpeg-turbo/testimgint.jpg", "Ελλ?δα.jpg"),
            ("naïve résumé.png", "libjpeg-turbo/testorig.png", "na?ve résumé.png"),
        ],
        "LOOKALIKE": ("Bjorn.png", "pngsuite/basn0g16.png"),
        "HELD_BYTES": {"乗俓图片.gif": b"\x81\\\x82\\\xcd\xbc\xc6\xac.gif"},
        "WIDE_BATCH": ["乗俓图片.gif"],
        "LATIN1_SHOWN": ["Bjørn.png", "naïve résumé.png"],
        "CF_TEXT_ONLY": b"Bj?rn.png",
        "FOLDER_LEVEL": "乗俓",
        "MISSING_HELD": "消失的图片.png",
        "MISSING_WIDE": "Bjørn-gone.png",
    },
    # No second byte of code page 949 is 0x5C; its Hangul are held, é and
    # the simplified Chinese 图 are not.
    949: {
        "IMAGES": [
            ("basn2c08.png", "pngsuite/basn2c08.png"),
            ("사진 한국.gif", "image-size/valid-gif-sample.gif"),
            ("100%.jpg", "libjpeg-turbo/testorig.jpg"),
            ("a%s.png", "libjpeg-turbo/testorig.png"),
        ],
        "WIDE_IMAGES": [
            ("café.png", "libjpeg-turbo/monkey16.png", "caf?.png"),
            ("图片.png", "pngsuite/basn3p04.png", "?片.png"),
            ("smile😀.gif", "gif-suite/255-codes.gif", "smile??.gif"),
            ("Ελλάδα.jpg", "libjpeg-turbo/testimgint.jpg", "Ελλ?δα.jpg"),
            ("naïve résumé.png", "libjpeg-turbo/testorig.png", "na?ve r?sum?.png"),
        ],
        "LOOKALIKE": ("cafe.png", "pngsuite/basn0g16.png"),
        "HELD_BYTES": {"사진 한국.gif": b"\xbb\xe7\xc1\xf8 \xc7\xd1\xb1\xb9.gif"},
        "WIDE_BATCH": ["사진 한국.gif"],
        "LATIN1_SHOWN": ["café.png", "naïve résumé.png"],
        "CF_TEXT_ONLY": b"caf?.png",
        "FOLDER_LEVEL": "사진",
        "MISSING_HELD": "지워진 사진.png",
        "MISSING_WIDE": "café-gone.png",
    },
}[CODE_PAGE]
IMAGES = NAMES["IMAGES"]
WIDE_IMAGES = NAMES["WIDE_IMAGES"]
LOOKALIKE = NAMES["LOOKALIKE"]
ANSI_NAMES = {name: ansi for name, _, ansi in WIDE_IMAGES}
# Saved before the start, so the edit box must show it instead of the default:
# a template in the code page, beyond ASCII.
SAVED_TEMPLATE = {
    932: '<img src="%n" width="%w" height="%h" alt="%n（%sバイト）">',
    1252: '<img src="%n" width="%w" height="%h" alt="%n « %s octets »">',
    936: '<img src="%n" width="%w" height="%h" alt="%n（%s字节）">',
    949: '<img src="%n" width="%w" height="%h" alt="%n（%s바이트）">',
}[CODE_PAGE]
# The large drop: 10,000 files named NNNNN-NAME after these, in turn (held
# names, one with '%', names the code page cannot hold), dropped in an order
# that is neither theirs nor the alphabet's.
LARGE_DROP = 10000
LARGE_KINDS = [IMAGES[0][0], IMAGES[1][0], IMAGES[2][0], WIDE_IMAGES[0][0], WIDE_IMAGES[2][0]]
CF_TEXT, CF_UNICODETEXT = 1, 13


def ansi(text):
    """The text in the prefix's code page, as its ANSI calls hold it."""
    return text.encode(CODEC)


def box_message(text, ansi_bytes=None):
    """What a box of the program shows as its text: in an ANSI box the bytes
    (ansi_bytes, or the text in the code page), else the text in UTF-16."""
    if not ANSI_UI:
        return text
    return ansi(text) if ansi_bytes is None else ansi_bytes


# Each template the run uses, with the line it must give written out: a
# name goes in as it is (nothing a keyword puts in is read again), the
# numbers where the template asks for them.
TAG_LINES = {
    # For the names it meets (run.sh's test) the URL and HTML forms are the name.
    DEFAULT_TEMPLATE: '<img src="{name}" width="{width}" height="{height}" alt="[{name}({size}bytes)]">',
    SAVED_TEMPLATE: {
        932: '<img src="{name}" width="{width}" height="{height}" alt="{name}（{size}バイト）">',
        1252: '<img src="{name}" width="{width}" height="{height}" alt="{name} « {size} octets »">',
        936: '<img src="{name}" width="{width}" height="{height}" alt="{name}（{size}字节）">',
        949: '<img src="{name}" width="{width}" height="{height}" alt="{name}（{size}바이트）">',
    }[CODE_PAGE],
    "long %n %wx%h": "long {name} {width}x{height}",
    "%n=%wx%h (%s) 100%%": "{name}={width}x{height} ({size}) 100%",
}


def tag_line(template, name, width, height, size):
    """The line template gives for the file: text for a str name, the code
    page's bytes for a bytes one (CF_TEXT)."""
    fields = {"width": str(width), "height": str(height), "size": str(size)}
    line = b"" if isinstance(name, bytes) else ""
    for literal, field, _, _ in string.Formatter().parse(TAG_LINES[template]):
        piece = literal + (fields.get(field, "") if field else "")
        line += ansi(piece) if isinstance(name, bytes) else piece
        if field == "name":
            line += name
    return line


def manifest_row(corpus_file):
    folder, name = corpus_file.split("/")
    with open(CORPUS / folder / "MANIFEST.tsv", encoding="utf-8") as manifest:
        header = manifest.readline().rstrip("\n").split("\t")
        for line in manifest:
            row = dict(zip(header, line.rstrip("\n").split("\t")))
            if row["file"] == name:
                return int(row["width"]), int(row["height"]), int(row["size"])
    raise LookupError(corpus_file)


def difference(got, want, room=300):
    """got and want side by side; texts of a large drop from their first
    difference on, so that a failure does not print megabytes."""
    if not (isinstance(got, (str, bytes)) and type(got) is type(want)) or len(got) + len(want) < 4 * room:
        return "\n      got  %r\n      want %r" % (got, want)
    at = next((i for i, (a, b) in enumerate(zip(got, want)) if a != b), min(len(got), len(want)))
    start = max(0, at - room // 3)
    return "\n      lengths %d and %d, first difference at %d:\n      got  ...%r\n      want ...%r" % (
        len(got), len(want), at, got[start:start + room], want[start:start + room])


class Results:
    def __init__(self):
        self.passed = 0
        self.failed = 0
        self.group = ""

    def check(self, name, ok, detail=""):
        if ok:
            self.passed += 1
            print("ok    %s: %s" % (self.group, name))
        else:
            self.failed += 1
            print("FAIL  %s: %s %s" % (self.group, name, detail))
        sys.stdout.flush()
        return ok

    def equal(self, name, got, want):
        if got == want:
            return self.check(name, True)
        return self.check(name, False, difference(got, want))


def xdotool(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True)


def move(point):
    """Moves the pointer and returns once the X server has it there.
    xdotool's --sync waits for a motion that never comes when the pointer is
    there already, so that case returns at once."""
    where = subprocess.run(["xdotool", "getmouselocation", "--shell"], capture_output=True, text=True).stdout
    fields = dict(line.split("=", 1) for line in where.split() if "=" in line)
    if (fields.get("X"), fields.get("Y")) == (str(point[0]), str(point[1])):
        return
    xdotool("mousemove", "--sync", point[0], point[1])


def click(point):
    move(point)
    xdotool("click", "1")


def key(name):
    """One key press; the caller polls for what it must change."""
    xdotool("key", name)


def centre(window):
    x, y, width, height = window["rect"]
    return x + width // 2, y + height // 2


def screenshot(name, rect, margin=4):
    x, y, width, height = rect
    x, y = max(0, x - margin), max(0, y - margin)
    path = SHOTS / (name + ".png")
    subprocess.run(["import", "-window", "root", "-crop",
                    "%dx%d+%d+%d" % (width + 2 * margin, height + 2 * margin, x, y), str(path)], check=True)
    return path


def wine_path(path):
    return "Z:" + str(path).replace("/", "\\")


def xclip_bytes(target):
    """The selection's bytes as target, or None. A request made while Wine
    hands the selection from one owner to the next can go unanswered: such a
    read gives None too, and the waits below ask again."""
    try:
        run = subprocess.run(["xclip", "-o", "-selection", "clipboard", "-t", target], capture_output=True,
                             timeout=3)
    except subprocess.TimeoutExpired:
        return None
    return run.stdout if run.returncode == 0 else None


def xclip_text():
    data = xclip_bytes("UTF8_STRING")
    return None if data is None else data.decode("utf-8", "replace")


def wait_xclip(want, timeout=10):
    """The X11 clipboard text once it is want, or the last text read: Wine
    takes the X selection a moment after the program stored its text."""
    deadline = time.time() + timeout
    while True:
        text = xclip_text()
        if text == want or time.time() > deadline:
            return text
        time.sleep(0.1)


def x_window(name):
    """Geometry and map state of the X window with exactly this name."""
    found = subprocess.run(["xdotool", "search", "--name", "^%s$" % name], capture_output=True, text=True)
    ids = found.stdout.split()
    if not ids:
        return None
    info = subprocess.run(["xwininfo", "-id", ids[0]], capture_output=True, text=True).stdout
    fields = {}
    for line in info.splitlines():
        if ":" in line:
            label, _, value = line.strip().partition(":")
            fields[label.strip()] = value.strip()
    return {"rect": [int(fields["Absolute upper-left X"]), int(fields["Absolute upper-left Y"]),
                     int(fields["Width"]), int(fields["Height"])],
            "mapped": fields["Map State"] == "IsViewable"}


class Probe:
    """WinProbe.exe kept running: one command line in, one JSON line out."""

    def __init__(self):
        self.process = subprocess.Popen([str(WINE_RUN), str(BUILD / "tools" / "WinProbe.exe")],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE)

    def ask(self, *words):
        self.process.stdin.write((" ".join(map(str, words)) + "\n").encode())
        self.process.stdin.flush()
        return decode(json.loads(self.process.stdout.readline()))

    def stop(self):
        self.process.stdin.close()
        self.process.wait(10)


def decode(value):
    """Turns the probe's hex fields into text: ANSI ones from the prefix's
    code page, the w ones from UTF-16LE."""
    if isinstance(value, list):
        return [decode(item) for item in value]
    if isinstance(value, dict):
        out = dict(value)
        for field in ("class", "text", "message"):
            if field in out:
                out[field + "_bytes"] = bytes.fromhex(out[field])
                out[field] = out[field + "_bytes"].decode(CODEC, "replace")
        for field in ("wtext", "wmessage"):
            if field in out:
                out[field] = bytes.fromhex(out[field]).decode("utf-16-le", "surrogatepass")
        if "buttons" in out:
            out["buttons"] = decode(out["buttons"])
        return out
    return value


class DragSource:
    """The GTK 3 drag source, at the screen's top-left, out of Pindle's way."""

    place = (20, 20, 80)

    def __init__(self):
        self.process = subprocess.Popen(["/usr/bin/python3", str(HERE / "dragsource.py"),
                                         *map(str, self.place)],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.lines = queue.Queue()
        self.heard = {}  # line -> when it was last read
        self.released = None  # when the last drag let go
        threading.Thread(target=self.read, daemon=True).start()
        self.expect("ready", 20)

    def read(self):
        for line in self.process.stdout:
            self.heard[line.strip()] = time.time()
            self.lines.put(line.strip())

    def next_line(self, deadline):
        try:
            return self.lines.get(timeout=max(0.01, deadline - time.time()))
        except queue.Empty:
            return None

    def expect(self, prefix, timeout=10, seen=None):
        """Waits for a line starting with prefix; lines read on the way go
        to seen."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            line = self.next_line(deadline)
            if line is None:
                break
            if seen is not None:
                seen.append(line)
            if line.startswith(prefix):
                return line
        raise TimeoutError("drag source never said %r" % prefix)

    def drag(self, paths, target, target_xid, before_release=None):
        """Presses on the source, moves in steps onto target (a point of the
        X window target_xid), waits until that window accepts the drop and
        lets go. Returns whether the drop was delivered: the list handed
        over whole, the drop neither refused nor timed out, and an answer
        from target_xid itself the last the source had."""
        while not self.lines.empty():
            self.lines.get_nowait()
        self.process.stdin.write(json.dumps([str(path) for path in paths]) + "\n")
        self.process.stdin.flush()
        self.expect("files")
        x, y, size = self.place
        start = (x + size // 2, y + size // 2)
        move(start)
        xdotool("mousedown", "1")
        seen = []
        steps = 20
        for step in range(1, steps + 1):
            move((start[0] + (target[0] - start[0]) * step // steps,
                  start[1] + (target[1] - start[1]) * step // steps))
            if step == 2:
                self.expect("begin", 10, seen)
        # The last answer must come from the target window and accept.
        accepted = "over %d " % target_xid
        deadline = time.time() + 10
        last_over = None
        while time.time() < deadline:
            if last_over is not None and last_over.startswith(accepted) and not last_over.endswith(" 0"):
                break
            line = self.next_line(deadline)
            if line is None:
                break
            seen.append(line)
            if line.startswith("over "):
                last_over = line
        if before_release is not None:
            before_release()
        self.released = time.time()
        xdotool("mouseup", "1")
        self.expect("end", 30, seen)
        delivered = ("data %d" % len(paths)) in seen
        failed = [line for line in seen if line.startswith("failed")]
        ok = (delivered and not failed and last_over is not None and last_over.startswith(accepted)
              and not last_over.endswith(" 0"))
        return ok, "target X window %d; source said %s" % (target_xid, seen)

    def stop(self):
        self.process.stdin.close()
        self.process.wait(10)


class Pindle:
    """One run of the real Pindle.exe from its own folder."""

    def __init__(self, folder, probe):
        self.folder = folder
        self.probe = probe
        # Windows left by earlier runs in the same session are not ours.
        self.pid = None
        self.earlier = {window["hwnd"] for window in probe.ask("windows")}
        self.process = subprocess.Popen([str(WINE_RUN), str(folder / "Pindle.exe")],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.main = self.wait_for(lambda: self.top_level("Pindle", "Pindle Ver.1.5", visible=True), 30)
        self.pid = self.main["pid"]
        self.popup_hwnd = self.wait_for(lambda: self.top_level("PnPOPUP"), 10)["hwnd"]

    @staticmethod
    def wait_for(condition, timeout=10, pause=0.1):
        deadline = time.time() + timeout
        while True:
            value = condition()
            if value or time.time() > deadline:
                return value
            time.sleep(pause)

    def windows(self):
        return self.probe.ask("windows")

    def top_level(self, class_name, text=None, visible=None):
        for window in self.windows():
            if window["class"] != class_name or (text is not None and window["wtext"] != text):
                continue
            if visible is not None and window["visible"] != visible:
                continue
            if window["hwnd"] in self.earlier or (self.pid is not None and window["pid"] != self.pid):
                continue
            return window
        return None

    def window(self, hwnd):
        return next((window for window in self.windows() if window["hwnd"] == hwnd), None)

    def popup(self):
        return self.window(self.popup_hwnd)

    def controls(self):
        return {control["id"]: control for control in self.probe.ask("children", self.main["hwnd"])}

    def focus(self):
        return self.probe.ask("focus", self.main["hwnd"])["focus"]

    def boxes(self, shown_only=True):
        """The program's message boxes; with shown_only False also one that
        is made but not shown yet (a box shows once its loop runs)."""
        return [self.probe.ask("box", window["hwnd"]) for window in self.windows()
                if window["pid"] == self.pid and window["class"] == "#32770"
                and (window["visible"] or not shown_only)]

    def settle(self):
        """Returns once the program has handled what reached it before."""
        return self.probe.ask("sync", self.main["hwnd"])

    def settled_boxes(self):
        """The boxes there are once the program has handled all it was
        given: an empty list means no box came, not that it comes later."""
        if not self.settle():
            return ["program did not answer"]
        return self.boxes(shown_only=False)

    def wait_box(self, timeout=10, besides=()):
        """The first new box within timeout, read once it is drawn."""
        def new_box():
            fresh = [box for box in self.boxes() if box["hwnd"] not in besides]
            return fresh[0] if fresh else None
        box = self.wait_for(new_box, timeout)
        if box:
            self.wait_for(lambda: self.probe.ask("drawn", box["hwnd"]), 5, 0.05)
            box = self.probe.ask("box", box["hwnd"])
        return box

    def press_ok(self, box):
        """Clicks the box's OK button and waits until the box is gone."""
        click(centre(box["buttons"][0]))
        def gone():
            state = self.probe.ask("state", box["hwnd"])
            return not state["exists"] or not state["visible"]
        return self.wait_for(gone, 5, 0.05)

    def close_stray_boxes(self):
        """Closes the boxes left open, once their texts were reported."""
        for box in self.boxes(shown_only=False):
            self.probe.ask("close", box["hwnd"])
        self.wait_for(lambda: not self.boxes(shown_only=False), 10)

    def clipboard(self):
        value = self.probe.ask("clipboard")
        return None if value is None else bytes.fromhex(value)

    def clipboard_formats(self):
        return self.probe.ask("formats")

    def unicode_clipboard(self):
        value = self.probe.ask("uclipboard")
        return None if value is None else bytes.fromhex(value).decode("utf-16-le", "surrogatepass")

    def wait_clipboard(self, want, timeout=10):
        return self.wait_for(lambda: self.clipboard() == want, timeout)

    def drop_point(self):
        """A point of the main window's client area that no control covers:
        right of the label, left of the toggle."""
        x, y, _, _ = self.main["client"]
        return x + 200, y + 8

    def popup_point(self):
        x, y, width, height = self.popup()["client"]
        return x + width // 2, y + height // 2

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait(10)


class Run:
    def __init__(self, results, probe, source, app, folder, images):
        self.results, self.probe, self.source = results, probe, source
        self.app, self.folder, self.images = app, folder, images
        self.sentinels = 0

    # -- helpers shared by the groups ------------------------------------

    def expected_batch(self, names, template):
        """The CF_TEXT bytes of a batch."""
        text = b""
        for name in names:
            width, height, size = self.images[name]
            text += tag_line(template, ansi(ANSI_NAMES.get(name, name)), width, height, size) + b"\r\n"
        return text

    def expected_unicode_batch(self, names, template):
        """The CF_UNICODETEXT of a batch: the true names."""
        text = ""
        for name in names:
            width, height, size = self.images[name]
            text += tag_line(template, name, width, height, size) + "\r\n"
        return text

    def put_sentinel(self):
        """Puts a fresh text of our own on the clipboard, to see whether a
        drop replaced it, and checks it is there for Win32 and for X11
        before the drop: else a lost drop would find what the one before
        it left."""
        self.sentinels += 1
        # Unique to this run: a sentinel left by an earlier run in the same
        # session must not stand in for one that was never set.
        text = b"e2e sentinel %d.%d" % (os.getpid(), self.sentinels)
        r = self.results
        r.equal("sentinel set", self.probe.ask("setclip", text.hex()), True)
        r.check("sentinel on the clipboard", self.app.wait_clipboard(text, 5), "holds %r" % self.app.clipboard())
        r.equal("sentinel read by xclip", wait_xclip(text.decode()), text.decode())
        return text

    def drop(self, names, target, before_release=None):
        """Drags the files from the folder onto the point target and lets
        the program handle the drop; a drop that was not delivered fails."""
        return self.drop_paths([self.folder / "images" / name for name in names], target, before_release)

    def drop_paths(self, paths, target, before_release=None):
        under = self.probe.ask("toplevel", *target)
        xid = under["xid"] if under else 0
        delivered, detail = self.source.drag(paths, target, xid, before_release)
        self.results.check("drop delivered", delivered, detail)
        self.results.check("program handled the drop", self.app.settle())
        return delivered

    def tick(self, wanted):
        """Clicks the confirm check box until its tick is as wanted."""
        def ticked_as_wanted():
            return self.app.controls()[CONTROL["confirm_check"]]["check"] == (1 if wanted else 0)
        for _ in range(2):
            if ticked_as_wanted():
                return True
            click(centre(self.app.controls()[CONTROL["confirm_check"]]))
            self.app.wait_for(ticked_as_wanted, 3)
        return ticked_as_wanted()

    def show_popup(self, shown=True):
        """Shows the popup with a click on the toggle, or hides it with a
        click on its close box: while shown it covers the toggle."""
        if self.app.popup()["visible"] != shown:
            if shown:
                click(centre(self.app.controls()[CONTROL["popup_toggle"]]))
            else:
                click(self.probe.ask("hit", self.app.popup_hwnd, HTCLOSE))
            self.app.wait_for(lambda: self.app.popup()["visible"] == shown, 5)
        return self.results.equal("popup %s" % ("shown" if shown else "hidden"), self.app.popup()["visible"], shown)

    def move_popup(self, to):
        """Drags the popup by its title bar until its top-left is at to."""
        grip = self.probe.ask("hit", self.app.popup_hwnd, HTCAPTION)
        if not self.results.check("popup has a title bar", grip is not None):
            return
        rect = self.app.popup()["rect"]
        target = (grip[0] + to[0] - rect[0], grip[1] + to[1] - rect[1])
        move(grip)
        xdotool("mousedown", "1")
        for step in range(1, 11):
            move((grip[0] + (target[0] - grip[0]) * step // 10, grip[1] + (target[1] - grip[1]) * step // 10))
        xdotool("mouseup", "1")
        self.app.wait_for(lambda: self.app.popup()["rect"][:2] == list(to), 5)

    def check_box(self, box, caption, message, icon, owner):
        """message: the ANSI bytes of an ANSI box, or the text of a box that
        shows its text in UTF-16 (read so). Both are read in UTF-16 too."""
        r = self.results
        if not r.check("a box appeared", box is not None):
            return False
        r.equal("box caption (UTF-16)", box["wtext"], caption)
        if isinstance(message, str):
            r.equal("box text (UTF-16)", box["wmessage"], message)
        else:
            r.equal("box caption", box["text"], caption)
            r.equal("box text", box["message_bytes"], message)
            r.equal("box text (UTF-16)", box["wmessage"], message.decode(CODEC))
        r.equal("box icon", box["icon"], icon)
        r.equal("box owner", box["owner"], owner)
        r.equal("box buttons", [button["text"] for button in box["buttons"]], [OK_BUTTON])
        return True

    def drop_and_expect_copy(self, names, target, template, confirm, owner, shot=None):
        """One drop that must succeed: the batch text on the clipboard as
        CF_TEXT and as X11 text, and the confirmation box exactly when the
        confirm box is ticked."""
        r = self.results
        sentinel = self.put_sentinel()
        want = self.expected_batch(names, template)
        r.check("sentinel differs from the batch", sentinel != want)
        self.drop(names, target)
        if confirm:
            box = self.app.wait_box()
            shown = box_message(self.expected_unicode_batch(names, template), want)
            if self.check_box(box, COPIED_CAPTION, shown, "none", owner):
                r.equal("clipboard holds the text while the box is open", self.app.clipboard(), want)
                if shot:
                    screenshot(shot, box["rect"])
                r.check("box closes with OK", self.app.press_ok(box))
        else:
            self.app.wait_clipboard(want)
        r.equal("CF_TEXT bytes", self.app.clipboard(), want)
        # Wine hands CF_TEXT to X11 clients as UTF-8 with LF line ends.
        want_x11 = want.decode(CODEC).replace("\r\n", "\n")
        r.equal("text read by xclip", wait_xclip(want_x11), want_x11)
        r.equal("no box" if not confirm else "no box after the confirmation", self.app.settled_boxes(), [])

    def rest_pointer(self):
        """Moves the pointer out of the way and waits until the program has
        taken any tooltip down and has nothing left to paint."""
        move((10, 700))
        app = self.app
        def at_rest():
            shown = [window for window in app.windows() if window["pid"] == app.pid and window["visible"]]
            return (not any(window["class"] == "tooltips_class32" for window in shown)
                    and all(self.probe.ask("drawn", window["hwnd"]) for window in shown))
        return self.results.check("pointer at rest, windows drawn", app.wait_for(at_rest, 10))

    def check_texts_fit(self, controls, sizes_at_96):
        """Each text fits its control in the font the control draws in as
        well as it does at 96 DPI: a check box gives its text the width after
        its box (13 pixels at 96 DPI) and a gap of 4, a push button the width
        inside its edges and focus frame, 4 a side, and a text's height is
        its line's. Where the 96-DPI layout itself cuts a text (the Japanese
        check box, the toggle's glyph, 21 pixels wide in its 20), it may be
        cut as much times DPI/96, and a pixel more for the font's rounding;
        a line's height may grow by that pixel at any other DPI."""
        r = self.results
        rows = [("label", "template_label", 0), ("check box", "confirm_check", 13 + 4),
                ("save", "save_button", 2 * 4), ("keywords", "keyword_button", 2 * 4),
                ("toggle", "popup_toggle", 2 * 4)]
        for name, ident, taken in rows:
            control = controls[CONTROL[ident]]
            # The toggle's font, Webdings of 18 pixels at 96 DPI, is made
            # again by the probe; the others must draw in the stock GUI font,
            # which Wine makes for the prefix's DPI.
            measured = self.probe.ask("extent", control["hwnd"], *([scaled(18)] if ident == "popup_toggle" else []))
            if not r.check("%s: its font read" % name, "extent" in measured, measured):
                continue
            size, size_at_96 = control["rect"][2:], sizes_at_96[CONTROL[ident]]
            print("      %s at %d DPI: %d x %d px of text in %d x %d (at 96 DPI %d x %d in %d x %d)" % (
                name, DPI, *measured["extent"], *size, *measured["at96"], *size_at_96))
            for axis, label, margin in ((0, "width", taken), (1, "height", 0)):
                cut_at_96 = measured["at96"][axis] + margin - size_at_96[axis]
                allowed = 0 if cut_at_96 <= 0 else scaled(cut_at_96) + (DPI != 96)
                # A line's height is its ascent and descent, each rounded up
                # at the font's size: Tahoma's 13-pixel line at 96 DPI is 17
                # at 120, not 16.25.
                if axis == 1 and DPI != 96:
                    allowed += 1
                cut = measured["extent"][axis] + scaled(margin) - size[axis]
                r.check("%s: the text's %s fits as at 96 DPI" % (name, label), cut <= allowed,
                        "cut by %d px, by %d at 96 DPI" % (cut, cut_at_96))

    def key_to_focus(self, press, hwnd):
        key(press)
        return self.app.wait_for(lambda: self.app.focus() == hwnd, 5, 0.05)

    # -- the groups ----------------------------------------------------------

    def test_main_window(self):
        r, app = self.results, self.app
        main = app.main
        root = subprocess.run(["xwininfo", "-root"], capture_output=True, text=True).stdout
        r.check("screen is 1024 by 768", "Width: %d" % SCREEN[0] in root and "Height: %d" % SCREEN[1] in root)
        r.equal("title", main["text"], "Pindle Ver.1.5")
        r.equal("title (UTF-16)", main["wtext"], "Pindle Ver.1.5")
        # Only the windows of the program's own classes can show it: with the
        # common controls 6 of its manifest Wine makes every Static, Edit and
        # Button a Unicode window, whichever call made it.
        r.check("a Unicode window", main["unicode"])
        if DPI == 96:
            r.equal("outer rectangle (Win32)", main["rect"], [362, 334, 300, 100])
            r.equal("outer rectangle (X11)", x_window("Pindle Ver.1.5"), {"rect": [362, 334, 300, 100], "mapped": True})
        else:
            # The client area of 96 DPI scaled, in the frame of this DPI, centred.
            width, height = main["rect"][2:]
            r.equal("client area at %d DPI" % DPI, main["client"][2:], [scaled(n) for n in MAIN_CLIENT_AT_96])
            r.check("a frame around it", width > main["client"][2] and height > main["client"][3], main["rect"])
            want = [(SCREEN[0] - width) // 2, (SCREEN[1] - height) // 2, width, height]
            r.equal("outer rectangle (Win32), centred", main["rect"], want)
            r.equal("outer rectangle (X11)", x_window("Pindle Ver.1.5"), {"rect": want, "mapped": True})
        popup = app.popup()
        r.check("popup hidden at start", popup is not None and not popup["visible"])
        if popup is not None:
            r.equal("popup title (UTF-16)", popup["wtext"], "Pindle")
            r.check("popup a Unicode window", popup["unicode"])
        screenshot("01-main-window", main["rect"])
        if PROGRAM_LANGUAGE == ENGLISH:
            screenshot("main-window-en" if CODE_PAGE == 1252 else "main-window-en-%d" % CODE_PAGE, main["rect"])

    def test_controls(self):
        r, app = self.results, self.app
        controls = app.controls()
        client = app.main["client"]
        ws_tabstop, es_autohscroll = 0x10000, 0x80
        bs_autocheckbox, bs_pushlike = 0x3, 0x1000
        # id, class, text, client x, y, width, height, style bits, check state
        table = [
            (CONTROL["template_label"], "Static", UI_TEXTS["label"], 5, 5, 128, 12, 0, -1),
            (CONTROL["template_edit"], "Edit", SAVED_TEMPLATE, 10, 20, 270, 18, ws_tabstop | es_autohscroll, -1),
            (CONTROL["confirm_check"], "Button", UI_TEXTS["confirm"], 10, 50, 110, 13, ws_tabstop | bs_autocheckbox, 0),
            (CONTROL["save_button"], "Button", UI_TEXTS["save"], 140, 50, 70, 20, ws_tabstop, 0),
            (CONTROL["keyword_button"], "Button", UI_TEXTS["keywords"], 215, 50, 64, 20, ws_tabstop, 0),
            (CONTROL["popup_toggle"], "Button", "2", client[2] - 20, 0, 20, 18, ws_tabstop | bs_pushlike | bs_autocheckbox, 0),
        ]
        r.equal("control ids", sorted(controls), [row[0] for row in table])
        # At another scale each place is the 96-DPI one times DPI/96; the
        # toggle keeps to the client area's right edge.
        sizes_at_96 = {row[0]: row[5:7] for row in table}
        table = [(ident, class_name, text, scaled(x), scaled(y), scaled(width), scaled(height), bits, check)
                 for ident, class_name, text, x, y, width, height, bits, check in table]
        table[-1] = table[-1][:3] + (client[2] - scaled(20),) + table[-1][4:]
        for ident, class_name, text, x, y, width, height, bits, check in table:
            control = controls.get(ident)
            if not r.check("control %d exists" % ident, control is not None):
                continue
            r.equal("control %d class" % ident, control["class"].lower(), class_name.lower())
            # The template is the system's ANSI bytes: its box is read as
            # such everywhere. In the Japanese UI on code page 932 the other
            # texts are read as ANSI bytes too.
            ansi_window = ident == CONTROL["template_edit"]
            if ansi_window or ANSI_UI:
                r.equal("control %d text" % ident, control["text_bytes"], ansi(text))
            r.equal("control %d text (UTF-16)" % ident, control["wtext"], text)
            r.equal("control %d place" % ident, control["rect"], [client[0] + x, client[1] + y, width, height])
            r.equal("control %d style" % ident, (control["style"] & bits, control["visible"]), (bits, True))
            r.equal("control %d check state" % ident, control["check"], check)
        self.check_texts_fit(controls, sizes_at_96)
        # The toggle's tooltip, shown as a user sees it: the mouse rests on it.
        xdotool("mousemove", *centre(controls[CONTROL["popup_toggle"]]))
        tip = app.wait_for(lambda: next((w for w in app.windows() if w["pid"] == app.pid and
                                         w["class"] == "tooltips_class32" and w["visible"]), None), 5)
        if r.check("tooltip shown on the toggle", tip is not None):
            if ANSI_UI:
                r.equal("tooltip text", tip["text"], TOOLTIP)
            r.equal("tooltip text (UTF-16)", tip["wtext"], TOOLTIP)
            app.wait_for(lambda: self.probe.ask("drawn", tip["hwnd"]), 5, 0.05)
            main, tip_rect = app.main["rect"], tip["rect"]
            left, top = min(main[0], tip_rect[0]), min(main[1], tip_rect[1])
            right = max(main[0] + main[2], tip_rect[0] + tip_rect[2])
            bottom = max(main[1] + main[3], tip_rect[1] + tip_rect[3])
            screenshot("02-toggle-tooltip", [left, top, right - left, bottom - top])
        self.rest_pointer()

    def test_tab_order(self):
        r, app = self.results, self.app
        controls = app.controls()
        click(centre(controls[CONTROL["template_edit"]]))
        r.equal("click gives the edit box the focus", app.focus(), controls[CONTROL["template_edit"]]["hwnd"])
        # The label takes no focus; after the toggle Tab comes round again.
        for press, name in (("Tab", "confirm_check"), ("Tab", "save_button"), ("Tab", "keyword_button"),
                            ("Tab", "popup_toggle"), ("Tab", "template_edit"), ("shift+Tab", "popup_toggle"),
                            ("shift+Tab", "keyword_button")):
            self.key_to_focus(press, controls[CONTROL[name]]["hwnd"])
            r.equal("%s moves the focus to the %s" % (press, name), app.focus(), controls[CONTROL[name]]["hwnd"])
        r.equal("no box from moving the focus", app.settled_boxes(), [])

    def test_popup(self):
        r, app = self.results, self.app
        main = app.main
        toggle = app.controls()[CONTROL["popup_toggle"]]
        if DPI == 96:
            want_rect = [main["rect"][0] + main["rect"][2] - 64, main["rect"][1], 64, 64]
        else:
            # Its client area of 96 DPI scaled, in its frame of this DPI, over the corner.
            outer = app.popup()["rect"][2:]
            want_rect = [main["rect"][0] + main["rect"][2] - outer[0], main["rect"][1]] + outer
            r.equal("popup's client area at %d DPI" % DPI, app.popup()["client"][2:],
                    [scaled(n) for n in POPUP_CLIENT_AT_96])
        # Each row: how the popup is shown or hidden, then what must follow.
        # The shown popup lies over the toggle, so the second press is made
        # from the keyboard, as a user then must.
        for action, visible in (("click on the toggle", True), ("Space on the toggle", False),
                                ("click on the toggle", True), ("click on the close box", False),
                                ("click on the toggle", True)):
            if action == "click on the toggle":
                click(centre(toggle))
            elif action == "Space on the toggle":
                edit = app.controls()[CONTROL["template_edit"]]["hwnd"]
                click(centre(app.controls()[CONTROL["template_edit"]]))
                app.wait_for(lambda: app.focus() == edit, 5, 0.05)
                self.key_to_focus("shift+Tab", toggle["hwnd"])
                r.equal("shift+Tab from the edit box reaches the toggle", app.focus(), toggle["hwnd"])
                key("space")
            else:
                point = app.probe.ask("hit", app.popup_hwnd, HTCLOSE)
                if not r.check("popup has a close box", point is not None):
                    continue
                click(point)
            app.wait_for(lambda: app.popup()["visible"] == visible, 5)
            popup = app.popup()
            label = "after %s: popup %s" % (action, "shown" if visible else "hidden")
            r.equal(label, popup["visible"], visible)
            r.equal(label + ", toggle pressed in" if visible else label + ", toggle released",
                    app.controls()[CONTROL["popup_toggle"]]["check"], 1 if visible else 0)
            # Wine maps or unmaps the X window a moment after the Win32 change.
            app.wait_for(lambda: (x_window("Pindle") or {}).get("mapped") == visible, 5)
            r.equal(label + " (X11)", x_window("Pindle")["mapped"], visible)
            if visible:
                r.equal(label + " over the main window's top-right corner", popup["rect"], want_rect)
                r.equal(label + " at the same place in X11", x_window("Pindle")["rect"], want_rect)
                r.check(label + ", topmost", popup["exstyle"] & 0x8 != 0)
        self.rest_pointer()
        screenshot("03-popup-over-main-window", main["rect"], 12)
        r.equal("no box from showing and hiding", app.settled_boxes(), [])

    def test_drops(self):
        r, app = self.results, self.app
        self.show_popup()
        names = [name for name, _ in IMAGES]
        r.equal("confirm box unticked", app.controls()[CONTROL["confirm_check"]]["check"], 0)
        for label, target in (("main window", app.drop_point()), ("popup", app.popup_point())):
            r.group = "drop on the %s" % label
            self.drop_and_expect_copy(names, target, SAVED_TEMPLATE, False, None)
            copied = app.clipboard() or b""
            for name, held in NAMES["HELD_BYTES"].items():
                r.check("CF_TEXT has %s as %r" % (name, held), b'"' + held + b'"' in copied, repr(copied[:200]))

    def test_confirmation(self):
        r, app = self.results, self.app
        self.show_popup()
        r.check("confirm box ticked by a click", self.tick(True))
        for label, target, owner, shot in (
                ("main window", app.drop_point(), app.main["hwnd"], "04-confirmation-main-window"),
                ("popup", app.popup_point(), app.popup_hwnd, "05-confirmation-popup")):
            r.group = "confirmed drop on the %s" % label
            self.drop_and_expect_copy([IMAGES[1][0], IMAGES[0][0]], target, SAVED_TEMPLATE, True, owner, shot)

    def test_wide_names(self):
        """Names the code page cannot hold, beside a held one, dropped as a
        file manager drops them: both clipboard formats, the text X11
        programs get and the confirmation with the true names."""
        r, app = self.results, self.app
        self.show_popup()
        r.check("confirm box ticked", self.tick(True))
        names = NAMES["WIDE_BATCH"] + [name for name, _, _ in WIDE_IMAGES]
        want_ansi = self.expected_batch(names, SAVED_TEMPLATE)
        want_text = self.expected_unicode_batch(names, SAVED_TEMPLATE)
        r.check("%s and %s differ in size" % (WIDE_IMAGES[0][0], LOOKALIKE[0]),
                self.images[WIDE_IMAGES[0][0]] != self.images[LOOKALIKE[0]])
        for label, target, owner, shot in (
                ("main window", app.drop_point(), app.main["hwnd"], "10-names-confirmation-main-window"),
                ("popup", app.popup_point(), app.popup_hwnd, "11-names-confirmation-popup")):
            r.group = "names outside the code page dropped on the %s" % label
            self.put_sentinel()
            self.drop(names, target)
            box = app.wait_box()
            if self.check_box(box, COPIED_CAPTION, want_text, "none", owner):
                r.equal("CF_UNICODETEXT while the box is open", app.unicode_clipboard(), want_text)
                screenshot(shot, box["rect"])
                r.check("box closes with OK", app.press_ok(box))
            r.equal("no box after the confirmation", app.settled_boxes(), [])
            r.equal("CF_UNICODETEXT, the true names", app.unicode_clipboard(), want_text)
            r.equal("CF_TEXT bytes, '?' for what the code page lacks", app.clipboard(), want_ansi)
            r.equal("CF_UNICODETEXT set first, then CF_TEXT", app.clipboard_formats()[:2], [CF_UNICODETEXT, CF_TEXT])
            # Wine makes every X11 text target from CF_UNICODETEXT, never
            # from CF_TEXT: UTF8_STRING is the true text with LF ends, and
            # STRING its Latin-1 form, so café keeps its é there.
            want_x11 = want_text.replace("\r\n", "\n")
            r.equal("text read by xclip", wait_xclip(want_x11), want_x11)
            latin1 = xclip_bytes("STRING") or b""
            for name in NAMES["LATIN1_SHOWN"]:
                r.check("xclip's STRING has %s in Latin-1" % name, name.encode("latin-1") in latin1, repr(latin1))
            if NAMES["CF_TEXT_ONLY"] is not None:
                r.check("xclip's STRING has no name from CF_TEXT", NAMES["CF_TEXT_ONLY"] not in latin1, repr(latin1))

    def test_wide_open_failure(self):
        """A file whose name the code page cannot hold is deleted while it
        is being dragged: the warning names it truly and the batch stops."""
        r, app = self.results, self.app
        self.show_popup()
        r.check("confirm box ticked", self.tick(True))
        name, corpus_file, _ = WIDE_IMAGES[1]
        vanishing = self.folder / "images" / name
        wine_path = "Z:" + str(vanishing).replace("/", "\\")
        for label, target, owner in (("main window", app.drop_point(), app.main["hwnd"]),
                                     ("popup", app.popup_point(), app.popup_hwnd)):
            r.group = "file outside the code page deleted during the drag onto the %s" % label
            shutil.copy(CORPUS / corpus_file, vanishing)
            sentinel = self.put_sentinel()
            self.drop([IMAGES[0][0], name, IMAGES[1][0]], target, before_release=vanishing.unlink)
            r.check("file gone before the drop", not vanishing.exists())
            shot = "12-names-open-failure" if label == "main window" else None
            self.expect_open_failure(OPEN_FAILURE + wine_path, owner, shot, sentinel)
        shutil.copy(CORPUS / corpus_file, vanishing)

    def long_folder(self, length, top):
        """A folder of the e2e run whose Windows path is at least length
        units: levels of ASCII letters, each under the 255 bytes a Unix name
        may have, and one level held by the code page that is not ASCII (in
        code page 932 表ソ, whose second bytes are 5C)."""
        folder = self.folder / top / NAMES["FOLDER_LEVEL"]
        level = 0
        while len(wine_path(folder)) < length:
            folder = folder / (chr(ord("a") + level % 26) * 100)
            level += 1
        folder.mkdir(parents=True, exist_ok=True)
        return folder

    def test_long_paths(self):
        """Files in folders of 300, 600 and 1,200 units, named inside and
        outside the code page, dragged from the file manager: each is tagged
        by its own file, and a missing one's warning shows its path's start,
        "…" and its name."""
        r, app = self.results, self.app
        self.show_popup()
        r.check("confirm box unticked", self.tick(False))
        names = [IMAGES[1][0], WIDE_IMAGES[0][0], IMAGES[0][0], WIDE_IMAGES[2][0]]
        paths = []
        for length, name in zip((300, 600, 1200, 1200), names):
            folder = self.long_folder(length, "long")
            shutil.copy(self.folder / "images" / name, folder / name)
            paths.append(folder / name)
        r.check("the longest path passes 1,200 units", len(wine_path(paths[-1])) > 1200, len(wine_path(paths[-1])))
        for label, target in (("main window", app.drop_point()), ("popup", app.popup_point())):
            r.group = "long paths dropped on the %s" % label
            self.put_sentinel()
            self.drop_paths(paths, target)
            want_text = self.expected_unicode_batch(names, SAVED_TEMPLATE)
            app.wait_for(lambda: app.unicode_clipboard() == want_text, 10)
            r.equal("CF_UNICODETEXT, the true names", app.unicode_clipboard(), want_text)
            r.equal("CF_TEXT bytes, '?' for what the code page lacks", app.clipboard(),
                    self.expected_batch(names, SAVED_TEMPLATE))
            r.equal("no box", app.settled_boxes(), [])
        for name, wide in ((NAMES["MISSING_HELD"], False), (NAMES["MISSING_WIDE"], True)):
            r.group = "missing file in a folder of 600 units, %s" % ("outside the code page" if wide else "held")
            missing = self.long_folder(600, "long") / name
            whole = wine_path(missing)
            sentinel = self.put_sentinel()
            self.drop_paths([paths[0], missing], app.drop_point())
            box = app.wait_box()
            if not r.check("a box appeared", box is not None):
                continue
            prefix = OPEN_FAILURE
            ansi_box = ANSI_UI and not wide
            if not ansi_box:
                shown = box["wmessage"]
            else:
                shown = box["message_bytes"].decode(CODEC)
                r.check("an ANSI box", box["message_bytes"].startswith(ansi(prefix)), box["message_bytes"][:60])
                r.equal("its text in UTF-16", box["wmessage"], shown)
            r.check("the prefix", shown.startswith(prefix), shown[:60])
            path = shown[len(prefix):]
            start, _, shown_name = path.partition("…")
            r.equal("the file name after …", shown_name, name)
            r.check("the path's own start", whole.startswith(start) and len(start) > 100, start)
            r.check("within 259 units", len(path.encode(CODEC if ansi_box else "utf-16-le")) <=
                    (259 if ansi_box else 518), len(path))
            r.equal("box caption", box["wtext"], "Pindle")
            # The box's one line of 259 units is wider than the screen, so
            # its icon lies off it and cannot be read from the pixels.
            r.check("box wider than the screen", box["rect"][2] > SCREEN[0], box["rect"])
            if not wide:
                screenshot("13-long-path-open-failure", box["rect"])
            under = self.probe.ask("toplevel", *centre(box))
            r.check("box closes with OK", app.press_ok(box))
            # The next drag must not meet the box's X window still mapped.
            if under:
                app.wait_for(lambda: "IsViewable" not in subprocess.run(
                    ["xwininfo", "-id", str(under["xid"])], capture_output=True, text=True).stdout, 5)
            r.equal("clipboard unchanged", app.clipboard(), sentinel)

    def test_long_program_folder(self):
        """Pindle.exe in a folder of 1,200 units: it reads its Quill.dat
        there, saves a new template there through its copy and the rename,
        and the command-line road started there reads what was saved."""
        r, app = self.results, self.app
        self.show_popup(False)
        folder = self.long_folder(1200, "program")
        shutil.copy(self.folder / "Pindle.exe", folder / "Pindle.exe")
        stored = ansi(SAVED_TEMPLATE).ljust(1024, b"\0") + b"\1"
        (folder / "Quill.dat").write_bytes(stored)
        shutil.copy(self.folder / "images" / IMAGES[0][0], folder / IMAGES[0][0])
        other = Pindle(folder, self.probe)
        try:
            if not r.check("main window shown", other.main is not None):
                return
            edit = other.controls()[CONTROL["template_edit"]]
            r.equal("the stored template in the edit box", edit["text"], SAVED_TEMPLATE)
            r.equal("the stored confirm byte", other.controls()[CONTROL["confirm_check"]]["check"], 1)
            typed = "long %n %wx%h"
            click(centre(edit))
            key("End")
            key("shift+Home")
            xdotool("type", "--delay", "30", typed)
            other.wait_for(lambda: other.controls()[CONTROL["template_edit"]]["text"] == typed, 5)
            click(centre(other.controls()[CONTROL["save_button"]]))
            box = other.wait_box()
            if self.check_box(box, "Pindle", box_message(SAVED_TEXT), "information", other.main["hwnd"]):
                r.check("box closes with OK", other.press_ok(box))
            saved = (folder / "Quill.dat").read_bytes()
            r.equal("Quill.dat saved in the long folder", saved[:saved.index(b"\0")], ansi(typed))
            r.equal("Quill.dat size", len(saved), 1025)
            r.equal("no copy left beside it", sorted(path.name for path in folder.glob("Qd*")), [])
        finally:
            other.stop()
        sentinel = self.put_sentinel()
        subprocess.run([str(WINE_RUN), str(folder / "Pindle.exe"), IMAGES[0][0]], cwd="/", timeout=60,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        width, height, size = self.images[IMAGES[0][0]]
        want = tag_line(typed, ansi(IMAGES[0][0]), width, height, size)
        app.wait_for(lambda: app.clipboard() != sentinel, 5)
        r.equal("the command-line road there tags with the saved template", app.clipboard(), want)

    def test_open_failure(self):
        r, app = self.results, self.app
        self.show_popup()
        r.check("confirm box ticked", self.tick(True))
        missing = self.folder / "images" / NAMES["MISSING_HELD"]
        wine_path = "Z:" + str(missing).replace("/", "\\")
        for label, target, owner in (("main window", app.drop_point(), app.main["hwnd"]),
                                     ("popup", app.popup_point(), app.popup_hwnd)):
            r.group = "missing file dropped on the %s" % label
            sentinel = self.put_sentinel()
            self.drop_paths([self.folder / "images" / IMAGES[0][0], missing,
                             self.folder / "images" / IMAGES[1][0]], target)
            shot = "06-open-failure" if label == "main window" else None
            self.expect_open_failure(box_message(OPEN_FAILURE + wine_path), owner, shot, sentinel)

    def expect_open_failure(self, text, owner, shot, sentinel):
        """The warning of a file that cannot be opened, closed with OK; the
        batch stops, so the clipboard keeps the sentinel for Win32 and X11."""
        r, app = self.results, self.app
        box = app.wait_box()
        if self.check_box(box, "Pindle", text, "warning", owner):
            if shot:
                screenshot(shot, box["rect"])
            r.check("box closes with OK", app.press_ok(box))
        r.equal("no box after the warning", app.settled_boxes(), [])
        r.equal("clipboard unchanged", app.clipboard(), sentinel)
        r.equal("clipboard unchanged for xclip", wait_xclip(sentinel.decode()), sentinel.decode())

    def test_nested_drop(self):
        r, app = self.results, self.app
        self.show_popup()
        r.check("confirm box ticked", self.tick(True))
        # Without a window manager Wine stacks the new box above the topmost
        # popup in X, so the user first drags the popup out of the box's way.
        to = (800, 150)
        self.move_popup(to)
        moved = [to[0], to[1], 64, 64]
        r.equal("popup dragged by its title bar", app.popup()["rect"], moved)
        r.equal("popup dragged, X11", x_window("Pindle")["rect"], moved)
        self.show_popup(False)
        self.show_popup(True)
        r.equal("shown again where it was left", app.popup()["rect"], moved)
        first, second = [IMAGES[0][0]], [IMAGES[2][0], IMAGES[3][0]]
        first_text = self.expected_batch(first, SAVED_TEMPLATE)
        second_text = self.expected_batch(second, SAVED_TEMPLATE)
        first_shown = box_message(self.expected_unicode_batch(first, SAVED_TEMPLATE), first_text)
        second_shown = box_message(self.expected_unicode_batch(second, SAVED_TEMPLATE), second_text)
        self.put_sentinel()
        self.drop(first, app.drop_point())
        outer = app.wait_box()
        if not self.check_box(outer, COPIED_CAPTION, first_shown, "none", app.main["hwnd"]):
            return
        r.check("main window disabled under its box", not app.window(app.main["hwnd"])["enabled"])
        r.check("popup still enabled", app.popup()["enabled"])
        order = [window["hwnd"] for window in app.windows()]
        r.check("popup above the box in the window order", order.index(app.popup_hwnd) < order.index(outer["hwnd"]))
        self.drop(second, app.popup_point())
        inner = app.wait_box(besides=(outer["hwnd"],))
        if self.check_box(inner, COPIED_CAPTION, second_shown, "none", app.popup_hwnd):
            r.equal("clipboard holds the second batch", app.clipboard(), second_text)
            second_x11 = second_text.decode(CODEC).replace("\r\n", "\n")
            r.equal("xclip reads the second batch", wait_xclip(second_x11), second_x11)
            screenshot("07-nested-confirmations", [0, 0, SCREEN[0], SCREEN[1]], 0)
            r.check("inner box closes with OK", app.press_ok(inner))
        r.equal("outer box still open", [box["hwnd"] for box in app.boxes()], [outer["hwnd"]])
        r.check("outer box closes with OK", app.press_ok(outer))
        r.equal("no box left", app.settled_boxes(), [])
        r.check("main window enabled again", app.window(app.main["hwnd"])["enabled"])
        r.equal("clipboard still the second batch", app.clipboard(), second_text)

    def large_drop(self):
        """The large drop's paths in drop order, with its two clipboard texts;
        the files are links to the images of the run."""
        many = self.folder / "many"
        if not many.exists():
            many.mkdir()
            for index in range(LARGE_DROP):
                kind = LARGE_KINDS[index % len(LARGE_KINDS)]
                os.link(self.folder / "images" / kind, many / ("%05d-%s" % (index, kind)))
        order = [index * 7919 % LARGE_DROP for index in range(LARGE_DROP)]
        paths, ansi_text, text = [], b"", ""
        for index in order:
            kind = LARGE_KINDS[index % len(LARGE_KINDS)]
            name = "%05d-%s" % (index, kind)
            width, height, size = self.images[kind]
            paths.append(many / name)
            ansi_name = ansi("%05d-" % index) + ansi(ANSI_NAMES.get(kind, kind))
            ansi_text += tag_line(SAVED_TEMPLATE, ansi_name, width, height, size) + b"\r\n"
            text += tag_line(SAVED_TEMPLATE, name, width, height, size) + "\r\n"
        return paths, ansi_text, text

    def test_large_drop(self):
        """10,000 files dragged from the file manager at once: every line in
        drop order in both formats, no box; then with the confirmation, whose
        box is far taller than the screen, closed by Enter and by Esc."""
        r, app = self.results, self.app
        paths, want_ansi, want_text = self.large_drop()
        r.check("confirm box unticked", self.tick(False))
        sentinel = self.put_sentinel()
        self.drop_paths(paths, app.drop_point())
        copied = app.wait_for(lambda: app.clipboard() != sentinel, 60)
        seconds = time.time() - self.source.released
        fetched = self.source.heard.get("data %d" % len(paths), self.source.released) - self.source.released
        print("      (10,000 files, from the release: list handed over at %+.2f s, clipboard written at %+.2f s)" % (
            fetched, seconds))
        r.check("clipboard written", copied)
        r.equal("CF_TEXT: every line, in drop order", app.clipboard(), want_ansi)
        r.equal("CF_UNICODETEXT: every line, in drop order", app.unicode_clipboard(), want_text)
        r.equal("no box", app.settled_boxes(), [])

        r.check("confirm box ticked", self.tick(True))
        for press in ("Return", "Escape"):
            r.group = "drop of 10,000 files confirmed, the box closed by %s" % press
            self.put_sentinel()
            self.drop_paths(paths, app.drop_point())
            box = app.wait_box(60)
            if self.check_box(box, COPIED_CAPTION, want_text, "none", app.main["hwnd"]):
                print("      (the box: %d by %d px at %d, %d on a screen of %d by %d)" % (
                    box["rect"][2], box["rect"][3], box["rect"][0], box["rect"][1], SCREEN[0], SCREEN[1]))
                r.check("box taller than the screen", box["rect"][3] > SCREEN[1])
                key(press)
                def gone():
                    state = self.probe.ask("state", box["hwnd"])
                    return not state["exists"] or not state["visible"]
                r.check("box closes with %s" % press, app.wait_for(gone, 10, 0.05))
            r.equal("no box after the confirmation", app.settled_boxes(), [])
            r.equal("CF_UNICODETEXT: every line", app.unicode_clipboard(), want_text)
            r.equal("CF_TEXT: every line", app.clipboard(), want_ansi)
            r.check("main window enabled again", app.window(app.main["hwnd"])["enabled"])
        r.group = "drop of 10,000 files: the program goes on"
        self.drop_and_expect_copy([IMAGES[1][0], IMAGES[0][0]], app.drop_point(), SAVED_TEMPLATE, True,
                                  app.main["hwnd"])
        r.check("confirm box unticked again", self.tick(False))

    def test_held_clipboard(self):
        """Another program holds the clipboard open during a drop: no box,
        not even with the confirm box ticked, and the clipboard keeps what
        it held."""
        r, app = self.results, self.app
        r.check("confirm box ticked", self.tick(True))
        sentinel = self.put_sentinel()
        if not r.equal("another program holds the clipboard", self.probe.ask("holdclip", "on"), True):
            return
        try:
            self.drop([IMAGES[0][0]], app.drop_point())
            r.equal("no box while the clipboard is held", app.settled_boxes(), [])
        finally:
            self.probe.ask("holdclip", "off")
        r.equal("clipboard unchanged", app.clipboard(), sentinel)
        r.equal("clipboard unchanged for xclip", wait_xclip(sentinel.decode()), sentinel.decode())
        # The same drop once the clipboard is free: copied and confirmed, so
        # the quiet drop above was one that arrived.
        self.drop_and_expect_copy([IMAGES[0][0]], app.drop_point(), SAVED_TEMPLATE, True, app.main["hwnd"])
        r.check("confirm box unticked again", self.tick(False))

    def test_escape_and_save(self):
        r, app = self.results, self.app
        quill = self.folder / "Quill.dat"
        # Esc reaches the window as the check box's command; what counts is
        # the tick the user sees, for the drop and for the save.
        for tick in (True, False, True):
            r.group = "Esc with the box %s" % ("ticked" if tick else "unticked")
            r.check("tick set by a click", self.tick(tick))
            click(centre(app.controls()[CONTROL["template_edit"]]))
            key("Escape")
            r.check("program handled Esc", app.settle())
            r.equal("tick unchanged by Esc", app.controls()[CONTROL["confirm_check"]]["check"], 1 if tick else 0)
            self.drop_and_expect_copy([IMAGES[0][0]], app.drop_point(), SAVED_TEMPLATE, tick, app.main["hwnd"])
            click(centre(app.controls()[CONTROL["template_edit"]]))
            key("Escape")
            app.settle()
            click(centre(app.controls()[CONTROL["save_button"]]))
            box = app.wait_box()
            if self.check_box(box, "Pindle", box_message(SAVED_TEXT), "information", app.main["hwnd"]):
                if tick:
                    screenshot("08-saved", box["rect"])
                r.check("box closes with OK", app.press_ok(box))
            stored = quill.read_bytes()
            r.equal("Quill.dat size", len(stored), 1025)
            r.equal("stored template", stored[:stored.index(b"\0")], ansi(SAVED_TEMPLATE))
            r.equal("stored confirm byte", stored[1024], 1 if tick else 0)

    def test_keyword_help(self):
        r, app = self.results, self.app
        click(centre(app.controls()[CONTROL["keyword_button"]]))
        box = app.wait_box()
        if self.check_box(box, KEYWORD_CAPTION, box_message(KEYWORD_HELP), "information", app.main["hwnd"]):
            screenshot("09-keyword-help", box["rect"])
            r.check("box closes with OK", app.press_ok(box))
        r.equal("no box left", app.settled_boxes(), [])

    def test_unsaved_template(self):
        r, app = self.results, self.app
        r.check("confirm box unticked", self.tick(False))
        before = (self.folder / "Quill.dat").read_bytes()
        edit = app.controls()[CONTROL["template_edit"]]
        click(centre(edit))
        key("End")
        key("shift+Home")
        typed = "%n=%wx%h (%s) 100%%"
        xdotool("type", "--delay", "30", typed)
        app.wait_for(lambda: app.controls()[CONTROL["template_edit"]]["text"] == typed, 5)
        r.equal("edit box holds the typed text", app.controls()[CONTROL["template_edit"]]["text"], typed)
        names = [IMAGES[1][0], IMAGES[3][0]]
        self.drop_and_expect_copy(names, app.drop_point(), typed, False, None)
        r.equal("nothing saved", (self.folder / "Quill.dat").read_bytes(), before)

    def test_close(self):
        r, app = self.results, self.app
        # The shown popup covers the main window's caption buttons.
        self.show_popup(False)
        point = app.probe.ask("hit", app.main["hwnd"], HTCLOSE)
        if r.check("main window has a close box", point is not None):
            click(point)
        try:
            code = app.process.wait(15)
        except subprocess.TimeoutExpired:
            code = None
        r.equal("program ends with exit code 0", code, 0)


def main():
    results = Results()
    for tool in ("xdotool", "xclip", "xwininfo", "import"):
        if shutil.which(tool) is None:
            results.check("tool %s installed" % tool, False)
    exe = BUILD / "Pindle.exe"
    probe_exe = BUILD / "tools" / "WinProbe.exe"
    if not os.environ.get("DISPLAY") or not exe.is_file() or not probe_exe.is_file():
        results.check("session and build ready", False, "DISPLAY=%r %s %s" % (os.environ.get("DISPLAY"), exe,
                                                                                probe_exe))
        return results
    if SHOTS.exists():
        shutil.rmtree(SHOTS)
    SHOTS.mkdir(parents=True)

    folder = Path(tempfile.mkdtemp(prefix="pindle-e2e-"))
    probe = source = app = None
    try:
        shutil.copy(exe, folder / "Pindle.exe")
        (folder / "images").mkdir()
        images = {}
        for name, corpus_file in IMAGES + [LOOKALIKE] + [row[:2] for row in WIDE_IMAGES]:
            shutil.copy(CORPUS / corpus_file, folder / "images" / name)
            images[name] = manifest_row(corpus_file)
            assert images[name][2] == (folder / "images" / name).stat().st_size, corpus_file
        # Saved settings: the template, NUL-filled to 1024 bytes, confirm off.
        (folder / "Quill.dat").write_bytes(ansi(SAVED_TEMPLATE).ljust(1024, b"\0") + b"\0")

        probe = Probe()
        results.group = "prefix"
        results.equal("code page and UI language (%s)" % LOCALE, probe.ask("locale"),
                      {"acp": CODE_PAGE, "ui": UI_LANGUAGE})
        results.group = ""
        source = DragSource()
        app = Pindle(folder, probe)
        run = Run(results, probe, source, app, folder, images)
        groups = [
            ("main window", run.test_main_window),
            ("controls", run.test_controls),
            ("Tab", run.test_tab_order),
            ("popup toggle and close box", run.test_popup),
            ("drops", run.test_drops),
            ("confirmation", run.test_confirmation),
            ("file that cannot be opened", run.test_open_failure),
            ("names outside the code page", run.test_wide_names),
            ("name outside the code page that cannot be opened", run.test_wide_open_failure),
            ("long paths", run.test_long_paths),
            ("program in a long folder", run.test_long_program_folder),
            ("nested drop", run.test_nested_drop),
            ("large drop", run.test_large_drop),
            ("clipboard held during a drop", run.test_held_clipboard),
            ("Esc and save", run.test_escape_and_save),
            ("keyword help", run.test_keyword_help),
            ("unsaved template", run.test_unsaved_template),
            ("closing", run.test_close),
        ]
        # The run script chooses the groups of each prefix; PINDLE_E2E_ONLY
        # cuts a run down by hand. A group name that matches none would leave
        # a run that tests nothing.
        chosen = [name for name, _ in groups] if GROUPS == "all" else GROUPS.split(",")
        if GROUPS != "all":
            unknown = [name for name in chosen if name not in dict(groups)]
            results.check("--groups names known groups", not unknown, unknown)
        only = os.environ.get("PINDLE_E2E_ONLY")
        unknown = [name for name in (only or "").split(",") if only and name not in dict(groups)]
        results.check("PINDLE_E2E_ONLY names known groups", not unknown, unknown)
        if GROUPS != "all":
            print("      (groups of the %s prefix's run: %s; the others run in the ja prefix's)" % (
                LOCALE, ", ".join(name for name, _ in groups if name in chosen)))
        for name, group in groups:
            if name not in chosen or only and name not in only.split(","):
                continue
            results.group = name
            started = time.time()
            try:
                group()
            except Exception:
                results.check("ran to its end", False, traceback.format_exc())
            # Each group leaves no box behind, so a fault stays in its group;
            # a late box fails here with its texts, then it is closed.
            if app.process.poll() is None:
                late = app.settled_boxes()
                if late:
                    results.check("no box left open", False, [
                        box if isinstance(box, str) else (box["wtext"], box["wmessage"]) for box in late])
                    app.close_stray_boxes()
            print("      (%s: %.1f s)" % (name, time.time() - started))
    except Exception:
        results.check("set-up", False, traceback.format_exc())
    finally:
        for part in (app, source, probe):
            if part is not None:
                try:
                    part.stop()
                except Exception:
                    pass
        shutil.rmtree(folder, ignore_errors=True)
    return results


if __name__ == "__main__":
    started = time.time()
    outcome = main()
    print("%s prefix (code page %d, UI language %04x); screenshots in %s; %.0f s" % (
        LOCALE, CODE_PAGE, UI_LANGUAGE, SHOTS, time.time() - started))
    print("%d passed, %d failed" % (outcome.passed, outcome.failed))
    sys.exit(1 if outcome.failed else 0)
