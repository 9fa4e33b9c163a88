#include "PngSize.h"

#include "ByteOrder.h"
#include "ExifTiff.h"
#include "HeaderBlock.h"

#include <cstring>
#include <utility>

namespace {

const unsigned char signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
const uint32_t maxSide = 1000000;
const uint32_t maxChunkLength = 0x7FFFFFFF;
const uint64_t firstChunkAt = 8;
const uint64_t ihdrEnd = 33;  // signature, IHDR's length, type, 13 bytes and CRC

// The CRC-32 a chunk ends with, over its type and data: four bits a step
// from a table of 16, a quarter of the bitwise loop's work in 64 bytes.
uint32_t ChunkCrc(const unsigned char* bytes, size_t count)
{
    static const uint32_t nibbleCrc[16] = {
        0x00000000, 0x1DB71064, 0x3B6E20C8, 0x26D930AC, 0x76DC4190, 0x6B6B51F4, 0x4DB26158, 0x5005713C,
        0xEDB88320, 0xF00F9344, 0xD6D6A3E8, 0xCB61B38C, 0x9B64C2B0, 0x86D3D2D4, 0xA00AE278, 0xBDBDF21C};
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t index = 0; index < count; ++index) {
        crc ^= bytes[index];
        crc = (crc >> 4) ^ nibbleCrc[crc & 15];
        crc = (crc >> 4) ^ nibbleCrc[crc & 15];
    }
    return ~crc;
}

// Bit depth, colour type, compression, filter and interlace methods as
// defined: any other combination is refused.
bool FieldsDefined(const unsigned char* fields)
{
    unsigned depth = fields[0], colour = fields[1];
    bool depthFits;
    switch (colour) {
    case 0: depthFits = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16; break;
    case 3: depthFits = depth == 1 || depth == 2 || depth == 4 || depth == 8; break;
    case 2: case 4: case 6: depthFits = depth == 8 || depth == 16; break;
    default: depthFits = false;
    }
    return depthFits && fields[2] == 0 && fields[3] == 0 && fields[4] <= 1;
}

bool IsType(const unsigned char* type, const char* name) { return std::memcmp(type, name, 4) == 0; }

// Critical chunks have an upper-case first letter; decoders refuse the ones
// they do not know.
bool IsUnknownCritical(const unsigned char* type)
{
    return (type[0] & 0x20) == 0 && !IsType(type, "PLTE") && !IsType(type, "IDAT");
}

}  // namespace

bool IsPng(HeaderBlock& block)
{
    const unsigned char* head = block.At(0, sizeof signature);
    return head && std::memcmp(head, signature, sizeof signature) == 0;
}

// IHDR must come first with its right CRC and defined fields; then the
// chunks up to the first IDAT: no IEND, second IHDR or unknown critical
// chunk, an APNG fcTL (the first frame) of IHDR's size at 0,0, and the
// first eXIf with a bare TIFF header turns the size. A file that ends after
// IHDR's width and height but before the first IDAT keeps them.
ImageSize ReadPngSize(HeaderBlock& block)
{
    const uint64_t fileSize = block.FileSize();
    const unsigned char* ihdr = fileSize > 24 ? block.At(firstChunkAt, 16) : nullptr;
    if (!ihdr || BigEndian32(ihdr) != 13 || !IsType(ihdr + 4, "IHDR"))
        return noImageSize;
    const uint32_t width = BigEndian32(ihdr + 8), height = BigEndian32(ihdr + 12);
    if (width > maxSide || height > maxSide)
        return noImageSize;
    ImageSize size = DrawnSize(width, height);
    if (size.width < 0)
        return noImageSize;
    const unsigned char* whole = block.At(firstChunkAt + 4, 4 + 13 + 4);
    if (!whole)
        return size;
    if (ChunkCrc(whole, 4 + 13) != BigEndian32(whole + 4 + 13) || !FieldsDefined(whole + 4 + 8))
        return noImageSize;

    bool exifSeen = false;
    uint32_t orientation = 0;
    uint64_t position = ihdrEnd;
    for (uint32_t step = 0; step < maxWalkSteps; ++step) {
        const unsigned char* header = block.At(position, 8);
        if (!header)
            break;
        uint32_t length = BigEndian32(header);
        unsigned char type[4];
        std::memcpy(type, header + 4, 4);
        if (length > maxChunkLength)
            return noImageSize;
        if (IsType(type, "IDAT"))
            break;
        if (IsType(type, "IEND") || IsType(type, "IHDR") || IsUnknownCritical(type))
            return noImageSize;
        uint64_t data = position + 8;
        if (IsType(type, "fcTL")) {
            const unsigned char* frame = length >= 20 ? block.At(data + 4, 16) : nullptr;
            if (!frame)
                break;
            if (BigEndian32(frame) != width || BigEndian32(frame + 4) != height || BigEndian32(frame + 8) != 0 ||
                BigEndian32(frame + 12) != 0)
                return noImageSize;
        } else if (IsType(type, "eXIf") && !exifSeen) {
            exifSeen = true;
            if (data + length <= fileSize)
                orientation = ReadExifTiff(block, data, data + length).orientation;
        }
        position = data + length + 4;
    }
    if (TurnsQuarter(orientation))
        std::swap(size.width, size.height);
    return size;
}
