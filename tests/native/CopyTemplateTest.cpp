// The keyword rules: order, the '%' guard, values searched by later calls.
#include "tag/CopyTemplate.h"

#include <gtest/gtest.h>

namespace {

struct ExpansionCase {
    const char* templateText;
    const char* fileName;
    int32_t width, height, size;
    const char* expected;
};

void PrintTo(const ExpansionCase& c, std::ostream* out) { *out << '"' << c.templateText << "\" with " << c.fileName; }

class KeywordExpansion : public testing::TestWithParam<ExpansionCase> {};

TEST_P(KeywordExpansion, FollowsTheKeywordRules)
{
    const ExpansionCase& c = GetParam();
    CopyTemplate text(c.templateText);
    ExpandKeywords(text, c.fileName, c.width, c.height, c.size);
    EXPECT_EQ(text, c.expected);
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
    ExpansionCase{"%n|%w|%h|%s", "\x95\x5C.png", 1, 2, 3, "\x95\x5C.png|1|2|3"},
    ExpansionCase{"%", "a", 1, 1, 1, "%"},
    ExpansionCase{"%n%", "", 1, 1, 1, "%"}));

TEST(ReplaceKeyword, KeyAtTheVeryEndAndRepeatedValues)
{
    CopyTemplate text("%n%n%n");
    text.ReplaceKeyword("%n", "%n");  // a value is never searched by its own call
    EXPECT_EQ(text, "%n%n%n");
    CopyTemplate shrink("ab%nab%n");
    shrink.ReplaceKeyword("%n", "");
    EXPECT_EQ(shrink, "abab");
}

}  // namespace
