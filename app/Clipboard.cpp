/*
 * Copies the text into a movable global block, then hands that block to the clipboard, which owns
 * it from then on.
 */
#include "Clipboard.h"

#include <windows.h>

bool CopyToClipboard(const char* text)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, lstrlenA(text) + 1);
    if (block == NULL)
        return false;
    char* copy = static_cast<char*>(GlobalLock(block));
    if (copy == NULL) {
        GlobalFree(block);
        return false;
    }
    lstrcpyA(copy, text);
    GlobalUnlock(block);

    // Filled first, so the clipboard is held open only for the hand-over.
    if (!OpenClipboard(NULL)) {
        GlobalFree(block);
        return false;
    }
    EmptyClipboard();
    bool stored = SetClipboardData(CF_TEXT, block) != NULL;
    // A block the system has accepted is no longer ours to free; a refused one still is.
    if (!stored)
        GlobalFree(block);
    CloseClipboard();
    return stored;
}
