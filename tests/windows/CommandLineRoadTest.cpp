// The real Pindle.exe started with a file path: the clipboard's bytes, the
// exit code and the warning box, as a user dropping a file on the icon gets.
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

const std::string defaultTemplate = "<img src=\"%n\" width=\"%w\" height=\"%h\" alt=\"[%n(%sbytes)]\">";
const std::string openFailure = "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xCC\x83\x49\x81\x5B\x83\x76\x83\x93\x82\xC9"
                                "\x8E\xB8\x94\x73\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42\n"
                                "\x83\x74\x83\x40\x83\x43\x83\x8B\x96\xBC : ";  // ファイルのオープンに失敗しました。\nファイル名 : 

std::string Png(uint32_t width, uint32_t height, size_t length)
{
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (uint32_t value : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes += char((value >> shift) & 0xFF);
    bytes.resize(length, '\0');
    return bytes;
}

std::string SettingsBlock(const std::string& templateText, char confirm)
{
    std::string block = templateText;
    block.resize(1024, '\0');
    return block + confirm;
}

class CommandLineRoad : public testing::Test {
protected:
    void SetUp() override { SetClipboardText("before"); }
    TempFolder folder;
};

TEST_F(CommandLineRoad, CopiesTheDefaultTagForAPng)
{
    WriteBytes(folder.Path("a.png"), Png(640, 480, 1234));
    PindleRun run = RunPindle(folder.path, folder.Path("a.png"));
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_TRUE(run.boxes.empty());
    EXPECT_EQ(ClipboardText(), "<img src=\"a.png\" width=\"640\" height=\"480\" alt=\"[a.png(1234bytes)]\">");
    EXPECT_FALSE(FileExists(folder.Path("Quill.dat"))) << "no file is created until the first save";
}

TEST_F(CommandLineRoad, WarnsAboutAFileThatCannotBeOpened)
{
    PindleRun run = RunPindle(folder.path, folder.Path("missing.png"));
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0u);
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].owner, HWND(NULL));
    EXPECT_EQ(run.boxes[0].caption, "Pindle");
    EXPECT_EQ(run.boxes[0].text, openFailure + folder.Path("missing.png"));
    EXPECT_TRUE(run.boxes[0].isWarning);
    EXPECT_EQ(run.boxes[0].buttons, 1);
    EXPECT_EQ(ClipboardText(), "before");
}

}  // namespace
