// The BMP model: the info header's fields, then a table of the depths each
// compression takes.
#pragma once
#include "FormatModel.h"

#include <cstdint>

namespace models {

inline bool IsBmp(const FileBytes& bytes) { return bytes.Has(0, 2) && bytes.At(0) == 'B' && bytes.At(1) == 'M'; }

inline Size BmpSize(const FileBytes& bytes)
{
    if (!bytes.Has(14, 4))
        return {};
    const uint32_t kind = bytes.Number(14, 4, true);
    const bool windows = kind == 40 || kind == 52 || kind == 56 || kind == 108 || kind == 124;
    // Sizes such as 16 or 64 land here; 40, 52 and 56 also fit the range but were already taken as
    // windows.
    const bool os2 = !windows && kind >= 16 && kind <= 64 && (kind % 4 == 0 || kind == 42 || kind == 46);
    if (!(kind == 12 || windows || os2) || !bytes.Has(14, kind))
        return {};
    // The 12-byte header has unsigned 16-bit sides and its depth at 24, so it is read apart from
    // the others.
    if (kind == 12) {
        uint32_t depth = bytes.Number(24, 2, true);
        if (depth != 1 && depth != 4 && depth != 8 && depth != 24)
            return {};
        return Drawn(bytes.Number(18, 2, true), bytes.Number(20, 2, true));
    }
    const int64_t width = int32_t(bytes.Number(18, 4, true));
    const int64_t height = int32_t(bytes.Number(22, 4, true));
    const uint32_t depth = bytes.Number(28, 2, true);
    // A 16-byte header ends at byte 30, just before this field, so its compression counts as 0.
    const uint32_t compression = kind >= 20 ? bytes.Number(30, 4, true) : 0;
    static const struct {
        uint32_t compression;
        uint32_t depths[7];
    } allowed[] = {{0, {1, 2, 4, 8, 16, 24, 32}}, {1, {8}}, {2, {4}}, {3, {16, 32}}, {6, {16, 32}}};
    bool fits = compression == 4 && os2 && depth == 24;
    // Short rows are padded with zeros, and the test against 0 keeps a depth of 0 from matching
    // that padding.
    for (const auto& row : allowed)
        for (uint32_t allowedDepth : row.depths)
            fits = fits || (row.compression == compression && allowedDepth != 0 && allowedDepth == depth);
    // A negative height means rows stored top down: -480 is drawn as 480. The bounds differ by
    // sign, 65535 up and 1000000 down.
    if (!fits || width < 1 || width > 65535 || height == 0 || height > 65535 || height < -1000000)
        return {};
    return Drawn(uint64_t(width), uint64_t(height < 0 ? -height : height));
}

}  // namespace models
