#include "PngSize.h"

#include "ByteOrder.h"
#include "HeaderBlock.h"

#include <cstring>

bool IsPng(HeaderBlock& block)
{
    const unsigned char* head = block.At(0, 4);
    return head && std::memcmp(head, "\x89PNG", 4) == 0;
}

// IHDR's width and height, which PNG places first; taken as signed 32 bits.
// The file must hold a byte after them.
ImageSize ReadPngSize(HeaderBlock& block)
{
    const unsigned char* fields = block.FileSize() > 24 ? block.At(16, 8) : nullptr;
    if (!fields)
        return noImageSize;
    return {int32_t(BigEndian32(fields)), int32_t(BigEndian32(fields + 4))};
}
