#include "ImageProbe.h"

#include "SvgSize.h"

#include <cstring>
#include <utility>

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
uint32_t LittleEndian32(const unsigned char* bytes)
{
    return (uint32_t(bytes[3]) << 24) | (uint32_t(bytes[2]) << 16) | (uint32_t(bytes[1]) << 8) | bytes[0];
}

// The logical screen size of the GIF header. A file of 9 bytes passes the
// size rule (> 8) but lacks the height's last byte, so it is not asked for.
void ProbeGif(const ByteSource& source, uint64_t fileSize, ImageSize& size)
{
    unsigned char field[4];
    if (fileSize >= 6 + sizeof field && ReadExactly(source, 6, field, sizeof field)) {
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

const unsigned char exifMarkStart[5] = {'E', 'x', 'i', 'f', 0};
const size_t exifMarkLength = 6;  // "Exif" and two NULs
const size_t tiffHeaderLength = 8;
const size_t ifdEntryLength = 12;
const uint32_t orientationTag = 0x0112;
const uint32_t shortType = 3;
// A segment spans at most 4 + 65533 bytes; its entries start 12 bytes or more
// into it (marker, length, mark, at least the entry count).
const size_t maxEntryBytes = (65537 - 12) / ifdEntryLength * ifdEntryLength;

enum ExifFinding { notExifBlock, keepsFrame, turnsQuarter };

// What the APP1 segment that spans [start, end) and starts "Exif\0" says: not
// an Exif block unless it holds "Exif\0\0" and a TIFF header (browsers then
// look on to the next APP1); else whether it turns the picture a quarter
// (orientation 5 to 8), so browsers draw it with width and height swapped.
// At most three reads, all inside the segment: the mark's last byte with the
// TIFF header, IFD0's entry count, and the whole entries that the segment
// holds. Anything broken past the TIFF header keeps the frame's size.
ExifFinding LookIntoExif(const ByteSource& source, uint64_t start, uint64_t end)
{
    // The walk's 9 bytes held the mark's first five.
    uint64_t headerAt = start + 4 + exifMarkLength - 1;
    unsigned char header[1 + tiffHeaderLength];
    if (headerAt + sizeof header > end)
        return notExifBlock;
    // A failed read ends the walk at its next step anyway.
    if (!ReadExactly(source, headerAt, header, sizeof header))
        return keepsFrame;
    if (header[0] != 0)
        return notExifBlock;
    const unsigned char* tiff = header + 1;
    TiffOrder order;
    if (std::memcmp(tiff, "II*\0", 4) == 0)
        order.littleEndian = true;
    else if (std::memcmp(tiff, "MM\0*", 4) == 0)
        order.littleEndian = false;
    else
        return notExifBlock;

    uint64_t countAt = headerAt + 1 + order.Number32(tiff + 4);
    unsigned char countField[2];
    if (countAt + sizeof countField > end || !ReadExactly(source, countAt, countField, sizeof countField))
        return keepsFrame;
    uint64_t entriesAt = countAt + sizeof countField;
    uint64_t entriesHeld = (end - entriesAt) / ifdEntryLength;
    uint64_t entries = order.Number16(countField);
    if (entries > entriesHeld)
        entries = entriesHeld;
    unsigned char entryBytes[maxEntryBytes];
    size_t entryByteCount = size_t(entries) * ifdEntryLength;
    if (entries == 0 || !ReadExactly(source, entriesAt, entryBytes, entryByteCount))
        return keepsFrame;
    for (size_t at = 0; at < entryByteCount; at += ifdEntryLength) {
        const unsigned char* entry = entryBytes + at;
        if (order.Number16(entry) != orientationTag || order.Number16(entry + 2) != shortType ||
            order.Number32(entry + 4) != 1)
            continue;
        uint32_t orientation = order.Number16(entry + 8);
        if (orientation >= 1 && orientation <= 8)
            return orientation >= 5 ? turnsQuarter : keepsFrame;
    }
    return keepsFrame;
}

// Walks the segments from the APP0 or APP1 one until a baseline (C0) or
// progressive (C2) frame. A frame counts only when 9 more bytes follow it.
// Positions are 64-bit and every step moves on by at least 2, so the walk ends
// on every file; every read lies inside the file. On the way, the first APP1
// that holds "Exif\0\0" and a TIFF header decides the orientation; an Exif
// APP1 after the frame is never reached.
void ProbeJpeg(const ByteSource& source, uint64_t fileSize, ImageSize& size)
{
    uint64_t position = 2;
    unsigned char segment[9];
    bool exifLooked = false;
    bool quarterTurn = false;
    for (;;) {
        // Only the first step can meet this: later positions passed the bound.
        if (position + sizeof segment > fileSize)
            return;
        if (!ReadExactly(source, position, segment, sizeof segment))
            return;
        uint64_t start = position;
        uint32_t length = BigEndian16(segment + 2);
        position += length + 2;
        if (segment[0] != 0xFF)
            return;
        if (position + 9 > fileSize)
            return;
        if (segment[1] == 0xC0 || segment[1] == 0xC2) {
            size.height = int32_t(BigEndian16(segment + 5));
            size.width = int32_t(BigEndian16(segment + 7));
            if (quarterTurn)
                std::swap(size.width, size.height);
            return;
        }
        if (segment[1] == 0xE1 && !exifLooked && length >= 2 + sizeof exifMarkStart &&
            std::memcmp(segment + 4, exifMarkStart, sizeof exifMarkStart) == 0) {
            ExifFinding finding = LookIntoExif(source, start, position);
            exifLooked = finding != notExifBlock;
            quarterTurn = finding == turnsQuarter;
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
    return ProbeImageSize(source, fileSize, otherImageName);
}

ImageSize ProbeImageSize(const ByteSource& source, uint64_t fileSize, ImageName name)
{
    ImageSize size = {notFound, notFound};
    unsigned char header[4];
    bool whole = fileSize >= sizeof header && ReadExactly(source, 0, header, sizeof header);
    if (whole && std::memcmp(header, gifSignature, 4) == 0)
        ProbeGif(source, fileSize, size);
    else if (whole && std::memcmp(header, pngSignature, 4) == 0)
        ProbePng(source, fileSize, size);
    else if (whole && (std::memcmp(header, jfifSignature, 4) == 0 || std::memcmp(header, exifSignature, 4) == 0))
        ProbeJpeg(source, fileSize, size);
    else if (name == svgImageName)
        size = ReadSvgSize(source, fileSize);
    return size;
}

ImageName ImageNameOf(const wchar_t* path)
{
    size_t length = 0;
    while (path[length])
        ++length;
    // The name's last five units, lower-cased in ASCII, before ".svg" or ".svgz".
    wchar_t tail[6] = {0, 0, 0, 0, 0, 0};
    for (size_t i = 0; i < 5 && i < length; ++i) {
        wchar_t c = path[length - 1 - i];
        tail[4 - i] = c >= L'A' && c <= L'Z' ? wchar_t(c + 32) : c;
    }
    bool svg = tail[1] == L'.' && tail[2] == L's' && tail[3] == L'v' && tail[4] == L'g';
    bool svgz = tail[0] == L'.' && tail[1] == L's' && tail[2] == L'v' && tail[3] == L'g' && tail[4] == L'z';
    return svg || svgz ? svgImageName : otherImageName;
}

ByteSource MemoryByteSource(MemoryBytes& bytes)
{
    ByteSource source = {&bytes, ReadMemory};
    return source;
}
