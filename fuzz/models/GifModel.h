// The GIF model: the blocks after the screen and palette, each an introducer
// and, for extensions, its sub-block lengths, until an image, another block,
// the end of the bytes or the step limit; the largest of the screen and the
// first image's far corner.
#pragma once
#include "FormatModel.h"

#include <algorithm>
#include <cstdint>

namespace models {

inline bool IsGif(const FileBytes& bytes)
{
    return bytes.Matches(0, "GIF87a", 6) || bytes.Matches(0, "GIF89a", 6);
}

inline Size GifSize(const FileBytes& bytes)
{
    if (!bytes.Has(6, 4))
        return {};
    uint64_t width = bytes.Number(6, 2, true), height = bytes.Number(8, 2, true);
    if (bytes.Has(10, 1)) {
        unsigned flags = bytes.At(10);
        uint64_t at = 13 + ((flags & 0x80) ? 3u << ((flags & 7) + 1) : 0);
        uint32_t steps = 0;
        bool ended = false;
        while (!ended && steps < walkStepLimit && bytes.Has(at, 1)) {
            ++steps;
            unsigned introducer = bytes.At(at);
            if (introducer == 0x2C) {
                if (bytes.Has(at + 1, 8)) {
                    width = std::max<uint64_t>(width, uint64_t(bytes.Number(at + 1, 2, true)) + bytes.Number(at + 5, 2, true));
                    height = std::max<uint64_t>(height, uint64_t(bytes.Number(at + 3, 2, true)) + bytes.Number(at + 7, 2, true));
                }
                break;
            }
            if (introducer != 0x21)
                break;
            at += 2;
            // Sub-blocks up to the one of length 0.
            for (;;) {
                if (!bytes.Has(at, 1) || (bytes.At(at) != 0 && steps >= walkStepLimit)) {
                    ended = true;
                    break;
                }
                unsigned length = bytes.At(at);
                if (length == 0) {
                    ++at;
                    break;
                }
                ++steps;
                at += 1 + length;
            }
        }
    }
    return Drawn(width, height);
}

}  // namespace models
