#pragma once
#include <windows.h>

// Puts one text on the clipboard in both widths, replacing every format
// there: CF_UNICODETEXT first, then CF_TEXT. Both blocks are filled before
// the clipboard is opened. False when the memory cannot be had or the
// clipboard cannot be opened (the clipboard then keeps what it held), or when
// the system refuses a block (the clipboard is then left empty, so it never
// holds one width without the other). owner is the window that opens the
// clipboard and so owns what it now holds, NULL where the road has none.
bool CopyToClipboard(HWND owner, const char* text, const wchar_t* wideText);
