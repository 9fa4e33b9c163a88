// The main window's commands on its real controls: the confirm check box
// against its own tick, save to Quill.dat, the keyword help, the popup
// toggle, and commands it does not handle.
#include "ProgramTexts.h"
#include "TestImages.h"
#include "TestSupport.h"
#include "UiFixture.h"
#include "store/SettingsFile.h"
#include "ui/Controls.h"
#include "ui/MainWindow.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

const std::string keywordCaption = "キーワード";
const std::string keywordHelp =
    "%n : ファイル名（パスは含まず）\n%u : ファイル名（URL 用）\n%a : ファイル名（HTML 用）\n%w : 画像の幅\n"
    "%h : 画像の高さ\n%W : CSS の幅（名前の @2x などで割る）\n%H : CSS の高さ（同じく）\n%s : ファイル サイズ\n%% : %";

// Reads the tick from the control itself, not from settingsBlock, so a test can compare the two
// and see them drift apart.
LRESULT Tick()
{
    return SendMessageA(confirmCheck.hwnd, BM_GETCHECK, 0, 0);
}

// BM_CLICK makes the button notify its parent as a mouse click would, and SendMessageA returns
// after the command has been handled. A command that opens a modal box holds this call until the
// box closes, so a BoxWatcher has to exist before the click.
void Click(const LmWndCtrl& control)
{
    SendMessageA(control.hwnd, BM_CLICK, 0, 0);
}

// Esc as the program's message loop hands it on: the dialog keyboard
// handling turns it into a command with IDCANCEL, which is 2.
void PressEscape(HWND mainWindow)
{
    // IsDialogMessageA acts on messages for the window or its children, so the key is addressed to
    // the edit control, which also gets the focus.
    SetFocus(templateEdit.hwnd);
    MSG key = {templateEdit.hwnd, WM_KEYDOWN, VK_ESCAPE, 0x00010001, 0, {0, 0}};
    IsDialogMessageA(mainWindow, &key);
}

// The whole block as raw bytes. The explicit length keeps the zero bytes, so a comparison also
// covers what lies behind the template's terminator.
std::string BlockBytes()
{
    return std::string(reinterpret_cast<const char*>(&settingsBlock), sizeof settingsBlock);
}

// Escape goes through the dialog keyboard handling; CancelCommand sends the resulting WM_COMMAND
// straight to the window.
enum class Step { Click, Escape, CancelCommand };

struct CheckStep {
    Step step;
    LRESULT tick;  // the box's tick afterwards
    char flag;     // confirmOnCopy afterwards
};

struct CheckCase {
    const char* name;
    // Need not be 0 or 1: a stored 2 is expected to show as ticked, then to become 0 on the first
    // click and 1 on the second.
    char stored;
    LRESULT shownAtStart;
    std::vector<CheckStep> steps;
};

// GoogleTest finds this overload by argument type and prints the case's name in place of its raw
// bytes.
void PrintTo(const CheckCase& c, std::ostream* out)
{
    *out << c.name;
}

class ConfirmCheck : public testing::TestWithParam<CheckCase> {};

// Each case builds a new main window: the tick is set from the loaded byte
// when the window is created.
TEST_P(ConfirmCheck, FlagFollowsTheBoxOwnTick)
{
    const CheckCase& c = GetParam();
    // Declared before the windows, so it is destroyed after them.
    GlobalsGuard globals;
    settingsBlock.confirmOnCopy = c.stored;
    PindleWindows windows(false);
    EXPECT_EQ(Tick(), c.shownAtStart);
    int number = 0;
    for (const CheckStep& s : c.steps) {
        ++number;
        if (s.step == Step::Click)
            Click(confirmCheck);
        else if (s.step == Step::Escape)
            PressEscape(windows.main);
        else
            SendMessageA(windows.main, WM_COMMAND, IDCANCEL, 0);
        // Tick and flag are both checked after each step, because either could change alone. With
        // 1 stored, a handler that flipped the flag on Escape without reading the tick would leave
        // 0 under a ticked box at step 1.
        EXPECT_EQ(Tick(), s.tick) << "after step " << number;
        EXPECT_EQ(settingsBlock.confirmOnCopy, s.flag) << "after step " << number;
    }
}

INSTANTIATE_TEST_SUITE_P(
    MainWindow, ConfirmCheck,
    testing::Values(
        CheckCase{"StoredTwoShowsTickedFirstClickClears", 2, BST_CHECKED,
                  {{Step::Click, BST_UNCHECKED, 0}, {Step::Click, BST_CHECKED, 1}}},
        CheckCase{"StoredZeroClicksOnAndOff", 0, BST_UNCHECKED,
                  {{Step::Click, BST_CHECKED, 1}, {Step::Click, BST_UNCHECKED, 0}}},
        CheckCase{"EscapeLeavesTickAndFlagTogether", 1, BST_CHECKED,
                  {{Step::Escape, BST_CHECKED, 1},
                   {Step::Click, BST_UNCHECKED, 0},
                   {Step::Escape, BST_UNCHECKED, 0},
                   {Step::Escape, BST_UNCHECKED, 0}}},
        CheckCase{"CancelCommandWithoutAClick", 0, BST_UNCHECKED,
                  {{Step::CancelCommand, BST_UNCHECKED, 0},
                   {Step::Click, BST_CHECKED, 1},
                   {Step::CancelCommand, BST_CHECKED, 1}}}),
    [](const testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

// The windows are shared between tests, so SetUp and TearDown bring the template, the flag, the
// tick and the popup back to a known state.
class MainWindowCommands : public SharedWindowsTest {
protected:

    void SetUp() override
    {
        // strcpy writes no further than its terminator; clearing first removes the tail of a
        // longer template left by an earlier test.
        std::memset(settingsBlock.templateText, 0, sizeof settingsBlock.templateText);
        std::strcpy(settingsBlock.templateText, "old %n template");
        settingsBlock.confirmOnCopy = 0;
        // BM_SETCHECK sends no click notification, so the flag and the tick have to be set
        // separately.
        SendMessageA(confirmCheck.hwnd, BM_SETCHECK, BST_UNCHECKED, 0);
    }

    void TearDown() override
    {
        // The click takes the program's own path back to hidden. The lines after it force the same
        // state whatever that path did, and BM_SETCHECK does not toggle again.
        if (popupVisible)
            Click(popupToggle);
        popupVisible = false;
        ShowWindow(popupWindow, SW_HIDE);
        SendMessageA(popupToggle.hwnd, BM_SETCHECK, BST_UNCHECKED, 0);
    }

    GlobalsGuard globals;
    QuillGuard quill;
};

struct SaveCase {
    const char* name;
    bool existing;   // Quill.dat is there before the save
    // Has an effect just when existing is true.
    bool readOnly;   // ... and read-only
    std::string editText;
    std::string savedText;  // what templateText holds afterwards
    bool written;
};

void PrintTo(const SaveCase& c, std::ostream* out)
{
    *out << c.name;
}

// MainWindowCommands is already a test fixture, so the parameter comes through WithParamInterface;
// TestWithParam would add a second testing::Test base.
class SaveCommand : public MainWindowCommands, public testing::WithParamInterface<SaveCase> {};

TEST_P(SaveCommand, WritesTheEditTextAndSaysSo)
{
    const SaveCase& c = GetParam();
    const std::string before = SettingsBytes("stored before", 1);
    if (c.existing) {
        WriteBytes(QuillGuard::name(), before);
        // The attribute is set after the write, which it would otherwise block.
        if (c.readOnly)
            SetFileAttributesA(QuillGuard::name(), FILE_ATTRIBUTE_READONLY);
    }
    // SetUp left the box clear, so this click ticks it and the saved flag should be 1.
    Click(confirmCheck);
    SetControlText(templateEdit.hwnd, c.editText);
    BoxWatcher watcher;
    Click(saveButton);

    // Checked in the failing case too: the new template is expected in memory even though the file
    // keeps the old one. Of 1500 characters, 1023 stay, leaving room for the terminator.
    EXPECT_EQ(std::string(settingsBlock.templateText), c.savedText) << "held in memory whether written or not";
    if (c.written) {
        const std::string file = ReadBytes(QuillGuard::name());
        // 1024 bytes of template and one confirm byte. This has to stop the test on a mismatch,
        // since the lines below index up to byte 1024.
        ASSERT_EQ(file.size(), 1025u);
        EXPECT_EQ(file, BlockBytes());
        // Including the terminator catches leftovers of a longer text directly behind the saved
        // one.
        EXPECT_EQ(file.substr(0, c.savedText.size() + 1), c.savedText + '\0');
        EXPECT_EQ(file[1024], 1) << "the confirm byte as ticked";
        ASSERT_EQ(watcher.seen.size(), 1u);
        EXPECT_EQ(watcher.seen[0].owner, windows->main);
        EXPECT_EQ(watcher.seen[0].caption, "Pindle");
        EXPECT_EQ(watcher.seen[0].wideCaption, L"Pindle");
        EXPECT_TRUE(ShowsJapanese(watcher.seen[0].text, watcher.seen[0].wideText, savedMessage));
        EXPECT_EQ(watcher.seen[0].icon, InformationIcon());
        EXPECT_EQ(watcher.seen[0].buttons, 1);
    } else {
        EXPECT_TRUE(watcher.seen.empty()) << "a failed save is not reported";
        EXPECT_EQ(ReadBytes(QuillGuard::name()), before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    MainWindow, SaveCommand,
    testing::Values(SaveCase{"FirstSave", false, false, "new %n", "new %n", true},
                    SaveCase{"ReplacesTheOldFile", true, false, "<a href=\"%n\">%w</a>", "<a href=\"%n\">%w</a>",
                             true},
                    SaveCase{"JapaneseTemplate", true, false, "画像 %n（%s バイト）", "画像 %n（%s バイト）", true},
                    SaveCase{"LongTemplateKeepsItsFirst1023Bytes", false, false, std::string(1500, 'q'),
                             std::string(1023, 'q'), true},
                    SaveCase{"ReadOnlyFileIsLeftAsItWas", true, true, "new %n", "new %n", false}),
    [](const testing::TestParamInfo<SaveCase>& info) { return std::string(info.param.name); });

TEST_F(MainWindowCommands, EscapeThenSaveStoresTheTickAsShown)
{
    // The flag starts at 0, so a 1 in the file can come from this click alone, provided Escape
    // leaves it untouched.
    Click(confirmCheck);
    ASSERT_EQ(Tick(), BST_CHECKED);
    PressEscape(windows->main);
    BoxWatcher watcher;
    Click(saveButton);
    const std::string file = ReadBytes(QuillGuard::name());
    ASSERT_EQ(file.size(), 1025u);
    EXPECT_EQ(file[1024], 1) << "stored under a ticked box";
}

TEST_F(MainWindowCommands, KeywordButtonShowsTheHelp)
{
    BoxWatcher watcher;
    Click(keywordButton);
    ASSERT_EQ(watcher.seen.size(), 1u);
    EXPECT_EQ(watcher.seen[0].owner, windows->main);
    EXPECT_TRUE(ShowsJapanese(watcher.seen[0].caption, watcher.seen[0].wideCaption, keywordCaption));
    EXPECT_TRUE(ShowsJapanese(watcher.seen[0].text, watcher.seen[0].wideText, keywordHelp));
    EXPECT_EQ(watcher.seen[0].icon, InformationIcon());
    EXPECT_EQ(watcher.seen[0].buttons, 1);
}

// The Japanese windows as a Japanese user sees them, whatever the code page.
TEST_F(MainWindowCommands, TheControlsShowTheJapaneseTexts)
{
    const struct {
        const char* name;
        HWND window;
        std::string text;
    } shown[] = {
        {"label", templateLabel.hwnd, "テンプレート:"},
        {"check box", confirmCheck.hwnd, "コピー時に確認する"},
        {"save", saveButton.hwnd, "設定を保存"},
        {"keywords", keywordButton.hwnd, "キーワード"},
    };
    for (const auto& s : shown)
        EXPECT_TRUE(ShowsJapanese(ControlText(s.window), WideControlText(s.window), s.text)) << s.name;
}

TEST_F(MainWindowCommands, ToggleShowsAndHidesThePopupAndItsCloseBoxHidesIt)
{
    struct {
        const char* action;
        bool close;  // the popup's close box instead of the toggle
        bool visible;
    } steps[] = {{"first toggle", false, true}, {"second toggle", false, false}, {"third toggle", false, true},
                 {"close box", true, false}};
    // The steps build on one another: the third toggle shows the popup again so that the close box
    // has something to hide. The toggle's tick must clear as well, or it would disagree with
    // popupVisible.
    for (const auto& s : steps) {
        if (s.close)
            SendMessageA(windows->popup, WM_SYSCOMMAND, SC_CLOSE, 0);
        else
            Click(popupToggle);
        EXPECT_EQ(popupVisible, s.visible) << s.action;
        EXPECT_EQ(IsWindowVisible(windows->popup) != FALSE, s.visible) << s.action;
        EXPECT_EQ(SendMessageA(popupToggle.hwnd, BM_GETCHECK, 0, 0), s.visible ? BST_CHECKED : BST_UNCHECKED)
            << s.action;
    }
    EXPECT_TRUE(IsWindow(windows->popup)) << "hidden, never destroyed";
}

TEST_F(MainWindowCommands, ToggleWithoutAPopupStillFlips)
{
    popupWindow = NULL;
    Click(popupToggle);
    EXPECT_TRUE(popupVisible);
    Click(popupToggle);
    EXPECT_FALSE(popupVisible);
    // Put back before TearDown, which hides the popup through this handle. The two clicks have
    // already returned popupVisible to false.
    popupWindow = windows->popup;
    EXPECT_FALSE(IsWindowVisible(windows->popup));
}

TEST_F(MainWindowCommands, OtherCommandsAnswerZeroAndChangeNothing)
{
    settingsBlock.confirmOnCopy = 1;
    SendMessageA(confirmCheck.hwnd, BM_SETCHECK, BST_CHECKED, 0);
    // Differs from the template SetUp put in memory, so an unwanted save would change the file and
    // show up below.
    const std::string stored = SettingsBytes("stored before", 1);
    WriteBytes(QuillGuard::name(), stored);
    const std::string blockBefore = BlockBytes();
    // The low word is the command id, the high word the notification code. Id 1 is sent with the
    // edit control's handle, the others with none.
    const WPARAM commands[] = {MAKEWPARAM(1, EN_CHANGE), MAKEWPARAM(1, 0), MAKEWPARAM(0, 0), MAKEWPARAM(6, BN_CLICKED),
                               MAKEWPARAM(0xFFFF, 0)};
    BoxWatcher watcher;
    for (WPARAM command : commands) {
        LPARAM control = LOWORD(command) == 1 ? reinterpret_cast<LPARAM>(templateEdit.hwnd) : 0;
        // Calls the handler directly, so the result is its own answer. The checks repeat for each
        // command so that a failure names the one responsible, in hex.
        EXPECT_EQ(OnCommand(windows->main, command, control), 0) << std::hex << command;
        EXPECT_EQ(BlockBytes(), blockBefore) << std::hex << command;
        EXPECT_EQ(Tick(), BST_CHECKED) << std::hex << command;
        EXPECT_FALSE(popupVisible) << std::hex << command;
        EXPECT_FALSE(IsWindowVisible(windows->popup)) << std::hex << command;
        EXPECT_EQ(SendMessageA(popupToggle.hwnd, BM_GETCHECK, 0, 0), BST_UNCHECKED) << std::hex << command;
        EXPECT_EQ(ReadBytes(QuillGuard::name()), stored) << std::hex << command;
        EXPECT_EQ(OpenMessageBoxes(), 0) << std::hex << command;
    }
    EXPECT_TRUE(watcher.seen.empty()) << "no box for a command the window does not handle";
}

}  // namespace
