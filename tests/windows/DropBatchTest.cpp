// Drops on the real main window and popup of this test program: the clipboard
// text a batch leaves, the boxes it shows, and what it must leave alone.
#include "ProgramTexts.h"
#include "TestSupport.h"
#include "TestImages.h"
#include "UiFixture.h"
#include "app/SettingsFile.h"
#include "ui/DropBatch.h"
#include "ui/Controls.h"
#include "ui/MainWindow.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {


enum class Route { Call, MainWindowMessage, PopupMessage };

class DropBatch : public SharedWindowsTest {
protected:

    void SetUp() override
    {
        WriteBytes(folder.Path("a.png"), PngBytes(640, 480, 1234));
        WriteBytes(folder.Path("b.gif"), GifBytes(40));
        WriteBytes(folder.Path("写真.png"), PngBytes(1, 2, 33));
        SetClipboardText("before");
    }

    void UseTemplate(const std::string& text) { SetControlText(templateEdit.hwnd, text); }

    // Hands the drop over as the window procedures do, or by a direct call
    // with the main window as the owner; returns the owner.
    HWND Drop(const std::vector<std::string>& names, Route route = Route::Call)
    {
        std::vector<std::string> paths;
        for (const std::string& name : names)
            paths.push_back(folder.Path(name));
        HDROP drop = MakeDrop(paths);
        switch (route) {
        case Route::Call:
            ProcessDroppedFiles(windows->main, drop);
            return windows->main;
        case Route::MainWindowMessage:
            SendMessageA(windows->main, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
            return windows->main;
        case Route::PopupMessage:
            SendMessageA(windows->popup, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
            return windows->popup;
        }
        return NULL;
    }

    GlobalsGuard globals;
    TempFolder folder;
};

struct BatchCase {
    const char* name;
    std::vector<std::string> files;
    std::string templateText;
    char confirm;
    Route route;
    std::string clipboard;
};

void PrintTo(const BatchCase& c, std::ostream* out)
{
    *out << c.name;
}

class DropBatchLines : public DropBatch, public testing::WithParamInterface<BatchCase> {};

TEST_P(DropBatchLines, CopiesOneLinePerFileAndConfirmsWhenAsked)
{
    const BatchCase& c = GetParam();
    settingsBlock.confirmOnCopy = c.confirm;
    UseTemplate(c.templateText);
    BoxWatcher watcher;
    HWND owner = Drop(c.files, c.route);

    EXPECT_EQ(ClipboardText(), c.clipboard);
    if (c.confirm == 0) {
        EXPECT_TRUE(watcher.seen.empty()) << "a successful batch without confirmation shows nothing";
    } else {
        ASSERT_EQ(watcher.seen.size(), 1u);
        const ShownBox& box = watcher.seen[0];
        EXPECT_EQ(box.owner, owner);
        EXPECT_EQ(box.caption, copiedCaption);
        EXPECT_EQ(box.text, c.clipboard);
        EXPECT_EQ(box.icon, HICON(NULL));
        EXPECT_EQ(box.buttons, 1);
    }
    EXPECT_EQ(OpenMessageBoxes(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Drops, DropBatchLines,
    testing::Values(
        BatchCase{"OneFileConfirmOff", {"a.png"}, defaultTemplate, 0, Route::Call,
                  "<img src=\"a.png\" width=\"640\" height=\"480\" alt=\"[a.png(1234bytes)]\">\r\n"},
        BatchCase{"OneFileConfirmOn", {"a.png"}, defaultTemplate, 1, Route::Call,
                  "<img src=\"a.png\" width=\"640\" height=\"480\" alt=\"[a.png(1234bytes)]\">\r\n"},
        BatchCase{"ThreeFilesOnTheMainWindow", {"a.png", "b.gif", "写真.png"}, "%n %wx%h %s", 1,
                  Route::MainWindowMessage, "a.png 640x480 1234\r\nb.gif 300x200 40\r\n写真.png 1x2 33\r\n"},
        BatchCase{"ThreeFilesOnThePopupAnyNonZeroConfirm", {"a.png", "b.gif", "写真.png"}, "%n %wx%h %s", 2,
                  Route::PopupMessage, "a.png 640x480 1234\r\nb.gif 300x200 40\r\n写真.png 1x2 33\r\n"},
        BatchCase{"SameFilesOnThePopupConfirmOff", {"b.gif", "a.png"}, "[%n]", 0, Route::PopupMessage,
                  "[b.gif]\r\n[a.png]\r\n"},
        BatchCase{"NoFilesConfirmOff", {}, defaultTemplate, 0, Route::Call, ""},
        BatchCase{"NoFilesConfirmOnShowsAnEmptyBox", {}, defaultTemplate, 1, Route::PopupMessage, ""}),
    [](const testing::TestParamInfo<BatchCase>& info) { return std::string(info.param.name); });

TEST_F(DropBatch, ReleasesTheDropHandle)
{
    UseTemplate("%n");
    HDROP drop = MakeDrop({folder.Path("a.png")});
    ProcessDroppedFiles(windows->main, drop);
    EXPECT_EQ(GlobalFlags(drop), UINT(GMEM_INVALID_HANDLE)) << "every drop would leak its memory";
}

struct FailureCase {
    const char* name;
    std::vector<std::string> files;
    std::string failing;  // the one file the warning names
};

void PrintTo(const FailureCase& c, std::ostream* out)
{
    *out << c.name;
}

class DropBatchFailure : public DropBatch, public testing::WithParamInterface<FailureCase> {};

TEST_P(DropBatchFailure, WarnsOnceAndLeavesTheClipboard)
{
    const FailureCase& c = GetParam();
    CreateDirectoryA(folder.Path("folder.png").c_str(), NULL);
    settingsBlock.confirmOnCopy = 1;
    UseTemplate(defaultTemplate);
    BoxWatcher watcher;
    Drop(c.files);

    // A later file that cannot be opened either would show a second warning
    // if the batch went on after the first.
    ASSERT_EQ(watcher.seen.size(), 1u) << "one warning, no confirmation";
    const ShownBox& box = watcher.seen[0];
    EXPECT_EQ(box.owner, windows->main);
    EXPECT_EQ(box.caption, "Pindle");
    EXPECT_EQ(box.text, openFailure + folder.Path(c.failing));
    EXPECT_EQ(box.icon, WarningIcon());
    EXPECT_EQ(box.buttons, 1);
    EXPECT_EQ(ClipboardText(), "before");
}

INSTANTIATE_TEST_SUITE_P(
    Drops, DropBatchFailure,
    testing::Values(FailureCase{"SecondOfThreeMissing", {"a.png", "missing.png", "missing-too.png"}, "missing.png"},
                    FailureCase{"FirstMissing", {"gone.gif", "a.png", "b.gif"}, "gone.gif"},
                    FailureCase{"FolderAfterTwoGoodFiles", {"a.png", "b.gif", "folder.png", "none.png"},
                                "folder.png"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(DropBatch, UsesTheEditBoxTextNotTheSavedTemplate)
{
    std::strcpy(settingsBlock.templateText, "saved %n");
    UseTemplate("edited %n %w");
    Drop({"a.png"});
    EXPECT_EQ(ClipboardText(), "edited a.png 640\r\n");
    EXPECT_STREQ(settingsBlock.templateText, "saved %n") << "a drop does not save";
}

TEST_F(DropBatch, CutsALongEditTextAt1023BytesForEveryFile)
{
    // Byte 1023 is the 'w' of a keyword: the cut leaves its '%' as plain text.
    const std::string filler(1019, 'x');
    UseTemplate("%n:" + filler + "%w and more");
    ASSERT_EQ(ControlText(templateEdit.hwnd).size(), 1033u);
    Drop({"a.png", "b.gif", "a.png"});
    const std::string tail = ":" + filler + "%\r\n";
    EXPECT_EQ(ClipboardText(), "a.png" + tail + "b.gif" + tail + "a.png" + tail);
}

TEST_F(DropBatch, LeavesAClipboardHeldByAnotherProgramAlone)
{
    settingsBlock.confirmOnCopy = 1;
    UseTemplate(defaultTemplate);
    BoxWatcher watcher;
    {
        ClipboardHolder holder;
        ASSERT_TRUE(holder.holding);
        Drop({"a.png", "b.gif"});
    }
    EXPECT_TRUE(watcher.seen.empty()) << "no confirmation, no message";
    EXPECT_EQ(ClipboardText(), "before");
}

// A drop on the popup while the main window's confirmation is open runs a
// whole batch inside that box's loop; the outer box must still close, and the
// last batch's text is what stays on the clipboard.
TEST_F(DropBatch, NestedBatchInsideTheConfirmationBoxRunsToItsEnd)
{
    settingsBlock.confirmOnCopy = 1;
    UseTemplate("%n %s");
    BoxWatcher watcher;
    int boxes = 0;
    std::string clipboardWhileOuterBoxOpen;
    HDROP nested = MakeDrop({folder.Path("b.gif"), folder.Path("写真.png")});
    watcher.onBox = [&](const ShownBox&) {
        if (++boxes != 1)
            return;
        clipboardWhileOuterBoxOpen = ClipboardText();
        // Delivered as the shell sends a drop, through the box's own loop,
        // before the OK the watcher posts after this.
        PostMessageA(windows->popup, WM_DROPFILES, reinterpret_cast<WPARAM>(nested), 0);
    };
    Drop({"a.png"});

    EXPECT_EQ(clipboardWhileOuterBoxOpen, "a.png 1234\r\n") << "the text is stored before the box shows";
    ASSERT_EQ(watcher.seen.size(), 2u);
    EXPECT_EQ(watcher.seen[0].owner, windows->main);
    EXPECT_EQ(watcher.seen[0].text, "a.png 1234\r\n");
    EXPECT_EQ(watcher.seen[1].owner, windows->popup);
    EXPECT_EQ(watcher.seen[1].caption, copiedCaption);
    EXPECT_EQ(watcher.seen[1].text, "b.gif 40\r\n写真.png 33\r\n");
    EXPECT_EQ(OpenMessageBoxes(), 0) << "both boxes closed";
    EXPECT_TRUE(IsWindowEnabled(windows->main)) << "the outer box gave its owner back";
    EXPECT_EQ(ClipboardText(), "b.gif 40\r\n写真.png 33\r\n");
}

}  // namespace
