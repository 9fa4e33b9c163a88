// The template's keyword expansion, one piece of code for both widths: char
// for the ANSI code page, a 16-bit unit type for UTF-16. Portable: no Win32.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// What the keywords stand for, in the text's own width: %n the file name,
// %u the name as a URL path segment, %a the name as HTML text, %w %h the
// size, %W %H the size in CSS pixels, %s the file's size in bytes.
template <typename Char>
struct KeywordValues {
    std::basic_string_view<Char> name;
    std::basic_string_view<Char> urlName;
    std::basic_string_view<Char> htmlName;
    int32_t width, height, size;
    int32_t cssWidth, cssHeight;
};

// The template with its keywords expanded in one pass, left to right, so
// that nothing a keyword puts in is read again. A run of k >= 2 '%' gives
// k - 1 '%' and leaves the character after it as it is; a lone '%' before
// n, u, a, w, h, W, H or s expands; any other '%' stays.
template <typename Char>
std::basic_string<Char> ExpandTemplate(std::basic_string_view<Char> templateText, const KeywordValues<Char>& values);

// Whether the template uses the keyword of letter anywhere the expansion
// would expand it, so that a value nobody asks for need not be made.
template <typename Char>
bool UsesKeyword(std::basic_string_view<Char> templateText, char letter);
