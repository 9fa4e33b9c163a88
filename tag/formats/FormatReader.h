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
// the file), keeps 64-bit positions, and ends on every input.
#pragma once
#include <cstdint>

class HeaderBlock;

struct ImageSize {
    int32_t width;   // -1 when no reader found a size a browser draws
    int32_t height;
};

const ImageSize noImageSize = {-1, -1};

struct FormatReader {
    bool (*matches)(HeaderBlock& block);
    ImageSize (*readSize)(HeaderBlock& block);
};
