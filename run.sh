#!/usr/bin/env bash
# Builds Pindle.exe and runs it under Wine in Japanese.
#   bash run.sh IMAGE   puts IMAGE's tag on the clipboard and prints it
#   bash run.sh         opens the main window (on $DISPLAY, or a virtual one)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cd "$root"
bash tools/install-deps
cmake --preset windows >/dev/null
cmake --build --preset windows --target Pindle ClipboardTool WineKeeper
source tests/wine/session start
if [ $# -gt 0 ]; then
    image=$(readlink -f "$1")
    tests/wine/wine-run build/windows/Pindle.exe "$(winepath -w "$image" 2>/dev/null)"
    # What a user would paste: the clipboard's CF_TEXT, shown in UTF-8.
    tests/wine/wine-run build/windows/tools/ClipboardTool.exe print | iconv -f CP932 -t UTF-8
    echo
    tests/wine/session stop
else
    echo "Pindle runs on display $DISPLAY; close its window to end."
    tests/wine/wine-run build/windows/Pindle.exe
    tests/wine/session stop
fi
