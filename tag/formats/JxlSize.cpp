#include "JxlSize.h"

#include "ByteOrder.h"
#include "ExifTiff.h"
#include "HeaderBlock.h"
#include "IsoBox.h"

#include <cstring>
#include <utility>

namespace {

const unsigned char codestreamSignature[2] = {0xFF, 0x0A};
const unsigned char containerSignature[12] = {0, 0, 0, 0x0C, 'J', 'X', 'L', ' ', 0x0D, 0x0A, 0x87, 0x0A};
// The signature, the size header and the start of the image metadata at
// their longest codings.
const size_t headersLength = 12;
const uint64_t maxPixelBytes = 0x7FFFFFFF;  // max(width, 16) * 6 * height, the decoder's budget
const uint32_t maxReportedSide = 33554431;  // what naturalWidth and naturalHeight go up to

// The first bytes of the codestream, from a bare file or gathered from the
// container's jxlc box or its jxlp boxes in turn.
struct Codestream {
    unsigned char bytes[headersLength];
    size_t length = 0;

    void Take(HeaderBlock& block, uint64_t at, uint64_t end)
    {
        while (length < headersLength && at < end) {
            const unsigned char* byte = block.At(at++, 1);
            if (!byte)
                return;
            bytes[length++] = *byte;
        }
    }
};

// Bits as the codestream packs them: from each byte's lowest bit up.
class BitReader {
public:
    explicit BitReader(const Codestream& stream) : stream(stream) {}

    // count bits (at most 32) into value; false past the bytes held.
    bool Read(unsigned count, uint32_t& value)
    {
        if (position + count > stream.length * 8)
            return false;
        value = 0;
        for (unsigned bit = 0; bit < count; ++bit, ++position)
            value |= uint32_t((stream.bytes[position / 8] >> (position % 8)) & 1) << bit;
        return true;
    }

    // A side coded as a multiple of 8 or as U32(9, 13, 18, 30 bits), plus one.
    bool ReadSide(bool small, uint32_t& side)
    {
        static const unsigned widths[4] = {9, 13, 18, 30};
        uint32_t selector = 0;
        if (!small && !Read(2, selector))
            return false;
        if (!Read(small ? 5 : widths[selector], side))
            return false;
        side = small ? (side + 1) * 8 : side + 1;
        return true;
    }

private:
    const Codestream& stream;
    size_t position = 16;  // past the signature
};

// The width a ratio code gives the height: 1, 12/10, 4/3, 3/2, 16/9, 5/4, 2.
uint64_t WidthByRatio(uint32_t ratio, uint64_t height)
{
    static const uint32_t numerators[8] = {0, 1, 12, 4, 3, 16, 5, 2};
    static const uint32_t denominators[8] = {1, 1, 10, 3, 2, 9, 4, 1};
    return height * numerators[ratio] / denominators[ratio];
}

// naturalWidth and naturalHeight pass through a 32-bit float and stop at
// 2^25 - 1.
int32_t ReportedSide(uint32_t side)
{
    float rounded = float(side);
    return rounded >= float(maxReportedSide) ? int32_t(maxReportedSide) : int32_t(rounded);
}

// The size header, then the image metadata's orientation: 5 to 8 swap.
ImageSize ReadCodestreamSize(const Codestream& stream)
{
    if (stream.length < 2 || std::memcmp(stream.bytes, codestreamSignature, 2) != 0)
        return noImageSize;
    BitReader bits(stream);
    uint32_t small, height, ratio, width;
    if (!bits.Read(1, small) || !bits.ReadSide(small, height) || !bits.Read(3, ratio))
        return noImageSize;
    if (ratio == 0) {
        if (!bits.ReadSide(small, width))
            return noImageSize;
    } else {
        width = uint32_t(WidthByRatio(ratio, height));
    }
    if ((width < 16 ? 16 : uint64_t(width)) * 6 * height > maxPixelBytes)
        return noImageSize;
    ImageSize size = DrawnSize(width, height);
    if (size.width < 0)
        return size;
    size = {ReportedSide(width), ReportedSide(height)};
    uint32_t allDefault, extraFields, orientation;
    if (bits.Read(1, allDefault) && !allDefault && bits.Read(1, extraFields) && extraFields &&
        bits.Read(3, orientation) && TurnsQuarter(orientation + 1))
        std::swap(size.width, size.height);
    return size;
}

}  // namespace

bool IsJxl(HeaderBlock& block)
{
    const unsigned char* head = block.At(0, 2);
    if (head && std::memcmp(head, codestreamSignature, 2) == 0)
        return true;
    head = block.At(0, sizeof containerSignature);
    return head && std::memcmp(head, containerSignature, sizeof containerSignature) == 0;
}

// A bare codestream starts at 0; a container holds an ftyp box of brand
// "jxl " and minor version 0 or 1 right after its signature box, then the codestream in a jxlc box or
// in jxlp boxes, each led by its index: 0, 1, 2 and so on, the last one's
// top bit set. The boxes are walked only until the headers are gathered. A
// file that ends after the size header keeps it, though browsers wait for
// the first frame.
ImageSize ReadJxlSize(HeaderBlock& block)
{
    Codestream stream;
    const unsigned char* head = block.At(0, 2);
    if (head && std::memcmp(head, codestreamSignature, 2) == 0) {
        stream.Take(block, 0, block.FileSize());
        return ReadCodestreamSize(stream);
    }
    IsoBox box;
    if (!ReadIsoBox(block, sizeof containerSignature, topLevelEnd, box) || !box.Is("ftyp"))
        return noImageSize;
    // Browsers take minor versions 0 and 1 only.
    const unsigned char* brand = box.end - box.dataAt >= 8 ? block.At(box.dataAt, 8) : nullptr;
    if (!brand || std::memcmp(brand, "jxl ", 4) != 0 || BigEndian32(brand + 4) > 1)
        return noImageSize;
    uint64_t position = box.end;
    uint32_t parts = 0;
    bool whole = false;
    for (uint32_t step = 0; step < maxWalkSteps && stream.length < headersLength; ++step) {
        if (!ReadIsoBox(block, position, topLevelEnd, box))
            break;
        position = box.end;
        if (box.Is("jxlc")) {
            if (parts > 0)
                return noImageSize;
            if (!whole)
                stream.Take(block, box.dataAt, box.end);
            whole = true;
        } else if (box.Is("jxlp")) {
            const unsigned char* index = box.end - box.dataAt >= 4 ? block.At(box.dataAt, 4) : nullptr;
            if (whole || !index || (BigEndian32(index) & 0x7FFFFFFF) != parts++)
                return noImageSize;
            stream.Take(block, box.dataAt + 4, box.end);
        }
    }
    return ReadCodestreamSize(stream);
}
