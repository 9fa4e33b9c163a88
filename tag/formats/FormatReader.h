// What every format reader gives and how the probe calls it.
//
// A reader is two free functions over a HeaderBlock (see HeaderBlock.h):
//   bool IsXxx(HeaderBlock& block)          its signature test, on the first
//                                           bytes; true hands the file to it
//   ImageSize ReadXxxSize(HeaderBlock& block)  the size a browser draws the
//                                           file at, or {-1, -1}
// and one row in the probe's table (ImageProbe.cpp), tried in order; the
// first whose signature matches decides, and no other is tried. A reader asks
// the block for every byte it looks at (block.At checks each view against
// the file), keeps 64-bit positions, and ends on every input: a walk takes
// at most maxWalkSteps steps, then ends as if the file ended there. The size
// goes through DrawnSize, which applies the limits every format shares.
#pragma once
#include <cstdint>

class HeaderBlock;

struct ImageSize {
    int32_t width;   // -1 when no reader found a size a browser draws
    int32_t height;
};

const ImageSize noImageSize = {-1, -1};

// Enough for a JPEG whose longest segments (65,537 bytes each) reach past
// 4 GiB before its frame.
const uint32_t maxWalkSteps = 1 << 17;

// The size as browsers take it: none when a side is 0 or when the pixels
// would take more than 2^31 - 1 bytes at 4 bytes each.
inline ImageSize DrawnSize(uint64_t width, uint64_t height)
{
    const uint64_t maxPixels = ((uint64_t(1) << 31) - 1) / 4;
    if (width == 0 || height == 0 || width > maxPixels || height > maxPixels || width * height > maxPixels)
        return noImageSize;
    return {int32_t(width), int32_t(height)};
}

struct FormatReader {
    bool (*matches)(HeaderBlock& block);
    ImageSize (*readSize)(HeaderBlock& block);
};
