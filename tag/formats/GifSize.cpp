#include "GifSize.h"

#include "ByteOrder.h"
#include "HeaderBlock.h"

#include <algorithm>
#include <cstring>

namespace {

const uint64_t screenEnd = 13;  // signature, screen size, flags, background, aspect
const unsigned extensionIntroducer = 0x21;
const unsigned imageSeparator = 0x2C;

}  // namespace

bool IsGif(HeaderBlock& block)
{
    const unsigned char* head = block.At(0, 6);
    return head && (std::memcmp(head, "GIF87a", 6) == 0 || std::memcmp(head, "GIF89a", 6) == 0);
}

// The logical screen, grown to hold the first image: its descriptor comes
// after the global palette and any extensions. Any other block before it
// (the trailer among them) leaves the screen, as does a file that ends first.
// Each block and each sub-block of an extension is a step of the walk.
ImageSize ReadGifSize(HeaderBlock& block)
{
    const unsigned char* screen = block.At(6, 4);
    if (!screen)
        return noImageSize;
    uint64_t width = LittleEndian16(screen), height = LittleEndian16(screen + 2);
    const unsigned char* flags = block.At(10, 1);
    if (!flags)
        return DrawnSize(width, height);
    uint64_t position = screenEnd;
    if (*flags & 0x80)
        position += 3u << ((*flags & 7) + 1);
    uint32_t steps = 0;
    while (steps++ < maxWalkSteps) {
        const unsigned char* introducer = block.At(position, 1);
        if (!introducer)
            break;
        if (*introducer == imageSeparator) {
            const unsigned char* image = block.At(position + 1, 8);
            if (image) {
                width = std::max<uint64_t>(width, LittleEndian16(image) + LittleEndian16(image + 4));
                height = std::max<uint64_t>(height, LittleEndian16(image + 2) + LittleEndian16(image + 6));
            }
            break;
        }
        if (*introducer != extensionIntroducer)
            break;
        // The label, then sub-blocks of a length byte and that many bytes,
        // up to one of length 0.
        position += 2;
        const unsigned char* length;
        while ((length = block.At(position, 1)) != nullptr && *length != 0 && steps++ < maxWalkSteps)
            position += 1 + *length;
        if (!length || *length != 0)
            break;
        ++position;
    }
    return DrawnSize(width, height);
}
