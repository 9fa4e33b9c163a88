/*
 * Creates the child controls as Win32 windows and looks after their text copies, tooltips and
 * fonts. Each Create goes through CreateOfClass, which stores the handle that ReadText and
 * AddToolTip then work on, so creation comes first. The destructors free only the text buffer and
 * the font; the child windows go with their parent.
 */
#include "Controls.h"

#include <cstddef>

// The tool record as far as lParam (44 bytes), which every common-controls
// version accepts.
static_assert(offsetof(TTTOOLINFOA, lParam) + sizeof(LPARAM) == 44, "TOOLINFO up to lParam");

LmWndCtrl::LmWndCtrl(int controlId) : id(controlId), textBuffer(NULL), capacity(1024)
{
}

LmWndCtrl::~LmWndCtrl()
{
    delete[] textBuffer;
}

void LmWndCtrl::CreateOfClass(const char* windowClass, HWND parent, const char* text, int x, int y, int width,
                              int height, DWORD style, DWORD extendedStyle)
{
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongA(parent, GWL_HINSTANCE));
    // For a child window the menu argument carries the control id, which WM_COMMAND later brings
    // back in its low word.
    hwnd = CreateWindowExA(extendedStyle, windowClass, text, style, x, y, width, height, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, NULL);
    SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 0);
}

void LmWndCtrl::ReadText()
{
    delete[] textBuffer;
    // Cleared first, so that a failed allocation does not leave the destructor a buffer already
    // freed.
    textBuffer = NULL;
    textBuffer = new char[capacity + 1];
    textBuffer[0] = '\0';  // GetWindowTextA leaves it untouched when the window is gone
    GetWindowTextA(hwnd, textBuffer, capacity);
}

void LmWndCtrl::AddToolTip(const char* text)
{
    if (hwnd == NULL)
        return;
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongA(hwnd, GWL_HINSTANCE));
    toolTipHwnd = CreateWindowExA(0, TOOLTIPS_CLASSA, NULL, TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, hwnd, NULL, instance, NULL);
    GetClientRect(hwnd, &toolInfo.rect);
    toolInfo.cbSize = TTTOOLINFOA_V2_SIZE;
    // The tooltip watches the control's mouse messages itself; its area is the client rectangle
    // taken above, which does not follow a later resize.
    toolInfo.uFlags = TTF_SUBCLASS;
    toolInfo.hwnd = hwnd;
    toolInfo.lpszText = const_cast<char*>(text);
    SendMessageA(toolTipHwnd, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&toolInfo));
}

LmWCButtonWithFont::LmWCButtonWithFont(int controlId) : LmWCButton(controlId), font(NULL)
{
}

LmWCButtonWithFont::~LmWCButtonWithFont()
{
    if (font != NULL)
        DeleteObject(font);
}

void LmWCButtonWithFont::Create(HWND parent, const char* text, int x, int y, int width, int height, DWORD style,
                                DWORD extendedStyle)
{
    LmWCButton::Create(parent, text, x, y, width, height, style, extendedStyle);
    // The base class has just set the default font, so font must be stored before Create to be
    // shown.
    HGDIOBJ shownFont = font != NULL ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT);
    SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(shownFont), 0);
}
