// Cutting the program name off the command line, and the quote rule, over
// ANSI bytes and over UTF-16 units.
#include "app/CommandLine.h"
#include "tests/native/Utf16Units.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(FindCommandTail, StepsOverTheProgramNameInBothWidths)
{
    struct {
        const char* commandLine;
        const char* tail;
    } cases[] = {
        {"Pindle.exe", ""},
        {"Pindle.exe \t ", ""},
        {"\"C:\\Program Files\\Pindle.exe\"", ""},
        {"  \"C:\\Program Files\\Pindle.exe\"  C:\\a.png", "C:\\a.png"},
        {"\"C:\\Program Files\\Pindle.exe\"C:\\a.png", "C:\\a.png"},
        {"Pindle.exe C:\\a b.png  ", "C:\\a b.png  "},
        {"Pindle.exe\t\"C:\\a b.png\"", "\"C:\\a b.png\""},
        {"\"Pin dle\tx.png", "x.png"},      // a tab ends a quoted name too
        {"\"unclosed name", ""},
        {"\"Pin\"\"dle.exe\" a.png", "\"dle.exe\" a.png"},  // no escapes: a doubled quote ends the name
        {"\"C:\\Pin\\\"dle.exe a.png", "dle.exe a.png"},    // and so does a quote after a backslash
        {"\t\tPindle.exe\t a", "a"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(FindCommandTail(c.commandLine), c.tail) << c.commandLine;
        std::u16string wide = Units(c.commandLine);
        EXPECT_EQ(Shown(FindCommandTail(wide.c_str())), c.tail) << "UTF-16 " << c.commandLine;
    }
}

// A unit whose low byte is a blank, tab or quote is none of them.
TEST(FindCommandTail, ComparesWholeUtf16Units)
{
    struct {
        std::u16string commandLine, tail;
    } cases[] = {
        {u"\"C:\\Pin\u2022dle.exe\" a.png", u"a.png"},           // 2022: low byte 22
        {u"Pindle\u0920.exe a.png", u"a.png"},                    // 0920: low byte 20
        {u"Pindle.exe \u0909a.png", u"\u0909a.png"},              // 0909: low byte 09
        {u"Pindle.exe\u3000a.png", u""},                          // the ideographic space is no blank
        {u"\"C:\\Jos\u00E9\\Pindle.exe\" \"C:\\\uD55C\uAD6D.png\"", u"\"C:\\\uD55C\uAD6D.png\""},
        {u"Pindle.exe  smile\U0001F600.gif ", u"smile\U0001F600.gif "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Shown(FindCommandTail(c.commandLine.c_str())), Shown(c.tail)) << Shown(c.commandLine);
}

template <typename Char>
std::basic_string<Char> Path(const std::basic_string<Char>& tail)
{
    std::vector<Char> writable(tail.begin(), tail.end());
    writable.push_back(Char(0));
    return PathFromTail(writable.data());
}

TEST(PathFromTail, QuoteRuleInBothWidths)
{
    struct {
        const char* tail;
        const char* path;
    } cases[] = {
        {"C:\\a.png", "C:\\a.png"},
        {"C:\\a.png  ", "C:\\a.png  "},
        {"\"C:\\a b.png\"", "C:\\a b.png"},
        {"\"C:\\a.png\" ", "C:\\a.png\""},          // loses its last unit, keeps the quote
        {"\"a.png\" \"b.png\"", "a.png\" \"b.png"},
        {"\"", ""},
        {"a\"b\"", "a\"b\""},                       // only a leading quote counts
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Path<char>(c.tail), c.path) << c.tail;
        EXPECT_EQ(Shown(Path(Units(c.tail))), c.path) << "UTF-16 " << c.tail;
    }
    EXPECT_EQ(Shown(Path<char16_t>(u"\"C:\\smile\U0001F600.gif\"")), Shown(u"C:\\smile\U0001F600.gif"));
    EXPECT_EQ(Shown(Path<char16_t>(u"\u2022caf\u00E9.png\u2022")), Shown(u"\u2022caf\u00E9.png\u2022"));
    EXPECT_EQ(Shown(Path<char16_t>(u"\"caf\u00E9.png\u00E9")), Shown(u"caf\u00E9.png"));
}

}  // namespace
