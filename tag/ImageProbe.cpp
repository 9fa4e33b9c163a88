#include "ImageProbe.h"

#include <cstring>

namespace {

const unsigned char gifSignature[4] = {0x47, 0x49, 0x46, 0x38};   // "GIF8"
const unsigned char pngSignature[4] = {0x89, 0x50, 0x4E, 0x47};   // 0x89 "PNG"
const unsigned char jfifSignature[4] = {0xFF, 0xD8, 0xFF, 0xE0};  // SOI, APP0
const unsigned char exifSignature[4] = {0xFF, 0xD8, 0xFF, 0xE1};  // SOI, APP1

const int32_t notFound = -1;

// Fills buffer with exactly count bytes at offset, or reports false; bytes a
// read did not deliver never take part in a dimension.
bool ReadExactly(const ByteSource& source, uint64_t offset, unsigned char* buffer, size_t count)
{
    return source.readAt(source.context, offset, buffer, count) == count;
}

uint32_t LittleEndian16(const unsigned char* bytes) { return bytes[0] | (bytes[1] << 8); }
uint32_t BigEndian16(const unsigned char* bytes) { return (bytes[0] << 8) | bytes[1]; }
uint32_t BigEndian32(const unsigned char* bytes)
{
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3];
}

// The logical screen size of the GIF header.
void ProbeGif(const ByteSource& source, uint64_t fileSize, ImageSize& size)
{
    unsigned char field[4];
    if (fileSize > 8 && ReadExactly(source, 6, field, sizeof field)) {
        size.width = int32_t(LittleEndian16(field));
        size.height = int32_t(LittleEndian16(field + 2));
    }
}

// IHDR's width and height, which PNG places first; taken as signed 32 bits.
void ProbePng(const ByteSource& source, uint64_t fileSize, ImageSize& size)
{
    unsigned char field[8];
    if (fileSize > 24 && ReadExactly(source, 16, field, sizeof field)) {
        size.width = int32_t(BigEndian32(field));
        size.height = int32_t(BigEndian32(field + 4));
    }
}

// Walks the segments from the APP0 or APP1 one until a baseline (C0) or
// progressive (C2) frame. A frame counts only when 9 more bytes follow it.
// Positions are 64-bit and every step moves on by at least 2, so the walk ends
// on every file and never reads past its end.
void ProbeJpeg(const ByteSource& source, uint64_t fileSize, ImageSize& size)
{
    uint64_t position = 2;
    unsigned char segment[9];
    for (;;) {
        if (!ReadExactly(source, position, segment, sizeof segment))
            return;
        position += BigEndian16(segment + 2) + 2;
        if (segment[0] != 0xFF)
            return;
        if (position + 9 > fileSize)
            return;
        if (segment[1] == 0xC0 || segment[1] == 0xC2) {
            size.height = int32_t(BigEndian16(segment + 5));
            size.width = int32_t(BigEndian16(segment + 7));
            return;
        }
    }
}

size_t ReadMemory(void* context, uint64_t offset, unsigned char* buffer, size_t count)
{
    const MemoryBytes& bytes = *static_cast<const MemoryBytes*>(context);
    if (offset >= bytes.size)
        return 0;
    size_t available = bytes.size - size_t(offset);
    size_t delivered = count < available ? count : available;
    std::memcpy(buffer, bytes.data + offset, delivered);
    return delivered;
}

}  // namespace

ImageSize ProbeImageSize(const ByteSource& source, uint64_t fileSize)
{
    ImageSize size = {notFound, notFound};
    unsigned char header[4];
    if (!ReadExactly(source, 0, header, sizeof header))
        return size;
    if (std::memcmp(header, gifSignature, 4) == 0)
        ProbeGif(source, fileSize, size);
    else if (std::memcmp(header, pngSignature, 4) == 0)
        ProbePng(source, fileSize, size);
    else if (std::memcmp(header, jfifSignature, 4) == 0 || std::memcmp(header, exifSignature, 4) == 0)
        ProbeJpeg(source, fileSize, size);
    return size;
}

ByteSource MemoryByteSource(MemoryBytes& bytes)
{
    ByteSource source = {&bytes, ReadMemory};
    return source;
}
