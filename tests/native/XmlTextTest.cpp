// The SVG reader's XML text: bytes decoded to characters by the BOM's
// encoding, runs of ASCII taken from the block at once, character codes.
#include "tag/ImageProbe.h"
#include "tag/svg/XmlText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Exercises XmlCursor over bytes held in memory, along with the small helpers for character codes,
// UTF-8 and names. Each cursor reads from a HeaderBlock over a MemoryByteSource and borrows the
// caller's held array, so all of these are kept alive side by side. DecodeAll takes one character
// at a time, while the run tests take whole stretches into a TextBuffer; both then check Taken,
// which counts characters and not bytes. The last three tests call CharCode, PutUtf8 and
// IsNameChar directly, without a cursor.
struct Decoded {
    std::vector<long> characters;
    uint64_t taken;
};

// Every character the text gives, up to its end or the first that does not
// decode.
Decoded DecodeAll(const std::string& bytes)
{
    MemoryBytes memory = {reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()};
    HeaderBlock block(MemoryByteSource(memory), bytes.size());
    unsigned char held[XmlCursor::heldSize];
    XmlCursor text(block, held);
    Decoded decoded;
    for (;;) {
        decoded.taken = text.Taken();  // the characters before one that does not decode
        // A negative result ends the loop both at the end of the text and at a character that does
        // not decode. The two look the same here, so a case can only tell by the characters that
        // came before.
        long c = text.TakeChar();
        if (c < 0)
            return decoded;
        decoded.characters.push_back(c);
    }
}

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::vector<long> characters;
};

void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.name; }

class XmlDecoding : public testing::TestWithParam<DecodeCase> {};

TEST_P(XmlDecoding, GivesTheCharactersUpToTheFirstThatDoesNotDecode)
{
    const DecodeCase& c = GetParam();
    Decoded decoded = DecodeAll(c.bytes);
    EXPECT_EQ(decoded.characters, c.characters);
    EXPECT_EQ(decoded.taken, c.characters.size());
}

// UTF-16 texts hold zero bytes, so they need the std::string constructor with a length: 8 covers
// the byte order mark, one unit for a and the surrogate pair D83D DE00, which is the single
// character 1F600. Literals such as the one for a lone continuation byte are split before b,
// because the hex escape would otherwise take the b as another digit.
INSTANTIATE_TEST_SUITE_P(Bytes, XmlDecoding, testing::Values(
    DecodeCase{"ASCII", "a<b", {'a', '<', 'b'}},
    DecodeCase{"one byte", "a", {'a'}},
    DecodeCase{"empty", "", {}},
    DecodeCase{"UTF-8 BOM", "\xEF\xBB\xBFx", {'x'}},
    DecodeCase{"a BOM cut short", "\xEF\xBBx", {}},
    DecodeCase{"UTF-8 of two, three and four bytes", "\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80", {0xE9, 0x65E5, 0x1F600}},
    DecodeCase{"overlong", "a\xC0\xAF", {'a'}},
    DecodeCase{"a surrogate in UTF-8", "a\xED\xA0\x80", {'a'}},
    DecodeCase{"past U+10FFFF", "a\xF4\x90\x80\x80", {'a'}},
    DecodeCase{"a lone continuation byte", "a\x80" "b", {'a'}},
    DecodeCase{"cut inside a sequence", "a\xE6\x97", {'a'}},
    DecodeCase{"a control character", "a\x01" "b", {'a'}},
    DecodeCase{"tab, LF and CR", "\t\n\r", {'\t', '\n', '\r'}},
    DecodeCase{"U+FFFE", "a\xEF\xBF\xBE", {'a'}},
    DecodeCase{"UTF-16LE", std::string("\xFF\xFE" "a\0\x3D\xD8\x00\xDE", 8), {'a', 0x1F600}},
    DecodeCase{"UTF-16BE", std::string("\xFE\xFF\0a\x00\xE9", 6), {'a', 0xE9}},
    DecodeCase{"UTF-16 lone surrogate", std::string("\xFF\xFE" "a\0\x3D\xD8" "b\0", 8), {'a'}},
    DecodeCase{"UTF-16 cut inside a unit", std::string("\xFF\xFE" "a\0b", 5), {'a'}}));

// A run takes what its class holds and stops at the first other character,
// also across the blocks of a long text and past non-ASCII characters.
TEST(XmlRuns, TakeTheirClassAndStopAtAnyOther)
{
    // The class alone decides where a run ends: a tab belongs to blankRun but stops
    // doubleValueRun, and a double quote is ordinary text for the single-quoted classes. The long
    // case is two block capacities and 7 characters, so one run has to go on across refills of the
    // block.
    struct {
        AsciiRun run;
        std::string bytes;
        std::string taken;
    } cases[] = {
        {blankRun, " \t\r\n x", " \t\r\n "},
        {nameRun, "svg:a-b.c_9 x", "svg:a-b.c_9"},
        {nameRun, "ab\xC3\xA9", "ab"},
        {commentRun, "a comment <svg> - x", "a comment <svg> "},
        {piRun, "href='a.css'?>", "href='a.css'"},
        {doubleQuotedRun, "it's\"", "it's"},
        {singleQuotedRun, "say \"x\"'", "say \"x\""},
        {doubleValueRun, "120 px&amp;", "120 px"},
        {doubleValueRun, "a<b", "a"},
        {doubleValueRun, "a\tb", "a"},
        {singleValueRun, "a\"b'", "a\"b"},
        {commentRun, "a\x01" "b", "a"},
        {commentRun, std::string(HeaderBlock::capacity * 2 + 7, 'c') + "-", std::string(HeaderBlock::capacity * 2 + 7, 'c')},
        {commentRun, std::string("\xFF\xFE" "a\0b\0-\0", 8), "ab"},
    };
    // Into a buffer of just the room, and into a roomy one after text it
    // holds, each then added to.
    for (size_t room : {size_t(0), size_t(100)})
        for (const auto& c : cases) {
            MemoryBytes memory = {reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size()};
            HeaderBlock block(MemoryByteSource(memory), c.bytes.size());
            unsigned char held[XmlCursor::heldSize];
            XmlCursor text(block, held);
            // The two extra bytes are for the plus sign added later and the closing zero, so with
            // room 0 a run of the whole text would just fit. The # filling makes a missing zero
            // visible, since reading out.data as a C string would run on into it.
            std::vector<char> storage(c.bytes.size() + 2 + room, '#');
            TextBuffer out(storage.data(), storage.size());
            std::string before = room ? "=" : "";
            out.Add(before.c_str());
            size_t count = text.TakeRun(c.run, &out);
            EXPECT_EQ(std::string(out.data), before + c.taken) << c.bytes.substr(0, 40);
            EXPECT_EQ(out.size, before.size() + c.taken.size()) << c.bytes.substr(0, 40);
            EXPECT_EQ(count, c.taken.size()) << c.bytes.substr(0, 40);
            EXPECT_EQ(text.Taken(), c.taken.size()) << c.bytes.substr(0, 40);
            out.Add('+');
            EXPECT_EQ(std::string(out.data), before + c.taken + "+") << c.bytes.substr(0, 40);
        }
}

TEST(XmlRuns, AFullBufferKeepsWhatFitsAndSaysSo)
{
    std::string bytes = "abcdefgh";
    MemoryBytes memory = {reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()};
    HeaderBlock block(MemoryByteSource(memory), bytes.size());
    unsigned char held[XmlCursor::heldSize];
    XmlCursor text(block, held);
    char storage[5];
    TextBuffer out(storage, sizeof storage);
    // A storage of five holds four characters and the closing zero. The run is still taken to its
    // end, so the count is 8 although only abcd is kept, and full is what tells the caller that
    // text was lost.
    EXPECT_EQ(text.TakeRun(nameRun, &out), 8u);
    EXPECT_EQ(std::string(out.data), "abcd");
    EXPECT_TRUE(out.full);
}

// Malformed references give -1, while a number that is too large is well formed and stops at
// 0x110000, one past the last code point. So 99999999999 stays apart from a malformed reference,
// though it would not fit a 32-bit long.
TEST(XmlCharacterReferences, GiveTheirCodeOrMinusOne)
{
    const std::pair<const char*, long> cases[] = {
        {"#65", 65}, {"#x41", 0x41}, {"#x4a", 0x4A}, {"#x4A", 0x4A}, {"#0065", 65}, {"#x", -1}, {"#", -1},
        {"#6a", -1}, {"#X41", -1}, {"#x-1", -1}, {"#99999999999", 0x110000}, {"#x10FFFF", 0x10FFFF},
    };
    for (const auto& c : cases) {
        const char* end = c.first + std::char_traits<char>::length(c.first);
        EXPECT_EQ(CharCode(c.first, end), c.second) << c.first;
    }
}

// What the reader keeps of a character past ASCII, and what a UTF-16 file's
// characters become before they are scanned.
TEST(XmlUtf8, PutsEachCharacterAsItsUtf8Bytes)
{
    const std::pair<long, const char*> cases[] = {
        {'a', "a"}, {0x7F, "\x7F"}, {0x80, "\xC2\x80"}, {0xE9, "\xC3\xA9"}, {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"}, {0x65E5, "\xE6\x97\xA5"}, {0xFFFD, "\xEF\xBF\xBD"},
        {0x10000, "\xF0\x90\x80\x80"}, {0x1F600, "\xF0\x9F\x98\x80"}, {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const auto& c : cases) {
        char bytes[4];
        // The string is built from the count PutUtf8 returns and not from a closing zero, for
        // which the four bytes leave no room at 0x10000 and above.
        EXPECT_EQ(std::string(bytes, PutUtf8(bytes, c.first)), c.second) << c.first;
    }
}

// With true as its second argument IsNameChar asks whether a character may start a name, without
// it whether the character may stand inside one. A start character must pass both, and 0xD7 and
// 0xF7 are refused although 0xC0 is taken.
TEST(XmlNames, StartAndNameCharactersByTheirRanges)
{
    const long starts[] = {'a', 'Z', '_', ':', 0xC0, 0x370, 0x200C, 0x3001, 0x10000};
    const long onlyInside[] = {'-', '.', '0', 0xB7, 0x300, 0x203F};
    const long neither[] = {' ', '<', 0xD7, 0xF7, 0x37E, 0x2000, 0xF0000};
    for (long c : starts)
        EXPECT_TRUE(IsNameChar(c, true) && IsNameChar(c)) << c;
    for (long c : onlyInside)
        EXPECT_TRUE(!IsNameChar(c, true) && IsNameChar(c)) << c;
    for (long c : neither)
        EXPECT_FALSE(IsNameChar(c)) << c;
}

}  // namespace
