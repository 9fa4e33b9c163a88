#!/usr/bin/env python3
"""The benchmark's harness for the other readers and for the table: runs
image-size (Node.js), python3-imagesize and ImageMagick identify -ping over the
corpus, measures what each reads per file (strace, the same way for every
tool), compares every tool's dimensions with the probe's, and prints one
markdown table with the Google Benchmark and Wine figures that bench/run
measured in the same run.
  compare.py WORK_FOLDER   (bench/run's build/bench)"""
import json
import os
import re
import subprocess
import sys
from collections import Counter, defaultdict

work = os.path.abspath(sys.argv[1])
here = os.path.dirname(os.path.abspath(__file__))
corpus_list = os.path.join(work, "corpus.list")
files = [line for line in open(corpus_list).read().split("\n") if line]
debian_python = "/usr/bin/python3"  # Debian's python3-imagesize lives in its dist-packages
node_script = os.path.join(work, "image-size.mjs")
python_script = os.path.join(here, "imagesize_py.py")
identify_format = "%i\t%w\t%h\n"

tools = {
    "image-size 2.x (Node.js)": ["node", node_script, corpus_list],
    "python3-imagesize": [debian_python, python_script, corpus_list],
}


# identify takes the files by name from inside the corpus folder: their full
# paths together pass the length one argument may have, which hyperfine needs.
corpus_folder = os.path.dirname(files[0])


def run(command, check=True, cwd=None):
    return subprocess.run(command, check=check, capture_output=True, text=True, cwd=cwd).stdout


def parse_dump(text, folder=None):
    sizes = {}
    for line in text.splitlines():
        parts = line.split("\t")
        if folder:
            parts[0] = os.path.join(folder, parts[0])
        if len(parts) >= 3 and parts[0] in corpus_set and parts[0] not in sizes:
            sizes[parts[0]] = (int(parts[1]), int(parts[2]))
    return sizes


corpus_set = set(files)


def strace_bytes(command, cwd=None):
    """Bytes read from corpus files per file, over every process and thread."""
    log = os.path.join(work, "strace.log")
    # identify exits with 1 when it gives up on a file; it still read it.
    subprocess.run(["strace", "-f", "-qq", "-e", "trace=openat,open,read,pread64,close", "-o", log] + command,
                   check=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, cwd=cwd)
    open_fds, total = {}, 0
    pattern = re.compile(r'^(\d+)\s+(\w+)\((.*)\)\s+=\s+(-?\d+)')
    for line in open(log, errors="replace"):
        match = pattern.match(line)
        if not match:
            continue
        _, call, args, result = match.groups()
        result = int(result)
        if call in ("openat", "open") and result >= 0:
            path = re.search(r'"([^"]*)"', args)
            name = path and os.path.join(cwd or "", path.group(1))
            if name in corpus_set:
                open_fds[result] = name
        elif call in ("read", "pread64") and result > 0:
            fd = int(args.split(",", 1)[0])
            if fd in open_fds:
                total += result
        elif call == "close":
            open_fds.pop(int(args.split(",", 1)[0]), None)
    os.remove(log)
    return total / len(files)


def identify_command():
    return ["identify", "-ping", "-format", identify_format] + [os.path.basename(path) for path in files]


def hyperfine_mean(commands, cwd=None):
    out = os.path.join(work, "hyperfine.json")
    subprocess.run(["hyperfine", "-N", "-i", "--warmup", "1", "--runs", "5", "--export-json", out] + commands,
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, cwd=cwd)
    means = [result["mean"] for result in json.load(open(out))["results"]]
    os.remove(out)
    return means


def quoted(command):
    return " ".join("'" + part.replace("'", "'\\''") + "'" for part in command)


# Pindle's probe: dimensions and the Google Benchmark figures.
pindle = {}
pindle_bytes = {}
pindle_reads = {}
for line in open(os.path.join(work, "pindle.dump")):
    path, width, height, delivered, reads = line.rstrip("\n").split("\t")
    pindle[path] = (int(width), int(height))
    pindle_bytes[path] = int(delivered)
    pindle_reads[path] = int(reads)
benchmark = {entry["name"]: entry for entry in json.load(open(os.path.join(work, "native.json")))["benchmarks"]}
probe_rate = benchmark["PindleProbe"]["items_per_second"]
floor_rate = benchmark["FloorSameCalls"]["items_per_second"]
one_block_rate = benchmark["FloorOneBlock"]["items_per_second"]

rows = []  # (reader, files/s, bytes/file, how timed)
rows.append(("Pindle probe (open, fstat, pread, close)", probe_rate,
             strace_bytes([os.path.join(work, "probe_bench"), corpus_list, "--dump"]), "Google Benchmark, in process"))
rows.append(("floor: open, fstat, one pread of the same first block, close", one_block_rate,
             benchmark["FloorOneBlock"]["bytes_per_file"], "Google Benchmark, in process"))
rows.append(("floor: same open/fstat/pread/close calls, no probe", floor_rate,
             sum(pindle_bytes.values()) / len(files), "Google Benchmark, in process"))
dims = {}
for name, command in tools.items():
    rate = json.loads(run(command + ["time"]))["files_per_second"]
    dims[name] = parse_dump(run(command + ["dump"]))
    rows.append((name, rate, strace_bytes(command + ["dump"]), "best of 3 warm passes, in process"))
identify_all, identify_one = hyperfine_mean([quoted(identify_command()), quoted(identify_command()[:5])], corpus_folder)
identify_rate = (len(files) - 1) / (identify_all - identify_one)
dims["ImageMagick identify -ping"] = parse_dump(run(identify_command(), False, corpus_folder), corpus_folder)
rows.append(("ImageMagick identify -ping (all files, one process)", identify_rate, strace_bytes(identify_command(), corpus_folder),
             "hyperfine: (N-1) / (t(N files) - t(1 file))"))

print("### Header probe over %d files, warm cache\n" % len(files))
counts = Counter(os.path.basename(path).rsplit("-", 1)[0] for path in files)
print("Corpus: " + ", ".join("%d %s" % (count, kind) for kind, count in sorted(counts.items())) + "\n")
print("| reader | files/s | vs Pindle probe | bytes read per file | timed by |")
print("|---|---:|---:|---:|---|")
for name, rate, per_file, how in rows:
    print("| %s | %.0f | %.3f | %.1f | %s |" % (name, rate, rate / probe_rate, per_file, how))

print("\nPindle probe / floor of one block: %.3f; / floor of the same calls: %.3f; image-size 2.x / Pindle probe: %.4f" % (
    one_block_rate / probe_rate, floor_rate / probe_rate,
    next(rate for name, rate, _, _ in rows if name.startswith("image-size")) / probe_rate))

print("\n### By format (extension), each against its own floors in the same run\n")
print("| format | files | read calls per file | bytes read per file | Pindle probe files/s | floor of one block files/s | floor / probe | floor of the same calls / probe |")
print("|---|---:|---:|---:|---:|---:|---:|---:|")
by_format = defaultdict(list)
for path in files:
    by_format[path.rsplit(".", 1)[-1]].append(path)
for extension, paths in sorted(by_format.items()):
    probe = benchmark["PindleProbe/" + extension]["items_per_second"]
    one_block = benchmark["FloorOneBlock/" + extension]["items_per_second"]
    same_calls = benchmark["FloorSameCalls/" + extension]["items_per_second"]
    print("| %s | %d | %.2f | %.1f | %.0f | %.0f | %.3f | %.3f |" % (
        extension, len(paths), sum(pindle_reads[p] for p in paths) / len(paths),
        sum(pindle_bytes[p] for p in paths) / len(paths), probe, one_block, one_block / probe, same_calls / probe))

print("\n### Read calls and bytes Pindle's probe reads per file, by kind\n")
print("| kind | files | read calls per file | bytes read per file |")
print("|---|---:|---:|---:|")
by_kind = defaultdict(list)
for path in files:
    by_kind[os.path.basename(path).rsplit("-", 1)[0]].append((pindle_reads[path], pindle_bytes[path]))
for kind, pairs in sorted(by_kind.items()):
    print("| %s | %d | %.2f | %.1f |" % (kind, len(pairs), sum(r for r, _ in pairs) / len(pairs),
                                       sum(b for _, b in pairs) / len(pairs)))

print("\n### Dimensions that differ from Pindle's probe\n")
reasons = {
    "gif-frame": "Pindle gives the GIF logical screen, as browsers; this reader gives the image frame",
    "gif-past": "the first image reaches past the screen: Pindle gives the screen grown to hold it, as browsers",
    "exif": "Exif orientation 5-8: Pindle swaps the frame's width and height, as browsers draw the photo",
    "exif-after": "Exif after the frame: browsers (and Pindle) still apply its orientation",
    "png-exif": "eXIf orientation 5-8: Pindle swaps IHDR's width and height, as browsers draw the PNG",
    "sof9": "arithmetic-coded frame (C9), which browsers draw",
    "sof10": "arithmetic-coded progressive frame (CA), which browsers draw",
    "dqt-first": "no APP0 (FF D8 FF DB), which browsers draw",
    "sof1": "extended sequential frame (C1), which browsers draw",
}
# Where a reader differs for its own reasons on a kind, the reason is its own.
image_size, python_imagesize, identify = "image-size 2.x (Node.js)", "python3-imagesize", "ImageMagick identify -ping"
filler = ("identify decodes past the header, and this file's image data is filler; browsers and Pindle take the "
          "header's size")
reader_reasons = {
    (image_size, "avif-irot"): "irot turns the image a quarter: Pindle swaps ispe's sides, as browsers; this reader gives ispe",
    (image_size, "avis"): "avis animation: Pindle gives the colour track's tkhd size, as browsers; this reader gives none",
    (image_size, "svg"): "only a viewBox: Pindle gives -1 for the sides the drawing does not state; this reader takes the viewBox's",
    (python_imagesize, "svg"): "only a viewBox: Pindle gives -1 for the sides the drawing does not state; this reader takes the viewBox's",
    (python_imagesize, "webp-extended"): "VP8X stores the canvas's sides less 1: this reader leaves the 1 off",
    (python_imagesize, "webp-animated"): "VP8X stores the canvas's sides less 1: this reader leaves the 1 off",
    (identify, "avis"): "avis animation: Pindle gives the colour track's tkhd size, as browsers; identify gives the still item's ispe",
    (identify, "jxl"): "Debian 12's ImageMagick 6 has no JPEG XL decoder",
    (identify, "jxl-container"): "Debian 12's ImageMagick 6 has no JPEG XL decoder",
    (identify, "svg"): "identify hands SVG to its renderer delegate, which gives no size here",
}
for kind in ("avif", "avif-irot", "avis", "bmp", "cur", "ico", "jxl", "jxl-container"):
    reader_reasons[(python_imagesize, kind)] = "this reader does not know the format (python3-imagesize 1.4)"
for kind in ("bmp", "cur", "ico", "webp-lossy", "webp-lossless", "webp-extended", "webp-animated"):
    reader_reasons[(identify, kind)] = filler
print("| reader | files | of which kind | Pindle | reader | why |")
print("|---|---:|---|---|---|---|")
any_difference = False
for name, sizes in dims.items():
    by_kind = defaultdict(list)
    for path in files:
        theirs = sizes.get(path)
        if theirs != pindle[path]:
            by_kind[os.path.basename(path).rsplit("-", 1)[0]].append(path)
    for kind, paths in sorted(by_kind.items()):
        any_difference = True
        example = paths[0]
        theirs = sizes.get(example)
        print("| %s | %d | %s | %s | %s | %s |" % (
            name, len(paths), kind, "%d x %d" % pindle[example],
            "%d x %d" % theirs if theirs else "(no answer)",
            reader_reasons.get((name, kind), reasons.get(kind, "unexplained"))))
if not any_difference:
    print("| (none) | | | | | |")

wine = json.load(open(os.path.join(work, "wine.json")))
print("\n### Under Wine (%s)\n" % wine["wine_version"])
print("| measure | Pindle | baseline | ratio | how |")
print("|---|---:|---:|---:|---|")
road = "| command-line road, start to exit, clipboard written | %.1f ms | %.1f ms (%s) | %.2f | hyperfine, median of %d runs |"
print(road % (wine["road_ms"], wine["floor_ms"], "floor: C program, KERNEL32, USER32 and msvcrt, same file and clipboard calls",
              wine["road_ms"] / wine["floor_ms"], wine["runs"]))
print(road % (wine["road_ms"], wine["empty_ms"], "empty Win32 program", wine["road_ms"] / wine["empty_ms"], wine["runs"]))
print(road % (wine["road_ms"], wine["empty_imports_ms"], "empty program importing KERNEL32, USER32, GDI32, SHELL32, COMCTL32",
              wine["road_ms"] / wine["empty_imports_ms"], wine["runs"]))
for batch, repeats in ((wine["batch"], wine["batch_repeats"]), (wine["large_batch"], wine["large_repeats"])):
    print("| drop batch of %d files (OnDropFiles, clipboard %d lines) | %.1f ms | %.1f ms (every call the batch must make: the edit box read, the names read in one pass, the file calls per file, one clipboard write) | %.2f | in process, QueryPerformanceCounter, medians of %d alternate runs |" % (
        batch["files"], batch["clipboard_lines"], batch["batch_seconds"] * 1000, batch["floor_seconds"] * 1000,
        batch["batch_seconds"] / batch["floor_seconds"], repeats))
small, large = wine["batch"], wine["large_batch"]
small_per_file = small["batch_seconds"] / small["files"] * 1e6
large_per_file = large["batch_seconds"] / large["files"] * 1e6
print("| time per file, batch of %d files | %.1f us | %.1f us (batch of %d files) | %.2f | the two rows above |" % (
    large["files"], large_per_file, small_per_file, small["files"], large_per_file / small_per_file))
memory = wine["large_memory"]
texts = memory["text_bytes"] + memory["wide_text_bytes"]
base = memory["peak_before"] + texts
print("| peak working set during the batch of %d files | %.1f MiB | %.1f MiB (%.1f MiB before the batch + %.1f MiB, its CF_TEXT and CF_UNICODETEXT) | %.2f | GetProcessMemoryInfo PeakWorkingSetSize before and after one batch |" % (
    memory["files"], memory["peak_after"] / 1048576, base / 1048576, memory["peak_before"] / 1048576,
    texts / 1048576, memory["peak_after"] / base))
size = "| Pindle.exe file size | %d bytes | %d bytes (%s) | %.2f | stat |"
print(size % (wine["pindle_bytes"], wine["same_features_bytes"],
              "smallest program with exceptions, std::string, std::unique_ptr; built like Pindle.exe",
              wine["pindle_bytes"] / wine["same_features_bytes"]))
print(size % (wine["pindle_bytes"], wine["empty_bytes"], "empty Win32 program, built like Pindle.exe",
              wine["pindle_bytes"] / wine["empty_bytes"]))
print("| peak working set, idle, main window open | %.1f MiB | %.1f MiB (one window with an edit box) | %.2f | GetProcessMemoryInfo PeakWorkingSetSize, after %d s |" % (
    wine["pindle_peak"] / 1048576, wine["window_peak"] / 1048576, wine["pindle_peak"] / wine["window_peak"], wine["idle_seconds"]))
print("| same, wine process VmHWM | %.1f MiB | %.1f MiB | %.2f | /proc/PID/status |" % (
    wine["pindle_vmhwm_kb"] / 1024, wine["window_vmhwm_kb"] / 1024, wine["pindle_vmhwm_kb"] / wine["window_vmhwm_kb"]))
