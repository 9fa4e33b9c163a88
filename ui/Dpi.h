// The display's scale: the layout is drawn for 96 DPI and each length is
// scaled to the window's DPI; the calls that tell a window's DPI are newer
// than Windows 7 and are looked up when first called.
#pragma once
#include <windows.h>

const UINT layoutDpi = 96;

// A control's place in its parent's client area.
struct Place {
    int x;
    int y;
    int width;
    int height;
};

// A length of the 96-DPI layout at dpi: times dpi/96, rounded half away from
// zero (MulDiv), so 96 DPI gives it unchanged.
int ScaledLength(int length, UINT dpi);
// Each of x, y, width and height scaled alone, as the layout gives each.
Place ScaledPlace(const Place& at96, UINT dpi);

// The DPI the system's fonts and metrics were made for (the primary
// monitor's at log-on).
UINT SystemDpi();
// The window's DPI: GetDpiForWindow (Windows 10), else its monitor's
// (Windows 8.1), else the system's.
UINT DpiOfWindow(HWND window);
// The outer size of a window of these styles whose client area is the one
// such a window of outerAt96 has at 96 DPI, scaled to dpi.
SIZE OuterSizeForDpi(SIZE outerAt96, DWORD style, DWORD extendedStyle, UINT dpi);
