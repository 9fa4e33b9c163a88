#include "CssValues.h"

#include <cstdint>
#include <cstring>

namespace {

// at starts with word (lower case), ASCII case aside.
SVG_REGS bool StartsWith(const char* at, const char* word)
{
    for (; *word; ++at, ++word)
        if (AsciiLower(*at) != *word)
            return false;
    return true;
}

// Which word of a list [start, end) is, ASCII case aside, or -1: the list's
// words each end in a NUL, the list in an empty one. One packed string a
// list: no padding and no pointer to relocate.
SVG_REGS int WordIn(const char* words, const char* start, const char* end)
{
    for (int i = 0; *words; ++i, words += std::strlen(words) + 1)
        if (SameLetters(start, end - start, words))
            return i;
    return -1;
}

// The units after a number, by kind: the absolute ones, em and rem, then
// those whose size the font decides; the absolute ones' px factors.
const char units[] = "px\0in\0cm\0mm\0q\0pt\0pc\0em\0rem\0ex\0ch\0lh\0rlh\0cap\0ic\0rex\0rch\0rcap\0ric\0";
const int firstEmUnit = 7, firstFontUnit = 9;
const double absolutePx[] = {1, 96, 96 / 2.54, 96 / 25.4, 96 / 101.6, 96 / 72.0, 16};

// vw, vh, vi, vb, vmin, vmax, their s, l and d forms and the container units:
// an image has no viewport of its own, so they are 0.
SVG_REGS bool IsViewportUnit(const char* at, const char* end)
{
    const char* rest = end - at >= 2 && StartsWith(at, "cq") ? at + 2 : at;
    if (rest == at) {
        char first = *at | 32;  // the unit is letters: their lower case
        rest += end - at > 1 && (first == 's' || first == 'l' || first == 'd');
        if (rest == end || (*rest++ | 32) != 'v')
            return false;
    }
    return WordIn("w\0h\0i\0b\0min\0max\0", rest, end) >= 0;
}

// A number and the unit letters right after it, as a length or a plain number
// (unit ""); percent gives kind percent with px the percentage.
SVG_REGS bool ReadDimension(const char*& at, double fontSize, Length& length, bool& plain)
{
    double value;
    if (!ReadNumber(at, value))
        return false;
    const char* end = at;
    if (*end == '%')
        ++end;
    else
        while (IsLetter(*end))
            ++end;
    if (end == at) {
        plain = true;
        length = {Length::known, value};
        return true;
    }
    if (IsViewportUnit(at, end)) {
        at = end;
        length = {Length::known, 0};
        return true;
    }
    const char* unit = at;
    at = end;
    int kind = WordIn(units, unit, end);
    if (kind >= firstFontUnit) {
        length = {Length::fontBound, 0};
    } else if (kind >= firstEmUnit) {
        length = fontSize < 0 ? Length{Length::fontBound, 0} : Length{Length::known, value * fontSize};
    } else if (kind >= 0) {
        length = {Length::known, value * absolutePx[kind]};
    } else if (*unit == '%') {
        length = {Length::percent, value};
    } else {
        at = unit;
        return false;
    }
    return true;
}

// calc()'s sums and products of lengths and numbers; a percent or a font
// unit inside makes the result fontBound (Chromium's result there is its own).
// Its kinds as bits, so joining two values joins their bits.
enum CalcKind : unsigned char { calcLength = 1, calcFontBound = 2 };
struct CalcValue {
    unsigned char kinds;
    double value;
};

// A sum of products of terms and the ')' that closes it, each term a
// number, a length, or a sum in parentheses or calc() read by recursion.
// Left to right, products before sums.
SVG_REGS bool ReadCalcSum(const char*& at, double fontSize, int depth, CalcValue& sum)
{
    double product;
    unsigned char productKinds;
    char sumSign = 0, productSign = 0;  // how the next term joins: 0 as the first
    for (;;) {
        at = SkipCssBlanks(at);
        CalcValue term;
        if (StartsWith(at, "calc("))
            at += 4;  // to its parenthesis
        if (*at == '(') {
            ++at;
            if (depth > 16 || !ReadCalcSum(at, fontSize, depth + 1, term))
                return false;
        } else {
            Length length;
            bool plain = false;
            if (!ReadDimension(at, fontSize, length, plain))
                return false;
            term.kinds = (plain ? 0 : calcLength) | (length.kind != Length::known ? calcFontBound : 0);
            term.value = length.px;
        }
        if (productSign) {
            bool divide = productSign == '/';
            if ((term.kinds & calcLength) && (divide || (productKinds & calcLength)))
                return false;
            productKinds |= term.kinds;
            product = divide ? product / term.value : product * term.value;
        } else {
            productKinds = term.kinds;
            product = term.value;
        }
        const char* sign = SkipCssBlanks(at);
        if (*sign == '*' || *sign == '/') {
            productSign = *sign;
            at = sign + 1;
            continue;
        }
        if (!sumSign) {
            sum.kinds = productKinds;
            sum.value = product;
        } else {
            if ((productKinds ^ sum.kinds) & calcLength)
                return false;
            sum.kinds |= productKinds;
            sum.value += sumSign == '-' ? -product : product;
        }
        if (*sign != '+' && *sign != '-') {
            at = sign + 1;
            return *sign == ')';
        }
        bool spaced = sign > at;
        sumSign = *sign;
        productSign = 0;
        at = sign + 1;
        if (!spaced || !IsCssBlank(*at))
            return false;
    }
}

// The font shorthand's whole-value words: the system fonts, then the names
// no font family takes, default and the CSS-wide keywords.
constexpr char fontWords[] = "caption\0icon\0menu\0message-box\0small-caption\0status-bar\0default\0inherit\0initial\0"
                             "unset\0";
const int defaultWord = 6;

// Where word n of a list starts.
constexpr int WordOffset(const char* words, int n)
{
    int at = 0;
    for (; n > 0; --n)
        while (words[at++]) {
        }
    return at;
}

constexpr const char* reservedNames = fontWords + WordOffset(fontWords, defaultWord);


// A font-size value in [start, end), trimmed: a keyword, a length or a
// percentage of the parent's 16 px, none of them negative. Gives its px in
// size (-1 for one the font decides); false when the declaration does not
// count. Flags rather than sentinel sizes: no constant to load for each.
SVG_REGS bool FontSizeValue(char* start, char* end, double& size)
{
    static const char keywords[] = "xx-small\0x-small\0small\0medium\0large\0x-large\0xx-large\0xxx-large\0larger\0"
                                   "smaller\0";
    // Whole pixels in a byte each; larger and smaller are 1.2 times the parent's.
    static const unsigned char keywordPx[] = {9, 10, 13, 16, 18, 24, 32, 48};
    int keyword = WordIn(keywords, start, end);
    if (keyword >= 0) {
        size = keyword < 8 ? keywordPx[keyword] : keyword == 8 ? 16 * 1.2 : 16 / 1.2;
        return true;
    }
    char after = *end;
    *end = 0;
    Length length = ParseLength(start, 16);
    *end = after;
    size = length.kind == Length::fontBound ? -1 : length.kind == Length::percent ? length.px * 16 / 100 : length.px;
    return length.kind == Length::fontBound || (length.kind != Length::none && length.px >= 0);
}

// The end of the token at at: up to a blank, '/', ',' or the end; a calc()
// to its closing parenthesis.
SVG_REGS char* TokenEnd(char* at)
{
    int depth = 0;
    for (; *at && (depth > 0 || !(IsCssBlank(*at) || *at == '/' || *at == ',')); ++at)
        depth += *at == '(' ? 1 : *at == ')' ? -1 : 0;
    return at;
}

// Past the blanks at at, in a value that is changed in place.
inline char* SkipBlanks(char* at)
{
    return const_cast<char*>(SkipCssBlanks(at));
}

// The end of [start, end) without its trailing blanks.
SVG_REGS char* TrimmedEnd(char* start, char* end)
{
    while (end > start && IsCssBlank(end[-1]))
        --end;
    return end;
}

// A character of a CSS name, escapes aside: letters, digits, '-', '_' and
// all of non-ASCII.
SVG_REGS bool IsNameCharacter(char c)
{
    return IsLetter(c) || IsDigit(c) || c == '-' || c == '_' || (c & 0x80);
}

// The end of the CSS identifier at at (before end), which a blank, a ','
// or end closes; null when the word there is none.
SVG_REGS char* IdentifierEnd(char* at)
{
    at += *at == '-';
    if (!*at || IsCssBlank(*at) || *at == ',' || IsDigit(*at))
        return nullptr;
    while (*at && !IsCssBlank(*at) && *at != ',') {
        if (*at == '\\')
            at += at[1] ? 2 : 1;  // an escape: the next character as it is
        else if (IsNameCharacter(*at))
            ++at;
        else
            return nullptr;
    }
    return at;
}

// font-family to the value's end: names parted by commas, each a string or
// identifiers, no name a CSS-wide keyword or "default".
SVG_REGS bool IsFamilyList(char* at)
{
    for (;;) {
        at = SkipBlanks(at);
        if (*at == '"' || *at == '\'') {
            char quote = *at++;
            while (*at && *at != quote)
                at += *at == '\\' && at[1] ? 2 : 1;
            at = SkipBlanks(*at ? at + 1 : at);  // a string left open ends with the value
        } else {
            // Identifiers up to the comma; none (an empty name) or one
            // reserved name alone is no family.
            int words = 0;
            char* first = at;
            char* firstEnd = at;
            while (*at && *at != ',') {
                at = IdentifierEnd(at);
                if (!at)
                    return false;
                if (words++ == 0)
                    firstEnd = at;
                at = SkipBlanks(at);
            }
            if (words == 0 || (words == 1 && WordIn(reservedNames, first, firstEnd) >= 0))
                return false;
        }
        if (!*at)
            return true;
        if (*at++ != ',')
            return false;
    }
}

// An angle in [start, end), in degrees.
SVG_REGS bool ReadAngle(const char* start, const char* end, double& degrees)
{
    static const char angleUnits[] = "deg\0grad\0rad\0turn\0";
    static const double unitDegrees[] = {1, 0.9, 57.29577951308232, 360};
    const char* at = start;
    if (!ReadNumber(at, degrees))
        return false;
    int unit = WordIn(angleUnits, at, end);
    if (unit < 0)
        return false;
    degrees *= unitDegrees[unit];
    return true;
}

// The font shorthand at start, trimmed: up to four of style,
// variant, weight and stretch (each once, or normal), the size, a line
// height after '/', then the family. Gives its size as FontSizeValue does.
// The value ends in a NUL; a value of one word of fontWords is read before.
SVG_REGS bool FontShorthandSize(char* start, double& size)
{
    // normal; the styles, the variant, the weights, the stretches (which
    // ultra-, extra- or semi- may come before)
    static const char prefixes[] = "normal\0italic\0oblique\0small-caps\0bold\0bolder\0lighter\0condensed\0expanded\0";
    static const unsigned char kinds[] = {0, 1, 1, 2, 4, 4, 4, 8, 8};
    const int firstStretch = 7;
    unsigned seen = 0;
    char* at = start;
    char* token;
    for (int count = 0; token = TokenEnd(at), count < 4; ++count, at = SkipBlanks(token)) {
        // A stretch's degree and its '-': the token's end, never a '-',
        // matches none when the token has no '-'.
        char* dash = at;
        while (dash < token && *dash != '-')
            ++dash;
        char* word = WordIn("ultra-\0extra-\0semi-\0", at, dash + 1) >= 0 ? dash + 1 : at;
        int prefix = WordIn(prefixes, word, token);
        if (word != at && prefix < firstStretch)
            prefix = -1;
        unsigned kind = prefix >= 0 ? kinds[prefix] : 4;
        if (prefix == 2) {
            // oblique and its angle, from -90 to 90 degrees
            char* angle = SkipBlanks(token);
            char* angleEnd = TokenEnd(angle);
            double degrees;
            if (ReadAngle(angle, angleEnd, degrees)) {
                if (__builtin_fabs(degrees) > 90)
                    return false;
                token = angleEnd;
            }
        } else if (prefix < 0) {
            // A number without a unit is a weight from 1 to 1000; anything
            // else is the size.
            const char* number = at;
            double value;
            if (!ReadNumber(number, value) || number != token || !(value >= 1 && value <= 1000))
                break;
        }
        if (seen & kind)
            return false;
        seen |= kind;
    }
    // The shorthand's size takes a unit, whatever font-size takes, 0 aside
    // (an empty token or a CSS-wide keyword is no font-size value either).
    const char* number = at;
    double value;
    if ((ReadNumber(number, value) && number == token && value != 0) || !FontSizeValue(at, token, size))
        return false;
    at = SkipBlanks(token);
    if (*at == '/') {
        at = SkipBlanks(at + 1);
        token = TokenEnd(at);
        if (!SameLetters(at, token - at, prefixes)) {  // the list starts with normal
            char after = *token;
            *token = 0;
            Length height = ParseLength(at, 16);
            *token = after;
            if (height.kind == Length::none || height.px < 0)
                return false;
        }
        at = token;
    }
    return IsFamilyList(at);
}

// The end of the declaration at at: its ';' outside strings, or the NUL.
// The comments on the way are turned into blanks, in place.
SVG_REGS char* DeclarationEnd(char* at)
{
    for (; *at && *at != ';'; ++at) {
        if (*at == '"' || *at == '\'') {
            for (char quote = *at++; *at && *at != quote; ++at)
                at += *at == '\\' && at[1];
        } else if (at[0] == '/' && at[1] == '*') {
            // Blanked through its "*/"; the '*' that opens it closes nothing.
            *at++ = ' ';
            do
                *at++ = ' ';
            while (*at && !(at[0] == '*' && at[1] == '/'));
            if (*at)
                *at = ' ', *++at = ' ';
        }
        if (!*at)
            break;
    }
    return at;
}

// A trailing "!important" (blanks allowed after the '!') is cut off end;
// returns whether there was one, or false with end null when the '!' is
// followed by anything else.
SVG_REGS bool CutImportant(char* start, char*& end)
{
    char* bang = end;
    while (bang > start && bang[-1] != '!')
        --bang;
    if (bang == start)
        return false;
    // Past end only when nothing follows the '!': then no word matches.
    char* word = SkipBlanks(bang);
    if (WordIn("important\0", word, end) < 0) {
        end = nullptr;
        return false;
    }
    end = TrimmedEnd(start, bang - 1);
    return true;
}

}  // namespace

SVG_REGS const char* SkipCssBlanks(const char* at)
{
    while (IsCssBlank(*at))
        ++at;
    return at;
}

SVG_REGS bool SameLetters(const char* at, size_t length, const char* word)
{
    return std::strlen(word) == length && StartsWith(at, word);
}

// The double nearest the number, read as it is scanned. Up to 19
// significant digits are kept; a value of at most 15 digits and a power of
// ten up to 22 is exact and then rounded once, as the browser's parser does;
// beyond that, extended precision keeps it within an ulp.
SVG_REGS bool ReadNumber(const char*& at, double& value)
{
    const char* i = at;
    bool negative = *i == '-';
    i += *i == '+' || *i == '-';
    uint64_t digits = 0;
    int kept = 0;
    long exponent = 0;
    bool any = false, fraction = false;
    for (;; ++i) {
        if (*i == '.' && !fraction && IsDigit(i[1])) {
            fraction = true;
            continue;
        }
        if (!IsDigit(*i))
            break;
        any = true;
        if (kept >= 19) {
            exponent += !fraction;
        } else {
            if (kept > 0 || *i != '0') {  // leading zeros are not kept
                digits = digits * 10 + unsigned(*i - '0');
                ++kept;
            }
            exponent -= fraction;
        }
    }
    if (!any)
        return false;
    if ((*i | 32) == 'e') {
        const char* e = i + 1;
        bool minus = *e == '-';
        e += *e == '+' || *e == '-';
        if (IsDigit(*e)) {
            long power = 0;
            for (; IsDigit(*e); ++e) {
                power = power * 10 + (*e - '0');
                power = power < 100000 ? power : 100000;
            }
            exponent += minus ? -power : power;
            i = e;
        }
    }
    at = i;
    // Exact: 64 bits of mantissa hold any kept digits.
    long double scaled = (long double)digits;
    double result;
    if (digits < (uint64_t(1) << 53) && exponent >= -22 && exponent <= 22) {
        double power = 1;  // every power of ten up to 1e22 is a double exactly
        for (long n = exponent < 0 ? -exponent : exponent; n > 0; --n)
            power *= 10;
        result = exponent < 0 ? double(scaled) / power : double(scaled) * power;
    } else {
        long double ten = 10;
        for (unsigned long n = exponent < 0 ? -exponent : exponent; n > 0 && scaled != 0; n >>= 1, ten *= ten)
            if (n & 1)
                scaled = exponent < 0 ? scaled / ten : scaled * ten;
        result = double(scaled);
    }
    value = negative ? -result : result;
    return true;
}

SVG_REGS Length ParseLength(const char* text, double fontSize)
{
    const char* at = SkipCssBlanks(text);
    Length length;
    bool plain = false, read;
    if (StartsWith(at, "calc(")) {
        at += 5;
        CalcValue value;
        // Finite: only infinities and NaN less themselves give no 0.
        read = ReadCalcSum(at, fontSize, 1, value) && value.value - value.value == 0;
        if (read)
            length = {value.kinds & calcFontBound ? Length::fontBound : Length::known, value.value};
    } else {
        read = ReadDimension(at, fontSize, length, plain);
    }
    if (!read || *SkipCssBlanks(at))
        length = {Length::none, 0};
    return length;
}

SVG_REGS double FontSizeOf(char* attribute, char* style)
{
    double fontSize = 16;
    if (attribute) {
        char* end = attribute + std::strlen(attribute);
        char* start = SkipBlanks(attribute);
        double size;
        if (FontSizeValue(start, TrimmedEnd(start, end), size))
            fontSize = size;
    }
    double sizes[2] = {fontSize, 0};  // the last normal one, the last important one
    bool importantGiven = false;
    for (char* at = style; at && *at;) {
        char* end = DeclarationEnd(at);
        char* colon = at;
        while (colon < end && *colon != ':')
            ++colon;
        at = SkipBlanks(at);  // a ':', ';' or the end stops it
        int name = WordIn("font-size\0font\0", at, TrimmedEnd(at, colon));
        if (colon < end && name >= 0) {
            char* valueStart = SkipBlanks(colon + 1);
            char* valueEnd = TrimmedEnd(valueStart, end);
            bool isImportant = CutImportant(valueStart, valueEnd);
            double size = 16;
            bool counts = false;
            if (valueEnd && valueEnd != valueStart) {
                char after = *valueEnd;
                *valueEnd = 0;
                // A whole value of one word: a system font, the shorthand's
                // only, its size the platform's; default, no font at all; a
                // CSS-wide keyword, the parent's 16 px.
                int word = WordIn(fontWords, valueStart, valueEnd);
                if (word > defaultWord || (name && word >= 0)) {
                    counts = word != defaultWord;
                    if (word < defaultWord)
                        size = -1;
                } else {
                    counts = name ? FontShorthandSize(valueStart, size) : FontSizeValue(valueStart, valueEnd, size);
                }
                *valueEnd = after;
            }
            if (counts) {
                sizes[isImportant] = size;
                importantGiven = importantGiven || isImportant;
            }
        }
        at = *end ? end + 1 : end;
    }
    return sizes[importantGiven];
}
