// Cutting the program name off the command line, and the quote rule.
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(FindCommandTail, StepsOverTheProgramName)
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
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(FindCommandTail(c.commandLine), c.tail) << c.commandLine;
}

std::string Path(const char* tail)
{
    std::vector<char> writable(tail, tail + std::string(tail).size() + 1);
    return PathFromTail(writable.data());
}

TEST(PathFromTail, QuoteRule)
{
    EXPECT_EQ(Path("C:\\a.png"), "C:\\a.png");
    EXPECT_EQ(Path("C:\\a.png  "), "C:\\a.png  ");
    EXPECT_EQ(Path("\"C:\\a b.png\""), "C:\\a b.png");
    EXPECT_EQ(Path("\"C:\\a.png\" "), "C:\\a.png\"");      // loses its last byte, keeps the quote
    EXPECT_EQ(Path("\"a.png\" \"b.png\""), "a.png\" \"b.png");
    EXPECT_EQ(Path("\""), "");
    EXPECT_EQ(Path("a\"b\""), "a\"b\"");                   // only a leading quote counts
}

}  // namespace
