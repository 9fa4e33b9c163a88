#pragma once
#include <windows.h>
#include <shellapi.h>

#include "UiTexts.h"

// Turns one drop into clipboard text, one tag and CR LF per file, from
// templateText, in both widths; with confirmOnCopy the copied text is shown
// afterwards. window owns the batch's boxes, which say texts' words. The drop
// handle is released here.
void ProcessDroppedFiles(HWND window, HDROP drop, const char* templateText, bool confirmOnCopy,
                         const UiTexts& texts);
