// What the in-process window tests share: the program's real main window and
// popup built in this test program, drops made the way the shell makes them,
// small image files and a guard for Quill.dat beside the test program.
#pragma once
#include "ui/UiTexts.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The test sources are compiled like the program's own: UTF-8 in, Shift-JIS
// out, so a Japanese literal here is the byte string the program shows.
static_assert(sizeof("保存しました。") == 15, "Japanese literals must come out as Shift-JIS");

// Registers the two window classes and initialises the common controls, once.
void RegisterPindleClasses();

// The main window as the start-up creates it (its creation handler builds the
// six controls into the global wrappers), with the popup window if asked, in
// the texts of language (Japanese unless asked: the tests that expect today's
// texts see them in every prefix). Everything the windows change in the
// globals is put back on destruction, so every test starts from the state the
// program starts from.
class PindleWindows {
public:
    explicit PindleWindows(bool withPopup = true, UiLanguage language = UiLanguage::Japanese);
    ~PindleWindows();
    HWND main;
    HWND popup;
    const UiTexts texts;

private:
    PindleWindows(const PindleWindows&);
    PindleWindows& operator=(const PindleWindows&);
    std::vector<char> savedSettings;
};

// A suite that shares one main window and popup: under Wine without a window
// manager every window that goes away costs two seconds.
class SharedWindowsTest : public testing::Test {
protected:
    static void SetUpTestSuite() { windows = new PindleWindows; }
    static void TearDownTestSuite()
    {
        delete windows;
        windows = NULL;
    }
    static PindleWindows* windows;
};

// Puts back the settings block and the popup flag a test changed.
class GlobalsGuard {
public:
    GlobalsGuard();
    ~GlobalsGuard();

private:
    std::vector<char> settings;
    bool visible;
};

// Drops a WM_QUIT the main window's destruction posted, which would end the
// next message box's loop early.
void DiscardQuitMessage();

// A drop handle as the shell hands it over: DROPFILES in moveable global
// memory, ANSI paths, each NUL-ended, the list ended by one more NUL. No
// paths give a handle that reports no files.
HDROP MakeDrop(const std::vector<std::string>& paths);

// Quill.dat in the current directory (the test program's folder, made so by
// the settings object): taken away for a test and put back as it was.
class QuillGuard {
public:
    QuillGuard();
    ~QuillGuard();
    static const char* name() { return "Quill.dat"; }

private:
    bool existed;
    DWORD attributes;
    std::string bytes;
};

std::string ControlText(HWND window);
std::wstring WideControlText(HWND window);
// A text of the tests' own in code page 932 (a Japanese literal here), in
// UTF-16, whatever the system's code page.
std::wstring FromCodePage932(const std::string& bytes);
void SetControlText(HWND window, const std::string& text);

// Whether a window shows one of the program's Japanese texts (japanese: code
// page 932 bytes, a literal here) followed by tail (text in the system's code
// page, such as a path), given the window's text read both ways: in UTF-16
// in every code page, and where the code page is 932 also as the very bytes
// the program has always shown there.
testing::AssertionResult ShowsJapanese(const std::string& ansi, const std::wstring& wide, const std::string& japanese,
                                       const std::string& tail = "");

// The rows of a table of cases: those every code page shares, then the ones
// for the system's code page (932 or 1252; no others, which
// UiCodePage.IsOneTheTablesHaveRowsFor reports).
template <typename Case>
std::vector<Case> RowsForCodePage(std::vector<Case> shared, const std::vector<Case>& codePage932,
                                  const std::vector<Case>& codePage1252)
{
    const std::vector<Case>& own = GetACP() == 932 ? codePage932 : GetACP() == 1252 ? codePage1252 : std::vector<Case>();
    shared.insert(shared.end(), own.begin(), own.end());
    return shared;
}

// Visible message boxes (dialog class #32770) of this thread.
int OpenMessageBoxes();


// A message box of this program as its user sees it, read in this process.
struct ShownBox {
    HWND box;
    HWND owner;
    std::string caption;
    std::string text;
    HICON icon;  // the icon shown, null for none
    int buttons;
    std::wstring wideCaption;  // both read through the W calls
    std::wstring wideText;
};

// Reads and closes (with OK) the message boxes this thread shows, as each
// one activates. Under Wine a box activates before it is visible, and its
// icon control is there even without an icon, only not shown; both are
// allowed for. onBox runs before the OK is posted, so messages it posts are
// handled first by the box's own loop, as a user's actions would be.
class BoxWatcher {
public:
    BoxWatcher();
    ~BoxWatcher();
    std::vector<ShownBox> seen;
    std::function<void(const ShownBox&)> onBox;
};

HICON WarningIcon();
HICON InformationIcon();
