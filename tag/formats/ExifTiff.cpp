#include "ExifTiff.h"

#include "ByteOrder.h"
#include "HeaderBlock.h"

#include <cstring>

namespace {

const size_t tiffHeaderLength = 8;
const size_t ifdEntryLength = 12;
const uint32_t orientationTag = 0x0112;
const uint32_t shortType = 3;

// TIFF numbers in the byte order the header names.
struct TiffOrder {
    bool littleEndian;
    uint32_t Number16(const unsigned char* bytes) const
    {
        return littleEndian ? LittleEndian16(bytes) : BigEndian16(bytes);
    }
    uint32_t Number32(const unsigned char* bytes) const
    {
        return littleEndian ? LittleEndian32(bytes) : BigEndian32(bytes);
    }
};

}  // namespace

ExifFacts ReadExifTiff(HeaderBlock& block, uint64_t start, uint64_t end)
{
    ExifFacts facts;
    const unsigned char* header = end - start >= tiffHeaderLength ? block.At(start, tiffHeaderLength) : nullptr;
    if (!header)
        return facts;
    TiffOrder order;
    if (std::memcmp(header, "II*\0", 4) == 0)
        order.littleEndian = true;
    else if (std::memcmp(header, "MM\0*", 4) == 0)
        order.littleEndian = false;
    else
        return facts;
    facts.isTiff = true;

    uint64_t countAt = start + order.Number32(header + 4);
    const unsigned char* countField = countAt + 2 <= end ? block.At(countAt, 2) : nullptr;
    if (!countField)
        return facts;
    uint64_t entriesAt = countAt + 2;
    uint64_t entries = order.Number16(countField);
    uint64_t entriesHeld = (end - entriesAt) / ifdEntryLength;
    if (entries > entriesHeld)
        entries = entriesHeld;
    for (uint64_t index = 0; index < entries; ++index) {
        const unsigned char* entry = block.At(entriesAt + index * ifdEntryLength, ifdEntryLength);
        if (!entry)
            return facts;
        if (order.Number16(entry) != orientationTag || order.Number16(entry + 2) != shortType ||
            order.Number32(entry + 4) != 1)
            continue;
        uint32_t orientation = order.Number16(entry + 8);
        if (orientation >= 1 && orientation <= 8) {
            facts.orientation = orientation;
            return facts;
        }
    }
    return facts;
}
