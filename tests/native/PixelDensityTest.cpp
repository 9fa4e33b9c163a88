// The density a name claims and the size in CSS pixels under it: the rule's
// edges, exact division and its rounding, the sizes that stay as they are.
#include "tag/PixelDensity.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct DensityCase {
    const char* name;
    const char* digits;  // "" for none
    size_t fractionDigits;
    int32_t width, height;  // of a 301 x 99 drawing
};

TEST(PixelDensity, TheNameClaimsADensityOnlyRightBeforeItsExtension)
{
    const DensityCase cases[] = {
        {"logo@2x.png", "2", 0, 151, 50},
        {"logo@1x.png", "1", 0, 301, 99},
        {"logo@3x.png", "3", 0, 100, 33},
        {"logo@1.5x.png", "15", 1, 201, 66},
        {"logo@2.25x.png", "225", 2, 134, 44},
        {"logo@10x.png", "10", 0, 30, 10},
        {"logo@2X.png", "2", 0, 151, 50},
        {"logo@02x.png", "2", 0, 151, 50},
        {"logo@2.x.png", "2", 0, 151, 50},
        {"logo@.5x.png", "5", 1, 602, 198},
        {"logo@0.5x.png", "5", 1, 602, 198},
        {"a@1x@3x.png", "3", 0, 100, 33},            // the last '@' counts
        {"logo@2x", "2", 0, 151, 50},                // no extension: the whole name
        {"logo@2x.", "2", 0, 151, 50},               // an empty extension
        {"logo@2x.min.png", "", 0, 301, 99},         // the density before a second dot
        {"logo@2x-dark.png", "", 0, 301, 99},
        {"logo@0x.png", "", 0, 301, 99},
        {"logo@0.0x.png", "", 0, 301, 99},
        {"logo@x.png", "", 0, 301, 99},
        {"logo@.x.png", "", 0, 301, 99},
        {"a@.png", "", 0, 301, 99},
        {"logo@1.2.3x.png", "", 0, 301, 99},         // two points
        {"logo@+2x.png", "", 0, 301, 99},
        {"logo@2xx.png", "", 0, 301, 99},
        {"logo2x.png", "", 0, 301, 99},
        {"@2x.png", "2", 0, 151, 50},
        {"logo@99999999999999999999999999999x.png", "99999999999999999999999999999", 0, 1, 1},  // never below 1
    };
    for (const DensityCase& c : cases) {
        const PixelDensity density = DensityOfName(std::string_view(c.name));
        EXPECT_EQ(density.Digits(), c.digits) << c.name;
        EXPECT_EQ(density.fractionDigits, c.fractionDigits) << c.name;
        EXPECT_EQ(CssPixels(301, density), c.width) << c.name;
        EXPECT_EQ(CssPixels(99, density), c.height) << c.name;
        const std::u16string wide(c.name, c.name + std::char_traits<char>::length(c.name));
        EXPECT_EQ(DensityOfName(std::u16string_view(wide)).Digits(), c.digits) << c.name << " in UTF-16";
    }
}

TEST(PixelDensity, DividesExactlyAndRoundsHalfUp)
{
    const struct {
        const char* name;
        int32_t drawn, css;
    } cases[] = {
        {"a@2x.png", 3, 2},            // 1.5 rounds up
        {"a@2x.png", 5, 3},            // 2.5 rounds up
        {"a@2x.png", 1, 1},            // 0.5 rounds to 1
        {"a@3x.png", 1, 1},            // 0.33 is never below 1
        {"a@3x.png", 5, 2},            // 1.67
        {"a@4x.png", 2, 1},            // 0.5 rounds up to 1
        {"a@1.5x.png", 3, 2},          // exactly 2
        {"a@1.5x.png", 4, 3},          // 2.67
        {"a@0.1x.png", 7, 70},         // 0.1 is no float: exactly 70
        {"a@0.3x.png", 3, 10},
        {"a@2.5x.png", 5, 2},
        {"a@2.5x.png", 6, 2},          // 2.4
        {"a@2.5x.png", 7, 3},          // 2.8
        {"a@1.0000000000000000000000000000001x.png", 1000000, 1000000},  // a hair above 1: exactly below a whole
        {"a@1.0000000000000000000000000000001x.png", 2147483647, 2147483647},
        {"a@0.9999999999999999999999999999999x.png", 2147483647, 2147483647},  // a hair below 1: .0000...2 more
        {"a@0.9999999997x.png", 2147483647, -1},                          // 2147483647.64: past 2^31 - 1
        {"a@0.25x.png", 536870911, 2147483644},
        {"a@0.25x.png", 536870912, -1},
        {"a@2x.png", -1, -1},           // no size stays none
        {"a.png", -1, -1},
        {"a.png", 640, 640},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CssPixels(c.drawn, DensityOfName(std::string_view(c.name))), c.css) << c.name << " " << c.drawn;
}

// A file name holds at most 255 units: a density of 255 digits is divided
// exactly, one of more claims nothing.
TEST(PixelDensity, TheLongestDensityANameCanHold)
{
    const std::string longest = "a@1." + std::string(253, '0') + "x.png";
    const PixelDensity density = DensityOfName(std::string_view(longest));
    ASSERT_TRUE(density.Found());
    EXPECT_EQ(density.fractionDigits, 253u);
    EXPECT_EQ(CssPixels(2147483647, density), 2147483647);
    const std::string hair = "a@1." + std::string(252, '0') + "1x.png";
    EXPECT_EQ(CssPixels(2147483647, DensityOfName(std::string_view(hair))), 2147483647);
    EXPECT_EQ(CssPixels(3, DensityOfName(std::string_view("a@2." + std::string(250, '0') + "1x.png"))), 1)
        << "a hair above 2: 1.4999..., down";
    EXPECT_EQ(CssPixels(3, DensityOfName(std::string_view("a@1." + std::string(250, '9') + "x.png"))), 2)
        << "a hair below 2: 1.5000..., up";
    EXPECT_FALSE(DensityOfName(std::string_view("a@" + std::string(256, '1') + "x.png")).Found());
    EXPECT_FALSE(DensityOfName(std::string_view("a@1.5x")).Found()) << "without an extension the last dot is the number's";
}

}  // namespace
