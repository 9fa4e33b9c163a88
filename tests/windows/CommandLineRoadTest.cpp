// The real Pindle.exe started with a file path, as when a file is dropped on
// its icon: the clipboard's bytes, the exit code and the warning box.
#include "PrefixLocale.h"
#include "ProgramTexts.h"
#include "TestImages.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Runs the program as a separate process and judges it from outside, by its exit code, its message
// boxes, the clipboard and the files it leaves. A typical test fills a temporary folder with
// images and perhaps a Quill.dat template, puts a known text on the clipboard, calls RunPindle
// with a command-line tail and then compares. The parameterized tests take their tails and results
// from tables, in which "@" becomes the folder's path. The later tests cover names outside the
// code page, long paths and folders with look-alikes. All of them share the one system clipboard,
// so tests running at the same time would disturb each other.
const std::string before = "before";

// The template most cases use: name, width, height and file size, parted by bars. A size that
// cannot be read shows as -1, so a 24-byte PNG gives c.png|-1|-1|24.
const std::string fields = SettingsBytes("%n|%w|%h|%s");

// One run of the program. The meaning of expected depends on fails: on success it is the whole
// clipboard text, on failure only the path that follows the warning's words.
struct RoadCase {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;  // name, bytes; "Quill.dat" is the settings
    std::string tail;      // "@" stands for the test folder
    std::string expected;  // clipboard text, or the warning's path after the prefix when failing
    bool fails;
};

void PrintTo(const RoadCase& c, std::ostream* out) { *out << c.what; }

// Puts the folder's path in place of each "@". The search goes on behind the inserted path, so an
// "@" within the path itself is not expanded again and the loop ends. The case of two quoted paths
// needs more than one replacement.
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
    // A known text shows whether the program touched the clipboard: a failing run must leave
    // exactly this, and a successful one must replace it.
    SetClipboardText(before);
    // Started from elsewhere: relative names must still resolve beside the program.
    TempFolder elsewhere;
    PindleRun run = RunPindle(folder.path, Expand(c.tail, folder.path), elsewhere.path);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0u);
    if (c.fails) {
        // This has to be an ASSERT, because the checks below read boxes[0], which does not exist
        // when no box was seen.
        ASSERT_EQ(run.boxes.size(), 1u);
        // The warning comes in two forms. The Shift-JIS box is compared as bytes in the code page,
        // the other one as UTF-16 with the words of the user interface's language, so the expected
        // path is widened for it.
        if (ShiftJisWarningBox())
            EXPECT_EQ(run.boxes[0].text, openFailure + Expand(c.expected, folder.path));
        else
            EXPECT_EQ(run.boxes[0].wideText, OpenFailureWordsOfUi() + Widen(Expand(c.expected, folder.path)));
        EXPECT_EQ(run.boxes[0].caption, "Pindle");
        // On this road no window of the program is there to own the box, so the owner must be
        // null.
        EXPECT_EQ(run.boxes[0].owner, HWND(NULL));
        EXPECT_TRUE(run.boxes[0].isWarning);
        EXPECT_EQ(run.boxes[0].buttons, 1);
        EXPECT_EQ(ClipboardText(), before);
    } else {
        EXPECT_TRUE(run.boxes.empty());
        EXPECT_EQ(ClipboardText(), Expand(c.expected, folder.path));
        EXPECT_EQ(ClipboardUnicodeText(), Widen(Expand(c.expected, folder.path))) << "held names: the same in UTF-16";
    }
    for (const auto& file : c.files)
        if (file.first == "Quill.dat")
            EXPECT_EQ(ReadBytes(folder.Path("Quill.dat")), file.second) << "the command-line road never saves";
    // Only the first entry is looked at, so a case that brings its own settings must list
    // Quill.dat first. Otherwise this check would take the case's own file for one the program had
    // written.
    if (c.files.empty() || c.files[0].first != "Quill.dat")
        EXPECT_FALSE(FileExists(folder.Path("Quill.dat"))) << "no settings file until the first save";
}

// Readable names for the last field of a case, fails: ok is false and warns is true.
const bool ok = false, warns = true;

// Pairs of cases mark the shortest file whose size is still read: 24 bytes of PNG give -1 and 25
// give 200 by 100, 9 bytes of GIF give -1 and 10 give 300 by 200. For JpegBytes the last argument
// counts the bytes after the frame, on top of 39 fixed ones, so 8 gives a file of 47 bytes and no
// size, and 9 gives 48 bytes and a size. The 12-byte JPEG needs an explicit length because its
// literal contains zero bytes.
INSTANTIATE_TEST_SUITE_P(HeaderTests, CommandLineRoad, testing::Values(
    RoadCase{"default template", {{"a.png", PngBytes(640, 480, 1234)}}, "@\\a.png",
             "<img src=\"a.png\" width=\"640\" height=\"480\" alt=\"[a.png(1234bytes)]\">", ok},
    RoadCase{"PNG 200 x 100", {{"Quill.dat", fields}, {"b.png", PngBytes(200, 100, 40)}}, "@\\b.png", "b.png|200|100|40", ok},
    RoadCase{"PNG of 24 bytes", {{"Quill.dat", fields}, {"c.png", PngBytes(200, 100, 24)}}, "@\\c.png", "c.png|-1|-1|24", ok},
    RoadCase{"PNG of 25 bytes", {{"Quill.dat", fields}, {"c.png", PngBytes(200, 100, 25)}}, "@\\c.png", "c.png|200|100|25", ok},
    RoadCase{"GIF of 8 bytes", {{"Quill.dat", fields}, {"g.gif", GifBytes(8)}}, "@\\g.gif", "g.gif|-1|-1|8", ok},
    RoadCase{"GIF of 9 bytes", {{"Quill.dat", fields}, {"g.gif", GifBytes(9)}}, "@\\g.gif", "g.gif|-1|-1|9", ok},
    RoadCase{"GIF of 10 bytes", {{"Quill.dat", fields}, {"g.gif", GifBytes(10)}}, "@\\g.gif", "g.gif|300|200|10", ok},
    RoadCase{"JPEG baseline", {{"Quill.dat", fields}, {"j.jpg", JpegBytes('\xE0', '\xC0', 9)}}, "@\\j.jpg", "j.jpg|64|48|48", ok},
    RoadCase{"JPEG with 8 bytes after the frame", {{"Quill.dat", fields}, {"j.jpg", JpegBytes('\xE0', '\xC0', 8)}}, "@\\j.jpg", "j.jpg|-1|-1|47", ok},
    RoadCase{"JPEG progressive", {{"Quill.dat", fields}, {"j.jpg", JpegBytes('\xE0', '\xC2', 30)}}, "@\\j.jpg", "j.jpg|64|48|69", ok},
    RoadCase{"JPEG SOF1", {{"Quill.dat", fields}, {"j.jpg", JpegBytes('\xE0', '\xC1', 30)}}, "@\\j.jpg", "j.jpg|64|48|69", ok},
    RoadCase{"Exif JPEG", {{"Quill.dat", fields}, {"e.jpg", JpegBytes('\xE1', '\xC0', 30)}}, "@\\e.jpg", "e.jpg|64|48|69", ok},
    RoadCase{"JPEG without APP0", {{"Quill.dat", fields}, {"q.jpg", "\xFF\xD8\xFF\xDB" + JpegBytes('\xE0', '\xC0', 30).substr(4)}}, "@\\q.jpg", "q.jpg|64|48|69", ok},
    RoadCase{"JPEG of 12 bytes", {{"Quill.dat", fields}, {"s.jpg", std::string("\xFF\xD8\xFF\xE0\x00\x02\xFF\xC0\x00\x00\x00\x00", 12)}}, "@\\s.jpg", "s.jpg|-1|-1|12", ok},
    RoadCase{"text file", {{"Quill.dat", fields}, {"t.txt", "just some text\r\n"}}, "@\\t.txt", "t.txt|-1|-1|16", ok}));

// A name of the code page's own characters: Japanese in 932; in 1252 accents
// and the euro sign, whose bytes 932 would read otherwise (E9 and 80 are
// lead bytes there).
RoadCase NameOfTheCodePage()
{
    // Builds the same case for every code page: the file's name goes into the folder, the tail and
    // the expected text alike, and 300 is the width GifBytes writes. A second byte of 5C equals
    // the backslash, so a path scan that goes byte by byte would cut such a name in the middle.
    const auto named = [](const char* title, const std::string& name) {
        return RoadCase{title, {{"Quill.dat", SettingsBytes("%n:%w")}, {name, GifBytes(20)}}, "@\\" + name, name + ":300", ok};
    };
    // In GBK and Big5 second bytes of 5C, in 949 Hangul (사진).
    return ForCodePage<RoadCase>({
        {932, named("Japanese name", "表ソ.gif")},
        {1252, named("name in code page 1252", "\xE9t\xE9 \x80.gif")},
        {936, named("name in code page 936", "\x81\x5C\x82\x5C\xD5\xD5.gif")},
        {950, named("name in code page 950", "\xA5\x5C\xB3\x5C.gif")},
        {949, named("name in code page 949", "\xBB\xE7\xC1\xF8 \x81\x41.gif")},
    });
}

// A run of percent signs loses exactly one, and the letter after it stays plain text: four become
// three, three become two, and x%%%n gives x%%n without the file's name. Text put in for a keyword
// is not scanned again, so a file called b%n.gif keeps its name. The last cases show that %u
// escapes for URLs and %a for HTML, and that the default template uses both, as a%41 in the src
// attribute becomes a%2541.
INSTANTIATE_TEST_SUITE_P(Keywords, CommandLineRoad, testing::Values(
    RoadCase{"%% cases", {{"Quill.dat", SettingsBytes("x%%n %%n 5%% 100%%w a%%%% a%%% x%%%n")}, {"a.gif", GifBytes(20)}}, "@\\a.gif", "x%n %n 5% 100%w a%%% a%% x%%n", ok},
    RoadCase{"keywords at the start", {{"Quill.dat", SettingsBytes("%%")}, {"a.gif", GifBytes(20)}}, "@\\a.gif", "%", ok},
    // A name is never read for keywords.
    RoadCase{"name with %s", {{"Quill.dat", SettingsBytes("%n")}, {"a%s.gif", GifBytes(3456)}}, "@\\a%s.gif", "a%s.gif", ok},
    RoadCase{"name with %n", {{"Quill.dat", SettingsBytes("%n")}, {"b%n.gif", GifBytes(20)}}, "@\\b%n.gif", "b%n.gif", ok},
    RoadCase{"name ending in %", {{"Quill.dat", SettingsBytes("%n%w")}, {"x%", GifBytes(20)}}, "@\\x%", "x%300", ok},
    RoadCase{"name with %%", {{"Quill.dat", SettingsBytes("%n")}, {"a%%b.gif", GifBytes(20)}}, "@\\a%%b.gif", "a%%b.gif", ok},
    RoadCase{"%u and %a of a plain name", {{"Quill.dat", SettingsBytes("%u|%a")}, {"a.gif", GifBytes(20)}}, "@\\a.gif", "a.gif|a.gif", ok},
    RoadCase{"%u and %a of a name URLs and HTML read otherwise",
             {{"Quill.dat", SettingsBytes("%u|%a|%n")}, {"C# a&b's (1).gif", GifBytes(20)}}, "\"@\\C# a&b's (1).gif\"",
             "C%23%20a%26b%27s%20%281%29.gif|C# a&amp;b&#39;s (1).gif|C# a&b's (1).gif", ok},
    RoadCase{"the default template", {{"a%41 #.gif", GifBytes(20)}}, "\"@\\a%41 #.gif\"",
             "<img src=\"a%2541%20%23.gif\" width=\"300\" height=\"200\" alt=\"[a%41 #.gif(20bytes)]\">", ok},
    RoadCase{"the default template with & and '", {{"a&b's.gif", GifBytes(20)}}, "\"@\\a&b's.gif\"",
             "<img src=\"a%26b%27s.gif\" width=\"300\" height=\"200\" alt=\"[a&amp;b&#39;s.gif(20bytes)]\">", ok},
    NameOfTheCodePage()));

// A leading quote costs the tail its first and its last character, whatever the last one is. With
// a blank after the closing quote the blank goes and the quote stays in the path, and two quoted
// paths become one long path with quotes inside; neither names a file, so both warn. A lone quote
// leaves an empty path. Without quotes nothing is cut: the blanks at the end stay in the tag,
// although Windows drops them when it opens the file.
INSTANTIATE_TEST_SUITE_P(Paths, CommandLineRoad, testing::Values(
    RoadCase{"relative to the program's folder", {{"Quill.dat", fields}, {"a.gif", GifBytes(20)}}, "a.gif", "a.gif|300|200|20", ok},
    RoadCase{"unquoted, blanks at its end kept", {{"Quill.dat", fields}, {"a.gif", GifBytes(20)}}, "@\\a.gif  ", "a.gif  |300|200|20", ok},
    RoadCase{"quoted", {{"Quill.dat", fields}, {"a b.gif", GifBytes(20)}}, "\"@\\a b.gif\"", "a b.gif|300|200|20", ok},
    RoadCase{"quoted with a blank after", {{"a b.gif", GifBytes(20)}}, "\"@\\a b.gif\" ", "@\\a b.gif\"", warns},
    RoadCase{"two quoted paths", {{"a.gif", GifBytes(20)}, {"b.gif", GifBytes(20)}}, "\"@\\a.gif\" \"@\\b.gif\"", "@\\a.gif\" \"@\\b.gif", warns},
    RoadCase{"a lone quote", {}, "\"", "", warns},
    RoadCase{"missing file", {}, "@\\none.png", "@\\none.png", warns},
    RoadCase{"a folder", {}, "@", "@", warns}));

// An empty settings file is a valid empty template and gives an empty text, unlike a missing one,
// which brings the default. A short file is used as far as it goes, and whatever follows the
// terminator is ignored, so the long file gives only the height, 200. Without a terminator the
// template ends at 1023 characters.
INSTANTIATE_TEST_SUITE_P(SettingsFiles, CommandLineRoad, testing::Values(
    RoadCase{"empty Quill.dat", {{"Quill.dat", ""}, {"a.gif", GifBytes(20)}}, "@\\a.gif", "", ok},
    RoadCase{"short Quill.dat", {{"Quill.dat", "%n=%w"}, {"a.gif", GifBytes(20)}}, "@\\a.gif", "a.gif=300", ok},
    RoadCase{"long Quill.dat", {{"Quill.dat", SettingsBytes("%h", 1) + "%w%w%w"}, {"a.gif", GifBytes(20)}}, "@\\a.gif", "200", ok},
    RoadCase{"Quill.dat without a terminator", {{"Quill.dat", std::string(1024, 'x') + '\0'}, {"a.gif", GifBytes(20)}}, "@\\a.gif", std::string(1023, 'x'), ok}));

// In 932 the folder's name ends in 表, whose second byte is 5C, in GBK in
// 乗 (81 5C), in Big5 in 功 (A5 5C); in 1252 in é (E9), a byte that would
// start a character in 932 and so hide the backslash after it from a scan
// in the wrong code page; in 949 in 갂 (81 41), whose second byte is a letter.
TEST(CommandLineRoadSettings, FolderNamesWithTrailBytes5CStillFindQuillDat)
{
    TempFolder folder;
    std::string program = folder.Path(ForCodePage<std::string>({{932, "ソフト表"}, {1252, "Soft\x83 caf\xE9"},
        {936, "\x82\x5C" "Soft\x81\x5C"}, {950, "\xB3\x5C" "Soft\xA5\x5C"}, {949, "\xBB\xE7 \x81\x41"}}));
    ASSERT_FALSE(program.empty()) << "code page " << GetACP();
    CreateDirectoryA(program.c_str(), NULL);
    WriteBytes(program + "\\Quill.dat", fields);
    WriteBytes(program + "\\a.gif", GifBytes(20));
    SetClipboardText(before);
    // The program starts in the parent folder, which holds neither file. Both Quill.dat and the
    // relative a.gif can therefore only be found by cutting the program's own path at the right
    // backslash.
    PindleRun run = RunPindle(program, "a.gif", folder.path);
    ASSERT_TRUE(run.finished);
    EXPECT_TRUE(run.boxes.empty());
    EXPECT_EQ(ClipboardText(), "a.gif|300|200|20");
}

TEST(CommandLineRoadTail, BlanksAloneStartTheWindows)
{
    TempFolder folder;
    // A tail of blanks and tabs must count as no path at all: the main window opens, where a path
    // would have led to a copy or a warning.
    for (std::string tail : {"", "  \t "}) {
        PindleProcess pindle(folder.path, tail);
        HWND window = pindle.MainWindow();
        EXPECT_NE(window, HWND(NULL)) << "tail \"" << tail << "\"";
        // The message is posted and not sent, so the test does not hang on a window that never
        // answers; the wait below gives the program ten seconds to end.
        PostMessageA(window, WM_CLOSE, 0, 0);
        EXPECT_TRUE(pindle.WaitForExit(10000));
        EXPECT_EQ(pindle.ExitCode(), 0u);
    }
}

// The size is printed as a signed 32-bit number. 0x80000000 bytes, which is 2147483648, shows as
// -2147483648, and 0x100000005 keeps only its low 32 bits and shows as 5. The width and height
// still come out right, as they are read from the start of the file.
TEST(CommandLineRoadSparse, SizesPastTwoGibibytes)
{
    TempFolder folder;
    WriteBytes(folder.Path("Quill.dat"), fields);
    WriteSparseFile(folder.Path("two.png"), PngBytes(640, 480, 41), 0x80000000ull);
    WriteSparseFile(folder.Path("four.gif"), GifBytes(20), 0x100000005ull);
    EXPECT_EQ((RunPindle(folder.path, folder.Path("two.png")).exitCode), 0u);
    EXPECT_EQ(ClipboardText(), "two.png|640|480|-2147483648");
    EXPECT_EQ((RunPindle(folder.path, folder.Path("four.gif")).exitCode), 0u);
    EXPECT_EQ(ClipboardText(), "four.gif|300|200|5");
}

TEST(CommandLineRoadClipboard, HeldByAnotherProgramLeavesItUnchanged)
{
    TempFolder folder;
    WriteBytes(folder.Path("a.gif"), GifBytes(20));
    SetClipboardText(before);
    // Declared outside the block because the results are checked after the holder has let go;
    // ClipboardText has to open the clipboard itself.
    PindleRun run;
    {
        ClipboardHolder holder;
        ASSERT_TRUE(holder.holding);
        run = RunPindle(folder.path, folder.Path("a.gif"));
    }
    ASSERT_TRUE(run.finished);
    // A copy that fails is silent: no box, and the same exit code as a success. Only the unchanged
    // clipboard shows it.
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_TRUE(run.boxes.empty());
    EXPECT_EQ(ClipboardText(), before);
}

TEST(CommandLineRoadClipboard, ReplacesEveryFormatThere)
{
    TempFolder folder;
    WriteBytes(folder.Path("a.gif"), GifBytes(20));
    UINT custom = RegisterClipboardFormatA("PindleTestFormat");
    ASSERT_TRUE(OpenClipboard(NULL));
    EmptyClipboard();
    // The block belongs to the system once it is on the clipboard, so it is not freed. A private
    // format is used because it would outlive a copy that only replaced the text formats.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4);
    SetClipboardData(custom, block);
    CloseClipboard();
    RunPindle(folder.path, folder.Path("a.gif"));
    EXPECT_FALSE(IsClipboardFormatAvailable(custom));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
}

// Started by CreateProcessW with names the code page cannot hold: each file
// is tagged by its own name, CF_TEXT without look-alikes, CF_UNICODETEXT
// with the true name.
struct WideRoadCase {
    const char* what;
    std::wstring tail;      // "@" stands for the test folder
    std::string expected;   // CF_TEXT; when failing, unused
    std::wstring wideExpected;  // CF_UNICODETEXT, or the warning's path after the prefix when failing
    bool fails;
};

void PrintTo(const WideRoadCase& c, std::ostream* out) { *out << c.what; }

// The same replacement for UTF-16 tails, again going on behind the inserted path.
std::wstring Expand(std::wstring text, const std::wstring& folder)
{
    for (size_t at = text.find(L'@'); at != std::wstring::npos; at = text.find(L'@', at + folder.size()))
        text.replace(at, 1, folder);
    return text;
}

class WideCommandLineRoad : public testing::TestWithParam<WideRoadCase> {};

TEST_P(WideCommandLineRoad, CopiesTheFilesOwnTagOrWarnsInUtf16)
{
    const WideRoadCase& c = GetParam();
    TempFolder folder;
    WriteBytes(folder.Path("Quill.dat"), fields);
    WriteNamesOutsideCodePage(folder);
    WriteBytes(folder.WidePath(L"\u5199\u771F.png"), PngBytes(7, 8, 90));
    SetClipboardText(before);
    TempFolder elsewhere;
    const std::wstring program = Widen(folder.path);
    PindleRun run = RunPindle(program, Expand(c.tail, program), Widen(elsewhere.path));
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0u);
    if (c.fails) {
        ASSERT_EQ(run.boxes.size(), 1u);
        // Both forms of the box are compared as UTF-16 here, so the Shift-JIS words are widened
        // first.
        const std::wstring words = ShiftJisWarningBox() ? Widen(openFailure) : OpenFailureWordsOfUi();
        EXPECT_EQ(run.boxes[0].wideText, words + Expand(c.wideExpected, program));
        EXPECT_EQ(run.boxes[0].caption, "Pindle");
        EXPECT_EQ(run.boxes[0].owner, HWND(NULL));
        EXPECT_TRUE(run.boxes[0].isWarning);
        EXPECT_EQ(ClipboardText(), before);
    } else {
        EXPECT_TRUE(run.boxes.empty());
        EXPECT_EQ(ClipboardText(), c.expected);
        EXPECT_EQ(ClipboardUnicodeText(), c.wideExpected);
    }
}

// CF_TEXT holds what the code page holds: in 932 the Greek letters but ά and
// the Japanese name; in 1252 the accents.
const std::vector<WideRoadCase> shiftJisNames = {
    WideRoadCase{"cafe beside its look-alike", L"@\\caf\u00E9.png", "caf?.png|1|2|40", L"caf\u00E9.png|1|2|40", ok},
    WideRoadCase{"the look-alike itself", L"@\\cafe.png", "cafe.png|640|480|1234", L"cafe.png|640|480|1234", ok},
    WideRoadCase{"Korean, quoted", L"\"@\\\uD55C\uAD6D.png\"", "??.png|3|4|50", L"\uD55C\uAD6D.png|3|4|50", ok},
    WideRoadCase{"emoji, relative", L"smile\U0001F600.gif", "smile??.gif|300|200|60", L"smile\U0001F600.gif|300|200|60", ok},
    WideRoadCase{"Greek", L"@\\\u0395\u03BB\u03BB\u03AC\u03B4\u03B1.jpg",
                 "\x83\xA3\x83\xC9\x83\xC9?\x83\xC2\x83\xBF.jpg|64|48|48", L"\u0395\u03BB\u03BB\u03AC\u03B4\u03B1.jpg|64|48|48", ok},
    WideRoadCase{"accents and a blank, quoted", L"\"@\\na\u00EFve r\u00E9sum\u00E9.png\"", "na?ve r?sum?.png|5|6|70",
                 L"na\u00EFve r\u00E9sum\u00E9.png|5|6|70", ok},
    WideRoadCase{"held Japanese name", L"@\\\u5199\u771F.png", "写真.png|7|8|90", L"\u5199\u771F.png|7|8|90", ok},
    WideRoadCase{"missing", L"@\\caf\u00E9-gone.png", "", L"@\\caf\u00E9-gone.png", warns},
    WideRoadCase{"quoted with a blank after: one path, its last unit cut", L"\"@\\smile\U0001F600.gif\" ", "",
                 L"@\\smile\U0001F600.gif\"", warns}};

// The tails and the UTF-16 results match the table above; only CF_TEXT differs, since this code
// page holds the accents but neither Greek nor Japanese. Each UTF-16 unit that is not held becomes
// one question mark: six for the Greek name, and two for the emoji, which is a surrogate pair.
const std::vector<WideRoadCase> codePage1252Names = {
    WideRoadCase{"cafe beside its look-alike, both held", L"@\\caf\u00E9.png", "caf\xE9.png|1|2|40", L"caf\u00E9.png|1|2|40", ok},
    WideRoadCase{"the look-alike itself", L"@\\cafe.png", "cafe.png|640|480|1234", L"cafe.png|640|480|1234", ok},
    WideRoadCase{"Korean, quoted", L"\"@\\\uD55C\uAD6D.png\"", "??.png|3|4|50", L"\uD55C\uAD6D.png|3|4|50", ok},
    WideRoadCase{"emoji, relative", L"smile\U0001F600.gif", "smile??.gif|300|200|60", L"smile\U0001F600.gif|300|200|60", ok},
    WideRoadCase{"Greek", L"@\\\u0395\u03BB\u03BB\u03AC\u03B4\u03B1.jpg", "??????.jpg|64|48|48",
                 L"\u0395\u03BB\u03BB\u03AC\u03B4\u03B1.jpg|64|48|48", ok},
    WideRoadCase{"accents and a blank, quoted, held", L"\"@\\na\u00EFve r\u00E9sum\u00E9.png\"",
                 "na\xEFve r\xE9sum\xE9.png|5|6|70", L"na\u00EFve r\u00E9sum\u00E9.png|5|6|70", ok},
    WideRoadCase{"Japanese name", L"@\\\u5199\u771F.png", "??.png|7|8|90", L"\u5199\u771F.png|7|8|90", ok},
    WideRoadCase{"missing, held", L"@\\caf\u00E9-gone.png", "", L"@\\caf\u00E9-gone.png", warns},
    WideRoadCase{"quoted with a blank after: one path, its last unit cut", L"\"@\\smile\U0001F600.gif\" ", "",
                 L"@\\smile\U0001F600.gif\"", warns}};

// Any code page other than Shift-JIS gets the 1252 table, whose CF_TEXT bytes are right for 1252
// only.
INSTANTIATE_TEST_SUITE_P(Names, WideCommandLineRoad, testing::ValuesIn(InShiftJis() ? shiftJisNames : codePage1252Names));

// Paths past 259 units in folders of 300, 600 and 1,200 units, absolute or
// relative to the program's folder, named inside and outside the code page.
TEST(CommandLineRoadLongPaths, AreTaggedByTheirWholePathOrWarnWithTheirName)
{
    TempFolder folder;
    WriteBytes(folder.Path("Quill.dat"), fields);
    const std::wstring program = Widen(folder.path);
    for (size_t length : {300, 600, 1200}) {
        const std::wstring deep = DeepFolder(program, length);
        // Cuts off the program's folder and the backslash after it, so what is left resolves only
        // from that folder. The run below starts elsewhere.
        const std::wstring relative = deep.substr(program.size() + 1);
        WriteNamesOutsideCodePage(deep);
        WriteBytes(deep + L"\\\u5199\u771F.png", PngBytes(7, 8, 90));
        struct LongPathCase {
            std::wstring tail;
            std::string expected;       // CF_TEXT, or the end of the Shift-JIS box's text ("" if it is UTF-16)
            std::wstring wideExpected;  // CF_UNICODETEXT, or the end of the UTF-16 box's text
            bool fails;
        };
        // The folder is held by the code page (DeepFolder), so café.png and
        // the missing café-gone.png take the ANSI road in 1252.
        const std::vector<LongPathCase> cases = InShiftJis() ? std::vector<LongPathCase>{
            {L"\"" + deep + L"\\caf\u00E9.png\"", "caf?.png|1|2|40", L"caf\u00E9.png|1|2|40", ok},
            {deep + L"\\\u5199\u771F.png", "写真.png|7|8|90", L"\u5199\u771F.png|7|8|90", ok},
            {relative + L"\\smile\U0001F600.gif", "smile??.gif|300|200|60", L"smile\U0001F600.gif|300|200|60", ok},
            {L"\"" + relative + L"\\cafe.png\"", "cafe.png|640|480|1234", L"cafe.png|640|480|1234", ok},
            {deep + L"\\\u6D88\u3048\u305F.png", "…消えた.png", L"\u2026\u6D88\u3048\u305F.png", warns},
            {L"\"" + deep + L"\\caf\u00E9-gone.png\"", "", L"\u2026caf\u00E9-gone.png", warns},
        } : std::vector<LongPathCase>{
            {L"\"" + deep + L"\\caf\u00E9.png\"", "caf\xE9.png|1|2|40", L"caf\u00E9.png|1|2|40", ok},
            {deep + L"\\\u5199\u771F.png", "??.png|7|8|90", L"\u5199\u771F.png|7|8|90", ok},
            {relative + L"\\smile\U0001F600.gif", "smile??.gif|300|200|60", L"smile\U0001F600.gif|300|200|60", ok},
            {L"\"" + relative + L"\\cafe.png\"", "cafe.png|640|480|1234", L"cafe.png|640|480|1234", ok},
            {deep + L"\\\u6D88\u3048\u305F.png", "", L"\u2026\u6D88\u3048\u305F.png", warns},
            {L"\"" + deep + L"\\caf\u00E9-gone.png\"", "", L"\u2026caf\u00E9-gone.png", warns},
        };
        for (const auto& c : cases) {
            // Set again for each case, because a successful case leaves its tag there and a later
            // warning case expects the old text.
            SetClipboardText(before);
            TempFolder elsewhere;
            PindleRun run = RunPindle(program, c.tail, Widen(elsewhere.path));
            ASSERT_TRUE(run.finished);
            EXPECT_EQ(run.exitCode, 0u);
            if (!c.fails) {
                EXPECT_TRUE(run.boxes.empty()) << length << " " << c.expected;
                EXPECT_EQ(ClipboardText(), c.expected) << length;
                EXPECT_EQ(ClipboardUnicodeText(), c.wideExpected) << length;
                continue;
            }
            ASSERT_EQ(run.boxes.size(), 1u) << length;
            const SeenMessageBox& box = run.boxes[0];
            const std::wstring prefix = ShiftJisWarningBox() ? Widen(openFailure) : OpenFailureWordsOfUi();
            // The path in a box is shortened at its front to an ellipsis and its end, so the words
            // before it and the end after it are compared apart, and the length on its own.
            EXPECT_EQ(box.wideText.compare(0, prefix.size(), prefix), 0) << length;
            // An empty expected marks a name the code page cannot hold. Its box is UTF-16 even
            // under Shift-JIS, so it is checked in the other branch.
            if (ShiftJisWarningBox() && !c.expected.empty()) {
                const std::string& text = box.text;
                EXPECT_EQ(text.substr(text.size() - c.expected.size()), c.expected) << "the ANSI box " << text;
                // In bytes 259 is an upper limit only, while the UTF-16 path below must fill its
                // 259 units exactly.
                EXPECT_LE(text.size(), openFailure.size() + 259);
            } else {
                const std::wstring& text = box.wideText;
                EXPECT_EQ(text.substr(text.size() - c.wideExpected.size()), c.wideExpected) << length;
                EXPECT_EQ(text.size(), prefix.size() + 259) << length;
            }
            EXPECT_EQ(box.caption, "Pindle");
            EXPECT_EQ(ClipboardText(), before);
        }
    }
}

// Started from a folder named José (in 1252, which holds é: Josē), whose ANSI
// form is the look-alike Jose: Quill.dat and relative names must come from
// José itself.
TEST(CommandLineRoadSettings, AProgramFolderTheCodePageCannotHoldIsEnteredByItsOwnName)
{
    TempFolder folder;
    // In each code page the accented letter is one the page does not hold, so that the folder's
    // ANSI form turns into the plain Jose, which exists as well.
    const std::wstring jose = folder.WidePath(InShiftJis() ? L"Jos\u00E9" : L"Jos\u0113"), lookAlike = folder.WidePath(L"Jose");
    CreateDirectoryW(jose.c_str(), NULL);
    CreateDirectoryW(lookAlike.c_str(), NULL);
    // A template of the code page's own characters: 写 in 932, € (80) in 1252.
    WriteBytes(jose + L"\\Quill.dat", SettingsBytes(InShiftJis() ? "写 %n|%w|%s" : "\x80 %n|%w|%s"));
    WriteBytes(jose + L"\\a.gif", GifBytes(20));
    WriteBytes(jose + L"\\caf\u00E9.png", PngBytes(1, 2, 40));
    WriteBytes(lookAlike + L"\\Quill.dat", SettingsBytes("look-alike %n"));
    WriteBytes(lookAlike + L"\\a.gif", GifBytes(30));
    struct JoseCase {
        std::wstring tail;
        std::string expected;
        std::wstring wideExpected;
    };
    const std::vector<JoseCase> cases = InShiftJis() ? std::vector<JoseCase>{
        {L"a.gif", "写 a.gif|300|20", L"\u5199 a.gif|300|20"},
        {L"caf\u00E9.png", "写 caf?.png|1|40", L"\u5199 caf\u00E9.png|1|40"},
    } : std::vector<JoseCase>{
        {L"a.gif", "\x80 a.gif|300|20", L"\u20AC a.gif|300|20"},
        {L"caf\u00E9.png", "\x80 caf\xE9.png|1|40", L"\u20AC caf\u00E9.png|1|40"},
    };
    for (const auto& c : cases) {
        SetClipboardText(before);
        // The start folder is the parent of both, so neither the settings nor the relative name
        // can be found by way of the current directory.
        PindleRun run = RunPindle(jose, c.tail, Widen(folder.path));
        ASSERT_TRUE(run.finished);
        EXPECT_TRUE(run.boxes.empty());
        EXPECT_EQ(ClipboardText(), c.expected);
        EXPECT_EQ(ClipboardUnicodeText(), c.wideExpected);
    }
}

}  // namespace
