/*
 * Tells which icon a message box shows by comparing two sets of 32 x 32 pixels: a copy of the
 * screen at the icon control's place, and a system icon drawn in memory on the same background
 * colour. One reading goes from the control lookup through the checks for no icon to the two
 * comparisons. As the copy comes from the screen, the icon must be painted and uncovered when it
 * is read, so a second entry point repeats the reading until a known icon appears or time runs
 * out.
 */
#include "BoxIcon.h"

#include <vector>

namespace {

const int iconSize = 32;

// Row by row, so pixel (x, y) is at y * 32 + x and index 0 is the top-left one, which the
// comparison takes as background.
std::vector<COLORREF> Pixels(HDC dc)
{
    std::vector<COLORREF> pixels;
    for (int y = 0; y < iconSize; ++y)
        for (int x = 0; x < iconSize; ++x)
            pixels.push_back(GetPixel(dc, x, y));
    return pixels;
}

// What the icon control shows on screen...
std::vector<COLORREF> ScreenPixels(HWND control)
{
    RECT place;
    GetWindowRect(control, &place);
    HDC screen = GetDC(NULL);
    HDC copy = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, iconSize, iconSize);
    HGDIOBJ old = SelectObject(copy, bitmap);
    BitBlt(copy, 0, 0, iconSize, iconSize, screen, place.left, place.top, SRCCOPY);
    std::vector<COLORREF> pixels = Pixels(copy);
    SelectObject(copy, old);
    DeleteObject(bitmap);
    DeleteDC(copy);
    ReleaseDC(NULL, screen);
    return pixels;
}

// ...against a system icon drawn here on the same background, taken from the
// control's top-left pixel, where no system icon draws.
std::vector<COLORREF> SystemIconPixels(LPCSTR name, COLORREF background)
{
    HDC screen = GetDC(NULL);
    HDC canvas = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, iconSize, iconSize);
    HGDIOBJ old = SelectObject(canvas, bitmap);
    RECT area = {0, 0, iconSize, iconSize};
    HBRUSH brush = CreateSolidBrush(background);
    FillRect(canvas, &area, brush);
    DeleteObject(brush);
    DrawIcon(canvas, 0, 0, LoadIconA(NULL, name));
    std::vector<COLORREF> pixels = Pixels(canvas);
    SelectObject(canvas, old);
    DeleteObject(bitmap);
    DeleteDC(canvas);
    ReleaseDC(NULL, screen);
    return pixels;
}

}  // namespace

HWND MessageBoxIconControl(HWND box)
{
    HWND icon = GetDlgItem(box, 0x14);
    return icon != NULL ? icon : GetDlgItem(box, 0x440);
}

BoxIcon MessageBoxIcon(HWND box)
{
    HWND icon = MessageBoxIconControl(box);
    // The handle is only compared with null, never used: it is another process's.
    if (icon == NULL || !IsWindowVisible(icon) || SendMessageA(icon, STM_GETICON, 0, 0) == 0)
        return noIcon;
    std::vector<COLORREF> shown = ScreenPixels(icon);
    if (shown == SystemIconPixels(IDI_EXCLAMATION, shown[0]))
        return warningIcon;
    if (shown == SystemIconPixels(IDI_ASTERISK, shown[0]))
        return informationIcon;
    return otherIcon;
}

BoxIcon PaintedMessageBoxIcon(HWND box, DWORD timeoutMs)
{
    const DWORD start = GetTickCount();
    BoxIcon icon = MessageBoxIcon(box);
    // The unsigned difference stays right when the tick count wraps to zero. With a limit of 0 the
    // box is still read once.
    while (icon == otherIcon && GetTickCount() - start < timeoutMs) {
        Sleep(20);
        icon = MessageBoxIcon(box);
    }
    return icon;
}
