// MakeImageTag on real files: sizes past 2 GiB, the open-failure messages,
// and the names of paths in both widths, held by the code page or not.
#include "win32/ImageTag.h"
#include "ui/WarningBox.h"

#include "PrefixLocale.h"
#include "ProgramTexts.h"
#include "TestImages.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <thread>


namespace {

// The words handed to the tag maker, which knows no language: in 932 the
// Japanese ones the box gives (today's Shift-JIS bytes, written here apart
// from the program's texts); in any other code page words of the tests' own
// with an ANSI form, so that the ANSI warning and its cut are checked there
// too, with that code page's "…" (85 in 1252).
const std::string ansiWords = InShiftJis() ? openFailure : "Could not open: ";
const std::wstring wideWords = InShiftJis() ? Widen(openFailure) : L"Could not open: ";
const std::string ansiEllipsis = InShiftJis() ? "…" : "\x85";

OpenFailureWords TestWords()
{
    if (InShiftJis())
        return WarningBoxWords(LoadUiTexts(GetModuleHandleA(NULL), UiLanguage::Japanese));
    return OpenFailureWords{WarningWords<char>{ansiWords, ansiEllipsis}, {wideWords, L"\u2026"}};
}

struct Tags {
    std::string ansi;
    std::wstring wide;
};

// The tags of the file at widePath, with the ANSI path the shell gives beside
// it (best fit: café.png is handed over as cafe.png).
Tags Tag(const std::wstring& widePath, const char* templateText)
{
    std::string path = BestFitAnsi(widePath);
    ImageTag tag = MakeImageTag(path.c_str(), widePath.c_str(), templateText, TestWords());
    EXPECT_TRUE(tag.opened);
    EXPECT_EQ(tag.failure.text, "");
    EXPECT_EQ(tag.failure.wideText, L"");
    return Tags{tag.text, tag.wideText};
}

std::string Tag(const std::string& path, const char* templateText)
{
    Tags tags = Tag(Widen(path), templateText);
    EXPECT_EQ(tags.wide, Widen(tags.ansi)) << "a held path gives the same text in both widths";
    return tags.ansi;
}

// The warning a failed open gives, ANSI or UTF-16, or "" if the file opened.
struct Failure {
    std::string ansi;
    std::wstring wide;
};

Failure FailureOf(const std::wstring& widePath)
{
    std::string path = BestFitAnsi(widePath);
    ImageTag tag = MakeImageTag(path.c_str(), widePath.c_str(), "%n", TestWords());
    if (tag.opened)
        return Failure{};
    EXPECT_EQ(tag.text, "") << "a failed open makes no text";
    EXPECT_EQ(tag.wideText, L"");
    if (tag.failure.wide) {
        EXPECT_EQ(tag.failure.text, "");
        EXPECT_NE(tag.failure.wideText, L"");
        return Failure{"", tag.failure.wideText};
    }
    EXPECT_EQ(tag.failure.wideText, L"");
    EXPECT_NE(tag.failure.text, "");
    return Failure{tag.failure.text, L""};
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

// In 1252 a byte that starts a character in 932 (83, E9) comes right before
// a backslash: a scan in the wrong code page would pass over it. In 932 表
// (95 5C) and ソ (83 5C), in GBK 乗 (81 5C) and 俓 (82 5C), in Big5 功
// (A5 5C) and 許 (B3 5C) end in a byte that is a backslash alone; 949 has no
// such character, and its 갂 (81 41) ends in a letter.
TEST(MakeImageTag, NamesAreCutAtTheLastRealBackslash)
{
    TempFolder folder;
    const std::string name = ForCodePage<std::string>({{932, "表.png"}, {1252, "\xE9t\xE9.png"},
        {936, "\x81\x5C.png"}, {950, "\xA5\x5C.png"}, {949, "\xBB\xE7\xC1\xF8.png"}});
    std::string sub = folder.Path(ForCodePage<std::string>({{932, "ソフト"}, {1252, "Soft\x83"},
        {936, "\x82\x5C" "Soft\x81\x5C"}, {950, "\xB3\x5C" "Soft\xA5\x5C"}, {949, "Soft\x81\x41"}}));
    ASSERT_FALSE(name.empty()) << "code page " << GetACP();
    CreateDirectoryA(sub.c_str(), NULL);
    std::string path = sub + "\\" + name;
    WriteBytes(path, PngBytes(2, 3, 40));
    EXPECT_EQ(Tag(path, "%n"), name);
    EXPECT_EQ(Tag(path, "%n %w %h %s"), name + " 2 3 40");
}

// Names the code page cannot hold are opened by their UTF-16 form, so each
// tag is its own file's: café.png's, never its look-alike cafe.png's.
TEST(MakeImageTag, NamesTheCodePageCannotHoldAreTaggedByTheirOwnFile)
{
    TempFolder folder;
    WriteNamesOutsideCodePage(folder);
    struct NameCase {
        std::wstring name;
        std::string ansi;
        std::wstring wide;
    };
    // 1252 holds café and the accents; 932 holds the Greek letters but ά.
    const std::vector<NameCase> cases = InShiftJis() ? std::vector<NameCase>{
        {L"caf\u00E9.png", "caf?.png 1x2 40", L"caf\u00E9.png 1x2 40"},
        {L"cafe.png", "cafe.png 640x480 1234", L"cafe.png 640x480 1234"},
        {L"\uD55C\uAD6D.png", "??.png 3x4 50", L"\uD55C\uAD6D.png 3x4 50"},
        {L"smile\U0001F600.gif", "smile??.gif 300x200 60", L"smile\U0001F600.gif 300x200 60"},
        {L"\u0395\u03BB\u03BB\u03AC\u03B4\u03B1.jpg", "\x83\xA3\x83\xC9\x83\xC9?\x83\xC2\x83\xBF.jpg 64x48 48",
         L"\u0395\u03BB\u03BB\u03AC\u03B4\u03B1.jpg 64x48 48"},
        {L"na\u00EFve r\u00E9sum\u00E9.png", "na?ve r?sum?.png 5x6 70", L"na\u00EFve r\u00E9sum\u00E9.png 5x6 70"},
    } : std::vector<NameCase>{
        {L"caf\u00E9.png", "caf\xE9.png 1x2 40", L"caf\u00E9.png 1x2 40"},
        {L"cafe.png", "cafe.png 640x480 1234", L"cafe.png 640x480 1234"},
        {L"\uD55C\uAD6D.png", "??.png 3x4 50", L"\uD55C\uAD6D.png 3x4 50"},
        {L"smile\U0001F600.gif", "smile??.gif 300x200 60", L"smile\U0001F600.gif 300x200 60"},
        {L"\u0395\u03BB\u03BB\u03AC\u03B4\u03B1.jpg", "??????.jpg 64x48 48", L"\u0395\u03BB\u03BB\u03AC\u03B4\u03B1.jpg 64x48 48"},
        {L"na\u00EFve r\u00E9sum\u00E9.png", "na\xEFve r\xE9sum\xE9.png 5x6 70", L"na\u00EFve r\u00E9sum\u00E9.png 5x6 70"},
    };
    for (const auto& c : cases) {
        Tags tags = Tag(folder.WidePath(c.name), "%n %wx%h %s");
        EXPECT_EQ(tags.ansi, c.ansi) << BestFitAnsi(c.name);
        EXPECT_EQ(tags.wide, c.wide) << BestFitAnsi(c.name);
    }
}

// %u and %a from the true name: in the ANSI tag a character the code page
// holds is its bytes, one it lacks percent-encoded UTF-8 (%u) or a decimal
// reference (%a); in the UTF-16 tag only what URLs and HTML read otherwise
// is encoded.
// %W and %H: the drawn size under the density the true name claims, in both
// texts alike.
TEST(MakeImageTag, CssPixelsOfADensityInTheName)
{
    TempFolder folder;
    const struct {
        std::wstring name;
        std::string text;
    } cases[] = {
        {L"logo@2x.png", "151x50 301x99"},
        {L"\uD55C\uAD6D@3X.png", "100x33 301x99"},
        {L"photo@1.5x.png", "201x66 301x99"},
        {L"logo@2x-dark.png", "301x99 301x99"},
        {L"logo@2x.min.png", "301x99 301x99"},
    };
    for (const auto& c : cases) {
        WriteBytes(folder.WidePath(c.name), PngBytes(301, 99, 90));
        Tags tags = Tag(folder.WidePath(c.name), "%Wx%H %wx%h");
        EXPECT_EQ(tags.ansi, c.text);
        EXPECT_EQ(tags.wide, Widen(c.text));
    }
    WriteBytes(folder.Path("broken@2x.png"), "not an image");
    EXPECT_EQ(Tag(folder.Path("broken@2x.png"), "%Wx%H"), "-1x-1") << "no size stays none";
}

TEST(MakeImageTag, UrlAndHtmlFormsOfTheTrueName)
{
    TempFolder folder;
    struct FormCase {
        std::wstring name;
        std::string ansi;
        std::wstring wide;
    };
    const FormCase cases[] = {
        {L"\uD55C\uAD6D #1.png", "%ED%95%9C%EA%B5%AD%20%231.png|&#54620;&#44397; #1.png",
         L"\uD55C\uAD6D%20%231.png|\uD55C\uAD6D #1.png"},
        {L"smile\U0001F600 & 'me'.gif", "smile%F0%9F%98%80%20%26%20%27me%27.gif|smile&#128512; &amp; &#39;me&#39;.gif",
         L"smile\U0001F600%20%26%20%27me%27.gif|smile\U0001F600 &amp; &#39;me&#39;.gif"},
        InShiftJis()
            ? FormCase{L"\u5199\u771F caf\u00E9.png", "\x8E\xCA\x90\x5E%20caf%C3%A9.png|\x8E\xCA\x90\x5E caf&#233;.png",
                                 L"\u5199\u771F%20caf\u00E9.png|\u5199\u771F caf\u00E9.png"}
            : FormCase{L"\u5199\u771F caf\u00E9.png", "%E5%86%99%E7%9C%9F%20caf\xE9.png|&#20889;&#30495; caf\xE9.png",
                                 L"\u5199\u771F%20caf\u00E9.png|\u5199\u771F caf\u00E9.png"},
    };
    for (const auto& c : cases) {
        WriteBytes(folder.WidePath(c.name), PngBytes(7, 8, 90));
        Tags tags = Tag(folder.WidePath(c.name), "%u|%a");
        EXPECT_EQ(tags.ansi, c.ansi);
        EXPECT_EQ(tags.wide, c.wide);
    }
}

// The template is the code page's text, widened for the UTF-16 tag; a held
// Japanese name keeps today's bytes in the ANSI tag.
TEST(MakeImageTag, HeldNamesKeepTheirBytesAndTheTemplateIsWidened)
{
    TempFolder folder;
    if (!InShiftJis()) {
        // In 1252: été.png is held, 写真.png is not; € (80) is no Latin-1
        // character, so only the code page widens it right.
        WriteBytes(folder.WidePath(L"\u00E9t\u00E9.png"), PngBytes(7, 8, 90));
        Tags tags = Tag(folder.WidePath(L"\u00E9t\u00E9.png"), "\x80 %n %%n");
        EXPECT_EQ(tags.ansi, "\x80 \xE9t\xE9.png %n");
        EXPECT_EQ(tags.wide, L"\u20AC \u00E9t\u00E9.png %n");

        WriteBytes(folder.WidePath(L"\u5199\u771F.png"), PngBytes(1, 2, 40));
        tags = Tag(folder.WidePath(L"\u5199\u771F.png"), "\x80%n");
        EXPECT_EQ(tags.ansi, "\x80??.png");
        EXPECT_EQ(tags.wide, L"\u20AC\u5199\u771F.png");
        return;
    }
    WriteBytes(folder.WidePath(L"\u5199\u771F.png"), PngBytes(7, 8, 90));  // 写真.png
    Tags tags = Tag(folder.WidePath(L"\u5199\u771F.png"), "画像 %n %%n");
    EXPECT_EQ(tags.ansi, "\x89\xE6\x91\x9C \x8E\xCA\x90\x5E.png %n");
    EXPECT_EQ(tags.wide, L"\u753B\u50CF \u5199\u771F.png %n");

    WriteBytes(folder.WidePath(L"caf\u00E9.png"), PngBytes(1, 2, 40));
    tags = Tag(folder.WidePath(L"caf\u00E9.png"), "画像%n");
    EXPECT_EQ(tags.ansi, "\x89\xE6\x91\x9C" "caf?.png");
    EXPECT_EQ(tags.wide, L"\u753B\u50CF" L"caf\u00E9.png");
}

TEST(MakeImageTag, FailedOpenGivesTheMessageWithThePath)
{
    TempFolder folder;
    std::string missing = folder.Path("missing.png");
    EXPECT_EQ(AnsiFailure(missing), ansiWords + missing);
    EXPECT_EQ(AnsiFailure(folder.path), ansiWords + folder.path) << "a folder is no file";

    std::string held = folder.Path("held.gif");
    WriteBytes(held, GifBytes(12));
    HANDLE other = CreateFileA(held.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    EXPECT_EQ(AnsiFailure(held), ansiWords + held) << "another program holds it open";
    CloseHandle(other);
    EXPECT_EQ(AnsiFailure(held), "");
}

TEST(MakeImageTag, FailedOpenOfANameTheCodePageCannotHoldGivesTheUtf16Message)
{
    TempFolder folder;
    const std::wstring prefix = wideWords;
    if (InShiftJis())
        ASSERT_EQ(prefix.size(), 26u);
    // A name the code page cannot hold beside its look-alike: café in 932,
    // Josē in 1252 (which holds é).
    std::wstring missing = folder.WidePath(InShiftJis() ? L"caf\u00E9.png" : L"Jos\u0113.png");
    WriteBytes(folder.WidePath(InShiftJis() ? L"cafe.png" : L"Jose.png"), PngBytes(640, 480, 1234));
    EXPECT_EQ(WideFailure(missing), prefix + missing) << "the look-alike beside it is never opened";

    std::wstring held = folder.WidePath(L"smile\U0001F600.gif");
    WriteBytes(held, GifBytes(12));
    HANDLE other = CreateFileW(held.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    EXPECT_EQ(WideFailure(held), prefix + held) << "another program holds it open";
    CloseHandle(other);
    EXPECT_EQ(WideFailure(held), L"");
    EXPECT_EQ(WideFailure(folder.WidePath(L"\uD55C\uAD6D")), prefix + folder.WidePath(L"\uD55C\uAD6D"));
}

// Paths of at most 259 units keep today's warning: a held path whose bytes
// pass 259 is cut at 259 bytes without parting a character.
TEST(MakeImageTag, PathsOfAtMost259UnitsShowTheirFirst259Bytes)
{
    const std::wstring wide = L"C:\\caf\u00E9" + std::wstring(250, L'a') + L"\U0001F600";
    ASSERT_EQ(wide.size(), 259u);
    EXPECT_EQ(WideFailure(wide), wideWords + wide);
    const std::string ascii = "C:\\" + std::string(256, 'a');
    EXPECT_EQ(AnsiFailure(ascii), ansiWords + ascii) << "259 units are shown whole";
    if (!InShiftJis()) {
        // In 1252 a unit is a byte: 259 of them, the last one E9 (which
        // starts a character in 932), are shown whole too.
        const std::string accents = "C:\\" + std::string(255, 'a') + "\xE9";
        EXPECT_EQ(AnsiFailure(accents), ansiWords + accents);
        return;
    }
    std::string japanese = "C:\\" + std::string(151, 'a');
    for (int i = 0; i < 60; ++i)
        japanese += "表";
    ASSERT_EQ(Widen(japanese).size(), 214u);
    // Byte 259 would be the first half of the 53rd 表: it goes whole.
    EXPECT_EQ(AnsiFailure(japanese), openFailure + japanese.substr(0, 258));
}

// A named pipe opens like a file but has no length: its bytes are no file's,
// and a size made up of a failed query would be printed as -1.
TEST(MakeImageTag, AnOpenedPathWithoutALengthGivesTheWarning)
{
    const std::string pipe = "\\\\.\\pipe\\pindle-image-tag-test";
    HANDLE server = CreateNamedPipeA(pipe.c_str(), PIPE_ACCESS_OUTBOUND | FILE_FLAG_OVERLAPPED, PIPE_TYPE_BYTE, 1,
                                     4096, 4096, 0, NULL);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    // A PNG is sent once the tag maker connects, so one that reads on gets
    // its bytes instead of waiting for ever; each wait has its bound.
    std::thread writer([server] {
        OVERLAPPED connect = {};
        connect.hEvent = CreateEventA(NULL, TRUE, FALSE, NULL);
        bool connected = ConnectNamedPipe(server, &connect) || GetLastError() == ERROR_PIPE_CONNECTED ||
                         (GetLastError() == ERROR_IO_PENDING && WaitForSingleObject(connect.hEvent, 10000) == 0);
        if (connected) {
            const std::string png = PngBytes(640, 480, 100);
            OVERLAPPED write = {};
            write.hEvent = connect.hEvent;
            ResetEvent(write.hEvent);
            if (!WriteFile(server, png.data(), DWORD(png.size()), NULL, &write) && GetLastError() == ERROR_IO_PENDING)
                WaitForSingleObject(write.hEvent, 10000);
        }
        CancelIo(server);
        CloseHandle(connect.hEvent);
    });
    EXPECT_EQ(AnsiFailure(pipe), ansiWords + pipe);
    writer.join();
    CloseHandle(server);
}

const size_t deepLengths[] = {300, 600, 1200};

// Files in folders past 259 units, named inside and outside the code page,
// are opened by their whole path and tagged as in a short folder.
TEST(MakeImageTag, LongPathsAreTaggedByTheirOwnFile)
{
    TempFolder folder;
    for (size_t length : deepLengths) {
        const std::wstring deep = DeepFolder(Widen(folder.path), length);
        ASSERT_GE(deep.size(), length);
        WriteNamesOutsideCodePage(deep);
        WriteBytes(deep + L"\\\u5199\u771F.png", PngBytes(7, 8, 90));  // 写真.png
        WriteBytes(deep + L"\\a.gif", GifBytes(20));
        struct {
            std::wstring path;  // after the deep folder
            std::string ansi;
            std::wstring wide;
        } cases[] = {
            {L"\\a.gif", "a.gif 300x200 20", L"a.gif 300x200 20"},
            // 写真 is held in 932 only, café in 1252 only.
            {L"\\\u5199\u771F.png", InShiftJis() ? "\x8E\xCA\x90\x5E.png 7x8 90" : "??.png 7x8 90", L"\u5199\u771F.png 7x8 90"},
            {L"\\caf\u00E9.png", InShiftJis() ? "caf?.png 1x2 40" : "caf\xE9.png 1x2 40", L"caf\u00E9.png 1x2 40"},
            {L"\\cafe.png", "cafe.png 640x480 1234", L"cafe.png 640x480 1234"},
            {L"\\smile\U0001F600.gif", "smile??.gif 300x200 60", L"smile\U0001F600.gif 300x200 60"},
            // Made whole as a short path is: ".", "..", "/" and trailing
            // blanks; %n is the given name after its last backslash.
            {L"\\.\\x\\..\\a.gif", "a.gif 300x200 20", L"a.gif 300x200 20"},
            {L"\\a.gif  ", "a.gif   300x200 20", L"a.gif   300x200 20"},
        };
        for (const auto& c : cases) {
            Tags tags = Tag(deep + c.path, "%n %wx%h %s");
            EXPECT_EQ(tags.ansi, c.ansi) << length << " " << BestFitAnsi(c.path);
            EXPECT_EQ(tags.wide, c.wide) << length << " " << BestFitAnsi(c.path);
        }
        // A slash parts folders for the open, not for %n.
        const std::wstring lastLevel = deep.substr(deep.rfind(L'\\') + 1);
        EXPECT_EQ(Tag(deep.substr(0, deep.rfind(L'\\')) + L"\\" + lastLevel + L"/a.gif", "%n %w").wide,
                  lastLevel + L"/a.gif 300");
    }
}

// A long path's warning shows its start, "…" and its file name within 259
// units (bytes in the ANSI box); the start never ends inside a character.
TEST(MakeImageTag, FailedOpenOfALongPathShowsItsStartAndItsName)
{
    TempFolder folder;
    for (size_t length : deepLengths) {
        const std::wstring deep = DeepFolder(Widen(folder.path), length);
        const std::string heldName = InShiftJis() ? "消えた画像.png" : "\xE9t\xE9 perdu.png";
        const std::string held = BestFitAnsi(deep) + "\\" + heldName;
        std::string shown = AnsiFailure(held);
        ASSERT_EQ(shown.compare(0, ansiWords.size(), ansiWords), 0) << length;
        shown.erase(0, ansiWords.size());
        const std::string tail = ansiEllipsis + heldName;
        ASSERT_GT(shown.size(), tail.size());
        EXPECT_EQ(shown.substr(shown.size() - tail.size()), tail) << length;
        const std::string start = shown.substr(0, shown.size() - tail.size());
        EXPECT_EQ(held.compare(0, start.size(), start), 0) << "the start is the path's: " << shown;
        EXPECT_LE(shown.size(), 259u);
        EXPECT_GE(shown.size(), 258u) << "one byte less only where a character would be parted";
        EXPECT_EQ(Widen(start + ansiEllipsis), Widen(start) + L"\u2026") << "the start ends between characters";

        // Not held: café in 932, Josē in 1252.
        const std::wstring wideName = InShiftJis() ? L"caf\u00E9-gone.png" : L"Jos\u0113-gone.png";
        const std::wstring wide = deep + L"\\" + wideName;
        std::wstring wideShown = WideFailure(wide);
        const std::wstring prefix = wideWords;
        ASSERT_EQ(wideShown.compare(0, prefix.size(), prefix), 0) << length;
        wideShown.erase(0, prefix.size());
        EXPECT_EQ(wideShown, wide.substr(0, 259 - 1 - wideName.size()) + L"\u2026" + wideName) << length;
    }
}

}  // namespace
