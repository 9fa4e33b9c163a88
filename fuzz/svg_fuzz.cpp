// Fuzzes the SVG reader against a plain model of its rules, written another
// way: the model decodes the whole text first, skips the prolog with find()
// and reads lengths, viewBox and preserveAspectRatio with regular
// expressions and strtod. A reader that checks every read lies inside the
// file and asks for a block at most.
//
// Input: a selector byte, then
//   0  lengths: width, height and viewBox values parted by 0x00, put into a
//      root start tag (bytes that would end a value become 'x')
//   1  a prolog, followed by a fixed root of 120 x 60
//   2  a whole file; only the read checks and the range of the sizes apply
// Bit 2 of the selector tells the reader to say the file is 7 bytes longer
// than it is, so reads come back short.
#include "tag/ImageProbe.h"
#include "tag/svg/SvgSize.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>

namespace {

// The bytes one run offers to the reader. The pointer borrows the caller's buffer, and claimedSize
// is what the reader is told, so it may exceed length.
struct FuzzFile {
    const unsigned char* data;
    size_t length;
    uint64_t claimedSize;
};

// Serves the reader's block requests and acts as the bounds check. A request that is empty, larger
// than 4096 bytes or past the claimed size aborts the run, which the fuzzer reports as a crash.
size_t ReadChecked(void* context, uint64_t offset, unsigned char* buffer, size_t count)
{
    const FuzzFile& file = *static_cast<const FuzzFile*>(context);
    if (count == 0 || count > 4096 || offset + count > file.claimedSize) {
        std::fprintf(stderr, "svg fault: read of %zu at %llu, file claims %llu\n", count,
                     (unsigned long long)offset, (unsigned long long)file.claimedSize);
        std::abort();
    }
    // The whole buffer is filled with a nonzero pattern first, so a reader that ignores a short
    // count works on junk instead of on convenient zeros or leftovers of its last read.
    std::memset(buffer, 0xA5, count);
    // An offset between the real and the claimed end is a legal request that delivers nothing.
    // Leaving here also keeps the subtraction below from wrapping.
    if (offset >= file.length)
        return 0;
    size_t delivered = std::min<uint64_t>(count, file.length - offset);
    std::memcpy(buffer, file.data + offset, delivered);
    return delivered;
}

namespace model {

// Well-formed UTF-8 by the table of byte ranges, or UTF-16 by the BOM;
// decoding stops at the first sequence that is not an XML character.
std::u32string Decode(const std::string& bytes)
{
    std::u32string text;
    // Refuses control characters other than tab, line feed and carriage return, the surrogates,
    // and U+FFFE and U+FFFF.
    auto xmlChar = [](char32_t c) {
        return c == 9 || c == 10 || c == 13 || (c >= 0x20 && c < 0xD800) || (c >= 0xE000 && c < 0xFFFE) ||
               (c >= 0x10000 && c < 0x110000);
    };
    size_t i = 0, n = bytes.size();
    // A position past the end reads as 0x100, which no byte range below contains, so a sequence
    // cut off by the end of the text fails the ordinary range tests.
    auto b = [&](size_t at) { return at < n ? (unsigned char)bytes[at] : 0x100u; };
    if (b(0) == 0xFF && b(1) == 0xFE || b(0) == 0xFE && b(1) == 0xFF) {
        bool big = b(0) == 0xFE;
        // Units are taken in pairs of bytes, so an odd last byte is dropped.
        for (i = 2; i + 1 < n; i += 2) {
            char32_t unit = big ? b(i) << 8 | b(i + 1) : b(i + 1) << 8 | b(i);
            // A high surrogate needs a low one right after it: D83D DE00 gives 0x10000 + (0x3D <<
            // 10) + 0x200 = 0x1F600. A low surrogate standing alone passes this test and is
            // stopped by xmlChar below.
            if (unit >= 0xD800 && unit < 0xDC00) {
                if (i + 3 >= n)
                    break;
                char32_t low = big ? b(i + 2) << 8 | b(i + 3) : b(i + 3) << 8 | b(i + 2);
                if (low < 0xDC00 || low > 0xDFFF)
                    break;
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
            if (!xmlChar(unit))
                break;
            text += unit;
        }
        return text;
    }
    // The mark has to be skipped, since as a character it is neither blank nor '<' and SkipProlog
    // would fail on it.
    if (b(0) == 0xEF && b(1) == 0xBB && b(2) == 0xBF)
        i = 3;
    // One row gives the range of the lead byte, the range of the second byte and the length. The
    // narrowed second ranges after E0, ED, F0 and F4 shut out overlong forms, surrogates and
    // values above 0x10FFFF.
    struct Form { unsigned lead0, lead1, second0, second1; int length; };
    static const Form forms[] = {
        {0x00, 0x7F, 0, 0, 1},       {0xC2, 0xDF, 0x80, 0xBF, 2}, {0xE0, 0xE0, 0xA0, 0xBF, 3},
        {0xE1, 0xEC, 0x80, 0xBF, 3}, {0xED, 0xED, 0x80, 0x9F, 3}, {0xEE, 0xEF, 0x80, 0xBF, 3},
        {0xF0, 0xF0, 0x90, 0xBF, 4}, {0xF1, 0xF3, 0x80, 0xBF, 4}, {0xF4, 0xF4, 0x80, 0x8F, 4},
    };
    while (i < n) {
        const Form* form = nullptr;
        for (const Form& f : forms)
            if (b(i) >= f.lead0 && b(i) <= f.lead1)
                form = &f;
        if (!form || (form->length > 1 && (b(i + 1) < form->second0 || b(i + 1) > form->second1)))
            break;
        bool whole = true;
        // Bytes three and four share the plain 80 to BF range; the second was checked against its
        // own row above.
        for (int k = 2; k < form->length; ++k)
            whole = whole && b(i + k) >= 0x80 && b(i + k) <= 0xBF;
        if (!whole)
            break;
        // Indexed by sequence length, the mask keeps the payload bits of the lead byte. E2 82 AC
        // starts as 2, becomes 0x82 with the second byte and 0x20AC with the third.
        static const unsigned leadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
        char32_t c = b(i) & leadMask[form->length];
        for (int k = 1; k < form->length; ++k)
            c = c << 6 | (b(i + k) & 0x3F);
        if (!xmlChar(c))
            break;
        text += c;
        i += form->length;
    }
    return text;
}

// XML white space. The form feed is missing on purpose of the grammar: CSS values accept it,
// markup does not.
bool Blank(char32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool NameStart(char32_t c)
{
    // Both ends of a range are included. The gaps matter: U+00D7, U+00F7 and U+037E may not start
    // a name.
    static const char32_t ranges[][2] = {
        {':', ':'},         {'A', 'Z'},         {'_', '_'},         {'a', 'z'},         {0xC0, 0xD6},
        {0xD8, 0xF6},       {0xF8, 0x2FF},      {0x370, 0x37D},     {0x37F, 0x1FFF},    {0x200C, 0x200D},
        {0x2070, 0x218F},   {0x2C00, 0x2FEF},   {0x3001, 0xD7FF},   {0xF900, 0xFDCF},   {0xFDF0, 0xFFFD},
        {0x10000, 0xEFFFF},
    };
    for (const auto& range : ranges)
        if (c >= range[0] && c <= range[1])
            return true;
    return false;
}

bool NameChar(char32_t c)
{
    return NameStart(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || c == 0x203F || c == 0x2040;
}

// A cursor over the decoded text, which it refers to and which must outlive it. At() leaves p
// alone, while the parsing methods move p past what they accept. After a failure p may stand part
// way through a construct, so callers give up instead of trying another reading.
struct Scan {
    const std::u32string& t;
    size_t p = 0;

    bool At(const char* word) const
    {
        // The bound is tested for each character, so a word that runs over the end of the text is
        // simply no match.
        for (size_t k = 0; word[k]; ++k)
            if (p + k >= t.size() || t[p + k] != char32_t(word[k]))
                return false;
        return true;
    }
    // Tells whether it skipped something, so the same call serves where white space is required
    // and, with its result ignored, where it is optional.
    bool Blanks()
    {
        size_t from = p;
        while (p < t.size() && Blank(t[p]))
            ++p;
        return p > from;
    }
    // An empty result means that no name starts here, and p has not moved.
    std::u32string Name()
    {
        size_t from = p;
        if (p < t.size() && NameStart(t[p]))
            while (p < t.size() && NameChar(t[p]))
                ++p;
        return t.substr(from, p - from);
    }
    bool Quoted(std::u32string* inside = nullptr)
    {
        if (p >= t.size() || (t[p] != '"' && t[p] != '\''))
            return false;
        // The literal ends at the same quote that opened it, so an apostrophe may stand inside
        // double quotes.
        size_t end = t.find(t[p], p + 1);
        if (end == std::u32string::npos)
            return false;
        if (inside)
            *inside = t.substr(p + 1, end - p - 1);
        p = end + 1;
        return true;
    }
    bool Past(const char32_t* mark)
    {
        size_t at = t.find(mark, p);
        if (at == std::u32string::npos)
            return false;
        p = at + std::char_traits<char32_t>::length(mark);
        return true;
    }
    bool Comment()  // at "<!--"
    {
        // The first double hyphen after the opener has to be the closing one. "<!-- a -- b -->"
        // and "<!-- a --->" therefore both fail, and the search starts at p + 4 so that the
        // opener's own hyphens do not count.
        size_t dashes = t.find(U"--", p + 4);
        if (dashes == std::u32string::npos || dashes + 2 >= t.size() || t[dashes + 2] != '>')
            return false;
        p = dashes + 3;
        return true;
    }
    bool PiRest()  // after the target
    {
        if (At("?>")) {
            p += 2;
            return true;
        }
        // Without an immediate end, white space must part the target from its data: "<?a b?>"
        // passes and "<?a+b?>" fails.
        return p < t.size() && Blank(t[p]) && Past(U"?>");
    }
    // SYSTEM takes one literal and PUBLIC takes two, with white space required before each.
    bool ExternalId()
    {
        if (At("SYSTEM")) {
            p += 6;
            return Blanks() && Quoted();
        }
        if (!At("PUBLIC"))
            return false;
        p += 6;
        return Blanks() && Quoted() && Blanks() && Quoted();
    }
    bool Entity()  // after "<!ENTITY"
    {
        if (!Blanks())
            return false;
        // A percent sign marks a parameter entity and needs white space on both sides before the
        // name.
        if (At("%")) {
            ++p;
            if (!Blanks())
                return false;
        }
        if (Name().empty() || !Blanks())
            return false;
        std::u32string literal;
        if (Quoted(&literal)) {
            // A percent sign anywhere in the literal fails the file, because parameter entity
            // references are not allowed inside declarations of the internal subset.
            if (literal.find('%') != std::u32string::npos)
                return false;
            for (size_t at = literal.find(U"&#"); at != std::u32string::npos; at = literal.find(U"&#", at + 1)) {
                size_t end = literal.find(';', at);
                if (end == std::u32string::npos)
                    break;
                std::string digits(literal.begin() + at + 2, literal.begin() + end);
                // The hexadecimal marker is a lower-case x; in "&#X41;" the capital stays among
                // the digits and fails the digit test.
                bool hex = !digits.empty() && digits[0] == 'x';
                if (hex)
                    digits.erase(0, 1);
                if (digits.empty() ||
                    digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") != std::string::npos)
                    return false;
                // Leading zeros go so that the length test below measures the value, but one digit
                // stays: "0065" becomes "65" and "000" becomes "0".
                digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
                // More than 12 significant digits exceed 0x10FFFF in either base, so such a number
                // is replaced by a value that the range test refuses.
                unsigned long long code = digits.size() > 12 ? ~0ull : std::strtoull(digits.c_str(), nullptr, hex ? 16 : 10);
                bool xml = code == 9 || code == 10 || code == 13 || (code >= 0x20 && code < 0xD800) ||
                           (code >= 0xE000 && code < 0xFFFE) || (code >= 0x10000 && code <= 0x10FFFF);
                if (!xml)
                    return false;
                at = end;
            }
        } else {
            if (!ExternalId())
                return false;
            if (Blanks() && At("N")) {
                if (!At("NDATA"))
                    return false;
                p += 5;
                if (!Blanks() || Name().empty())
                    return false;
            }
        }
        Blanks();
        // The increment steps over the '>' and, being nonzero afterwards, also yields true.
        return At(">") && ++p;
    }
    // Accepts white space, processing instructions, comments and declarations until the closing
    // bracket. Other content, including a parameter entity reference such as "%x;", reaches the
    // last branch and fails.
    bool InternalSubset()  // after '['
    {
        for (;;) {
            Blanks();
            if (At("]"))
                return ++p;
            if (At("<?")) {
                p += 2;
                if (Name().empty() || !PiRest())
                    return false;
            } else if (At("<!--")) {
                if (!Comment())
                    return false;
            } else if (At("<!")) {
                p += 2;
                std::u32string keyword = Name();
                if (keyword == U"ENTITY") {
                    if (!Entity())
                        return false;
                    continue;
                }
                // The bodies of these three are not parsed. The loop below looks for the closing
                // '>' and fails on a '<' outside quotes or at the end of the text.
                if (keyword != U"ELEMENT" && keyword != U"ATTLIST" && keyword != U"NOTATION")
                    return false;
                for (;;) {
                    if (p >= t.size() || t[p] == '<')
                        return false;
                    // Literals are stepped over whole, so a '>' in a default value such as "a>b"
                    // does not end the declaration.
                    if (t[p] == '"' || t[p] == '\'') {
                        if (!Quoted())
                            return false;
                    } else if (t[p++] == '>') {
                        break;
                    }
                }
            } else {
                return false;
            }
        }
    }
    bool Doctype()  // at "<!DOCTYPE"
    {
        p += 9;
        if (!Blanks() || Name().empty())
            return false;
        // An S or P after the name commits to an external identifier, and a wrong one fails.
        // Another character is left for the bracket or '>' tests below.
        if (Blanks() && (At("S") || At("P")) && !ExternalId())
            return false;
        Blanks();
        if (At("[")) {
            ++p;
            if (!InternalSubset())
                return false;
            Blanks();
        }
        return At(">") && ++p;
    }
    bool Declaration()  // the text between "<?xml" and "?>"
    {
        // The pseudo-attributes have a fixed order, with version required. Groups 2, 4 and 6 are
        // the three values with their quotes, which the length test at the end relies on.
        static const std::regex declaration(
            "([ \t\r\n]+version[ \t\r\n]*=[ \t\r\n]*(\"1\\.[0-9]+\"|'1\\.[0-9]+'))"
            "([ \t\r\n]+encoding[ \t\r\n]*=[ \t\r\n]*(\"[A-Za-z][-A-Za-z0-9._]*\"|'[A-Za-z][-A-Za-z0-9._]*'))?"
            "([ \t\r\n]+standalone[ \t\r\n]*=[ \t\r\n]*(\"(yes|no)\"|'(yes|no)'))?[ \t\r\n]*");
        size_t end = t.find(U"?>", p);
        if (end == std::u32string::npos)
            return false;
        std::string inside;
        for (size_t k = p; k < end; ++k) {
            // Refusing everything above 0x7E first makes the narrowing to char below exact.
            if (t[k] > 0x7E)
                return false;
            inside += char(t[k]);
        }
        p = end + 2;
        // The reader's bound on a value: 4096 characters.
        std::smatch match;
        // The limit is 4096 plus the two quotes, as the groups include them. An optional group
        // that did not match has length 0 and passes.
        return std::regex_match(inside, match, declaration) && match[2].length() <= 4098 &&
               match[4].length() <= 4098 && match[6].length() <= 4098;
    }
};

// undecided: a root other than the fixed one, which the model does not read.
enum Verdict { fails, root, undecided };

// Where the root starts, if the prolog is well formed.
Verdict SkipProlog(Scan& s)
{
    // The first flag holds only at the very start of the text, where an XML declaration is
    // allowed; white space alone already clears it, so " <?xml" fails.
    bool first = true, doctype = false;
    for (;;) {
        if (s.Blanks())
            first = false;
        if (s.At("<?")) {
            s.p += 2;
            std::u32string target = s.Name();
            if (target.empty())
                return fails;
            // The target xml is reserved in every mix of case, but just the lower-case form is a
            // declaration. A longer name such as "xml-stylesheet" is an ordinary instruction.
            bool reserved = target.size() == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' &&
                            (target[2] | 0x20) == 'l';
            if (reserved ? target != U"xml" || !first || !s.Declaration() : !s.PiRest())
                return fails;
        } else if (s.At("<!--")) {
            if (!s.Comment())
                return fails;
        } else if (s.At("<!DOCTYPE")) {
            // A second document type declaration fails, while comments and instructions may stand
            // on either side of the first.
            if (doctype || !s.Doctype())
                return fails;
            doctype = true;
        } else {
            // On success the cursor rests on the '<' of the root, where the caller compares the
            // text with the fixed root. A text that ends in the prolog fails here.
            return s.At("<") && s.p + 1 < s.t.size() && NameStart(s.t[s.p + 1]) ? root : fails;
        }
        first = false;
    }
}

const std::string fixedRoot = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"120\" height=\"60\">";

// Length: px, or absent (-1), or font-bound (-2); the whole CSS grammar as
// one expression.
struct Side {
    int kind;  // 0 absent, 1 px, 2 font-bound
    double px;
};

// A dot needs a digit after it, and an exponent needs digits too, so in "2em" the e belongs to the
// unit. The pattern holds four groups, which makes the unit group 5 in ParseSide.
const char* const numberPattern = "([+-]?([0-9]+(\\.[0-9]+)?|\\.[0-9]+)([eE][+-]?[0-9]+)?)";

Side ParseSide(const std::string& value)
{
    static const std::regex length(std::string("[ \t\r\n\f]*") + numberPattern + "([A-Za-z]*|%)[ \t\r\n\f]*");
    std::smatch match;
    if (!std::regex_match(value, match, length))
        return {0, 0};
    double number = std::strtod(match[1].str().c_str(), nullptr);
    std::string unit = match[5].str();
    for (char& c : unit)
        c = char(std::tolower((unsigned char)c));
    // Absolute units follow from 96 px to the inch, so "2.54cm" and "72pt" both give 96. The em
    // and rem units count as a fixed 16 px. A percentage matches no entry and ends as absent.
    static const std::pair<const char*, double> factors[] = {
        {"", 1}, {"px", 1}, {"in", 96}, {"cm", 96 / 2.54}, {"mm", 96 / 25.4}, {"q", 96 / 101.6},
        {"pt", 96 / 72.0}, {"pc", 16}, {"em", 16}, {"rem", 16}};
    for (const auto& factor : factors)
        if (unit == factor.first)
            return {1, number * factor.second};
    // Viewport and container units such as "vw", "svh" or "cqmin" count as a given side of 0 px,
    // not as an absent one.
    static const std::regex viewport("(cq|[sld]?v)(w|h|i|b|min|max)");
    if (std::regex_match(unit, viewport))
        return {1, 0};
    // These depend on the metrics of a font. SizeOf treats such a side as given but of unknown
    // length.
    static const std::regex fonts("r?(ex|ch|cap|ic)|r?lh");
    if (std::regex_match(unit, fonts))
        return {2, 0};
    return {0, 0};
}

int32_t Round(double px)
{
    // Layout takes NaN (an infinite side times a zero ratio) as 0.
    float f = std::isnan(px) || px < 0 ? 0.0f : float(px);
    // The cap comes before the integer conversion, so huge and infinite sides end here.
    if (f >= 33554428.0f)
        return 33554428;
    // The value is cut down to 64ths of a pixel before rounding half up. 10.5 is 672 parts, plus
    // 32 gives 704, and 704 / 64 is 11; 10.49 is cut to 671 parts and gives 10.
    return int32_t((int64_t(std::floor(double(f) * 64)) + 32) / 64);
}

// viewBox: four numbers, each as long as it goes (so "2.5.5" is 2.5 and
// .5), whitespace and at most one comma between, none needed.
bool ViewBoxNumbers(const std::string& text, double numbers[4])
{
    static const std::regex number(numberPattern);
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; };
    size_t at = 0;
    for (int i = 0; i < 4; ++i) {
        while (at < text.size() && blank(text[at]))
            ++at;
        // The comma is looked for from the second number on, so a leading comma, a doubled one or
        // a trailing one makes the text invalid.
        if (i > 0 && at < text.size() && text[at] == ',')
            for (++at; at < text.size() && blank(text[at]);)
                ++at;
        std::smatch match;
        // The match must begin exactly at the current position; otherwise the search would jump
        // over stray characters to a later number.
        if (!std::regex_search(text.begin() + at, text.end(), match, number, std::regex_constants::match_continuous))
            return false;
        numbers[i] = std::strtod(match[0].str().c_str(), nullptr);
        at += match[0].length();
    }
    while (at < text.size() && blank(text[at]))
        ++at;
    // Text left over after the fourth number spoils the whole value, so the numbers count only
    // when this returns true.
    return at == text.size();
}

// Derives the size from what is given, with -1 for an unknown side. Two given sides stand on their
// own; one given side gets its partner from the viewBox ratio. A width of 100 with the box "0 0 2
// 1" gives 100 * 1 / 2, so 100 x 50.
ImageSize SizeOf(const std::string& width, const std::string& height, const std::string& viewBox, bool none)
{
    Side w = ParseSide(width), h = ParseSide(height);
    auto px = [](const Side& side) { return side.kind == 1 ? Round(side.px) : -1; };
    if (w.kind && h.kind)
        return {px(w), px(h)};
    if (!w.kind && !h.kind)
        return {-1, -1};
    // With one side missing and the ratio switched off, even the given side goes unreported. This
    // test comes before the viewBox is read, so its content does not matter then.
    if (none)
        return {-1, -1};
    float boxWidth = 0, boxHeight = 0;
    double numbers[4];
    if (ViewBoxNumbers(viewBox, numbers)) {
        boxWidth = float(numbers[2]);
        boxHeight = float(numbers[3]);
    }
    // An unreadable viewBox leaves both at 0 and lands here with an empty or negative one. There
    // is no ratio, so the given side is reported alone.
    if (!(boxWidth > 0 && boxHeight > 0))
        return w.kind ? ImageSize{px(w), -1} : ImageSize{-1, px(h)};
    const Side& given = w.kind ? w : h;
    // A font-bound side has no pixel value to scale, so both sides stay unknown.
    if (given.kind != 1)
        return {-1, -1};
    float side = float(given.px < 0 ? 0 : given.px);
    float other = w.kind ? side * boxHeight / boxWidth : side * boxWidth / boxHeight;
    return w.kind ? ImageSize{px(w), Round(other)} : ImageSize{Round(other), px(h)};
}

}  // namespace model

ImageSize Probe(const std::string& bytes, bool shortReads)
{
    // The claim exceeds the real size by 7 when short reads are asked for. The record lives on
    // this stack frame, which is enough as the source is used during the call below.
    FuzzFile file = {reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), bytes.size() + 7 * shortReads};
    ByteSource source = {&file, ReadChecked};
    return ProbeImageSize(source, file.claimedSize, svgImageName);
}

// Prints both answers with the file and aborts, so that the fuzzer keeps the input as a failure.
[[noreturn]] void Mismatch(const std::string& file, ImageSize probed, ImageSize expected)
{
    std::fprintf(stderr, "probe gave %d x %d, model gives %d x %d for:\n%s\n", probed.width, probed.height,
                 expected.width, expected.height, file.c_str());
    std::abort();
}

// Whether a raster reader takes the file, whatever its name: the first bytes
// of each raster format the probe knows (for AVIF any ISO-BMFF ftyp, whose
// brands are the AVIF reader's to judge).
bool HasRasterSignature(const std::string& file)
{
    // Signatures with zero bytes are built with an explicit length, since a plain literal would
    // end at its first zero.
    static const std::string prefixes[] = {
        "GIF87a", "GIF89a", "\x89PNG\r\n\x1A\n", "\xFF\xD8\xFF", "BM", std::string("\0\0\1\0", 4),
        std::string("\0\0\2\0", 4), "\xFF\x0A", std::string("\0\0\0\x0CJXL \r\n\x87\n", 12)};
    for (const std::string& prefix : prefixes)
        if (file.compare(0, prefix.size(), prefix) == 0)
            return true;
    // The size test has to precede the second compare, which throws when its start lies past the
    // end of the string.
    bool webp = file.compare(0, 4, "RIFF") == 0 && file.size() >= 12 && file.compare(8, 4, "WEBP") == 0;
    bool isoBox = file.size() >= 8 && file.compare(4, 4, "ftyp") == 0;
    return webp || isoBox;
}

}  // namespace

// Runs one input: the low two bits of the selector choose the kind of file, where 3 acts like 2.
// Modes 0 and 1 build a file and compare the reader's answer with the model's.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    int mode = data[0] & 3;
    bool shortReads = data[0] & 4;
    std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    if (mode == 0) {
        std::string values[3];
        int field = 0;
        for (char c : rest) {
            // Two zero bytes part the three values; a later one falls into the viewBox and becomes
            // 'x' like other control bytes.
            if (c == 0 && field < 2) {
                ++field;
                continue;
            }
            bool ends = c == '"' || c == '&' || c == '<' || (unsigned char)c >= 0x7F || ((unsigned char)c < 0x20 &&
                        c != '\t' && c != '\n' && c != '\r');
            values[field] += ends ? 'x' : c;
        }
        // A final 'N' in the viewBox value doubles as the switch for preserveAspectRatio. It stays
        // in the value, which does no harm as the model leaves before reading it.
        bool none = values[2].size() > 0 && values[2].back() == 'N';
        std::string file = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + values[0] + "\" height=\"" +
                           values[1] + "\" viewBox=\"" + values[2] + "\"" +
                           (none ? " preserveAspectRatio=\"none\"" : "") + "/>";
        ImageSize probed = Probe(file, shortReads);
        // The reader got the raw characters; the model gets them as XML normalizes attribute
        // values, with tabs and line ends turned into spaces.
        for (std::string& value : values)
            for (char& c : value)
                if (c == '\t' || c == '\n' || c == '\r')
                    c = ' ';
        // The model has no grammar for calc(), so values with that word in either case are probed
        // for their reads but not compared.
        bool calc = false;
        for (const std::string& value : values)
            for (size_t at = 0; at + 4 <= value.size() && !calc; ++at)
                calc = (value[at] | 0x20) == 'c' && (value[at + 1] | 0x20) == 'a' && (value[at + 2] | 0x20) == 'l' &&
                       (value[at + 3] | 0x20) == 'c';
        ImageSize expected = model::SizeOf(values[0], values[1], values[2], none);
        if (!calc && (probed.width != expected.width || probed.height != expected.height))
            Mismatch(file, probed, expected);
    } else if (mode == 1) {
        std::string file = rest + model::fixedRoot;
        ImageSize probed = Probe(file, shortReads);
        // The probe has already run, so the read checks cover these files too; just the comparison
        // is dropped, as a raster reader may have answered.
        if (HasRasterSignature(file))
            return 0;
        std::u32string text = model::Decode(file);
        model::Scan scan{text};
        model::Verdict verdict = model::SkipProlog(scan);
        std::u32string root(model::fixedRoot.begin(), model::fixedRoot.end());
        // The input may hold a root of its own ahead of the fixed one, as in "<a>". The prolog is
        // then well formed, but the model cannot tell the size and the comparison is skipped.
        if (verdict == model::root && text.compare(scan.p, root.size(), root) != 0)
            verdict = model::undecided;
        ImageSize expected = verdict == model::root ? ImageSize{120, 60} : ImageSize{-1, -1};
        if (verdict != model::undecided && (probed.width != expected.width || probed.height != expected.height))
            Mismatch(file, probed, expected);
    } else {
        ImageSize probed = Probe(rest, shortReads);
        // -1 means unknown and is the lowest legal answer; the upper bound is the cap that Round
        // applies. Raster files are left out because this range is a rule for SVG sizes.
        if (!HasRasterSignature(rest) && (probed.width < -1 || probed.height < -1 || probed.width > 33554428 || probed.height > 33554428))
            Mismatch(rest, probed, {-1, -1});
    }
    return 0;
}
