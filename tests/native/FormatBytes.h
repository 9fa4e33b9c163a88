// Byte fixtures for the format tests: numbers appended in either order,
// four-character codes, and chunks or boxes around a body.
#pragma once
#include "CountingFile.h"

#include <string>

inline void Le(Bytes& bytes, uint64_t value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes.push_back(uint8_t(value >> (8 * i)));
}

inline void Be(Bytes& bytes, uint64_t value, int width)
{
    for (int i = width - 1; i >= 0; --i)
        bytes.push_back(uint8_t(value >> (8 * i)));
}

inline void Text(Bytes& bytes, const std::string& text) { bytes.insert(bytes.end(), text.begin(), text.end()); }

inline Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes joined;
    for (const Bytes& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

inline Bytes Cut(Bytes bytes, size_t length)
{
    bytes.resize(length);
    return bytes;
}
