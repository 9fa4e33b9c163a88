#include "JpegSize.h"

#include "ByteOrder.h"
#include "ExifTiff.h"
#include "HeaderBlock.h"

#include <cstring>
#include <utility>

namespace {

const unsigned maxSide = 65500;
// Bytes passed over between segments (non-FF bytes, fill bytes, FF 00) in
// the whole walk; past them it ends as if the file did.
const uint64_t maxPassedOver = 65536;

enum MarkerKind {
    frameMarker,        // SOF0, 1, 2, 9, 10: the kinds browsers decode
    scanMarker,         // SOS: the walk ends
    noLengthMarker,     // RST0 to 7, TEM
    tableMarker,        // DQT, DHT, DAC: a length under 2 is an error
    restartMarker,      // DRI: its length must be 4
    skippedMarker,      // APPn, COM, DNL: stepped over by their length
    refusedMarker,      // every other: the other SOF kinds, JPG, JPGn, SOI, EOI, ...
};

MarkerKind KindOf(unsigned code)
{
    switch (code) {
    case 0xC0: case 0xC1: case 0xC2: case 0xC9: case 0xCA: return frameMarker;
    case 0xDA: return scanMarker;
    case 0x01: return noLengthMarker;
    case 0xDB: case 0xC4: case 0xCC: return tableMarker;
    case 0xDD: return restartMarker;
    case 0xFE: case 0xDC: return skippedMarker;
    default:
        if (code >= 0xD0 && code <= 0xD7)
            return noLengthMarker;
        if (code >= 0xE0 && code <= 0xEF)
            return skippedMarker;
        return refusedMarker;
    }
}

// Moves position past the next marker (any bytes before its FF, its fill
// bytes, FF 00 pairs, as decoders pass them over) and gives its code; false
// at the end of the file or past the walk's allowance for passed-over bytes.
bool NextMarker(HeaderBlock& block, uint64_t& position, uint64_t& passedOver, unsigned& code)
{
    for (;;) {
        const unsigned char* byte = block.At(position, 1);
        if (!byte)
            return false;
        if (*byte == 0xFF) {
            const unsigned char* next = block.At(position + 1, 1);
            if (!next)
                return false;
            if (*next != 0xFF && *next != 0x00) {
                code = *next;
                position += 2;
                return true;
            }
        }
        if (++passedOver > maxPassedOver)
            return false;
        ++position;
    }
}

// A frame header as browsers take it: length 8 + 3 per component, 8-bit
// samples, 1, 3 or 4 components with sampling factors 1 to 4.
bool ReadFrame(HeaderBlock& block, uint64_t at, uint32_t length, uint32_t& width, uint32_t& height)
{
    const unsigned char* header = block.At(at, 8);
    if (!header)
        return false;
    unsigned components = header[7];
    if (length != 8 + 3 * components || header[2] != 8 || !(components == 1 || components == 3 || components == 4))
        return false;
    const unsigned char* componentFields = block.At(at + 8, 3 * components);
    if (!componentFields)
        return false;
    for (unsigned index = 0; index < components; ++index) {
        unsigned horizontal = componentFields[3 * index + 1] >> 4, vertical = componentFields[3 * index + 1] & 15;
        if (horizontal < 1 || horizontal > 4 || vertical < 1 || vertical > 4)
            return false;
    }
    height = BigEndian16(header + 3);
    width = BigEndian16(header + 5);
    return width > 0 && height > 0 && width <= maxSide && height <= maxSide;
}

}  // namespace

bool IsJpeg(HeaderBlock& block)
{
    const unsigned char* head = block.At(0, 3);
    return head && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF;
}

// Walks the segments from the one after SOI to the scan header, as decoders
// read them. The frame gives the size, and counts only when 9 more bytes
// follow it; a file that ends after it but before the scan header keeps it.
// The first APP1 before the scan that starts Exif\0\0, on either side of the
// frame, decides the density and then the orientation (nothing when its TIFF
// header is broken: browsers look at no later one).
ImageSize ReadJpegSize(HeaderBlock& block)
{
    const uint64_t fileSize = block.FileSize();
    uint64_t position = 2;
    uint64_t passedOver = 0;
    bool haveFrame = false;
    uint32_t width = 0, height = 0;
    bool exifSeen = false;
    ExifFacts exif;
    for (uint32_t step = 0; step < maxWalkSteps; ++step) {
        unsigned code;
        if (!NextMarker(block, position, passedOver, code))
            break;
        MarkerKind kind = KindOf(code);
        if (kind == noLengthMarker)
            continue;
        if (kind == refusedMarker)
            return noImageSize;
        const unsigned char* lengthField = block.At(position, 2);
        if (!lengthField)
            break;
        uint32_t length = BigEndian16(lengthField);
        uint64_t next = position + (length < 2 ? 2 : length);
        if (kind == frameMarker) {
            if (haveFrame || next + 9 > fileSize || !ReadFrame(block, position, length, width, height))
                return noImageSize;
            haveFrame = true;
        } else if (kind == scanMarker) {
            if (!haveFrame || length < 2)
                return noImageSize;
            break;
        } else if ((kind == tableMarker && length < 2) || (kind == restartMarker && length != 4)) {
            return noImageSize;
        } else if (code == 0xE1 && !exifSeen && length >= 2 + 6 && next <= fileSize) {
            const unsigned char* mark = block.At(position + 2, 6);
            exifSeen = mark && std::memcmp(mark, "Exif\0\0", 6) == 0;
            if (exifSeen)
                exif = ReadExifTiff(block, position + 8, next);
        }
        position = next;
    }
    // The limits hold for the frame as decoded; the density only changes
    // the size it is drawn at.
    if (!haveFrame || DrawnSize(width, height).width < 0)
        return noImageSize;
    CorrectDensity(exif, width, height);
    ImageSize size = {int32_t(width), int32_t(height)};
    if (TurnsQuarter(exif.orientation))
        std::swap(size.width, size.height);
    return size;
}
