#!/usr/bin/env bash
# Builds Pindle.exe and runs it under Wine in Japanese.
#   bash run.sh IMAGE...  copies each image's tag, one start of Pindle.exe per
#                         image (the clipboard keeps the last), and prints
#                         the tags, as their Unicode text, alone on stdout
#   bash run.sh           opens the main window on $DISPLAY and waits until it
#                         is closed; without a display, saves a screenshot of
#                         it as build/run-screenshot.png and prints that path
# Everything else (install, build, progress) goes to stderr. A box Pindle.exe
# shows is printed on stderr and closed, never waited on: the status is then 1.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# Before anything is installed or started: every image must be there.
images=()
for image in "$@"; do
    if [ ! -e "$image" ]; then
        echo "run.sh: $image does not exist" >&2
        exit 1
    fi
    images+=("$(readlink -f -- "$image")")
done
cd "$root"
had_display=${DISPLAY:+yes}
bash tools/install-deps >&2
cmake --preset windows >/dev/null
cmake --build --preset windows --target Pindle ClipboardTool WineKeeper WinProbe >&2
source tests/wine/session start >&2
trap 'tests/wine/session stop' EXIT
if [ ${#images[@]} -gt 0 ]; then
    python3 tools/drive-pindle.py tag "${images[@]}"
elif [ -z "$had_display" ]; then
    python3 tools/drive-pindle.py screenshot "$root/build/run-screenshot.png"
else
    echo "Pindle runs on display $DISPLAY; close its window to end." >&2
    tests/wine/wine-run build/windows/Pindle.exe >&2
fi
