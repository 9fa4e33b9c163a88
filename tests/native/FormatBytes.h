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

// An ISO-BMFF box: its 32-bit size, its type, its data.
inline Bytes Box(const std::string& type, const Bytes& data)
{
    Bytes bytes;
    Be(bytes, 8 + data.size(), 4);
    Text(bytes, type);
    return Join({bytes, data});
}

// A full box: version and flags before the data.
inline Bytes FullBox(const std::string& type, uint8_t version, uint32_t flags, const Bytes& data)
{
    Bytes head = {version};
    Be(head, flags, 3);
    return Box(type, Join({head, data}));
}
