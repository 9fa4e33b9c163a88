// File names and cuts in Shift-JIS paths, where a second byte can be 0x5C.
#include "tag/PathText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FindFileName, TakesThePartAfterTheLastBackslash)
{
    struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"a.gif", "a.gif"},
        {"C:\\dir\\sub\\x.jpg", "x.jpg"},
        {"C:\\dir\\", ""},
        {"C:\\dir\\a/b.gif", "a/b.gif"},
        {"C:\\img\\\x95\x5C.png", "\x95\x5C.png"},                 // 表.png
        {"C:\\\x83\x5C\x83\x74\x83\x67\\a.png", "a.png"},          // ソフト\a.png
        {"\x83\x5C\x83\x74\x83\x67.gif", "\x83\x5C\x83\x74\x83\x67.gif"},
        {"C:\\x\\\x81", "\x81"},                                   // a lone lead byte at the end
    };
    for (const auto& c : cases)
        EXPECT_STREQ(FindFileName(c.path, IsShiftJisLeadByte), c.name) << c.path;
}

TEST(FindLastBackslash, IsMinusOneWithoutOne)
{
    EXPECT_EQ(FindLastBackslash("Pindle.exe", IsShiftJisLeadByte), -1);
    EXPECT_EQ(FindLastBackslash("C:\\Pindle.exe", IsShiftJisLeadByte), 2);
    EXPECT_EQ(FindLastBackslash("C:\\\x83\x5C\x83\x74\x83\x67\\Pindle.exe", IsShiftJisLeadByte), 9);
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

}  // namespace
