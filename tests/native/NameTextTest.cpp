// The name's URL and HTML forms: the characters each context must not hold
// as they are, in UTF-16 and in a code page told by a table of its own.
#include "tag/NameText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Code page tables for the tests: ASCII, the characters below and nothing
// else. U+F8F0 is one whose bytes read back as another character.
size_t Western(char32_t character, char* bytes)
{
    // For these characters the byte equals the code point, so a cast is enough. The result is the
    // count of bytes written, and 0 means that the page lacks the character.
    if (character < 0x80 || character == 0xE9 || character == 0xA0) {
        bytes[0] = char(character);
        return 1;
    }
    return 0;
}

// Lacks U+00E9 and U+00A0, which Western has, so one name takes different paths through the two
// tables.
size_t Japanese(char32_t character, char* bytes)
{
    if (character < 0x80) {
        bytes[0] = char(character);
        return 1;
    }
    if (character == 0x5199) {  // 写
        bytes[0] = '\x8E';
        bytes[1] = '\xCA';
        return 2;
    }
    // A 5C that belongs to a character must come out untouched, so the expected URL keeps the raw
    // bytes 95 5C.
    if (character == 0x8868) {  // 表, whose second byte is a backslash
        bytes[0] = '\x95';
        bytes[1] = '\x5C';
        return 2;
    }
    return 0;
}

// One name with its six expected forms: URL and HTML, each in UTF-16 and in the two code pages.
struct NameCase {
    std::u16string name;
    std::u16string url;  // UTF-16 %u
    std::string westernUrl, japaneseUrl;
    std::u16string html;  // UTF-16 %a
    std::string westernHtml, japaneseHtml;
};

// In a URL, a character the page lacks becomes its UTF-8 bytes in percent form; in HTML it becomes
// a decimal reference. U+5199 in Western gives %E5%86%99 and &#20889;, while Japanese keeps 8E CA
// in both. Of the ASCII characters in the table, HTML changes only & and '.
TEST(NameText, EncodesWhatEachContextMustNotHold)
{
    // A high surrogate without its low half, added as a number because a string literal can't name
    // one. UTF-16 keeps it; the code pages get U+FFFD in its place, as %EF%BF%BD or &#65533;.
    const std::u16string lone = std::u16string(u"a") + char16_t(0xD83D) + u".png";
    // The percent sign itself must be encoded: left alone, 50%41.png would be read back as
    // 50A.png.
    const NameCase cases[] = {
        {u"a.png", u"a.png", "a.png", "a.png", u"a.png", "a.png", "a.png"},
        {u"C#.png", u"C%23.png", "C%23.png", "C%23.png", u"C#.png", "C#.png", "C#.png"},
        {u"50%41.png", u"50%2541.png", "50%2541.png", "50%2541.png", u"50%41.png", "50%41.png", "50%41.png"},
        {u"a?b.png", u"a%3Fb.png", "a%3Fb.png", "a%3Fb.png", u"a?b.png", "a?b.png", "a?b.png"},
        {u"a&amp;b.png", u"a%26amp;b.png", "a%26amp;b.png", "a%26amp;b.png", u"a&amp;amp;b.png", "a&amp;amp;b.png",
         "a&amp;amp;b.png"},
        {u" a.png", u"%20a.png", "%20a.png", "%20a.png", u" a.png", " a.png", " a.png"},
        {u"(1)[2]`'.png", u"%281%29%5B2%5D%60%27.png", "%281%29%5B2%5D%60%27.png", "%281%29%5B2%5D%60%27.png",
         u"(1)[2]`&#39;.png", "(1)[2]`&#39;.png", "(1)[2]`&#39;.png"},
        {u"\"<>.png", u"%22%3C%3E.png", "%22%3C%3E.png", "%22%3C%3E.png", u"\"<>.png", "\"<>.png", "\"<>.png"},
        {u"\x01\x1F\x7F.png", u"%01%1F%7F.png", "%01%1F%7F.png", "%01%1F%7F.png", u"\x01\x1F\x7F.png",
         "\x01\x1F\x7F.png", "\x01\x1F\x7F.png"},
        {u"caf\u00E9.png", u"caf\u00E9.png", "caf\xE9.png", "caf%C3%A9.png", u"caf\u00E9.png", "caf\xE9.png",
         "caf&#233;.png"},
        {u"\u5199\u771F.png", u"\u5199\u771F.png", "%E5%86%99%E7%9C%9F.png", "\x8E\xCA%E7%9C%9F.png",
         u"\u5199\u771F.png", "&#20889;&#30495;.png", "\x8E\xCA&#30495;.png"},
        {u"\u8868.png", u"\u8868.png", "%E8%A1%A8.png", "\x95\x5C.png", u"\u8868.png", "&#34920;.png", "\x95\x5C.png"},
        {u"smile\U0001F600.png", u"smile\U0001F600.png", "smile%F0%9F%98%80.png", "smile%F0%9F%98%80.png",
         u"smile\U0001F600.png", "smile&#128512;.png", "smile&#128512;.png"},
        {u"a\u00A0b.png", u"a\u00A0b.png", "a\xA0" "b.png", "a%C2%A0b.png", u"a\u00A0b.png", "a\xA0" "b.png",
         "a&#160;b.png"},
        {u"\uF8F0.png", u"\uF8F0.png", "%EF%A3%B0.png", "%EF%A3%B0.png", u"\uF8F0.png", "&#63728;.png",
         "&#63728;.png"},
        {lone, lone, "a%EF%BF%BD.png", "a%EF%BF%BD.png", lone, "a&#65533;.png", "a&#65533;.png"},
        {u"", u"", "", "", u"", "", ""},
    };
    // The narrow Western form is printed on a failure to tell which name it was.
    for (const NameCase& c : cases) {
        const std::u16string_view name(c.name);
        EXPECT_EQ(UrlSegment(name), c.url) << c.westernUrl;
        // Both tables get the same name, so a difference between the results comes from the table
        // alone.
        EXPECT_EQ(AnsiUrlSegment(name, Western), c.westernUrl);
        EXPECT_EQ(AnsiUrlSegment(name, Japanese), c.japaneseUrl);
        EXPECT_EQ(HtmlText(name), c.html) << c.westernHtml;
        EXPECT_EQ(AnsiHtmlText(name, Western), c.westernHtml);
        EXPECT_EQ(AnsiHtmlText(name, Japanese), c.japaneseHtml);
    }
}

}  // namespace
