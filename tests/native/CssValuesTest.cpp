// The CSS values of the SVG root, from tables of value strings: lengths as
// width and height read them, and the font size that em follows, with the
// sizes headless Chromium gave (6em wide roots, width / 6).
#include "tag/svg/CssValues.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One value string and what ParseLength should make of it. px is compared for known and percent
// lengths alone; in the rows of kind none and fontBound the 0 just fills the field.
struct LengthCase {
    const char* value;
    Length::Kind kind;
    double px;
};

// GoogleTest finds this overload through the namespace of LengthCase and calls it to describe a
// failed case; without it the struct would be printed as raw bytes, pointer included.
void PrintTo(const LengthCase& c, std::ostream* out) { *out << '"' << c.value << '"'; }

class CssLengths : public testing::TestWithParam<LengthCase> {};

TEST_P(CssLengths, ReadAsWidthAndHeightAre)
{
    const LengthCase& c = GetParam();
    // The 20 is the font size that font-relative units multiply: 2em and 2rem both come to 40, and
    // 1e1em is 10 * 20 = 200, its first e read as an exponent and the em after it as the unit.
    Length length = ParseLength(c.value, 20);
    EXPECT_EQ(length.kind, c.kind);
    // A percentage carries its own number in px (50% gives 50), since the length it is a share of
    // is not known to ParseLength. The tolerance absorbs rounding in conversions such as 2.54cm to
    // 96.
    if (c.kind == Length::known || c.kind == Length::percent)
        EXPECT_NEAR(length.px, c.px, 1e-9);
}

// Absolute units are held to 96 px an inch: 72pt, 6pc and 25.4mm are each one inch, and 4q is one
// millimetre, 96 / 25.4. Viewport and container units count as a known 0. A calc() that mixes a
// percentage with px falls under fontBound rather than percent. Blanks around the + in calc() are
// required, so calc(1px+1px) is no length, while blanks around the whole value, as in " 120px ",
// are allowed.
INSTANTIATE_TEST_SUITE_P(Values, CssLengths, testing::Values(
    LengthCase{"120", Length::known, 120}, LengthCase{" 120px ", Length::known, 120},
    LengthCase{"1in", Length::known, 96}, LengthCase{"2.54cm", Length::known, 96},
    LengthCase{"25.4mm", Length::known, 96}, LengthCase{"4q", Length::known, 96 / 25.4},
    LengthCase{"72pt", Length::known, 96}, LengthCase{"6PC", Length::known, 96},
    LengthCase{"2em", Length::known, 40}, LengthCase{"2rem", Length::known, 40},
    LengthCase{"1e1em", Length::known, 200}, LengthCase{".5e1", Length::known, 5},
    LengthCase{"-3", Length::known, -3}, LengthCase{"+3", Length::known, 3},
    LengthCase{"5vw", Length::known, 0}, LengthCase{"5cqmin", Length::known, 0}, LengthCase{"5svh", Length::known, 0},
    LengthCase{"5ex", Length::fontBound, 0}, LengthCase{"5rlh", Length::fontBound, 0},
    LengthCase{"50%", Length::percent, 50},
    LengthCase{"calc(100px + 1em)", Length::known, 120}, LengthCase{"calc(2 * (5px + 5px))", Length::known, 20},
    LengthCase{"calc(10% + 1px)", Length::fontBound, 0},
    LengthCase{"", Length::none, 0}, LengthCase{"auto", Length::none, 0}, LengthCase{"100 px", Length::none, 0},
    LengthCase{"100.", Length::none, 0}, LengthCase{"1e", Length::none, 0}, LengthCase{"+-5", Length::none, 0},
    LengthCase{"5vq", Length::none, 0}, LengthCase{"calc(1px+1px)", Length::none, 0},
    LengthCase{"calc(1px * 1px)", Length::none, 0}, LengthCase{"calc(1px", Length::none, 0}));

// The two places a root can state its font size, and the size expected from them. A fontSize of -1
// means that the size depends on a font or on the platform and can't be told; 16 is what comes out
// when nothing valid is given.
struct FontCase {
    const char* name;
    const char* attribute;  // null: no font-size attribute
    const char* style;      // null: no style attribute
    double fontSize;
};

void PrintTo(const FontCase& c, std::ostream* out) { *out << c.name; }

class CssFontSizes : public testing::TestWithParam<FontCase> {};

TEST_P(CssFontSizes, AreWhatChromiumGivesEmLengths)
{
    const FontCase& c = GetParam();
    // FontSizeOf is handed char pointers that are not const, so each text is copied into a string
    // of its own and the table's literals are never passed. An absent text becomes an empty copy
    // that goes unused.
    std::string attribute = c.attribute ? c.attribute : "";
    std::string style = c.style ? c.style : "";
    // The null has to be passed on as null, not as the empty copy, so that the rows marked null
    // test a missing attribute or style and not one that is there but empty.
    double size = FontSizeOf(c.attribute ? &attribute[0] : nullptr, c.style ? &style[0] : nullptr);
    EXPECT_NEAR(size, c.fontSize, 1e-9);
}

// Relative sizes start from the parent's 16, never from the other source: with an attribute of 20
// and a style of larger the result is 16 * 1.2 = 19.2, not 24. A rejected value such as -20 falls
// back to 16.
INSTANTIATE_TEST_SUITE_P(FontSize, CssFontSizes, testing::Values(
    FontCase{"none given", nullptr, nullptr, 16},
    FontCase{"attribute", "20", nullptr, 20},
    FontCase{"style over the attribute", "10", "font-size: 20px", 20},
    FontCase{"keywords", "large", nullptr, 18},
    FontCase{"larger is the parent's", "20", "font-size: larger", 19.2},
    FontCase{"percent of the parent", "150%", nullptr, 24},
    FontCase{"em of the parent", nullptr, "font-size: 2em", 32},
    FontCase{"negative is ignored", "-20", nullptr, 16},
    FontCase{"ex depends on the font", nullptr, "font-size: 1ex", -1},
    FontCase{"the last one wins", nullptr, "font-size: 10px; font-size: 20px", 20},
    FontCase{"names in capitals", nullptr, "FONT-SIZE: 20px", 20},
    FontCase{"CSS-wide keywords give the parent's", "10", "font-size: inherit", 16},
    FontCase{"initial", "10", "font-size: initial", 16}));

// An important declaration beats a plain one wherever it stands, and among important ones the last
// wins. A malformed mark voids its whole declaration, so the size falls back to 16. The attribute
// is no declaration list, so the mark makes its value invalid there.
INSTANTIATE_TEST_SUITE_P(Important, CssFontSizes, testing::Values(
    FontCase{"important", nullptr, "font-size: 20px !important", 20},
    FontCase{"without blanks", nullptr, "font-size:20px!important", 20},
    FontCase{"blanks after the bang", nullptr, "font-size: 20px ! important", 20},
    FontCase{"in capitals", nullptr, "font-size: 20px !IMPORTANT;", 20},
    FontCase{"before a later plain one", nullptr, "font-size: 20px !important; font-size: 10px", 20},
    FontCase{"the last important one", nullptr, "font-size: 20px !important; font-size: 10px !important", 10},
    FontCase{"twice is invalid", nullptr, "font-size: 20px !important !important", 16},
    FontCase{"another word is invalid", nullptr, "font-size: 20px !importantx", 16},
    FontCase{"a bang alone is invalid", nullptr, "font-size: 20px !", 16},
    FontCase{"no value is invalid", nullptr, "font-size: !important", 16},
    FontCase{"not in the attribute", "20px !important", nullptr, 16},
    FontCase{"a comment before it", nullptr, "font-size: 20px /* x */ !important", 20},
    FontCase{"a comment hides a declaration", nullptr, "font-size: 20px; /* font-size: 10px; */", 20}));

// Up to four words for style, variant, weight and stretch may stand before the size, a normal
// filling any one of them; a fifth voids the shorthand and leaves 16. A bare number there is a
// weight from 1 to 1000, so "20 serif" has a weight and no size. 0 is no weight but is a size
// without a unit, hence 0. After the size a family is required, and a CSS-wide keyword or default
// can't be one. System fonts give -1 until a later font-size sets a size.
INSTANTIATE_TEST_SUITE_P(Shorthand, CssFontSizes, testing::Values(
    FontCase{"size and family", nullptr, "font: 20px serif", 20},
    FontCase{"style, weight and line height", nullptr, "font: italic bold 20px/30px serif", 20},
    FontCase{"all four and a family list", nullptr,
             "font: italic small-caps bold condensed 20px/1.5 'DejaVu Sans', serif", 20},
    FontCase{"four normals", nullptr, "font: normal normal normal normal 20px serif", 20},
    FontCase{"five normals", nullptr, "font: normal normal normal normal normal 20px serif", 16},
    FontCase{"oblique with an angle", nullptr, "font: oblique -10deg 20px serif", 20},
    FontCase{"oblique past 90 degrees", nullptr, "font: oblique 100deg 20px serif", 16},
    FontCase{"numeric weights", nullptr, "font: 1.5 20px serif", 20},
    FontCase{"weight 0", nullptr, "font: 0 20px serif", 16},
    FontCase{"weight past 1000", nullptr, "font: 1000.5 20px serif", 16},
    FontCase{"bolder", nullptr, "font: bolder 20px serif", 20},
    FontCase{"a style twice", nullptr, "font: italic italic 20px serif", 16},
    FontCase{"all-small-caps is not in the shorthand", nullptr, "font: all-small-caps 20px serif", 16},
    FontCase{"a stretch percentage is not either", nullptr, "font: 50% 20px serif", 16},
    FontCase{"blanks around the slash", nullptr, "font: bold 20px / 1.2 serif", 20},
    FontCase{"line height in em and percent", nullptr, "font: 20px/1.2em serif", 20},
    FontCase{"line height normal", nullptr, "font: 20px/normal serif", 20},
    FontCase{"negative line height", nullptr, "font: 20px/-1 serif", 16},
    FontCase{"slash without a line height", nullptr, "font: 20px/ serif", 16},
    FontCase{"no family", nullptr, "font: 20px", 16},
    FontCase{"a size without a unit", nullptr, "font: 20 serif", 16},
    FontCase{"past the weights, without a unit", nullptr, "font: 1500 serif", 16},
    FontCase{"0 without a unit", nullptr, "font: 0 serif", 0},
    FontCase{"no size", nullptr, "font: bold serif", 16},
    FontCase{"an unknown word first", nullptr, "font: x 20px serif", 16},
    FontCase{"keyword sizes", nullptr, "font: xx-small serif", 9},
    FontCase{"larger", nullptr, "font: larger serif", 19.2},
    FontCase{"smaller", nullptr, "font: smaller serif", 16 / 1.2},
    FontCase{"percent", nullptr, "font: 150% serif", 24},
    FontCase{"em", nullptr, "font: 2em serif", 32},
    FontCase{"calc", nullptr, "font: calc(10px + 10px) serif", 20},
    FontCase{"a negative size", nullptr, "font: -20px serif", 16},
    FontCase{"ex depends on the font", nullptr, "font: 10ex serif", -1},
    FontCase{"family of several words", nullptr, "font: 20px a b c", 20},
    FontCase{"identifiers with dashes and escapes", nullptr, "font: 20px -a, --b, _c, \\61, a\\ b", 20},
    FontCase{"a string left open", nullptr, "font: 20px 'a", 20},
    FontCase{"a ';' inside a string", nullptr, "font: 20px 'a;b'", 20},
    FontCase{"a trailing comma", nullptr, "font: 20px serif,", 16},
    FontCase{"a family starting with a digit", nullptr, "font: 20px 1abc", 16},
    FontCase{"a CSS-wide keyword as the family", nullptr, "font: 20px inherit", 16},
    FontCase{"default as a family", nullptr, "font: 20px serif, default", 16},
    FontCase{"a comma after the size", nullptr, "font: 20px,serif", 16},
    FontCase{"in capitals without blanks", nullptr, "FONT:20PX SERIF", 20},
    FontCase{"important", nullptr, "font: 20px serif !important; font-size: 10px", 20},
    FontCase{"font-size after it", nullptr, "font: bold 20px serif; font-size: 10px", 10},
    FontCase{"it after font-size", nullptr, "font-size: 10px; font: 20px serif", 20},
    FontCase{"over the attribute", "10", "font: 20px serif", 20},
    FontCase{"CSS-wide keywords", "10", "font: inherit", 16},
    FontCase{"a system font's size is the platform's", nullptr, "font: caption", -1},
    FontCase{"menu", nullptr, "font: menu", -1},
    FontCase{"status-bar", nullptr, "font: status-bar", -1},
    FontCase{"a font-size after a system font", nullptr, "font: menu; font-size: 10px", 10}));

}  // namespace
