// The keyword rules: order, the '%' guard, values searched by later calls,
// the same for ANSI bytes and for UTF-16 units.
#include "tag/CopyTemplate.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Each byte of an ASCII or Shift-JIS case as one unit of the width under test.
template <typename Char>
std::basic_string<Char> Units(const char* bytes)
{
    std::basic_string<Char> units;
    for (const char* byte = bytes; *byte != '\0'; ++byte)
        units += Char(static_cast<unsigned char>(*byte));
    return units;
}

std::string Shown(const std::u16string& units)
{
    std::string shown;
    for (char16_t unit : units) {
        char hex[8];
        std::snprintf(hex, sizeof hex, unit < 0x80 ? "%c" : "<%04X>", unsigned(unit));
        shown += hex;
    }
    return shown;
}

template <typename Char>
std::basic_string<Char> Expand(const std::basic_string<Char>& templateText, const std::basic_string<Char>& name,
                               int32_t width, int32_t height, int32_t size)
{
    BasicCopyTemplate<Char> text(templateText.c_str());
    ExpandKeywords(text, name.c_str(), width, height, size);
    return text;
}

struct ExpansionCase {
    const char* templateText;
    const char* fileName;
    int32_t width, height, size;
    const char* expected;
};

void PrintTo(const ExpansionCase& c, std::ostream* out) { *out << '"' << c.templateText << "\" with " << c.fileName; }

class KeywordExpansion : public testing::TestWithParam<ExpansionCase> {};

TEST_P(KeywordExpansion, FollowsTheKeywordRulesInBothWidths)
{
    const ExpansionCase& c = GetParam();
    EXPECT_EQ(Expand<char>(c.templateText, c.fileName, c.width, c.height, c.size), c.expected) << "ANSI";
    EXPECT_EQ(Shown(Expand(Units<char16_t>(c.templateText), Units<char16_t>(c.fileName), c.width, c.height, c.size)),
              Shown(Units<char16_t>(c.expected)))
        << "UTF-16";
}

INSTANTIATE_TEST_SUITE_P(Templates, KeywordExpansion, testing::Values(
    ExpansionCase{"<img src=\"%n\" width=\"%w\" height=\"%h\" alt=\"[%n(%sbytes)]\">", "a.png", 640, 480, 1234,
                  "<img src=\"a.png\" width=\"640\" height=\"480\" alt=\"[a.png(1234bytes)]\">"},
    ExpansionCase{"%n", "a.png", 1, 1, 1, "a.png"},
    ExpansionCase{"%%", "a.png", 1, 1, 1, "%"},
    ExpansionCase{"", "a.png", 1, 1, 1, ""},
    ExpansionCase{"x%%n", "a.png", 1, 1, 1, "x%n"},
    ExpansionCase{"%%n", "a.png", 1, 1, 1, "%n"},
    ExpansionCase{"5%%", "a.png", 1, 1, 1, "5%"},
    ExpansionCase{"100%%w", "a.png", 1, 1, 1, "100%w"},
    ExpansionCase{"a%%%%", "a.png", 1, 1, 1, "a%%%"},
    ExpansionCase{"a%%%", "a.png", 1, 1, 1, "a%%"},
    ExpansionCase{"x%%%n", "a.png", 1, 1, 1, "x%%n"},
    ExpansionCase{"%n", "a%s.gif", 1, 1, 3456, "a3456.gif"},
    ExpansionCase{"%n", "b%n.gif", 1, 1, 1, "b%n.gif"},
    ExpansionCase{"%n%w", "x%", 7, 1, 1, "x%w"},
    ExpansionCase{"%w x %h", "a", -1, -1, 5, "-1 x -1"},
    ExpansionCase{"%s", "a", 1, 1, INT32_MIN, "-2147483648"},
    ExpansionCase{"%w|%h|%s", "a", INT32_MAX, 0, 1024, "2147483647|0|1024"},
    ExpansionCase{"%n|%w|%h|%s", "\x95\x5C.png", 1, 2, 3, "\x95\x5C.png|1|2|3"},
    ExpansionCase{"%", "a", 1, 1, 1, "%"},
    ExpansionCase{"%N %W %H %S %x", "a", 1, 2, 3, "%N %W %H %S %x"},  // keywords are lower case only
    ExpansionCase{"%n%", "", 1, 1, 1, "%"}));

// Units that only UTF-16 has: a unit is compared whole, so one whose low
// byte is 25 is no '%', and a surrogate pair is just two more units.
TEST(KeywordExpansionUtf16, ComparesWholeUnits)
{
    struct {
        std::u16string templateText, name, expected;
    } cases[] = {
        {u"%n", u"smile\U0001F600.gif", u"smile\U0001F600.gif"},
        {u"\u2525n|%n", u"a", u"\u2525n|a"},             // 2525 is not "%"
        {u"\u2525%n", u"a", u"\u2525a"},                 // nor a '%' before a keyword
        {u"%\u256E", u"a", u"%\u256E"},                  // 256E is not 'n'
        {u"\U0001F600%w\U0001F600", u"a", u"\U0001F6005\U0001F600"},
        {u"[%n]%%", u"caf\u00E9 %h.png", u"[caf\u00E9 7.png]%"},
        {std::u16string(1, char16_t(0xD83D)) + u"%n", std::u16string(1, char16_t(0xDE00)), u"\U0001F600"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Shown(Expand(c.templateText, c.name, 5, 7, 9)), Shown(c.expected)) << Shown(c.templateText);
}

TEST(ReplaceKeyword, KeyAtTheVeryEndAndRepeatedValues)
{
    CopyTemplate text("%n%n%n");
    text.ReplaceKeyword("%n", "%n");  // a value is never searched by its own call
    EXPECT_EQ(text, "%n%n%n");
    CopyTemplate shrink("ab%nab%n");
    shrink.ReplaceKeyword("%n", "");
    EXPECT_EQ(shrink, "abab");
    BasicCopyTemplate<char16_t> wide(u"ab%nab%n");
    wide.ReplaceKeyword(u"%n", u"\U0001F600");
    EXPECT_EQ(Shown(wide), Shown(u"ab\U0001F600ab\U0001F600"));
}

}  // namespace
