/*
 * Gathers orientation, resolution and pixel size from a TIFF block embedded in a larger file, and
 * decides from them whether a picture's stated size gives way to the Exif one. The header fixes
 * the byte order first, since every later number is decoded with it. One visitor then sees the
 * entries of IFD0 and after them those of the Exif IFD, filling a shared set of facts in which a
 * field once filled is kept. The density correction works on those finished facts alone and reads
 * nothing from the file.
 */
#include "ExifTiff.h"

#include "ByteOrder.h"
#include "HeaderBlock.h"

#include <cmath>
#include <cstring>

namespace {

const size_t tiffHeaderLength = 8;
const size_t ifdEntryLength = 12;

const uint32_t orientationTag = 0x0112;
const uint32_t xResolutionTag = 0x011A;
const uint32_t yResolutionTag = 0x011B;
const uint32_t resolutionUnitTag = 0x0128;
const uint32_t exifIfdTag = 0x8769;
const uint32_t pixelWidthTag = 0xA002;
const uint32_t pixelHeightTag = 0xA003;

const uint32_t shortType = 3;
const uint32_t longType = 4;
const uint32_t rationalType = 5;

const uint32_t inchUnit = 2;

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

// The value stays as raw bytes because its meaning hangs on the type: a number held in place, or
// an offset to data elsewhere in the block.
struct IfdEntry {
    uint32_t tag, type, count;
    unsigned char value[4];
};

// The TIFF block and how to read it.
struct TiffBlock {
    HeaderBlock& block;
    uint64_t start, end;
    TiffOrder order;

    // The entries of the IFD at offset (from the TIFF header), at most as
    // many as the block holds, handed one by one to visit; visit returns
    // false to stop.
    template <typename Visit>
    void EachEntry(uint64_t offset, Visit visit)
    {
        uint64_t countAt = start + offset;
        const unsigned char* countField = countAt + 2 <= end ? block.At(countAt, 2) : nullptr;
        if (!countField)
            return;
        uint64_t entriesAt = countAt + 2;
        uint64_t entries = order.Number16(countField);
        // Cannot wrap, as the count field was just checked to end inside the block. With 30 bytes
        // left, 2 entries fit, whatever the count claims.
        uint64_t entriesHeld = (end - entriesAt) / ifdEntryLength;
        if (entries > entriesHeld)
            entries = entriesHeld;
        for (uint64_t index = 0; index < entries; ++index) {
            const unsigned char* bytes = block.At(entriesAt + index * ifdEntryLength, ifdEntryLength);
            if (!bytes)
                return;
            IfdEntry entry = {order.Number16(bytes), order.Number16(bytes + 2), order.Number32(bytes + 4), {}};
            // A copy, so the visitor can ask the block for other bytes, as Rational does, without
            // leaning on this view.
            std::memcpy(entry.value, bytes + 8, 4);
            if (!visit(entry))
                return;
        }
    }

    // A single RATIONAL, stored at the offset the entry names; 0 when it
    // lies outside the block or its denominator is 0.
    float Rational(const IfdEntry& entry)
    {
        // Offsets count from the TIFF header, not from the start of the file; the 64-bit sum
        // cannot wrap at 32 bits.
        uint64_t at = start + order.Number32(entry.value);
        const unsigned char* bytes = at + 8 <= end ? block.At(at, 8) : nullptr;
        if (!bytes)
            return 0;
        uint32_t numerator = order.Number32(bytes), denominator = order.Number32(bytes + 4);
        return denominator == 0 ? 0 : float(numerator) / float(denominator);
    }

    // A single SHORT or LONG; 0 when the entry is neither.
    uint32_t ShortOrLong(const IfdEntry& entry) const
    {
        if (entry.count != 1)
            return 0;
        // A SHORT fills the first two value bytes in either byte order. Big-endian 640 is 02 80 00
        // 00, which read as a LONG would be 41943040.
        if (entry.type == shortType)
            return order.Number16(entry.value);
        return entry.type == longType ? order.Number32(entry.value) : 0;
    }
};

bool IsSingle(const IfdEntry& entry, uint32_t type) { return entry.type == type && entry.count == 1; }

}  // namespace

ExifFacts ReadExifTiff(HeaderBlock& block, uint64_t start, uint64_t end)
{
    ExifFacts facts;
    // The difference is unsigned, so start must not lie past end.
    const unsigned char* header = end - start >= tiffHeaderLength ? block.At(start, tiffHeaderLength) : nullptr;
    if (!header)
        return facts;
    TiffBlock tiff = {block, start, end, {true}};
    if (std::memcmp(header, "II*\0", 4) == 0)
        tiff.order.littleEndian = true;
    else if (std::memcmp(header, "MM\0*", 4) == 0)
        tiff.order.littleEndian = false;
    else
        return facts;
    // Set before any IFD is read, so a block with a good header and a broken directory still
    // counts as TIFF.
    facts.isTiff = true;
    uint32_t ifd0 = tiff.order.Number32(header + 4);

    // Browsers take every field from IFD0 and the Exif IFD alike, IFD0's
    // entries first.
    bool unitSeen = false;
    uint64_t exifIfd = 0;
    auto take = [&](const IfdEntry& entry) {
        // 0 doubles as "not taken yet": a value outside 1 to 8 leaves it at 0, and a later entry
        // may still supply one.
        if (entry.tag == orientationTag && facts.orientation == 0 && IsSingle(entry, shortType)) {
            uint32_t orientation = tiff.order.Number16(entry.value);
            if (orientation >= 1 && orientation <= 8)
                facts.orientation = orientation;
        } else if (entry.tag == resolutionUnitTag && !unitSeen && IsSingle(entry, shortType)) {
            // Needs its own flag, because a unit other than inches leaves inchUnit false yet must
            // still shut out later entries.
            unitSeen = true;
            facts.inchUnit = tiff.order.Number16(entry.value) == inchUnit;
        } else if (entry.tag == xResolutionTag && facts.xResolution == 0 && IsSingle(entry, rationalType)) {
            facts.xResolution = tiff.Rational(entry);
        } else if (entry.tag == yResolutionTag && facts.yResolution == 0 && IsSingle(entry, rationalType)) {
            facts.yResolution = tiff.Rational(entry);
        } else if (entry.tag == pixelWidthTag && facts.pixelWidth == 0) {
            facts.pixelWidth = tiff.ShortOrLong(entry);
        } else if (entry.tag == pixelHeightTag && facts.pixelHeight == 0) {
            facts.pixelHeight = tiff.ShortOrLong(entry);
        }
        return true;
    };
    tiff.EachEntry(ifd0, [&](const IfdEntry& entry) {
        // Looked for in IFD0 only; the second walk uses take directly, so a pointer inside the
        // Exif IFD is not followed and the reading ends after two directories.
        if (entry.tag == exifIfdTag && exifIfd == 0 && IsSingle(entry, longType))
            exifIfd = tiff.order.Number32(entry.value);
        return take(entry);
    });
    if (exifIfd != 0)
        tiff.EachEntry(exifIfd, take);
    return facts;
}

void CorrectDensity(const ExifFacts& facts, uint32_t& width, uint32_t& height)
{
    const uint32_t maxSide = 0x7FFFFFFF;
    // Resolutions of 0 mean absent or unusable, and stopping here also keeps them out of the
    // divisions below.
    if (!facts.inchUnit || !(facts.xResolution > 0) || !(facts.yResolution > 0) || facts.pixelWidth == 0 ||
        facts.pixelHeight == 0 || facts.pixelWidth > maxSide || facts.pixelHeight > maxSide)
        return;
    const float defaultResolution = 72;
    // A width of 3000 at 300 dpi scales to 3000 * 72 / 300 = 720, so a stated pixel width of 720
    // agrees with it.
    float scaledWidth = float(width) * defaultResolution / facts.xResolution;
    float scaledHeight = float(height) * defaultResolution / facts.yResolution;
    // Anything scaled past the largest side never matches.
    const float beyondAnySide = 4294967296.0f;
    // The bound also keeps both values within what llround can return as a long long.
    if (!(scaledWidth < beyondAnySide && scaledHeight < beyondAnySide))
        return;
    // Both sides must agree before either changes; one mismatch leaves width and height as they
    // came.
    if (std::llround(scaledWidth) == (long long)(facts.pixelWidth) && std::llround(scaledHeight) == (long long)(facts.pixelHeight)) {
        width = facts.pixelWidth;
        height = facts.pixelHeight;
    }
}
