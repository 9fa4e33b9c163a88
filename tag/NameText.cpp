/*
 * Turns a UTF-16 file name into text that can stand in a URL path segment or in HTML, each in two
 * forms: one in the name's own units and one in code page bytes. The same-width forms walk the
 * name unit by unit, escaping ASCII characters alone. The code page forms decode whole characters
 * first, ask the caller's CodePageBytes function for their bytes, and fall back to an ASCII escape
 * where it has none. No state is kept between calls.
 */
#include "NameText.h"

#include <charconv>
#include <cstdint>
#include <cwchar>

namespace {

const char hexDigits[] = "0123456789ABCDEF";
const char32_t replacement = 0xFFFD;

// The characters a URL path segment in an HTML attribute, a CSS url() and a
// Markdown link destination must not hold as they are.
bool NeedsPercent(char32_t character)
{
    if (character <= 0x1F || character == 0x7F)
        return true;
    switch (character) {
    // '%' is escaped too, so a name holding "%41" becomes "%2541" and decodes back to itself, not
    // to "A".
    case '%': case '#': case '?': case '&': case ' ': case '(': case ')': case '[': case ']':
    case '`': case '\'': case '"': case '<': case '>':
        return true;
    default:
        return false;
    }
}

// byte must be at most 255, since its high half indexes the 16 digits: 0x20 gives "%20".
template <typename Text>
void AppendPercentByte(Text& text, unsigned byte)
{
    text += typename Text::value_type('%');
    text += typename Text::value_type(hexDigits[byte >> 4]);
    text += typename Text::value_type(hexDigits[byte & 15]);
}

// Percent-encodes the character's UTF-8 bytes: U+00E9 gives C3 A9, so "%C3%A9".
void AppendPercentUtf8(std::string& text, char32_t character)
{
    unsigned char bytes[4];
    size_t count;
    if (character < 0x80) {
        bytes[0] = (unsigned char)character;
        count = 1;
    } else if (character < 0x800) {
        bytes[0] = (unsigned char)(0xC0 | (character >> 6));
        bytes[1] = (unsigned char)(0x80 | (character & 0x3F));
        count = 2;
    } else if (character < 0x10000) {
        bytes[0] = (unsigned char)(0xE0 | (character >> 12));
        bytes[1] = (unsigned char)(0x80 | ((character >> 6) & 0x3F));
        bytes[2] = (unsigned char)(0x80 | (character & 0x3F));
        count = 3;
    } else {
        bytes[0] = (unsigned char)(0xF0 | (character >> 18));
        bytes[1] = (unsigned char)(0x80 | ((character >> 12) & 0x3F));
        bytes[2] = (unsigned char)(0x80 | ((character >> 6) & 0x3F));
        bytes[3] = (unsigned char)(0x80 | (character & 0x3F));
        count = 4;
    }
    for (size_t i = 0; i < count; ++i)
        AppendPercentByte(text, bytes[i]);
}

void AppendDecimalReference(std::string& text, char32_t character)
{
    // Eight digits suffice: the largest code point, 0x10FFFF, is 1114111, seven digits.
    char digits[8];
    char* end = std::to_chars(digits, digits + sizeof digits, uint32_t(character)).ptr;
    text += "&#";
    text.append(digits, end);
    text += ';';
}

// Calls each(character, isLoneSurrogate) for each code point of a UTF-16
// name; a unit of a pair that has no partner is a lone surrogate.
template <typename Unit, typename Each>
void ForEachCharacter(std::basic_string_view<Unit> name, Each each)
{
    for (size_t index = 0; index < name.size(); ++index) {
        const char32_t unit = char32_t(name[index]);
        // The bound is tested before the next unit is read, so a high surrogate ending the name
        // counts as lone.
        if (unit >= 0xD800 && unit <= 0xDBFF && index + 1 < name.size() && char32_t(name[index + 1]) >= 0xDC00 &&
            char32_t(name[index + 1]) <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
            each(0x10000 + ((unit - 0xD800) << 10) + (char32_t(name[index + 1]) - 0xDC00), false);
            ++index;
        } else {
            each(unit, unit >= 0xD800 && unit <= 0xDFFF);
        }
    }
}

// Appends the code page's bytes for character, or false where it has none.
// ASCII is every ANSI code page's own, byte for byte: no need to ask.
bool AppendCodePageBytes(std::string& text, char32_t character, bool lone, CodePageBytes codePage)
{
    if (character < 0x80) {
        text += char(character);
        return true;
    }
    char bytes[4];
    // A lone surrogate is never put to codePage. The function may write at most 4 bytes, and a
    // count of 0 leaves text unchanged, so the caller can append its escape.
    const size_t count = lone ? 0 : codePage(character, bytes);
    text.append(bytes, count);
    return count > 0;
}

}  // namespace

// Going by units is enough: all that needs escaping is below 0x80, so surrogate halves are copied
// through in order.
template <typename Unit>
std::basic_string<Unit> UrlSegment(std::basic_string_view<Unit> name)
{
    std::basic_string<Unit> text;
    for (Unit unit : name) {
        if (NeedsPercent(char32_t(unit)))
            AppendPercentByte(text, unsigned(unit));
        else
            text += unit;
    }
    return text;
}

template <typename Unit>
std::string AnsiUrlSegment(std::basic_string_view<Unit> name, CodePageBytes codePage)
{
    std::string text;
    ForEachCharacter(name, [&](char32_t character, bool lone) {
        // This test must come before the code page step, which would append ASCII such as '%' or a
        // space raw.
        if (NeedsPercent(character))
            AppendPercentByte(text, unsigned(character));
        else if (!AppendCodePageBytes(text, character, lone, codePage))
            AppendPercentUtf8(text, lone ? replacement : character);
    });
    return text;
}

template <typename Unit>
std::basic_string<Unit> HtmlText(std::basic_string_view<Unit> name)
{
    std::basic_string<Unit> text;
    for (Unit unit : name) {
        // One pass over name, so the '&' of an inserted reference is not escaped again: "a&b"
        // gives "a&amp;b".
        const char* reference = unit == Unit('&') ? "&amp;" : unit == Unit('\'') ? "&#39;" : nullptr;
        if (reference == nullptr) {
            text += unit;
            continue;
        }
        for (; *reference != '\0'; ++reference)
            text += Unit(*reference);
    }
    return text;
}

// A character the code page lacks stays readable as a number: U+1F600 gives "&#128512;", a lone
// surrogate "&#65533;".
template <typename Unit>
std::string AnsiHtmlText(std::basic_string_view<Unit> name, CodePageBytes codePage)
{
    std::string text;
    ForEachCharacter(name, [&](char32_t character, bool lone) {
        if (character == '&')
            text += "&amp;";
        else if (character == '\'')
            text += "&#39;";
        else if (!AppendCodePageBytes(text, character, lone, codePage))
            AppendDecimalReference(text, lone ? replacement : character);
    });
    return text;
}

// The template bodies are visible only here, so a unit type needs a line below to link elsewhere.
// wchar_t gets one only where it is 16 bits wide, as the surrogate decoding expects.
#define PINDLE_NAME_TEXT_FOR(Unit)                                                                   \
    template std::basic_string<Unit> UrlSegment<Unit>(std::basic_string_view<Unit>);                \
    template std::string AnsiUrlSegment<Unit>(std::basic_string_view<Unit>, CodePageBytes);         \
    template std::basic_string<Unit> HtmlText<Unit>(std::basic_string_view<Unit>);                  \
    template std::string AnsiHtmlText<Unit>(std::basic_string_view<Unit>, CodePageBytes);
PINDLE_NAME_TEXT_FOR(char16_t)
#if WCHAR_MAX == 0xFFFF
PINDLE_NAME_TEXT_FOR(wchar_t)
#endif
