// Drops on the real main window and popup of this test program: the clipboard
// text a batch leaves, the boxes it shows, and what it must leave alone.
#include "PrefixLocale.h"
#include "ProgramTexts.h"
#include "TestSupport.h"
#include "TestImages.h"
#include "UiFixture.h"
#include "store/SettingsFile.h"
#include "ui/DropBatch.h"
#include "ui/Controls.h"
#include "ui/MainWindow.h"

#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {


// Runs whole drop batches against live windows and real files in a temporary folder, then checks
// the clipboard, the message boxes and the cursor. A drop is built from file names and reaches the
// batch by one of three routes or by a direct call. The template and confirm flag are set
// beforehand, in the edit box and settings block or as arguments. A box watcher has to exist
// before any drop that may open a box, since the drop does not return until that box is closed.
// Later fixtures repeat the checks with UTF-16 drops, whose names code page 932 cannot always
// hold.
enum class Route { Call, MainWindowMessage, PopupMessage };

class DropBatch : public SharedWindowsTest {
protected:

    // The sizes given here come back in the expected lines: a.png is 640x480 and 1234 bytes, b.gif
    // is 300x200 and 40 bytes, 写真.png is 1x2 and 33 bytes. The clipboard starts as "before", so a
    // test can tell a batch that stored nothing from one that stored an empty text.
    void SetUp() override
    {
        WriteBytes(folder.Path("a.png"), PngBytes(640, 480, 1234));
        WriteBytes(folder.Path("b.gif"), GifBytes(40));
        WriteBytes(folder.Path("写真.png"), PngBytes(1, 2, 33));
        SetClipboardText("before");
    }

    // Fills the live edit box, not the stored settings, so it matters to drops that go through the
    // window handler and not to direct calls of ProcessDroppedFiles.
    void UseTemplate(const std::string& text) { SetControlText(templateEdit.hwnd, text); }

    // Hands the drop over as the window procedures do (through the handler
    // both call, or as a message to either window); returns the owner.
    HWND Drop(const std::vector<std::string>& names, Route route = Route::Call)
    {
        std::vector<std::string> paths;
        for (const std::string& name : names)
            paths.push_back(folder.Path(name));
        HDROP drop = MakeDrop(paths);
        switch (route) {
        case Route::Call:
            // What both window procedures call: the edit box read as the
            // wrapper reads it, and the confirm flag, handed to the batch.
            OnDropFiles(windows->main, reinterpret_cast<WPARAM>(drop), windows->texts);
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

// One drop and the text it must leave. The name becomes part of the test's name, so it has to be
// unique and made of letters and digits.
struct BatchCase {
    const char* name;
    std::vector<std::string> files;
    std::string templateText;
    // A char and not a bool: the cases pass 2 as well as 1 to show that any nonzero value asks for
    // the box.
    char confirm;
    Route route;
    std::string clipboard;
};

// GoogleTest finds this by argument lookup and prints the case's name in a failure instead of the
// raw bytes of the struct.
void PrintTo(const BatchCase& c, std::ostream* out)
{
    *out << c.name;
}

// WithParamInterface is added to the existing fixture because TestWithParam would bring in a
// second testing::Test base.
class DropBatchLines : public DropBatch, public testing::WithParamInterface<BatchCase> {};

TEST_P(DropBatchLines, CopiesOneLinePerFileAndConfirmsWhenAsked)
{
    const BatchCase& c = GetParam();
    settingsBlock.confirmOnCopy = c.confirm;
    UseTemplate(c.templateText);
    BoxWatcher watcher;
    HWND owner = Drop(c.files, c.route);

    EXPECT_EQ(ClipboardText(), c.clipboard);
    EXPECT_EQ(ClipboardUnicodeText(), Widen(c.clipboard)) << "held names: the same text in UTF-16";
    EXPECT_EQ(GetClipboardOwner(), owner) << "the drop's window opens the clipboard and owns its texts";
    if (c.confirm == 0) {
        EXPECT_TRUE(watcher.seen.empty()) << "a successful batch without confirmation shows nothing";
    } else {
        ASSERT_EQ(watcher.seen.size(), 1u);
        const ShownBox& box = watcher.seen[0];
        EXPECT_EQ(box.owner, owner);
        EXPECT_TRUE(ShowsJapanese(box.caption, box.wideCaption, copiedCaption));
        EXPECT_EQ(box.text, c.clipboard);
        EXPECT_EQ(box.wideText, Widen(c.clipboard));
        EXPECT_EQ(box.icon, HICON(NULL));
        EXPECT_EQ(box.buttons, 1);
    }
    EXPECT_EQ(OpenMessageBoxes(), 0);
}

// With "%n %wx%h %s", a.png gives "a.png 640x480 1234", and each line, the last included, ends in
// CR LF. A drop without files still counts as a successful batch: the clipboard goes from "before"
// to empty, and the confirmation, if asked for, shows an empty text.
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
    HDROP drop = MakeDrop({folder.Path("a.png")});
    ProcessDroppedFiles(windows->main, drop, "%n", false, windows->texts);
    EXPECT_EQ(GlobalFlags(drop), UINT(GMEM_INVALID_HANDLE)) << "every drop would leak its memory";
}

// The batch works from what it is handed alone: neither the edit box nor the
// stored confirm flag is read by it.
TEST_F(DropBatch, UsesTheTemplateAndConfirmFlagItIsHanded)
{
    UseTemplate("from the box %n");
    settingsBlock.confirmOnCopy = 0;
    BoxWatcher watcher;
    ProcessDroppedFiles(windows->main, MakeDrop({folder.Path("a.png"), folder.Path("b.gif")}), "[%n %w]", true, windows->texts);
    EXPECT_EQ(ClipboardText(), "[a.png 640]\r\n[b.gif 300]\r\n");
    ASSERT_EQ(watcher.seen.size(), 1u) << "the handed flag asks for the confirmation";
    EXPECT_EQ(watcher.seen[0].text, "[a.png 640]\r\n[b.gif 300]\r\n");

    settingsBlock.confirmOnCopy = 1;
    ProcessDroppedFiles(windows->main, MakeDrop({folder.Path("a.png")}), "%h", false, windows->texts);
    EXPECT_EQ(ClipboardText(), "480\r\n");
    EXPECT_EQ(watcher.seen.size(), 1u) << "no confirmation when the handed flag is off";
    EXPECT_EQ(ControlText(templateEdit.hwnd), "from the box %n");
}

// The wait cursor from the batch's start through any box it shows, and the
// cursor it found put back at its end, whichever way it ends.
TEST_F(DropBatch, ShowsTheWaitCursorUntilItEndsAndPutsTheOldOneBack)
{
    const HCURSOR wait = LoadCursorA(NULL, IDC_WAIT);
    const HCURSOR before = LoadCursorA(NULL, IDC_CROSS);
    struct {
        const char* name;
        std::vector<std::string> files;
        bool confirm;
        size_t boxes;
    } cases[] = {
        {"confirmed batch", {"a.png", "b.gif"}, true, 1},
        {"batch stopped by a warning", {"a.png", "missing.png", "b.gif"}, true, 1},
        {"batch without a box", {"a.png", "b.gif"}, false, 0},
    };
    for (const auto& c : cases) {
        std::vector<std::string> paths;
        for (const std::string& name : c.files)
            paths.push_back(folder.Path(name));
        SetCursor(before);
        std::vector<HCURSOR> whileBoxOpen;
        BoxWatcher watcher;
        watcher.onBox = [&](const ShownBox&) { whileBoxOpen.push_back(GetCursor()); };
        ProcessDroppedFiles(windows->main, MakeDrop(paths), "%n", c.confirm, windows->texts);
        ASSERT_EQ(whileBoxOpen.size(), c.boxes) << c.name;
        if (c.boxes != 0)
            EXPECT_EQ(whileBoxOpen[0], wait) << c.name << ": the batch's box opens under the wait cursor";
        EXPECT_EQ(GetCursor(), before) << c.name << ": the cursor found is put back";
    }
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

// Shares the files and the "before" clipboard of the base fixture, so the good files in a failing
// drop really can be tagged.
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
    EXPECT_EQ(box.wideCaption, L"Pindle");
    EXPECT_TRUE(ShowsJapanese(box.text, box.wideText, openFailure, folder.Path(c.failing)));
    EXPECT_EQ(box.icon, WarningIcon());
    EXPECT_EQ(box.buttons, 1);
    EXPECT_EQ(ClipboardText(), "before");
    EXPECT_EQ(ClipboardUnicodeText(), L"before");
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
    // The two templates differ in their first word, so the result shows which was used: "edited %n
    // %w" gives "edited a.png 640".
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
    // "%n:" and the filler take 3 + 1019 = 1022 bytes, so the '%' is the last of the 1023 that are
    // kept. The whole text is 1022 + 11 = 1033 bytes.
    UseTemplate("%n:" + filler + "%w and more");
    // Shows that the control holds the full text, so the cut seen below happens when the text is
    // read for the batch.
    ASSERT_EQ(ControlText(templateEdit.hwnd).size(), 1033u);
    // a.png is dropped twice on purpose: a repeated file gets its own line, and the last file must
    // see the same cut template as the first.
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
        // The inner scope releases the clipboard before the checks below, which have to open it
        // themselves.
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
    const HCURSOR before = LoadCursorA(NULL, IDC_CROSS);
    SetCursor(before);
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
    EXPECT_TRUE(ShowsJapanese(watcher.seen[1].caption, watcher.seen[1].wideCaption, copiedCaption));
    EXPECT_EQ(watcher.seen[1].text, "b.gif 40\r\n写真.png 33\r\n");
    EXPECT_EQ(OpenMessageBoxes(), 0) << "both boxes closed";
    EXPECT_TRUE(IsWindowEnabled(windows->main)) << "the outer box gave its owner back";
    EXPECT_EQ(ClipboardText(), "b.gif 40\r\n写真.png 33\r\n");
    EXPECT_EQ(GetCursor(), before) << "each batch put back the cursor it found";
}

// A drop as the shell hands over names the code page cannot hold: UTF-16
// paths (fWide), which DragQueryFileA gives with best fit.
HDROP MakeWideDrop(const std::vector<std::wstring>& paths)
{
    // Each name ends in a NUL and one more closes the list: for "a.png" alone that is 7 units, or
    // 14 bytes.
    std::wstring list;
    for (const std::wstring& path : paths)
        list += path + L'\0';
    list += L'\0';
    size_t bytes = list.size() * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + bytes);
    DROPFILES* files = static_cast<DROPFILES*>(GlobalLock(memory));
    // The offset from the start of the block to the list, which here follows the header directly.
    files->pFiles = sizeof(DROPFILES);
    files->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(files) + sizeof(DROPFILES), list.data(), bytes);
    GlobalUnlock(memory);
    // The block belongs to whoever handles WM_DROPFILES from here on; the caller must not free it.
    return static_cast<HDROP>(memory);
}

class WideDropBatch : public DropBatch {
protected:
    void SetUp() override
    {
        DropBatch::SetUp();
        WriteNamesOutsideCodePage(folder);
        // 写真.png by its UTF-16 name: the base's ANSI one is another name
        // where the code page is not 932. cafē.png, whose best fit in code
        // page 1252 is cafe.png, beside that file.
        WriteBytes(folder.WidePath(L"\u5199\u771F.png"), PngBytes(1, 2, 33));
        WriteBytes(folder.WidePath(L"caf\u0113.png"), PngBytes(7, 8, 80));
    }

    // Drops the names through the window's procedure; the boxes shown are
    // read in both widths and closed.
    std::vector<ShownBox> DropWide(const std::vector<std::wstring>& names, HWND window)
    {
        std::vector<std::wstring> paths;
        for (const std::wstring& name : names)
            paths.push_back(folder.WidePath(name));
        BoxWatcher watcher;
        SendMessageA(window, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeWideDrop(paths)), 0);
        return watcher.seen;
    }
};

struct WideBatchCase {
    const char* name;
    std::vector<std::wstring> files;
    bool onPopup;
    std::string clipboard;
    std::wstring unicodeClipboard;
    bool wideBox;  // the confirmation shows the UTF-16 text (a name the code page cannot hold)
};

void PrintTo(const WideBatchCase& c, std::ostream* out)
{
    *out << c.name;
}

class WideDropBatchLines : public WideDropBatch, public testing::WithParamInterface<WideBatchCase> {};

TEST_P(WideDropBatchLines, TagsEachFileByItsOwnNameInBothWidths)
{
    const WideBatchCase& c = GetParam();
    settingsBlock.confirmOnCopy = 1;
    UseTemplate("%n %wx%h %s");
    HWND window = c.onPopup ? windows->popup : windows->main;
    auto boxes = DropWide(c.files, window);

    EXPECT_EQ(ClipboardText(), c.clipboard) << "CF_TEXT: no look-alike names";
    EXPECT_EQ(ClipboardUnicodeText(), c.unicodeClipboard);
    ASSERT_EQ(boxes.size(), 1u);
    const ShownBox& box = boxes[0];
    EXPECT_EQ(box.owner, window);
    EXPECT_EQ(box.icon, HICON(NULL));
    EXPECT_EQ(box.buttons, 1);
    EXPECT_EQ(box.wideCaption, FromCodePage932(copiedCaption));
    if (c.wideBox) {
        EXPECT_EQ(box.wideText, c.unicodeClipboard) << "the box shows the true names";
    } else {
        EXPECT_EQ(box.text, c.clipboard) << "held names: the box shows the copied bytes";
        EXPECT_EQ(box.wideText, Widen(c.clipboard)) << "held names: the copied bytes as the code page reads them";
        EXPECT_TRUE(ShowsJapanese(box.caption, box.wideCaption, copiedCaption));
    }
    EXPECT_EQ(OpenMessageBoxes(), 0);
}

// Which names are held, and so what CF_TEXT and the box show, is the code
// page's: café.png is held in 1252 and not in 932, 写真.png the other way.
INSTANTIATE_TEST_SUITE_P(
    Drops, WideDropBatchLines,
    testing::ValuesIn(RowsForCodePage<WideBatchCase>(
        {},
        {WideBatchCase{"CafeBesideItsLookAlike", {L"caf\u00E9.png", L"cafe.png"}, false,
                       "caf?.png 1x2 40\r\ncafe.png 640x480 1234\r\n",
                       L"caf\u00E9.png 1x2 40\r\ncafe.png 640x480 1234\r\n", true},
         WideBatchCase{"KoreanEmojiAndAHeldJapaneseNameOnThePopup",
                       {L"\uD55C\uAD6D.png", L"smile\U0001F600.gif", L"\u5199\u771F.png"}, true,
                       "??.png 3x4 50\r\nsmile??.gif 300x200 60\r\n写真.png 1x2 33\r\n",
                       L"\uD55C\uAD6D.png 3x4 50\r\nsmile\U0001F600.gif 300x200 60\r\n\u5199\u771F.png 1x2 33\r\n", true},
         WideBatchCase{"GreekAndAccents",
                       {L"\u0395\u03BB\u03BB\u03AC\u03B4\u03B1.jpg", L"na\u00EFve r\u00E9sum\u00E9.png"}, false,
                       "\x83\xA3\x83\xC9\x83\xC9?\x83\xC2\x83\xBF.jpg 64x48 48\r\nna?ve r?sum?.png 5x6 70\r\n",
                       L"\u0395\u03BB\u03BB\u03AC\u03B4\u03B1.jpg 64x48 48\r\nna\u00EFve r\u00E9sum\u00E9.png 5x6 70\r\n", true},
         WideBatchCase{"HeldNamesOnly", {L"a.png", L"\u5199\u771F.png"}, false,
                       "a.png 640x480 1234\r\n写真.png 1x2 33\r\n", L"a.png 640x480 1234\r\n\u5199\u771F.png 1x2 33\r\n",
                       false}},
        {WideBatchCase{"HeldCafeBesideCafe", {L"caf\u00E9.png", L"cafe.png"}, false,
                       "caf\xE9.png 1x2 40\r\ncafe.png 640x480 1234\r\n",
                       L"caf\u00E9.png 1x2 40\r\ncafe.png 640x480 1234\r\n", false},
         WideBatchCase{"LookAlikeBesideItsBestFit", {L"caf\u0113.png", L"cafe.png"}, false,
                       "caf?.png 7x8 80\r\ncafe.png 640x480 1234\r\n",
                       L"caf\u0113.png 7x8 80\r\ncafe.png 640x480 1234\r\n", true},
         WideBatchCase{"KoreanEmojiAndAJapaneseNameOnThePopup",
                       {L"\uD55C\uAD6D.png", L"smile\U0001F600.gif", L"\u5199\u771F.png"}, true,
                       "??.png 3x4 50\r\nsmile??.gif 300x200 60\r\n??.png 1x2 33\r\n",
                       L"\uD55C\uAD6D.png 3x4 50\r\nsmile\U0001F600.gif 300x200 60\r\n\u5199\u771F.png 1x2 33\r\n", true},
         WideBatchCase{"GreekAndAccents",
                       {L"\u0395\u03BB\u03BB\u03AC\u03B4\u03B1.jpg", L"na\u00EFve r\u00E9sum\u00E9.png"}, false,
                       "??????.jpg 64x48 48\r\nna\xEFve r\xE9sum\xE9.png 5x6 70\r\n",
                       L"\u0395\u03BB\u03BB\u03AC\u03B4\u03B1.jpg 64x48 48\r\nna\u00EFve r\u00E9sum\u00E9.png 5x6 70\r\n", true},
         WideBatchCase{"HeldNamesOnly", {L"a.png", L"na\u00EFve r\u00E9sum\u00E9.png"}, false,
                       "a.png 640x480 1234\r\nna\xEFve r\xE9sum\xE9.png 5x6 70\r\n",
                       L"a.png 640x480 1234\r\nna\u00EFve r\u00E9sum\u00E9.png 5x6 70\r\n", false}})),
    [](const testing::TestParamInfo<WideBatchCase>& info) { return std::string(info.param.name); });

// A folder and a file whose names end in characters whose second byte is 5C
// (表ソ in 932, 乗俓 in GBK, 功許 in Big5; 949's 갂갃 end in letters) leave
// %n the file name, whether the shell hands the drop over in ANSI or in
// UTF-16: a scan that took one of those 5C bytes for a backslash, or a lead
// byte of another code page for one of its own, would cut the name short.
TEST_F(WideDropBatch, AFolderEndingInSecondBytes5CLeavesTheFileName)
{
    const struct {
        UINT codePage;
        std::string folderBytes;  // the folder's and the name's bytes in the code page
        std::string nameBytes;
    } names[] = {
        {932, "Soft\x95\x5C\x83\x5C", "\x8E\xCA\x90\x5E\x95\x5C\x83\x5C.png"},
        {936, "Soft\x81\x5C\x82\x5C", "\xD5\xD5\xC6\xAC\x81\x5C\x82\x5C.png"},
        {950, "Soft\xA5\x5C\xB3\x5C", "\xB7\xD3\xA4\xF9\xA5\x5C\xB3\x5C.png"},
        {949, "Soft\x81\x41\x81\x42", "\xBB\xE7\xC1\xF8\x81\x41\x81\x42.png"},
        {1252, "Soft\xE9\x83", "\xE9t\xE9\xE9\x83.png"},
    };
    const std::wstring folderName = L"Soft" + TrailByteCharacters();
    const std::wstring name = NameOfCodePage() + TrailByteCharacters() + L".png";
    const std::wstring wideFolder = folder.WidePath(folderName);
    ASSERT_TRUE(CreateDirectoryW(wideFolder.c_str(), NULL) || GetLastError() == ERROR_ALREADY_EXISTS);
    WriteBytes(wideFolder + L"\\" + name, PngBytes(3, 5, 77));
    bool known = false;
    for (const auto& n : names) {
        if (n.codePage != GetACP())
            continue;
        known = true;
        ProcessDroppedFiles(windows->main, MakeDrop({folder.Path(n.folderBytes) + "\\" + n.nameBytes}), "%n %w %h",
                            false, windows->texts);
        EXPECT_EQ(ClipboardText(), n.nameBytes + " 3 5\r\n") << "ANSI drop";
        EXPECT_EQ(ClipboardUnicodeText(), name + L" 3 5\r\n") << "ANSI drop";
        SetClipboardText("before");
        ProcessDroppedFiles(windows->main, MakeWideDrop({wideFolder + L"\\" + name}), "%n %w %h", false,
                            windows->texts);
        EXPECT_EQ(ClipboardText(), n.nameBytes + " 3 5\r\n") << "UTF-16 drop";
        EXPECT_EQ(ClipboardUnicodeText(), name + L" 3 5\r\n") << "UTF-16 drop";
    }
    EXPECT_TRUE(known) << "code page " << GetACP();
}

TEST_F(WideDropBatch, ANameTheCodePageCannotHoldThatCannotBeOpenedIsWarnedInUtf16)
{
    settingsBlock.confirmOnCopy = 1;
    UseTemplate(defaultTemplate);
    auto boxes = DropWide({L"caf\u00E9.png", L"\uD55C\uAD6D-gone.png", L"smile\U0001F600.gif"}, windows->main);
    ASSERT_EQ(boxes.size(), 1u) << "one warning, no confirmation";
    EXPECT_EQ(boxes[0].owner, windows->main);
    EXPECT_EQ(boxes[0].icon, WarningIcon());
    EXPECT_EQ(boxes[0].wideCaption, L"Pindle");
    EXPECT_EQ(boxes[0].wideText, FromCodePage932(openFailure) + folder.WidePath(L"\uD55C\uAD6D-gone.png"));
    EXPECT_EQ(ClipboardText(), "before");
    EXPECT_EQ(ClipboardUnicodeText(), L"before");
}

// Names past 260 units come whole from the drop, in both widths.
TEST_F(WideDropBatch, NamesInFoldersPast259UnitsAreTaggedByTheirOwnFile)
{
    settingsBlock.confirmOnCopy = 1;
    UseTemplate("%n %wx%h %s");
    const std::wstring base = Widen(folder.path);
    std::vector<std::wstring> names;
    for (size_t length : {300, 600, 1200}) {
        const std::wstring deep = DeepFolder(base, length);
        WriteNamesOutsideCodePage(deep);
        names.push_back(deep.substr(base.size() + 1) + (length == 600 ? L"\\cafe.png" : L"\\caf\u00E9.png"));
    }
    auto boxes = DropWide(names, windows->main);
    const std::wstring wide = L"caf\u00E9.png 1x2 40\r\ncafe.png 640x480 1234\r\ncaf\u00E9.png 1x2 40\r\n";
    // café.png is held in code page 1252 alone.
    EXPECT_EQ(ClipboardText(), GetACP() == 932 ? "caf?.png 1x2 40\r\ncafe.png 640x480 1234\r\ncaf?.png 1x2 40\r\n"
                                               : "caf\xE9.png 1x2 40\r\ncafe.png 640x480 1234\r\ncaf\xE9.png 1x2 40\r\n");
    EXPECT_EQ(ClipboardUnicodeText(), wide);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].wideText, wide) << "the confirmation shows the true names";
}

}  // namespace
