// File names and cuts: Shift-JIS paths, where a second byte can be 0x5C, and
// UTF-16 paths, where a unit is compared whole and surrogate pairs stay whole.
#include "tag/PathText.h"
#include "tests/native/Utf16Units.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FindFileName, TakesThePartAfterTheLastBackslashInBothWidths)
{
    struct {
        const char* path;
        const char* name;
    } ascii[] = {
        {"a.gif", "a.gif"},
        {"C:\\dir\\sub\\x.jpg", "x.jpg"},
        {"C:\\dir\\", ""},
        {"C:\\dir\\a/b.gif", "a/b.gif"},
        {"\\", ""},
        {"", ""},
    };
    for (const auto& c : ascii) {
        EXPECT_STREQ(FindFileName(c.path, IsShiftJisLeadByte), c.name) << c.path;
        std::u16string wide = Units(c.path);
        EXPECT_EQ(Shown(FindFileName(wide.c_str())), c.name) << "UTF-16 " << c.path;
    }
}

TEST(FindFileName, StepsOverShiftJisCharacters)
{
    struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"C:\\img\\\x95\x5C.png", "\x95\x5C.png"},                 // 表.png
        {"C:\\\x83\x5C\x83\x74\x83\x67\\a.png", "a.png"},          // ソフト\a.png
        {"\x83\x5C\x83\x74\x83\x67.gif", "\x83\x5C\x83\x74\x83\x67.gif"},
        {"C:\\x\\\x81", "\x81"},                                   // a lone lead byte at the end
    };
    for (const auto& c : cases)
        EXPECT_STREQ(FindFileName(c.path, IsShiftJisLeadByte), c.name) << c.path;
}

TEST(FindFileName, ReadsWholeUtf16Units)
{
    struct {
        std::u16string path, name;
    } cases[] = {
        {u"C:\\Jos\u00E9\\caf\u00E9.png", u"caf\u00E9.png"},
        {u"C:\\d\\\u955Cx.png", u"\u955Cx.png"},            // 955C: its low byte is 5C
        {u"C:\\d\\\u5C5C", u"\u5C5C"},
        {u"C:\\d\\a\uFF3Cb.gif", u"a\uFF3Cb.gif"},          // a full-width backslash separates nothing
        {u"C:\\d\\smile\U0001F600.gif", u"smile\U0001F600.gif"},
        {u"\uD55C\uAD6D.png", u"\uD55C\uAD6D.png"},         // 한국.png, no folder
        {u"C:\\\u8868\\\u8868.png", u"\u8868.png"},         // 表: 8868 in UTF-16
    };
    for (const auto& c : cases)
        EXPECT_EQ(Shown(FindFileName(c.path.c_str())), Shown(c.name)) << Shown(c.path);
}

TEST(FindLastBackslash, IsMinusOneWithoutOne)
{
    EXPECT_EQ(FindLastBackslash("Pindle.exe", IsShiftJisLeadByte), -1);
    EXPECT_EQ(FindLastBackslash("C:\\Pindle.exe", IsShiftJisLeadByte), 2);
    EXPECT_EQ(FindLastBackslash("C:\\\x83\x5C\x83\x74\x83\x67\\Pindle.exe", IsShiftJisLeadByte), 9);
    EXPECT_EQ(FindLastBackslash(u"Pindle.exe"), -1);
    EXPECT_EQ(FindLastBackslash(u"C:\\Jos\u00E9\\Pindle.exe"), 7);
    EXPECT_EQ(FindLastBackslash(u"C:\\\U0001F600\\x\u955C"), 5);
}

TEST(CharacterSafePrefix, NeverSplitsADoubleByteCharacter)
{
    std::string ascii(300, 'a');
    EXPECT_EQ(CharacterSafePrefix(ascii.c_str(), 259, IsShiftJisLeadByte), 259u);
    EXPECT_EQ(CharacterSafePrefix("abc", 259, IsShiftJisLeadByte), 3u);
    // 258 ASCII bytes then 表: the character would end at byte 260, so it goes.
    std::string split = std::string(258, 'a') + "\x95\x5C" + "zz";
    EXPECT_EQ(CharacterSafePrefix(split.c_str(), 259, IsShiftJisLeadByte), 258u);
    std::string fits = std::string(257, 'a') + "\x95\x5C" + "zz";
    EXPECT_EQ(CharacterSafePrefix(fits.c_str(), 259, IsShiftJisLeadByte), 259u);
    // A trail byte in the lead-byte range (ア is 83 41, 中 is 92 86) is read
    // from the start, never on its own.
    std::string trails;
    for (int i = 0; i < 130; ++i)
        trails += "\x92\x86";
    EXPECT_EQ(CharacterSafePrefix(trails.c_str(), 259, IsShiftJisLeadByte), 258u);
}

TEST(CharacterSafePrefix, NeverSplitsASurrogatePair)
{
    const std::u16string smile = u"\U0001F600";
    const char16_t high = 0xD83D, low = 0xDE00;
    struct {
        const char* what;
        std::u16string text;
        size_t length;
    } cases[] = {
        {"300 units", std::u16string(300, u'a'), 259},
        {"short", u"abc", 3},
        {"a pair across the limit goes whole", std::u16string(258, u'a') + smile + u"zz", 258},
        {"a pair that ends at the limit stays", std::u16string(257, u'a') + smile + u"zz", 259},
        {"pairs only", [&] { std::u16string s; for (int i = 0; i < 130; ++i) s += smile; return s; }(), 258},
        {"units in the Shift-JIS lead range are single", std::u16string(300, u'\u0081'), 259},
        {"a lone high surrogate stands alone", std::u16string(258, u'a') + high + u"zz", 259},
        {"a lone low surrogate stands alone", std::u16string(258, u'a') + low + u"zz", 259},
        {"a high surrogate at the end", std::u16string(3, u'a') + high, 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CharacterSafePrefix(c.text.c_str(), 259), c.length) << c.what;
}

}  // namespace
