#include "PopupWindow.h"

#include "../res/resource.h"
#include "MainWindow.h"

const char popupTitle[] = PRODUCT_NAME;
const char popupClassName[] = "PnPOPUP";
HICON popupIcon = NULL;

namespace {

const int popupSize = 64;
const int iconSize = 32;

LRESULT OnPopupCreate(LPARAM lParam)
{
    const CREATESTRUCTA* creation = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    popupIcon = LoadIconA(creation->hInstance, EXE_ICON_NAME);
    return 0;
}

LRESULT OnPopupPaint(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    DrawIcon(dc, (client.right - iconSize) / 2, (client.bottom - iconSize) / 2, popupIcon);
    EndPaint(window, &paint);
    return 0;
}

// A new overlapped window is held to the system's minimum tracking size,
// which is wider than 64 pixels; the popup must lie over the corner exactly.
LRESULT OnPopupGetMinMaxInfo(LPARAM lParam)
{
    MINMAXINFO* limits = reinterpret_cast<MINMAXINFO*>(lParam);
    limits->ptMinTrackSize.x = popupSize;
    limits->ptMinTrackSize.y = popupSize;
    return 0;
}

}  // namespace

HWND CreatePopupWindow(HWND mainWindow)
{
    RECT mainRect;
    GetWindowRect(mainWindow, &mainRect);
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongA(mainWindow, GWL_HINSTANCE));
    return CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_ACCEPTFILES | WS_EX_TOPMOST, popupClassName, popupTitle,
                           WS_SYSMENU, mainRect.right - popupSize, mainRect.top, popupSize, popupSize, NULL, NULL,
                           instance, NULL);
}

LRESULT CALLBACK PopupWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        return OnPopupCreate(lParam);
    case WM_PAINT:
        return OnPopupPaint(window);
    case WM_GETMINMAXINFO:
        return OnPopupGetMinMaxInfo(lParam);
    case WM_CLOSE:
        // Closing hides: the toggle's own command hides the popup and keeps
        // the toggle's pushed look in step.
        SendMessageA(popupToggle.hwnd, BM_CLICK, 0, 0);
        return 0;
    case WM_DROPFILES:
        OnDropFiles(window, wParam);
        return DefWindowProcA(window, message, wParam, lParam);
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}
