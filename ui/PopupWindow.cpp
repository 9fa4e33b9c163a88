#include "PopupWindow.h"

#include "../res/resource.h"
#include "MainWindow.h"

const wchar_t popupTitle[] = L"" PRODUCT_NAME;
const wchar_t popupClassName[] = L"PnPOPUP";
HICON popupIcon = NULL;

namespace {

const int popupSize = 64;
const int iconSize = 32;

LRESULT OnPopupCreate(HWND window, LPARAM lParam)
{
    KeepTexts(window, lParam);
    const CREATESTRUCTW* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    popupIcon = LoadIconW(creation->hInstance, L"" EXE_ICON_NAME);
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
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(mainWindow, GWLP_HINSTANCE));
    return CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_ACCEPTFILES | WS_EX_TOPMOST, popupClassName, popupTitle,
                           WS_SYSMENU, mainRect.right - popupSize, mainRect.top, popupSize, popupSize, NULL, NULL,
                           instance, const_cast<UiTexts*>(&TextsOf(mainWindow)));
}

LRESULT CALLBACK PopupWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        return OnPopupCreate(window, lParam);
    case WM_PAINT:
        return OnPopupPaint(window);
    case WM_GETMINMAXINFO:
        return OnPopupGetMinMaxInfo(lParam);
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
