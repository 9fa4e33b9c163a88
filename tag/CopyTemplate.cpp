#include "CopyTemplate.h"

#include <charconv>
#include <cwchar>

template <typename Char>
void BasicCopyTemplate<Char>::ReplaceKeyword(const Char* key, const Char* value)
{
    typedef typename std::basic_string<Char>::size_type Size;
    const Size keyLength = std::char_traits<Char>::length(key);
    const Size valueLength = std::char_traits<Char>::length(value);
    Size position = 0;
    for (;;) {
        Size found = this->find(key, position, keyLength);
        if (found == std::basic_string<Char>::npos)
            return;
        if (found > 0 && (*this)[found - 1] == Char('%')) {
            position = found + keyLength;
        } else {
            this->replace(found, keyLength, value, valueLength);
            position = found + valueLength;
        }
    }
}

namespace {

// A keyword of '%' and one ASCII letter in the text's own units.
template <typename Char>
struct Keyword {
    explicit Keyword(char letter) : units{Char('%'), Char(letter), Char(0)} {}
    Char units[3];
};

// std::to_chars rather than a printf: the program carries no printf family.
template <typename Char>
void ReplaceWithNumber(BasicCopyTemplate<Char>& text, char letter, int32_t number)
{
    char digits[12];  // "-2147483648"
    char* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    Char units[12];
    size_t length = 0;
    for (const char* digit = digits; digit != end; ++digit)
        units[length++] = Char(*digit);
    units[length] = Char(0);
    text.ReplaceKeyword(Keyword<Char>(letter).units, units);
}

}  // namespace

template <typename Char>
void ExpandKeywords(BasicCopyTemplate<Char>& text, const Char* fileName, int32_t width, int32_t height,
                    int32_t size)
{
    text.ReplaceKeyword(Keyword<Char>('n').units, fileName);
    ReplaceWithNumber(text, 'w', width);
    ReplaceWithNumber(text, 'h', height);
    ReplaceWithNumber(text, 's', size);
    const Char percent[] = {Char('%'), Char(0)};
    text.ReplaceKeyword(Keyword<Char>('%').units, percent);
}

// The widths the program and its tests use: ANSI bytes, and UTF-16 as
// char16_t (portable code and native tests) or wchar_t (Win32, 16 bits).
#define PINDLE_COPY_TEMPLATE_FOR(Char)                                                                     \
    template class BasicCopyTemplate<Char>;                                                                  \
    template void ExpandKeywords<Char>(BasicCopyTemplate<Char>&, const Char*, int32_t, int32_t, int32_t);
PINDLE_COPY_TEMPLATE_FOR(char)
PINDLE_COPY_TEMPLATE_FOR(char16_t)
#if WCHAR_MAX == 0xFFFF
PINDLE_COPY_TEMPLATE_FOR(wchar_t)
#endif
