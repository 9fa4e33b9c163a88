// From the SVG root's attribute values to the size: viewBox number lists and
// preserveAspectRatio from tables of value strings, Chromium's layout
// rounding, and the sides a ratio derives.
#include "tag/svg/SvgSizing.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks how SVG attribute strings become an image size, first in parts and then end to end. The
// first three tests feed tables of input to ParseViewBox, IsNoneAspect and LayoutRound on their
// own, so a failure there points at one step. The parameterized SvgSizing test then passes whole
// attribute sets through SizeFromAttributes and compares both sides, with -1 standing for a side
// that cannot be told. The cases share no state, so they can run in any order.
TEST(SvgViewBox, NumberListsAsChromiumReadsThem)
{
    struct {
        const char* value;
        bool valid;
        float width, height;
    } cases[] = {
        {"0 0 200 100", true, 200, 100},   {" -10 -5 2e2 1e2 ", true, 200, 100}, {"0,0,200,100", true, 200, 100},
        {"0 , 0 ,200 , 100", true, 200, 100}, {"0\n0\t200\r100", true, 200, 100},
        // a sign or a point starts the next number
        {"0-0 200 100", true, 200, 100},   {"0 0 2.5.5", true, 2.5f, 0.5f},      {"0 0 200+100", true, 200, 100},
        {"0 0 2e2.1e2", true, 200, 10},    {"0 0 .2.1", true, 0.2f, 0.1f},       {"0-0,200 100", true, 200, 100},
        {"0 0 2.5,.5", true, 2.5f, 0.5f},
        // and a negative side is no size
        {"0 0 200-100", false, 0, 0},      {"-0-0-200-100", false, 0, 0},        {"0 0 1e2-1e2", false, 0, 0},
        {"0 0 2..5", false, 0, 0},         {"0 0 2e.5", false, 0, 0},            {"0 0 200 100-5", false, 0, 0},
        {"0 0 200", false, 0, 0},          {"0,,0 200 100", false, 0, 0},        {"0 0 200 100,", false, 0, 0},
        {"0 0 200px 100px", false, 0, 0},  {"0 0 0 100", false, 0, 0},           {"0 0 200 100 5", false, 0, 0},
        {"", false, 0, 0},                 {",0 0 200 100", false, 0, 0},
    };
    for (const auto& c : cases) {
        // The outputs start at -1, a value no valid case expects, so a parser that returns true
        // without writing them fails the comparisons below. What a rejected list leaves in them is
        // not checked.
        float width = -1, height = -1;
        EXPECT_EQ(ParseViewBox(c.value, width, height), c.valid) << '"' << c.value << '"';
        if (c.valid) {
            EXPECT_FLOAT_EQ(width, c.width) << c.value;
            EXPECT_FLOAT_EQ(height, c.height) << c.value;
        }
    }
}

TEST(SvgAspect, OnlyNoneWithMeetOrSliceIsNone)
{
    const std::pair<const char*, bool> cases[] = {
        {"none", true},          {" none meet ", true},   {"none slice", true}, {"none\tmeet", true},
        {"nonemeet", false},     {"defer none", false},   {"NONE", false},      {"none bogus", false},
        {"xMidYMid", false},     {"none meet slice", false}, {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsNoneAspect(c.first), c.second) << '"' << c.first << '"';
}

// The input is already a float before LayoutRound sees it: 10.49999999f is 10.5 and gives 11, and
// 16777217.0f is 16777216. 0.0078125 is half of a 64th, so it floors to 0. Negative input gives 0,
// and large input stops at 33554428, as 1e30f shows.
TEST(SvgLayoutRound, FloorsToA64thThenRoundsHalfUp)
{
    const std::pair<float, int32_t> cases[] = {
        {10.5f, 11}, {2.5f, 3}, {0.5f, 1}, {10.4f, 10}, {0.4f, 0}, {10.6f, 11}, {10.49999999f, 11},
        {16777217.0f, 16777216}, {33554427.0f, 33554428}, {33554428.0f, 33554428}, {1e30f, 33554428},
        {0, 0}, {-5, 0}, {0.0078125f, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LayoutRound(c.first), c.second) << c.first;
}

struct SizingCase {
    const char* name;
    const char* width;
    const char* height;
    const char* viewBox;
    const char* aspect;
    int32_t expectedWidth, expectedHeight;
};

void PrintTo(const SizingCase& c, std::ostream* out) { *out << c.name; }

class SvgSizing : public testing::TestWithParam<SizingCase> {};

TEST_P(SvgSizing, GivesTheSidesChromiumGives)
{
    const SizingCase& c = GetParam();
    // The attributes are plain char pointers into these strings, so the strings must live until
    // SizeFromAttributes returns. An absent attribute gets an empty string here too, but the null
    // in given decides that its slot stays null, which keeps absent apart from empty.
    std::string values[4] = {c.width ? c.width : "", c.height ? c.height : "", c.viewBox ? c.viewBox : "",
                             c.aspect ? c.aspect : ""};
    const char* given[4] = {c.width, c.height, c.viewBox, c.aspect};
    SizeAttributes attributes;
    char** slots[4] = {&attributes.width, &attributes.height, &attributes.viewBox, &attributes.preserveAspectRatio};
    for (int i = 0; i < 4; ++i)
        *slots[i] = given[i] ? &values[i][0] : nullptr;
    ImageSize size = SizeFromAttributes(attributes);
    EXPECT_EQ(size.width, c.expectedWidth);
    EXPECT_EQ(size.height, c.expectedHeight);
}

// A missing side comes from the given one and the viewBox ratio: 101 at 3 to 1 is 33.67, which
// rounds to 34, and 200 at 2.5 to 0.5 is 40. With none there is no ratio to use, and a lone width
// comes back as -1, -1, while two given sides are kept.
INSTANTIATE_TEST_SUITE_P(Sides, SvgSizing, testing::Values(
    SizingCase{"both", "120", "60", "0 0 1 1", nullptr, 120, 60},
    SizingCase{"width and ratio", "200", nullptr, "0 0 200 100", nullptr, 200, 100},
    SizingCase{"height and ratio", nullptr, "50", "0 0 200 100", nullptr, 100, 50},
    SizingCase{"from the unrounded width", "101", nullptr, "0 0 3 1", nullptr, 101, 34},
    SizingCase{"a ratio of numbers a point parts", "200", nullptr, "0 0 2.5.5", nullptr, 200, 40},
    SizingCase{"a ratio of numbers a sign parts", "200", nullptr, "0-0 200 100", nullptr, 200, 100},
    SizingCase{"no valid ratio", "200", nullptr, "0 0 200-100", nullptr, 200, -1},
    SizingCase{"zero width", "0", nullptr, "0 0 200 100", nullptr, 0, 0},
    SizingCase{"font-bound width", "10ex", nullptr, "0 0 2 1", nullptr, -1, -1},
    SizingCase{"none drops the side given", "200", nullptr, "0 0 200 100", "none", -1, -1},
    SizingCase{"none with both", "120", "60", nullptr, "none", 120, 60},
    SizingCase{"percent is no side", "50%", "60", nullptr, nullptr, -1, 60},
    SizingCase{"viewBox alone", nullptr, nullptr, "0 0 200 100", nullptr, -1, -1}));

}  // namespace
