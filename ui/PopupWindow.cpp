#include "PopupWindow.h"

#include "../res/resource.h"
#include "Dpi.h"
#include "MainWindow.h"

#include <cstdlib>

const wchar_t popupTitle[] = L"" PRODUCT_NAME;
const wchar_t popupClassName[] = L"PnPOPUP";
HICON popupIcon = NULL;
int popupIconSize = 32;

namespace {

const SIZE popupSizeAt96 = {64, 64};
// An overlapped window gets a caption whether asked or not: its frame has one.
const DWORD popupStyle = WS_SYSMENU;
const DWORD popupFrameStyle = WS_CAPTION | WS_SYSMENU;
const DWORD popupExtendedStyle = WS_EX_TOOLWINDOW | WS_EX_ACCEPTFILES | WS_EX_TOPMOST;
// The sizes Pindle.ico holds.
const int iconSizes[] = {16, 20, 24, 32, 40, 48, 64, 256};

SIZE PopupSize(UINT dpi)
{
    return OuterSizeForDpi(popupSizeAt96, popupFrameStyle, popupExtendedStyle, dpi);
}

// The icon's size the nearest to 32 pixels at 96 DPI scaled to dpi.
int IconSizeForDpi(UINT dpi)
{
    const int wanted = ScaledLength(32, dpi);
    int nearest = iconSizes[0];
    for (int size : iconSizes)
        if (std::abs(size - wanted) < std::abs(nearest - wanted))
            nearest = size;
    return nearest;
}

// The popup's icon at the size for dpi; the one drawn before is destroyed.
void LoadPopupIcon(HINSTANCE instance, UINT dpi)
{
    const int size = IconSizeForDpi(dpi);
    HICON icon = static_cast<HICON>(LoadImageW(instance, L"" EXE_ICON_NAME, IMAGE_ICON, size, size, 0));
    if (popupIcon != NULL)
        DestroyIcon(popupIcon);
    popupIcon = icon;
    popupIconSize = size;
}

LRESULT OnPopupCreate(HWND window, LPARAM lParam)
{
    KeepTexts(window, lParam);
    const CREATESTRUCTW* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    LoadPopupIcon(creation->hInstance, DpiOfWindow(window));
    return 0;
}

LRESULT OnPopupDpiChanged(HWND window, WPARAM wParam, LPARAM lParam)
{
    const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
    SetWindowPos(window, NULL, suggested->left, suggested->top, suggested->right - suggested->left,
                 suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
    LoadPopupIcon(reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window, GWLP_HINSTANCE)), HIWORD(wParam));
    InvalidateRect(window, NULL, TRUE);
    return 0;
}

LRESULT OnPopupPaint(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    DrawIconEx(dc, (client.right - popupIconSize) / 2, (client.bottom - popupIconSize) / 2, popupIcon, popupIconSize,
               popupIconSize, 0, NULL, DI_NORMAL);
    EndPaint(window, &paint);
    return 0;
}

// A new overlapped window is held to the system's minimum tracking size,
// which is wider than the popup; the popup must lie over the corner exactly.
LRESULT OnPopupGetMinMaxInfo(HWND window, LPARAM lParam)
{
    MINMAXINFO* limits = reinterpret_cast<MINMAXINFO*>(lParam);
    const SIZE size = PopupSize(DpiOfWindow(window));
    limits->ptMinTrackSize.x = size.cx;
    limits->ptMinTrackSize.y = size.cy;
    return 0;
}

}  // namespace

HWND CreatePopupWindow(HWND mainWindow)
{
    RECT mainRect;
    GetWindowRect(mainWindow, &mainRect);
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(mainWindow, GWLP_HINSTANCE));
    const SIZE size = PopupSize(DpiOfWindow(mainWindow));
    return CreateWindowExW(popupExtendedStyle, popupClassName, popupTitle, popupStyle, mainRect.right - size.cx,
                           mainRect.top, size.cx, size.cy, NULL, NULL, instance,
                           const_cast<UiTexts*>(&TextsOf(mainWindow)));
}

LRESULT CALLBACK PopupWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        return OnPopupCreate(window, lParam);
    case WM_PAINT:
        return OnPopupPaint(window);
    case WM_GETMINMAXINFO:
        return OnPopupGetMinMaxInfo(window, lParam);
    case WM_DPICHANGED:
        return OnPopupDpiChanged(window, wParam, lParam);
    case WM_CLOSE:
        // Closing hides: the toggle's own command hides the popup and keeps
        // the toggle's pushed look in step.
        SendMessageW(popupToggle.hwnd, BM_CLICK, 0, 0);
        return 0;
    case WM_DROPFILES:
        OnDropFiles(window, wParam, TextsOf(window));
        return DefWindowProcW(window, message, wParam, lParam);
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}
