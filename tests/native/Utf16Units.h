// UTF-16 strings for the tests of the pieces that take both widths.
#pragma once
#include <string>

// An ASCII text as UTF-16 units.
inline std::u16string Units(const char* ascii)
{
    return std::u16string(ascii, ascii + std::char_traits<char>::length(ascii));
}

// UTF-16 units shown for a failure message: ASCII as it is, others as <N>.
inline std::string Shown(const std::u16string& units)
{
    std::string shown;
    for (char16_t unit : units)
        shown += unit < 0x80 ? std::string(1, char(unit)) : "<" + std::to_string(unsigned(unit)) + ">";
    return shown;
}
