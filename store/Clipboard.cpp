#include "Clipboard.h"

#include <windows.h>

#include <cstring>
#include <cwchar>

namespace {

// A moveable, shareable block holding bytes, or NULL.
HGLOBAL FilledBlock(const void* bytes, size_t size)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, size);
    if (block == NULL)
        return NULL;
    void* copy = GlobalLock(block);
    if (copy == NULL) {
        GlobalFree(block);
        return NULL;
    }
    std::memcpy(copy, bytes, size);
    GlobalUnlock(block);
    return block;
}

// Hands a block to the system; one it refuses is still ours to free.
bool Store(UINT format, HGLOBAL block)
{
    if (SetClipboardData(format, block) != NULL)
        return true;
    GlobalFree(block);
    return false;
}

}  // namespace

bool CopyToClipboard(HWND owner, const char* text, const wchar_t* wideText)
{
    HGLOBAL ansiBlock = FilledBlock(text, std::strlen(text) + 1);
    HGLOBAL wideBlock = FilledBlock(wideText, (std::wcslen(wideText) + 1) * sizeof(wchar_t));
    // Filled first, so the clipboard is held open only for the hand-over.
    if (ansiBlock == NULL || wideBlock == NULL || !OpenClipboard(owner)) {
        if (ansiBlock != NULL)
            GlobalFree(ansiBlock);
        if (wideBlock != NULL)
            GlobalFree(wideBlock);
        return false;
    }
    EmptyClipboard();
    bool stored = Store(CF_UNICODETEXT, wideBlock);
    stored = Store(CF_TEXT, ansiBlock) && stored;
    // One width alone would let the system make up the other: from UTF-16 by
    // best fit, the look-alike name the ANSI text avoids.
    if (!stored)
        EmptyClipboard();
    CloseClipboard();
    return stored;
}
