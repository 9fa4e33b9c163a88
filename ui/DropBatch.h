#pragma once
#include <windows.h>
#include <shellapi.h>

// Turns one drop into clipboard text, one tag and CR LF per file, from the
// template in the main window's edit box, in both widths. window owns the
// batch's boxes. The drop handle is released here.
void ProcessDroppedFiles(HWND window, HDROP drop);
