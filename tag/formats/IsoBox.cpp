/*
 * Walks sibling boxes by reading a header, checking its extent against the parent and going on at
 * the box's end. ReadIsoBox does the checking for both finders, and FindIsoBox is a FindIsoBoxes
 * walk for a single type. Contents are not descended into, so a nested box takes another call with
 * a range inside its parent.
 */
#include "IsoBox.h"

#include "ByteOrder.h"
#include "FormatReader.h"
#include "HeaderBlock.h"

#include <cstring>

namespace {

const uint64_t headerLength = 8;
const uint64_t largeHeaderLength = 16;

}  // namespace

bool ReadIsoBox(HeaderBlock& block, uint64_t position, uint64_t parentEnd, IsoBox& box)
{
    if (position > parentEnd || parentEnd - position < headerLength)
        return false;
    const unsigned char* header = block.At(position, headerLength);
    if (!header)
        return false;
    // Type and size are taken out before the 64-bit size is asked for, as that call may reload the
    // block under header.
    std::memcpy(box.type, header + 4, 4);
    uint64_t size = BigEndian32(header);
    box.dataAt = position + headerLength;
    if (size == 1) {
        const unsigned char* large = parentEnd - position >= largeHeaderLength ? block.At(box.dataAt, 8) : nullptr;
        if (!large)
            return false;
        size = (uint64_t(BigEndian32(large)) << 32) | BigEndian32(large + 4);
        box.dataAt += 8;
    } else if (size == 0) {
        size = parentEnd - position;
    }
    // Requiring at least the header's length puts end past position, so the walk moves forward: at
    // position 100 a size of 8 gives an empty box ending at 108, while 7 is refused.
    if (size < box.dataAt - position || size > parentEnd - position)
        return false;
    box.end = position + size;
    return true;
}

bool FindIsoBox(HeaderBlock& block, uint64_t start, uint64_t end, const char* type, IsoBox& box)
{
    bool found;
    FindIsoBoxes(block, start, end, &type, 1, &box, &found);
    return found;
}

void FindIsoBoxes(HeaderBlock& block, uint64_t start, uint64_t end, const char* const* types, size_t count,
                  IsoBox* boxes, bool* found)
{
    for (size_t index = 0; index < count; ++index)
        found[index] = false;
    size_t left = count;
    uint64_t position = start;
    IsoBox box;
    for (uint32_t step = 0; left > 0 && step < maxWalkSteps && ReadIsoBox(block, position, end, box); ++step) {
        for (size_t index = 0; index < count; ++index)
            if (!found[index] && box.Is(types[index])) {
                // Later boxes of a type already found are passed over, and an entry never found
                // leaves boxes[index] unwritten.
                boxes[index] = box;
                found[index] = true;
                --left;
            }
        position = box.end;
    }
}
