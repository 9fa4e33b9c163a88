#include "BmpSize.h"

#include "ByteOrder.h"
#include "HeaderBlock.h"

namespace {

const uint64_t infoHeaderAt = 14;
const uint32_t os2CoreHeader = 12;  // 16-bit sizes, no compression field
const uint32_t maxSide = 65535;
const uint32_t maxTopDownHeight = 1000000;  // the side limit is checked before the sign

// The header sizes decoders take: the OS/2 1.x core, the Windows ones, and
// any OS/2 2.x header (16 to 64 bytes, a multiple of 4, or 42 or 46).
bool IsWindowsHeader(uint32_t size) { return size == 40 || size == 52 || size == 56 || size == 108 || size == 124; }
bool IsOs2Header(uint32_t size)
{
    return !IsWindowsHeader(size) && size >= 16 && size <= 64 && (size % 4 == 0 || size == 42 || size == 46);
}

// Each compression with the bit depths it is drawn with; RLE24 only in an
// OS/2 2.x header.
bool DepthFits(uint32_t compression, uint32_t depth, bool os2)
{
    switch (compression) {
    case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16 || depth == 24 || depth == 32;
    case 1: return depth == 8;
    case 2: return depth == 4;
    case 3: case 6: return depth == 16 || depth == 32;
    case 4: return os2 && depth == 24;
    default: return false;
    }
}

}  // namespace

bool IsBmp(HeaderBlock& block)
{
    const unsigned char* head = block.At(0, 2);
    return head && head[0] == 'B' && head[1] == 'M';
}

// The info header after the 14-byte file header, whole: its size names its
// kind. A negative height draws top-down at its magnitude, which escapes the
// 65,535 limit. The colour table and pixels are not looked at.
ImageSize ReadBmpSize(HeaderBlock& block)
{
    const unsigned char* sizeField = block.At(infoHeaderAt, 4);
    if (!sizeField)
        return noImageSize;
    const uint32_t headerSize = LittleEndian32(sizeField);
    const bool os2 = IsOs2Header(headerSize);
    if (headerSize != os2CoreHeader && !os2 && !IsWindowsHeader(headerSize))
        return noImageSize;
    const unsigned char* info = block.At(infoHeaderAt, headerSize);
    if (!info)
        return noImageSize;
    if (headerSize == os2CoreHeader) {
        uint32_t depth = LittleEndian16(info + 10);
        if (depth != 1 && depth != 4 && depth != 8 && depth != 24)
            return noImageSize;
        return DrawnSize(LittleEndian16(info + 4), LittleEndian16(info + 6));
    }
    const int32_t width = int32_t(LittleEndian32(info + 4));
    const int32_t height = int32_t(LittleEndian32(info + 8));
    const uint32_t depth = LittleEndian16(info + 14);
    const uint32_t compression = headerSize >= 20 ? LittleEndian32(info + 16) : 0;
    if (width <= 0 || height == INT32_MIN || !DepthFits(compression, depth, os2))
        return noImageSize;
    const uint32_t rows = height < 0 ? uint32_t(-height) : uint32_t(height);
    if (uint32_t(width) > maxSide || rows > (height < 0 ? maxTopDownHeight : maxSide))
        return noImageSize;
    return DrawnSize(uint32_t(width), rows);
}
