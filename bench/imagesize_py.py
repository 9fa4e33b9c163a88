"""Debian's python3-imagesize over the corpus, one file at a time. "dump"
prints each file's dimensions; "time" prints files per second of the best of
three warm passes, timed inside this process.
  python3 imagesize_py.py LIST dump|time"""
import json
import sys
import time

import imagesize

files = [line for line in open(sys.argv[1]).read().split("\n") if line]
if sys.argv[2] == "dump":
    for path in files:
        width, height = imagesize.get(path)
        print("%s\t%d\t%d" % (path, width, height))
else:
    best = 0.0
    for run in range(4):
        start = time.perf_counter()
        for path in files:
            imagesize.get(path)
        seconds = time.perf_counter() - start
        if run > 0:
            best = max(best, len(files) / seconds)
    print(json.dumps({"files_per_second": best}))
