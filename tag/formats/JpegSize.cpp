#include "JpegSize.h"

#include "ByteOrder.h"
#include "ExifTiff.h"
#include "HeaderBlock.h"

#include <cstring>
#include <utility>

bool IsJpeg(HeaderBlock& block)
{
    const unsigned char* head = block.At(0, 4);
    return head && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF && (head[3] == 0xE0 || head[3] == 0xE1);
}

// Walks the segments from the APP0 or APP1 one until a baseline (C0) or
// progressive (C2) frame. A frame counts only when 9 more bytes follow it.
// Every step moves on by at least 2, so the walk ends on every file. On the
// way, the first APP1 that holds "Exif\0\0" and a TIFF header decides the
// orientation; an Exif APP1 after the frame is never reached.
ImageSize ReadJpegSize(HeaderBlock& block)
{
    const uint64_t fileSize = block.FileSize();
    uint64_t position = 2;
    bool exifLooked = false;
    bool quarterTurn = false;
    for (;;) {
        const unsigned char* segment = block.At(position, 9);
        if (!segment)
            return noImageSize;
        uint64_t start = position;
        uint32_t length = BigEndian16(segment + 2);
        position += length + 2;
        if (segment[0] != 0xFF || position + 9 > fileSize)
            return noImageSize;
        if (segment[1] == 0xC0 || segment[1] == 0xC2) {
            ImageSize size = {int32_t(BigEndian16(segment + 7)), int32_t(BigEndian16(segment + 5))};
            if (quarterTurn)
                std::swap(size.width, size.height);
            return size;
        }
        if (segment[1] == 0xE1 && !exifLooked && length >= 2 + 5 && std::memcmp(segment + 4, "Exif", 5) == 0) {
            // Exif\0\0 and the TIFF header must fit in the segment.
            const unsigned char* mark = start + 4 + 6 + 8 <= position ? block.At(start + 9, 1) : nullptr;
            if (mark && mark[0] == 0) {
                ExifFacts facts = ReadExifTiff(block, start + 10, position);
                exifLooked = facts.isTiff;
                quarterTurn = TurnsQuarter(facts.orientation);
            }
        }
    }
}
