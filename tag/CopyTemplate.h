// The template text and its keyword expansion, one piece of code for both
// widths: char for the ANSI code page, a 16-bit unit type for UTF-16.
// Portable: no Win32.
#pragma once
#include <cstdint>
#include <string>

// A copy of the user's template that the keywords are expanded into in place.
template <typename Char>
class BasicCopyTemplate : public std::basic_string<Char> {
public:
    explicit BasicCopyTemplate(const Char* text) : std::basic_string<Char>(text) {}

    // Replaces every occurrence of key that does not directly follow a '%'.
    // The search goes on after each inserted value, so a value is never
    // searched by its own call, only by later ones.
    void ReplaceKeyword(const Char* key, const Char* value);
};

typedef BasicCopyTemplate<char> CopyTemplate;

// The five keywords in their fixed order: %n, %w, %h, %s, then %%.
template <typename Char>
void ExpandKeywords(BasicCopyTemplate<Char>& text, const Char* fileName, int32_t width, int32_t height,
                    int32_t size);
