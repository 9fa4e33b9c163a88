// The real Pindle.exe started with a file path, as when a file is dropped on
// its icon: the clipboard's bytes, the exit code and the warning box.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

const std::string openFailure = "ファイルのオープンに失敗しました。\nファイル名 : ";
const std::string before = "before";

std::string Png(uint32_t width, uint32_t height, size_t length)
{
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (uint32_t value : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes += char((value >> shift) & 0xFF);
    bytes.resize(length, '\0');
    return bytes;
}

std::string Gif(size_t length)
{
    std::string bytes("GIF89a\x2C\x01\xC8\x00", 10);  // 300 x 200
    bytes.resize(length, '\0');
    return bytes;
}

// SOI, then APP0 or APP1 of 16 bytes, then a frame segment of the given code
// (48 lines, 64 samples), then trailing bytes.
std::string Jpeg(char app, char frame, size_t trailing)
{
    std::string bytes = std::string("\xFF\xD8\xFF", 3) + app + std::string("\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 16);
    bytes += std::string("\xFF", 1) + frame + std::string("\x00\x11\x08\x00\x30\x00\x40\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 17);
    return bytes + std::string(trailing, '\0');
}

std::string Settings(const std::string& templateText, char confirm = 0)
{
    std::string block = templateText;
    block.resize(1024, '\0');
    return block + confirm;
}

const std::string fields = Settings("%n|%w|%h|%s");

struct RoadCase {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;  // name, bytes; "Quill.dat" is the settings
    std::string tail;      // "@" stands for the test folder
    std::string expected;  // clipboard text, or the warning's path after the prefix when failing
    bool fails;
};

void PrintTo(const RoadCase& c, std::ostream* out) { *out << c.what; }

std::string Expand(std::string text, const std::string& folder)
{
    for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + folder.size()))
        text.replace(at, 1, folder);
    return text;
}

class CommandLineRoad : public testing::TestWithParam<RoadCase> {};

TEST_P(CommandLineRoad, CopiesTheTagOrWarns)
{
    const RoadCase& c = GetParam();
    TempFolder folder;
    for (const auto& file : c.files)
        WriteBytes(folder.Path(file.first), file.second);
    SetClipboardText(before);
    // Started from elsewhere: relative names must still resolve beside the program.
    TempFolder elsewhere;
    PindleRun run = RunPindle(folder.path, Expand(c.tail, folder.path), elsewhere.path);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0u);
    if (c.fails) {
        ASSERT_EQ(run.boxes.size(), 1u);
        EXPECT_EQ(run.boxes[0].text, openFailure + Expand(c.expected, folder.path));
        EXPECT_EQ(run.boxes[0].caption, "Pindle");
        EXPECT_EQ(run.boxes[0].owner, HWND(NULL));
        EXPECT_TRUE(run.boxes[0].isWarning);
        EXPECT_EQ(run.boxes[0].buttons, 1);
        EXPECT_EQ(ClipboardText(), before);
    } else {
        EXPECT_TRUE(run.boxes.empty());
        EXPECT_EQ(ClipboardText(), Expand(c.expected, folder.path));
    }
    for (const auto& file : c.files)
        if (file.first == "Quill.dat")
            EXPECT_EQ(ReadBytes(folder.Path("Quill.dat")), file.second) << "the command-line road never saves";
    if (c.files.empty() || c.files[0].first != "Quill.dat")
        EXPECT_FALSE(FileExists(folder.Path("Quill.dat"))) << "no settings file until the first save";
}

const bool ok = false, warns = true;

INSTANTIATE_TEST_SUITE_P(HeaderTests, CommandLineRoad, testing::Values(
    RoadCase{"default template", {{"a.png", Png(640, 480, 1234)}}, "@\\a.png",
             "<img src=\"a.png\" width=\"640\" height=\"480\" alt=\"[a.png(1234bytes)]\">", ok},
    RoadCase{"PNG 200 x 100", {{"Quill.dat", fields}, {"b.png", Png(200, 100, 40)}}, "@\\b.png", "b.png|200|100|40", ok},
    RoadCase{"PNG of 24 bytes", {{"Quill.dat", fields}, {"c.png", Png(200, 100, 24)}}, "@\\c.png", "c.png|-1|-1|24", ok},
    RoadCase{"PNG of 25 bytes", {{"Quill.dat", fields}, {"c.png", Png(200, 100, 25)}}, "@\\c.png", "c.png|200|100|25", ok},
    RoadCase{"GIF of 8 bytes", {{"Quill.dat", fields}, {"g.gif", Gif(8)}}, "@\\g.gif", "g.gif|-1|-1|8", ok},
    RoadCase{"GIF of 9 bytes", {{"Quill.dat", fields}, {"g.gif", Gif(9)}}, "@\\g.gif", "g.gif|-1|-1|9", ok},
    RoadCase{"GIF of 10 bytes", {{"Quill.dat", fields}, {"g.gif", Gif(10)}}, "@\\g.gif", "g.gif|300|200|10", ok},
    RoadCase{"JPEG baseline", {{"Quill.dat", fields}, {"j.jpg", Jpeg('\xE0', '\xC0', 9)}}, "@\\j.jpg", "j.jpg|64|48|48", ok},
    RoadCase{"JPEG with 8 bytes after the frame", {{"Quill.dat", fields}, {"j.jpg", Jpeg('\xE0', '\xC0', 8)}}, "@\\j.jpg", "j.jpg|-1|-1|47", ok},
    RoadCase{"JPEG progressive", {{"Quill.dat", fields}, {"j.jpg", Jpeg('\xE0', '\xC2', 30)}}, "@\\j.jpg", "j.jpg|64|48|69", ok},
    RoadCase{"JPEG SOF1", {{"Quill.dat", fields}, {"j.jpg", Jpeg('\xE0', '\xC1', 30)}}, "@\\j.jpg", "j.jpg|-1|-1|69", ok},
    RoadCase{"Exif JPEG", {{"Quill.dat", fields}, {"e.jpg", Jpeg('\xE1', '\xC0', 30)}}, "@\\e.jpg", "e.jpg|64|48|69", ok},
    RoadCase{"JPEG without APP0", {{"Quill.dat", fields}, {"q.jpg", "\xFF\xD8\xFF\xDB" + Jpeg('\xE0', '\xC0', 30).substr(4)}}, "@\\q.jpg", "q.jpg|-1|-1|69", ok},
    RoadCase{"JPEG of 12 bytes", {{"Quill.dat", fields}, {"s.jpg", std::string("\xFF\xD8\xFF\xE0\x00\x02\xFF\xC0\x00\x00\x00\x00", 12)}}, "@\\s.jpg", "s.jpg|-1|-1|12", ok},
    RoadCase{"text file", {{"Quill.dat", fields}, {"t.txt", "just some text\r\n"}}, "@\\t.txt", "t.txt|-1|-1|16", ok}));

INSTANTIATE_TEST_SUITE_P(Keywords, CommandLineRoad, testing::Values(
    RoadCase{"%% cases", {{"Quill.dat", Settings("x%%n %%n 5%% 100%%w a%%%% a%%% x%%%n")}, {"a.gif", Gif(20)}}, "@\\a.gif", "x%n %n 5% 100%w a%%% a%% x%%n", ok},
    RoadCase{"keywords at the start", {{"Quill.dat", Settings("%%")}, {"a.gif", Gif(20)}}, "@\\a.gif", "%", ok},
    RoadCase{"name with %s", {{"Quill.dat", Settings("%n")}, {"a%s.gif", Gif(3456)}}, "@\\a%s.gif", "a3456.gif", ok},
    RoadCase{"name with %n", {{"Quill.dat", Settings("%n")}, {"b%n.gif", Gif(20)}}, "@\\b%n.gif", "b%n.gif", ok},
    RoadCase{"name ending in %", {{"Quill.dat", Settings("%n%w")}, {"x%", Gif(20)}}, "@\\x%", "x%w", ok},
    RoadCase{"Japanese name", {{"Quill.dat", Settings("%n:%w")}, {"表ソ.gif", Gif(20)}}, "@\\表ソ.gif", "表ソ.gif:300", ok}));

INSTANTIATE_TEST_SUITE_P(Paths, CommandLineRoad, testing::Values(
    RoadCase{"relative to the program's folder", {{"Quill.dat", fields}, {"a.gif", Gif(20)}}, "a.gif", "a.gif|300|200|20", ok},
    RoadCase{"unquoted, blanks at its end kept", {{"Quill.dat", fields}, {"a.gif", Gif(20)}}, "@\\a.gif  ", "a.gif  |300|200|20", ok},
    RoadCase{"quoted", {{"Quill.dat", fields}, {"a b.gif", Gif(20)}}, "\"@\\a b.gif\"", "a b.gif|300|200|20", ok},
    RoadCase{"quoted with a blank after", {{"a b.gif", Gif(20)}}, "\"@\\a b.gif\" ", "@\\a b.gif\"", warns},
    RoadCase{"two quoted paths", {{"a.gif", Gif(20)}, {"b.gif", Gif(20)}}, "\"@\\a.gif\" \"@\\b.gif\"", "@\\a.gif\" \"@\\b.gif", warns},
    RoadCase{"a lone quote", {}, "\"", "", warns},
    RoadCase{"missing file", {}, "@\\none.png", "@\\none.png", warns},
    RoadCase{"a folder", {}, "@", "@", warns}));

INSTANTIATE_TEST_SUITE_P(SettingsFiles, CommandLineRoad, testing::Values(
    RoadCase{"empty Quill.dat", {{"Quill.dat", ""}, {"a.gif", Gif(20)}}, "@\\a.gif", "", ok},
    RoadCase{"short Quill.dat", {{"Quill.dat", "%n=%w"}, {"a.gif", Gif(20)}}, "@\\a.gif", "a.gif=300", ok},
    RoadCase{"long Quill.dat", {{"Quill.dat", Settings("%h", 1) + "%w%w%w"}, {"a.gif", Gif(20)}}, "@\\a.gif", "200", ok},
    RoadCase{"Quill.dat without a terminator", {{"Quill.dat", std::string(1024, 'x') + '\0'}, {"a.gif", Gif(20)}}, "@\\a.gif", std::string(1023, 'x'), ok}));

TEST(CommandLineRoadSettings, FolderNamesWithTrailBytes5CStillFindQuillDat)
{
    TempFolder folder;
    std::string program = folder.Path("ソフト表");
    CreateDirectoryA(program.c_str(), NULL);
    WriteBytes(program + "\\Quill.dat", fields);
    WriteBytes(program + "\\a.gif", Gif(20));
    SetClipboardText(before);
    PindleRun run = RunPindle(program, "a.gif", folder.path);
    ASSERT_TRUE(run.finished);
    EXPECT_TRUE(run.boxes.empty());
    EXPECT_EQ(ClipboardText(), "a.gif|300|200|20");
}

struct FoundWindow {
    DWORD processId;
    HWND window;
};

BOOL CALLBACK FindMainWindow(HWND window, LPARAM context)
{
    FoundWindow& found = *reinterpret_cast<FoundWindow*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char className[16] = "";
    GetClassNameA(window, className, sizeof className);
    if (owner == found.processId && std::string(className) == "Pindle" && IsWindowVisible(window))
        found.window = window;
    return TRUE;
}

TEST(CommandLineRoadTail, BlanksAloneStartTheWindows)
{
    TempFolder folder;
    CopyFileA(PindleExePath().c_str(), folder.Path("Pindle.exe").c_str(), FALSE);
    for (std::string tail : {"", "  \t "}) {
        std::string commandLine = "\"" + folder.Path("Pindle.exe") + "\"" + tail;
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process = {};
        ASSERT_TRUE(CreateProcessA(NULL, &commandLine[0], NULL, NULL, FALSE, 0, NULL, folder.path.c_str(), &startup,
                                   &process));
        FoundWindow found = {process.dwProcessId, NULL};
        for (int wait = 0; wait < 200 && found.window == NULL; ++wait) {
            Sleep(50);
            EnumWindows(FindMainWindow, reinterpret_cast<LPARAM>(&found));
        }
        EXPECT_NE(found.window, HWND(NULL)) << "tail \"" << tail << "\"";
        PostMessageA(found.window, WM_CLOSE, 0, 0);
        EXPECT_EQ(WaitForSingleObject(process.hProcess, 10000), WAIT_OBJECT_0);
        DWORD exitCode = 99;
        GetExitCodeProcess(process.hProcess, &exitCode);
        EXPECT_EQ(exitCode, 0u);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
}

TEST(CommandLineRoadSparse, SizesPastTwoGibibytes)
{
    TempFolder folder;
    WriteBytes(folder.Path("Quill.dat"), fields);
    WriteSparseFile(folder.Path("two.png"), Png(640, 480, 40), 0x80000000ull);
    WriteSparseFile(folder.Path("four.gif"), Gif(20), 0x100000005ull);
    EXPECT_EQ((RunPindle(folder.path, folder.Path("two.png")).exitCode), 0u);
    EXPECT_EQ(ClipboardText(), "two.png|640|480|-2147483648");
    EXPECT_EQ((RunPindle(folder.path, folder.Path("four.gif")).exitCode), 0u);
    EXPECT_EQ(ClipboardText(), "four.gif|300|200|5");
}

TEST(CommandLineRoadClipboard, HeldByAnotherProgramLeavesItUnchanged)
{
    TempFolder folder;
    WriteBytes(folder.Path("a.gif"), Gif(20));
    SetClipboardText(before);
    PindleRun run;
    {
        ClipboardHolder holder;
        ASSERT_TRUE(holder.holding);
        run = RunPindle(folder.path, folder.Path("a.gif"));
    }
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_TRUE(run.boxes.empty());
    EXPECT_EQ(ClipboardText(), before);
}

TEST(CommandLineRoadClipboard, ReplacesEveryFormatThere)
{
    TempFolder folder;
    WriteBytes(folder.Path("a.gif"), Gif(20));
    UINT custom = RegisterClipboardFormatA("PindleTestFormat");
    ASSERT_TRUE(OpenClipboard(NULL));
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4);
    SetClipboardData(custom, block);
    CloseClipboard();
    RunPindle(folder.path, folder.Path("a.gif"));
    EXPECT_FALSE(IsClipboardFormatAvailable(custom));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
}

}  // namespace
