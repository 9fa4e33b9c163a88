// The Exif model, for JPEG's Exif APP1 and PNG's eXIf: the TIFF block
// [begin, end) parsed into a table of IFD0's entries and the Exif IFD's, in
// the order they stand, and the fields browsers use read from that table.
#pragma once
#include "FormatModel.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace models {

// The value is left unread because its meaning depends on type and count; valueAt is a position in
// the whole file, not in the TIFF block.
struct TiffEntry {
    uint32_t type, count;
    uint64_t valueAt;  // where its 4 value bytes stand
};

// Tag to the entry with it, in the order they stand.
using TiffEntries = std::vector<std::pair<uint32_t, TiffEntry>>;

// valid vouches for the 8-byte header alone; both lists may still be empty.
struct TiffTable {
    bool valid = false;
    bool littleEndian = true;
    uint64_t begin = 0, end = 0;
    TiffEntries ifd0, exifIfd;
};

// The offset counts from the block's start: offset 8 in a block at 30 reads the entry count at 38.
// A directory cut short keeps the entries before the cut, so a count of 10 with room for 3 gives
// 3.
inline TiffEntries IfdEntries(const FileBytes& bytes, const TiffTable& table, uint64_t offset)
{
    TiffEntries entries;
    uint64_t at = table.begin + offset;
    if (at + 2 > table.end || !bytes.Has(at, 2))
        return entries;
    uint32_t count = bytes.Number(at, 2, table.littleEndian);
    for (uint32_t index = 0; index < count; ++index) {
        uint64_t entry = at + 2 + 12 * uint64_t(index);
        if (entry + 12 > table.end || !bytes.Has(entry, 12))
            break;
        entries.push_back({bytes.Number(entry, 2, table.littleEndian),
                           {bytes.Number(entry + 2, 2, table.littleEndian), bytes.Number(entry + 4, 4, table.littleEndian),
                            entry + 8}});
    }
    return entries;
}

inline TiffTable ParseTiff(const FileBytes& bytes, uint64_t begin, uint64_t end)
{
    TiffTable table;
    table.begin = begin;
    table.end = end;
    // The subtraction is unsigned, so begin must not be past end.
    if (end - begin < 8)
        return table;
    // The length is passed explicitly because the signature itself contains a zero byte.
    if (bytes.Matches(begin, "II*\0", 4))
        table.littleEndian = true;
    else if (bytes.Matches(begin, "MM\0*", 4))
        table.littleEndian = false;
    else
        return table;
    if (!bytes.Has(begin, 8))
        return table;
    table.valid = true;
    table.ifd0 = IfdEntries(bytes, table, bytes.Number(begin + 4, 4, table.littleEndian));
    // The Exif IFD: the first single LONG 8769 that is not 0.
    for (const auto& tagged : table.ifd0)
        if (tagged.first == 0x8769 && tagged.second.type == 4 && tagged.second.count == 1) {
            uint32_t offset = bytes.Number(tagged.second.valueAt, 4, table.littleEndian);
            // A zero offset lets the search go on to a later 8769 entry; a nonzero one ends it,
            // even if no entries can be read there.
            if (offset != 0) {
                table.exifIfd = IfdEntries(bytes, table, offset);
                break;
            }
        }
    return table;
}

// A zero in a number means no usable value was found. valid can be true with every other field at
// its default.
struct ExifFields {
    bool valid = false;
    unsigned orientation = 0;
    bool inch = false;
    float xResolution = 0, yResolution = 0;
    uint32_t pixelWidth = 0, pixelHeight = 0;
};

inline ExifFields ExifFieldsOf(const FileBytes& bytes, uint64_t begin, uint64_t end)
{
    ExifFields exif;
    TiffTable table = ParseTiff(bytes, begin, end);
    exif.valid = table.valid;
    const bool le = table.littleEndian;
    // A SHORT fills the first 2 of the 4 value bytes in either byte order. Big-endian 00 06 00 00
    // is 6, while reading all 4 bytes would give 393216.
    auto shortValue = [&](const TiffEntry& e) { return bytes.Number(e.valueAt, 2, le); };
    auto rational = [&](const TiffEntry& e) -> float {
        // Eight bytes don't fit in the entry, so its value bytes hold an offset from begin to the
        // numerator and denominator.
        uint64_t at = begin + bytes.Number(e.valueAt, 4, le);
        if (at + 8 > end || !bytes.Has(at, 8))
            return 0;
        uint32_t numerator = bytes.Number(at, 4, le), denominator = bytes.Number(at + 4, 4, le);
        // A zero denominator gives 0, which the loop below takes as not yet set, so a later entry
        // can still supply the resolution.
        return denominator == 0 ? 0.0f : float(numerator) / float(denominator);
    };
    // IFD0's entries, then the Exif IFD's, as one list.
    TiffEntries entries = table.ifd0;
    entries.insert(entries.end(), table.exifIfd.begin(), table.exifIfd.end());
    bool unitFound = false;
    for (const auto& tagged : entries) {
        const TiffEntry& e = tagged.second;
        bool single = e.count == 1;
        if (tagged.first == 0x0112 && single && e.type == 3 && exif.orientation == 0 && shortValue(e) >= 1 &&
            shortValue(e) <= 8)
            exif.orientation = shortValue(e);
        // The first single SHORT settles the unit whatever it holds, hence the separate flag. The
        // other fields pass over unusable values: an orientation of 9 followed by a 6 gives 6.
        if (tagged.first == 0x0128 && single && e.type == 3 && !unitFound) {
            unitFound = true;
            exif.inch = shortValue(e) == 2;
        }
        if (tagged.first == 0x011A && single && e.type == 5 && exif.xResolution == 0)
            exif.xResolution = rational(e);
        if (tagged.first == 0x011B && single && e.type == 5 && exif.yResolution == 0)
            exif.yResolution = rational(e);
        // A wrong type or count becomes 0, leaving the dimension open for a later entry.
        uint32_t value = !single ? 0 : e.type == 3 ? shortValue(e) : e.type == 4 ? bytes.Number(e.valueAt, 4, le) : 0;
        if (tagged.first == 0xA002 && exif.pixelWidth == 0)
            exif.pixelWidth = value;
        if (tagged.first == 0xA003 && exif.pixelHeight == 0)
            exif.pixelHeight = value;
    }
    return exif;
}

// Orientations 5 to 8 turn the picture a quarter.
inline void Orient(Size& size, unsigned orientation)
{
    // Orientation 6 makes 640 x 480 into 480 x 640; 0 to 4 leave the sides alone.
    if (orientation >= 5 && orientation <= 8 && size.width >= 0)
        std::swap(size.width, size.height);
}

}  // namespace models
