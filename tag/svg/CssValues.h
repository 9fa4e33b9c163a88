// CSS values of the SVG root's attributes and style: numbers, lengths with
// their units and calc(), and the font size that em and rem follow. The
// values are NUL-terminated (an XML value holds no NUL), so no scan needs a
// length.
#pragma once
#include "RegisterArguments.h"
#include <cstddef>

inline char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// An ASCII letter, either case: setting the case bit gives a lower one.
inline bool IsLetter(char c) { return unsigned((c | 32) - 'a') < 26; }
SVG_REGS inline bool IsCssBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
SVG_REGS const char* SkipCssBlanks(const char* at);

// [at, at + length) is word (lower case), ASCII case aside.
SVG_REGS bool SameLetters(const char* at, size_t length, const char* word);

// The CSS number at at: sign, digits, fraction, exponent. Moves at past it;
// false (at unchanged) when none starts there.
SVG_REGS bool ReadNumber(const char*& at, double& value);

// A CSS length's value: px, a size of its own that fonts decide (ex, ch,
// percent inside calc()), a percentage (px holds it), or none (absent,
// invalid, auto).
struct Length {
    enum Kind { none, known, fontBound, percent } kind;
    double px;
};

// A length attribute's value as Chromium reads width and height: em and rem
// at fontSize, which -1 makes fontBound.
SVG_REGS Length ParseLength(const char* text, double fontSize);

// The root's font size for em and rem: its font-size attribute, overridden
// by font-size or the font shorthand in its style attribute (the last one
// given, an !important one before any other); 16 when none gives one, -1
// when the one given depends on the font or the system. style is changed in
// place (its comments blanked, values cut off).
SVG_REGS double FontSizeOf(char* attribute, char* style);
