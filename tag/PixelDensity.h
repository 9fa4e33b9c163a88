// The pixel density a file's name claims (logo@2x.png, icon@1.5x.png) and a
// drawn size in CSS pixels under it, in exact decimal arithmetic. Portable:
// no Win32.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

// A density as its decimal digits without the point (leading zeros gone)
// and how many of them follow the point: 1.5 is {"15", 1}. None found: no
// digits. A file name holds at most 255 units, so the digits fit.
struct PixelDensity {
    static constexpr size_t maxDigits = 255;
    char digits[maxDigits];
    size_t digitCount = 0;
    size_t fractionDigits = 0;
    bool Found() const { return digitCount > 0; }
    std::string_view Digits() const { return std::string_view(digits, digitCount); }
};

// The density of a name whose part before its extension (what follows the
// last dot) ends in '@', a decimal number greater than 0 (digits with at
// most one point) and 'x' or 'X'; none for any other name (and for a number
// of more digits than a file name can hold).
template <typename Unit>
PixelDensity DensityOfName(std::basic_string_view<Unit> name);

// drawn divided by the density, rounded half up, never below 1; -1 stays -1,
// and so does a quotient past 2^31 - 1 (a density below 1 can make one).
// Without a density, drawn as it is.
int32_t CssPixels(int32_t drawn, const PixelDensity& density);
