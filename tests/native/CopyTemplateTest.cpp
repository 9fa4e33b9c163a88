// The keyword rules: one pass, the '%' runs, nothing a keyword puts in read
// again, the same for ANSI bytes and for UTF-16 units; and the agreement
// with the replace-in-order expander the program had for every name
// without a '%'.
#include "tag/CopyTemplate.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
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

// %u and %a stand for the name's forms, made elsewhere: here they are
// marks that show where each went; %W and %H have numbers of their own.
const int32_t cssWidth = 11111, cssHeight = 22222;

template <typename Char>
std::basic_string<Char> Expand(const std::basic_string<Char>& templateText, const std::basic_string<Char>& name,
                               int32_t width, int32_t height, int32_t size)
{
    const std::basic_string<Char> url = Units<Char>("<u>"), html = Units<Char>("<a>");
    return ExpandTemplate(std::basic_string_view<Char>(templateText),
                          KeywordValues<Char>{name, url, html, width, height, size, cssWidth, cssHeight});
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
    // A name is never read for keywords, whatever it holds.
    ExpansionCase{"%n", "a%s.gif", 1, 1, 3456, "a%s.gif"},
    ExpansionCase{"%n", "b%n.gif", 1, 1, 1, "b%n.gif"},
    ExpansionCase{"%n%w", "x%", 7, 1, 1, "x%7"},
    ExpansionCase{"[%n]", "a%w%h%s%u%a%%b%", 3, 4, 5, "[a%w%h%s%u%a%%b%]"},
    ExpansionCase{"%n%%", "50%", 1, 1, 1, "50%%"},
    ExpansionCase{"%u|%a|%n", "x", 1, 1, 1, "<u>|<a>|x"},
    ExpansionCase{"%%u %%a %%%u", "x", 1, 1, 1, "%u %a %%u"},
    ExpansionCase{"%U %A", "x", 1, 1, 1, "%U %A"},
    ExpansionCase{"%W x %H|%w x %h", "x", 5, 6, 1, "11111 x 22222|5 x 6"},
    ExpansionCase{"%%W %%%H %W%", "x", 1, 1, 1, "%W %%H 11111%"},
    ExpansionCase{"%n", "a%W%H@2x.png", 1, 1, 1, "a%W%H@2x.png"},
    ExpansionCase{"%w x %h", "a", -1, -1, 5, "-1 x -1"},
    ExpansionCase{"%s", "a", 1, 1, INT32_MIN, "-2147483648"},
    ExpansionCase{"%w|%h|%s", "a", INT32_MAX, 0, 1024, "2147483647|0|1024"},
    ExpansionCase{"%n|%w|%h|%s", "\x95\x5C.png", 1, 2, 3, "\x95\x5C.png|1|2|3"},
    ExpansionCase{"%", "a", 1, 1, 1, "%"},
    ExpansionCase{"%N %S %x %U", "a", 1, 2, 3, "%N %S %x %U"},  // no keywords of these letters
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
        {u"[%n]%%", u"caf\u00E9 %h.png", u"[caf\u00E9 %h.png]%"},  // the name is not read for keywords
        {std::u16string(1, char16_t(0xD83D)) + u"%n", std::u16string(1, char16_t(0xDE00)), u"\U0001F600"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Shown(Expand(c.templateText, c.name, 5, 7, 9)), Shown(c.expected)) << Shown(c.templateText);
}

// The expander the program had: each of %n, %w, %h and %s replaced in turn
// over the whole text wherever no '%' stands before it, then %% likewise.
// For a name without '%' it is the rule, so the two must agree there.
template <typename Char>
void ReplaceInTurn(std::basic_string<Char>& text, const std::basic_string<Char>& key,
                   const std::basic_string<Char>& value)
{
    size_t position = 0;
    for (;;) {
        const size_t found = text.find(key, position);
        if (found == text.npos)
            return;
        if (found > 0 && text[found - 1] == Char('%')) {
            position = found + key.size();
        } else {
            text.replace(found, key.size(), value);
            position = found + value.size();
        }
    }
}

template <typename Char>
std::basic_string<Char> ExpandInTurn(std::basic_string<Char> text, const std::basic_string<Char>& name, int32_t width,
                                     int32_t height, int32_t size)
{
    ReplaceInTurn(text, Units<Char>("%n"), name);
    ReplaceInTurn(text, Units<Char>("%w"), Units<Char>(std::to_string(width).c_str()));
    ReplaceInTurn(text, Units<Char>("%h"), Units<Char>(std::to_string(height).c_str()));
    ReplaceInTurn(text, Units<Char>("%s"), Units<Char>(std::to_string(size).c_str()));
    ReplaceInTurn(text, Units<Char>("%%"), Units<Char>("%"));
    return text;
}

// Random templates of '%', the old keywords' letters and others (but u and
// a, which the old expander left as they were), and names without '%'.
TEST(KeywordExpansion, AgreesWithTheReplaceInTurnExpanderForNamesWithoutPercent)
{
    std::mt19937 random(20261231);
    const char templateLetters[] = "%%%%nwhsxN-\x95";
    const char nameLetters[] = "nwhsx.\x95\x5C";
    int compared = 0;
    for (int round = 0; round < 200000; ++round) {
        std::string templateText, name;
        for (size_t length = random() % 12; length > 0; --length)
            templateText += templateLetters[random() % (sizeof templateLetters - 1)];
        for (size_t length = random() % 5; length > 0; --length)
            name += nameLetters[random() % (sizeof nameLetters - 1)];
        const int32_t width = int32_t(random() % 2000) - 1, height = int32_t(random() % 2000) - 1;
        const int32_t size = int32_t(random());
        ASSERT_EQ(Expand(templateText, name, width, height, size), ExpandInTurn(templateText, name, width, height, size))
            << '"' << templateText << "\" with " << name;
        ASSERT_EQ(Shown(Expand(Units<char16_t>(templateText.c_str()), Units<char16_t>(name.c_str()), width, height, size)),
                  Shown(ExpandInTurn(Units<char16_t>(templateText.c_str()), Units<char16_t>(name.c_str()), width, height,
                                     size)))
            << '"' << templateText << "\" with " << name;
        ++compared;
    }
    EXPECT_EQ(compared, 200000);
}

TEST(KeywordExpansion, UsesKeywordFindsOnlyKeywordsThatExpand)
{
    const struct {
        const char* templateText;
        char letter;
        bool used;
    } cases[] = {
        {"<img src=\"%u\" alt=\"%a\">", 'u', true}, {"<img src=\"%u\" alt=\"%a\">", 'a', true},
        {"<img src=\"%n\">", 'u', false},          {"%%u", 'u', false},
        {"%%%u", 'u', false},                      {"%%%%u", 'u', false},
        {"x%%%%%u", 'u', false},                   {"100% %u", 'u', true},
        {"%", 'a', false},                         {"%A", 'a', false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UsesKeyword(std::string_view(c.templateText), c.letter), c.used) << c.templateText << " " << c.letter;
        EXPECT_EQ(UsesKeyword(std::u16string_view(Units<char16_t>(c.templateText)), c.letter), c.used) << c.templateText;
    }
}

}  // namespace
