// The JPEG XL model: the codestream's first bytes as one list (bare, or
// gathered from the container's jxlc or jxlp boxes), then its bits.
#pragma once
#include "FormatModel.h"
#include "IsoBoxModel.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace models {

// A bare codestream, or the container's signature box.
inline bool IsJxl(const FileBytes& bytes)
{
    return (bytes.Has(0, 2) && bytes.At(0) == 0xFF && bytes.At(1) == 0x0A) ||
           (bytes.Has(0, 12) && bytes.Text(0, 12) == std::string("\0\0\0\x0CJXL \x0D\x0A\x87\x0A", 12));
}

// Appends until the stream holds 12 bytes, counted over calls, so the parts of a split codestream
// join up. Twelve are enough: after the 2 signature bytes come 80 bits, and the longest header
// read takes 1 + 32 + 3 + 32 + 5 = 73.
inline void Take(const FileBytes& bytes, uint64_t at, uint64_t end, std::vector<unsigned>& stream)
{
    for (; at < end && stream.size() < 12 && bytes.Has(at, 1); ++at)
        stream.push_back(bytes.At(at));
}

inline Size JxlCodestream(const std::vector<unsigned>& stream)
{
    if (stream.size() < 2 || stream[0] != 0xFF || stream[1] != 0x0A)
        return {};
    std::vector<int> bits;
    for (size_t index = 2; index < stream.size(); ++index)
        for (int bit = 0; bit < 8; ++bit)
            bits.push_back((stream[index] >> bit) & 1);
    size_t at = 0;
    // Reads count bits, lowest first, so 1, 0, 1 gives 5. With too few left it fails before
    // changing the value or the position.
    auto take = [&](int count, uint64_t& value) {
        if (at + count > bits.size())
            return false;
        value = 0;
        for (int bit = 0; bit < count; ++bit)
            value += uint64_t(bits[at + bit]) << bit;
        at += count;
        return true;
    };
    // A small side is a 5-bit value in steps of 8, from 8 to 256. Otherwise a 2-bit selector picks
    // how many bits hold the side less 1: selector 0, then 99 in 9 bits, gives 100.
    auto side = [&](bool small, uint64_t& value) {
        uint64_t selector = 0;
        static const int widths[4] = {9, 13, 18, 30};
        if (small) {
            if (!take(5, value))
                return false;
            value = 8 * (value + 1);
            return true;
        }
        if (!take(2, selector) || !take(widths[selector], value))
            return false;
        ++value;
        return true;
    };
    uint64_t small, height, ratio, width;
    if (!take(1, small) || !side(small == 1, height) || !take(3, ratio))
        return {};
    static const uint64_t ratios[8][2] = {{0, 1}, {1, 1}, {6, 5}, {4, 3}, {3, 2}, {16, 9}, {5, 4}, {2, 1}};
    if (ratio == 0) {
        if (!side(small == 1, width))
            return {};
    } else {
        // The division rounds down: height 100 with ratio 5, 16:9, gives width 177.
        width = height * ratios[ratio][0] / ratios[ratio][1];
    }
    // Widths under 16 count as 16. The product cannot wrap: width and height reach at most 2^31
    // and 2^30, and 6 * 2^61 is below 2^64.
    if ((width > 16 ? width : 16) * 6 * height > 0x7FFFFFFF)
        return {};
    Size size = Drawn(width, height);
    if (size.width < 0)
        return size;
    // naturalWidth goes through a float and stops at 2^25 - 1.
    size.width = std::min<int64_t>(int64_t(float(width)), 33554431);
    size.height = std::min<int64_t>(int64_t(float(height)), 33554431);
    uint64_t allDefault, extra, orientation;
    // Stored orientations 4 to 7 swap the sides. Bits that run out here leave the size as it is,
    // not refused.
    if (take(1, allDefault) && allDefault == 0 && take(1, extra) && extra == 1 && take(3, orientation) &&
        orientation >= 4)
        std::swap(size.width, size.height);
    return size;
}

inline Size JxlSize(const FileBytes& bytes)
{
    const uint64_t claimed = bytes.claimedSize;
    std::vector<unsigned> stream;
    if (bytes.At(0) == 0xFF) {
        Take(bytes, 0, claimed, stream);
        return JxlCodestream(stream);
    }
    std::vector<Box> boxes = Boxes(bytes, 12, noEnd, walkStepLimit + 1);  // ftyp, then a walk's worth
    // The brand "jxl ", then a minor version of 0 or 1.
    if (boxes.empty() || boxes[0].type != "ftyp" || boxes[0].end - boxes[0].dataAt < 8 ||
        !bytes.Has(boxes[0].dataAt, 8) || bytes.Text(boxes[0].dataAt, 4) != "jxl " ||
        bytes.Number(boxes[0].dataAt + 4, 4, false) > 1)
        return {};
    bool whole = false;
    uint64_t parts = 0;
    // Once 12 bytes are gathered the loop ends, so boxes after that point are not checked.
    for (size_t index = 1; index < boxes.size() && stream.size() < 12; ++index) {
        const Box& box = boxes[index];
        if (box.type == "jxlc") {
            if (parts > 0)
                return {};
            if (!whole)
                Take(bytes, box.dataAt, box.end, stream);
            whole = true;
        } else if (box.type == "jxlp") {
            // The top bit of the part number is masked off, and the rest must count 0, 1, 2 in
            // file order: 0x80000002 passes as the third part.
            if (whole || box.end - box.dataAt < 4 || !bytes.Has(box.dataAt, 4) ||
                bytes.Number(box.dataAt, 4, false) % 0x80000000u != parts)
                return {};
            ++parts;
            Take(bytes, box.dataAt + 4, box.end, stream);
        }
    }
    return JxlCodestream(stream);
}

}  // namespace models
