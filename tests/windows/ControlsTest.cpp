// The control wrappers on real controls: the ids of the six globals, the
// text buffer a read leaves, the tooltip, and the toggle's font.
#include "TestSupport.h"
#include "UiFixture.h"
#include "res/resource.h"
#include "ui/Controls.h"
#include "ui/MainWindow.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <cstdlib>
#include <cstring>
#include <new>

// Every array this test program allocates is counted, so a read's buffers
// can be seen being made and released. Blocks start filled with 'x': a read
// must end its text itself.
namespace {

// The size is the only mark of a read buffer: an array of exactly 1025 bytes counts as one,
// whoever allocates it. A change of the controls' capacity must be followed here, or the counts
// stay still.
const std::size_t readBufferSize = 1025;  // capacity 1024 + 1
// Room in front of each block for its size. Sixteen bytes, more than the size needs, keep the
// alignment malloc gave.
const std::size_t header = 16;
long liveReadBuffers = 0;
void* lastReadBuffer = NULL;
// Kept to be compared as an address. The memory is already freed when a test looks at it, so it
// must not be read through.
void* lastReleasedReadBuffer = NULL;

}  // namespace

// Replaces the array new of the whole program, so allocations inside the control wrappers pass
// through here too. The size goes into the header because the plain delete[] is not told it.
void* operator new[](std::size_t size)
{
    char* block = static_cast<char*>(std::malloc(size + header));
    // A throwing operator new may not return null; callers use the result unchecked.
    if (block == NULL)
        throw std::bad_alloc();
    *reinterpret_cast<std::size_t*>(block) = size;
    // The fill starts behind the header, so the stored size survives for the delete.
    std::memset(block + header, 'x', size);
    if (size == readBufferSize) {
        ++liveReadBuffers;
        lastReadBuffer = block + header;
    }
    return block + header;
}

void operator delete[](void* memory) noexcept
{
    // Deleting null is allowed and has no header to step back to.
    if (memory == NULL)
        return;
    // Back to the address malloc returned: the size is stored there, and free accepts no other.
    char* block = static_cast<char*>(memory) - header;
    if (*reinterpret_cast<std::size_t*>(block) == readBufferSize) {
        --liveReadBuffers;
        lastReleasedReadBuffer = memory;
    }
    std::free(block);
}

// The size passed in is ignored; the header holds it already, and both forms of delete[] then
// count alike.
void operator delete[](void* memory, std::size_t) noexcept
{
    operator delete[](memory);
}

namespace {

// A top-level window that is never shown, as the controls' parent.
class HiddenParent {
public:
    HiddenParent()
    {
        // The classes are registered again with each parent, so a test can run alone or in any
        // order. The parent itself uses the system's STATIC class.
        RegisterPindleClasses();
        window = CreateWindowExA(0, "STATIC", "parent", WS_OVERLAPPED, 0, 0, 300, 100, NULL, NULL,
                                 GetModuleHandleA(NULL), NULL);
    }
    // Destroying the parent destroys its child controls as well. The static wrappers outlive them,
    // so a test has to call Create again before using a control.
    ~HiddenParent() { DestroyWindow(window); }
    HWND window;
};

// Wrappers of this test's own, with ids after the program's six, in
// zero-filled static storage, as the six live.
LmWCEdit& TestEdit()
{
    // One object for all the tests that read text: the buffer of one read is still held when the
    // next test starts, which is how the release of an earlier buffer gets exercised.
    static LmWCEdit edit(IDC_POPUP_TOGGLE + 1);
    return edit;
}

LmWCButton& NeverCreatedButton()
{
    // No test may call Create on this one; its null window handle is what the tooltip test relies
    // on.
    static LmWCButton button(IDC_POPUP_TOGGLE + 2);
    return button;
}

BOOL CALLBACK CountToolTips(HWND window, LPARAM context)
{
    char className[64] = "";
    GetClassNameA(window, className, sizeof className);
    if (lstrcmpiA(className, TOOLTIPS_CLASSA) == 0)
        ++*reinterpret_cast<int*>(context);
    // TRUE keeps the enumeration going; FALSE would stop it at the first window.
    return TRUE;
}

// Counts the top-level tooltips of this thread, including those other tests left alive. Callers
// therefore compare the counts before and after a step and expect no fixed number.
int ToolTipWindows()
{
    int count = 0;
    EnumThreadWindows(GetCurrentThreadId(), CountToolTips, reinterpret_cast<LPARAM>(&count));
    return count;
}

std::string ClassOf(HWND window)
{
    char className[64] = "";
    GetClassNameA(window, className, sizeof className);
    return className;
}

// A tooltip finds its tool by hwnd and uId together, so these must match what AddToolTip
// registered: the control itself and 0.
std::wstring ToolText(HWND toolTip, HWND control)
{
    wchar_t text[1024] = L"";
    TTTOOLINFOW tool = {};
    // The size of the structure without its last, reserved member, which common controls before
    // version 6 also accept.
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = control;
    tool.uId = 0;
    tool.lpszText = text;
    SendMessageW(toolTip, TTM_GETTEXTW, 1024, reinterpret_cast<LPARAM>(&tool));
    return text;
}

// Gives NULL for a control that was never sent a font and draws in the system font, so such a
// control cannot pass for one with the stock GUI font.
HFONT FontOf(HWND window)
{
    return reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0));
}

HFONT DefaultGuiFont()
{
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// Esc reaches the confirm check box only because its id is IDCANCEL's.
static_assert(IDC_CONFIRM_CHECK == IDCANCEL, "Esc is sent as the command of the control with IDCANCEL's id");

// The first loop looks at ids and capacities before any window is made, so these come from the
// constructors alone. The second needs the main window, whose creation fills in the hwnd members.
TEST(Controls, SixGlobalsHaveTheirNamedIdsAndBuildTheirControls)
{
    struct {
        LmWndCtrl* wrapper;
        const char* name;
        const char* windowClass;
        int id;
    } globals[] = {{&templateLabel, "templateLabel", "Static", IDC_TEMPLATE_LABEL},
                   {&templateEdit, "templateEdit", "Edit", IDC_TEMPLATE_EDIT},
                   {&confirmCheck, "confirmCheck", "Button", IDC_CONFIRM_CHECK},
                   {&saveButton, "saveButton", "Button", IDC_SAVE_BUTTON},
                   {&keywordButton, "keywordButton", "Button", IDC_KEYWORD_BUTTON},
                   {&popupToggle, "popupToggle", "Button", IDC_POPUP_TOGGLE}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(globals[i].id, i) << globals[i].name << ": the ids stay 0 to 5 in this order";
        EXPECT_EQ(globals[i].wrapper->id, globals[i].id) << globals[i].name;
        EXPECT_EQ(globals[i].wrapper->capacity, 1024) << globals[i].name;
    }

    PindleWindows windows(false);
    for (int i = 0; i < 6; ++i) {
        HWND control = globals[i].wrapper->hwnd;
        ASSERT_TRUE(IsWindow(control)) << globals[i].name;
        EXPECT_EQ(GetParent(control), windows.main) << globals[i].name;
        EXPECT_EQ(GetDlgCtrlID(control), globals[i].id) << globals[i].name << ": the command id the main window compares";
        EXPECT_EQ(lstrcmpiA(ClassOf(control).c_str(), globals[i].windowClass), 0) << globals[i].name;
        // The sixth, the toggle, has a font of its own and is checked after the loop.
        if (i < 5)
            EXPECT_EQ(FontOf(control), DefaultGuiFont()) << globals[i].name;
    }
    LOGFONTA toggleFont = {};
    ASSERT_EQ(FontOf(popupToggle.hwnd), popupToggle.font);
    ASSERT_NE(GetObjectA(popupToggle.font, sizeof toggleFont, &toggleFont), 0);
    EXPECT_STREQ(toggleFont.lfFaceName, "Webdings");
    // Positive, so it is the height of the character cell, where the negative heights of the GUI
    // font leave out the internal leading.
    EXPECT_EQ(toggleFont.lfHeight, 18);

    ASSERT_TRUE(IsWindow(popupToggle.toolTipHwnd));
    EXPECT_EQ(SendMessageA(popupToggle.toolTipHwnd, TTM_GETTOOLCOUNT, 0, 0), 1);
    EXPECT_EQ(ToolText(popupToggle.toolTipHwnd, popupToggle.hwnd), FromCodePage932("ポップアップ ウィンドウを表示/非表示"));
}

// The slot of this program's import table through which it calls function.
void** ImportSlot(const char* dll, const char* function)
{
    // A module handle is the address the image is loaded at. The table entries are offsets from
    // it, hence the base added at each step.
    BYTE* base = reinterpret_cast<BYTE*>(GetModuleHandleA(NULL));
    const IMAGE_NT_HEADERS* headers =
        reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    // The list of modules has no count; a descriptor with a zero Name ends it.
    for (const IMAGE_IMPORT_DESCRIPTOR* module =
             reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         module->Name != 0; ++module) {
        if (lstrcmpiA(reinterpret_cast<const char*>(base + module->Name), dll) != 0)
            continue;
        // Two parallel arrays: this one still holds the names after loading, while the loader has
        // overwritten the other with function addresses. The index of a matching name is the index
        // of its slot.
        const IMAGE_THUNK_DATA* name = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + module->OriginalFirstThunk);
        IMAGE_THUNK_DATA* slot = reinterpret_cast<IMAGE_THUNK_DATA*>(base + module->FirstThunk);
        // An entry imported by ordinal has no name to compare, and its value must not be taken for
        // an offset.
        for (; name->u1.AddressOfData != 0; ++name, ++slot)
            if (!IMAGE_SNAP_BY_ORDINAL(name->u1.Ordinal) &&
                std::strcmp(reinterpret_cast<const char*>(
                                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + name->u1.AddressOfData)->Name),
                            function) == 0)
                return reinterpret_cast<void**>(&slot->u1.Function);
    }
    // Not imported by name from that module; the caller has to check for this.
    return NULL;
}

// Windows' GetWindowTextA leaves the buffer untouched when the window is
// gone; Wine's writes an empty text first, which would hide a read that never
// ends its text. While this lives, the program's calls get Windows' rule.
class WindowsWindowTextRule {
public:
    WindowsWindowTextRule() : slot(ImportSlot("user32.dll", "GetWindowTextA")), original(NULL)
    {
        if (slot == NULL)
            return;
        original = reinterpret_cast<GetWindowTextFunction>(*slot);
        Replace(reinterpret_cast<void*>(&GoneLeavesTheBuffer));
    }
    // Puts the saved address back, so tests that run later call the system's function directly
    // again.
    ~WindowsWindowTextRule()
    {
        if (slot != NULL)
            Replace(reinterpret_cast<void*>(original));
    }
    // A test must assert this. Without the replacement, a read on Wine would get the empty text
    // and pass without having tried the other rule.
    bool active() const { return slot != NULL; }

private:
    typedef int(WINAPI* GetWindowTextFunction)(HWND, LPSTR, int);
    // Static because the replacement is called as a plain function with no object to ask. One
    // object of this class may therefore live at a time.
    static GetWindowTextFunction wineRule;

    static int WINAPI GoneLeavesTheBuffer(HWND window, LPSTR text, int count)
    {
        // For a window that is gone it returns 0 and leaves text alone, so the 'x' fill stays
        // visible. A living window gets the real function.
        return IsWindow(window) ? wineRule(window, text, count) : 0;
    }
    void Replace(void* function)
    {
        DWORD protection = 0;
        // Import slots can lie in read-only memory, where a plain write would fault.
        VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection);
        *slot = function;
        // The old protection returns. The call must have somewhere to store the one it replaces,
        // and the same variable serves.
        VirtualProtect(slot, sizeof *slot, protection, &protection);
        wineRule = original;
    }

    void** slot;
    GetWindowTextFunction original;
};

WindowsWindowTextRule::GetWindowTextFunction WindowsWindowTextRule::wineRule = NULL;

// Gone uses the platform's own GetWindowTextA on a destroyed window; GoneUnderWindowsRule does the
// same with the call redirected.
enum class Window { Alive, Gone, GoneUnderWindowsRule };

// In the cases below, shown and read differ where the text is longer than 1023 bytes or the window
// is gone.
struct ReadCase {
    const char* name;
    std::string shown;  // the control's text
    std::string read;   // what the read buffer holds
    Window window;      // a gone one is destroyed before the read
};

// GoogleTest finds this by the argument's namespace and prints the case's name in place of its raw
// bytes.
void PrintTo(const ReadCase& c, std::ostream* out)
{
    *out << c.name;
}

class ReadText : public testing::TestWithParam<ReadCase> {};

// A count of 1024 given to GetWindowTextA includes the ending zero and leaves 1023 bytes of text:
// 1023 letters come back whole, 1024 lose one and 5000 lose 3977.
TEST_P(ReadText, HoldsAtMost1023BytesInAFreshBuffer)
{
    const ReadCase& c = GetParam();
    HiddenParent parent;
    LmWCEdit& edit = TestEdit();
    edit.Create(parent.window, "", 0, 0, 200, 20, WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0);
    SetControlText(edit.hwnd, c.shown);
    // Shows that the control holds the full text, so a shorter result can come only from the read.
    ASSERT_EQ(ControlText(edit.hwnd), c.shown);

    if (c.window != Window::Alive) {
        DestroyWindow(edit.hwnd);
        ASSERT_FALSE(IsWindow(edit.hwnd));
    }

    // Null if no read has used the shared edit yet, as when a case runs alone. After an earlier
    // case it is that case's buffer, and the checks at the end follow whichever it is.
    char* const earlier = edit.textBuffer;
    const long liveBefore = liveReadBuffers;
    if (c.window == Window::GoneUnderWindowsRule) {
        // Lives only for this block, so the import is restored before the checks below.
        WindowsWindowTextRule windowsRule;
        ASSERT_TRUE(windowsRule.active());
        edit.ReadText();
    } else {
        edit.ReadText();
    }

    // lastReadBuffer moves only for an allocation of 1025 bytes, so equality shows both that the
    // buffer is new and that it has the right size.
    EXPECT_EQ(edit.textBuffer, lastReadBuffer) << "a new 1025-byte buffer";
    // Bounded: a buffer the read left unended holds only the 'x' fill.
    EXPECT_EQ(std::string(edit.textBuffer, strnlen(edit.textBuffer, readBufferSize)), c.read);
    if (earlier != NULL) {
        EXPECT_EQ(lastReleasedReadBuffer, earlier) << "the earlier buffer is released";
        // One made and one released leave the count where it was; with no earlier buffer it rises
        // by one.
        EXPECT_EQ(liveReadBuffers, liveBefore);
    } else {
        EXPECT_EQ(liveReadBuffers, liveBefore + 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Controls, ReadText,
                         testing::Values(ReadCase{"Empty", "", "", Window::Alive},
                                         ReadCase{"Short", "%n:%w", "%n:%w", Window::Alive},
                                         ReadCase{"Japanese", "画像 %n（%s バイト）", "画像 %n（%s バイト）", Window::Alive},
                                         ReadCase{"Exactly1023", std::string(1023, 'a'), std::string(1023, 'a'), Window::Alive},
                                         ReadCase{"Of1024CutBy1", std::string(1024, 'b'), std::string(1023, 'b'), Window::Alive},
                                         ReadCase{"Of5000Cut", std::string(4000, 'c') + std::string(1000, 'd'),
                                                  std::string(1023, 'c'), Window::Alive},
                                         ReadCase{"WindowGoneReadsEmpty", "text before the window went", "", Window::Gone},
                                         ReadCase{"WindowGoneUnderWindowsRuleReadsEmpty", "text before the window went", "",
                                                  Window::GoneUnderWindowsRule}),
                         [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST(Controls, ReadingTwiceLeavesOnlyTheSecondBuffer)
{
    HiddenParent parent;
    LmWCEdit& edit = TestEdit();
    edit.Create(parent.window, "first", 0, 0, 200, 20, WS_CHILD | WS_VISIBLE, 0);
    edit.ReadText();
    char* const first = edit.textBuffer;
    const long liveAfterFirst = liveReadBuffers;
    SetControlText(edit.hwnd, "second");
    edit.ReadText();
    // Compared with the release record and not with the new buffer, because the allocator may hand
    // the freed address out again.
    EXPECT_EQ(lastReleasedReadBuffer, first);
    EXPECT_EQ(liveReadBuffers, liveAfterFirst) << "one buffer alive, not two";
    EXPECT_STREQ(edit.textBuffer, "second");
}

TEST(Controls, AddToolTipWithoutAWindowCreatesNoToolTip)
{
    RegisterPindleClasses();
    LmWCButton& button = NeverCreatedButton();
    // The test means nothing if the button has a window, so it stops here in that case.
    ASSERT_EQ(button.hwnd, HWND(NULL));
    const int before = ToolTipWindows();
    button.AddToolTip(L"never shown");
    EXPECT_EQ(button.toolTipHwnd, HWND(NULL));
    // Catches a tooltip that was created but not stored in toolTipHwnd.
    EXPECT_EQ(ToolTipWindows(), before);
}

TEST(Controls, AddToolTipOnARealControlShowsItsText)
{
    HiddenParent parent;
    static LmWCButton button(IDC_POPUP_TOGGLE + 3);
    button.Create(parent.window, L"b", 10, 10, 40, 20, WS_CHILD | WS_VISIBLE, 0);
    // Kana and Hangul together do not fit code page 932, so a tip converted through it would come
    // back changed.
    static const wchar_t tip[] = L"ヒント text/テキスト 한국";
    const int before = ToolTipWindows();
    button.AddToolTip(tip);
    ASSERT_TRUE(IsWindow(button.toolTipHwnd));
    EXPECT_EQ(lstrcmpiA(ClassOf(button.toolTipHwnd).c_str(), TOOLTIPS_CLASSA), 0);
    EXPECT_TRUE(IsWindowUnicode(button.toolTipHwnd));
    EXPECT_EQ(ToolTipWindows(), before + 1);
    EXPECT_EQ(SendMessageA(button.toolTipHwnd, TTM_GETTOOLCOUNT, 0, 0), 1);
    EXPECT_EQ(ToolText(button.toolTipHwnd, button.hwnd), tip);
    RECT client;
    GetClientRect(button.hwnd, &client);
    // The tool's area is given in the control's client coordinates and covers the whole of it, so
    // the tip shows wherever the pointer rests on the control.
    EXPECT_TRUE(EqualRect(&button.toolInfo.rect, &client));
}

struct FontCase {
    const char* name;
    bool ownFont;
};

void PrintTo(const FontCase& c, std::ostream* out)
{
    *out << c.name;
}

class ToggleFont : public testing::TestWithParam<FontCase> {};

// The toggle global is shared with every other test: what is changed here is
// put back.
TEST_P(ToggleFont, DrawsInItsOwnFontOrTheDefaultGuiFont)
{
    HiddenParent parent;
    // Saved before anything is assigned; Create overwrites the window handle as well as using the
    // font.
    const HFONT fontBefore = popupToggle.font;
    const HWND hwndBefore = popupToggle.hwnd;
    HFONT own = GetParam().ownFont ? CreateFontA(18, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                                 OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0,
                                                 "Webdings")
                                     : NULL;
    // Set before Create, which takes the control's font from this member and falls back to the
    // stock GUI font when it is null.
    popupToggle.font = own;
    popupToggle.Create(parent.window, L"2", 0, 0, 20, 18,
                       WS_CHILD | WS_VISIBLE | BS_PUSHLIKE | BS_AUTOCHECKBOX, WS_EX_STATICEDGE);
    EXPECT_EQ(FontOf(popupToggle.hwnd), own != NULL ? own : DefaultGuiFont());

    // The global gets its old values back before the test font is deleted, so it never holds the
    // handle of a deleted font.
    popupToggle.hwnd = hwndBefore;
    popupToggle.font = fontBefore;
    if (own != NULL)
        DeleteObject(own);
}

INSTANTIATE_TEST_SUITE_P(Controls, ToggleFont,
                         testing::Values(FontCase{"NullFontFallsBack", false}, FontCase{"OwnFont", true}),
                         [](const testing::TestParamInfo<FontCase>& info) { return std::string(info.param.name); });

}  // namespace
