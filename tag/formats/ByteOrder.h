// Numbers as file headers store them, from bytes the caller has checked are
// there.
#pragma once
#include <cstdint>

// Each byte is widened to uint32_t before its shift, so a high byte of 0x80 or more never reaches
// a sign bit. Bytes 34 12 give 0x1234 here and 0x3412 in BigEndian16.
inline uint32_t LittleEndian16(const unsigned char* bytes) { return bytes[0] | (uint32_t(bytes[1]) << 8); }
inline uint32_t BigEndian16(const unsigned char* bytes) { return (uint32_t(bytes[0]) << 8) | bytes[1]; }
inline uint32_t LittleEndian24(const unsigned char* bytes)
{
    // Three bytes fill the low 24 bits, so the result is at most 0xFFFFFF.
    return bytes[0] | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16);
}
inline uint32_t LittleEndian32(const unsigned char* bytes)
{
    return (uint32_t(bytes[3]) << 24) | (uint32_t(bytes[2]) << 16) | (uint32_t(bytes[1]) << 8) | bytes[0];
}
inline uint32_t BigEndian32(const unsigned char* bytes)
{
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3];
}
