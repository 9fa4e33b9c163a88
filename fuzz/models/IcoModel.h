// The ICO/CUR model: the directory as a list of sides, then its largest
// entry.
#pragma once
#include "FormatModel.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace models {

// Reserved 0, then type 1 (ICO) or 2 (CUR).
inline bool IsIco(const FileBytes& bytes)
{
    return bytes.Has(0, 4) && bytes.At(0) == 0 && bytes.At(1) == 0 && (bytes.At(2) == 1 || bytes.At(2) == 2) &&
           bytes.At(3) == 0;
}

inline Size IcoSize(const FileBytes& bytes)
{
    const uint64_t claimed = bytes.claimedSize;
    if (!bytes.Has(4, 2))
        return {};
    const uint64_t count = bytes.Number(4, 2, true);
    const uint64_t directoryEnd = 6 + 16 * count;
    // A count of 0 has to stop here, since sides[0] below needs an entry. The count is at most
    // 65535, so the directory ends by 6 + 16 * 65535 = 1048566.
    if (count == 0 || directoryEnd > claimed || !bytes.Has(6, 16 * count))
        return {};
    std::vector<std::pair<uint64_t, uint64_t>> sides;
    for (uint64_t entry = 6; entry < directoryEnd; entry += 16) {
        // One entry whose image offset points into the header or directory refuses the whole file.
        if (bytes.Number(entry + 12, 4, true) < directoryEnd)
            return {};
        uint64_t width = bytes.At(entry), height = bytes.At(entry + 1);
        sides.push_back({width ? width : 256, height ? height : 256});
    }
    std::pair<uint64_t, uint64_t> best = sides[0];
    // A strictly larger area is needed to take over, so the earlier entry wins a tie: 16 x 64
    // before 32 x 32 stays 16 x 64.
    for (const auto& side : sides)
        if (side.first * side.second > best.first * best.second)
            best = side;
    return Drawn(best.first, best.second);
}

}  // namespace models
