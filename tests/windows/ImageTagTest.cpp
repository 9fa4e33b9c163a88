// MakeImageTag on real files: sizes past 2 GiB, the open-failure messages,
// and the names of paths in both widths, held by the code page or not.
#include "tag/ImageTag.h"

#include "ProgramTexts.h"
#include "TestImages.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Tags {
    std::string ansi;
    std::wstring wide;
};

// The tags of the file at widePath, with the ANSI path the shell gives beside
// it (best fit: café.png is handed over as cafe.png).
Tags Tag(const std::wstring& widePath, const char* templateText)
{
    std::string path = BestFitAnsi(widePath);
    char* result = NULL;
    wchar_t* wideResult = NULL;
    char* returned = MakeImageTag(path.c_str(), widePath.c_str(), templateText, result, wideResult);
    EXPECT_EQ(returned, result);
    std::unique_ptr<char[]> owned(result);
    std::unique_ptr<wchar_t[]> ownedWide(wideResult);
    return Tags{result, wideResult};
}

std::string Tag(const std::string& path, const char* templateText)
{
    Tags tags = Tag(Widen(path), templateText);
    EXPECT_EQ(tags.wide, Widen(tags.ansi)) << "a held path gives the same text in both widths";
    return tags.ansi;
}

// The message a failed open throws, ANSI or UTF-16, or "" if nothing was thrown.
struct Failure {
    std::string ansi;
    std::wstring wide;
};

Failure FailureOf(const std::wstring& widePath)
{
    std::string path = BestFitAnsi(widePath);
    char* result = NULL;
    wchar_t* wideResult = NULL;
    try {
        MakeImageTag(path.c_str(), widePath.c_str(), "%n", result, wideResult);
    } catch (const char* message) {
        EXPECT_EQ(message, errorText);
        EXPECT_EQ(result, nullptr);
        EXPECT_EQ(wideResult, nullptr);
        return Failure{message, L""};
    } catch (const wchar_t* message) {
        EXPECT_EQ(message, wideErrorText);
        EXPECT_EQ(result, nullptr);
        EXPECT_EQ(wideResult, nullptr);
        return Failure{"", message};
    }
    delete[] result;
    delete[] wideResult;
    return Failure{};
}

std::string AnsiFailure(const std::string& path)
{
    Failure failure = FailureOf(Widen(path));
    EXPECT_EQ(failure.wide, L"") << "a held path fails in ANSI";
    return failure.ansi;
}

std::wstring WideFailure(const std::wstring& path)
{
    Failure failure = FailureOf(path);
    EXPECT_EQ(failure.ansi, "") << "a path the code page cannot hold fails in UTF-16";
    return failure.wide;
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
        WriteSparseFile(png, PngBytes(640, 480, 41), s.size);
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

// Names the code page cannot hold are opened by their UTF-16 form, so each
// tag is its own file's: café.png's, never its look-alike cafe.png's.
TEST(MakeImageTag, NamesTheCodePageCannotHoldAreTaggedByTheirOwnFile)
{
    TempFolder folder;
    WriteNamesOutsideCodePage(folder);
    struct {
        std::wstring name;
        std::string ansi;
        std::wstring wide;
    } cases[] = {
        {L"caf\u00E9.png", "caf?.png 1x2 40", L"caf\u00E9.png 1x2 40"},
        {L"cafe.png", "cafe.png 640x480 1234", L"cafe.png 640x480 1234"},
        {L"\uD55C\uAD6D.png", "??.png 3x4 50", L"\uD55C\uAD6D.png 3x4 50"},
        {L"smile\U0001F600.gif", "smile??.gif 300x200 60", L"smile\U0001F600.gif 300x200 60"},
        {L"\u0395\u03BB\u03BB\u03AC\u03B4\u03B1.jpg", "\x83\xA3\x83\xC9\x83\xC9?\x83\xC2\x83\xBF.jpg 64x48 48",
         L"\u0395\u03BB\u03BB\u03AC\u03B4\u03B1.jpg 64x48 48"},
        {L"na\u00EFve r\u00E9sum\u00E9.png", "na?ve r?sum?.png 5x6 70", L"na\u00EFve r\u00E9sum\u00E9.png 5x6 70"},
    };
    for (const auto& c : cases) {
        Tags tags = Tag(folder.WidePath(c.name), "%n %wx%h %s");
        EXPECT_EQ(tags.ansi, c.ansi) << BestFitAnsi(c.name);
        EXPECT_EQ(tags.wide, c.wide) << BestFitAnsi(c.name);
    }
}

// The template is the code page's text, widened for the UTF-16 tag; a held
// Japanese name keeps today's bytes in the ANSI tag.
TEST(MakeImageTag, HeldNamesKeepTheirBytesAndTheTemplateIsWidened)
{
    TempFolder folder;
    WriteBytes(folder.WidePath(L"\u5199\u771F.png"), PngBytes(7, 8, 90));  // 写真.png
    Tags tags = Tag(folder.WidePath(L"\u5199\u771F.png"), "画像 %n %%n");
    EXPECT_EQ(tags.ansi, "\x89\xE6\x91\x9C \x8E\xCA\x90\x5E.png %n");
    EXPECT_EQ(tags.wide, L"\u753B\u50CF \u5199\u771F.png %n");

    WriteBytes(folder.WidePath(L"caf\u00E9.png"), PngBytes(1, 2, 40));
    tags = Tag(folder.WidePath(L"caf\u00E9.png"), "画像%n");
    EXPECT_EQ(tags.ansi, "\x89\xE6\x91\x9C" "caf?.png");
    EXPECT_EQ(tags.wide, L"\u753B\u50CF" L"caf\u00E9.png");
}

TEST(MakeImageTag, FailedOpenThrowsTheMessageWithThePath)
{
    TempFolder folder;
    std::string missing = folder.Path("missing.png");
    EXPECT_EQ(AnsiFailure(missing), openFailure + missing);
    EXPECT_EQ(AnsiFailure(folder.path), openFailure + folder.path) << "a folder is no file";

    std::string held = folder.Path("held.gif");
    WriteBytes(held, GifBytes(12));
    HANDLE other = CreateFileA(held.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    EXPECT_EQ(AnsiFailure(held), openFailure + held) << "another program holds it open";
    CloseHandle(other);
    EXPECT_EQ(AnsiFailure(held), "");
}

TEST(MakeImageTag, FailedOpenOfANameTheCodePageCannotHoldThrowsTheUtf16Message)
{
    TempFolder folder;
    const std::wstring prefix = Widen(openFailure);
    ASSERT_EQ(prefix.size(), 26u);
    std::wstring missing = folder.WidePath(L"caf\u00E9.png");
    WriteBytes(folder.WidePath(L"cafe.png"), PngBytes(640, 480, 1234));
    EXPECT_EQ(WideFailure(missing), prefix + missing) << "the look-alike beside it is never opened";

    std::wstring held = folder.WidePath(L"smile\U0001F600.gif");
    WriteBytes(held, GifBytes(12));
    HANDLE other = CreateFileW(held.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    EXPECT_EQ(WideFailure(held), prefix + held) << "another program holds it open";
    CloseHandle(other);
    EXPECT_EQ(WideFailure(held), L"");
    EXPECT_EQ(WideFailure(folder.WidePath(L"\uD55C\uAD6D")), prefix + folder.WidePath(L"\uD55C\uAD6D"));
}

TEST(MakeImageTag, LongPathsShowTheirFirst259BytesWithoutSplittingACharacter)
{
    std::string ascii = "C:\\" + std::string(297, 'a');
    EXPECT_EQ(AnsiFailure(ascii), openFailure + ascii.substr(0, 259));
    std::string japanese = "C:\\" + std::string(255, 'a');
    for (int i = 0; i < 20; ++i)
        japanese += "表";
    // Byte 259 would be the second half of the second 表: both halves go.
    EXPECT_EQ(AnsiFailure(japanese), openFailure + japanese.substr(0, 258));
}

TEST(MakeImageTag, LongUtf16PathsShowTheirFirst259UnitsWithoutSplittingASurrogatePair)
{
    const std::wstring prefix = Widen(openFailure);
    const std::wstring smile = L"\U0001F600";
    struct {
        const char* what;
        std::wstring path;
        size_t shown;
    } cases[] = {
        {"a pair across unit 259 goes whole", L"C:\\caf\u00E9" + std::wstring(251, L'a') + smile + L"zz", 258},
        {"a pair ending at unit 259 stays", L"C:\\caf\u00E9" + std::wstring(250, L'a') + smile + L"zz", 259},
        {"single units are cut at 259", L"C:\\" + std::wstring(300, L'\u00E9'), 259},
        {"a short path is shown whole", L"C:\\" + smile + L".gif", 9},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WideFailure(c.path), prefix + c.path.substr(0, c.shown)) << c.what;
}

}  // namespace
