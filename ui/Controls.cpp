/*
 * Creates child controls, reads their text and gives them tooltips. The Create methods pass a
 * window class to CreateOfClass, whose two overloads lead through one template to the Unicode or
 * the ANSI creation call. The window handle they store is what ReadText and AddToolTip then work
 * on, so Create comes first. Each object owns its text buffer, and the button with a font owns
 * that font as well.
 */
#include "Controls.h"

#include <cstddef>

// The tool record as far as lParam (44 bytes), which every common-controls
// version accepts.
static_assert(offsetof(TTTOOLINFOW, lParam) + sizeof(LPARAM) == 44, "TOOLINFO up to lParam");

LmWndCtrl::LmWndCtrl(int controlId) : id(controlId), textBuffer(NULL), capacity(1024)
{
}

LmWndCtrl::~LmWndCtrl()
{
    delete[] textBuffer;
}

namespace {

HWND CreateWindowIn(DWORD extendedStyle, const wchar_t* windowClass, const wchar_t* text, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU id, HINSTANCE instance)
{
    return CreateWindowExW(extendedStyle, windowClass, text, style, x, y, width, height, parent, id, instance, NULL);
}

// The character type of the class name and text selects this overload, and with it whether the
// window is an ANSI one.
HWND CreateWindowIn(DWORD extendedStyle, const char* windowClass, const char* text, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU id, HINSTANCE instance)
{
    return CreateWindowExA(extendedStyle, windowClass, text, style, x, y, width, height, parent, id, instance, NULL);
}

// The module instance is taken from the parent window, so callers need not pass it. For a child
// window the menu argument carries the control id, which comes back in WM_COMMAND.
template <typename Char>
HWND CreateControl(int id, const Char* windowClass, HWND parent, const Char* text, int x, int y, int width,
                   int height, DWORD style, DWORD extendedStyle)
{
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE));
    HWND hwnd = CreateWindowIn(extendedStyle, windowClass, text, style, x, y, width, height, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance);
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 0);
    return hwnd;
}

}  // namespace

void LmWndCtrl::CreateOfClass(const wchar_t* windowClass, HWND parent, const wchar_t* text, int x, int y, int width,
                              int height, DWORD style, DWORD extendedStyle)
{
    hwnd = CreateControl(id, windowClass, parent, text, x, y, width, height, style, extendedStyle);
}

void LmWndCtrl::CreateOfClass(const char* windowClass, HWND parent, const char* text, int x, int y, int width,
                              int height, DWORD style, DWORD extendedStyle)
{
    hwnd = CreateControl(id, windowClass, parent, text, x, y, width, height, style, extendedStyle);
}

void LmWndCtrl::ReadText()
{
    delete[] textBuffer;
    // Cleared before the allocation: if new throws, the destructor must not delete the old buffer
    // a second time.
    textBuffer = NULL;
    textBuffer = new char[capacity + 1];
    textBuffer[0] = '\0';  // GetWindowTextA leaves it untouched when the window is gone
    // The count includes the closing NUL, so a capacity of 1024 gives at most 1023 bytes of text;
    // longer text is cut.
    GetWindowTextA(hwnd, textBuffer, capacity);
}

void LmWndCtrl::AddToolTip(const wchar_t* text)
{
    if (hwnd == NULL)
        return;
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(hwnd, GWLP_HINSTANCE));
    toolTipHwnd = CreateWindowExW(0, TOOLTIPS_CLASSW, NULL, TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, hwnd, NULL, instance, NULL);
    // The tool is this rectangle of the control's client area, so it has to be set again with
    // TTM_NEWTOOLRECTW when the control is resized. The record stays a member because that message
    // needs it again.
    GetClientRect(hwnd, &toolInfo.rect);
    toolInfo.cbSize = TTTOOLINFOW_V2_SIZE;
    // The tooltip subclasses the control to see its mouse messages; no message loop has to relay
    // them.
    toolInfo.uFlags = TTF_SUBCLASS;
    toolInfo.hwnd = hwnd;
    toolInfo.lpszText = const_cast<wchar_t*>(text);
    SendMessageW(toolTipHwnd, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&toolInfo));
}

LmWCButtonWithFont::LmWCButtonWithFont(int controlId) : LmWCButton(controlId), font(NULL)
{
}

LmWCButtonWithFont::~LmWCButtonWithFont()
{
    if (font != NULL)
        DeleteObject(font);
}

// Store font before this call for the button to start in it. A font stored later needs its own
// WM_SETFONT, and the one it replaces is then the caller's to delete.
void LmWCButtonWithFont::Create(HWND parent, const wchar_t* text, int x, int y, int width, int height, DWORD style,
                                DWORD extendedStyle)
{
    LmWCButton::Create(parent, text, x, y, width, height, style, extendedStyle);
    HGDIOBJ shownFont = font != NULL ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT);
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(shownFont), 0);
}
