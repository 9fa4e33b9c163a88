// What browsers take from an Exif TIFF block: it is one only with a TIFF
// header (II*\0 or MM\0*); then IFD0's first valid Orientation.
#pragma once
#include <cstdint>

class HeaderBlock;

struct ExifFacts {
    bool isTiff = false;      // a TIFF header starts the block
    uint32_t orientation = 0; // 1 to 8, or 0 when IFD0 gives none
};

// The TIFF block spans [start, end) of the file; every read stays inside it.
// Anything broken past the TIFF header leaves the facts found so far.
ExifFacts ReadExifTiff(HeaderBlock& block, uint64_t start, uint64_t end);

// Orientations 5 to 8 turn the picture a quarter: width and height swap.
inline bool TurnsQuarter(uint32_t orientation) { return orientation >= 5 && orientation <= 8; }
