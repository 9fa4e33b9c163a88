// Looks at another program's windows the way the end-to-end run needs it:
// reads one command per line from stdin and answers with one JSON line.
// Texts go out as hex of their ANSI bytes ("text", "message") and of their
// UTF-16LE units ("wtext", "wmessage"), so the run decodes them itself; each
// window also says whether it is a Unicode window ("unicode", from
// IsWindowUnicode: Wine keeps a text in UTF-16 on ANSI windows too, so the
// texts alone do not tell the two kinds apart).
//   locale             the ANSI code page and the user's UI language
//   windows            every top-level window
//   children HWND      the child windows, with id, text and check state
//   focus HWND         the focus window of the thread that owns HWND
//   box HWND           a message box: caption, text, icon, buttons
//   hit HWND CODE      the middle of HWND's points that hit-test as CODE
//                      (HTCAPTION 2, HTCLOSE 20), or null
//   toplevel X Y       the top-level window at a screen point and the X11
//                      window Wine made for it
//   state HWND         whether HWND exists and is visible, without asking
//                      its thread (a box going away answers no WM_GETTEXT)
//   drawn HWND         whether HWND is visible with nothing left to paint
//                      in it or its children
//   sync HWND          returns once HWND's thread has handled what was sent
//                      or posted to it before (false: it did not answer)
//   clipboard          the clipboard's CF_TEXT bytes
//   uclipboard         the clipboard's CF_UNICODETEXT units
//   formats            the clipboard's formats in the order it lists them
//   setclip HEX        puts the bytes on the clipboard as CF_TEXT
//   holdclip on|off    holds the clipboard open, as another program would,
//                      with a window of its own, or lets it go
//   close HWND         sends WM_CLOSE (clean-up only)
// Control texts are read with WM_GETTEXT: GetWindowTextA does not read
// another process's controls.
#include "../windows/BoxIcon.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string Unhex(const char* text)
{
    std::string out;
    for (; text[0] && text[1]; text += 2) {
        char pair[3] = {text[0], text[1], 0};
        out += char(std::strtoul(pair, NULL, 16));
    }
    return out;
}

std::string Number(long long value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%lld", value);
    return text;
}

std::string Handle(HWND window)
{
    return Number(static_cast<long long>(reinterpret_cast<UINT_PTR>(window)));
}

HWND ParseHandle(const char* text)
{
    return reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::strtoull(text, NULL, 0)));
}

std::string WideHex(const wchar_t* units)
{
    std::string bytes;
    for (; *units; ++units) {
        bytes += char(*units & 0xFF);
        bytes += char(*units >> 8);
    }
    return Hex(bytes);
}

// Room for the whole text: a confirmation of thousands of lines included.
size_t TextRoom(HWND window)
{
    DWORD_PTR length = 0;
    SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length);
    return size_t(length) * 2 + 8192;
}

std::string WindowText(HWND window)
{
    std::vector<char> text(TextRoom(window), '\0');
    SendMessageTimeoutA(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                        2000, NULL);
    return text.data();
}

// The text as the window holds it, for names the code page cannot hold.
std::string WideWindowTextHex(HWND window)
{
    std::vector<wchar_t> text(TextRoom(window), L'\0');
    SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                        2000, NULL);
    return WideHex(text.data());
}

std::string ClassName(HWND window)
{
    char name[256] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::string Rect(HWND window)
{
    RECT place = {};
    GetWindowRect(window, &place);
    return "[" + Number(place.left) + "," + Number(place.top) + "," + Number(place.right - place.left) + "," +
           Number(place.bottom - place.top) + "]";
}

// The client area in screen coordinates.
std::string ClientRect(HWND window)
{
    RECT client = {};
    GetClientRect(window, &client);
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    return "[" + Number(origin.x) + "," + Number(origin.y) + "," + Number(client.right) + "," +
           Number(client.bottom) + "]";
}

std::string Common(HWND window)
{
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    return "\"hwnd\":" + Handle(window) + ",\"class\":\"" + Hex(ClassName(window)) + "\",\"text\":\"" +
           Hex(WindowText(window)) + "\",\"wtext\":\"" + WideWindowTextHex(window) + "\",\"rect\":" + Rect(window) + ",\"client\":" + ClientRect(window) +
           ",\"visible\":" + (IsWindowVisible(window) ? "true" : "false") +
           ",\"enabled\":" + (IsWindowEnabled(window) ? "true" : "false") +
           ",\"style\":" + Number(GetWindowLongA(window, GWL_STYLE) & 0xFFFFFFFFLL) +
           ",\"exstyle\":" + Number(GetWindowLongA(window, GWL_EXSTYLE) & 0xFFFFFFFFLL) +
           ",\"owner\":" + Handle(GetWindow(window, GW_OWNER)) + ",\"pid\":" + Number(processId) +
           ",\"unicode\":" + (IsWindowUnicode(window) ? "true" : "false");
}

BOOL CALLBACK CollectWindow(HWND window, LPARAM list)
{
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

std::string ListTopLevel()
{
    std::vector<HWND> found;
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&found));
    std::string out = "[";
    for (HWND window : found)
        out += (out.size() > 1 ? ",{" : "{") + Common(window) + "}";
    return out + "]";
}

std::string ListChildren(HWND parent)
{
    std::string out = "[";
    for (HWND child = GetWindow(parent, GW_CHILD); child != NULL; child = GetWindow(child, GW_HWNDNEXT)) {
        long check = -1;
        if (lstrcmpiA(ClassName(child).c_str(), "Button") == 0)
            check = long(SendMessageA(child, BM_GETCHECK, 0, 0));
        out += (out.size() > 1 ? ",{" : "{") + Common(child) + ",\"id\":" + Number(GetDlgCtrlID(child)) +
               ",\"check\":" + Number(check) + "}";
    }
    return out + "]";
}

std::string Focus(HWND window)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    DWORD thread = GetWindowThreadProcessId(window, NULL);
    if (!GetGUIThreadInfo(thread, &info))
        return "{\"focus\":0,\"active\":0}";
    return "{\"focus\":" + Handle(info.hwndFocus) + ",\"active\":" + Handle(info.hwndActive) + "}";
}

std::string Box(HWND box)
{
    HWND text = GetDlgItem(box, 0xFFFF);
    static const char* const iconKinds[] = {"none", "warning", "information", "other"};
    std::string iconKind = iconKinds[MessageBoxIcon(box)];
    std::string buttons = "[";
    for (HWND child = GetWindow(box, GW_CHILD); child != NULL; child = GetWindow(child, GW_HWNDNEXT)) {
        if (lstrcmpiA(ClassName(child).c_str(), "Button") != 0 || !IsWindowVisible(child))
            continue;
        buttons += (buttons.size() > 1 ? ",{" : "{") + Common(child) + ",\"id\":" + Number(GetDlgCtrlID(child)) + "}";
    }
    buttons += "]";
    return "{" + Common(box) + ",\"message\":\"" + Hex(text != NULL ? WindowText(text) : "") +
           "\",\"wmessage\":\"" + (text != NULL ? WideWindowTextHex(text) : "") + "\",\"icon\":\"" + iconKind +
           "\",\"buttons\":" + buttons + "}";
}

std::string HitPoint(HWND window, LRESULT code)
{
    RECT place;
    GetWindowRect(window, &place);
    long sumX = 0, sumY = 0, count = 0;
    // Caption and close box lie at the window's top.
    for (int y = place.top; y < place.bottom && y < place.top + 40; ++y)
        for (int x = place.left; x < place.right; ++x) {
            LRESULT hit = SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(x, y));
            if (hit == code) {
                sumX += x;
                sumY += y;
                ++count;
            }
        }
    if (count == 0)
        return "null";
    return "[" + Number(sumX / count) + "," + Number(sumY / count) + "]";
}

// Sent messages are handled before posted ones, so the first WM_NULL may be
// answered before a message posted just ahead of it (a drop) is dispatched;
// the second is answered only once the thread asks for messages again, after
// that one's handler returned or from the modal loop of a box it opened.
std::string Sync(HWND window)
{
    for (int round = 0; round < 2; ++round)
        if (!SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, NULL))
            return "false";
    return "true";
}

bool NothingToPaint(HWND window)
{
    if (GetUpdateRect(window, NULL, FALSE))
        return false;
    for (HWND child = GetWindow(window, GW_CHILD); child != NULL; child = GetWindow(child, GW_HWNDNEXT))
        if (IsWindowVisible(child) && !NothingToPaint(child))
            return false;
    return true;
}

std::string TopLevelAt(int x, int y)
{
    POINT point = {x, y};
    HWND window = GetAncestor(WindowFromPoint(point), GA_ROOT);
    if (window == NULL)
        return "null";
    HANDLE xid = GetPropA(window, "__wine_x11_whole_window");
    return "{\"hwnd\":" + Handle(window) + ",\"xid\":" +
           Number(static_cast<long long>(reinterpret_cast<UINT_PTR>(xid))) + "}";
}

std::string State(HWND window)
{
    return std::string("{\"exists\":") + (IsWindow(window) ? "true" : "false") +
           ",\"visible\":" + (IsWindowVisible(window) ? "true" : "false") + "}";
}

std::string Drawn(HWND window)
{
    return IsWindowVisible(window) && NothingToPaint(window) ? "true" : "false";
}

bool OpenClipboardPatiently()
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (OpenClipboard(NULL))
            return true;
        Sleep(20);
    }
    return false;
}

std::string HexOf(const char* bytes) { return Hex(bytes); }
std::string HexOf(const wchar_t* units) { return WideHex(units); }

// The clipboard's text in one format as a JSON string of hex, or null.
template <typename Char>
std::string ClipboardHex(UINT format)
{
    if (!OpenClipboardPatiently())
        return "null";
    std::string out = "null";
    HANDLE data = GetClipboardData(format);
    const Char* text = data != NULL ? static_cast<const Char*>(GlobalLock(data)) : NULL;
    if (text != NULL) {
        out = "\"" + HexOf(text) + "\"";
        GlobalUnlock(data);
    }
    CloseClipboard();
    return out;
}

std::string ClipboardFormats()
{
    if (!OpenClipboardPatiently())
        return "null";
    std::string out = "[";
    for (UINT format = EnumClipboardFormats(0); format != 0; format = EnumClipboardFormats(format))
        out += (out.size() > 1 ? "," : "") + Number(format);
    CloseClipboard();
    return out + "]";
}

std::string SetClipboard(const std::string& bytes)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size() + 1);
    std::memcpy(GlobalLock(block), bytes.c_str(), bytes.size() + 1);
    GlobalUnlock(block);
    if (!OpenClipboardPatiently()) {
        GlobalFree(block);
        return "false";
    }
    EmptyClipboard();
    bool stored = SetClipboardData(CF_TEXT, block) != NULL;
    if (!stored)
        GlobalFree(block);
    CloseClipboard();
    return stored ? "true" : "false";
}

// Under Wine two OpenClipboard(NULL) callers may hold the clipboard at once;
// opening it with a window keeps Pindle out, as on Windows.
std::string HoldClipboard(bool hold)
{
    static HWND holder = NULL;
    if (holder == NULL)
        holder = CreateWindowExA(0, "STATIC", "WinProbe clipboard holder", 0, 0, 0, 1, 1, HWND_MESSAGE, NULL, NULL,
                                 NULL);
    if (hold)
        return OpenClipboard(holder) ? "true" : "false";
    return CloseClipboard() ? "true" : "false";
}

// The size a text takes in a font: [width, height].
std::string Extent(HFONT font, const wchar_t* text)
{
    HDC dc = GetDC(NULL);
    HGDIOBJ before = SelectObject(dc, font);
    SIZE extent = {0, 0};
    GetTextExtentPoint32W(dc, text, lstrlenW(text), &extent);
    SelectObject(dc, before);
    ReleaseDC(NULL, dc);
    return "[" + Number(extent.cx) + "," + Number(extent.cy) + "]";
}

// The size the window's text takes in its font, and in that font made for 96
// DPI. A font cannot be read across processes (and Wine answers WM_GETFONT
// from another process with 0), but Pindle's controls draw in the stock GUI
// font wherever the window's DPI is the system's, as it always is under
// Wine: that is measured here, unless toggleHeight names the Webdings font
// of that height that the toggle draws in, which is made again here.
std::string TextExtent(HWND window, const char* toggleHeight)
{
    HFONT shown = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
    HFONT stock = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    if (toggleHeight == NULL && shown != NULL && shown != stock)
        return "{\"error\":\"not the stock GUI font\"}";
    LOGFONTW logFont = {};
    if (toggleHeight != NULL)
        logFont = LOGFONTW{std::atoi(toggleHeight), 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0, L"Webdings"};
    else
        GetObjectW(stock, sizeof logFont, &logFont);
    HFONT font = CreateFontIndirectW(&logFont);
    HDC screen = GetDC(NULL);
    logFont.lfHeight = MulDiv(logFont.lfHeight, 96, GetDeviceCaps(screen, LOGPIXELSY));
    ReleaseDC(NULL, screen);
    HFONT fontAt96 = CreateFontIndirectW(&logFont);
    wchar_t text[1024] = L"";
    GetWindowTextW(window, text, 1024);
    std::string answer = "{\"extent\":" + Extent(font, text) + ",\"at96\":" + Extent(fontAt96, text) + "}";
    DeleteObject(font);
    DeleteObject(fontAt96);
    return answer;
}

std::string Run(char* line)
{
    char* command = std::strtok(line, " \r\n");
    char* argument = std::strtok(NULL, " \r\n");
    char* second = std::strtok(NULL, " \r\n");
    if (command == NULL)
        return "null";
    std::string name = command;
    if (name == "locale")
        return "{\"acp\":" + Number(GetACP()) + ",\"ui\":" + Number(GetUserDefaultUILanguage()) + "}";
    if (name == "windows")
        return ListTopLevel();
    if (name == "clipboard")
        return ClipboardHex<char>(CF_TEXT);
    if (name == "uclipboard")
        return ClipboardHex<wchar_t>(CF_UNICODETEXT);
    if (name == "formats")
        return ClipboardFormats();
    if (argument == NULL)
        return name == "setclip" ? SetClipboard("") : "{\"error\":\"argument missing\"}";
    if (name == "children")
        return ListChildren(ParseHandle(argument));
    if (name == "focus")
        return Focus(ParseHandle(argument));
    if (name == "box")
        return Box(ParseHandle(argument));
    if (name == "hit")
        return HitPoint(ParseHandle(argument), second != NULL ? std::strtol(second, NULL, 0) : HTCLOSE);
    if (name == "toplevel")
        return second != NULL ? TopLevelAt(std::atoi(argument), std::atoi(second)) : "null";
    if (name == "state")
        return State(ParseHandle(argument));
    if (name == "drawn")
        return Drawn(ParseHandle(argument));
    if (name == "sync")
        return Sync(ParseHandle(argument));
    if (name == "extent")
        return TextExtent(ParseHandle(argument), second);
    if (name == "setclip")
        return SetClipboard(Unhex(argument));
    if (name == "holdclip")
        return HoldClipboard(std::strcmp(argument, "on") == 0);
    if (name == "close")
        return PostMessageA(ParseHandle(argument), WM_CLOSE, 0, 0) ? "true" : "false";
    return "{\"error\":\"unknown command\"}";
}

}  // namespace

int main()
{
    static char line[1 << 16];
    while (std::fgets(line, sizeof line, stdin) != NULL) {
        std::string answer = Run(line) + "\n";
        std::fwrite(answer.data(), 1, answer.size(), stdout);
        std::fflush(stdout);
    }
    return 0;
}
