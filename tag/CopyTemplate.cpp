#include "CopyTemplate.h"

#include <charconv>
#include <cwchar>

namespace {

template <typename Char>
void AppendNumber(std::basic_string<Char>& text, int32_t number)
{
    // std::to_chars rather than a printf: the program carries no printf family.
    char digits[12];  // "-2147483648"
    char* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    for (const char* digit = digits; digit != end; ++digit)
        text += Char(*digit);
}

// Calls expand(letter) for each keyword the expansion expands and
// literal(units) for the text around them, in order.
template <typename Char, typename Keyword, typename Literal>
void WalkTemplate(std::basic_string_view<Char> text, Keyword keyword, Literal literal)
{
    const Char percent = Char('%');
    size_t index = 0;
    while (index < text.size()) {
        if (text[index] != percent) {
            size_t next = text.find(percent, index);
            if (next == text.npos)
                next = text.size();
            literal(text.substr(index, next - index));
            index = next;
            continue;
        }
        size_t run = 1;
        while (index + run < text.size() && text[index + run] == percent)
            ++run;
        if (run >= 2) {
            literal(text.substr(index, run - 1));
            index += run;
            // The character after the run is the text's own: the loop reads
            // it as a literal, or as the start of another run if it is '%'.
            // A run ends only where the character is not '%', so no '%' follows.
            continue;
        }
        const Char after = index + 1 < text.size() ? text[index + 1] : Char(0);
        switch (after) {
        case Char('n'):
        case Char('u'):
        case Char('a'):
        case Char('w'):
        case Char('h'):
        case Char('W'):
        case Char('H'):
        case Char('s'):
            keyword(char(after));
            index += 2;
            break;
        default:
            literal(text.substr(index, 1));
            ++index;
        }
    }
}

}  // namespace

template <typename Char>
std::basic_string<Char> ExpandTemplate(std::basic_string_view<Char> templateText, const KeywordValues<Char>& values)
{
    std::basic_string<Char> text;
    text.reserve(templateText.size() + values.name.size() * 2);
    auto keyword = [&](char letter) {
        switch (letter) {
        case 'n':
            text += values.name;
            break;
        case 'u':
            text += values.urlName;
            break;
        case 'a':
            text += values.htmlName;
            break;
        case 'w':
            AppendNumber(text, values.width);
            break;
        case 'h':
            AppendNumber(text, values.height);
            break;
        case 'W':
            AppendNumber(text, values.cssWidth);
            break;
        case 'H':
            AppendNumber(text, values.cssHeight);
            break;
        default:
            AppendNumber(text, values.size);
        }
    };
    WalkTemplate(templateText, keyword, [&](std::basic_string_view<Char> units) { text += units; });
    return text;
}

template <typename Char>
bool UsesKeyword(std::basic_string_view<Char> templateText, char letter)
{
    bool used = false;
    WalkTemplate(templateText, [&](char found) { used = used || found == letter; }, [](std::basic_string_view<Char>) {});
    return used;
}

// The widths the program and its tests use: ANSI bytes, and UTF-16 as
// char16_t (portable code and native tests) or wchar_t (Win32, 16 bits).
#define PINDLE_COPY_TEMPLATE_FOR(Char)                                                                        \
    template std::basic_string<Char> ExpandTemplate<Char>(std::basic_string_view<Char>, const KeywordValues<Char>&); \
    template bool UsesKeyword<Char>(std::basic_string_view<Char>, char);
PINDLE_COPY_TEMPLATE_FOR(char)
PINDLE_COPY_TEMPLATE_FOR(char16_t)
#if WCHAR_MAX == 0xFFFF
PINDLE_COPY_TEMPLATE_FOR(wchar_t)
#endif
