#include "IcoSize.h"

#include "ByteOrder.h"
#include "HeaderBlock.h"

namespace {

const uint64_t entriesAt = 6;
const uint64_t entryLength = 16;

// A width or height byte of 0 stands for 256.
uint32_t Side(unsigned char value) { return value == 0 ? 256 : value; }

}  // namespace

// Reserved 0, then type 1 (icon) or 2 (cursor).
bool IsIco(HeaderBlock& block)
{
    const unsigned char* head = block.At(0, 4);
    return head && head[0] == 0 && head[1] == 0 && (head[2] == 1 || head[2] == 2) && head[3] == 0;
}

// The directory's largest entry by area, the first of equals; the images it
// points at are not opened, since browsers take the directory's figures.
// The whole directory must be there, and no entry's image may start inside it.
ImageSize ReadIcoSize(HeaderBlock& block)
{
    const unsigned char* countField = block.At(4, 2);
    if (!countField)
        return noImageSize;
    const uint32_t count = LittleEndian16(countField);
    const uint64_t directoryEnd = entriesAt + count * entryLength;
    if (count == 0 || !block.Inside(0, directoryEnd))
        return noImageSize;
    uint32_t width = 0, height = 0;
    for (uint32_t index = 0; index < count; ++index) {
        const unsigned char* entry = block.At(entriesAt + index * entryLength, entryLength);
        if (!entry || LittleEndian32(entry + 12) < directoryEnd)
            return noImageSize;
        uint32_t entryWidth = Side(entry[0]), entryHeight = Side(entry[1]);
        if (entryWidth * entryHeight > width * height) {
            width = entryWidth;
            height = entryHeight;
        }
    }
    return DrawnSize(width, height);
}
