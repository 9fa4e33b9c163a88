// The ISO-BMFF box walk of the AVIF and JPEG XL models: the boxes inside a
// parent as a list; where the list ends says why the walk stopped.
#pragma once
#include "FormatModel.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace models {

// The parent end of the top-level boxes, which may run past the file's end.
const uint64_t noEnd = ~uint64_t(0);

struct Box {
    std::string type;
    uint64_t dataAt, end;
};

inline std::vector<Box> Boxes(const FileBytes& bytes, uint64_t at, uint64_t end, size_t limit = walkStepLimit)
{
    std::vector<Box> boxes;
    while (boxes.size() < limit && at <= end && end - at >= 8 && bytes.Has(at, 8)) {
        uint64_t size = bytes.Number(at, 4, false);
        uint64_t header = 8;
        if (size == 1) {
            if (end - at < 16 || !bytes.Has(at + 8, 8))
                break;
            size = (uint64_t(bytes.Number(at + 8, 4, false)) << 32) | bytes.Number(at + 12, 4, false);
            header = 16;
        } else if (size == 0) {
            size = end - at;
        }
        if (size < header || size > end - at)
            break;
        boxes.push_back({bytes.Text(at + 4, 4), at + header, at + size});
        at += size;
    }
    return boxes;
}

// The first box of a type, as the readers' search finds it.
inline const Box* First(const std::vector<Box>& boxes, const char* type)
{
    for (const Box& box : boxes)
        if (box.type == type)
            return &box;
    return nullptr;
}

}  // namespace models
