// The WebP model: the form's chunks as a list, each marked whole, cut by the
// file's end or running past the form; then the rules over the list.
#pragma once
#include "FormatModel.h"

#include <cstdint>
#include <string>
#include <vector>

namespace models {

inline bool IsWebp(const FileBytes& bytes)
{
    return bytes.Has(0, 12) && bytes.Text(0, 4) == "RIFF" && bytes.Text(8, 4) == "WEBP";
}

struct RiffChunk {
    std::string fourcc;
    uint64_t dataAt;
    uint64_t size;
    // Whole means that the chunk fits the form, not that the file holds all its data, so code
    // reading the data must still ask Has.
    enum { whole, cut, outside } state;
};

// A chunk that is not whole ends the list, so it can stand only in last place. Fewer than 8 bytes
// left in the form counts as outside even when the file ends there too, since that test comes
// first.
inline std::vector<RiffChunk> RiffChunks(const FileBytes& bytes, uint64_t at, uint64_t end, uint32_t limit)
{
    std::vector<RiffChunk> chunks;
    while (at < end && chunks.size() < limit) {
        RiffChunk chunk = {"", at + 8, 0, RiffChunk::whole};
        if (end - at < 8)
            chunk.state = RiffChunk::outside;
        else if (!bytes.Has(at, 8))
            chunk.state = RiffChunk::cut;
        else {
            chunk.fourcc = bytes.Text(at, 4);
            chunk.size = bytes.Number(at + 4, 4, true);
            // An odd size is followed by one pad byte, which must fit the form as well: size 5
            // with data at 20 puts the next chunk at 26.
            if (chunk.dataAt + chunk.size + (chunk.size % 2) > end)
                chunk.state = RiffChunk::outside;
        }
        chunks.push_back(chunk);
        if (chunk.state != RiffChunk::whole)
            break;
        at = chunk.dataAt + chunk.size + (chunk.size % 2);
    }
    return chunks;
}

// A VP8 or VP8L bitstream's size: 0 x 0 when it breaks a rule; cut when its
// header is not all in the file.
struct Stream {
    bool cut = false;
    uint64_t width = 0, height = 0;
};

inline Stream Bitstream(const FileBytes& bytes, const RiffChunk& chunk)
{
    Stream stream;
    if (chunk.fourcc == "VP8 ") {
        if (!bytes.Has(chunk.dataAt, 10)) {
            stream.cut = true;
            return stream;
        }
        uint32_t tag = bytes.Number(chunk.dataAt, 3, true);
        bool startCode = bytes.At(chunk.dataAt + 3) == 0x9D && bytes.At(chunk.dataAt + 4) == 0x01 &&
                         bytes.At(chunk.dataAt + 5) == 0x2A;
        // From the lowest bit, the tag holds 0 for a key frame, a 3-bit version, the show flag and
        // the first partition's length, which must be below the chunk's size. Tag 0x50 is a shown
        // key frame of version 0 with length 2.
        if (tag % 2 == 0 && (tag / 2) % 8 <= 3 && (tag / 16) % 2 == 1 && tag / 32 < chunk.size && startCode) {
            // The modulo keeps the low 14 bits of each side and drops the 2 scaling bits above
            // them.
            stream.width = bytes.Number(chunk.dataAt + 6, 2, true) % 16384;
            stream.height = bytes.Number(chunk.dataAt + 8, 2, true) % 16384;
        }
        return stream;
    }
    // What is left is VP8L, as the callers pass no other type. A size under 5 breaks a rule even
    // where the file ends early, so it is tested before the cut.
    if (chunk.size < 5)
        return stream;
    if (!bytes.Has(chunk.dataAt, 5)) {
        stream.cut = true;
        return stream;
    }
    uint32_t fields = bytes.Number(chunk.dataAt + 1, 4, true);
    // The top 3 bits must be 0. The low 28 hold each side less 1 in 14 bits: 63 * 16384 + 63 gives
    // 64 x 64.
    if (bytes.At(chunk.dataAt) == 0x2F && fields < (1u << 29)) {
        stream.width = fields % 16384 + 1;
        stream.height = (fields / 16384) % 16384 + 1;
    }
    return stream;
}

inline Size WebpSize(const FileBytes& bytes)
{
    if (!bytes.Has(0, 12) || bytes.Number(4, 4, true) > 0xFFFFFFF6u)
        return {};
    const uint64_t formEnd = 8 + uint64_t(bytes.Number(4, 4, true));
    std::vector<RiffChunk> chunks = RiffChunks(bytes, 12, formEnd, walkStepLimit + 2);
    if (chunks.empty() || chunks[0].state != RiffChunk::whole)
        return {};
    const RiffChunk& first = chunks[0];
    uint64_t width, height;
    bool animated = false, simple = first.fourcc == "VP8 " || first.fourcc == "VP8L";
    if (simple) {
        Stream stream = Bitstream(bytes, first);
        if (stream.cut || stream.width == 0 || stream.height == 0)
            return {};
        width = stream.width;
        height = stream.height;
    } else if (first.fourcc == "VP8X") {
        if (first.size != 10 || !bytes.Has(first.dataAt, 10) || (bytes.At(first.dataAt) & 0xC1) != 0)
            return {};
        animated = (bytes.At(first.dataAt) & 2) != 0;
        width = bytes.Number(first.dataAt + 4, 3, true) + 1;
        height = bytes.Number(first.dataAt + 7, 3, true) + 1;
    } else {
        return {};
    }
    const Size canvas = Drawn(width, height);
    bool frames = simple, anim = false, alpha = false;
    // The walk takes walkStepLimit chunks after the first; one more left over
    // counts as a file that ends there.
    for (size_t index = 1; index < chunks.size(); ++index) {
        const RiffChunk& chunk = chunks[index];
        if (index > walkStepLimit)
            return canvas;
        if (chunk.state == RiffChunk::cut)
            return canvas;
        if (chunk.state == RiffChunk::outside)
            return {};
        // After a lone bitstream, later chunks matter only for whether they are cut or leave the
        // form.
        if (simple)
            continue;
        const std::string& type = chunk.fourcc;
        if (type == "ALPH" || type == "VP8 " || type == "VP8L") {
            // A still image takes one bitstream, and an ALPH may come before it if it is VP8. A
            // repeated ALPH passes.
            if (animated || frames || (alpha && type == "VP8L"))
                return {};
            if (type == "ALPH") {
                alpha = true;
                continue;
            }
            Stream stream = Bitstream(bytes, chunk);
            if (stream.cut)
                return canvas;
            if (stream.width != width || stream.height != height || stream.width == 0)
                return {};
            frames = true;
        } else if (type == "ANIM") {
            if (!animated || chunk.size < 6)
                return {};
            anim = true;
        } else if (type == "ANMF") {
            // ANIM is accepted only under the animated flag, so this refuses frames in a still
            // file as well as those ahead of ANIM.
            if (!anim || chunk.size < 16)
                return {};
            if (!bytes.Has(chunk.dataAt, 6))
                return canvas;
            uint64_t left = 2 * uint64_t(bytes.Number(chunk.dataAt, 3, true));
            uint64_t top = 2 * uint64_t(bytes.Number(chunk.dataAt + 3, 3, true));
            // The frame's own chunks start after its 16 header bytes. Two are enough, an optional
            // ALPH and the bitstream. A frame of exactly 16 bytes gives an empty list and is
            // refused below.
            std::vector<RiffChunk> inner = RiffChunks(bytes, chunk.dataAt + 16, chunk.dataAt + chunk.size, 2);
            size_t pick = !inner.empty() && inner[0].state == RiffChunk::whole && inner[0].fourcc == "ALPH" ? 1 : 0;
            if (pick >= inner.size())
                return {};
            if (inner[pick].state == RiffChunk::cut)
                return canvas;
            if (inner[pick].state == RiffChunk::outside)
                return {};
            if (inner[pick].fourcc != "VP8 " && inner[pick].fourcc != "VP8L")
                return {};
            if (pick == 1 && inner[pick].fourcc == "VP8L")
                return {};
            Stream stream = Bitstream(bytes, inner[pick]);
            if (stream.cut)
                return canvas;
            // Offsets are stored halved: on a canvas 100 wide, a stored 5 gives left 10 and leaves
            // room for a frame up to 90 wide.
            if (stream.width == 0 || stream.height == 0 || left + stream.width > width || top + stream.height > height)
                return {};
            frames = true;
        }
    }
    // A list that runs out without a bitstream gives no size, even after a valid VP8X canvas.
    return frames ? canvas : Size();
}

}  // namespace models
