/*
 * Builds the program's own main window and popup inside the test program and puts its global state
 * back afterwards. PindleWindows takes a snapshot of the control wrappers, popup globals and
 * settings block, creates the windows over them, and restores the snapshot once the windows are
 * destroyed. BoxWatcher hooks the thread, so that a modal box is read and dismissed while the call
 * that opened it is still waiting. The snapshot and the current watcher live in file-level
 * variables, so only one PindleWindows and one BoxWatcher may exist at a time. The other functions
 * make drop handles, set Quill.dat aside, and read or compare window texts.
 */
#include "UiFixture.h"

#include "TestSupport.h"
#include "store/SettingsFile.h"
#include "ui/Controls.h"
#include "ui/MainWindow.h"
#include "ui/PopupWindow.h"

#include <commctrl.h>
#include <shlobj.h>

#include <cstring>

namespace {

// The fields of one global wrapper that are put back after a test. The font is not among them:
// only the toggle's is saved, in toggleFontBefore.
struct WrapperState {
    LmWndCtrl* wrapper;
    HWND hwnd;
    HWND toolTipHwnd;
    TOOLINFOW toolInfo;
};

std::vector<WrapperState> SaveWrappers()
{
    std::vector<WrapperState> states;
    for (LmWndCtrl* wrapper : std::initializer_list<LmWndCtrl*>{&templateLabel, &templateEdit, &confirmCheck,
                                                                  &saveButton, &keywordButton, &popupToggle})
        states.push_back({wrapper, wrapper->hwnd, wrapper->toolTipHwnd, wrapper->toolInfo});
    return states;
}

std::vector<WrapperState> wrappersBefore;
HFONT toggleFontBefore = NULL;
HWND popupWindowBefore = NULL;
bool popupVisibleBefore = false;

BOOL CALLBACK CountBox(HWND window, LPARAM context)
{
    char className[32] = "";
    GetClassNameA(window, className, sizeof className);
    if (std::strcmp(className, "#32770") == 0 && IsWindowVisible(window))
        ++*reinterpret_cast<int*>(context);
    return TRUE;
}

// A hook procedure is passed no context pointer, so WatchBoxes finds its watcher here.
BoxWatcher* activeWatcher = NULL;
HHOOK watcherHook = NULL;

std::string TextOf(HWND window)
{
    char text[4096] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

std::wstring WideTextOf(HWND window)
{
    wchar_t text[4096] = L"";
    GetWindowTextW(window, text, 4096);
    return text;
}

bool IsDialog(HWND window)
{
    char className[32] = "";
    GetClassNameA(window, className, sizeof className);
    return std::strcmp(className, "#32770") == 0;
}

ShownBox ReadBox(HWND box)
{
    ShownBox shown = {box, GetWindow(box, GW_OWNER), TextOf(box), "", NULL, 0, WideTextOf(box), L""};
    for (HWND child = GetWindow(box, GW_CHILD); child != NULL; child = GetWindow(child, GW_HWNDNEXT)) {
        char className[16] = "";
        GetClassNameA(child, className, sizeof className);
        // The style bit is read instead of calling IsWindowVisible, which also needs every parent
        // visible and so would fail for a box that is activated before it shows.
        bool shownChild = (GetWindowLongA(child, GWL_STYLE) & WS_VISIBLE) != 0;
        if (lstrcmpiA(className, "Button") == 0 && shownChild)
            ++shown.buttons;
        if (lstrcmpiA(className, "Static") == 0) {
            // In a message box the static control with ID 0xFFFF holds the message; the icon's
            // static is told apart by its SS_ICON style.
            if (GetDlgCtrlID(child) == 0xFFFF) {
                shown.text = TextOf(child);
                shown.wideText = WideTextOf(child);
            }
            else if ((GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON && shownChild)
                shown.icon = reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0));
        }
    }
    return shown;
}

LRESULT CALLBACK WatchBoxes(int code, WPARAM wParam, LPARAM lParam)
{
    HWND window = reinterpret_cast<HWND>(wParam);
    if (code == HCBT_ACTIVATE && activeWatcher != NULL && IsDialog(window)) {
        ShownBox shown = ReadBox(window);
        activeWatcher->seen.push_back(shown);
        if (activeWatcher->onBox) {
            // Called through a copy, so a callback may replace or clear the watcher's onBox
            // without destroying the function that is running.
            std::function<void(const ShownBox&)> onBox = activeWatcher->onBox;
            onBox(shown);
        }
        // Posted, not sent: the box is still being activated here, and its own loop takes the
        // message up later.
        PostMessageA(window, WM_COMMAND, IDOK, 0);
    }
    return CallNextHookEx(watcherHook, code, wParam, lParam);
}

}  // namespace

BoxWatcher::BoxWatcher()
{
    activeWatcher = this;
    // Set for this thread alone, so no module handle is needed and boxes of other threads go
    // unseen.
    watcherHook = SetWindowsHookExA(WH_CBT, WatchBoxes, NULL, GetCurrentThreadId());
}

BoxWatcher::~BoxWatcher()
{
    UnhookWindowsHookEx(watcherHook);
    watcherHook = NULL;
    activeWatcher = NULL;
}

HICON WarningIcon()
{
    // A shared system icon: it must not be destroyed, and its handle can be compared with
    // ShownBox::icon.
    return LoadIconA(NULL, IDI_EXCLAMATION);
}

HICON InformationIcon()
{
    return LoadIconA(NULL, IDI_ASTERISK);
}

void RegisterPindleClasses()
{
    static bool registered = false;
    if (registered)
        return;
    EXPECT_TRUE(RegisterWindowClasses(GetModuleHandleA(NULL)));
    InitCommonControls();
    registered = true;
}

PindleWindows::PindleWindows(bool withPopup, UiLanguage language)
    : main(NULL), popup(NULL), texts(LoadUiTexts(GetModuleHandleA(NULL), language))
{
    RegisterPindleClasses();
    const char* settings = reinterpret_cast<const char*>(&settingsBlock);
    savedSettings.assign(settings, settings + sizeof settingsBlock);
    // Must come before CreateMainWindow, whose creation handler overwrites the wrappers.
    wrappersBefore = SaveWrappers();
    toggleFontBefore = popupToggle.font;
    popupWindowBefore = popupWindow;
    popupVisibleBefore = popupVisible;

    main = CreateMainWindow(GetModuleHandleA(NULL), texts);
    if (withPopup) {
        popup = CreatePopupWindow(main);
        popupWindow = popup;
    }
}

PindleWindows::~PindleWindows()
{
    if (popup != NULL)
        DestroyWindow(popup);
    DestroyWindow(main);
    // Has to follow the main window's destruction, which is what posts the WM_QUIT.
    DiscardQuitMessage();
    // The creation handler made a font for the toggle; the test's run of it
    // must not leave it behind for the next.
    if (popupToggle.font != NULL && popupToggle.font != toggleFontBefore)
        DeleteObject(popupToggle.font);
    popupToggle.font = toggleFontBefore;
    for (const WrapperState& state : wrappersBefore) {
        state.wrapper->hwnd = state.hwnd;
        state.wrapper->toolTipHwnd = state.toolTipHwnd;
        state.wrapper->toolInfo = state.toolInfo;
    }
    // Restored after both windows are gone, so anything their destruction changed in these globals
    // is overwritten too.
    popupWindow = popupWindowBefore;
    popupVisible = popupVisibleBefore;
    std::memcpy(&settingsBlock, savedSettings.data(), sizeof settingsBlock);
}

GlobalsGuard::GlobalsGuard() : visible(popupVisible)
{
    const char* bytes = reinterpret_cast<const char*>(&settingsBlock);
    settings.assign(bytes, bytes + sizeof settingsBlock);
}

GlobalsGuard::~GlobalsGuard()
{
    std::memcpy(&settingsBlock, settings.data(), sizeof settingsBlock);
    popupVisible = visible;
}

void DiscardQuitMessage()
{
    MSG message;
    // The filter takes WM_QUIT alone and leaves other messages in the queue.
    while (PeekMessageA(&message, NULL, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

HDROP MakeDrop(const std::vector<std::string>& paths)
{
    // Wine counts at least one file in any file list, an empty one included;
    // a handle whose memory cannot be locked is the drop that reports none.
    if (paths.empty())
        return static_cast<HDROP>(GlobalAlloc(GMEM_MOVEABLE, 0));
    // For the single path "a.png" the list is 5 characters, its NUL and the closing NUL, 7 bytes,
    // placed straight after the DROPFILES header.
    std::string list;
    for (const std::string& path : paths)
        list += path + '\0';
    list += '\0';
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + list.size());
    DROPFILES* files = static_cast<DROPFILES*>(GlobalLock(memory));
    files->pFiles = sizeof(DROPFILES);
    files->fWide = FALSE;
    std::memcpy(reinterpret_cast<char*>(files) + sizeof(DROPFILES), list.data(), list.size());
    GlobalUnlock(memory);
    // Not freed here: the handle passes to whoever handles the drop.
    return static_cast<HDROP>(memory);
}

QuillGuard::QuillGuard() : existed(FileExists(name())), attributes(GetFileAttributesA(name()))
{
    if (existed) {
        bytes = ReadBytes(name());
        // A read-only file cannot be deleted, so its attributes are cleared first; the saved ones
        // go back last, after the bytes are written.
        SetFileAttributesA(name(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(name());
    }
}

QuillGuard::~QuillGuard()
{
    SetFileAttributesA(name(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(name());
    if (existed) {
        WriteBytes(name(), bytes);
        SetFileAttributesA(name(), attributes);
    }
}

std::string ControlText(HWND window)
{
    // One more than the length, for the NUL, so even an empty text has a buffer to read into.
    std::vector<char> text(GetWindowTextLengthA(window) + 1);
    GetWindowTextA(window, text.data(), int(text.size()));
    return text.data();
}

std::wstring WideControlText(HWND window)
{
    std::vector<wchar_t> text(GetWindowTextLengthW(window) + 1);
    GetWindowTextW(window, text.data(), int(text.size()));
    return text.data();
}

std::wstring FromCodePage932(const std::string& bytes)
{
    // Each byte gives at most one UTF-16 unit here, so this is room enough: two double-byte
    // characters, 4 bytes, come out as 2 units and the rest is trimmed. Invalid bytes give length
    // 0, which fails the test; empty input gives 0 as well and is allowed.
    std::wstring wide(bytes.size(), L'\0');
    int length = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes.data(), int(bytes.size()), &wide[0],
                                     int(wide.size()));
    EXPECT_TRUE(length > 0 || bytes.empty()) << "not code page 932";
    wide.resize(length > 0 ? length : 0);
    return wide;
}

testing::AssertionResult ShowsJapanese(const std::string& ansi, const std::wstring& wide, const std::string& japanese,
                                       const std::string& tail)
{
    const std::wstring wideExpected = FromCodePage932(japanese) + Widen(tail);
    if (wide != wideExpected)
        return testing::AssertionFailure() << "shows " << testing::PrintToString(wide) << " in UTF-16, not "
                                           << testing::PrintToString(wideExpected);
    // In another code page the ANSI reading cannot hold the Japanese characters, so only the
    // UTF-16 text is compared there.
    if (GetACP() == 932 && ansi != japanese + tail)
        return testing::AssertionFailure() << "shows " << testing::PrintToString(ansi) << " in code page 932, not "
                                           << testing::PrintToString(japanese + tail);
    return testing::AssertionSuccess();
}

void SetControlText(HWND window, const std::string& text)
{
    SetWindowTextA(window, text.c_str());
}

int OpenMessageBoxes()
{
    int count = 0;
    EnumThreadWindows(GetCurrentThreadId(), CountBox, reinterpret_cast<LPARAM>(&count));
    return count;
}

PindleWindows* SharedWindowsTest::windows = NULL;

// The tables of cases hold rows for these two code pages alone; in any other
// the rows that depend on it would be missing.
TEST(UiCodePage, IsOneTheTablesHaveRowsFor)
{
    EXPECT_TRUE(GetACP() == 932 || GetACP() == 1252) << "code page " << GetACP();
}
