// The boxes of ISO-BMFF files (AVIF, the JPEG XL container): a walk over
// the boxes inside a parent, each of them inside it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

class HeaderBlock;

struct IsoBox {
    unsigned char type[4];
    uint64_t dataAt;  // past the size, type and any 64-bit size
    uint64_t end;     // past the box's last byte

    // Inline, so a literal name compares as one 32-bit word.
    bool Is(const char* name) const { return std::memcmp(type, name, 4) == 0; }
};

// The parent end of the top-level boxes: they may run past the file's end,
// as in a file cut short, and the walk takes what the file holds of them.
const uint64_t topLevelEnd = UINT64_MAX;

// The box at position inside [position, parentEnd). A size of 0 runs to the
// parent's end and a size of 1 takes the 64-bit size after the type. False
// ends the walk: the header is not all in the file, or the size is below the
// header's or runs past the parent.
bool ReadIsoBox(HeaderBlock& block, uint64_t position, uint64_t parentEnd, IsoBox& box);

// The first box of that type among the boxes in [start, end), within the
// walk bound; false when the walk ends first.
bool FindIsoBox(HeaderBlock& block, uint64_t start, uint64_t end, const char* type, IsoBox& box);

// The first box of each of count types among the boxes in [start, end), in
// one walk that ends when every type is found, as the walk ends, or at the
// walk bound: what a FindIsoBox per type would find. found[i] tells whether
// boxes[i] holds the first box of types[i].
void FindIsoBoxes(HeaderBlock& block, uint64_t start, uint64_t end, const char* const* types, size_t count,
                  IsoBox* boxes, bool* found);
