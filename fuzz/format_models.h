// Plain models of the BMP, ICO/CUR, WebP, JPEG XL and AVIF rules for the
// probe's fuzz target, over the file's bytes as a whole. Each format is cut
// into its parts first (chunks, boxes, bits) as lists, and the rules then
// run over those lists, so a wrong rule in a reader differs from this
// instead of being copied step for step.
//
// Bytes is the fuzz target's view of the file: Has(at, count), At(at) and
// Number(at, width, littleEndian).
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace formatmodels {

// The steps a walk takes at most (markers, chunks, boxes, blocks and
// sub-blocks); the reader then ends as if the file ended there.
const uint32_t walkBound = 131072;
// The end passed to a walk over the top level of a file. The walk then stops where Has fails, and
// a box of size 0 gets this value as its end.
const uint64_t noEnd = ~uint64_t(0);

// Browsers draw no side of 0, and no picture whose pixels would take more
// than 2^31 - 1 bytes at 4 bytes each. The side limit keeps the product of
// the sides from overflowing before it is compared.
const uint64_t sideLimit = 0x7FFFFFFF;
// Comes to 536870911 pixels: 23170 x 23170 (536848900) passes, 23171 x 23171 (536895241) does not.
const uint64_t pixelLimit = 0x7FFFFFFF / 4;

// The default -1 x -1 means there is no picture to draw. The readers return it as {} for a broken
// rule, and Model passes it on as the result.
struct Size {
    int64_t width = -1, height = -1;
};

inline bool Drawable(uint64_t width, uint64_t height)
{
    return width > 0 && height > 0 && width <= sideLimit && height <= sideLimit && width * height <= pixelLimit;
}

// Sets both sides or neither, which is why callers test the width alone to see that nothing is
// drawn.
inline Size Drawn(uint64_t width, uint64_t height)
{
    Size size;
    if (Drawable(width, height)) {
        size.width = int64_t(width);
        size.height = int64_t(height);
    }
    return size;
}

// The caller must have checked with Has that the bytes are there. NUL bytes are kept, so the
// result always has count characters.
template <typename Bytes>
std::string Text(const Bytes& bytes, uint64_t at, size_t count)
{
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += char(bytes.At(at + i));
    return text;
}

// ---- BMP: the info header's fields, then a table of what each kind takes.
template <typename Bytes>
Size Bmp(const Bytes& bytes)
{
    if (!bytes.Has(14, 4))
        return {};
    // The info header starts after the 14-byte file header, and its first field is its own length,
    // which also tells the kinds apart.
    const uint32_t kind = bytes.Number(14, 4, true);
    const bool windows = kind == 40 || kind == 52 || kind == 56 || kind == 108 || kind == 124;
    // Windows lengths are taken out first, so 40, 52 and 56 do not count as OS/2 although they are
    // multiples of 4 in the range.
    const bool os2 = !windows && kind >= 16 && kind <= 64 && (kind % 4 == 0 || kind == 42 || kind == 46);
    // The kind is tested before its length is used, so at most 124 bytes are asked for here, and
    // the field reads below that lie inside the header need no Has of their own.
    if (!(kind == 12 || windows || os2) || !bytes.Has(14, kind))
        return {};
    if (kind == 12) {
        uint32_t depth = bytes.Number(24, 2, true);
        if (depth != 1 && depth != 4 && depth != 8 && depth != 24)
            return {};
        // The 12-byte header holds unsigned 16-bit sides, so they never count as negative, and it
        // has no compression field.
        return Drawn(bytes.Number(18, 2, true), bytes.Number(20, 2, true));
    }
    const int64_t width = int32_t(bytes.Number(18, 4, true));
    // A negative height means the rows are stored from the top down; its magnitude is the number
    // of rows.
    const int64_t height = int32_t(bytes.Number(22, 4, true));
    const uint32_t depth = bytes.Number(28, 2, true);
    // A 16-byte header ends at byte 30, just where the compression field would start, so it counts
    // as uncompressed.
    const uint32_t compression = kind >= 20 ? bytes.Number(30, 4, true) : 0;
    // Rows with fewer than seven depths are filled up with zeros. The test against 0 below skips
    // them, or a depth of 0 in the file would match the filling.
    static const struct {
        uint32_t compression;
        uint32_t depths[7];
    } allowed[] = {{0, {1, 2, 4, 8, 16, 24, 32}}, {1, {8}}, {2, {4}}, {3, {16, 32}}, {6, {16, 32}}};
    // Compression 4 has no row in the table, so it fits an OS/2 header at 24 bits and nothing
    // else.
    bool fits = compression == 4 && os2 && depth == 24;
    for (const auto& row : allowed)
        for (uint32_t allowedDepth : row.depths)
            fits = fits || (row.compression == compression && allowedDepth != 0 && allowedDepth == depth);
    // The height's limits differ by sign: 70000 is refused, while -70000 passes and is drawn 70000
    // high.
    if (!fits || width < 1 || width > 65535 || height == 0 || height > 65535 || height < -1000000)
        return {};
    return Drawn(uint64_t(width), uint64_t(height < 0 ? -height : height));
}

// ---- ICO/CUR: the directory as a list, then its largest entry.
template <typename Bytes>
Size Ico(const Bytes& bytes, uint64_t claimed)
{
    if (!bytes.Has(4, 2))
        return {};
    const uint64_t count = bytes.Number(4, 2, true);
    // Six bytes of header and 16 for each entry: two entries end at 38. In 64 bits this cannot
    // overflow, as count is at most 65535.
    const uint64_t directoryEnd = 6 + 16 * count;
    if (count == 0 || directoryEnd > claimed || !bytes.Has(6, 16 * count))
        return {};
    std::vector<std::pair<uint64_t, uint64_t>> sides;
    for (uint64_t entry = 6; entry < directoryEnd; entry += 16) {
        // An image's data may not start inside the directory. One such entry refuses the whole
        // file, even if another entry is the largest.
        if (bytes.Number(entry + 12, 4, true) < directoryEnd)
            return {};
        uint64_t width = bytes.At(entry), height = bytes.At(entry + 1);
        // A side is stored in one byte, where 0 stands for 256.
        sides.push_back({width ? width : 256, height ? height : 256});
    }
    std::pair<uint64_t, uint64_t> best = sides[0];
    // The comparison is strict, so of equal areas the first stays: 16 x 64 before 32 x 32 gives 16
    // x 64.
    for (const auto& side : sides)
        if (side.first * side.second > best.first * best.second)
            best = side;
    return Drawn(best.first, best.second);
}

// ---- WebP: the form's chunks as a list, each marked whole, cut by the
// file's end or running past the form; then the rules over the list.
struct RiffChunk {
    // Stays empty, with a size of 0, when the chunk's header could not be read.
    std::string fourcc;
    uint64_t dataAt;
    uint64_t size;
    // Whole means that the chunk fits in its parent, not that its data is in the file. Whoever
    // reads the data must still ask Has.
    enum { whole, cut, outside } state;
};

// Stops after the first chunk that is not whole, so such a chunk can only be the last of the list.
// An empty list means that at was not before end.
template <typename Bytes>
std::vector<RiffChunk> RiffChunks(const Bytes& bytes, uint64_t at, uint64_t end, uint32_t limit)
{
    std::vector<RiffChunk> chunks;
    while (at < end && chunks.size() < limit) {
        RiffChunk chunk = {"", at + 8, 0, RiffChunk::whole};
        // The form's end is tested before the file's end: where both leave too little for a
        // header, the chunk is outside and not cut, and Webp treats the two differently.
        if (end - at < 8)
            chunk.state = RiffChunk::outside;
        else if (!bytes.Has(at, 8))
            chunk.state = RiffChunk::cut;
        else {
            chunk.fourcc = Text(bytes, at, 4);
            chunk.size = bytes.Number(at + 4, 4, true);
            // A chunk of odd size is followed by one byte of padding, which must fit as well: size
            // 5 takes 6 bytes after the header.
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
    // Kept apart from 0 x 0 because a cut stream after a VP8X chunk still leaves the canvas to
    // draw, while a broken one refuses the file.
    bool cut = false;
    uint64_t width = 0, height = 0;
};

// Callers pass only VP8 and VP8L chunks; whatever is not "VP8 " is read as VP8L.
template <typename Bytes>
Stream Bitstream(const Bytes& bytes, const RiffChunk& chunk)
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
        // The tag's bits from the lowest: 0 for a key frame, three bits of version, one that must
        // be set for a shown frame, then 19 bits with the first partition's length, which must be
        // less than the chunk's.
        if (tag % 2 == 0 && (tag / 2) % 8 <= 3 && (tag / 16) % 2 == 1 && tag / 32 < chunk.size && startCode) {
            // The low 14 bits are the side. The two above them ask for scaling, which does not
            // change the size reported.
            stream.width = bytes.Number(chunk.dataAt + 6, 2, true) % 16384;
            stream.height = bytes.Number(chunk.dataAt + 8, 2, true) % 16384;
        }
        return stream;
    }
    // Tested before Has, so a chunk too short for its header breaks a rule even where the file
    // ends early.
    if (chunk.size < 5)
        return stream;
    if (!bytes.Has(chunk.dataAt, 5)) {
        stream.cut = true;
        return stream;
    }
    uint32_t fields = bytes.Number(chunk.dataAt + 1, 4, true);
    // After the signature byte come 14 bits for each side, one alpha bit, which is ignored, and
    // three version bits, which must be 0; hence the limit of 2^29.
    if (bytes.At(chunk.dataAt) == 0x2F && fields < (1u << 29)) {
        // Sides are stored less one, so a valid header never gives 0: a stored 99 means 100.
        stream.width = fields % 16384 + 1;
        stream.height = (fields / 16384) % 16384 + 1;
    }
    return stream;
}

template <typename Bytes>
Size Webp(const Bytes& bytes)
{
    if (!bytes.Has(0, 12) || bytes.Number(4, 4, true) > 0xFFFFFFF6u)
        return {};
    // The RIFF size counts from byte 8. With a size of 4 or less the form ends at or before byte
    // 12, the list below is empty, and the file is refused.
    const uint64_t formEnd = 8 + uint64_t(bytes.Number(4, 4, true));
    // Room for the first chunk, walkBound more, and one extra that shows the loop below that the
    // walk ran out.
    std::vector<RiffChunk> chunks = RiffChunks(bytes, 12, formEnd, walkBound + 2);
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
        // The canvas sides are 24 bits each and stored less one, so neither can be 0.
        width = bytes.Number(first.dataAt + 4, 3, true) + 1;
        height = bytes.Number(first.dataAt + 7, 3, true) + 1;
    } else {
        return {};
    }
    // May already be -1 x -1 for a canvas too large. The walk goes on, but both of its outcomes
    // are then the same.
    const Size canvas = Drawn(width, height);
    // A simple file has its picture in the first chunk, so it starts with frames set. The others
    // must find one in the walk.
    bool frames = simple, anim = false, alpha = false;
    // The walk takes walkBound chunks after the first; one more left over
    // counts as a file that ends there.
    for (size_t index = 1; index < chunks.size(); ++index) {
        const RiffChunk& chunk = chunks[index];
        if (index > walkBound)
            return canvas;
        if (chunk.state == RiffChunk::cut)
            return canvas;
        if (chunk.state == RiffChunk::outside)
            return {};
        // After a simple picture the chunks need only fit in the form; their types and contents do
        // not matter.
        if (simple)
            continue;
        const std::string& type = chunk.fourcc;
        if (type == "ALPH" || type == "VP8 " || type == "VP8L") {
            // A still picture has one image, with any ALPH before it. An ALPH after the image, a
            // second image, or a VP8L after an ALPH is refused, and so is each of these types
            // outside a frame when the animation flag is set.
            if (animated || frames || (alpha && type == "VP8L"))
                return {};
            if (type == "ALPH") {
                alpha = true;
                continue;
            }
            Stream stream = Bitstream(bytes, chunk);
            if (stream.cut)
                return canvas;
            // A still image must fill the canvas exactly, unlike a frame, which may be smaller and
            // set off from the corner.
            if (stream.width != width || stream.height != height || stream.width == 0)
                return {};
            frames = true;
        } else if (type == "ANIM") {
            if (!animated || chunk.size < 6)
                return {};
            anim = true;
        } else if (type == "ANMF") {
            // The anim flag is set by an ANIM chunk, which itself needs the animation flag in
            // VP8X, so this one test covers both.
            if (!anim || chunk.size < 16)
                return {};
            if (!bytes.Has(chunk.dataAt, 6))
                return canvas;
            // Offsets are stored halved: a stored 5 puts the frame 10 pixels from the left.
            uint64_t left = 2 * uint64_t(bytes.Number(chunk.dataAt, 3, true));
            uint64_t top = 2 * uint64_t(bytes.Number(chunk.dataAt + 3, 3, true));
            // The frame's own fields take 16 bytes. Two chunks are enough, an optional ALPH and
            // the image; what follows them in the frame is not looked at.
            std::vector<RiffChunk> inner = RiffChunks(bytes, chunk.dataAt + 16, chunk.dataAt + chunk.size, 2);
            size_t pick = !inner.empty() && inner[0].state == RiffChunk::whole && inner[0].fourcc == "ALPH" ? 1 : 0;
            // Refuses an empty frame as well as an ALPH with nothing after it.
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
            if (stream.width == 0 || stream.height == 0 || left + stream.width > width || top + stream.height > height)
                return {};
            frames = true;
        }
    }
    // A form that ends without a picture has no size, whereas a file cut before its picture
    // returned the canvas above.
    return frames ? canvas : Size();
}

// ---- ISO-BMFF: the boxes inside a parent as a list; the walk's end says
// why it stopped.
struct Box {
    std::string type;
    // From the first byte after the header to just past the box. The end may lie beyond the file,
    // so readers ask Has before each read.
    uint64_t dataAt, end;
};

// A malformed or unreadable box ends the walk without an error: the boxes before it are returned,
// and callers notice only if one they need is absent.
template <typename Bytes>
std::vector<Box> Boxes(const Bytes& bytes, uint64_t at, uint64_t end, size_t limit = walkBound)
{
    std::vector<Box> boxes;
    // The test at <= end must come first, because end - at is unsigned and would wrap to a huge
    // number.
    while (boxes.size() < limit && at <= end && end - at >= 8 && bytes.Has(at, 8)) {
        uint64_t size = bytes.Number(at, 4, false);
        uint64_t header = 8;
        // Size 1 means that the true size follows the type as 64 bits, making the header 16 bytes;
        // size 0 means that the box runs to its parent's end.
        if (size == 1) {
            if (end - at < 16 || !bytes.Has(at + 8, 8))
                break;
            size = (uint64_t(bytes.Number(at + 8, 4, false)) << 32) | bytes.Number(at + 12, 4, false);
            header = 16;
        } else if (size == 0) {
            size = end - at;
        }
        // A size below the header's would let the walk stand still or overlap. The upper test
        // subtracts because at + size could overflow with a 64-bit size.
        if (size < header || size > end - at)
            break;
        boxes.push_back({Text(bytes, at + 4, 4), at + header, at + size});
        at += size;
    }
    return boxes;
}

// The first box of a type, as the readers' search finds it.
inline const Box* First(const std::vector<Box>& boxes, const char* type)
{
    // The pointer leads into the caller's list and is good only while that list lives unchanged.
    for (const Box& box : boxes)
        if (box.type == type)
            return &box;
    return nullptr;
}

// ---- JPEG XL: the codestream's first bytes as one list, then its bits.
template <typename Bytes>
void Take(const Bytes& bytes, uint64_t at, uint64_t end, std::vector<unsigned>& stream)
{
    // Twelve bytes in all, over repeated calls: two of signature and 80 bits. The longest header
    // read from them takes 73 bits, so the limit never cuts a field.
    for (; at < end && stream.size() < 12 && bytes.Has(at, 1); ++at)
        stream.push_back(bytes.At(at));
}

inline Size JxlCodestream(const std::vector<unsigned>& stream)
{
    if (stream.size() < 2 || stream[0] != 0xFF || stream[1] != 0x0A)
        return {};
    std::vector<int> bits;
    // Bits are taken from the lowest of each byte upwards.
    for (size_t index = 2; index < stream.size(); ++index)
        for (int bit = 0; bit < 8; ++bit)
            bits.push_back((stream[index] >> bit) & 1);
    size_t at = 0;
    // Reads a number with its lowest bit first. When too few bits are left it returns false and
    // moves nothing.
    auto take = [&](int count, uint64_t& value) {
        if (at + count > bits.size())
            return false;
        value = 0;
        for (int bit = 0; bit < count; ++bit)
            value += uint64_t(bits[at + bit]) << bit;
        at += count;
        return true;
    };
    // The short form holds multiples of 8 up to 256: a stored 31 gives 8 * 32. The long form picks
    // one of four field widths and stores the side less one.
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
    // The fields must be read in this order, since each starts where the last ended. The width has
    // a field of its own only when the ratio is 0.
    if (!take(1, small) || !side(small == 1, height) || !take(3, ratio))
        return {};
    static const uint64_t ratios[8][2] = {{0, 1}, {1, 1}, {6, 5}, {4, 3}, {3, 2}, {16, 9}, {5, 4}, {2, 1}};
    if (ratio == 0) {
        if (!side(small == 1, width))
            return {};
    } else {
        // The division rounds down: height 100 with ratio 5 gives 100 * 16 / 9 = 177.
        width = height * ratios[ratio][0] / ratios[ratio][1];
    }
    // A width under 16 counts as 16 here. The sides are at most 2^31 and 2^30, so the product
    // stays below 2^64.
    if ((width > 16 ? width : 16) * 6 * height > 0x7FFFFFFF)
        return {};
    Size size = Drawn(width, height);
    if (size.width < 0)
        return size;
    // naturalWidth goes through a float and stops at 2^25 - 1.
    size.width = std::min<int64_t>(int64_t(float(width)), 33554431);
    // A float has 24 bits of precision, so 16777217 becomes 16777216. The cap comes after that
    // rounding, which can itself lift 33554431 to 33554432.
    size.height = std::min<int64_t>(int64_t(float(height)), 33554431);
    uint64_t allDefault, extra, orientation;
    // Orientation is stored less one, so 4 and up are those that exchange the sides. If the bits
    // run out before it, the size stands unturned.
    if (take(1, allDefault) && allDefault == 0 && take(1, extra) && extra == 1 && take(3, orientation) &&
        orientation >= 4)
        std::swap(size.width, size.height);
    return size;
}

template <typename Bytes>
Size Jxl(const Bytes& bytes, uint64_t claimed)
{
    std::vector<unsigned> stream;
    // A bare codestream starts with 0xFF; otherwise Model has matched the 12-byte signature box,
    // and the boxes start right after it.
    if (bytes.At(0) == 0xFF) {
        Take(bytes, 0, claimed, stream);
        return JxlCodestream(stream);
    }
    std::vector<Box> boxes = Boxes(bytes, 12, noEnd, walkBound + 1);  // ftyp, then a walk's worth
    if (boxes.empty() || boxes[0].type != "ftyp" || boxes[0].end - boxes[0].dataAt < 4 ||
        !bytes.Has(boxes[0].dataAt, 4) || Text(bytes, boxes[0].dataAt, 4) != "jxl ")
        return {};
    bool whole = false;
    uint64_t parts = 0;
    // The walk ends once 12 bytes are gathered, so a fault in a later box does not matter.
    for (size_t index = 1; index < boxes.size() && stream.size() < 12; ++index) {
        const Box& box = boxes[index];
        if (box.type == "jxlc") {
            if (parts > 0)
                return {};
            // A second jxlc adds nothing and is no fault, while mixing jxlc and jxlp is refused in
            // either order.
            if (!whole)
                Take(bytes, box.dataAt, box.end, stream);
            whole = true;
        } else if (box.type == "jxlp") {
            // Parts must be numbered 0, 1, 2 and so on in file order. The top bit marks the last
            // part, and the remainder drops it: 0x80000001 is part 1.
            if (whole || box.end - box.dataAt < 4 || !bytes.Has(box.dataAt, 4) ||
                bytes.Number(box.dataAt, 4, false) % 0x80000000u != parts)
                return {};
            ++parts;
            Take(bytes, box.dataAt + 4, box.end, stream);
        }
    }
    return JxlCodestream(stream);
}

// ---- AVIF: the box tree's lists, then the rules.
struct Brands {
    // A major brand also sets its plain flag; compatible brands set the plain flags alone.
    bool avif = false, avis = false, majorAvif = false, majorAvis = false;
};

template <typename Bytes>
Size AvifTrack(const Bytes& bytes, const Box& moov)
{
    for (const Box& trak : Boxes(bytes, moov.dataAt, moov.end)) {
        if (trak.type != "trak")
            continue;
        std::vector<Box> inside = Boxes(bytes, trak.dataAt, trak.end);
        const Box* tref = First(inside, "tref");
        // Skips auxiliary tracks, such as alpha. The inner list is gone after this condition, so
        // the pointer is compared and never kept.
        if (tref && First(Boxes(bytes, tref->dataAt, tref->end), "auxl"))
            continue;
        const Box* tkhd = First(inside, "tkhd");
        // The first track that is not auxiliary decides: a fault here refuses the file, and no
        // later track is tried.
        if (!tkhd || tkhd->end - tkhd->dataAt < 4 || !bytes.Has(tkhd->dataAt, 4))
            return {};
        // Version 1 stores two times and the duration in 64 bits, which moves the sides 12 bytes
        // further on.
        uint64_t at = tkhd->dataAt + (bytes.At(tkhd->dataAt) == 1 ? 88 : 76);
        if (at + 8 > tkhd->end || !bytes.Has(at, 8))
            return {};
        // The sides are 16.16 fixed point, and the fraction is dropped.
        uint64_t width = bytes.Number(at, 4, false) >> 16, height = bytes.Number(at + 4, 4, false) >> 16;
        if (width > 32768 || height > 32768 || width * height > (uint64_t(1) << 28))
            return {};
        return Drawn(width, height);
    }
    return {};
}

// A number of 16 bits in version 0, 32 after.
template <typename Bytes>
bool Versioned(const Bytes& bytes, uint64_t& at, uint64_t end, unsigned version, uint64_t& value)
{
    // Moves at past the number only on success, so callers can read on from there.
    int width = version == 0 ? 2 : 4;
    if (at + width > end || !bytes.Has(at, width))
        return false;
    value = bytes.Number(at, width, false);
    at += width;
    return true;
}

template <typename Bytes>
Size Avif(const Bytes& bytes)
{
    std::vector<Box> top = Boxes(bytes, 0, noEnd, walkBound + 1);  // ftyp, then a walk's worth
    if (top.empty() || top[0].type != "ftyp" || top[0].end - top[0].dataAt < 8 || !bytes.Has(top[0].dataAt, 4))
        return {};
    Brands brands;
    const Box& ftyp = top[0];
    std::string major = Text(bytes, ftyp.dataAt, 4);
    brands.majorAvif = brands.avif = major == "avif";
    brands.majorAvis = brands.avis = major == "avis";
    // Compatible brands start after the major brand and a 4-byte minor version. A list that the
    // file cuts short is refused, even if a fitting brand was already found.
    for (uint64_t at = ftyp.dataAt + 8; at + 4 <= ftyp.end && at < ftyp.dataAt + 4 * uint64_t(walkBound); at += 4) {
        if (!bytes.Has(at, 4))
            return {};
        std::string brand = Text(bytes, at, 4);
        brands.avif = brands.avif || brand == "avif";
        brands.avis = brands.avis || brand == "avis";
    }
    if (!brands.avif && !brands.avis)
        return {};
    std::vector<Box> rest(top.begin() + 1, top.end());
    const Box* moov = First(rest, "moov");
    const Box* meta = First(rest, "meta");
    if ((brands.avis && !moov) || (brands.avif && !meta))
        return {};
    // Here avis implies that moov was found, so it can be followed. A file whose major brand is
    // avif shows its still item even when it also holds tracks.
    if (brands.majorAvis || (brands.avis && !brands.majorAvif && First(Boxes(bytes, moov->dataAt, moov->end), "trak")))
        return AvifTrack(bytes, *moov);
    // Still needed: a file with avis but not avif, and no trak in its moov, gets here without meta
    // having been required.
    if (!meta || meta->end - meta->dataAt < 4 || !bytes.Has(meta->dataAt, 4))
        return {};
    // meta starts with 4 bytes of version and flags before its children.
    std::vector<Box> children = Boxes(bytes, meta->dataAt + 4, meta->end);
    const Box* hdlr = First(children, "hdlr");
    if (!hdlr || hdlr->end - hdlr->dataAt < 12 || !bytes.Has(hdlr->dataAt + 8, 4) ||
        Text(bytes, hdlr->dataAt + 8, 4) != "pict")
        return {};
    const Box* pitm = First(children, "pitm");
    uint64_t item, at;
    // The assignment inside the call sets at and passes it by reference, so Versioned moves the
    // same variable.
    if (!pitm || pitm->end - pitm->dataAt < 4 || !bytes.Has(pitm->dataAt, 4) ||
        !Versioned(bytes, at = pitm->dataAt + 4, pitm->end, bytes.At(pitm->dataAt), item))
        return {};
    // iinf: the item must be an av01 image or a grid.
    const Box* iinf = First(children, "iinf");
    if (!iinf || iinf->end - iinf->dataAt < 4 || !bytes.Has(iinf->dataAt, 4))
        return {};
    uint64_t entries;
    if (!Versioned(bytes, at = iinf->dataAt + 4, iinf->end, bytes.At(iinf->dataAt), entries))
        return {};
    std::vector<Box> infes = Boxes(bytes, at, iinf->end);
    // Boxes beyond the declared count are ignored; fewer than declared is no fault.
    if (infes.size() > entries)
        infes.resize(entries);
    bool image = false, found = false;
    for (const Box& infe : infes) {
        // Versions 0 and 1 hold no item type in this form, so they cannot name the image and are
        // passed over.
        if (infe.type != "infe" || infe.end - infe.dataAt < 4 || !bytes.Has(infe.dataAt, 4) || bytes.At(infe.dataAt) < 2)
            continue;
        uint64_t id, fields = infe.dataAt + 4;
        if (!Versioned(bytes, fields, infe.end, bytes.At(infe.dataAt) == 2 ? 0 : 1, id) || id != item)
            continue;
        // Two bytes of protection index stand between the id and the type. A type that does not
        // fit gives an empty string, and the item is then no image.
        std::string type = fields + 6 <= infe.end && bytes.Has(fields + 2, 4) ? Text(bytes, fields + 2, 4) : "";
        image = type == "av01" || type == "grid";
        found = true;
        break;
    }
    if (!found || !image)
        return {};
    const Box* iprp = First(children, "iprp");
    if (!iprp)
        return {};
    std::vector<Box> properties = Boxes(bytes, iprp->dataAt, iprp->end);
    const Box* ipco = First(properties, "ipco");
    const Box* ipma = First(properties, "ipma");
    if (!ipco || !ipma || ipma->end - ipma->dataAt < 8 || !bytes.Has(ipma->dataAt, 8))
        return {};
    // ipma: every entry as (item, [(index, essential)]).
    const unsigned version = bytes.At(ipma->dataAt);
    const bool wide = bytes.At(ipma->dataAt + 3) & 1;
    const uint64_t count = bytes.Number(ipma->dataAt + 4, 4, false);
    std::vector<std::pair<uint64_t, bool>> mine;
    bool seen = false;
    at = ipma->dataAt + 8;
    for (uint64_t entry = 0; entry < count && entry < walkBound; ++entry) {
        uint64_t id;
        if (!Versioned(bytes, at, ipma->end, version, id) || at >= ipma->end || !bytes.Has(at, 1))
            return {};
        uint64_t associations = bytes.At(at++);
        // Other items' associations are skipped by their length alone, without a look at their
        // contents.
        if (id != item) {
            at += associations * (wide ? 2 : 1);
            continue;
        }
        if (seen)
            return {};
        seen = true;
        for (uint64_t index = 0; index < associations; ++index, at += wide ? 2 : 1) {
            if (at + (wide ? 2 : 1) > ipma->end || !bytes.Has(at, wide ? 2 : 1))
                return {};
            uint64_t value = bytes.Number(at, wide ? 2 : 1, false);
            // The top bit marks the property as essential and the rest is its index: the single
            // byte 0x85 gives index 5, essential.
            uint64_t top = wide ? 0x8000 : 0x80;
            mine.push_back({value % top, value >= top});
        }
    }
    // ipco: the boxes up to the highest index associated.
    uint64_t highest = 0;
    // Index 0 means no property. If nothing higher is associated, the loop over properties does
    // not run, no ispe is found, and the file is refused.
    for (const auto& association : mine)
        highest = std::max(highest, association.first);
    std::vector<Box> listed = Boxes(bytes, ipco->dataAt, ipco->end);
    if (listed.size() < highest)
        return {};
    // A property of the first list must be marked essential. One of the second may be marked or
    // not, and any other type must not be, since an essential property that is unknown forbids
    // drawing the item.
    static const char* const must[] = {"clap", "irot", "imir", "a1op", "lsel"};
    static const char* const may[] = {"ispe", "pixi", "av1C", "colr", "pasp", "auxC", "clli"};
    auto among = [](const std::string& type, const char* const* names, int count) {
        for (int index = 0; index < count; ++index)
            if (type == names[index])
                return true;
        return false;
    };
    // Each property in ipco order, as the readers visit them.
    bool ispeFound = false, turn = false, clapFound = false;
    size_t ispeRank = 0;
    uint64_t width = 0, height = 0;
    int64_t clap[8] = {};
    for (uint64_t index = 1; index <= highest; ++index) {
        const Box& box = listed[index - 1];
        for (size_t rank = 0; rank < mine.size(); ++rank) {
            if (mine[rank].first != index)
                continue;
            bool mustBe = among(box.type, must, 5);
            if (mustBe ? !mine[rank].second : (mine[rank].second && !among(box.type, may, 7)))
                return {};
            // The ispe associated first wins, though boxes are visited in ipco order. With
            // associations 3, 1 and both ispe, box 1 is taken first at rank 1, then box 3 replaces
            // it at rank 0.
            if (box.type == "ispe" && (!ispeFound || rank < ispeRank)) {
                if (box.end - box.dataAt < 12 || !bytes.Has(box.dataAt + 4, 8))
                    return {};
                ispeFound = true;
                ispeRank = rank;
                width = bytes.Number(box.dataAt + 4, 4, false);
                height = bytes.Number(box.dataAt + 8, 4, false);
            } else if (box.type == "irot") {
                if (box.end <= box.dataAt || !bytes.Has(box.dataAt, 1) || bytes.At(box.dataAt) > 3)
                    return {};
                // An odd number of quarter turns exchanges the sides. A later irot in ipco order
                // overrides an earlier one, while for clap the first one stands.
                turn = bytes.At(box.dataAt) % 2 == 1;
            } else if (box.type == "clap" && !clapFound) {
                if (box.end - box.dataAt < 32 || !bytes.Has(box.dataAt, 32))
                    return {};
                for (int field = 0; field < 8; ++field)
                    clap[field] = int32_t(bytes.Number(box.dataAt + 4 * field, 4, false));
                clapFound = true;
            }
        }
    }
    if (!ispeFound || width > 32768 || height > 32768 || width * height > (uint64_t(1) << 28))
        return {};
    Size size = Drawn(width, height);
    if (size.width < 0)
        return size;
    // clap: whole pixels from the origin. [0] / [1] wide, [2] / [3] high,
    // offsets [4] / [5] and [6] / [7] from the centre.
    if (clapFound) {
        // A clap that fails a test below is ignored and the full size kept; it does not refuse the
        // file.
        bool counts = true;
        int64_t crop[2];
        for (int axis = 0; axis < 2; ++axis) {
            int64_t n = clap[2 * axis], d = clap[2 * axis + 1], on = clap[4 + 2 * axis], od = clap[5 + 2 * axis];
            int64_t full = axis == 0 ? int64_t(width) : int64_t(height);
            // The tests of d come before n % d, which would otherwise divide by zero. Once one
            // axis fails, counts stays false for the other.
            counts = counts && d > 0 && od > 0 && n > 0 && n % d == 0 && n / d <= full;
            // The equation below is the origin's formula times 2 * od, which avoids fractions.
            // Full 100, crop 60 and offset -20 / 1 give 40 * 1 == 40, so the crop starts at 0 and
            // counts.
            crop[axis] = counts ? n / d : 0;
            // origin = full / 2 + on / od - crop / 2 = 0
            counts = counts && (full - crop[axis]) * od == -2 * on;
        }
        if (counts) {
            size.width = crop[0];
            size.height = crop[1];
        }
    }
    // The turn comes after the crop, because the crop is measured on the unturned picture.
    if (turn)
        std::swap(size.width, size.height);
    return size;
}

// Which of the five formats the first bytes name, in the probe's order, and
// its size; false when none does.
template <typename Bytes>
bool Model(const Bytes& bytes, uint64_t claimed, int32_t& width, int32_t& height)
{
    Size size;
    if (bytes.Has(0, 2) && bytes.At(0) == 'B' && bytes.At(1) == 'M')
        size = Bmp(bytes);
    else if (bytes.Has(0, 4) && bytes.At(0) == 0 && bytes.At(1) == 0 && (bytes.At(2) == 1 || bytes.At(2) == 2) &&
             bytes.At(3) == 0)
        size = Ico(bytes, claimed);
    else if (bytes.Has(0, 12) && Text(bytes, 0, 4) == "RIFF" && Text(bytes, 8, 4) == "WEBP")
        size = Webp(bytes);
    else if ((bytes.Has(0, 2) && bytes.At(0) == 0xFF && bytes.At(1) == 0x0A) ||
             (bytes.Has(0, 12) && Text(bytes, 0, 12) == std::string("\0\0\0\x0CJXL \x0D\x0A\x87\x0A", 12)))
        size = Jxl(bytes, claimed);
    else if (bytes.Has(0, 8) && Text(bytes, 4, 4) == "ftyp")
        size = Avif(bytes);
    else
        return false;
    // Fits in 32 bits, as Drawn lets no side exceed 2^31 - 1. A recognised format with a broken
    // rule gives -1 x -1 and still returns true.
    width = int32_t(size.width);
    height = int32_t(size.height);
    return true;
}

}  // namespace formatmodels
