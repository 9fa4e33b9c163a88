/*
 * Builds the main window and turns its messages into settings changes, saves, message boxes and
 * drop batches. OnCreate fills the controls from settingsBlock; after that OnCommand picks a
 * handler by control id, and OnDropFiles serves drops on this window and on the popup. The check
 * box writes to settingsBlock at once, whereas an edited template reaches it only on save, though
 * a drop already uses the edited text. Both classes must be registered before CreateMainWindow
 * runs.
 */
#include "MainWindow.h"

#include "../res/resource.h"
#include "../store/SettingsFile.h"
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

const char mainWindowClassName[] = "Pindle";

namespace {

const char mainWindowTitle[] = "Pindle Ver.1.5";
// The outer size, caption and borders included; the client area that OnCreate lays out is smaller.
const int mainWindowWidth = 300;
const int mainWindowHeight = 100;

const char toggleToolTip[] = "ポップアップ ウィンドウを表示/非表示";
const char savedMessage[] = "保存しました。";
const char keywordCaption[] = "キーワード";
// MessageBoxA takes this as plain text, not as a format, so %n and %% appear just as written.
const char keywordHelp[] =
    "%n : ファイル名（パスは含まず）\n%w : 画像の幅\n%h : 画像の高さ\n%s : ファイル サイズ\n%% : %";

HFONT CreateToggleFont()
{
    return CreateFontA(18, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0, "Webdings");
}

void OnConfirmCheck()
{
    // The box's own tick is the truth: Esc reaches here as IDCANCEL, which is
    // this control's id, without the box changing.
    LRESULT state = SendMessageA(confirmCheck.hwnd, BM_GETCHECK, 0, 0);
    // Only memory changes here, and the next drop already follows it.
    settingsBlock.confirmOnCopy = state == BST_CHECKED ? 1 : 0;
}

void OnSave(HWND window)
{
    // The block takes the template from textBuffer, so the box is read first; confirmOnCopy is
    // already current from OnConfirmCheck. Only a Write result of 0 brings up the saved message.
    templateEdit.ReadText();
    lstrcpyA(settingsBlock.templateText, templateEdit.textBuffer);
    if (settingsFile.Write() == 0)
        MessageBoxA(window, savedMessage, PRODUCT_NAME, MB_OK | MB_ICONINFORMATION);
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
    WNDCLASSA windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = MainWndProc;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, EXE_ICON_NAME);
    windowClass.hCursor = LoadCursorA(NULL, IDC_ARROW);
    // A class brush names a system colour by its index plus one, since index 0 would otherwise
    // look like no brush.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszMenuName = NULL;
    windowClass.lpszClassName = mainWindowClassName;
    if (RegisterClassA(&windowClass) == 0)
        return false;
    // The popup's class differs only in procedure and name; icon, cursor, background and redraw
    // style carry over from the record above.
    windowClass.lpfnWndProc = PopupWndProc;
    windowClass.lpszClassName = popupClassName;
    return RegisterClassA(&windowClass) != 0;
}

HWND CreateMainWindow(HINSTANCE instance)
{
    // On a 1024 by 768 screen this gives x = (1024 - 300) / 2 = 362 and y = (768 - 100) / 2 = 334.
    int x = (GetSystemMetrics(SM_CXSCREEN) - mainWindowWidth) / 2;
    int y = (GetSystemMetrics(SM_CYSCREEN) - mainWindowHeight) / 2;
    return CreateWindowExA(WS_EX_ACCEPTFILES, mainWindowClassName, mainWindowTitle,
                           WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, x, y, mainWindowWidth, mainWindowHeight, NULL,
                           NULL, instance, NULL);
}

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        return OnCreate(window, wParam, lParam);
    case WM_DESTROY:
        // Ends the thread's message loop, so the program's life follows this window and not the
        // popup.
        PostQuitMessage(0);
        return 0;
    case WM_COMMAND:
        return OnCommand(window, wParam, lParam);
    case WM_DROPFILES:
        OnDropFiles(window, wParam);
        return DefWindowProcA(window, message, wParam, lParam);
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

LRESULT OnCreate(HWND window, WPARAM, LPARAM)
{
    const DWORD child = WS_CHILD | WS_VISIBLE;
    templateLabel.Create(window, "テンプレート:", 5, 5, 128, 12, child, 0);
    templateEdit.Create(window, settingsBlock.templateText, 10, 20, 270, 18, child | WS_TABSTOP | ES_AUTOHSCROLL,
                        WS_EX_CLIENTEDGE);
    confirmCheck.Create(window, "コピー時に確認する", 10, 50, 110, 13, child | WS_TABSTOP | BS_AUTOCHECKBOX, 0);
    // BM_SETCHECK sends no click notification, so OnConfirmCheck does not run during creation.
    SendMessageA(confirmCheck.hwnd, BM_SETCHECK, settingsBlock.confirmOnCopy != 0 ? BST_CHECKED : BST_UNCHECKED, 0);
    saveButton.Create(window, "設定を保存", 140, 50, 70, 20, child | WS_TABSTOP, 0);
    keywordButton.Create(window, "キーワード", 215, 50, 64, 20, child | WS_TABSTOP, 0);

    // Stored before Create, which hands it to the button; the face is a symbol font, so the
    // caption "2" appears as a picture.
    popupToggle.font = CreateToggleFont();
    RECT client;
    GetClientRect(window, &client);
    // Sits flush with the right edge: a client width of 294 puts it at x = 274. BS_PUSHLIKE makes
    // the check box look like a button that stays down while ticked.
    popupToggle.Create(window, "2", client.right - 20, 0, 20, 18,
                       child | WS_TABSTOP | BS_PUSHLIKE | BS_AUTOCHECKBOX, WS_EX_STATICEDGE);
    popupToggle.AddToolTip(toggleToolTip);

    // The window is created without WS_VISIBLE and shown only now, with its controls in place.
    ShowWindow(window, SW_SHOW);
    return 0;
}

void OnDropFiles(HWND window, WPARAM wParam)
{
    // The batch gets the template as the edit box holds it now, in a copy of
    // this call's own: a drop inside one of its boxes reads the box again.
    templateEdit.ReadText();
    const std::string templateText = templateEdit.textBuffer;
    ProcessDroppedFiles(window, reinterpret_cast<HDROP>(wParam), templateText.c_str(),
                        settingsBlock.confirmOnCopy != 0);
}

LRESULT OnCommand(HWND window, WPARAM wParam, LPARAM lParam)
{
    // The notification code in the high word is not looked at; the edit box's own notifications
    // end in the default case.
    switch (LOWORD(wParam)) {
    case IDC_CONFIRM_CHECK:
        OnConfirmCheck();
        return 0;
    case IDC_SAVE_BUTTON:
        OnSave(window);
        return 0;
    case IDC_KEYWORD_BUTTON:
        MessageBoxA(window, keywordHelp, keywordCaption, MB_OK | MB_ICONINFORMATION);
        return 0;
    case IDC_POPUP_TOGGLE:
        OnTogglePopup();
        return 0;
    default:
        return DefWindowProcA(window, WM_COMMAND, wParam, lParam);
    }
}
