#include "MainWindow.h"

#include "../res/resource.h"
#include "../store/SettingsFile.h"
#include "ControlFont.h"
#include "Controls.h"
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

HWND popupWindow = NULL;
bool popupVisible = false;
// The five text controls' font, chosen at creation for the UI language.
ControlFont controlFont;

const wchar_t mainWindowClassName[] = L"Pindle";

namespace {

const wchar_t mainWindowTitle[] = L"Pindle Ver.1.5";
const int mainWindowWidth = 300;
const int mainWindowHeight = 100;

HFONT CreateToggleFont()
{
    return CreateFontW(18, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0, L"Webdings");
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
    int x = (GetSystemMetrics(SM_CXSCREEN) - mainWindowWidth) / 2;
    int y = (GetSystemMetrics(SM_CYSCREEN) - mainWindowHeight) / 2;
    return CreateWindowExW(WS_EX_ACCEPTFILES, mainWindowClassName, mainWindowTitle,
                           WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, x, y, mainWindowWidth, mainWindowHeight, NULL,
                           NULL, instance, const_cast<UiTexts*>(&texts));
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
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

LRESULT OnCreate(HWND window, WPARAM, LPARAM lParam)
{
    KeepTexts(window, lParam);
    const UiTexts& texts = TextsOf(window);
    const DWORD child = WS_CHILD | WS_VISIBLE;
    templateLabel.Create(window, texts.templateLabel.c_str(), 5, 5, 128, 12, child, 0);
    templateEdit.Create(window, settingsBlock.templateText, 10, 20, 270, 18, child | WS_TABSTOP | ES_AUTOHSCROLL,
                        WS_EX_CLIENTEDGE);
    confirmCheck.Create(window, texts.confirmCheck.c_str(), 10, 50, 110, 13, child | WS_TABSTOP | BS_AUTOCHECKBOX, 0);
    SendMessageW(confirmCheck.hwnd, BM_SETCHECK, settingsBlock.confirmOnCopy != 0 ? BST_CHECKED : BST_UNCHECKED, 0);
    saveButton.Create(window, texts.saveButton.c_str(), 140, 50, 70, 20, child | WS_TABSTOP, 0);
    keywordButton.Create(window, texts.keywordButton.c_str(), 215, 50, 64, 20, child | WS_TABSTOP, 0);
    controlFont.Choose(texts.language);
    for (HWND control : {templateLabel.hwnd, templateEdit.hwnd, confirmCheck.hwnd, saveButton.hwnd, keywordButton.hwnd})
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(controlFont.Font()), 0);

    popupToggle.font = CreateToggleFont();
    RECT client;
    GetClientRect(window, &client);
    popupToggle.Create(window, L"2", client.right - 20, 0, 20, 18,
                       child | WS_TABSTOP | BS_PUSHLIKE | BS_AUTOCHECKBOX, WS_EX_STATICEDGE);
    popupToggle.AddToolTip(texts.toggleToolTip.c_str());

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
