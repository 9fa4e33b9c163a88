// The SVG rules over bytes in memory. Expected sizes are what headless
// Chromium gave each file in <img>, with -1 for a side it took from its
// 300 x 150 default and for files it fired error on.
#include "CountingFile.h"
#include "tag/svg/SvgSize.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// Every read inside the claimed size, and none empty or past one block.
bool ReadsInBounds(const CountingFile& file)
{
    // Each log entry pairs a read's offset with its length, so second is the length. An empty read
    // is refused because it makes no progress, and a read longer than HeaderBlock::capacity could
    // not fit the probe's block.
    for (const auto& read : file.log)
        if (read.second == 0 || read.second > HeaderBlock::capacity)
            return false;
    // The log alone does not show an overrun of the claimed size, so the flag kept on the file
    // itself completes the check.
    return !file.readPastClaimedEnd;
}

// This overload passes svgImageName directly, so the result does not depend on how a path is
// turned into an ImageName. It checks no bounds itself: the caller keeps the file and can look at
// its log afterwards.
ImageSize ProbeSvg(CountingFile& file)
{
    // The source holds a pointer to the caller's file, which must stay alive during the probe and
    // carries the log once it returns.
    ByteSource source = {&file, ReadCounting};
    // The probe is told the claimed size, not the number of bytes held. When the two differ, reads
    // come back short, which the cut tests rely on.
    return ProbeImageSize(source, file.claimedSize, svgImageName);
}

// The claimed size is a separate argument so that a test can promise more bytes than the file
// delivers.
CountingFile FileOf(const std::string& bytes, uint64_t claimedSize)
{
    // Copying from begin to end keeps embedded NUL bytes, which the UTF-16 and gzip cases contain.
    return CountingFile{Bytes(bytes.begin(), bytes.end()), claimedSize};
}

// The table cases go through this overload. It claims exactly the bytes given and adds the bounds
// check to each of them. The check is an EXPECT, so a failure is reported while the size is still
// returned and compared.
ImageSize ProbeSvg(const std::string& bytes)
{
    CountingFile file = FileOf(bytes, bytes.size());
    ImageSize size = ProbeSvg(file);
    EXPECT_TRUE(ReadsInBounds(file));
    return size;
}

// Svg uses this string in a default argument, which is evaluated at each call, so it has to be
// declared before that function.
const std::string ns = "http://www.w3.org/2000/svg";

// Builds prolog, root start tag and a fixed tail. rootStart replaces everything from '<' up to the
// attributes, so a case can change the root's name or its namespaces. The tail stays "</svg>" even
// for a root written svg:svg; that case still expects 120 x 60 because the size is settled before
// any end tag matters.
std::string Svg(const std::string& attributes, const std::string& prolog = "",
                const std::string& rootStart = "<svg xmlns=\"" + ns + "\"")
{
    // The blank separates the attributes from xmlns and is written even when there are none. The
    // cut, read and block tests search for the "><rect" written here to find where the root start
    // tag ends, so changing this tail breaks their arithmetic.
    return prolog + rootStart + " " + attributes + "><rect/></svg>";
}

// Both sides are given, so a case that expects -1 for them shows that the file as a whole was
// refused. The text is 23 characters long; with the default root start the tag's '>' then stands
// at index 63, a number several cases below build on.
const std::string sized = "width=\"120\" height=\"60\"";
// Only the width is given, and the height must come from the 2:1 box: 200 * 100 / 200 = 100. That
// makes it the base for the preserveAspectRatio cases, where the ratio may or may not apply.
const std::string wide = "width=\"200\" viewBox=\"0 0 200 100\"";

// Works for ASCII only, since each character simply gets a zero byte as its high half: '<' becomes
// 3C 00 in little-endian and 00 3C in big-endian. The result begins with a byte order mark, so
// callers that join two pieces drop the second mark with substr(2).
std::string Utf16(const std::string& ascii, bool bigEndian)
{
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    // The braces choose the initializer-list constructor, which takes both chars as they are. A
    // string literal would end at the zero byte and lose half of each unit.
    for (char c : ascii)
        out += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
    return out;
}

// One file and the size expected of it. A side of -1 means that no size was found for it, while 0
// is a real result, as for width="0", so the two must not be confused when adding cases.
struct SvgCase {
    // Shown in failure output only. GoogleTest numbers the cases because no name generator is
    // given, so names may contain blanks and may recur in different groups, as "percent" does.
    const char* name;
    // A std::string can hold NUL bytes, but a literal that contains them needs an explicit length,
    // as the gzip case has.
    std::string bytes;
    int32_t width;
    int32_t height;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of SvgCase.
// Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const SvgCase& c, std::ostream* out) { *out << c.name; }

// Holds no state. Each INSTANTIATE_TEST_SUITE_P below feeds its own group of cases to the one
// TEST_P body.
class SvgRules : public testing::TestWithParam<SvgCase> {};

TEST_P(SvgRules, GiveWhatChromiumGives)
{
    const SvgCase& c = GetParam();
    // The string overload is used, so each case also verifies that its reads stayed in bounds.
    ImageSize size = ProbeSvg(c.bytes);
    EXPECT_EQ(size.width, c.width);
    EXPECT_EQ(size.height, c.height);
}

// A byte order mark selects UTF-16; without one the same bytes give -1. Malformed text before the
// end of the root start tag costs both sides: C0 AF is an overlong '/', ED A0 80 encodes the
// surrogate D800, and F4 90 80 80 would be 110000, one past the last code point. The same kind of
// error after the tag changes nothing, since the size is already settled. The surrogate pair 3D D8
// 00 DE contains a NUL, hence its explicit length.
INSTANTIATE_TEST_SUITE_P(Bytes, SvgRules, testing::Values(
    SvgCase{"plain", Svg(sized), 120, 60},
    SvgCase{"UTF-8 BOM", "\xEF\xBB\xBF" + Svg(sized), 120, 60},
    SvgCase{"UTF-16LE BOM", Utf16(Svg(sized), false), 120, 60},
    SvgCase{"UTF-16BE BOM", Utf16(Svg(sized), true), 120, 60},
    SvgCase{"UTF-16 without BOM", Utf16(Svg(sized), false).substr(2), -1, -1},
    SvgCase{"UTF-16 cut inside a unit", Utf16(Svg(sized), false).substr(0, 30), -1, -1},
    SvgCase{"UTF-16 surrogate pair in a comment", Utf16("<!--", false) + std::string("\x3D\xD8\x00\xDE", 4) +
        Utf16("-->" + Svg(sized), false).substr(2), 120, 60},
    SvgCase{"UTF-16 lone surrogate", Utf16("<!--", false) + std::string("\x3D\xD8", 2) +
        Utf16("-->" + Svg(sized), false).substr(2), -1, -1},
    SvgCase{"encoding declaration not followed", Svg(sized, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"), 120, 60},
    SvgCase{"a one-letter encoding name", Svg(sized, "<?xml version=\"1.0\" encoding=\"I\"?>"), 120, 60},
    SvgCase{"Latin-1 byte before the root", "<!-- caf\xE9 -->" + Svg(sized), -1, -1},
    SvgCase{"UTF-8 before the root", "<!-- caf\xC3\xA9 \xE6\x97\xA5 \xF0\x9F\x98\x80 -->" + Svg(sized), 120, 60},
    SvgCase{"bad UTF-8 in a value", Svg(sized + " id=\"\xFF\""), -1, -1},
    SvgCase{"overlong UTF-8", "<!-- \xC0\xAF -->" + Svg(sized), -1, -1},
    SvgCase{"UTF-8 surrogate", "<!-- \xED\xA0\x80 -->" + Svg(sized), -1, -1},
    SvgCase{"past U+10FFFF", "<!-- \xF4\x90\x80\x80 -->" + Svg(sized), -1, -1},
    SvgCase{"control character", "<!-- \x01 -->" + Svg(sized), -1, -1},
    SvgCase{"gzip", std::string("\x1F\x8B\x08\x00\x00\x00\x00\x00", 8), -1, -1},
    SvgCase{"empty", "", -1, -1},
    SvgCase{"bad byte after the root start tag", Svg(sized) + "\xFF", 120, 60}));

// An XML declaration counts only at the very first byte, so a blank or a comment ahead of it gives
// -1. The internal subset case hides "]>" in a quoted default, a comment and a processing
// instruction. If the first one ended the subset, the "<svg>" right after it would be taken for
// the root and, having no namespace, would give -1 instead of 120 x 60.
INSTANTIATE_TEST_SUITE_P(Prolog, SvgRules, testing::Values(
    SvgCase{"declaration", Svg(sized, "<?xml version=\"1.0\"?>\n"), 120, 60},
    SvgCase{"declaration in full", Svg(sized, "<?xml version='1.1' encoding='UTF-8' standalone='no' ?>"), 120, 60},
    SvgCase{"blank before the declaration", Svg(sized, " <?xml version=\"1.0\"?>"), -1, -1},
    SvgCase{"declaration after a comment", Svg(sized, "<!-- x --><?xml version=\"1.0\"?>"), -1, -1},
    SvgCase{"declaration in capitals", Svg(sized, "<?XML version=\"1.0\"?>"), -1, -1},
    SvgCase{"version 2.0", Svg(sized, "<?xml version=\"2.0\"?>"), -1, -1},
    SvgCase{"standalone maybe", Svg(sized, "<?xml version=\"1.0\" standalone=\"maybe\"?>"), -1, -1},
    SvgCase{"no version", Svg(sized, "<?xml encoding=\"UTF-8\"?>"), -1, -1},
    SvgCase{"encoding before version", Svg(sized, "<?xml encoding=\"UTF-8\" version=\"1.0\"?>"), -1, -1},
    SvgCase{"comment", Svg(sized, "<!-- a comment -->\n"), 120, 60},
    SvgCase{"markup in a comment", Svg(sized, "<!-- <svg width=\"1\" height=\"1\"> ]> -->"), 120, 60},
    SvgCase{"-- in a comment", Svg(sized, "<!-- a -- b -->"), -1, -1},
    SvgCase{"comment ending --->", Svg(sized, "<!-- a --->"), -1, -1},
    SvgCase{"empty comment", Svg(sized, "<!---->"), 120, 60},
    SvgCase{"unclosed comment", "<!-- " + Svg(sized), -1, -1},
    SvgCase{"processing instructions", Svg(sized, "<?xml-stylesheet href=\"a.css\"?>\n<?pindle?>"), 120, 60},
    SvgCase{"PI without a blank after its target", Svg(sized, "<?pindle-x?><?p x?>"), 120, 60},
    SvgCase{"PI with no target", Svg(sized, "<? x?>"), -1, -1},
    SvgCase{"doctype", Svg(sized, "<!DOCTYPE svg>"), 120, 60},
    SvgCase{"doctype public", Svg(sized, "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
                                        "'http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd'>"), 120, 60},
    SvgCase{"doctype system", Svg(sized, "<!DOCTYPE svg SYSTEM \"a.dtd\" >"), 120, 60},
    SvgCase{"internal subset minding quotes and comments",
        Svg(sized, "<!DOCTYPE svg [\n<!ELEMENT svg ANY>\n<!ATTLIST svg id CDATA \"]><svg>\">\n<!-- ]> <svg> -->"
                  "\n<?p ]>?>\n<!NOTATION n SYSTEM 'x'>]>"), 120, 60},
    SvgCase{"unknown declaration", Svg(sized, "<!DOCTYPE svg [<!BOGUS x>]>"), -1, -1},
    SvgCase{"two doctypes", Svg(sized, "<!DOCTYPE svg><!DOCTYPE svg>"), -1, -1},
    SvgCase{"doctype after the declaration and comments",
        Svg(sized, "<?xml version=\"1.0\"?><!-- a --><!DOCTYPE svg><?p?><!-- b -->"), 120, 60},
    SvgCase{"text before the root", Svg(sized, "hello "), -1, -1},
    SvgCase{"CDATA before the root", Svg(sized, "<![CDATA[x]]>"), -1, -1},
    SvgCase{"element before the root", Svg(sized, "<g/>"), -1, -1},
    SvgCase{"end tag first", Svg(sized, "</g>"), -1, -1}));

// References are expanded before a value is read as a length: "&h;0" with h = 6 gives 60, and
// "1&#50;0" gives 120 because 50 is the character '2'. An entity named inside another entity stays
// unexpanded, so "1&b;0" is no length and only the width is lost. An undefined entity refuses the
// whole file, height included. A parameter entity lives in a separate set of names, so &p; counts
// as undefined.
INSTANTIATE_TEST_SUITE_P(Entities, SvgRules, testing::Values(
    SvgCase{"namespace from an entity",
        Svg(sized, "<!DOCTYPE svg [\n<!ENTITY ns_svg \"" + ns + "\">\n]>\n", "<svg xmlns=\"&ns_svg;\""), 120, 60},
    SvgCase{"sizes from entities",
        Svg("width=\"&w;\" height=\"&h;0\"", "<!DOCTYPE svg [<!ENTITY w \"120\"><!ENTITY h '6'>]>"), 120, 60},
    SvgCase{"an entity inside an entity is left as it stands",
        Svg("width=\"&a;\" height=\"60\"", "<!DOCTYPE svg [<!ENTITY b \"2\"><!ENTITY a \"1&b;0\">]>"), -1, 60},
    SvgCase{"character reference inside an entity",
        Svg("width=\"&a;\" height=\"60\"", "<!DOCTYPE svg [<!ENTITY a \"1&#50;0\">]>"), 120, 60},
    SvgCase{"< from an entity", Svg(sized + " id=\"&a;\"", "<!DOCTYPE svg [<!ENTITY a \"&#60;\">]>"), 120, 60},
    SvgCase{"first declaration wins",
        Svg("width=\"&a;\" height=\"60\"", "<!DOCTYPE svg [<!ENTITY a \"120\"><!ENTITY a \"8\">]>"), 120, 60},
    SvgCase{"external entity holds no length",
        Svg("width=\"&a;\" height=\"60\"", "<!DOCTYPE svg [<!ENTITY a SYSTEM \"a.txt\">]>"), -1, 60},
    SvgCase{"parameter entity reference", Svg(sized, "<!DOCTYPE svg [<!ENTITY % p \"x\"> %p; ]>"), -1, -1},
    SvgCase{"parameter entity is no general one",
        Svg("width=\"&p;\" height=\"60\"", "<!DOCTYPE svg [<!ENTITY % p \"120\">]>"), -1, -1},
    SvgCase{"undefined entity", Svg("width=\"&w;\" height=\"60\""), -1, -1},
    SvgCase{"character references", Svg("width=\"&#49;20\" height=\"&#x36;0\""), 120, 60},
    SvgCase{"character reference to a control", Svg(sized + " id=\"&#1;\""), -1, -1},
    SvgCase{"predefined entities", Svg(sized + " id=\"&lt;&gt;&amp;&apos;&quot;\""), 120, 60},
    SvgCase{"& alone", Svg(sized + " id=\"a & b\""), -1, -1},
    SvgCase{"ENTITY ended by a character no name holds",
        Svg(sized, "<!DOCTYPE svg [<!ENTITY\xC3\x97 a \"1\">]>"), -1, -1}));

// Two kinds of failure differ here. A malformed tag gives -1 for both sides, while a well-formed
// attribute that merely is not width, such as WIDTH or svg:width, loses that side alone. Prefixes
// can be resolved only once the whole tag is read, since xmlns may come last. With a and b both
// bound to "u", a:x and b:x are the same name twice. The cut at 60 falls right after the opening
// quote of height. The literal holding C2 B7 is split because the 'a' after it would otherwise
// extend the hex escape.
INSTANTIATE_TEST_SUITE_P(Root, SvgRules, testing::Values(
    SvgCase{"no namespace", Svg(sized, "", "<svg"), -1, -1},
    SvgCase{"XHTML namespace", Svg(sized, "", "<svg xmlns=\"http://www.w3.org/1999/xhtml\""), -1, -1},
    SvgCase{"SVG in capitals", Svg(sized, "", "<SVG xmlns=\"" + ns + "\""), -1, -1},
    SvgCase{"bound prefix", Svg(sized, "", "<svg:svg xmlns:svg=\"" + ns + "\""), 120, 60},
    SvgCase{"unbound prefix", Svg(sized, "", "<s:svg xmlns=\"" + ns + "\""), -1, -1},
    SvgCase{"html root", "<html xmlns=\"http://www.w3.org/1999/xhtml\">" + Svg(sized), -1, -1},
    SvgCase{"namespace last", "<svg " + sized + " xmlns=\"" + ns + "\"/>", 120, 60},
    SvgCase{"unbound attribute prefix", Svg(sized + " xlink:href=\"#a\""), -1, -1},
    SvgCase{"bound attribute prefixes",
        Svg(sized + " xlink:href=\"#a\" xml:space=\"preserve\"", "",
            "<svg xmlns=\"" + ns + "\" xmlns:xlink=\"http://www.w3.org/1999/xlink\""), 120, 60},
    SvgCase{"two attributes of one expanded name",
        Svg(sized + " a:x=\"1\" b:x=\"2\"", "", "<svg xmlns=\"" + ns + "\" xmlns:a=\"u\" xmlns:b=\"u\""), -1, -1},
    SvgCase{"prefix bound to nothing", Svg(sized, "", "<svg xmlns=\"" + ns + "\" xmlns:a=\"\""), -1, -1},
    SvgCase{"two colons", Svg(sized + " a:b:c=\"1\"", "", "<svg xmlns=\"" + ns + "\" xmlns:a=\"u\""), -1, -1},
    SvgCase{"single quotes", Svg("width='120' height='60'"), 120, 60},
    SvgCase{"> and the other quote in a value", Svg(sized + " id=\"a>b'c\""), 120, 60},
    SvgCase{"blanks around =", Svg("width \n= \"120\"\theight=\r\n\"60\""), 120, 60},
    SvgCase{"blanks in a value", Svg("width=\"\n120\t\" height=\"\r\n60 \""), 120, 60},
    SvgCase{"duplicate attribute", Svg(sized + " width=\"80\""), -1, -1},
    SvgCase{"unquoted value", Svg("width=120 height=60"), -1, -1},
    SvgCase{"no blank between attributes", Svg("width=\"120\"height=\"60\""), -1, -1},
    SvgCase{"< in a value", Svg(sized + " id=\"a<b\""), -1, -1},
    SvgCase{"WIDTH is another attribute", Svg("WIDTH=\"120\" height=\"60\""), -1, 60},
    SvgCase{"viewbox is another attribute", Svg("width=\"200\" viewbox=\"0 0 200 100\""), 200, -1},
    SvgCase{"svg:width is another attribute",
        Svg("svg:width=\"120\" height=\"60\"", "", "<svg xmlns=\"" + ns + "\" xmlns:svg=\"" + ns + "\""), -1, 60},
    SvgCase{"whole names only", Svg("data-width=\"120\" stroke-width=\"3\" height=\"60\""), -1, 60},
    SvgCase{"CSS sizes never count", Svg("style=\"width:120px;height:60px\""), -1, -1},
    SvgCase{"CSS does not override", Svg(sized + " style=\"width:10px;height:10px\""), 120, 60},
    SvgCase{"empty root", "<svg xmlns=\"" + ns + "\" " + sized + "/>", 120, 60},
    SvgCase{"cut in the root start tag", Svg(sized).substr(0, 60), -1, -1},
    SvgCase{"names past ASCII", Svg(sized + " \xC3\xA9\xE6\x97\xA5-\xC2\xB7=\"1\""), 120, 60},
    SvgCase{"a name that starts with a character only a name's inside holds", Svg(sized + " \xC2\xB7" "a=\"1\""), -1, -1},
    SvgCase{"the root's name ended by a character no name holds",
        Svg(sized, "", "<svg\xC3\x97 xmlns=\"" + ns + "\""), -1, -1},
    SvgCase{"an attribute's name ended by a character no name holds", Svg("width\xC3\x97=\"120\" height=\"60\""), -1, -1},
    // The comment takes 7 bytes and the root 65 before the first byte of the name's é, the block's last.
    SvgCase{"a name's character past ASCII cut by the end of a block",
        Svg(sized + " a\xC3\xA9=\"1\"", "<!--" + std::string(HeaderBlock::capacity - 1 - 7 - 65, 'c') + "-->"), 120, 60}));

// Absolute units rest on 96 pixels to the inch: 3cm is 3 * 96 / 2.54 = 113.39, so 113, and 90pt is
// 90 * 96 / 72 = 120. An em is 16 unless the root sets a font size: large is 18, so 6em is 108;
// larger is 16 * 1.2 = 19.2, so 6em is 115.2 and gives 115. An invalid font declaration falls back
// to 16, hence 96. Viewport units give 0, but a size that depends on the actual font gives -1. A
// bad width leaves the height at 60.
INSTANTIATE_TEST_SUITE_P(Lengths, SvgRules, testing::Values(
    SvgCase{"px", Svg("width=\"120px\" height=\"60\""), 120, 60},
    SvgCase{"in", Svg("width=\"1.25in\" height=\"60\""), 120, 60},
    SvgCase{"cm", Svg("width=\"3cm\" height=\"60\""), 113, 60},
    SvgCase{"mm", Svg("width=\"30mm\" height=\"60\""), 113, 60},
    SvgCase{"Q", Svg("width=\"120Q\" height=\"60\""), 113, 60},
    SvgCase{"pt", Svg("width=\"90pt\" height=\"60\""), 120, 60},
    SvgCase{"pc", Svg("width=\"7.5pc\" height=\"60\""), 120, 60},
    SvgCase{"unit in capitals", Svg("width=\"120PX\" height=\"60\""), 120, 60},
    SvgCase{"em at 16", Svg("width=\"7.5em\" height=\"7.5rem\""), 120, 120},
    SvgCase{"exponent", Svg("width=\"1.2e2\" height=\"60\""), 120, 60},
    SvgCase{"exponent then em", Svg("width=\"1e1em\" height=\"60\""), 160, 60},
    SvgCase{"fraction first", Svg("width=\".5e3\" height=\"6E+1\""), 500, 60},
    SvgCase{"plus", Svg("width=\"+120\" height=\"60\""), 120, 60},
    SvgCase{"negative is 0", Svg("width=\"-50\" height=\"60\""), 0, 60},
    SvgCase{"zero", Svg("width=\"0\" height=\"-0\""), 0, 0},
    SvgCase{"vw", Svg("width=\"50vw\" height=\"50vh\""), 0, 0},
    SvgCase{"vmin vmax", Svg("width=\"5vmin\" height=\"5VMAX\""), 0, 0},
    SvgCase{"dvw svh", Svg("width=\"5dvw\" height=\"5svh\""), 0, 0},
    SvgCase{"vi cqw", Svg("width=\"5vi\" height=\"5cqw\""), 0, 0},
    SvgCase{"font-size", Svg("width=\"6em\" height=\"3rem\" font-size=\"20\""), 120, 60},
    SvgCase{"font-size in style wins", Svg("width=\"6em\" height=\"60\" font-size=\"10\" style=\"font-size: 20px\""),
        120, 60},
    SvgCase{"font-size in style without a unit", Svg("width=\"6em\" height=\"60\" style=\"color:red; FONT-SIZE:20\""),
        120, 60},
    SvgCase{"font-size large", Svg("width=\"6em\" height=\"60\" font-size=\"large\""), 108, 60},
    SvgCase{"font-size larger", Svg("width=\"6em\" height=\"60\" font-size=\"larger\""), 115, 60},
    SvgCase{"font-size smaller", Svg("width=\"6em\" height=\"60\" font-size=\"smaller\""), 80, 60},
    SvgCase{"font-size percent", Svg("width=\"6em\" height=\"60\" font-size=\"150%\""), 144, 60},
    SvgCase{"font-size pt", Svg("width=\"6em\" height=\"60\" font-size=\"15pt\""), 120, 60},
    SvgCase{"font-size em", Svg("width=\"6em\" height=\"60\" font-size=\"2em\""), 192, 60},
    SvgCase{"font-size important", Svg("width=\"6em\" height=\"60\" style=\"font-size: 20px !important; font-size: 10px\""),
        120, 60},
    SvgCase{"font shorthand", Svg("width=\"6em\" height=\"60\" style=\"font: italic bold 20px/1.5 'DejaVu Sans', serif\""),
        120, 60},
    SvgCase{"font shorthand without a family", Svg("width=\"6em\" height=\"60\" style=\"font: 20px\""), 96, 60},
    SvgCase{"system font", Svg("width=\"6em\" height=\"60\" style=\"font: caption\""), -1, 60},
    SvgCase{"negative font-size ignored", Svg("width=\"6em\" height=\"60\" font-size=\"-20\""), 96, 60},
    SvgCase{"ex depends on the font", Svg("width=\"10ex\" height=\"60\""), -1, 60},
    SvgCase{"ch depends on the font", Svg("width=\"10ch\" height=\"60\""), -1, 60},
    SvgCase{"em at a font-size in ex", Svg("width=\"10em\" height=\"60\" font-size=\"2ex\""), -1, 60},
    SvgCase{"percent", Svg("width=\"50%\" height=\"60\""), -1, 60},
    SvgCase{"auto", Svg("width=\"auto\" height=\"60\""), -1, 60},
    SvgCase{"space before the unit", Svg("width=\"100 px\" height=\"60\""), -1, 60},
    SvgCase{"trailing dot", Svg("width=\"100.\" height=\"60\""), -1, 60},
    SvgCase{"unknown unit", Svg("width=\"100abc\" height=\"60\""), -1, 60},
    SvgCase{"comma", Svg("width=\"100,5\" height=\"60\""), -1, 60},
    SvgCase{"empty", Svg("width=\"\" height=\"60\""), -1, 60},
    SvgCase{"Infinity", Svg("width=\"Infinity\" height=\"60\""), -1, 60},
    SvgCase{"hex", Svg("width=\"0x10\" height=\"60\""), -1, 60},
    SvgCase{"no-break space", Svg("width=\"\xC2\xA0" "100\" height=\"60\""), -1, 60},
    SvgCase{"exponent without digits", Svg("width=\"1e\" height=\"60\""), -1, 60},
    SvgCase{"two signs", Svg("width=\"+-5\" height=\"60\""), -1, 60}));

// Halves go up after the value is held in single precision. 10.49999999 becomes 10.5 as a float
// and so gives 11; 16777217 is 2^24 + 1, which a float cannot hold, and becomes 16777216. 33554427
// lies between two floats and goes to 33554428, which is also the ceiling for 1e9 and for 1e400, a
// number beyond even double range. 7.875pt is exactly 10.5 pixels and gives 11.
INSTANTIATE_TEST_SUITE_P(Rounding, SvgRules, testing::Values(
    SvgCase{"halves go up", Svg("width=\"10.5\" height=\"21.5\""), 11, 22},
    SvgCase{"small halves go up", Svg("width=\"2.5\" height=\"0.5\""), 3, 1},
    SvgCase{"below a half goes down", Svg("width=\"10.4\" height=\"0.4\""), 10, 0},
    SvgCase{"above a half goes up", Svg("width=\"10.6\" height=\"60\""), 11, 60},
    SvgCase{"a half from a unit", Svg("width=\"7.875pt\" height=\"0.333cm\""), 11, 13},
    SvgCase{"single precision", Svg("width=\"10.49999999\" height=\"16777217\""), 11, 16777216},
    SvgCase{"the largest size", Svg("width=\"33554427\" height=\"33554428\""), 33554428, 33554428},
    SvgCase{"past the largest size", Svg("width=\"1e9\" height=\"1e400\""), 33554428, 33554428},
    SvgCase{"many digits", Svg("width=\"120.00000000000000000000001\" height=\"0000000000000000000000060\""),
        120, 60},
    SvgCase{"tiny", Svg("width=\"1e-400\" height=\"60\""), 0, 60}));

// The terms carry types: a length times a length, or a length plus a bare number, is no length and
// gives -1 for that side, though a result that is a bare number counts as pixels. "100px+20px"
// fails because the sign belongs to the second number, leaving no operator. The sum is 100 + 2 *
// 16 = 132, and a negative result such as 10 - 80 is raised to 0.
INSTANTIATE_TEST_SUITE_P(Calc, SvgRules, testing::Values(
    SvgCase{"sum", Svg("width=\"calc(100px + 2em)\" height=\"calc(200px - 140px)\""), 132, 60},
    SvgCase{"product and quotient", Svg("width=\"calc(2 * 60px)\" height=\"calc(120px / 2)\""), 120, 60},
    SvgCase{"nested", Svg("width=\"calc((50px + 10px) * 2)\" height=\"calc(calc(30px) * 2)\""), 120, 60},
    SvgCase{"negative is 0", Svg("width=\"calc(10px - 80px)\" height=\"60\""), 0, 60},
    SvgCase{"capitals and a number", Svg("width=\"CALC(120px)\" height=\"calc(60)\""), 120, 60},
    SvgCase{"em", Svg("width=\"calc(7.5em)\" height=\"60\""), 120, 60},
    SvgCase{"+ needs blanks", Svg("width=\"calc(100px+20px)\" height=\"60\""), -1, 60},
    SvgCase{"length times length", Svg("width=\"calc(2px * 60px)\" height=\"60\""), -1, 60},
    SvgCase{"length plus number", Svg("width=\"calc(2px + 60)\" height=\"60\""), -1, 60},
    SvgCase{"unclosed", Svg("width=\"calc(120px\" height=\"60\""), -1, 60},
    SvgCase{"percent", Svg("width=\"calc(50% + 10px)\" height=\"60\""), -1, 60}));

// A missing side is the given one times the box's ratio: 101 * 1 / 3 = 33.67, so 34. Numbers may
// touch when a sign or a second point starts a new one: "2.5.5" is 2.5 and .5, giving 200 * .5 /
// 2.5 = 40. An invalid box is ignored and leaves the given side as it is. The exact keyword none,
// optionally with meet or slice, turns a lone given side into -1 as well, but has no effect when
// both sides are given.
INSTANTIATE_TEST_SUITE_P(ViewBox, SvgRules, testing::Values(
    SvgCase{"width and ratio", Svg(wide), 200, 100},
    SvgCase{"height and ratio", Svg("height=\"50\" viewBox=\"0 0 200 100\""), 100, 50},
    SvgCase{"from the unrounded width", Svg("width=\"101\" viewBox=\"0 0 3 1\""), 101, 34},
    SvgCase{"zero width", Svg("width=\"0\" viewBox=\"0 0 200 100\""), 0, 0},
    SvgCase{"negative width", Svg("width=\"-10\" viewBox=\"0 0 200 100\""), 0, 0},
    SvgCase{"negative height", Svg("height=\"-5\" viewBox=\"0 0 2 1\""), 0, 0},
    SvgCase{"em width", Svg("width=\"10em\" viewBox=\"0 0 2 1\""), 160, 80},
    SvgCase{"ex width", Svg("width=\"10ex\" viewBox=\"0 0 2 1\""), -1, -1},
    SvgCase{"both sides given", Svg(sized + " viewBox=\"0 0 1 1\""), 120, 60},
    SvgCase{"width alone", Svg("width=\"120\""), 120, -1},
    SvgCase{"height alone", Svg("height=\"60\""), -1, 60},
    SvgCase{"negative origin", Svg("width=\"200\" viewBox=\"-10 -5 200 100\""), 200, 100},
    SvgCase{"exponents", Svg("width=\"200\" viewBox=\"0 0 2e2 1e2\""), 200, 100},
    SvgCase{"newlines", Svg("width=\"200\" viewBox=\"0\n0\n200\n100\""), 200, 100},
    SvgCase{"commas", Svg("width=\"200\" viewBox=\"0,0,200,100\""), 200, 100},
    SvgCase{"space before a comma", Svg("width=\"200\" viewBox=\" 0 , 0 , 200 , 100 \""), 200, 100},
    SvgCase{"three numbers", Svg("width=\"200\" viewBox=\"0 0 200\""), 200, -1},
    SvgCase{"two commas", Svg("width=\"200\" viewBox=\"0,,0 200 100\""), 200, -1},
    SvgCase{"trailing comma", Svg("width=\"200\" viewBox=\"0 0 200 100,\""), 200, -1},
    SvgCase{"units", Svg("width=\"200\" viewBox=\"0 0 200px 100px\""), 200, -1},
    SvgCase{"zero size", Svg("width=\"200\" viewBox=\"0 0 0 100\""), 200, -1},
    SvgCase{"negative size", Svg("width=\"200\" viewBox=\"0 0 200 -100\""), 200, -1},
    SvgCase{"five numbers", Svg("width=\"200\" viewBox=\"0 0 200 100 5\""), 200, -1},
    SvgCase{"a sign parts numbers", Svg("width=\"200\" viewBox=\"0-0 200 100\""), 200, 100},
    SvgCase{"a second point parts numbers", Svg("width=\"200\" viewBox=\"0 0 2.5.5\""), 200, 40},
    SvgCase{"a sign makes a side negative", Svg("width=\"200\" viewBox=\"0 0 200-100\""), 200, -1},
    SvgCase{"none drops the given side", Svg(wide + " preserveAspectRatio=\"none\""), -1, -1},
    SvgCase{"none meet", Svg(wide + " preserveAspectRatio=\" none meet \""), -1, -1},
    SvgCase{"none slice", Svg(wide + " preserveAspectRatio=\"none slice\""), -1, -1},
    SvgCase{"none without a viewBox", Svg("width=\"120\" preserveAspectRatio=\"none\""), -1, -1},
    SvgCase{"none with both sides", Svg(sized + " preserveAspectRatio=\"none\""), 120, 60},
    SvgCase{"defer none is not none", Svg(wide + " preserveAspectRatio=\"defer none\""), 200, 100},
    SvgCase{"NONE is not none", Svg(wide + " preserveAspectRatio=\"NONE\""), 200, 100},
    SvgCase{"none bogus is not none", Svg(wide + " preserveAspectRatio=\"none bogus\""), 200, 100},
    SvgCase{"viewBox alone", Svg("viewBox=\"0 0 200 100\""), -1, -1},
    SvgCase{"no size", Svg(""), -1, -1}));

// Every cut of a valid file up to the end of its root start tag is -1, both
// when the file ends there and when the read comes back short of a larger
// claimed size; the whole start tag gives the size.
TEST(SvgCuts, EveryCutOfTheRootStartTagGivesMinusOne)
{
    // The text packs a declaration, a doctype with an entity, a comment, both kinds of quotes and
    // references into one file, so the cuts fall inside each of these constructs.
    const std::string whole = Svg("width=\"&w;\" height='60' viewBox=\"0 0 2 1\" id=\"a&amp;b\"",
                                  "<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY w \"120\">]><!-- c -->");
    // One past the '>' of the root start tag. The loop stops below it, so the longest cut tried
    // lacks just that '>'.
    size_t tagEnd = whole.find("><rect") + 1;
    for (size_t length = 0; length < tagEnd; ++length) {
        std::string cut = whole.substr(0, length);
        ImageSize size = ProbeSvg(cut);
        EXPECT_EQ(size.width, -1) << "cut at " << length;
        EXPECT_EQ(size.height, -1) << "cut at " << length;
        // The same bytes, but with the whole file's size claimed: the reader expects more and
        // meets the end early.
        CountingFile shortRead = FileOf(cut, whole.size());
        size = ProbeSvg(shortRead);
        EXPECT_EQ(size.width, -1) << "short read at " << length;
        // Checked here by hand because the CountingFile overload of ProbeSvg does not do it.
        EXPECT_TRUE(ReadsInBounds(shortRead)) << "short read at " << length;
    }
    // The text ends right at the '>', which shows that nothing after the tag is needed for a size.
    ImageSize size = ProbeSvg(whole.substr(0, tagEnd));
    EXPECT_EQ(size.width, 120);
    EXPECT_EQ(size.height, 60);
}

// The SVG rules read on through the probe's block: a file whose root start
// tag ends in the first block costs that one read.
TEST(SvgReads, ATypicalFileTakesTheProbesBlockOnly)
{
    std::string svg = Svg(sized + " viewBox=\"0 0 120 60\"", "<?xml version=\"1.0\"?>\n");
    CountingFile file = FileOf(svg, svg.size());
    ImageSize size = ProbeSvg(file);
    EXPECT_EQ(size.width, 120);
    EXPECT_EQ(size.height, 60);
    // One entry from offset 0, as long as the file, because the file is smaller than a block. A
    // second entry would mean that the SVG rules had read the start again.
    std::vector<std::pair<uint64_t, size_t>> expected = {{0, svg.size()}};
    EXPECT_EQ(file.log, expected);
}

// Past the first block the file is read block by block from where the last
// ended, each block once, up to the one that holds the end of the root start
// tag.
TEST(SvgReads, ALongPrologIsReadOneBlockAfterAnother)
{
    const size_t block = HeaderBlock::capacity;
    // The root starts 200 bytes before the block's end and its '>' stands 63 bytes later, so it
    // ends within the first block.
    std::string rootInFirstBlock = Svg(sized, std::string(block - 200, ' ')) + std::string(10000, ' ');
    // Here the root starts 20 bytes before the block's end, so its '>' falls 43 bytes into the
    // second block. The trailing blanks make that second block a full one, which the expected
    // lengths assume; this holds while a block is no longer than 10057 bytes.
    std::string tagAcrossBlocks = Svg(sized, std::string(block - 20, ' ')) + std::string(10000, ' ');
    // The comment spreads over many blocks, so it must be skipped across block borders without
    // reading any block twice or starting over.
    std::string afterLongComment = Svg(sized, "<!--" + std::string(1000000, 'c') + "-->") + std::string(100000, ' ');
    for (const std::string& svg : {rootInFirstBlock, tagAcrossBlocks, afterLongComment}) {
        CountingFile file = FileOf(svg, svg.size());
        ImageSize size = ProbeSvg(file);
        EXPECT_EQ(size.width, 120);
        EXPECT_EQ(size.height, 60);
        // find gives the index of the '>' itself. Dividing by the block size gives the number of
        // the block holding it, counted from 0, and adding 1 turns that into a count of blocks.
        size_t blocksToTagEnd = svg.find("><rect") / block + 1;
        std::vector<std::pair<uint64_t, size_t>> expected;
        for (size_t i = 0; i < blocksToTagEnd; ++i)
            expected.push_back({i * block, block});
        // Comparing the whole log checks offsets, lengths, order and number of reads at once, so
        // reading one block too far fails as well.
        EXPECT_EQ(file.log, expected) << svg.find("><rect");
    }
}

// Each bound at its last size that fits and one past it.
TEST(SvgLimits, TheRootStartTagAndTheEntitiesAreBounded)
{
    // xmlns, width and height already count as three, so the loop adds maxSvgAttributes - 3 more
    // and reaches the bound exactly. The numbered names keep them distinct, since a duplicate
    // attribute would refuse the file for another reason.
    std::string attributes = sized;
    for (unsigned i = 3; i < maxSvgAttributes; ++i)  // after xmlns, width and height
        attributes += " a" + std::to_string(i) + "=\"\"";
    EXPECT_EQ(ProbeSvg(Svg(attributes)).width, 120);
    // One attribute more, with a name not used so far, so only the count can be the cause of the
    // -1.
    EXPECT_EQ(ProbeSvg(Svg(attributes + " b=\"\"")).width, -1);

    // Characters as written, from the name to the closing '>'.
    std::string written = "svg xmlns=\"" + ns + "\" " + sized + ">";
    // Blanks fill the tag up to its limit as written. They belong to no name or value, so the
    // expanded text stays small and only the written length is put to the test.
    std::string blanks(maxSvgRootTag - written.size(), ' ');
    EXPECT_EQ(ProbeSvg(Svg(sized + blanks)).width, 120);
    EXPECT_EQ(ProbeSvg(Svg(sized + blanks + " ")).width, -1);

    // Names and values with references expanded, a NUL after each.
    std::string entity(maxSvgEntityText / 2, 'e');
    std::string doctype = "<!DOCTYPE svg [<!ENTITY e \"" + entity + "\">]>";
    // Nine characters as written, but one and a half times maxSvgEntityText once expanded. The tag
    // as written therefore stays below its limit while the expanded text reaches it.
    std::string references = "&e;&e;&e;";
    // The text as it is kept, up to the start of the id value. The NULs are appended as single
    // chars because a literal containing them would be cut short.
    std::string kept = std::string("svg") + '\0' + "xmlns" + '\0' + ns + '\0' + "width" + '\0' + "120" + '\0' +
                       "height" + '\0' + "60" + '\0' + "id" + '\0';
    // The final 1 is the NUL after the id value. With it, kept, three entities and rest add up to
    // exactly maxSvgRootTag, so the extra 'v' below goes one past.
    std::string rest(maxSvgRootTag - kept.size() - 3 * entity.size() - 1, 'v');
    EXPECT_EQ(ProbeSvg(Svg(sized + " id=\"" + references + rest + "\"", doctype)).width, 120);
    EXPECT_EQ(ProbeSvg(Svg(sized + " id=\"" + references + rest + "v\"", doctype)).width, -1);

    // Entity names and values as written, a NUL after each: f's and w's
    // fill the text exactly.
    std::string filler = "<!ENTITY f \"" + std::string(maxSvgEntityText - 9, 'f') + "\">";
    // Entity f takes its name, a NUL, its value and a NUL, which is 3 beside the value; w takes 1
    // + 1 + 3 + 1 = 6. That is why the filler is maxSvgEntityText - 9 long.
    std::string entities = "<!DOCTYPE svg [" + filler + "<!ENTITY w \"120\">]>";
    EXPECT_EQ(ProbeSvg(Svg("width=\"&w;\" height=\"60\"", entities)).width, 120);
    // "0120" is still the length 120, since leading zeros do not matter, so the -1 can come only
    // from the one extra character.
    std::string tooMany = "<!DOCTYPE svg [" + filler + "<!ENTITY w \"0120\">]>";
    EXPECT_EQ(ProbeSvg(Svg("width=\"&w;\" height=\"60\"", tooMany)).width, -1);
}

// The comparison ignores case and looks at the very end of the name: ".svg" alone is enough, but
// the dot is required and a trailing blank already makes it another image.
TEST(SvgNames, OnlyNamesEndingSvgOrSvgzAreReadAsSvg)
{
    const std::pair<const wchar_t*, ImageName> names[] = {
        {L"logo.svg", svgImageName},     {L"C:\\a\\LOGO.SVG", svgImageName}, {L"x.Svgz", svgImageName},
        {L".svg", svgImageName},         {L"svg", otherImageName},           {L"a.svg.png", otherImageName},
        {L"a.svgzz", otherImageName},    {L"a_svg", otherImageName},         {L"", otherImageName},
        {L"a.svg ", otherImageName},
    };
    // The message narrows each wide character to a char, which works because the names in the
    // table are ASCII.
    for (const auto& name : names)
        EXPECT_EQ(ImageNameOf(name.first), name.second) << std::string(name.first, name.first + wcslen(name.first));
}

TEST(SvgNames, RasterSignaturesDecideWhateverTheName)
{
    // The explicit length is needed because of the NULs. The 29 bytes are the 8-byte signature,
    // the chunk's length and type, and the 13 bytes of IHDR, which begin with width 8 and height 4
    // in big-endian order.
    std::string png("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR\0\0\0\x08\0\0\0\x04\x08\x06\0\0\0", 29);
    CountingFile file = FileOf(png, png.size());
    // The probe is told that this is an SVG, yet 8 x 4 comes back: the signature is looked at
    // first, and the SVG rules apply only when none matches.
    ImageSize size = ProbeSvg(file);
    EXPECT_EQ(size.width, 8);
    EXPECT_EQ(size.height, 4);

    // The two-argument probe keeps its rules: an SVG gives -1.
    std::string svg = Svg(sized);
    // This only points into svg, so the string must outlive the probe and stay unchanged.
    MemoryBytes bytes = {reinterpret_cast<const unsigned char*>(svg.data()), svg.size()};
    // No image name is passed here, so the probe has nothing that tells it to try the SVG rules,
    // even though the same text gives 120 x 60 through ProbeSvg.
    ImageSize plain = ProbeImageSize(MemoryByteSource(bytes), svg.size());
    EXPECT_EQ(plain.width, -1);
    EXPECT_EQ(plain.height, -1);
}

}  // namespace
