#pragma once

// Puts text on the clipboard as CF_TEXT, replacing every format there. False
// when the clipboard cannot be opened or the memory cannot be had (the
// clipboard then keeps what it held), or when the system refuses the text.
bool CopyToClipboard(const char* text);
