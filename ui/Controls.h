// Thin wrappers over the main window's child controls. Each is given its
// control id (res/resource.h) at construction. The controls are Unicode
// windows, but for the template's edit box, which holds the template as the
// system's ANSI bytes.
#pragma once
#include <windows.h>
#include <commctrl.h>

class LmWndCtrl {
public:
    explicit LmWndCtrl(int controlId);
    ~LmWndCtrl();

    // Replaces textBuffer with a fresh one holding at most capacity - 1 bytes
    // of the control's text; an earlier buffer is no longer valid afterwards.
    void ReadText();
    // Attaches a tooltip showing text (which must outlive the program's windows).
    void AddToolTip(const wchar_t* text);

    int id;
    HWND hwnd;
    HWND toolTipHwnd;
    TOOLINFOW toolInfo;
    char* textBuffer;
    int capacity;

protected:
    void CreateOfClass(const wchar_t* windowClass, HWND parent, const wchar_t* text, int x, int y, int width,
                       int height, DWORD style, DWORD extendedStyle);
    // An ANSI window, for the edit box alone.
    void CreateOfClass(const char* windowClass, HWND parent, const char* text, int x, int y, int width,
                       int height, DWORD style, DWORD extendedStyle);

private:
    LmWndCtrl(const LmWndCtrl&);
    LmWndCtrl& operator=(const LmWndCtrl&);
};

class LmWCStatic : public LmWndCtrl {
public:
    using LmWndCtrl::LmWndCtrl;
    void Create(HWND parent, const wchar_t* text, int x, int y, int width, int height, DWORD style, DWORD extendedStyle)
    {
        CreateOfClass(L"STATIC", parent, text, x, y, width, height, style, extendedStyle);
    }
};

// An ANSI edit box: what the user types is kept in the code page, as the
// template is stored.
class LmWCEdit : public LmWndCtrl {
public:
    using LmWndCtrl::LmWndCtrl;
    void Create(HWND parent, const char* text, int x, int y, int width, int height, DWORD style, DWORD extendedStyle)
    {
        CreateOfClass("EDIT", parent, text, x, y, width, height, style, extendedStyle);
    }
};

class LmWCButton : public LmWndCtrl {
public:
    using LmWndCtrl::LmWndCtrl;
    void Create(HWND parent, const wchar_t* text, int x, int y, int width, int height, DWORD style, DWORD extendedStyle)
    {
        CreateOfClass(L"BUTTON", parent, text, x, y, width, height, style, extendedStyle);
    }
};

// A button that draws in a font of its own, which it owns once stored.
class LmWCButtonWithFont : public LmWCButton {
public:
    explicit LmWCButtonWithFont(int controlId);
    ~LmWCButtonWithFont();
    void Create(HWND parent, const wchar_t* text, int x, int y, int width, int height, DWORD style, DWORD extendedStyle);

    HFONT font;
};
