#include "MainWindow.h"

#include "../res/resource.h"
#include "../store/SettingsFile.h"
#include "ControlFonts.h"
#include "Controls.h"
#include "Dpi.h"
#include "DropBatch.h"
#include "PopupWindow.h"

#include <string>

// The six controls, each with its fixed id; they own only their text buffers
// and the toggle's font, so no other object's construction depends on them.
LmWCStatic templateLabel(IDC_TEMPLATE_LABEL);
LmWCEdit templateEdit(IDC_TEMPLATE_EDIT);
LmWCButton confirmCheck(IDC_CONFIRM_CHECK);
LmWCButton saveButton(IDC_SAVE_BUTTON);
LmWCButton keywordButton(IDC_KEYWORD_BUTTON);
LmWCButtonWithFont popupToggle(IDC_POPUP_TOGGLE);

ControlFont controlFont;

HWND popupWindow = NULL;
bool popupVisible = false;

const wchar_t mainWindowClassName[] = L"Pindle";

namespace {

const wchar_t mainWindowTitle[] = L"Pindle Ver.1.5";
const SIZE mainWindowSizeAt96 = {300, 100};
const DWORD mainWindowStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
const DWORD mainWindowExtendedStyle = WS_EX_ACCEPTFILES;

// The controls' places at 96 DPI; the toggle's x counts back from the
// client area's right edge, so it stays in the corner at every scale.
const Place labelPlace = {5, 5, 128, 12};
const Place editPlace = {10, 20, 270, 18};
const Place checkPlace = {10, 50, 110, 13};
const Place savePlace = {140, 50, 70, 20};
const Place keywordPlace = {215, 50, 64, 20};
const Place togglePlace = {20, 0, 20, 18};

Place TogglePlace(HWND window, UINT dpi)
{
    RECT client;
    GetClientRect(window, &client);
    Place place = ScaledPlace(togglePlace, dpi);
    place.x = client.right - place.x;
    return place;
}

void MoveTo(const LmWndCtrl& control, const Place& place)
{
    MoveWindow(control.hwnd, place.x, place.y, place.width, place.height, TRUE);
}

// The five controls that share the GUI font get the one for dpi; then the
// font they drew in before is deleted.
void GiveSharedFont(UINT dpi, UiLanguage language)
{
    HFONT font = CreateControlFont(dpi, language);
    const LmWndCtrl* shared[] = {&templateLabel, &templateEdit, &confirmCheck, &saveButton, &keywordButton};
    for (const LmWndCtrl* control : shared)
        SendMessageW(control->hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    controlFont.Replace(font);
}

// Likewise the toggle, which owns its font.
void GiveToggleFont(UINT dpi)
{
    HFONT font = CreateToggleFont(dpi);
    HGDIOBJ shown = font != NULL ? static_cast<HGDIOBJ>(font) : static_cast<HGDIOBJ>(controlFont.Font());
    SendMessageW(popupToggle.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(shown), TRUE);
    if (popupToggle.font != NULL)
        DeleteObject(popupToggle.font);
    popupToggle.font = font;
}

// The new DPI comes with the message: GetDpiForWindow may still tell the
// old one while it is handled.
LRESULT OnDpiChanged(HWND window, WPARAM wParam, LPARAM lParam)
{
    const UINT dpi = HIWORD(wParam);
    const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
    SetWindowPos(window, NULL, suggested->left, suggested->top, suggested->right - suggested->left,
                 suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
    MoveTo(templateLabel, ScaledPlace(labelPlace, dpi));
    MoveTo(templateEdit, ScaledPlace(editPlace, dpi));
    MoveTo(confirmCheck, ScaledPlace(checkPlace, dpi));
    MoveTo(saveButton, ScaledPlace(savePlace, dpi));
    MoveTo(keywordButton, ScaledPlace(keywordPlace, dpi));
    MoveTo(popupToggle, TogglePlace(window, dpi));
    GetClientRect(popupToggle.hwnd, &popupToggle.toolInfo.rect);
    SendMessageW(popupToggle.toolTipHwnd, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&popupToggle.toolInfo));
    GiveSharedFont(dpi, TextsOf(window).language);
    GiveToggleFont(dpi);
    return 0;
}

void OnConfirmCheck()
{
    // The box's own tick is the truth: Esc reaches here as IDCANCEL, which is
    // this control's id, without the box changing.
    LRESULT state = SendMessageW(confirmCheck.hwnd, BM_GETCHECK, 0, 0);
    settingsBlock.confirmOnCopy = state == BST_CHECKED ? 1 : 0;
}

void OnSave(HWND window)
{
    templateEdit.ReadText();
    lstrcpyA(settingsBlock.templateText, templateEdit.textBuffer);
    if (settingsFile.Write() == 0)
        MessageBoxW(window, TextsOf(window).saved.c_str(), L"" PRODUCT_NAME, MB_OK | MB_ICONINFORMATION);
}

void OnTogglePopup()
{
    // The flag is flipped here, not read from the button. Both start off and the automatic check
    // box flips itself on each click, so they stay in step: the first click shows the popup, the
    // second hides it.
    popupVisible = !popupVisible;
    ShowWindow(popupWindow, popupVisible ? SW_SHOW : SW_HIDE);
}

}  // namespace

bool RegisterWindowClasses(HINSTANCE instance)
{
    WNDCLASSW windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = MainWndProc;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, L"" EXE_ICON_NAME);
    windowClass.hCursor = LoadCursorA(NULL, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszMenuName = NULL;
    windowClass.lpszClassName = mainWindowClassName;
    if (RegisterClassW(&windowClass) == 0)
        return false;
    windowClass.lpfnWndProc = PopupWndProc;
    windowClass.lpszClassName = popupClassName;
    return RegisterClassW(&windowClass) != 0;
}

HWND CreateMainWindow(HINSTANCE instance, const UiTexts& texts)
{
    // Made for the system's DPI, the primary monitor's; the creation handler
    // sizes it again if the window's own DPI differs.
    const SIZE size = OuterSizeForDpi(mainWindowSizeAt96, mainWindowStyle, mainWindowExtendedStyle, SystemDpi());
    int x = (GetSystemMetrics(SM_CXSCREEN) - size.cx) / 2;
    int y = (GetSystemMetrics(SM_CYSCREEN) - size.cy) / 2;
    return CreateWindowExW(mainWindowExtendedStyle, mainWindowClassName, mainWindowTitle, mainWindowStyle, x, y,
                           size.cx, size.cy, NULL, NULL, instance, const_cast<UiTexts*>(&texts));
}

const UiTexts& TextsOf(HWND window)
{
    return *reinterpret_cast<const UiTexts*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

void KeepTexts(HWND window, LPARAM creation)
{
    const CREATESTRUCTW* created = reinterpret_cast<const CREATESTRUCTW*>(creation);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created->lpCreateParams));
}

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        return OnCreate(window, wParam, lParam);
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_COMMAND:
        return OnCommand(window, wParam, lParam);
    case WM_DROPFILES:
        OnDropFiles(window, wParam, TextsOf(window));
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_DPICHANGED:
        return OnDpiChanged(window, wParam, lParam);
    case WM_NCDESTROY:
        controlFont.Replace(NULL);
        return DefWindowProcW(window, message, wParam, lParam);
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

LRESULT OnCreate(HWND window, WPARAM, LPARAM lParam)
{
    KeepTexts(window, lParam);
    const UiTexts& texts = TextsOf(window);
    const UINT dpi = DpiOfWindow(window);
    const SIZE size = OuterSizeForDpi(mainWindowSizeAt96, mainWindowStyle, mainWindowExtendedStyle, dpi);
    RECT outer;
    GetWindowRect(window, &outer);
    if (outer.right - outer.left != size.cx || outer.bottom - outer.top != size.cy)
        SetWindowPos(window, NULL, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    const DWORD child = WS_CHILD | WS_VISIBLE;
    Place place = ScaledPlace(labelPlace, dpi);
    templateLabel.Create(window, texts.templateLabel.c_str(), place.x, place.y, place.width, place.height, child, 0);
    place = ScaledPlace(editPlace, dpi);
    templateEdit.Create(window, settingsBlock.templateText, place.x, place.y, place.width, place.height,
                        child | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE);
    place = ScaledPlace(checkPlace, dpi);
    confirmCheck.Create(window, texts.confirmCheck.c_str(), place.x, place.y, place.width, place.height,
                        child | WS_TABSTOP | BS_AUTOCHECKBOX, 0);
    SendMessageW(confirmCheck.hwnd, BM_SETCHECK, settingsBlock.confirmOnCopy != 0 ? BST_CHECKED : BST_UNCHECKED, 0);
    place = ScaledPlace(savePlace, dpi);
    saveButton.Create(window, texts.saveButton.c_str(), place.x, place.y, place.width, place.height,
                      child | WS_TABSTOP, 0);
    place = ScaledPlace(keywordPlace, dpi);
    keywordButton.Create(window, texts.keywordButton.c_str(), place.x, place.y, place.width, place.height,
                         child | WS_TABSTOP, 0);

    popupToggle.font = CreateToggleFont(dpi);
    place = TogglePlace(window, dpi);
    popupToggle.Create(window, L"2", place.x, place.y, place.width, place.height,
                       child | WS_TABSTOP | BS_PUSHLIKE | BS_AUTOCHECKBOX, WS_EX_STATICEDGE);
    popupToggle.AddToolTip(texts.toggleToolTip.c_str());
    // The controls keep the stock GUI font they were made with where that is
    // the font for this DPI and language.
    GiveSharedFont(dpi, texts.language);

    ShowWindow(window, SW_SHOW);
    return 0;
}

void OnDropFiles(HWND window, WPARAM wParam, const UiTexts& texts)
{
    // The batch gets the template as the edit box holds it now, in a copy of
    // this call's own: a drop inside one of its boxes reads the box again.
    templateEdit.ReadText();
    const std::string templateText = templateEdit.textBuffer;
    ProcessDroppedFiles(window, reinterpret_cast<HDROP>(wParam), templateText.c_str(),
                        settingsBlock.confirmOnCopy != 0, texts);
}

LRESULT OnCommand(HWND window, WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_CONFIRM_CHECK:
        OnConfirmCheck();
        return 0;
    case IDC_SAVE_BUTTON:
        OnSave(window);
        return 0;
    case IDC_KEYWORD_BUTTON:
        MessageBoxW(window, TextsOf(window).keywordHelp.c_str(), TextsOf(window).keywordCaption.c_str(),
                    MB_OK | MB_ICONINFORMATION);
        return 0;
    case IDC_POPUP_TOGGLE:
        OnTogglePopup();
        return 0;
    default:
        return DefWindowProcW(window, WM_COMMAND, wParam, lParam);
    }
}
