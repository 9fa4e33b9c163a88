// The template text and its keyword expansion. Portable: no Win32.
#pragma once
#include <cstdint>
#include <string>

// A copy of the user's template that the keywords are expanded into in place.
class CopyTemplate : public std::string {
public:
    explicit CopyTemplate(const char* text) : std::string(text) {}

    // Replaces every occurrence of key that does not directly follow a '%'.
    // The search goes on after each inserted value, so a value is never
    // searched by its own call, only by later ones.
    void ReplaceKeyword(const char* key, const char* value);
};

// The five keywords in their fixed order: %n, %w, %h, %s, then %%.
void ExpandKeywords(CopyTemplate& text, const char* fileName, int32_t width, int32_t height, int32_t size);
