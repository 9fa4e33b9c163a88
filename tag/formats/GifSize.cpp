#include "GifSize.h"

#include "ByteOrder.h"
#include "HeaderBlock.h"

#include <cstring>

bool IsGif(HeaderBlock& block)
{
    const unsigned char* head = block.At(0, 4);
    return head && std::memcmp(head, "GIF8", 4) == 0;
}

// The logical screen size of the GIF header.
ImageSize ReadGifSize(HeaderBlock& block)
{
    const unsigned char* screen = block.At(6, 4);
    if (!screen)
        return noImageSize;
    return {int32_t(LittleEndian16(screen)), int32_t(LittleEndian16(screen + 2))};
}
