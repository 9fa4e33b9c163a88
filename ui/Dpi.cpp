/*
 * Converts lengths of the 96-DPI layout to another DPI and finds the DPI to use. DpiOfWindow asks
 * the window, then its monitor, then the system. OuterSizeForDpi scales only the client area and
 * adds the frame for the target DPI.
 */
#include "Dpi.h"

#include <shellscalingapi.h>

int ScaledLength(int length, UINT dpi)
{
    return MulDiv(length, int(dpi), int(layoutDpi));
}

Place ScaledPlace(const Place& at96, UINT dpi)
{
    Place scaled = {ScaledLength(at96.x, dpi), ScaledLength(at96.y, dpi), ScaledLength(at96.width, dpi),
                    ScaledLength(at96.height, dpi)};
    return scaled;
}

UINT SystemDpi()
{
    HDC screen = GetDC(NULL);
    int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(NULL, screen);
    return dpi > 0 ? UINT(dpi) : layoutDpi;
}

UINT DpiOfWindow(HWND window)
{
    // Each call answers 0 on a system that lacks it (OnDemandImports.cpp).
    UINT dpi = GetDpiForWindow(window);
    if (dpi != 0)
        return dpi;
    UINT dpiX = 0, dpiY = 0;
    HMONITOR monitor = MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
    // A missing call answers 0, which equals S_OK, so only the dpiY test reveals that nothing was
    // filled in.
    if (GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpiX, &dpiY) == S_OK && dpiY != 0)
        return dpiY;
    return SystemDpi();
}

namespace {

// The frame a window of these styles has around its client area at dpi.
RECT FrameForDpi(DWORD style, DWORD extendedStyle, UINT dpi)
{
    // An empty client rectangle grows into the bare frame: left and top turn negative, so right -
    // left is the frame's whole width.
    RECT frame = {0, 0, 0, 0};
    if (!AdjustWindowRectExForDpi(&frame, style, FALSE, extendedStyle, dpi)) {
        // Before Windows 10 the frame is the system DPI's.
        frame = RECT{0, 0, 0, 0};
        AdjustWindowRectEx(&frame, style, FALSE, extendedStyle);
    }
    return frame;
}

}  // namespace

SIZE OuterSizeForDpi(SIZE outerAt96, DWORD style, DWORD extendedStyle, UINT dpi)
{
    const RECT frameAt96 = FrameForDpi(style, extendedStyle, layoutDpi);
    const RECT frame = FrameForDpi(style, extendedStyle, dpi);
    const int frameWidthAt96 = frameAt96.right - frameAt96.left, frameHeightAt96 = frameAt96.bottom - frameAt96.top;
    // With frames of 6x28 at 96 DPI and 8x40 at 144, an outer 300x100 has a client area of 294x72;
    // that scales to 441x108 and gives 449x148.
    SIZE outer = {ScaledLength(outerAt96.cx - frameWidthAt96, dpi) + frame.right - frame.left,
                  ScaledLength(outerAt96.cy - frameHeightAt96, dpi) + frame.bottom - frame.top};
    return outer;
}
