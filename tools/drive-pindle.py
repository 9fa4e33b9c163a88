#!/usr/bin/python3
"""Runs Pindle.exe for run.sh in the running test session (DISPLAY and
WINEPREFIX exported) and never waits for a click: a box it shows is
printed on stderr and closed, and a Pindle.exe that neither ends nor shows
a box in time is killed.
  drive-pindle.py tag IMAGE...     one start per image; each tag, from the
                                   clipboard's Unicode text, on stdout
  drive-pindle.py screenshot PNG   the main window saved as PNG, its path
                                   on stdout
Exit status 1 when a box came, the time ran out or nothing was copied.
"""
import os
import subprocess
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tests" / "e2e"))
from e2e import BUILD, WINE_RUN, Probe  # noqa: E402  (the probe the e2e run uses)

# Wine's first start in a cold prefix can take many seconds; a run of
# Pindle.exe itself takes a tenth of one.
TIME_LIMIT = float(os.environ.get("PINDLE_RUN_SECONDS", "60"))
MARGIN = 4


def say(text):
    print("run.sh: " + text, file=sys.stderr, flush=True)


def wine_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class Run:
    """One start of Pindle.exe, watched through the probe."""

    def __init__(self, probe, arguments):
        self.probe = probe
        # Windows left by earlier programs in the session are not its own.
        self.earlier = {window["hwnd"] for window in probe.ask("windows")}
        self.process = subprocess.Popen([str(WINE_RUN), str(BUILD / "Pindle.exe"), *arguments],
                                        stdout=sys.stderr, stderr=sys.stderr)

    def new_windows(self, class_name):
        return [window for window in self.probe.ask("windows")
                if window["hwnd"] not in self.earlier and window["class"] == class_name and window["visible"]]

    def watch(self, ready=lambda: None):
        """Polls until the program ends (None), ready() gives a value (that
        value) or a box shows: then the box is printed, closed, and False
        returned, as when the time runs out."""
        deadline = time.time() + TIME_LIMIT
        while time.time() < deadline:
            if self.process.poll() is not None:
                return None
            boxes = self.new_windows("#32770")
            if boxes:
                self.close_box(boxes[0])
                return False
            value = ready()
            if value:
                return value
            time.sleep(0.05)
        say("Pindle.exe neither ended nor showed a box within %g s; killed" % TIME_LIMIT)
        self.process.kill()
        self.process.wait()
        return False

    def close_box(self, window):
        box = self.probe.ask("box", window["hwnd"])
        say("Pindle.exe showed a box, closed without a click: [%s] %s" % (box["wtext"], box["wmessage"]))
        self.probe.ask("close", window["hwnd"])
        self.end()

    def end(self):
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            say("Pindle.exe did not end; killed")
            self.process.kill()
            self.process.wait()


def unicode_clipboard(probe):
    value = probe.ask("uclipboard")
    return None if value is None else bytes.fromhex(value).decode("utf-16-le", "surrogatepass")


def tag(probe, image):
    # A text of our own first, so a run that copies nothing is seen.
    sentinel = "run.sh: nothing copied %d %f" % (os.getpid(), time.time())
    probe.ask("setclip", sentinel.encode().hex())
    say("Pindle.exe %s" % image)
    run = Run(probe, [wine_path(image)])
    if run.watch() is False:
        return False
    if run.process.returncode != 0:
        say("Pindle.exe ended with exit code %d" % run.process.returncode)
        return False
    text = unicode_clipboard(probe)
    if text is None or text == sentinel:
        say("Pindle.exe ended without copying a tag for %s" % image)
        return False
    # One line per tag, ended as a terminal ends it.
    text = text.replace("\r\n", "\n")
    if not text.endswith("\n"):
        text += "\n"
    sys.stdout.buffer.write(text.encode("utf-8", "surrogatepass"))
    sys.stdout.flush()
    return True


def screenshot(probe, path):
    run = Run(probe, [])

    def drawn_main_window():
        found = run.new_windows("Pindle")
        return found[0] if found and probe.ask("drawn", found[0]["hwnd"]) else None

    main = run.watch(drawn_main_window)
    if not main:
        if main is None:
            say("Pindle.exe ended before its window showed (exit code %d)" % run.process.returncode)
        return False
    x, y, width, height = main["rect"]
    x, y = max(0, x - MARGIN), max(0, y - MARGIN)
    subprocess.run(["import", "-window", "root", "-crop",
                    "%dx%d+%d+%d" % (width + 2 * MARGIN, height + 2 * MARGIN, x, y), str(path)], check=True)
    probe.ask("close", main["hwnd"])
    run.end()
    print(path, flush=True)
    return True


def main(arguments):
    if len(arguments) < 2 or arguments[0] not in ("tag", "screenshot"):
        print(__doc__, file=sys.stderr)
        return 64
    probe = Probe()
    try:
        if arguments[0] == "screenshot":
            return 0 if screenshot(probe, Path(arguments[1])) else 1
        # Every image is tried; one that fails makes the status 1.
        results = [tag(probe, image) for image in arguments[1:]]
        return 0 if all(results) else 1
    finally:
        probe.stop()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
