// Quill.dat: reading, and a save that never loses the stored settings, on a
// full disk, a read-only file or folder, or a file another program holds.
#include "store/SettingsFile.h"

#include "MappedFile.h"
#include "PreparedDisk.h"
#include "ProgramTexts.h"
#include "TestImages.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

// The settings block as bare bytes: the template in bytes 0 to 1023, the confirm byte at 1024. As
// raw bytes it can be compared whole, with what lies behind the template's terminator.
struct Block {
    char bytes[1025];
};

// Open hands SettingsFile the address of block, so Read fills it and Write stores it; tests set or
// check block directly between the calls. The SettingsFile must not outlive the fixture that holds
// its block.
class SettingsFileTest : public testing::Test {
protected:
    // Also called by hand from the tests that loop over cases, since gtest runs it once per test
    // and not once per pass.
    void SetUp() override { std::memset(&block, 0, sizeof block); }
    SettingsFile Open(const std::string& path) { return SettingsFile(path.c_str(), &block, sizeof block); }
    // The length is given, so NULs inside the block don't end the string early.
    std::string Stored() const { return std::string(block.bytes, sizeof block.bytes); }

    TempFolder folder;
    Block block;
};

TEST_F(SettingsFileTest, ConstructionMakesTheProgramFolderCurrent)
{
    // A bare file name: the folder checked below can then come only from the program, not from the
    // path.
    SettingsFile file = Open("Quill.dat");
    char current[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, current);
    EXPECT_STREQ(file.directory, TestProgramFolder().c_str());
    EXPECT_STREQ(current, TestProgramFolder().c_str());
    EXPECT_STREQ(file.fileName, "Quill.dat");
    EXPECT_EQ(file.blockSize, 1025u);
}

TEST_F(SettingsFileTest, ReadFillsWhatTheFileHolds)
{
    // A file shorter than the block fills its front, and a longer one is cut at 1025 bytes: "tail"
    // must not show up anywhere.
    struct {
        const char* what;
        std::string content;
        std::string expected;
    } cases[] = {
        {"empty file", "", std::string(1025, '\0')},
        {"10 bytes", "0123456789", "0123456789" + std::string(1015, '\0')},
        {"full block", SettingsBytes("%n", 2), SettingsBytes("%n", 2)},
        {"longer file", SettingsBytes("%w", 1) + "tail", SettingsBytes("%w", 1)},
    };
    for (const auto& c : cases) {
        // Clears what the case before left. The 1015 NULs expected behind "0123456789" are there
        // before Read starts.
        SetUp();
        WriteBytes(folder.Path("Quill.dat"), c.content);
        SettingsFile file = Open(folder.Path("Quill.dat"));
        EXPECT_EQ(file.Read(), 0) << c.what;
        EXPECT_EQ(Stored(), c.expected) << c.what;
    }
}

// Two failures are told apart: 1 for an empty path, 2 for a file that cannot be opened or read.
TEST_F(SettingsFileTest, ReadReportsAFileItCannotOpenOrRead)
{
    // A fill no case would produce, so the last check sees any byte a failed read touched.
    std::memset(&block, 'k', sizeof block);
    EXPECT_EQ(Open(folder.Path("none.dat")).Read(), 2);
    EXPECT_EQ(Open("").Read(), 1);
    WriteBytes(folder.Path("held.dat"), SettingsBytes("x", 0));
    // Share mode 0 refuses every other open of the file until this handle is closed.
    HANDLE held = CreateFileA(folder.Path("held.dat").c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    EXPECT_EQ(Open(folder.Path("held.dat")).Read(), 2);
    CloseHandle(held);
    // It opens, but every read of it fails (a process's memory at offset 0):
    // none of it may pass for settings.
    EXPECT_EQ(Open("Z:\\proc\\self\\mem").Read(), 2);
    EXPECT_EQ(Stored(), std::string(1025, 'k')) << "a failed read leaves the block as it was";
}

// Old and new file are both 1025 bytes long, so the size cannot tell them apart; the whole content
// is compared.
TEST_F(SettingsFileTest, WriteStoresTheWholeBlockAndLeavesNoTemporaryFile)
{
    std::string path = folder.Path("Quill.dat");
    WriteBytes(path, SettingsBytes("a much longer older template", 1));
    std::memcpy(block.bytes, SettingsBytes("short", 0).data(), 1025);
    // "short" ends with its NUL at byte 5, so "older" lies in bytes 6 to 10, out of the template's
    // reach.
    std::memcpy(block.bytes + 6, "older", 5);  // bytes behind the terminator are stored as they are
    EXPECT_EQ(Open(path).Write(), 0);
    EXPECT_EQ(ReadBytes(path), Stored());
    WIN32_FIND_DATAA entry;
    // Qd starts the name of the copy a save writes beside the file.
    HANDLE search = FindFirstFileA(folder.Path("Qd*").c_str(), &entry);
    // The message is built only when the check fails, which is when the search has filled entry.
    EXPECT_EQ(search, INVALID_HANDLE_VALUE) << "left behind: " << entry.cFileName;
    if (search != INVALID_HANDLE_VALUE)
        FindClose(search);
    EXPECT_EQ(Open("").Write(), 1);
}

// Each case blocks the save in one way, and its block is lifted before the next, so a 2 can come
// only from the cause named.
TEST_F(SettingsFileTest, WriteThatCannotReplaceKeepsTheOldFile)
{
    std::string path = folder.Path("Quill.dat");
    const std::string old = SettingsBytes("old template", 1);
    std::memcpy(block.bytes, SettingsBytes("new template", 0).data(), 1025);

    WriteBytes(path, old);
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(Open(path).Write(), 2) << "read-only file";
    EXPECT_EQ(ReadBytes(path), old);
    // A file left read-only would also make the next save fail, and hide whether the held handle
    // does.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);

    HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    EXPECT_EQ(Open(path).Write(), 2) << "held open by another program";
    // Closed before reading back: while it is held ReadBytes cannot open the file and would return
    // "".
    CloseHandle(held);
    EXPECT_EQ(ReadBytes(path), old);

    EXPECT_EQ(Open(folder.Path("no folder\\Quill.dat")).Write(), 2) << "missing folder";
}

// A Quill.dat that another program has mapped into memory opens for writing,
// so the checks before the rename pass, but the rename over it is refused:
// the copy written for it must go, and the file stay as it was.
TEST_F(SettingsFileTest, WriteWhoseRenameIsRefusedDeletesItsCopyAndKeepsTheFile)
{
    const std::string path = folder.Path("Quill.dat");
    const std::string old = SettingsBytes("old template", 1);
    WriteBytes(path, old);
    MappedFile mapped(path);
    ASSERT_TRUE(mapped.mapped());
    // Opening with share mode 0 succeeds only when no other handle is in the way, so what refuses
    // the rename later is the mapping alone.
    HANDLE exclusive = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(exclusive, INVALID_HANDLE_VALUE) << "the mapped file must pass the checks made before the rename";
    // Left open, this handle would itself refuse the save, before any copy was written.
    CloseHandle(exclusive);
    std::memcpy(block.bytes, SettingsBytes("new template", 0).data(), 1025);
    EXPECT_EQ(Open(path).Write(), 2);
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA(folder.Path("Qd*").c_str(), &entry);
    EXPECT_EQ(search, INVALID_HANDLE_VALUE) << "left behind: " << entry.cFileName;
    if (search != INVALID_HANDLE_VALUE)
        FindClose(search);
    EXPECT_EQ(ReadBytes(path), old);
}

// The old file is written before the filler takes the remaining room, so it is whole when the save
// fails.
TEST_F(SettingsFileTest, WriteOnAFullDiskKeepsTheOldFile)
{
    std::string whyNot;
    const std::string tinyDisk = PreparedDisk("PINDLE_TINY_DISK", whyNot);
    // The macro returns from the test, so the lines below run only with a disk to fill.
    if (tinyDisk.empty())
        SKIP_OR_FAIL_UNDER_CI("no full disk to write on: " + whyNot);
    std::string path = tinyDisk + "\\Quill.dat";
    const std::string old = SettingsBytes("saved before the disk filled", 1);
    WriteBytes(path, old);
    FillDisk(tinyDisk + "\\filler");
    std::memcpy(block.bytes, SettingsBytes("new template", 0).data(), 1025);
    EXPECT_EQ(Open(path).Write(), 2);
    EXPECT_EQ(ReadBytes(path), old);
    DeleteFileA((tinyDisk + "\\filler").c_str());
    EXPECT_EQ(Open(path).Write(), 0) << "with room again the save goes through";
    EXPECT_EQ(ReadBytes(path), Stored());
    // The prepared disk is no TempFolder and outlives the test, so the file is removed by hand.
    DeleteFileA(path.c_str());
}

// Leftover copies of a save in folder: names starting with Qd.
int CopiesLeftIn(const std::wstring& folder)
{
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW((folder + L"\\Qd*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    // The search has already delivered its first entry, so the loop counts before it asks for the
    // next.
    int count = 0;
    do
        ++count;
    while (FindNextFileW(search, &entry));
    FindClose(search);
    return count;
}

// ReadBytes for a wide path, up to 4096 bytes, which is ample for the 1025-byte block. A file that
// cannot be opened gives "".
std::string ReadWideBytes(const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    std::string bytes(4096, '\0');
    DWORD got = 0;
    ReadFile(file, &bytes[0], DWORD(bytes.size()), &got, NULL);
    CloseHandle(file);
    bytes.resize(file == INVALID_HANDLE_VALUE ? 0 : got);
    return bytes;
}

// In a folder past 259 units the file goes by its whole path: read, saved
// through a copy beside it, and refused as in a short folder.
TEST_F(SettingsFileTest, AFileInALongFolderIsReadAndSavedByItsWholePath)
{
    // All three lengths lie past the 259 units of an ordinary path.
    for (size_t length : {300, 600, 1200}) {
        SetUp();
        const std::wstring deep = DeepFolder(Widen(folder.path), length);
        const std::wstring path = deep + L"\\Quill.dat";
        SettingsFile file(path, &block, sizeof block);
        EXPECT_EQ(file.wholeFileName, L"\\\\?\\" + path) << length;
        EXPECT_EQ(file.Read(), 2) << "no file yet";
        std::memcpy(block.bytes, SettingsBytes("first %n", 1).data(), 1025);
        EXPECT_EQ(file.Write(), 0) << length;
        EXPECT_EQ(ReadWideBytes(path), Stored());
        std::memcpy(block.bytes, SettingsBytes("second %w", 0).data(), 1025);
        // The first save created the file; this one has to replace it.
        EXPECT_EQ(file.Write(), 0) << "replaces the file " << length;
        EXPECT_EQ(CopiesLeftIn(deep), 0);
        // Emptied so that the template checked below can come only from the file, not from what
        // the save left in the block.
        std::memset(&block, 0, sizeof block);
        EXPECT_EQ(file.Read(), 0);
        EXPECT_EQ(Stored(), SettingsBytes("second %w", 0));

        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
        std::memcpy(block.bytes, SettingsBytes("third", 0).data(), 1025);
        EXPECT_EQ(file.Write(), 2) << "read-only file";
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        HANDLE held = CreateFileW(path.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
        EXPECT_EQ(file.Write(), 2) << "held open by another program";
        EXPECT_EQ(file.Read(), 2) << "held open by another program";
        CloseHandle(held);
        // Neither refused save may have put "third" in the file. The held handle is closed by now,
        // or this would read "".
        EXPECT_EQ(ReadWideBytes(path), SettingsBytes("second %w", 0));
        EXPECT_EQ(CopiesLeftIn(deep), 0);
    }
}

// The copy's name is the program's own: one a copy of another run has taken
// is passed over, and that copy is left alone.
TEST_F(SettingsFileTest, ASaveInALongFolderTakesACopyNameNoFileHas)
{
    const std::wstring deep = DeepFolder(Widen(folder.path), 400);
    // The process id in the name is this test's own, since SettingsFile runs inside the test
    // program.
    const std::wstring stem = deep + L"\\Qd" + std::to_wstring(GetCurrentProcessId()) + L"-";
    // Takes the numbers 0, 1 and 2, so the save has to go on to a name beyond them.
    for (int count = 0; count < 3; ++count)
        WriteBytes(stem + std::to_wstring(count) + L".tmp", "other");
    SettingsFile file(deep + L"\\Quill.dat", &block, sizeof block);
    std::memcpy(block.bytes, SettingsBytes("mine", 0).data(), 1025);
    EXPECT_EQ(file.Write(), 0);
    EXPECT_EQ(ReadWideBytes(deep + L"\\Quill.dat"), Stored());
    // The three planted files and no fourth: the save's own copy has become Quill.dat.
    EXPECT_EQ(CopiesLeftIn(deep), 3);
    EXPECT_EQ(ReadWideBytes(stem + L"0.tmp"), "other");
}

TEST(LoadSettings, InstallsDefaultsOrEndsAnUnterminatedTemplate)
{
    // settingsFile is the program's own: Quill.dat beside this test program.
    std::string path = TestProgramFolder() + "\\Quill.dat";
    DeleteFileA(path.c_str());
    // Neither zeros nor the defaults, so both values checked below must have been written by
    // LoadSettings.
    std::memset(&settingsBlock, 0x55, sizeof settingsBlock);
    LoadSettings();
    EXPECT_EQ(settingsBlock.templateText, defaultTemplate);
    EXPECT_EQ(settingsBlock.confirmOnCopy, 0);

    // 1024 x's fill the template with no terminator, and the confirm byte is 1. Loading has to put
    // a NUL in byte 1023, which leaves 1023 x's and must not touch the byte after the template.
    WriteBytes(path, std::string(1024, 'x') + '\1');
    LoadSettings();
    EXPECT_EQ(std::string(settingsBlock.templateText), std::string(1023, 'x'));
    EXPECT_EQ(settingsBlock.confirmOnCopy, 1);
    DeleteFileA(path.c_str());
}

}  // namespace
