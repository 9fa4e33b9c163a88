// What browsers take from an Exif TIFF block (a JPEG's Exif APP1 after its
// Exif\0\0, a PNG's eXIf chunk): nothing without a TIFF header (II*\0 or
// MM\0*); else the Orientation, and for a JPEG the density fields, from
// IFD0 and the Exif IFD it points to.
#pragma once
#include <cstdint>

class HeaderBlock;

struct ExifFacts {
    bool isTiff = false;        // a TIFF header starts the block
    uint32_t orientation = 0;   // 1 to 8, or 0 when IFD0 gives none
    bool inchUnit = false;      // ResolutionUnit 2
    float xResolution = 0;      // X/YResolution, 0 when absent or unusable
    float yResolution = 0;
    uint32_t pixelWidth = 0;    // the Exif IFD's PixelX/YDimension, 0 when absent
    uint32_t pixelHeight = 0;
};

// The TIFF block spans [start, end) of the file; every read stays inside it.
// For each field the first entry of the right type and count counts, IFD0's
// before the Exif IFD's;
// anything broken past the TIFF header leaves the facts found so far.
ExifFacts ReadExifTiff(HeaderBlock& block, uint64_t start, uint64_t end);

// Orientations 5 to 8 turn the picture a quarter: width and height swap.
inline bool TurnsQuarter(uint32_t orientation) { return orientation >= 5 && orientation <= 8; }

// A JPEG frame of width x height is drawn at the Exif pixel dimensions when
// its size scaled from the Exif resolution (in inches) to 72 dpi rounds to
// them; otherwise at its own size.
void CorrectDensity(const ExifFacts& facts, uint32_t& width, uint32_t& height);
