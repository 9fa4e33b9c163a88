// Fuzzes the keyword expansion, in both widths, against a plain model of the
// keyword rules that first cuts the template into tokens and then renders
// them, and against the replace-in-turn expander the program had wherever
// the two must agree (a name without '%', no %u or %a in the template). It
// also checks the name's URL and HTML forms by decoding them back.
//
// Input: one selector byte, three 32-bit numbers (width, height, size), then
// the template, a NUL, and the file name (NULs end C strings, so the name
// stops at the next NUL). With the selector's low bit set, the bytes after
// the numbers are a name alone, for its URL and HTML forms (always UTF-16).
// With the selector's second bit set, the strings are UTF-16: each unit two
// bytes, low byte first, ended by a zero unit, and the char16_t expansion is
// checked.
#include "tag/CopyTemplate.h"
#include "tag/NameText.h"
#include "tag/PixelDensity.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

namespace {

// ASCII text (keywords, digits) in the units of either width.
template <typename Char>
std::basic_string<Char> Ascii(const std::string& text)
{
    return std::basic_string<Char>(text.begin(), text.end());
}

// A token of the template: text as it stands, or a keyword's letter.
template <typename Char>
struct Token {
    bool keyword;
    std::basic_string<Char> text;
};

template <typename Char>
std::vector<Token<Char>> Tokens(const std::basic_string<Char>& text)
{
    const std::string letters = "nuawhsWH";
    std::vector<Token<Char>> tokens;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = at;
        while (end < text.size() && text[end] == Char('%'))
            ++end;
        const size_t run = end - at;
        if (run == 0) {
            tokens.push_back({false, text.substr(at, 1)});
            at += 1;
        } else if (run == 1 && end < text.size() && text[end] < 0x80 &&
                   letters.find(char(text[end])) != std::string::npos) {
            tokens.push_back({true, text.substr(end, 1)});
            at = end + 1;
        } else if (run == 1) {
            tokens.push_back({false, text.substr(at, 1)});
            at = end;
        } else {
            tokens.push_back({false, std::basic_string<Char>(run - 1, Char('%'))});
            if (end < text.size())
                tokens.push_back({false, text.substr(end, 1)});
            at = end + 1;
        }
    }
    return tokens;
}

template <typename Char>
std::basic_string<Char> ModelExpand(const std::basic_string<Char>& text, const std::basic_string<Char>& name,
                                    const std::basic_string<Char>& url, const std::basic_string<Char>& html,
                                    int32_t width, int32_t height, int32_t size, int32_t cssWidth, int32_t cssHeight)
{
    std::basic_string<Char> out;
    for (const Token<Char>& token : Tokens(text)) {
        if (!token.keyword) {
            out += token.text;
            continue;
        }
        switch (char(token.text[0])) {
        case 'n': out += name; break;
        case 'u': out += url; break;
        case 'a': out += html; break;
        case 'w': out += Ascii<Char>(std::to_string(width)); break;
        case 'h': out += Ascii<Char>(std::to_string(height)); break;
        case 'W': out += Ascii<Char>(std::to_string(cssWidth)); break;
        case 'H': out += Ascii<Char>(std::to_string(cssHeight)); break;
        default: out += Ascii<Char>(std::to_string(size));
        }
    }
    return out;
}

// The expander the program had: each keyword replaced in turn over the
// whole text where no '%' stands before it, %% last.
template <typename Char>
std::basic_string<Char> ReplaceInTurn(const std::basic_string<Char>& text, const std::basic_string<Char>& key,
                                      const std::basic_string<Char>& value)
{
    std::basic_string<Char> out;
    size_t index = 0;
    while (index < text.size()) {
        if (text.compare(index, key.size(), key) == 0) {
            bool afterPercent = !out.empty() && out.back() == Char(0x25);
            out += afterPercent ? key : value;
            index += key.size();
        } else {
            out += text[index];
            ++index;
        }
    }
    return out;
}

template <typename Char>
std::basic_string<Char> ExpandInTurn(const std::basic_string<Char>& text, const std::basic_string<Char>& name,
                                     int32_t width, int32_t height, int32_t size)
{
    std::basic_string<Char> result = ReplaceInTurn(text, Ascii<Char>("%n"), name);
    result = ReplaceInTurn(result, Ascii<Char>("%w"), Ascii<Char>(std::to_string(width)));
    result = ReplaceInTurn(result, Ascii<Char>("%h"), Ascii<Char>(std::to_string(height)));
    result = ReplaceInTurn(result, Ascii<Char>("%s"), Ascii<Char>(std::to_string(size)));
    return ReplaceInTurn(result, Ascii<Char>("%%"), Ascii<Char>("%"));
}

// The next zero-ended piece of the input, advancing past its terminator:
// bytes, or UTF-16 units of two bytes each, low byte first.
std::string TakeString(const uint8_t*& cursor, const uint8_t* end, std::string*)
{
    const uint8_t* start = cursor;
    while (cursor < end && *cursor != 0)
        ++cursor;
    std::string piece(reinterpret_cast<const char*>(start), size_t(cursor - start));
    if (cursor < end)
        ++cursor;
    return piece;
}

std::u16string TakeString(const uint8_t*& cursor, const uint8_t* end, std::u16string*)
{
    std::u16string piece;
    while (end - cursor >= 2) {
        char16_t unit = char16_t(cursor[0] | (cursor[1] << 8));
        cursor += 2;
        if (unit == 0)
            return piece;
        piece += unit;
    }
    cursor = end;
    return piece;
}

template <typename Text>
Text Take(const uint8_t*& cursor, const uint8_t* end)
{
    return TakeString(cursor, end, static_cast<Text*>(nullptr));
}

std::string Shown(const std::string& text) { return text; }

std::string Shown(const std::u16string& text)
{
    std::string shown;
    for (char16_t unit : text) {
        char hex[8];
        std::snprintf(hex, sizeof hex, unit >= 0x20 && unit < 0x7F ? "%c" : "<%04X>", unsigned(unit));
        shown += hex;
    }
    return shown;
}

template <typename Text>
[[noreturn]] void Fail(const char* what, const Text& got, const Text& expected)
{
    std::fprintf(stderr, "keyword fault: %s\n  got:      [%s]\n  expected: [%s]\n", what, Shown(got).c_str(),
                 Shown(expected).c_str());
    std::abort();
}

int32_t TakeNumber(const uint8_t* bytes)
{
    uint32_t value = uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) |
                     (uint32_t(bytes[3]) << 24);
    int32_t number;
    std::memcpy(&number, &value, sizeof number);
    return number;
}

template <typename Char>
void CheckExpansion(int32_t width, int32_t height, int32_t fileSize, const uint8_t* cursor, const uint8_t* end)
{
    typedef std::basic_string<Char> Text;
    const Text templateText = Take<Text>(cursor, end);
    const Text name = Take<Text>(cursor, end);
    const Text url = Ascii<Char>("<url>") + name, html = Ascii<Char>("<html>") + name;
    const int32_t cssWidth = width / 3, cssHeight = ~height;
    const Text expanded = ExpandTemplate(std::basic_string_view<Char>(templateText),
                                         KeywordValues<Char>{name, url, html, width, height, fileSize,
                                                             cssWidth, cssHeight});
    const Text expected = ModelExpand(templateText, name, url, html, width, height, fileSize, cssWidth, cssHeight);
    if (expanded != expected)
        Fail("ExpandTemplate differs from the keyword rules", expanded, expected);
    bool newKeywords = false;
    for (char letter : {'u', 'a', 'W', 'H'})
        newKeywords = newKeywords || UsesKeyword(std::basic_string_view<Char>(templateText), letter);
    if (name.find(Char('%')) == Text::npos && !newKeywords) {
        const Text before = ExpandInTurn(templateText, name, width, height, fileSize);
        if (expanded != before)
            Fail("ExpandTemplate differs from the expander of old for a name without %", expanded, before);
    }
}

// The code page of the URL check: ASCII alone, so every other character is
// percent-encoded UTF-8.
size_t AsciiOnly(char32_t character, char* bytes)
{
    if (character >= 0x80)
        return 0;
    bytes[0] = char(character);
    return 1;
}

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// The name as UTF-8, each lone surrogate as U+FFFD.
std::string Utf8Of(const std::u16string& name)
{
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        char32_t c = name[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < name.size() && name[i + 1] >= 0xDC00 && name[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (name[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        AppendUtf8(out, c);
    }
    return out;
}

const char16_t kept[] = u"%#?& ()[]`'\"<>";

bool MustBeEncoded(char16_t unit)
{
    return unit <= 0x1F || unit == 0x7F || std::u16string(kept).find(unit) != std::u16string::npos;
}

// Percent-decodes text, failing on a '%' not followed by two upper-case hex
// digits; units stay as they are.
template <typename Text>
Text PercentDecoded(const Text& text, const std::u16string& name)
{
    Text out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        auto hex = [](unsigned unit) -> int {
            return unit >= '0' && unit <= '9' ? int(unit - '0') : unit >= 'A' && unit <= 'F' ? int(unit - 'A' + 10) : -1;
        };
        if (i + 2 >= text.size() + 0 || hex(unsigned(text[i + 1])) < 0 || hex(unsigned(text[i + 2])) < 0)
            Fail("a '%' that starts no escape", Shown(name), std::string());
        out += typename Text::value_type(hex(unsigned(text[i + 1])) * 16 + hex(unsigned(text[i + 2])));
        i += 2;
    }
    return out;
}

// The density rule as a pattern over the name's part before its last dot,
// and the quotient in 128-bit integers, for densities of up to 18 digits.
void CheckDensity(const std::u16string& name, int32_t drawn)
{
    std::string narrow;
    for (char16_t unit : name)
        narrow += unit < 0x80 ? char(unit) : '\x01';
    const size_t dot = narrow.rfind('.');
    const std::string stem = dot == std::string::npos ? narrow : narrow.substr(0, dot);
    // [\s\S], not ".": a name may hold line ends in this harness.
    static const std::regex rule("^[\\s\\S]*@([0-9]*\\.?[0-9]*)[xX]$");
    std::smatch found;
    std::string digits;
    size_t fraction = 0;
    if (std::regex_match(stem, found, rule)) {
        const std::string number = found[1].str();
        const size_t point = number.find('.');
        fraction = point == std::string::npos ? 0 : number.size() - point - 1;
        for (char c : number)
            if (c != '.')
                digits += c;
        digits.erase(0, digits.find_first_not_of('0') == std::string::npos ? digits.size()
                                                                              : digits.find_first_not_of('0'));
        // More digits than a file name can hold claim nothing.
        if (digits.size() > 255 || fraction > 255)
            digits.clear();
    }
    const PixelDensity density = DensityOfName(std::u16string_view(name));
    if (density.Digits() != digits || (!digits.empty() && density.fractionDigits != fraction))
        Fail("the density differs from the rule", name, Ascii<char16_t>(digits));
    const int32_t css = CssPixels(drawn, density);
    int64_t expected = drawn;
    if (!digits.empty() && drawn >= 0) {
        if (digits.size() > 18 || fraction > 18)
            return;
        unsigned __int128 divisor = std::stoull(digits), scaled = (unsigned __int128)drawn;
        for (size_t i = 0; i < fraction; ++i)
            scaled *= 10;
        const unsigned __int128 quotient = (2 * scaled + divisor) / (2 * divisor);
        expected = quotient > 0x7FFFFFFF ? -1 : quotient < 1 ? 1 : int64_t(quotient);
    }
    if (css != expected)
        Fail("the CSS pixels differ from exact division", name, Ascii<char16_t>(std::to_string(expected)));
}

void CheckNameForms(int32_t drawn, const uint8_t* cursor, const uint8_t* end)
{
    const std::u16string name = Take<std::u16string>(cursor, end);
    CheckDensity(name, drawn);
    const std::u16string url = UrlSegment(std::u16string_view(name));
    for (char16_t unit : url)
        if (unit != '%' && MustBeEncoded(unit))
            Fail("a unit %u must not hold stands in it", url, name);
    if (PercentDecoded(url, name) != name)
        Fail("%u does not decode back to the name", url, name);
    const std::string ansiUrl = AnsiUrlSegment(std::u16string_view(name), AsciiOnly);
    for (char byte : ansiUrl)
        if ((unsigned char)byte >= 0x80 || (byte != '%' && MustBeEncoded(char16_t((unsigned char)byte))))
            Fail("a byte the ASCII %u must not hold stands in it", Shown(name), ansiUrl);
    if (PercentDecoded(ansiUrl, name) != Utf8Of(name))
        Fail("the ASCII %u does not decode to the name's UTF-8", Shown(name), ansiUrl);

    std::u16string html = HtmlText(std::u16string_view(name));
    std::u16string decoded;
    for (size_t i = 0; i < html.size(); ++i) {
        if (html[i] == '&') {
            if (html.compare(i, 5, u"&amp;") == 0) {
                decoded += u'&';
                i += 4;
            } else if (html.compare(i, 5, u"&#39;") == 0) {
                decoded += u'\'';
                i += 4;
            } else {
                Fail("a bare '&' in %a", html, name);
            }
        } else if (html[i] == '\'') {
            Fail("a bare quote in %a", html, name);
        } else {
            decoded += html[i];
        }
    }
    if (decoded != name)
        Fail("%a does not decode back to the name", html, name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 13)
        return 0;
    const uint8_t selector = data[0];
    int32_t width = TakeNumber(data + 1);
    int32_t height = TakeNumber(data + 5);
    int32_t fileSize = TakeNumber(data + 9);
    if (selector & 1)
        CheckNameForms(width, data + 13, data + size);
    else if (selector & 2)
        CheckExpansion<char16_t>(width, height, fileSize, data + 13, data + size);
    else
        CheckExpansion<char>(width, height, fileSize, data + 13, data + size);
    return 0;
}
