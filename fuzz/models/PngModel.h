// The PNG model: IHDR's fields and CRC, then the chunks after IHDR as a list
// of (offset, length, type) until IDAT, the end of the bytes or the step
// limit, then the rules over that list (fcTL, eXIf's orientation).
#pragma once
#include "ExifTiffModel.h"
#include "FormatModel.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <zlib.h>

namespace models {

// A browser draws no PNG with a side past this.
const uint32_t pngSideLimit = 1000000;

inline bool IsPng(const FileBytes& bytes) { return bytes.Matches(0, "\x89PNG\r\n\x1a\n", 8); }

struct PngChunk {
    uint64_t at;
    uint32_t length;
    std::string type;
};

inline std::vector<PngChunk> PngChunksAfterIhdr(const FileBytes& bytes)
{
    std::vector<PngChunk> chunks;
    for (uint64_t at = 33; chunks.size() < walkStepLimit && bytes.Has(at, 8);) {
        PngChunk chunk = {at, bytes.Number(at, 4, false), bytes.Text(at + 4, 4)};
        chunks.push_back(chunk);
        if (chunk.type == "IDAT" || chunk.length > 0x7FFFFFFF)
            break;
        at += 12 + uint64_t(chunk.length);
    }
    return chunks;
}

inline Size PngSize(const FileBytes& bytes)
{
    const uint64_t claimed = bytes.claimedSize;
    if (claimed <= 24 || !bytes.Has(8, 16) || bytes.Number(8, 4, false) != 13 || !bytes.Matches(12, "IHDR", 4))
        return {};
    const uint32_t width = bytes.Number(16, 4, false), height = bytes.Number(20, 4, false);
    if (width > pngSideLimit || height > pngSideLimit || !Drawable(width, height))
        return {};
    Size size;
    size.width = width;
    size.height = height;
    // A file that ends inside IHDR's fields or CRC is drawn at their size.
    if (!bytes.Has(12, 21))
        return size;
    unsigned char ihdr[17];
    for (int i = 0; i < 17; ++i)
        ihdr[i] = static_cast<unsigned char>(bytes.At(12 + i));
    if (crc32(0, ihdr, 17) != bytes.Number(29, 4, false))
        return {};
    static const std::vector<std::pair<unsigned, std::vector<unsigned>>> depths = {
        {0, {1, 2, 4, 8, 16}}, {2, {8, 16}}, {3, {1, 2, 4, 8}}, {4, {8, 16}}, {6, {8, 16}}};
    bool defined = false;
    for (const auto& colour : depths)
        if (colour.first == ihdr[13])
            defined = std::find(colour.second.begin(), colour.second.end(), unsigned(ihdr[12])) != colour.second.end();
    if (!defined || ihdr[14] != 0 || ihdr[15] != 0 || ihdr[16] > 1)
        return {};

    unsigned orientation = 0;
    bool exifSeen = false;
    for (const PngChunk& chunk : PngChunksAfterIhdr(bytes)) {
        if (chunk.length > 0x7FFFFFFF)
            return {};
        if (chunk.type == "IDAT")
            break;
        bool critical = (static_cast<unsigned char>(chunk.type[0]) & 0x20) == 0;
        if (chunk.type == "IEND" || chunk.type == "IHDR" || (critical && chunk.type != "PLTE"))
            return {};
        uint64_t data = chunk.at + 8;
        if (chunk.type == "fcTL") {
            if (chunk.length < 20 || !bytes.Has(data + 4, 16))
                break;
            if (bytes.Number(data + 4, 4, false) != width || bytes.Number(data + 8, 4, false) != height ||
                bytes.Number(data + 12, 4, false) != 0 || bytes.Number(data + 16, 4, false) != 0)
                return {};
        }
        if (chunk.type == "eXIf" && !exifSeen) {
            exifSeen = true;
            if (data + chunk.length <= claimed)
                orientation = ExifFieldsOf(bytes, data, data + chunk.length).orientation;
        }
    }
    Orient(size, orientation);
    return size;
}

}  // namespace models
