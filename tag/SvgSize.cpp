#include "SvgSize.h"

#include <cstring>

namespace {

const int32_t noSide = -1;
const long endOfText = -1;
const size_t maxName = 4096;
const char svgNamespace[] = "http://www.w3.org/2000/svg";

// The file's bytes in order, through the probe's block: the next block is
// read only when the one held is used up, so a file whose root start tag ends
// in the first block costs no read beyond the probe's.
class SvgBytes {
public:
    explicit SvgBytes(HeaderBlock& block) : block(block) {}

    int Next()
    {
        if (at == length) {
            offset += length;
            at = 0;
            bytes = ended ? nullptr : block.From(offset, length);
            ended = !bytes;
            if (ended)
                return -1;
        }
        return bytes[at++];
    }

private:
    HeaderBlock& block;
    const unsigned char* bytes = nullptr;
    uint64_t offset = 0;
    size_t at = 0;
    size_t length = 0;
    bool ended = false;
};

char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }

bool IsXmlChar(long c)
{
    return c == 9 || c == 10 || c == 13 || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// "#65" or "#x41" in [at, end): the character's code, or -1.
long CharCode(const char* at, const char* end)
{
    bool hex = end - at > 1 && at[1] == 'x';
    at += 1 + hex;
    if (at >= end)
        return -1;
    long code = 0;
    for (; at < end; ++at) {
        char c = Lower(*at);
        int digit = c >= '0' && c <= '9' ? c - '0' : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0)
            return -1;
        code = code * (hex ? 16 : 10) + digit;
        if (code > 0x110000)
            code = 0x110000;
    }
    return code;
}

bool IsBlank(long c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool IsNameStart(long c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' ||
           (c >= 0xC0 && c != 0xD7 && c != 0xF7 && c <= 0x2FF) || (c >= 0x370 && c <= 0x1FFF && c != 0x37E) ||
           c == 0x200C || c == 0x200D || (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF) ||
           (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0xEFFFF);
}

bool IsNameChar(long c)
{
    return IsNameStart(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || c == 0x203F || c == 0x2040;
}

// c as UTF-8 at out; returns the end.
char* PutUtf8(char* out, long c)
{
    if (c < 0x80) {
        *out++ = char(c);
        return out;
    }
    int tail = c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
    *out++ = char((0xF00 >> tail) | (c >> (6 * tail)));
    while (tail--)
        *out++ = char(0x80 | ((c >> (6 * tail)) & 0x3F));
    return out;
}

// Text in an array the reader holds, kept NUL-terminated: nothing is
// allocated. What does not fit is dropped and sets full.
class TextBuffer {
public:
    TextBuffer(char* data, size_t capacity) : data(data), capacity(capacity) { *data = 0; }

    void Add(char c)
    {
        if (size + 1 < capacity)
            data[size++] = c, data[size] = 0;
        else
            full = true;
    }
    void AddUtf8(long c)
    {
        char bytes[4];
        for (char* at = bytes, *end = PutUtf8(bytes, c); at < end; ++at)
            Add(*at);
    }
    void Add(const char* text)
    {
        while (*text)
            Add(*text++);
    }
    void CutTo(size_t length)
    {
        size = length;
        data[size] = 0;
        full = false;
    }
    bool Is(const char* text) const { return !full && std::strcmp(data, text) == 0; }

    char* const data;
    const size_t capacity;
    size_t size = 0;
    bool full = false;
};

// Characters decoded by the BOM's encoding (UTF-8 without one), with one of
// lookahead. A byte sequence that does not decode to an XML character ends
// the text as broken.
class SvgText {
public:
    explicit SvgText(HeaderBlock& block) : bytes(block)
    {
        int first = bytes.Next(), second = bytes.Next();
        if (first == 0xFF && second == 0xFE)
            unitBytes = 2;
        else if (first == 0xFE && second == 0xFF)
            unitBytes = 2, bigEndian = true;
        else if (first == 0xEF && second == 0xBB && bytes.Next() != 0xBF)
            broken = true;
        else if (!(first == 0xEF && second == 0xBB))
            pending[0] = first, pending[1] = second, pendingCount = 2;
        next = Decode();
    }

    long Peek() const { return next; }
    long Take()
    {
        long c = next;
        if (c != endOfText) {
            ++taken;
            next = Decode();
        }
        return c;
    }
    bool Eat(long c) { return next == c && Take() == c; }
    // Takes word whole or fails: nothing else could follow where it is asked.
    bool EatWord(const char* word)
    {
        while (*word)
            if (!Eat((unsigned char)*word++))
                return false;
        return true;
    }
    bool SkipBlanks()
    {
        bool any = false;
        while (IsBlank(next))
            Take(), any = true;
        return any;
    }
    uint64_t Taken() const { return taken; }

private:
    int Byte()
    {
        if (pendingCount > 0) {
            int b = pending[2 - pendingCount];
            --pendingCount;
            return b;
        }
        return bytes.Next();
    }
    long Unit()
    {
        if (unitBytes == 1)
            return Byte();
        int a = Byte(), b = Byte();
        if (a < 0 || b < 0)
            return a < 0 ? endOfText : -2;
        return bigEndian ? (a << 8) | b : (b << 8) | a;
    }
    long Decode()
    {
        if (broken)
            return endOfText;
        long c = Unit();
        if (c == endOfText)
            return c;
        if (unitBytes == 2 && c >= 0xD800 && c <= 0xDBFF) {
            long low = Unit();
            c = low >= 0xDC00 && low <= 0xDFFF ? 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00) : -2;
        } else if (unitBytes == 1 && c >= 0x80) {
            int tail = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
            const long least[4] = {0, 0x80, 0x800, 0x10000};
            c = tail == 0 || c > 0xF4 ? -2 : c & (0x3F >> tail);
            for (int i = 0; i < tail && c >= 0; ++i) {
                int b = Byte();
                c = (b & 0xC0) == 0x80 ? (c << 6) | (b & 0x3F) : -2;
            }
            if (c >= 0 && c < least[tail])
                c = -2;
        }
        if (!IsXmlChar(c)) {
            broken = true;
            return endOfText;
        }
        return c;
    }

    SvgBytes bytes;
    int unitBytes = 1;
    bool bigEndian = false;
    bool broken = false;
    int pending[2] = {0, 0};
    int pendingCount = 0;
    long next = endOfText;
    uint64_t taken = 0;
};

// An attribute of the root start tag: where its name and value start in the
// tag's text.
struct Attribute {
    size_t name;
    size_t value;
    // Its namespace (null: the attribute is named as written) and where the
    // local part of its name starts, for telling two apart.
    const char* space;
    size_t local;
};

// The root start tag: its name, then each attribute's name and value, each
// ending in a NUL (XML text holds none).
struct RootTag {
    char bytes[maxSvgRootTag + 1];
    TextBuffer text{bytes, sizeof bytes};
    Attribute attributes[maxSvgAttributes];
    size_t count = 0;

    char* Name(const Attribute& attribute) const { return text.data + attribute.name; }
    char* Value(const Attribute& attribute) const { return text.data + attribute.value; }
};

// A CSS length's value: px, a size of its own that fonts decide (ex, ch,
// percent inside calc()), a percentage (px holds it), or none (absent,
// invalid, auto).
struct Length {
    enum Kind { none, known, fontBound, percent } kind;
    double px;
};

// The double nearest the number in [at, end), which ReadNumber checked.
// Up to 19 significant digits are kept; a value of at most 15 digits and a
// power of ten up to 22 is exact and then rounded once, as the browser's
// parser does; beyond that, extended precision keeps it within an ulp.
double DecimalValue(const char* at, const char* end)
{
    bool negative = *at == '-';
    at += *at == '-' || *at == '+';
    uint64_t digits = 0;
    int kept = 0;
    long exponent = 0;
    bool fraction = false;
    for (; at < end && Lower(*at) != 'e'; ++at) {
        if (*at == '.') {
            fraction = true;
            continue;
        }
        if (kept < 19 && (digits > 0 || *at != '0')) {
            digits = digits * 10 + (*at - '0');
            ++kept;
            exponent -= fraction;
        } else if (kept >= 19) {
            exponent += !fraction;
        } else {
            exponent -= fraction;
        }
    }
    if (at < end) {
        bool minus = *++at == '-';
        at += *at == '-' || *at == '+';
        long power = 0;
        for (; at < end; ++at) {
            power = power * 10 + (*at - '0');
            power = power < 100000 ? power : 100000;
        }
        exponent += minus ? -power : power;
    }
    double value;
    if (digits == 0) {
        value = 0;
    } else if (digits < (uint64_t(1) << 53) && exponent >= -22 && exponent <= 22) {
        double power = 1;  // every power of ten up to 1e22 is a double exactly
        for (long n = exponent < 0 ? -exponent : exponent; n > 0; --n)
            power *= 10;
        value = exponent < 0 ? double(digits) / power : double(digits) * power;
    } else {
        long double scaled = (long double)digits, ten = 10;
        for (unsigned long n = exponent < 0 ? -exponent : exponent; n > 0 && scaled != 0; n >>= 1, ten *= ten)
            if (n & 1)
                scaled = exponent < 0 ? scaled / ten : scaled * ten;
        value = double(scaled);
    }
    return negative ? -value : value;
}

// The values the CSS code reads are NUL-terminated, and an XML value holds
// no NUL: the terminator fails every test below, so no scan needs a length.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

const char* SkipDigits(const char* at)
{
    while (IsDigit(*at))
        ++at;
    return at;
}

// The CSS number at at: sign, digits, fraction, exponent. Moves at past it;
// false (at unchanged) when none starts there.
bool ReadNumber(const char*& at, double& value)
{
    const char* i = at + (*at == '+' || *at == '-');
    const char* end = SkipDigits(i);
    bool digits = end > i;
    if (*end == '.' && IsDigit(end[1]))
        end = SkipDigits(end + 1), digits = true;
    if (!digits)
        return false;
    if (*end == 'e' || *end == 'E') {
        const char* e = end + 1;
        e += *e == '+' || *e == '-';
        if (IsDigit(*e))
            end = SkipDigits(e);
    }
    value = DecimalValue(at, end);
    at = end;
    return true;
}

// at starts with word (lower case), ASCII case aside.
bool StartsWith(const char* at, const char* word)
{
    for (; *word; ++at, ++word)
        if (Lower(*at) != *word)
            return false;
    return true;
}

// [at, at + length) is word, ASCII case aside.
bool SameLetters(const char* at, size_t length, const char* word)
{
    return std::strlen(word) == length && StartsWith(at, word);
}

// The absolute units and their px factors; the units whose size the font
// decides. Word tables are arrays of chars, which need no relocations.
const char absoluteUnits[][3] = {"", "px", "in", "cm", "mm", "q", "pt", "pc"};
const double absolutePx[] = {1, 1, 96, 96 / 2.54, 96 / 25.4, 96 / 101.6, 96 / 72.0, 16};
const char fontUnits[][5] = {"ex", "ch", "lh", "rlh", "cap", "ic", "rex", "rch", "rcap", "ric"};

// vw, vh, vi, vb, vmin, vmax, their s, l and d forms and the container units:
// an image has no viewport of its own, so they are 0.
bool IsViewportUnit(const char* at, const char* end)
{
    const char* rest = end - at >= 2 && StartsWith(at, "cq") ? at + 2 : at;
    if (rest == at) {
        rest += end - at > 1 && (Lower(*at) == 's' || Lower(*at) == 'l' || Lower(*at) == 'd');
        if (rest == end || Lower(*rest++) != 'v')
            return false;
    }
    static const char units[][4] = {"w", "h", "i", "b", "min", "max"};
    for (const char* unit : units)
        if (SameLetters(rest, end - rest, unit))
            return true;
    return false;
}

// A number and the unit letters right after it, as a length or a plain number
// (unit ""); percent gives kind percent with px the percentage.
bool ReadDimension(const char*& at, double fontSize, Length& length, bool& plain)
{
    double value;
    if (!ReadNumber(at, value))
        return false;
    const char* end = at;
    if (*end == '%')
        ++end;
    else
        while (Lower(*end) >= 'a' && Lower(*end) <= 'z')
            ++end;
    if (IsViewportUnit(at, end)) {
        at = end;
        length = {Length::known, 0};
        return true;
    }
    size_t letters = end - at;
    const char* unit = at;
    at = end;
    for (int i = 0; i < 8; ++i) {
        if (SameLetters(unit, letters, absoluteUnits[i])) {
            plain = i == 0;
            length = {Length::known, value * absolutePx[i]};
            return true;
        }
    }
    if (SameLetters(unit, letters, "em") || SameLetters(unit, letters, "rem")) {
        length = fontSize < 0 ? Length{Length::fontBound, 0} : Length{Length::known, value * fontSize};
        return true;
    }
    for (const char* fontUnit : fontUnits) {
        if (SameLetters(unit, letters, fontUnit)) {
            length = {Length::fontBound, 0};
            return true;
        }
    }
    if (*unit == '%') {
        length = {Length::percent, value};
        return true;
    }
    at = unit;
    return false;
}

bool IsCssBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

const char* SkipCssBlanks(const char* at)
{
    while (IsCssBlank(*at))
        ++at;
    return at;
}

// calc()'s sums and products of lengths and numbers; a percent or a font
// unit inside makes the result fontBound (Chromium's result there is its own).
struct CalcValue {
    bool length;
    bool fontBound;
    double value;
};

bool ReadCalcSum(const char*& at, double fontSize, int depth, CalcValue& result);

bool ReadCalcTerm(const char*& at, double fontSize, int depth, CalcValue& term)
{
    at = SkipCssBlanks(at);
    bool nested = *at == '(';
    if (!nested && StartsWith(at, "calc("))
        at += 4, nested = true;
    if (nested) {
        ++at;
        if (depth > 16 || !ReadCalcSum(at, fontSize, depth + 1, term))
            return false;
        at = SkipCssBlanks(at);
        if (*at != ')')
            return false;
        ++at;
        return true;
    }
    Length length;
    bool plain = false;
    if (!ReadDimension(at, fontSize, length, plain))
        return false;
    term = {!plain, length.kind != Length::known, length.px};
    return true;
}

bool ReadCalcProduct(const char*& at, double fontSize, int depth, CalcValue& product)
{
    if (!ReadCalcTerm(at, fontSize, depth, product))
        return false;
    for (;;) {
        const char* sign = SkipCssBlanks(at);
        if (*sign != '*' && *sign != '/')
            return true;
        bool divide = *sign == '/';
        at = sign + 1;
        CalcValue factor;
        if (!ReadCalcTerm(at, fontSize, depth, factor) || (factor.length && (divide || product.length)))
            return false;
        product.length = product.length || factor.length;
        product.fontBound = product.fontBound || factor.fontBound;
        product.value = divide ? product.value / factor.value : product.value * factor.value;
    }
}

bool ReadCalcSum(const char*& at, double fontSize, int depth, CalcValue& sum)
{
    if (!ReadCalcProduct(at, fontSize, depth, sum))
        return false;
    for (;;) {
        const char* sign = SkipCssBlanks(at);
        if (*sign != '+' && *sign != '-')
            return true;
        bool spaced = sign > at;
        bool minus = *sign == '-';
        at = sign + 1;
        CalcValue addend;
        if (!spaced || !IsCssBlank(*at) || !ReadCalcProduct(at, fontSize, depth, addend) ||
            addend.length != sum.length)
            return false;
        sum.fontBound = sum.fontBound || addend.fontBound;
        sum.value += minus ? -addend.value : addend.value;
    }
}

// A length attribute's value as Chromium reads width and height, and (with
// fontSize -1 for em) font-size.
Length ParseLength(const char* text, double fontSize)
{
    const char* at = SkipCssBlanks(text);
    Length length = {Length::none, 0};
    bool plain = false;
    if (StartsWith(at, "calc(")) {
        CalcValue value;
        if (ReadCalcTerm(at, fontSize, 0, value) && __builtin_isfinite(value.value))
            length = {value.fontBound ? Length::fontBound : Length::known, value.value};
    } else if (!ReadDimension(at, fontSize, length, plain)) {
        return {Length::none, 0};
    }
    if (*SkipCssBlanks(at))
        return {Length::none, 0};
    return length;
}

// One font-size value, [start, end) trimmed, over the size so far. The value
// is cut off in place for the CSS code, which reads up to a NUL.
double ApplyFontSize(char* start, char* end, double fontSize)
{
    static const char keywords[][10] = {"xx-small", "x-small",  "small",     "medium", "large",
                                           "x-large",  "xx-large", "xxx-large", "larger", "smaller"};
    static const double keywordPx[] = {9, 10, 13, 16, 18, 24, 32, 48, 16 * 1.2, 16 / 1.2};
    while (start < end && IsCssBlank(*start))
        ++start;
    while (end > start && IsCssBlank(end[-1]))
        --end;
    for (int i = 0; i < 10; ++i)
        if (SameLetters(start, end - start, keywords[i]))
            return keywordPx[i];
    char after = *end;
    *end = 0;
    Length length = ParseLength(start, 16);
    *end = after;
    if (length.kind == Length::fontBound)
        return -1;
    if ((length.kind == Length::percent || length.kind == Length::known) && length.px >= 0)
        return length.kind == Length::percent ? length.px * 16 / 100 : length.px;
    return fontSize;
}

// The root's font size for em and rem: its font-size attribute, overridden
// by a font-size in its style attribute; 16 when neither gives one, -1 when
// the one given depends on the font.
double FontSizeOf(char* attribute, char* style)
{
    double fontSize = attribute ? ApplyFontSize(attribute, attribute + std::strlen(attribute), 16) : 16;
    for (char* at = style; at && *at;) {
        char* end = at + std::strcspn(at, ";");
        char* colon = at + std::strcspn(at, ":");
        colon = colon < end ? colon : end;
        char* nameEnd = colon;
        while (IsCssBlank(*at))
            ++at;
        while (nameEnd > at && IsCssBlank(nameEnd[-1]))
            --nameEnd;
        if (colon < end && at < nameEnd && SameLetters(at, nameEnd - at, "font-size"))
            fontSize = ApplyFontSize(colon + 1, end, fontSize);
        at = *end ? end + 1 : end;
    }
    return fontSize;
}

// Chromium's layout rounding of a px value: single precision, floored to
// 1/64 px, then half up; clamped at its largest layout size.
int32_t LayoutRound(float px)
{
    if (!(px > 0))
        return 0;
    if (px >= 33554428.0f)
        return 33554428;
    return (int32_t(px * 64.0f) + 32) >> 6;  // truncating a positive value floors it
}

// viewBox: four numbers, whitespace and at most one comma between, a
// positive width and height.
bool ParseViewBox(const char* text, float& width, float& height)
{
    double numbers[4];
    const char* at = SkipCssBlanks(text);
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            const char* before = at;
            at = SkipCssBlanks(at);
            if (*at == ',')
                at = SkipCssBlanks(at + 1);
            if (at == before)
                return false;
        }
        if (!ReadNumber(at, numbers[i]))
            return false;
    }
    width = float(numbers[2]);
    height = float(numbers[3]);
    return !*SkipCssBlanks(at) && width > 0 && height > 0;
}

bool IsNoneAspect(const char* text)
{
    const char* at = SkipCssBlanks(text);
    if (std::strncmp(at, "none", 4) != 0)
        return false;
    const char* rest = SkipCssBlanks(at + 4);
    if (rest > at + 4 && (std::strncmp(rest, "meet", 4) == 0 || std::strncmp(rest, "slice", 5) == 0))
        rest = SkipCssBlanks(rest + (*rest == 'm' ? 4 : 5));
    return !*rest;
}

// The value of the attribute named start followed by the first count
// characters of rest, or null.
char* Find(const RootTag& tag, const char* start, const char* rest = "", size_t count = 0)
{
    size_t length = std::strlen(start);
    for (size_t i = 0; i < tag.count; ++i) {
        const char* name = tag.Name(tag.attributes[i]);
        if (std::strncmp(name, start, length) == 0 && std::strncmp(name + length, rest, count) == 0 &&
            !name[length + count])
            return tag.Value(tag.attributes[i]);
    }
    return nullptr;
}

// The namespace bound to the prefix of name, the part before colon.
const char* Binding(const RootTag& tag, const char* name, const char* colon)
{
    return colon ? Find(tag, "xmlns:", name, colon - name) : Find(tag, "xmlns");
}

// At most one colon, and not at either end.
bool IsQualifiedName(const char* name, const char* colon)
{
    return !colon || (colon > name && colon[1] && !std::strchr(colon + 1, ':'));
}

// name's part before colon is prefix.
bool HasPrefix(const char* name, const char* colon, const char* prefix)
{
    size_t length = std::strlen(prefix);
    return colon && size_t(colon - name) == length && std::strncmp(name, prefix, length) == 0;
}

ImageSize SizeFromAttributes(RootTag& attributes)
{
    ImageSize none = {noSide, noSide};
    double fontSize = FontSizeOf(Find(attributes, "font-size"), Find(attributes, "style"));
    Length sides[2] = {{Length::none, 0}, {Length::none, 0}};
    const char* names[2] = {"width", "height"};
    for (int i = 0; i < 2; ++i) {
        if (const char* value = Find(attributes, names[i]))
            sides[i] = ParseLength(value, fontSize);
        if (sides[i].kind == Length::percent)
            sides[i].kind = Length::none;
    }
    int32_t rounded[2];
    for (int i = 0; i < 2; ++i)
        rounded[i] = sides[i].kind == Length::known ? LayoutRound(float(sides[i].px)) : noSide;
    if (sides[0].kind != Length::none && sides[1].kind != Length::none)
        return {rounded[0], rounded[1]};
    if (sides[0].kind == Length::none && sides[1].kind == Length::none)
        return none;
    const char* aspect = Find(attributes, "preserveAspectRatio");
    if (aspect && IsNoneAspect(aspect))
        return none;
    float box[2];
    const char* viewBox = Find(attributes, "viewBox");
    int given = sides[0].kind != Length::none ? 0 : 1;
    if (!viewBox || !ParseViewBox(viewBox, box[0], box[1])) {
        ImageSize size = none;
        (given == 0 ? size.width : size.height) = rounded[given];
        return size;
    }
    if (sides[given].kind != Length::known)
        return none;
    float side = float(sides[given].px < 0 ? 0 : sides[given].px);
    float other = side * box[1 - given] / box[given];
    return given == 0 ? ImageSize{rounded[0], LayoutRound(other)} : ImageSize{LayoutRound(other), rounded[1]};
}

bool IsLetter(char c) { return Lower(c) >= 'a' && Lower(c) <= 'z'; }

// version "1." and digits, an encoding name (a letter, then letters, digits,
// '.', '_' or '-'), standalone yes or no.
bool IsDeclarationValue(int which, const char* value)
{
    if (which == 2)
        return std::strcmp(value, "yes") == 0 || std::strcmp(value, "no") == 0;
    if (which == 0 ? std::strncmp(value, "1.", 2) != 0 || !value[2] : !IsLetter(*value))
        return false;
    for (const char* at = value + (which == 0 ? 2 : 1); *at; ++at)
        if (!IsDigit(*at) && (which == 0 || !(IsLetter(*at) || *at == '.' || *at == '_' || *at == '-')))
            return false;
    return true;
}

// Reads the prolog and the root start tag; any markup error stops it.
class SvgReader {
public:
    explicit SvgReader(HeaderBlock& block) : text(block) {}

    ImageSize Read()
    {
        ImageSize none = {noSide, noSide};
        if (!SkipProlog() || !ReadRootTag())
            return none;
        const char* name = tag.text.data;
        const char* colon = std::strchr(name, ':');
        if (!IsQualifiedName(name, colon) || !NamespacesHold())
            return none;
        const char* ns = Binding(tag, name, colon);
        if (std::strcmp(colon ? colon + 1 : name, "svg") != 0 || !ns || std::strcmp(ns, svgNamespace) != 0)
            return none;
        return SizeFromAttributes(tag);
    }

private:
    bool ReadName(TextBuffer* name)
    {
        if (!IsNameStart(text.Peek()))
            return false;
        size_t length = 0;
        while (IsNameChar(text.Peek())) {
            if (++length > maxName)
                return false;
            long c = text.Take();
            if (name)
                name->AddUtf8(c);
        }
        return true;
    }

    // A name that is only looked at, read into word.
    bool ReadWord()
    {
        word.CutTo(0);
        return ReadName(&word);
    }

    // Up to "?>" after a PI's target.
    bool SkipPiBody()
    {
        if (text.Eat('?'))
            return text.Eat('>');
        if (!text.SkipBlanks())
            return false;
        for (;;) {
            long c = text.Take();
            if (c == endOfText)
                return false;
            if (c == '?' && text.Eat('>'))
                return true;
        }
    }

    // After "<!-": the second dash, then up to "-->" with no "--" inside.
    bool SkipComment()
    {
        if (!text.Eat('-'))
            return false;
        for (;;) {
            long c = text.Take();
            if (c == endOfText)
                return false;
            if (c == '-' && text.Eat('-'))
                return text.Eat('>');
        }
    }

    bool ReadQuoted(TextBuffer* value)
    {
        long quote = text.Take();
        if (quote != '"' && quote != '\'')
            return false;
        for (;;) {
            long c = text.Take();
            if (c == endOfText)
                return false;
            if (c == quote)
                return true;
            if (value)
                value->AddUtf8(c);
        }
    }

    bool ReadExternalId()
    {
        if (text.Peek() == 'S')
            return text.EatWord("SYSTEM") && text.SkipBlanks() && ReadQuoted(nullptr);
        return text.EatWord("PUBLIC") && text.SkipBlanks() && ReadQuoted(nullptr) && text.SkipBlanks() &&
               ReadQuoted(nullptr);
    }

    // After "<!ENTITY": keeps a general entity's literal value, first
    // declaration winning, while it fits in the entity text. It is read in
    // after the ones kept and dropped again when it is not kept.
    bool ReadEntity()
    {
        if (!text.SkipBlanks())
            return false;
        bool parameter = text.Eat('%');
        if (parameter && !text.SkipBlanks())
            return false;
        size_t start = entities.size;
        if (!ReadName(&entities) || !text.SkipBlanks())
            return false;
        entities.Add('\0');
        size_t valueStart = entities.size;
        if (text.Peek() == '"' || text.Peek() == '\'') {
            char* value = entities.data + valueStart;
            if (!ReadQuoted(&entities) || std::strchr(value, '%'))
                return false;
            // Character references decode in place: none is shorter than
            // the UTF-8 it stands for.
            char* out = value;
            for (const char* at = value; *at && !entities.full; ++at) {
                const char* end = std::strchr(at, ';');
                if (at[0] != '&' || at[1] != '#' || !end) {
                    *out++ = *at;
                    continue;
                }
                long code = CharCode(at + 1, end);
                if (!IsXmlChar(code))
                    return false;
                out = PutUtf8(out, code);
                at = end;
            }
            if (!entities.full)
                entities.CutTo(out - entities.data);
        } else {
            // Its text is in another file, which is not read: a reference to
            // it stays "&", which no length or namespace takes.
            if (!ReadExternalId())
                return false;
            if (text.SkipBlanks() && text.Peek() == 'N' &&
                !(text.EatWord("NDATA") && text.SkipBlanks() && ReadName(nullptr)))
                return false;
            entities.Add('&');
        }
        text.SkipBlanks();
        if (!text.Eat('>'))
            return false;
        entities.Add('\0');
        if (parameter || entities.full || FindEntity(entities.data + start))
            entities.CutTo(start);
        kept = entities.size;
        return true;
    }

    // The internal subset after '[': declarations, comments and PIs, up to
    // ']'.
    bool SkipInternalSubset()
    {
        for (;;) {
            text.SkipBlanks();
            if (text.Eat(']'))
                return true;
            // Chromium fails on parameter entity references here.
            if (!text.Eat('<'))
                return false;
            if (text.Eat('?')) {
                if (!ReadName(nullptr) || !SkipPiBody())
                    return false;
                continue;
            }
            if (!text.Eat('!'))
                return false;
            if (text.Eat('-')) {
                if (!SkipComment())
                    return false;
                continue;
            }
            if (!ReadWord())
                return false;
            if (word.Is("ENTITY")) {
                if (!ReadEntity())
                    return false;
                continue;
            }
            if (!word.Is("ELEMENT") && !word.Is("ATTLIST") && !word.Is("NOTATION"))
                return false;
            // Up to '>' outside quotes.
            for (;;) {
                long c = text.Peek();
                if (c == '"' || c == '\'') {
                    if (!ReadQuoted(nullptr))
                        return false;
                } else if (c == endOfText || c == '<') {
                    return false;
                } else if (text.Take() == '>') {
                    break;
                }
            }
        }
    }

    bool SkipDoctype()
    {
        if (!text.EatWord("DOCTYPE") || !text.SkipBlanks() || !ReadName(nullptr))
            return false;
        if (text.SkipBlanks() && (text.Peek() == 'S' || text.Peek() == 'P') && !ReadExternalId())
            return false;
        text.SkipBlanks();
        if (text.Eat('[')) {
            if (!SkipInternalSubset())
                return false;
            text.SkipBlanks();
        }
        return text.Eat('>');
    }

    // The XML declaration after "<?xml": version, then encoding and
    // standalone if given, in that order. The encoding is not followed.
    bool SkipDeclaration()
    {
        static const char names[][11] = {"version", "encoding", "standalone"};
        int next = 0;
        for (;;) {
            bool blank = text.SkipBlanks();
            if (text.Eat('?'))
                return next > 0 && text.Eat('>');
            if (!blank || !ReadWord())
                return false;
            while (next < 3 && !word.Is(names[next])) {
                if (next == 0)
                    return false;
                ++next;
            }
            if (next++ == 3)
                return false;
            text.SkipBlanks();
            if (!text.Eat('='))
                return false;
            text.SkipBlanks();
            word.CutTo(0);
            if (!ReadQuoted(&word) || word.full || !IsDeclarationValue(next - 1, word.data))
                return false;
        }
    }

    // Up to the '<' of the root start tag, which is left for ReadRootTag.
    bool SkipProlog()
    {
        bool first = true;
        bool doctype = false;
        for (;;) {
            if (text.SkipBlanks())
                first = false;
            if (!text.Eat('<'))
                return false;
            if (text.Eat('?')) {
                if (!ReadWord())
                    return false;
                bool reserved = SameLetters(word.data, word.size, "xml");
                if (reserved ? !word.Is("xml") || !first || !SkipDeclaration() : !SkipPiBody())
                    return false;
            } else if (text.Eat('!')) {
                bool comment = text.Eat('-');
                if (comment ? !SkipComment() : doctype || !SkipDoctype())
                    return false;
                doctype = doctype || !comment;
                first = false;
                continue;
            } else {
                return true;
            }
            first = false;
        }
    }

    // A reference after '&' in an attribute value, appended to value.
    bool ReadReference(TextBuffer& value)
    {
        if (text.Eat('#')) {
            char reference[16] = {'#'};
            size_t length = 1;
            while (text.Peek() != ';' && text.Peek() < 0x80 && text.Peek() != endOfText && length < 16)
                reference[length++] = char(text.Take());
            long code = CharCode(reference, reference + length);
            if (!text.Eat(';') || !IsXmlChar(code))
                return false;
            value.AddUtf8(code);
            return true;
        }
        if (!ReadWord() || !text.Eat(';'))
            return false;
        return !word.full && ExpandEntity(word.data, value);
    }

    // The text of the entity name, or null.
    const char* FindEntity(const char* name) const
    {
        for (const char* at = entities.data; at < entities.data + kept;) {
            const char* replacement = at + std::strlen(at) + 1;
            if (std::strcmp(name, at) == 0)
                return replacement;
            at = replacement + std::strlen(replacement) + 1;
        }
        return nullptr;
    }

    // Chromium inserts an entity's text as declared (character references
    // already decoded), references to other entities left as they stand.
    bool ExpandEntity(const char* name, TextBuffer& value)
    {
        static const char predefined[][5] = {"lt", "gt", "amp", "apos", "quot"};
        for (int i = 0; i < 5; ++i) {
            if (std::strcmp(name, predefined[i]) == 0) {
                value.Add("<>&'\""[i]);
                return true;
            }
        }
        const char* replacement = FindEntity(name);
        for (const char* c = replacement; c && *c; ++c)
            value.Add(IsBlank((unsigned char)*c) ? ' ' : *c);
        return replacement;
    }

    bool ReadAttributeValue(TextBuffer& value)
    {
        long quote = text.Take();
        if (quote != '"' && quote != '\'')
            return false;
        for (;;) {
            long c = text.Take();
            if (c == endOfText || c == '<' || value.full)
                return false;
            if (c == quote)
                return true;
            if (c == '&') {
                if (!ReadReference(value))
                    return false;
            } else {
                value.AddUtf8(IsBlank(c) ? ' ' : c);
            }
        }
    }

    // The root start tag after its '<': its name and every attribute; a
    // repeated name is an error.
    bool ReadRootTag()
    {
        uint64_t start = text.Taken();
        if (!ReadName(&tag.text))
            return false;
        tag.text.Add('\0');
        for (;;) {
            if (text.Taken() - start > maxSvgRootTag)
                return false;
            bool blank = text.SkipBlanks();
            if (text.Eat('>') || (text.Eat('/') && text.Eat('>')))
                break;
            Attribute attribute = {tag.text.size, 0, nullptr, 0};
            if (!blank || !ReadName(&tag.text))
                return false;
            tag.text.Add('\0');
            text.SkipBlanks();
            if (!text.Eat('='))
                return false;
            text.SkipBlanks();
            attribute.value = tag.text.size;
            if (!ReadAttributeValue(tag.text))
                return false;
            tag.text.Add('\0');
            if (tag.count == maxSvgAttributes)
                return false;
            tag.attributes[tag.count++] = attribute;
        }
        return text.Taken() - start <= maxSvgRootTag && !tag.text.full;
    }

    // Every prefix bound on the root (xml aside), none bound to "", and no
    // two attributes of one name; prefixed ones are named by their namespace
    // and local part.
    bool NamespacesHold()
    {
        static const char xmlNamespace[] = "http://www.w3.org/XML/1998/namespace";
        Attribute* attributes = tag.attributes;
        for (size_t i = 0; i < tag.count; ++i) {
            const char* name = tag.Name(attributes[i]);
            const char* colon = std::strchr(name, ':');
            bool plain = !colon || HasPrefix(name, colon, "xmlns");
            if (!IsQualifiedName(name, colon) || (colon && plain && !*tag.Value(attributes[i])))
                return false;
            const char* ns = plain                            ? nullptr
                             : HasPrefix(name, colon, "xml") ? xmlNamespace
                                                              : Binding(tag, name, colon);
            if (!plain && !ns)
                return false;
            attributes[i].space = ns;
            attributes[i].local = plain ? 0 : colon + 1 - name;
        }
        for (size_t i = 0; i < tag.count; ++i)
            for (size_t j = 0; j < i; ++j) {
                const Attribute& a = attributes[i];
                const Attribute& b = attributes[j];
                if ((a.space == b.space || (a.space && b.space && std::strcmp(a.space, b.space) == 0)) &&
                    std::strcmp(tag.Name(a) + a.local, tag.Name(b) + b.local) == 0)
                    return false;
            }
        return true;
    }

    SvgText text;
    char wordBytes[maxName + 2];
    TextBuffer word{wordBytes, sizeof wordBytes};  // a name or value looked at once, until the next one
    char entityBytes[maxSvgEntityText + 1];
    TextBuffer entities{entityBytes, sizeof entityBytes};  // each entity's name and text, each ending in a NUL
    size_t kept = 0;  // how much of entities the ones kept take
    RootTag tag;
};

}  // namespace

ImageSize ReadSvgSize(HeaderBlock& block)
{
    SvgReader reader(block);
    return reader.Read();
}
