// MakeImageTag on real files: sizes past 2 GiB, the open-failure message and
// the name of a Shift-JIS path.
#include "tag/ImageTag.h"

#include "ProgramTexts.h"
#include "TestImages.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {


std::string Tag(const std::string& path, const char* templateText)
{
    char* result = NULL;
    char* returned = MakeImageTag(path.c_str(), templateText, result);
    EXPECT_EQ(returned, result);
    std::unique_ptr<char[]> owned(result);
    return result;
}

// The message a failed open throws, or "" if nothing was thrown.
std::string Failure(const std::string& path)
{
    char* result = NULL;
    try {
        MakeImageTag(path.c_str(), "%n", result);
    } catch (const char* message) {
        EXPECT_EQ(message, errorText);
        EXPECT_EQ(result, nullptr);
        return message;
    }
    delete[] result;
    return "";
}

TEST(MakeImageTag, SizesPastTwoGibibytes)
{
    TempFolder folder;
    struct {
        uint64_t size;
        const char* printed;
    } sizes[] = {
        {0x7FFFFFFFull, "2147483647"},
        {0x80000000ull, "-2147483648"},
        {0xFFFFFFFFull, "-1"},
        {0x100000005ull, "5"},
    };
    for (const auto& s : sizes) {
        std::string png = folder.Path("big.png"), jpeg = folder.Path("big.jpg");
        WriteSparseFile(png, PngBytes(640, 480, 40), s.size);
        WriteSparseFile(jpeg, JpegBytes('\xE0', '\xC0', 64), s.size);
        EXPECT_EQ(Tag(png, "%w %h %s"), std::string("640 480 ") + s.printed);
        EXPECT_EQ(Tag(jpeg, "%w %h %s"), std::string("64 48 ") + s.printed);
    }
}

TEST(MakeImageTag, NamesAreCutAtTheLastRealBackslash)
{
    TempFolder folder;
    std::string sub = folder.Path("ソフト");  // ソ is 83 5C
    CreateDirectoryA(sub.c_str(), NULL);
    std::string path = sub + "\\表.png";     // 表 is 95 5C
    WriteBytes(path, PngBytes(2, 3, 40));
    EXPECT_EQ(Tag(path, "%n"), "表.png");
    EXPECT_EQ(Tag(path, "%n %w %h %s"), "表.png 2 3 40");
}

TEST(MakeImageTag, FailedOpenThrowsTheMessageWithThePath)
{
    TempFolder folder;
    std::string missing = folder.Path("missing.png");
    EXPECT_EQ(Failure(missing), openFailure + missing);
    EXPECT_EQ(Failure(folder.path), openFailure + folder.path) << "a folder is no file";

    std::string held = folder.Path("held.gif");
    WriteBytes(held, GifBytes(12));
    HANDLE other = CreateFileA(held.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    EXPECT_EQ(Failure(held), openFailure + held) << "another program holds it open";
    CloseHandle(other);
    EXPECT_EQ(Failure(held), "");
}

TEST(MakeImageTag, LongPathsShowTheirFirst259BytesWithoutSplittingACharacter)
{
    std::string ascii = "C:\\" + std::string(297, 'a');
    EXPECT_EQ(Failure(ascii), openFailure + ascii.substr(0, 259));
    std::string japanese = "C:\\" + std::string(255, 'a');
    for (int i = 0; i < 20; ++i)
        japanese += "表";
    // Byte 259 would be the second half of the second 表: both halves go.
    EXPECT_EQ(Failure(japanese), openFailure + japanese.substr(0, 258));
}

}  // namespace
