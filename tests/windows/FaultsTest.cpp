// Faults around the real Pindle.exe: a save that cannot be made never loses
// the stored template, and a copy that cannot be made never loses the
// clipboard's content.
#include "MappedFile.h"
#include "PrefixLocale.h"
#include "PreparedDisk.h"
#include "ProgramTexts.h"
#include "TestImages.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// These ids must match the controls of the running program's main window, because GetDlgItem looks
// them up there from this process.
const int templateEditId = 1;
const int saveButtonId = 3;

// What a save of newTemplate over the loaded block stores: the new text and
// its NUL over the old bytes, which stay behind it.
std::string SavedOver(const std::string& old, const std::string& newTemplate)
{
    std::string block = old;
    // The appended NUL is a real byte of the string, so size() + 1 bytes go in. Saving "%n"
    // replaces bytes 0 to 2, and everything from byte 3 on stays as it was.
    block.replace(0, newTemplate.size() + 1, newTemplate + '\0');
    return block;
}

std::string ControlText(HWND control)
{
    // The system carries WM_GETTEXT's buffer across the process boundary. Text of more than 2047
    // bytes would come back cut.
    char text[2048] = "";
    SendMessageA(control, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
}

struct ProcessDialogs {
    DWORD processId;
    int count;
};

BOOL CALLBACK CountProcessDialogs(HWND window, LPARAM context)
{
    ProcessDialogs& dialogs = *reinterpret_cast<ProcessDialogs*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char className[16] = "";
    GetClassNameA(window, className, sizeof className);
    // "#32770" is the window class of system dialogs, message boxes included. A longer class name
    // is cut to 15 characters, so it still cannot compare equal.
    if (owner == dialogs.processId && std::strcmp(className, "#32770") == 0)
        ++dialogs.count;
    // Returning FALSE would end the enumeration at this window and leave later ones uncounted.
    return TRUE;
}

// Boxes the process has made, shown yet or not.
int DialogsOf(const PindleProcess& pindle)
{
    ProcessDialogs dialogs = {pindle.process.dwProcessId, 0};
    EnumWindows(CountProcessDialogs, reinterpret_cast<LPARAM>(&dialogs));
    return dialogs.count;
}

// Types a template into the running program and presses its save button, as
// a user would; returns the boxes the save showed. A marker posted behind the
// click, a new text limit for the edit box, is handled only once the save has
// ended or made its box (whose own loop handles it), so no box comes later.
std::vector<SeenMessageBox> SaveTemplate(PindleProcess& pindle, HWND mainWindow, const std::string& text)
{
    HWND edit = GetDlgItem(mainWindow, templateEditId);
    // Sent, not posted: the edit box holds the new text before the click is queued.
    SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    const LRESULT limit = SendMessageA(edit, EM_GETLIMITTEXT, 0, 0);
    PostMessageA(GetDlgItem(mainWindow, saveButtonId), BM_CLICK, 0, 0);
    // The marker goes one below the limit just read, so the loop can tell it from the old value.
    // It must be posted after the click, since posted messages are taken in order.
    PostMessageA(edit, EM_SETLIMITTEXT, limit - 1, 0);
    // The unsigned tick difference stays right even when GetTickCount wraps to zero.
    for (DWORD start = GetTickCount(); SendMessageA(edit, EM_GETLIMITTEXT, 0, 0) != limit - 1;) {
        if (GetTickCount() - start > 10000) {
            ADD_FAILURE() << "the program did not get through the save";
            return {};
        }
        Sleep(10);
    }
    std::vector<SeenMessageBox> boxes;
    // Only a box that already exists is worth waiting for, so a silent save returns without using
    // up the ten seconds. The box may not be ready to close yet, hence the repeated short tries.
    if (DialogsOf(pindle) > 0)
        for (DWORD start = GetTickCount(); boxes.empty() && GetTickCount() - start < 10000;)
            boxes = pindle.CloseBoxesFor(100);
    // Puts back the limit the marker lowered, so a second save in the same process starts from the
    // same state.
    SendMessageA(edit, EM_SETLIMITTEXT, limit, 0);
    return boxes;
}

void Close(PindleProcess& pindle, HWND mainWindow)
{
    PostMessageA(mainWindow, WM_CLOSE, 0, 0);
    EXPECT_TRUE(pindle.WaitForExit(10000));
    EXPECT_EQ(pindle.ExitCode(), 0u);
}

bool HasLeftovers(const std::string& folder)
{
    WIN32_FIND_DATAA entry;
    // Quill.dat itself does not match the pattern, as its second letter is a "u". A search that
    // fails for whatever reason counts as no leftovers.
    HANDLE search = FindFirstFileA((folder + "\\Qd*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    FindClose(search);
    return true;
}

TEST(SaveFaults, ASuccessfulSaveSaysSoAndStoresTheBlock)
{
    // Declared before the process, so it is destroyed after it.
    TempFolder folder;
    // Longer than the "%n" saved later, so the check of the stored bytes also covers the old tail
    // behind the new NUL.
    const std::string old = SettingsBytes("a longer template that was saved before", 1);
    WriteBytes(folder.Path("Quill.dat"), old);
    PindleProcess pindle(folder.path, "");
    HWND window = pindle.MainWindow();
    ASSERT_NE(window, HWND(NULL));
    EXPECT_EQ(ControlText(GetDlgItem(window, templateEditId)), "a longer template that was saved before");
    std::vector<SeenMessageBox> boxes = SaveTemplate(pindle, window, "%n");
    // Has to be an ASSERT, because the lines below index boxes[0].
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].wideText, SavedMessageOfUi());
    if (InShiftJis() && JapaneseUi())
        EXPECT_EQ(boxes[0].text, savedMessage) << "today's bytes on a Japanese system";
    EXPECT_EQ(boxes[0].owner, window);
    EXPECT_EQ(ReadBytes(folder.Path("Quill.dat")), SavedOver(old, "%n"));
    EXPECT_FALSE(HasLeftovers(folder.path));
    Close(pindle, window);
}

// One way to make a save fail: arrange runs before the program starts, release after it has exited
// and before the file is read back.
struct SaveFault {
    const char* what;
    void (*arrange)(const std::string& quill);
    void (*release)(const std::string& quill);
    bool loadsDefaults;  // the program could not read the file at start
};

void MakeReadOnly(const std::string& quill) { SetFileAttributesA(quill.c_str(), FILE_ATTRIBUTE_READONLY); }
void MakeWritable(const std::string& quill) { SetFileAttributesA(quill.c_str(), FILE_ATTRIBUTE_NORMAL); }
// arrange and release are plain function pointers and can carry no state, so what one opens for
// the other to close lives in globals.
HANDLE heldQuill = INVALID_HANDLE_VALUE;
void HoldOpen(const std::string& quill)
{
    // Share mode 0 refuses every other open, even for reading. That is why this case starts with
    // the default template and why the test must let go before it reads the file.
    heldQuill = CreateFileA(quill.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
}
void LetGo(const std::string&) { CloseHandle(heldQuill); }
MappedFile* mappedQuill = NULL;
void Map(const std::string& quill) { mappedQuill = new MappedFile(quill); }
void Unmap(const std::string&)
{
    delete mappedQuill;
    mappedQuill = NULL;
}

class SaveFaults : public testing::TestWithParam<SaveFault> {};

TEST_P(SaveFaults, ShowNothingAndKeepTheStoredFile)
{
    const SaveFault& fault = GetParam();
    TempFolder folder;
    const std::string quill = folder.Path("Quill.dat");
    const std::string old = SettingsBytes("saved template %n", 1);
    WriteBytes(quill, old);
    fault.arrange(quill);
    {
        // The inner scope ends the process before the fault is released, so no save can slip in
        // once the file is free.
        PindleProcess pindle(folder.path, "");
        HWND window = pindle.MainWindow();
        ASSERT_NE(window, HWND(NULL));
        EXPECT_EQ(ControlText(GetDlgItem(window, templateEditId)),
                  fault.loadsDefaults ? defaultTemplate : "saved template %n");
        EXPECT_TRUE(SaveTemplate(pindle, window, "new %w").empty()) << "no box after a failed save";
        Close(pindle, window);
    }
    fault.release(quill);
    EXPECT_EQ(ReadBytes(quill), old);
    EXPECT_FALSE(HasLeftovers(folder.path));
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in SaveFault's namespace.
// Without it a failing case is shown as raw bytes.
void PrintTo(const SaveFault& fault, std::ostream* out) { *out << fault.what; }

INSTANTIATE_TEST_SUITE_P(Faults, SaveFaults, testing::Values(
    SaveFault{"read-only Quill.dat", MakeReadOnly, MakeWritable, false},
    SaveFault{"Quill.dat held open by another program", HoldOpen, LetGo, true},
    SaveFault{"Quill.dat mapped by another program, refused only by the rename", Map, Unmap, false}));

TEST(SaveFaults, FullDiskKeepsTheStoredFile)
{
    std::string whyNot;
    std::string disk = PreparedDisk("PINDLE_TINY_DISK", whyNot);
    if (disk.empty())
        SKIP_OR_FAIL_UNDER_CI("no full disk to save on: " + whyNot);
    std::string folder = disk + "\\full";
    CreateDirectoryA(folder.c_str(), NULL);
    const std::string quill = folder + "\\Quill.dat";
    const std::string old = SettingsBytes("saved before the disk filled", 0);
    WriteBytes(quill, old);
    PindleProcess pindle(folder, "");
    HWND window = pindle.MainWindow();
    ASSERT_NE(window, HWND(NULL));
    std::string filler = disk + "\\filler";
    // Filled only now: the stored block and the program's own copy in the folder need room first.
    FillDisk(filler);

    EXPECT_TRUE(SaveTemplate(pindle, window, "new template").empty());
    EXPECT_EQ(ReadBytes(quill), old);
    EXPECT_FALSE(HasLeftovers(folder));
    DeleteFileA(filler.c_str());
    // The same process saves again, which shows that the failed try left it able to save and that
    // the full disk was what kept it silent.
    std::vector<SeenMessageBox> boxes = SaveTemplate(pindle, window, "new template");
    ASSERT_EQ(boxes.size(), 1u) << "with room again the save goes through";
    EXPECT_EQ(boxes[0].wideText, SavedMessageOfUi());
    if (InShiftJis() && JapaneseUi())
        EXPECT_EQ(boxes[0].text, savedMessage) << "today's bytes on a Japanese system";
    EXPECT_EQ(ReadBytes(quill), SavedOver(old, "new template"));
    Close(pindle, window);
    // This disk is not a TempFolder, so the test clears up by hand. The files go first because
    // RemoveDirectoryA takes only an empty folder.
    DeleteFileA(quill.c_str());
    DeleteFileA((folder + "\\Pindle.exe").c_str());
    RemoveDirectoryA(folder.c_str());
}

TEST(SaveFaults, ReadOnlyFolderKeepsTheStoredFile)
{
    std::string whyNot;
    std::string disk = PreparedDisk("PINDLE_READONLY_DISK", whyNot);
    if (disk.empty())
        SKIP_OR_FAIL_UNDER_CI("no read-only folder to save in: " + whyNot);
    const std::string old = ReadBytes(disk + "\\Quill.dat");
    ASSERT_EQ(old.size(), 1025u);
    PindleProcess pindle(disk, "");
    HWND window = pindle.MainWindow();
    ASSERT_NE(window, HWND(NULL));
    // c_str() cuts the block at its first NUL, which leaves just the template.
    EXPECT_EQ(ControlText(GetDlgItem(window, templateEditId)), std::string(old.c_str()));
    EXPECT_TRUE(SaveTemplate(pindle, window, "new template").empty());
    Close(pindle, window);
    EXPECT_EQ(ReadBytes(disk + "\\Quill.dat"), old);
}

// Removes the temporary files a save left behind; returns how many there were.
int RemoveLeftovers(const std::string& folder)
{
    int removed = 0;
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA((folder + "\\Qd*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    // FindFirstFileA has already filled in the first entry, so the body runs before the next one
    // is asked for.
    do {
        removed += DeleteFileA((folder + "\\" + entry.cFileName).c_str()) ? 1 : 0;
    } while (FindNextFileA(search, &entry));
    FindClose(search);
    return removed;
}

TEST(SaveFaults, KilledDuringSavesLeavesTheOldOrTheNewFileNeverATornOne)
{
    TempFolder folder;
    const std::string quill = folder.Path("Quill.dat");
    // The lengths make a mixture visible: a write stopped after 512 bytes would leave 512 "n" and
    // then 88 "o", which equals neither the old block nor the new one.
    const std::string old = SettingsBytes(std::string(600, 'o'), 0);
    const std::string fresh = SavedOver(old, std::string(900, 'n'));
    const int rounds = 24;
    int keptOld = 0, keptNew = 0, insideSave = 0;
    for (int round = 0; round < rounds; ++round) {
        // The round before may have stored the new block, so each starts from the old one again.
        WriteBytes(quill, old);
        PindleProcess pindle(folder.path, "");
        HWND window = pindle.MainWindow();
        ASSERT_NE(window, HWND(NULL));
        SendMessageA(GetDlgItem(window, templateEditId), WM_SETTEXT, 0,
                     reinterpret_cast<LPARAM>(std::string(900, 'n').c_str()));
        PostMessageA(GetDlgItem(window, saveButtonId), BM_CLICK, 0, 0);
        // The wait in even rounds polls without sleeping, since a pause could outlast the
        // temporary file.
        if (round % 2 == 0) {
            // The kill follows the temporary file's appearance, to land inside the save.
            for (DWORD start = GetTickCount(); !HasLeftovers(folder.path) && GetTickCount() - start < 2000;) {
            }
        } else {
            // Only odd rounds get here, so the pauses are 1, 3 and 5 ms, four rounds each.
            Sleep(round % 6);  // spread-out moments around the save
        }
        pindle.Kill();
        const std::string stored = ReadBytes(quill);
        // Compared with == inside ASSERT_TRUE, so a failure prints the size and not two whole
        // blocks.
        ASSERT_TRUE(stored == old || stored == fresh) << "round " << round << ": " << stored.size() << " bytes";
        // A copy left behind means the kill came between its creation and the rename.
        if (RemoveLeftovers(folder.path) > 0) {
            // The removal in the condition also readies the next round, whose wait would end at
            // once on a stale file.
            ++insideSave;
            EXPECT_EQ(stored, old) << "round " << round << ": killed before the rename, yet Quill.dat changed";
        }
        (stored == old ? keptOld : keptNew) += 1;
    }
    // The two kept counts add up to the rounds; kills inside a save are counted again among the
    // old files kept.
    std::printf("killed %d times around a save: %d inside it; old file kept %d times, new file %d times\n", rounds,
                insideSave, keptOld, keptNew);
    EXPECT_GT(insideSave, 0) << "no kill landed inside a save: the rounds tested nothing";
}

TEST(CopyFaults, AnImageHeldOpenByAnotherProgramWarnsAndLeavesTheClipboard)
{
    TempFolder folder;
    std::string image = folder.Path("held.gif");
    WriteBytes(image, GifBytes(12));
    // Other readers are let in, so an open that merely read and shared reading would succeed. The
    // warning depends on the program asking for more than that.
    HANDLE other = CreateFileA(image.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    SetClipboardText("kept");
    PindleRun run = RunPindle(folder.path, image);
    // Closed before the first ASSERT, which could otherwise return with the handle still open.
    CloseHandle(other);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0u);
    ASSERT_EQ(run.boxes.size(), 1u);
    if (ShiftJisWarningBox())
        EXPECT_EQ(run.boxes[0].text, openFailure + image);
    else
        EXPECT_EQ(run.boxes[0].wideText, OpenFailureWordsOfUi() + Widen(image));
    EXPECT_EQ(ClipboardText(), "kept");
}

}  // namespace
