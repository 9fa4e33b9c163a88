// The header rules over bytes in memory, with a reader that checks every read
// stays inside the file and logs what was asked for.
#include "CountingFile.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Appends the low width bytes of value in the byte order asked for. Width may be at most 4, as a
// shift by 32 or more is undefined for a uint32_t. GIF fields use it with true, PNG fields with
// false, and TIFF fields with the order under test.
void Put(Bytes& bytes, bool littleEndian, uint32_t value, int width)
{
    for (int i = 0; i < width; ++i) {
        // For 0x0102 in two bytes the shifts are 0, 8 in little-endian order, giving 02 01, and 8,
        // 0 in big-endian order, giving 01 02.
        int shift = littleEndian ? 8 * i : 8 * (width - 1 - i);
        bytes.push_back(uint8_t(value >> shift));
    }
}

// Takes left by value and appends to that copy, so fixtures can be chained with + while shared
// constants such as pngSignature stay as they are.
Bytes operator+(Bytes left, const Bytes& right)
{
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

// Works on a copy, so one whole file can be cut at many lengths. A length past the end pads with
// zeros, as resize does.
Bytes Cut(Bytes bytes, size_t length)
{
    bytes.resize(length);
    return bytes;
}

// GIF: the header and screen, then blocks.
Bytes Gif(uint16_t width, uint16_t height, const Bytes& blocks = {}, unsigned char flags = 0)
{
    // The version digit sits at index 4, which is where the GIF87a and GIF88a cases put their own
    // digit with WithByte.
    Bytes bytes = {'G', 'I', 'F', '8', '9', 'a'};
    Put(bytes, true, width, 2);
    Put(bytes, true, height, 2);
    // Flags, background index and pixel aspect bring the header and screen to 13 bytes, the offset
    // the cut cases count from.
    bytes.insert(bytes.end(), {flags, 0, 0});
    // With the top bit set a palette of 2^(n+1) colours of three bytes follows, n being the low
    // three bits: 0x80 adds 3 << 1 = 6 bytes and 0x87 adds 3 << 8 = 768. The filler 0x40 starts no
    // GIF block, so a walk that failed to pass over the palette would stop at an unknown block and
    // miss the image.
    if (flags & 0x80)
        bytes.resize(bytes.size() + (3u << ((flags & 7) + 1)), 0x40);
    return bytes + blocks;
}

// A complete image block: the 0x2C separator, four little-endian fields, then the flags, a short
// run of LZW data and its terminator. The trailer comes with it, so a file that ends in a GifImage
// is finished.
Bytes GifImage(uint16_t left, uint16_t top, uint16_t width, uint16_t height)
{
    Bytes bytes = {0x2C};
    for (uint16_t value : {left, top, width, height})
        Put(bytes, true, value, 2);
    bytes.insert(bytes.end(), {0x00, 0x02, 0x02, 0x4C, 0x01, 0x00, 0x3B});  // flags, LZW data, trailer
    return bytes;
}

// Builds an extension whose data is cut into sub-blocks, as a length is a single byte. 600 bytes
// become sub-blocks of 255, 255 and 90, each behind its length; with no data just the terminator
// follows the label.
Bytes GifExtension(unsigned char label, const Bytes& data)
{
    Bytes bytes = {0x21, label};
    for (size_t at = 0; at < data.size(); at += 255) {
        size_t length = std::min<size_t>(255, data.size() - at);
        bytes.push_back(uint8_t(length));
        bytes.insert(bytes.end(), data.begin() + at, data.begin() + at + length);
    }
    // A sub-block of length 0 ends the chain. Without it the next block's first byte would be
    // taken for a length.
    bytes.push_back(0);
    return bytes;
}

// The end mark by itself, for files that have a screen but no image, or a trailer standing before
// the image.
const Bytes gifTrailer = {0x3B};

// PNG: chunks with their CRCs (zlib's, not the probe's).
Bytes Chunk(const char* type, const Bytes& data)
{
    // Lays out length, type, data and CRC. An empty chunk is therefore 12 bytes, which the step
    // limit test relies on when it cuts one off.
    Bytes bytes;
    Put(bytes, false, uint32_t(data.size()), 4);
    bytes.insert(bytes.end(), type, type + 4);
    bytes = bytes + data;
    // The CRC covers type and data but not the length, hence the start at offset 4. It is worked
    // out from the bytes as they stand before Put appends it.
    Put(bytes, false, uint32_t(crc32(0, bytes.data() + 4, uInt(bytes.size() - 4))), 4);
    return bytes;
}

// The 13 data bytes of an IHDR. The defaults describe 8-bit RGB without interlace, a valid header,
// so a case names the parameters up to the one it changes and a refusal can be put down to that
// value.
Bytes IhdrData(uint32_t width, uint32_t height, unsigned char depth = 8, unsigned char colour = 2,
               unsigned char compression = 0, unsigned char filter = 0, unsigned char interlace = 0)
{
    Bytes data;
    Put(data, false, width, 4);
    Put(data, false, height, 4);
    data.insert(data.end(), {depth, colour, compression, filter, interlace});
    return data;
}

// The carriage return at 4 and the line feeds at 5 and 7 are there to show a file damaged by
// line-end conversion. The cases change bytes 5 and 7 one at a time, so checking just the letters
// PNG would not pass.
const Bytes pngSignature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
const Bytes idatAndEnd = Chunk("IDAT", {0x78, 0x9C, 0x63, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01}) + Chunk("IEND", {});

// A PNG with its IHDR, the chunks given before IDAT, IDAT and IEND.
Bytes Png(uint32_t width, uint32_t height, const Bytes& beforeIdat = {})
{
    // The signature takes 8 bytes and the IHDR chunk 25, so width starts at 16, height at 20 and
    // the CRC at 29, and beforeIdat starts at 33. The cases that damage one byte count on these
    // offsets.
    return pngSignature + Chunk("IHDR", IhdrData(width, height)) + beforeIdat + idatAndEnd;
}

// The data is 26 bytes: a sequence number of 0, the frame's size and position in 4 bytes each,
// then delay, disposal and blending. Size and position are the parts the cases vary.
Bytes Fctl(uint32_t width, uint32_t height, uint32_t x = 0, uint32_t y = 0)
{
    Bytes data;
    for (uint32_t value : {0u, width, height, x, y})
        Put(data, false, value, 4);
    data.insert(data.end(), {0, 1, 0, 1, 0, 0});
    return Chunk("fcTL", data);
}

// A JPEG built segment by segment after SOI: each segment is its marker code
// and the bytes that follow its length field.
struct Segment {
    // A marker of 0 is used by Raw for bytes that are no segment. JpegWith knows this meaning;
    // Jpeg and SegmentBytes would write FF 00 and a length.
    unsigned char marker;
    Bytes body;
};

// A frame of three components as encoders write one (2x2, 1x1, 1x1).
Segment Frame(unsigned char marker, uint16_t height, uint16_t width)
{
    // Height comes before width, both in the parameters and in the bytes. The body is 6 + 3 * 3 =
    // 15 bytes, so its length field says 17, which meets the rule of 8 + 3 per component.
    return {marker,
            {8, uint8_t(height >> 8), uint8_t(height), uint8_t(width >> 8), uint8_t(width), 3, 1, 0x22, 0, 2, 0x11, 1,
             3, 0x11, 1}};
}

// A segment of which only marker and length are real; it also stands in for comments and
// quantisation tables. The filler 0x20 holds no FF, so nothing inside it can pass for a marker.
// length leaves out the two bytes of the length field: App(0xE0, 14) writes 16.
Segment App(unsigned char marker, size_t length)
{
    return {marker, Bytes(length, 0x20)};
}

// A scan header for the three components of Frame, with the full range of coefficients, 0 to 63.
// In the whole files it ends the headers, and what follows it is scan data.
const Segment scan = {0xDA, {3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 0x3F, 0}};

Bytes SegmentBytes(const Segment& segment)
{
    // The length field counts its own two bytes but not the marker's. A body of 15 bytes gives 17,
    // written 00 11, and the longest body that fits is 65533.
    size_t length = segment.body.size() + 2;
    Bytes bytes = {0xFF, segment.marker, uint8_t(length >> 8), uint8_t(length)};
    return bytes + segment.body;
}

// starts, when given, receives each segment's offset and then the offset of
// the trailing bytes.
Bytes Jpeg(const std::vector<Segment>& segments, size_t trailing, std::vector<uint64_t>* starts = nullptr)
{
    // Only the start marker is added here. There is no scan and no end marker unless the caller
    // appends them, so a walk can run into the end of the file.
    Bytes bytes = {0xFF, 0xD8};
    for (const Segment& segment : segments) {
        // The offset is taken before the segment is appended, so the first entry is 2, right after
        // the start marker.
        if (starts)
            starts->push_back(bytes.size());
        bytes = bytes + SegmentBytes(segment);
    }
    // This last entry is where the segments end: the cut cases use it as the offset of the Exif
    // segment they append.
    if (starts)
        starts->push_back(bytes.size());
    // Zeros are no marker, so trailing bytes lengthen the file without adding a segment.
    bytes.resize(bytes.size() + trailing, 0x00);
    return bytes;
}

// The segments, a scan header, a few bytes of scan data and EOI.
Bytes ScannedJpeg(std::vector<Segment> segments)
{
    // segments is a copy, so the added scan does not reach the caller's list. The scan bytes hold
    // no FF before the end marker FF D9.
    segments.push_back(scan);
    return Jpeg(segments, 0) + Bytes{0x12, 0x34, 0x56, 0xFF, 0xD9};
}

// Raw bytes between segments.
Segment Raw(const Bytes& bytes) { return {0, bytes}; }

// Segments with raw bytes among them.
Bytes JpegWith(const std::vector<Segment>& parts)
{
    // Differs from Jpeg in writing the bodies of Raw parts as they are, which is how wrong
    // lengths, fill bytes and markers without a length get in.
    Bytes bytes = {0xFF, 0xD8};
    for (const Segment& part : parts)
        bytes = bytes + (part.marker == 0 ? part.body : SegmentBytes(part));
    return bytes + SegmentBytes(scan) + Bytes{0x12, 0x34, 0xFF, 0xD9};
}

// A whole file and the size expected from it; -1 for both sides means the probe should give none.
// All the tables of HeaderRules, from GIF to density, are made of these.
struct ProbeCase {
    const char* name;
    Bytes bytes;
    int32_t width;
    int32_t height;
};

void PrintTo(const ProbeCase& c, std::ostream* out) { *out << c.name; }

class HeaderRules : public testing::TestWithParam<ProbeCase> {};

// The probe is told the file's true size, so a read past the claimed end means that a length
// inside the file was followed without a check.
TEST_P(HeaderRules, GiveTheSizeABrowserDraws)
{
    const ProbeCase& c = GetParam();
    CountingFile file{c.bytes, c.bytes.size()};
    ImageSize size = Probe(file);
    EXPECT_EQ(size.width, c.width);
    EXPECT_EQ(size.height, c.height);
    EXPECT_FALSE(file.readPastClaimedEnd);
}

const Segment jfif = App(0xE0, 14);
const Segment quantisation = App(0xDB, 67);
// Frame takes the height first, so this is 64 wide and 48 high. The unequal sides make a swap of
// the two visible.
const Segment frame64x48 = Frame(0xC0, 48, 64);

// Input that none of the formats claims has to give -1 without reading past its end, down to a
// file of no bytes and one too short for its signature.
INSTANTIATE_TEST_SUITE_P(Any, HeaderRules, testing::Values(
    ProbeCase{"empty", {}, -1, -1},
    ProbeCase{"text", Bytes(100, 'a'), -1, -1},
    ProbeCase{"three bytes of a GIF", {'G', 'I', 'F'}, -1, -1},
    ProbeCase{"TIFF", {'I', 'I', 42, 0, 8, 0, 0, 0, 0, 0}, -1, -1}));

// Changes one byte in a copy. The index is not checked, so at must lie inside bytes.
Bytes WithByte(Bytes bytes, size_t at, unsigned char value)
{
    bytes[at] = value;
    return bytes;
}

// The size is the screen stretched to the far edge of the first image: a 16 x 8 screen with a 16 x
// 8 image at 10,4 gives max(16, 26) x max(8, 12) = 26 x 12. The edge may pass 16 bits, as 65535 +
// 5 = 65540 does. At four bytes a pixel the whole must stay within 2^31 - 1: 65535 * 8192 * 4 =
// 2147450880 fits, one row more does not. The limit applies to the stretched size, not to the
// screen alone.
INSTANTIATE_TEST_SUITE_P(Gif, HeaderRules, testing::Values(
    ProbeCase{"screen and image alike", Gif(300, 200, GifImage(0, 0, 300, 200)), 300, 200},
    ProbeCase{"GIF87a", WithByte(Gif(300, 200, GifImage(0, 0, 300, 200)), 4, '7'), 300, 200},
    ProbeCase{"GIF88a", WithByte(Gif(300, 200, GifImage(0, 0, 300, 200)), 4, '8'), -1, -1},
    ProbeCase{"GIF8 and no version", Cut(Gif(300, 200), 4) + Bytes{'x', 'x', 1, 1, 1, 1, 0, 0, 0, 0x3B}, -1, -1},
    ProbeCase{"image past the screen's right and bottom", Gif(16, 8, GifImage(10, 4, 16, 8)), 26, 12},
    ProbeCase{"image past the right only", Gif(16, 8, GifImage(10, 0, 6, 8)), 16, 8},
    ProbeCase{"image inside the screen", Gif(100, 80, GifImage(5, 5, 10, 10)), 100, 80},
    ProbeCase{"image at 65535 grows past 65535", Gif(10, 10, GifImage(65535, 0, 5, 10)), 65540, 10},
    ProbeCase{"0 x 0 screen takes the image's far edge", Gif(0, 0, GifImage(0, 0, 5, 5)), 5, 5},
    ProbeCase{"0 x 0 image at 50,50 still reaches there", Gif(16, 8, GifImage(50, 50, 0, 0)), 50, 50},
    ProbeCase{"0 x 0 screen and image", Gif(0, 0, GifImage(0, 0, 0, 0)), -1, -1},
    ProbeCase{"trailer only keeps the screen", Gif(16, 8, gifTrailer), 16, 8},
    ProbeCase{"trailer only, 0 x 0 screen", Gif(0, 0, gifTrailer), -1, -1},
    ProbeCase{"trailer only, 10 x 0 screen", Gif(10, 0, gifTrailer), -1, -1},
    ProbeCase{"only the first image counts", Gif(16, 8, Cut(GifImage(0, 0, 4, 4), 17) + GifImage(20, 20, 8, 8)), 16, 8},
    ProbeCase{"global palette passed over",
              Gif(16, 8, GifImage(10, 4, 16, 8), 0x87) , 26, 12},
    ProbeCase{"palette of 2 passed over", Gif(16, 8, GifImage(10, 4, 16, 8), 0x80), 26, 12},
    ProbeCase{"extensions passed over",
              Gif(16, 8, GifExtension(0xF9, {0, 0, 0, 0}) + GifExtension(0xFE, Bytes(600, 'c')) +
                             GifExtension(0xFF, Bytes(11, 'N')) + GifImage(10, 4, 16, 8)),
              26, 12},
    ProbeCase{"trailer before the image keeps the screen", Gif(16, 8, gifTrailer + GifImage(10, 4, 16, 8)), 16, 8},
    ProbeCase{"unknown block before the image keeps the screen", Gif(16, 8, Bytes{0x99} + GifImage(10, 4, 16, 8)), 16,
              8},
    ProbeCase{"65535 x 8192", Gif(65535, 8192, gifTrailer), 65535, 8192},
    ProbeCase{"65535 x 8193: over 2^31 - 1 bytes", Gif(65535, 8193, gifTrailer), -1, -1},
    ProbeCase{"image that makes it over 2^31 - 1 bytes", Gif(65535, 8000, GifImage(0, 8000, 1, 193)), -1, -1}));

// IHDR must come first, with 13 bytes, a correct CRC and an allowed pair of depth and colour type;
// then the chunks up to IDAT are checked. An unknown ancillary chunk is passed over even with a
// bad CRC, while an unknown critical one, told by its capital first letter, voids the file. Before
// IDAT an fcTL must match IHDR's size at 0,0. A side may be 1000000 at most, and 16384 * 32768 * 4
// is 2^31, one byte too many.
INSTANTIATE_TEST_SUITE_P(Png, HeaderRules, testing::Values(
    ProbeCase{"640 x 480", Png(640, 480), 640, 480},
    ProbeCase{"1 x 1", Png(1, 1), 1, 1},
    ProbeCase{"signature's last bytes wrong", WithByte(Png(640, 480), 7, 0x0D), -1, -1},
    ProbeCase{"signature's line feed made CR", WithByte(Png(640, 480), 5, 0x0D), -1, -1},
    ProbeCase{"IHDR CRC wrong", WithByte(Png(640, 480), 32, 0), -1, -1},
    ProbeCase{"IHDR length 14", pngSignature + Chunk("IHDR", IhdrData(640, 480) + Bytes{0}) + idatAndEnd, -1, -1},
    ProbeCase{"CgBI first", pngSignature + Chunk("CgBI", {0x50, 0, 0x20, 6}) + Chunk("IHDR", IhdrData(640, 480)) +
                                 idatAndEnd, -1, -1},
    ProbeCase{"tEXt first", pngSignature + Chunk("tEXt", {'a', 0, 'b'}) + Chunk("IHDR", IhdrData(640, 480)) +
                                 idatAndEnd, -1, -1},
    ProbeCase{"IHDO, not IHDR", pngSignature + Chunk("IHDO", IhdrData(640, 480)) + idatAndEnd, -1, -1},
    ProbeCase{"grey 16 bits", pngSignature + Chunk("IHDR", IhdrData(64, 48, 16, 0)) + idatAndEnd, 64, 48},
    ProbeCase{"palette 1 bit, interlaced", pngSignature + Chunk("IHDR", IhdrData(64, 48, 1, 3, 0, 0, 1)) + idatAndEnd,
              64, 48},
    ProbeCase{"RGBA 8 bits", pngSignature + Chunk("IHDR", IhdrData(64, 48, 8, 6)) + idatAndEnd, 64, 48},
    ProbeCase{"RGB 4 bits", pngSignature + Chunk("IHDR", IhdrData(64, 48, 4, 2)) + idatAndEnd, -1, -1},
    ProbeCase{"palette 16 bits", pngSignature + Chunk("IHDR", IhdrData(64, 48, 16, 3)) + idatAndEnd, -1, -1},
    ProbeCase{"grey 3 bits", pngSignature + Chunk("IHDR", IhdrData(64, 48, 3, 0)) + idatAndEnd, -1, -1},
    ProbeCase{"colour type 1", pngSignature + Chunk("IHDR", IhdrData(64, 48, 8, 1)) + idatAndEnd, -1, -1},
    ProbeCase{"colour type 5", pngSignature + Chunk("IHDR", IhdrData(64, 48, 8, 5)) + idatAndEnd, -1, -1},
    ProbeCase{"compression 1", pngSignature + Chunk("IHDR", IhdrData(64, 48, 8, 2, 1)) + idatAndEnd, -1, -1},
    ProbeCase{"filter 1", pngSignature + Chunk("IHDR", IhdrData(64, 48, 8, 2, 0, 1)) + idatAndEnd, -1, -1},
    ProbeCase{"interlace 2", pngSignature + Chunk("IHDR", IhdrData(64, 48, 8, 2, 0, 0, 2)) + idatAndEnd, -1, -1},
    ProbeCase{"ancillary chunks before IDAT",
              Png(64, 48, Chunk("gAMA", {0, 0, 0xB1, 0x8F}) + Chunk("tEXt", Bytes(5000, 'x')) + Chunk("abcd", {1})),
              64, 48},
    ProbeCase{"PLTE before IDAT", Png(64, 48, Chunk("PLTE", {0, 0, 0})), 64, 48},
    ProbeCase{"an ancillary chunk's bad CRC", Png(64, 48, WithByte(Chunk("tEXt", {'a', 0, 'b'}), 14, 0)), 64, 48},
    ProbeCase{"IEND before IDAT", Png(64, 48, Chunk("IEND", {})), -1, -1},
    ProbeCase{"second IHDR", Png(64, 48, Chunk("IHDR", IhdrData(64, 48))), -1, -1},
    ProbeCase{"unknown critical chunk", Png(64, 48, Chunk("ABCD", {1, 2})), -1, -1},
    ProbeCase{"chunk length over 2^31 - 1",
              Png(64, 48, Bytes{0x80, 0, 0, 1, 't', 'E', 'X', 't', 'a', 0, 'b', 0, 0, 0, 0}), -1, -1},
    ProbeCase{"APNG fcTL of IHDR's size", Png(64, 48, Chunk("acTL", {0, 0, 0, 1, 0, 0, 0, 0}) + Fctl(64, 48)), 64,
              48},
    ProbeCase{"APNG fcTL of another size", Png(64, 48, Chunk("acTL", {0, 0, 0, 1, 0, 0, 0, 0}) + Fctl(32, 48)), -1,
              -1},
    ProbeCase{"APNG fcTL of another height", Png(64, 48, Fctl(64, 47)), -1, -1},
    ProbeCase{"APNG fcTL not at 0,0", Png(64, 48, Chunk("acTL", {0, 0, 0, 1, 0, 0, 0, 0}) + Fctl(64, 48, 1, 0)), -1,
              -1},
    ProbeCase{"APNG fcTL after IDAT does not count",
              pngSignature + Chunk("IHDR", IhdrData(64, 48)) + Chunk("IDAT", {1}) + Fctl(8, 8) + Chunk("IEND", {}), 64,
              48},
    ProbeCase{"1000000 x 1", Png(1000000, 1), 1000000, 1},
    ProbeCase{"1000001 x 1", Png(1000001, 1), -1, -1},
    ProbeCase{"16384 x 32767", Png(16384, 32767), 16384, 32767},
    ProbeCase{"16384 x 32768: over 2^31 - 1 bytes", Png(16384, 32768), -1, -1},
    ProbeCase{"width 0", Png(0, 48), -1, -1},
    ProbeCase{"height 0", Png(64, 0), -1, -1},
    ProbeCase{"sides of 2^31 and more", Png(0x80000000u, 0xFFFFFFFFu), -1, -1}));

// Frames C0, C1, C2, C9 and CA give a size, the other kinds none, and a second frame before the
// scan voids the first. Segments of no interest (APPn, COM, DNL) may have a length below 2 and are
// stepped over, but tables may not, and DRI must have exactly 4. Each side may be 65500 at most,
// and four bytes a pixel must stay within 2^31 - 1: 65500 * 8196 * 4 = 2147352000 fits, one row
// more does not.
INSTANTIATE_TEST_SUITE_P(Jpeg, HeaderRules, testing::Values(
    ProbeCase{"baseline after APP0", ScannedJpeg({jfif, quantisation, frame64x48}), 64, 48},
    ProbeCase{"frame first (FF D8 FF C0)", ScannedJpeg({frame64x48}), 64, 48},
    ProbeCase{"quantisation table first (FF D8 FF DB)", ScannedJpeg({quantisation, frame64x48}), 64, 48},
    ProbeCase{"comment first", ScannedJpeg({App(0xFE, 10), frame64x48}), 64, 48},
    ProbeCase{"SOF1", ScannedJpeg({jfif, Frame(0xC1, 48, 64)}), 64, 48},
    ProbeCase{"SOF2", ScannedJpeg({jfif, Frame(0xC2, 48, 64)}), 64, 48},
    ProbeCase{"SOF9", ScannedJpeg({jfif, Frame(0xC9, 48, 64)}), 64, 48},
    ProbeCase{"SOF10", ScannedJpeg({jfif, Frame(0xCA, 48, 64)}), 64, 48},
    ProbeCase{"SOF3", ScannedJpeg({jfif, Frame(0xC3, 48, 64)}), -1, -1},
    ProbeCase{"SOF5", ScannedJpeg({jfif, Frame(0xC5, 48, 64)}), -1, -1},
    ProbeCase{"SOF6", ScannedJpeg({jfif, Frame(0xC6, 48, 64)}), -1, -1},
    ProbeCase{"SOF7", ScannedJpeg({jfif, Frame(0xC7, 48, 64)}), -1, -1},
    ProbeCase{"SOF11", ScannedJpeg({jfif, Frame(0xCB, 48, 64)}), -1, -1},
    ProbeCase{"SOF13", ScannedJpeg({jfif, Frame(0xCD, 48, 64)}), -1, -1},
    ProbeCase{"SOF14", ScannedJpeg({jfif, Frame(0xCE, 48, 64)}), -1, -1},
    ProbeCase{"SOF15", ScannedJpeg({jfif, Frame(0xCF, 48, 64)}), -1, -1},
    ProbeCase{"SOF9 then SOF0: two frames", ScannedJpeg({jfif, Frame(0xC9, 1, 1), frame64x48}), -1, -1},
    ProbeCase{"a frame after the table after the frame", ScannedJpeg({frame64x48, quantisation, frame64x48}), -1, -1},
    ProbeCase{"12-bit samples", [] { Segment f = frame64x48; f.body[0] = 12; return ScannedJpeg({f}); }(), -1, -1},
    ProbeCase{"one component", ScannedJpeg({{0xC0, {8, 0, 48, 0, 64, 1, 1, 0x11, 0}}}), 64, 48},
    ProbeCase{"four components",
              ScannedJpeg({{0xC0, {8, 0, 48, 0, 64, 4, 1, 0x11, 0, 2, 0x11, 0, 3, 0x11, 0, 4, 0x11, 0}}}), 64, 48},
    ProbeCase{"two components", ScannedJpeg({{0xC0, {8, 0, 48, 0, 64, 2, 1, 0x11, 0, 2, 0x11, 0}}}), -1, -1},
    ProbeCase{"no components", ScannedJpeg({{0xC0, {8, 0, 48, 0, 64, 0}}}), -1, -1},
    ProbeCase{"frame length not 8 + 3 per component",
              ScannedJpeg({{0xC0, {8, 0, 48, 0, 64, 1, 1, 0x11, 0, 0}}}), -1, -1},
    ProbeCase{"sampling factor 0", ScannedJpeg({{0xC0, {8, 0, 48, 0, 64, 1, 1, 0x01, 0}}}), -1, -1},
    ProbeCase{"sampling factor 5", ScannedJpeg({{0xC0, {8, 0, 48, 0, 64, 1, 1, 0x51, 0}}}), -1, -1},
    ProbeCase{"height 0", ScannedJpeg({jfif, Frame(0xC0, 0, 64)}), -1, -1},
    ProbeCase{"width 0", ScannedJpeg({jfif, Frame(0xC0, 48, 0)}), -1, -1},
    ProbeCase{"65500 x 8196", ScannedJpeg({Frame(0xC0, 8196, 65500)}), 65500, 8196},
    ProbeCase{"65500 x 8197: over 2^31 - 1 bytes", ScannedJpeg({Frame(0xC0, 8197, 65500)}), -1, -1},
    ProbeCase{"width 65501", ScannedJpeg({Frame(0xC0, 1, 65501)}), -1, -1},
    ProbeCase{"height 65501", ScannedJpeg({Frame(0xC2, 65501, 1)}), -1, -1},
    ProbeCase{"fill bytes before a marker", JpegWith({jfif, Raw({0xFF, 0xFF, 0xFF}), frame64x48}), 64, 48},
    ProbeCase{"bytes other than FF between segments", JpegWith({jfif, Raw({0x12, 0x34, 0xFF, 0x00, 0x56}), frame64x48}),
              64, 48},
    ProbeCase{"RST and TEM markers", JpegWith({jfif, Raw({0xFF, 0xD3, 0xFF, 0x01}), frame64x48}), 64, 48},
    ProbeCase{"APPn of length 0 stepped over", JpegWith({jfif, Raw({0xFF, 0xE5, 0, 0}), frame64x48}), 64, 48},
    ProbeCase{"APPn of length 1 stepped over", JpegWith({jfif, Raw({0xFF, 0xE5, 0, 1}), frame64x48}), 64, 48},
    ProbeCase{"COM of length 0 stepped over", JpegWith({Raw({0xFF, 0xFE, 0, 0}), frame64x48}), 64, 48},
    ProbeCase{"DNL of length 0 stepped over", JpegWith({jfif, Raw({0xFF, 0xDC, 0, 0}), frame64x48}), 64, 48},
    ProbeCase{"DQT of length 2", JpegWith({jfif, Raw({0xFF, 0xDB, 0, 2}), frame64x48}), 64, 48},
    ProbeCase{"DQT of length 0", JpegWith({jfif, Raw({0xFF, 0xDB, 0, 0}), frame64x48}), -1, -1},
    ProbeCase{"DHT of length 1", JpegWith({jfif, Raw({0xFF, 0xC4, 0, 1}), frame64x48}), -1, -1},
    ProbeCase{"DAC", ScannedJpeg({jfif, frame64x48, {0xCC, {0x00, 0x10}}}), 64, 48},
    ProbeCase{"DRI of length 4", ScannedJpeg({jfif, {0xDD, {0, 1}}, frame64x48}), 64, 48},
    ProbeCase{"DRI of length 6", ScannedJpeg({jfif, {0xDD, {0, 1, 0, 0}}, frame64x48}), -1, -1},
    ProbeCase{"scan header of length 0", JpegWith({frame64x48, Raw({0xFF, 0xDA, 0, 0})}), -1, -1},
    ProbeCase{"scan before any frame", ScannedJpeg({jfif, scan, frame64x48}), -1, -1},
    ProbeCase{"JPG (C8) before the scan", ScannedJpeg({jfif, {0xC8, {1, 2}}, frame64x48}), -1, -1},
    ProbeCase{"JPG0 (F0) after the frame", ScannedJpeg({jfif, frame64x48, {0xF0, {1, 2}}}), -1, -1},
    ProbeCase{"DHP (DE)", ScannedJpeg({jfif, {0xDE, {1, 2}}, frame64x48}), -1, -1},
    ProbeCase{"reserved code 02", ScannedJpeg({jfif, {0x02, {1, 2}}, frame64x48}), -1, -1},
    ProbeCase{"second SOI", JpegWith({jfif, Raw({0xFF, 0xD8}), frame64x48}), -1, -1},
    ProbeCase{"EOI before the frame", JpegWith({jfif, Raw({0xFF, 0xD9}), frame64x48}), -1, -1},
    ProbeCase{"JPEG of 4 bytes", {0xFF, 0xD8, 0xFF, 0xE0}, -1, -1},
    ProbeCase{"FF D8 and no FF", Bytes{0xFF, 0xD8, 0x00} + SegmentBytes(frame64x48) + Bytes(20, 0), -1, -1}));

// A file cut short at every length: nothing until the size fields are all
// there; then the header's size, even where a browser also waits for later
// bytes (the allowed difference of cut files); then the full rules.
struct CutCase {
    const char* name;
    Bytes bytes;
    size_t sizeFrom;     // the first length that gives a size
    // Holds for lengths from sizeFrom up to just before fullFrom, so sizeFrom has to be the
    // smaller of the two.
    ImageSize early;     // from there on
    size_t fullFrom;     // the first length that gives the final size
    ImageSize full;
};

void PrintTo(const CutCase& c, std::ostream* out) { *out << c.name; }

class CutFiles : public testing::TestWithParam<CutCase> {};

// Runs every length from nothing to the whole file, both ends included, so each border in the
// table is checked from both sides.
TEST_P(CutFiles, KeepTheHeaderSizeOnceItIsThere)
{
    const CutCase& c = GetParam();
    for (size_t length = 0; length <= c.bytes.size(); ++length) {
        // The claimed size is the cut length too. The probe sees a file that really is this short,
        // not one whose reads fall short.
        CountingFile file{Cut(c.bytes, length), length};
        ImageSize size = Probe(file);
        // Three ranges in turn: for the GIF, lengths 0 to 9 give no size, 10 to 27 give 16 x 8,
        // and 28 and more give 26 x 12.
        ImageSize expected = length < c.sizeFrom ? noImageSize : length < c.fullFrom ? c.early : c.full;
        EXPECT_EQ(size.width, expected.width) << "cut at " << length;
        EXPECT_EQ(size.height, expected.height) << "cut at " << length;
        EXPECT_FALSE(file.readPastClaimedEnd) << "cut at " << length;
    }
}

// GIF: screen at 6, the image descriptor's size at 13 + 6 + 5 .. 13 + 6 + 8.
const Bytes cutGif = Gif(16, 8, GifExtension(0xFE, {'h', 'i'}) + GifImage(10, 4, 16, 8));
// PNG: width and height at 16 .. 23, IHDR's CRC at 29, then an eXIf turning
// it, then IDAT.
Bytes TurningTiff();
// JPEG: the frame's 9-byte rule; an Exif APP1 after the frame turns it once
// whole.
Bytes TurningExifSegment();

std::vector<CutCase> CutCases()
{
    std::vector<CutCase> cases;
    // The screen size ends at byte 9, so 10 bytes are enough for it. The image's edges need the 13
    // bytes of header and screen, the 6 of the comment extension and the first 9 of the image
    // block: 28.
    cases.push_back({"GIF", cutGif, 10, {16, 8}, 13 + 6 + 9, {26, 12}});
    Bytes exifChunk = Chunk("eXIf", TurningTiff());
    // The height ends at byte 23, yet the size is expected from 25 bytes on, with the bit depth at
    // 24 there as well. The eXIf chunk starts at 33, and leaving off its 4 CRC bytes gives the
    // length from which it turns the image.
    Bytes png = Png(64, 48, exifChunk);
    // The eXIf turns it once its data is there (its CRC is not checked).
    cases.push_back({"PNG", png, 25, {64, 48}, 33 + exifChunk.size() - 4, {48, 64}});
    std::vector<uint64_t> starts;
    Bytes exif = TurningExifSegment();
    // Jpeg gets no trailing bytes, so the last entry in starts is both the end of the frame and
    // the start of the Exif segment.
    Bytes jpeg = Jpeg({jfif, quantisation, frame64x48}, 0, &starts) + exif + SegmentBytes(scan) + Bytes{1, 2, 3};
    size_t frameEnd = starts.back();
    // The frame counts once 9 bytes follow it, and these are here the first bytes of the Exif
    // segment. The turn to 48 x 64 waits until that segment is whole.
    cases.push_back({"JPEG, Exif after the frame", jpeg, frameEnd + 9, {64, 48}, frameEnd + exif.size(), {48, 64}});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Probe, CutFiles, testing::ValuesIn(CutCases()),
                         [](const testing::TestParamInfo<CutCase>& info) {
                             // GoogleTest accepts letters, digits and underscores in a case name,
                             // so commas and blanks are replaced. The names must also stay
                             // distinct after that; these few do without an index in front.
                             std::string name;
                             for (const char* ch = info.param.name; *ch; ++ch)
                                 name += std::isalnum(static_cast<unsigned char>(*ch)) ? *ch : '_';
                             return name;
                         });

TEST(JpegWalk, ZeroLengthSegmentsStepOverTheirLengthField)
{
    // FF E0 00 00 steps on by 4 to the next one: one read for the whole
    // chain, the walk ending at the file's end without a frame.
    Bytes bytes = {0xFF, 0xD8};
    for (int i = 0; i < 2000; ++i)
        bytes.insert(bytes.end(), {0xFF, 0xE0, 0x00, 0x00});
    // The chain is 2 + 2000 * 4 = 8002 bytes. A walk that added the length of 0 to its position
    // and nothing more would never leave the first segment.
    CountingFile file{bytes, bytes.size()};
    EXPECT_EQ(Probe(file).width, -1);
    EXPECT_EQ(file.log.front(), std::make_pair(uint64_t(0), HeaderBlock::capacity));
    // Two reads for 2000 segments show that the walk goes through the bytes it holds and does not
    // fetch each header by itself.
    EXPECT_EQ(file.reads, 2);
    EXPECT_FALSE(file.readPastClaimedEnd);
}

TEST(JpegWalk, LongChainsCostOneReadPerBlock)
{
    // FF E0 00 02 repeated: the segment at 2 + 4k whose length field first
    // crosses the block's end starts the second block, which holds the rest.
    const int segments = 2000;
    // A length of 2 counts only the length field, so each segment is empty and takes 4 bytes, as
    // in the test above, but here the length is a valid one.
    Bytes bytes = {0xFF, 0xD8};
    for (int i = 0; i < segments; ++i)
        bytes.insert(bytes.end(), {0xFF, 0xE0, 0x00, 0x02});
    // The scan header supplies the bytes that must follow a frame before it counts, and it ends
    // the walk.
    bytes = bytes + SegmentBytes(frame64x48) + SegmentBytes(scan);
    CountingFile file{bytes, bytes.size()};
    EXPECT_EQ(Probe(file).width, 64);
    EXPECT_EQ(file.reads, 2);
    EXPECT_EQ(file.log.front(), std::make_pair(uint64_t(0), HeaderBlock::capacity));
    EXPECT_FALSE(file.readPastClaimedEnd);
}

TEST(JpegWalk, AFileWithinTheBlockTakesOneRead)
{
    Bytes bytes = ScannedJpeg({jfif, App(0xE1, 1000), App(0xDB, 67), Frame(0xC0, 48, 64)});
    CountingFile file{bytes, bytes.size()};
    EXPECT_EQ(Probe(file).width, 64);
    // The whole log is compared: one read, asked for with the file's size and not with a full
    // block, which would run past the end.
    std::vector<std::pair<uint64_t, size_t>> expected = {{0, bytes.size()}};
    EXPECT_EQ(file.log, expected);
}

TEST(JpegWalk, BytesPassedOverAreBounded)
{
    // After the frame, a long run of bytes that are no marker ends the walk
    // as the end of the file would, so the frame keeps its size; before the
    // frame, the walk gives up with none. Either way within 64 KiB and a block.
    for (bool frameFirst : {true, false}) {
        // The megabyte of zeros lies between the first segment and a second frame, and the width
        // tells whether that frame was reached. Behind a first frame it would void the size and
        // give -1 instead of 64; behind the APP0 it would give 64 instead of -1.
        Bytes bytes = Jpeg(frameFirst ? std::vector<Segment>{frame64x48} : std::vector<Segment>{jfif}, 1 << 20) +
                      SegmentBytes(frame64x48) + SegmentBytes(scan);
        CountingFile file{bytes, bytes.size()};
        EXPECT_EQ(Probe(file).width, frameFirst ? 64 : -1);
        // 65536 bytes is the most that may be passed over; the two blocks allow for the one read
        // at the start and for the one in which the bound is met.
        EXPECT_LE(file.bytesAsked, 65536u + 2 * HeaderBlock::capacity);
    }
}

TEST(JpegWalk, LengthChainsEndingAtTheBound)
{
    // The next segment after the frame must leave 9 bytes: size - 9 is the last
    // position that still passes.
    for (size_t trailing : {7, 8, 9, 10}) {
        // There is no scan here, so the trailing zeros are the only bytes behind the frame: with 7
        // or 8 of them the frame gives no size, with 9 or 10 it does.
        Bytes bytes = Jpeg({jfif, Frame(0xC0, 48, 64)}, trailing);
        EXPECT_EQ(Probe(bytes).width, trailing >= 9 ? 64 : -1) << trailing;
    }
}

TEST(JpegWalk, LargeFileSizesUseWidePositions)
{
    // A segment length chain that would wrap a 32-bit position: the bytes are
    // not there, so every read beyond them comes back short and the walk stops.
    Bytes bytes = Jpeg({jfif, App(0xE1, 65533)}, 0);
    // The sizes lie around the limits of signed and unsigned 32-bit numbers. The last one, cut to
    // 32 bits, would be 5 and make the file look too short for any header.
    for (uint64_t claimed : {uint64_t(0x7FFFFFFF), uint64_t(0x80000000), uint64_t(0xFFFFFFFF), (uint64_t(1) << 32) + 5}) {
        CountingFile file{bytes, claimed};
        ImageSize size = Probe(file);
        EXPECT_EQ(size.width, -1);
        // The first block, then one at the segment after the APP1, which
        // comes back empty.
        std::vector<std::pair<uint64_t, size_t>> expected = {{0, HeaderBlock::capacity},
                                                             {bytes.size(), HeaderBlock::capacity}};
        // The log shows that the walk went on at the true offset, 65539, and stopped at the first
        // read that brought nothing, however large the file claims to be.
        EXPECT_EQ(file.log, expected) << claimed;
    }
}

TEST(Walks, EndAfterTheirStepLimit)
{
    // Each walk takes at most maxWalkSteps steps, then ends as the file's
    // end would: a frame, an IHDR or a screen found keeps its size.
    Bytes rst = {0xFF, 0xD0};
    Bytes jpeg = Jpeg({frame64x48}, 0);
    for (uint32_t i = 0; i < maxWalkSteps; ++i)
        jpeg.insert(jpeg.end(), rst.begin(), rst.end());
    // A second frame before the scan would void the first, so a width of 64 proves that the walk
    // ended before it got here.
    jpeg = jpeg + SegmentBytes(Frame(0xC0, 1, 1)) + SegmentBytes(scan);
    EXPECT_EQ(Probe(jpeg).width, 64) << "a second frame past the limit is not reached";

    Bytes chunks;
    // The small first letter makes the chunk ancillary, so it is passed over, and being empty it
    // costs one step and 12 bytes.
    const Bytes empty = Chunk("abcd", {});
    for (uint32_t i = 0; i < maxWalkSteps; ++i)
        chunks.insert(chunks.end(), empty.begin(), empty.end());
    // An IEND before IDAT gives -1 when it is seen. Behind maxWalkSteps chunks it is not seen, and
    // the size from IHDR stands.
    EXPECT_EQ(Probe(Png(64, 48, chunks + Chunk("IEND", {}))).width, 64) << "an IEND past the limit is not reached";
    // Cutting off 12 bytes removes exactly one empty chunk, so IEND becomes the last step still
    // allowed and gives -1. With the line above this fixes the limit to the step, the IHDR not
    // being counted.
    EXPECT_EQ(Probe(Png(64, 48, Cut(chunks, chunks.size() - 12) + Chunk("IEND", {}))).width, -1);

    // Sub-blocks count as steps too. Were the image reached, it would stretch the width to 26; 16
    // shows that the walk ended inside the extension.
    Bytes subBlocks = {0x21, 0xFE};
    for (uint32_t i = 0; i < maxWalkSteps; ++i)
        subBlocks.insert(subBlocks.end(), {1, 'x'});
    subBlocks.push_back(0);
    EXPECT_EQ(Probe(Gif(16, 8, subBlocks + GifImage(10, 4, 16, 8))).width, 16) << "an image past the limit";
}

TEST(ProbeReads, OneReadOfTheFirstBlock)
{
    // The file when it is smaller than a block, else a block; header fields
    // inside it cost no further read.
    Bytes bigGif = Gif(300, 200, GifImage(0, 0, 300, 200)) + Bytes(10000, 0);
    // Three files small enough for a single short read, and one GIF with 10000 bytes added, for
    // which the read has to stop at a full block.
    for (const Bytes& bytes : {Gif(300, 200, GifImage(0, 0, 300, 200)), Png(1, 1), Bytes(100, 'x'), bigGif}) {
        CountingFile file{bytes, bytes.size()};
        Probe(file);
        std::vector<std::pair<uint64_t, size_t>> expected = {
            {0, std::min<size_t>(bytes.size(), HeaderBlock::capacity)}};
        EXPECT_EQ(file.log, expected) << bytes.size();
    }
    CountingFile empty{{}, 0};
    Probe(empty);
    // With nothing to read, the reader is not to be called at all, not even for 0 bytes.
    EXPECT_EQ(empty.reads, 0);
}

// A view's bytes are followed by a NUL, whatever the file holds there: the
// SVG reader's scans stop on it. So is a block read later, and one cut short.
TEST(HeaderBlockViews, EndInANul)
{
    // The file is all x and longer than a block, so a NUL found behind a view can't have come from
    // the file.
    Bytes bytes(HeaderBlock::capacity + 100, 'x');
    MemoryBytes memory = {bytes.data(), bytes.size()};
    HeaderBlock block(MemoryByteSource(memory), bytes.size());
    size_t count = 0;
    // From gives a pointer to the byte at an offset and sets count to what the block holds from
    // there on: starting at 10, capacity - 10 bytes.
    const unsigned char* first = block.From(10, count);
    ASSERT_EQ(count, HeaderBlock::capacity - 10);
    EXPECT_EQ(first[count], 0);
    // This offset is the first one outside the block, so a new block has to be read, and only the
    // last 100 bytes of the file are left for it.
    const unsigned char* next = block.From(HeaderBlock::capacity, count);
    ASSERT_EQ(count, 100u);
    EXPECT_EQ(next[count], 0);
    // Going back is allowed as well. The count of a full block shows that the first bytes are
    // there again, with the NUL behind them and not still at 100.
    const unsigned char* again = block.From(0, count);
    ASSERT_EQ(count, HeaderBlock::capacity);
    EXPECT_EQ(again[count], 0);
    // count has to follow what was delivered, not what was claimed; otherwise the reader's scans
    // would run over 150 bytes that never came, and the NUL would stand after them.
    CountingFile cut{Bytes(50, 'x'), 200};  // says 200 bytes, delivers 50
    ByteSource source = {&cut, ReadCounting};
    HeaderBlock cutShort(source, 200);
    const unsigned char* held = cutShort.From(0, count);
    ASSERT_EQ(count, 50u);
    EXPECT_EQ(held[count], 0);
}

// Exif orientation: a TIFF block in the first APP1 whose body holds Exif\0\0
// and the 8 bytes of a TIFF header.
struct IfdEntry {
    // Tag and type as written to the file. Type 3 is SHORT, 4 LONG and 5 RATIONAL, and an
    // orientation counts only as a SHORT.
    uint16_t tag, type;
    uint32_t count;
    uint16_t value;  // in the first two bytes of the value field, as a SHORT sits
};

// This and the two below are neighbours for the orientation, so that it can stand first, last or
// between others. The size expected of a case does not depend on their values.
const IfdEntry make = {0x010F, 2, 6, 0x0026};  // ASCII, stored at an offset
const IfdEntry model = {0x0110, 2, 8, 0x002C};
const IfdEntry resolution = {0x011A, 5, 1, 0x0034};  // RATIONAL

// The defaults make a valid entry, one SHORT. Cases pass type 4 or a count of 0 or 2 to get one
// that must be skipped, whatever its value.
IfdEntry Orientation(uint16_t value, uint16_t type = 3, uint32_t count = 1)
{
    return {0x0112, type, count, value};
}

struct Tiff {
    bool littleEndian;
    std::vector<IfdEntry> entries;
    // Counted from the start of the TIFF header, not from the Exif mark. The header itself is 8
    // bytes, so 8 puts the IFD right behind it.
    uint32_t ifdOffset = 8;
    int countField = -1;  // the entry count written, when not entries.size()
    const char* magic = nullptr;  // replaces II*\0 or MM\0*
};


// An APP1 segment: Exif\0\0, the TIFF header, IFD0 at its offset, then the
// next-IFD link and a few bytes of values. cut, when not 0, ends the body
// that many bytes after the mark.
Segment ExifApp(const Tiff& tiff, size_t cut = 0)
{
    bool le = tiff.littleEndian;
    Bytes body = {'E', 'x', 'i', 'f', 0, 0};
    Bytes block;
    // Both strings hold a NUL, so the four bytes are copied by count below; anything that stops at
    // a NUL would lose part of them. A replacement must have four bytes as well.
    const char* magic = tiff.magic ? tiff.magic : (le ? "II*\0" : "MM\0*");
    block.insert(block.end(), magic, magic + 4);
    Put(block, le, tiff.ifdOffset, 4);
    // Fills any gap between header and IFD with zeros: an ifdOffset of 40 puts 32 of them there.
    // Below 8 the block keeps its 8 header bytes, and the IFD follows them.
    block.resize(tiff.ifdOffset < 8 ? 8 : tiff.ifdOffset, 0);
    // A countField set by a case goes in unchanged, so the count can promise more entries than
    // there are, such as 65535 where there are two.
    Put(block, le, tiff.countField >= 0 ? uint32_t(tiff.countField) : uint32_t(tiff.entries.size()), 2);
    for (const IfdEntry& entry : tiff.entries) {
        Put(block, le, entry.tag, 2);
        Put(block, le, entry.type, 2);
        Put(block, le, entry.count, 4);
        // An entry is 12 bytes. A SHORT sits in the first two bytes of the four-byte value field
        // in either byte order, so the padding comes after it; writing it as one 4-byte number
        // would misplace it in big-endian files.
        Put(block, le, entry.value, 2);
        Put(block, le, 0, 2);
    }
    Put(block, le, 0, 4);
    block.insert(block.end(), {'C', 'a', 'm', 0, 0, 0, 'M', 'o', 'd', 'e', 'l', 0, 72, 0, 0, 0, 1, 0, 0, 0});
    // cut counts from the TIFF header, and the segment's length follows the shortened body. For
    // example, 8 + 2 + 2 * 12 + 11 = 45 keeps two whole entries and all but the last byte of a
    // third.
    if (cut != 0)
        block.resize(cut);
    body.insert(body.end(), block.begin(), block.end());
    return {0xE1, body};
}

// The TIFF block of an Exif APP1, without its Exif\0\0.
Bytes TiffOf(const Segment& exif) { return Bytes(exif.body.begin() + 6, exif.body.end()); }

// Orientation 6 is a quarter turn, so it swaps the sides. This block is little-endian and the one
// below big-endian; the PNG and the JPEG cut case thus cover one order each.
Bytes TurningTiff() { return TiffOf(ExifApp({true, {make, Orientation(6)}})); }

Bytes TurningExifSegment() { return SegmentBytes(ExifApp({false, {model, Orientation(6)}})); }

// A TIFF block with the density fields: IFD0 with ResolutionUnit, X and
// YResolution (RATIONALs after IFD0) and the Exif IFD pointer, then the
// Exif IFD with PixelX/YDimension; or, swapped, the resolutions in the Exif
// IFD and the pixel dimensions in IFD0. An orientation goes in IFD0, a
// second one in the Exif IFD.
struct Density {
    // 144 dpi is twice the 72 at which a pixel is drawn one to one, so a 300 x 200 frame comes to
    // 150 x 100, the pixel dimensions below. The defaults therefore describe a density that
    // applies, and each case spoils or changes a part of it.
    uint32_t xNumerator = 144, xDenominator = 1, yNumerator = 144, yDenominator = 1;
    int unit = 2;            // -1: no ResolutionUnit entry
    uint32_t pixelWidth = 150, pixelHeight = 100;
    uint16_t pixelType = 4;  // LONG, or 3 for SHORT
    // 0 leaves the entry out, so an orientation of 0 can't be written with this struct;
    // OrientationCases does that with ExifApp.
    uint16_t orientation = 0, exifOrientation = 0;
    bool littleEndian = true;
    bool swapped = false;
    bool withPixels = true;
};

// tag, type, value; a RATIONAL's value is numerator and denominator.
struct Field {
    // denominator is used for type 5 alone and is 0 in the other fields. The count of an entry is
    // not kept here, as putIfd writes 1 for each.
    uint32_t tag, type, value, denominator;
};

Bytes DensityTiff(const Density& d)
{
    const bool le = d.littleEndian;
    std::vector<Field> resolution = {{0x011A, 5, d.xNumerator, d.xDenominator}, {0x011B, 5, d.yNumerator, d.yDenominator}};
    std::vector<Field> pixels;
    if (d.withPixels)
        pixels = {{0xA002, d.pixelType, d.pixelWidth, 0}, {0xA003, d.pixelType, d.pixelHeight, 0}};
    // The two lists are filled first and written later, because the pointer in IFD0 needs the
    // offset of the Exif IFD, which depends on how much IFD0 holds.
    std::vector<Field> ifd0, exif;
    if (d.orientation)
        ifd0.push_back({0x0112, 3, d.orientation, 0});
    if (d.unit >= 0)
        ifd0.push_back({0x0128, 3, uint32_t(d.unit), 0});
    for (const Field& f : d.swapped ? pixels : resolution)
        ifd0.push_back(f);
    if (d.exifOrientation)
        exif.push_back({0x0112, 3, d.exifOrientation, 0});
    for (const Field& f : d.swapped ? resolution : pixels)
        exif.push_back(f);
    // The bytes that RATIONALs take behind an IFD: 8 each, as two 4-byte numbers do not fit the
    // value field. Shorter values stay inside their entry.
    auto rationals = [](const std::vector<Field>& fields) {
        return uint32_t(8 * std::count_if(fields.begin(), fields.end(), [](const Field& f) { return f.type == 5; }));
    };
    // IFD0 (with the pointer), its RATIONALs, the Exif IFD, its RATIONALs.
    const uint32_t ifd0Size = uint32_t(2 + 12 * (ifd0.size() + 1) + 4);
    const uint32_t exifAt = 8 + ifd0Size + rationals(ifd0);
    ifd0.push_back({0x8769, 4, exifAt, 0});
    // Writes one IFD with its RATIONALs behind it. at must be the offset tiff has reached, since
    // the offsets stored in the entries are worked out from it and not from the size of tiff.
    auto putIfd = [&](Bytes& tiff, const std::vector<Field>& fields, uint32_t at) {
        // The values start behind the entry count, the entries and the 4-byte link: for IFD0 by
        // default at 8 + 54 = 62.
        uint32_t valuesAt = at + uint32_t(2 + 12 * fields.size() + 4);
        Bytes values;
        Put(tiff, le, uint32_t(fields.size()), 2);
        for (const Field& f : fields) {
            Put(tiff, le, f.tag, 2);
            Put(tiff, le, f.type, 2);
            Put(tiff, le, 1, 4);
            if (f.type == 3) {
                Put(tiff, le, f.value, 2);
                Put(tiff, le, 0, 2);
            } else if (f.type == 5) {
                // The offset is taken before the pair is added, so the first RATIONAL of IFD0 is
                // at 62 and the second at 70. The pairs collect in values and go out once the link
                // is written.
                Put(tiff, le, valuesAt + uint32_t(values.size()), 4);
                Put(values, le, f.value, 4);
                Put(values, le, f.denominator, 4);
            } else {
                Put(tiff, le, f.value, 4);
            }
        }
        Put(tiff, le, 0, 4);
        tiff.insert(tiff.end(), values.begin(), values.end());
    };
    Bytes tiff;
    const char* magic = le ? "II*\0" : "MM\0*";
    tiff.insert(tiff.end(), magic, magic + 4);
    Put(tiff, le, 8, 4);
    putIfd(tiff, ifd0, 8);
    // Follows IFD0 with no gap, which is what exifAt was worked out for. Anything written in
    // between would leave the pointer off its mark.
    putIfd(tiff, exif, exifAt);
    return tiff;
}

Segment DensityApp(const Density& d) { return {0xE1, Bytes{'E', 'x', 'i', 'f', 0, 0} + DensityTiff(d)}; }

// Starts from the defaults and lets the caller change a few fields, so that a case shows just what
// sets it apart.
Density With(std::function<void(Density&)> change)
{
    Density d;
    change(d);
    return d;
}

const Segment frame300x200 = Frame(0xC0, 200, 300);

// A density applies when the frame's sides, times 72 / dpi and rounded, equal the pixel
// dimensions: at 100 dpi 300 x 200 gives 216 x 144, and 301 at 144 dpi gives 150.5, rounded up to
// 151. If a part is missing, is 0 or does not match, or the unit is not inches, the frame's own
// size stays. Orientation is applied after it, turning 150 x 100 into 100 x 150. Which of the two
// IFDs holds which fields makes no difference.
INSTANTIATE_TEST_SUITE_P(JpegDensity, HeaderRules, testing::Values(
    ProbeCase{"300 x 200 at 144 dpi with pixel dimensions 150 x 100", ScannedJpeg({DensityApp({}), frame300x200}),
              150, 100},
    ProbeCase{"big-endian", ScannedJpeg({DensityApp(With([](Density& d) { d.littleEndian = false; })), frame300x200}),
              150, 100},
    ProbeCase{"pixel dimensions as SHORTs",
              ScannedJpeg({DensityApp(With([](Density& d) { d.pixelType = 3; })), frame300x200}), 150, 100},
    ProbeCase{"then turned by orientation 6",
              ScannedJpeg({DensityApp(With([](Density& d) { d.orientation = 6; })), frame300x200}), 100, 150},
    ProbeCase{"Exif after the frame", ScannedJpeg({jfif, frame300x200, DensityApp({})}), 150, 100},
    ProbeCase{"Exif after the scan header is not read",
              ScannedJpeg({jfif, frame300x200}) + SegmentBytes(DensityApp({})), 300, 200},
    ProbeCase{"100 dpi rounds to 216 x 144",
              ScannedJpeg({DensityApp(With([](Density& d) {
                               d.xNumerator = d.yNumerator = 100;
                               d.pixelWidth = 216;
                               d.pixelHeight = 144;
                           })),
                           frame300x200}),
              216, 144},
    ProbeCase{"a half rounds up: 301 x 200 at 144 dpi to 151 x 100",
              ScannedJpeg({DensityApp(With([](Density& d) { d.pixelWidth = 151; })), Frame(0xC0, 200, 301)}), 151, 100},
    ProbeCase{"36 dpi draws it larger", ScannedJpeg({DensityApp(With([](Density& d) {
                                                         d.xNumerator = d.yNumerator = 36;
                                                         d.pixelWidth = 600;
                                                         d.pixelHeight = 400;
                                                     })),
                                                     frame300x200}),
              600, 400},
    ProbeCase{"a fraction: 288/2 dpi",
              ScannedJpeg({DensityApp(With([](Density& d) { d.xNumerator = 288, d.xDenominator = 2; })), frame300x200}),
              150, 100},
    ProbeCase{"pixel dimensions that do not match",
              ScannedJpeg({DensityApp(With([](Density& d) { d.pixelHeight = 101; })), frame300x200}), 300, 200},
    ProbeCase{"centimetres", ScannedJpeg({DensityApp(With([](Density& d) { d.unit = 3; })), frame300x200}), 300, 200},
    ProbeCase{"no ResolutionUnit", ScannedJpeg({DensityApp(With([](Density& d) { d.unit = -1; })), frame300x200}),
              300, 200},
    ProbeCase{"denominator 0", ScannedJpeg({DensityApp(With([](Density& d) { d.xDenominator = 0; })), frame300x200}),
              300, 200},
    ProbeCase{"resolution 0", ScannedJpeg({DensityApp(With([](Density& d) { d.yNumerator = 0; })), frame300x200}), 300,
              200},
    ProbeCase{"pixel width 0", ScannedJpeg({DensityApp(With([](Density& d) { d.pixelWidth = 0; })), frame300x200}),
              300, 200},
    ProbeCase{"a tiny resolution scales past any side",
              ScannedJpeg({DensityApp(With([](Density& d) { d.xNumerator = 1, d.xDenominator = 4000000000u; })),
                           frame300x200}),
              300, 200},
    ProbeCase{"resolutions in the Exif IFD, pixel dimensions in IFD0",
              ScannedJpeg({DensityApp(With([](Density& d) { d.swapped = true; })), frame300x200}), 150, 100},
    ProbeCase{"no pixel dimensions",
              ScannedJpeg({DensityApp(With([](Density& d) { d.withPixels = false; })), frame300x200}), 300, 200},
    ProbeCase{"a PNG's eXIf density is not applied",
              Png(300, 200, Chunk("eXIf", DensityTiff({}))), 300, 200}));

// A PNG's eXIf holds the bare TIFF block, so one that starts with Exif\0\0 is not read and the
// image stays 64 x 48. Only a chunk before IDAT counts, and the first one decides even when its
// orientation is 1. The orientation may also stand in the Exif IFD.
INSTANTIATE_TEST_SUITE_P(PngExif, HeaderRules, testing::Values(
    ProbeCase{"eXIf orientation 6 before IDAT", Png(64, 48, Chunk("eXIf", TurningTiff())), 48, 64},
    ProbeCase{"eXIf orientation 8, big-endian",
              Png(64, 48, Chunk("eXIf", TiffOf(ExifApp({false, {Orientation(8)}})))),
              48, 64},
    ProbeCase{"eXIf orientation 6 in an APNG", Png(64, 48, Chunk("acTL", {0, 0, 0, 1, 0, 0, 0, 0}) + Fctl(64, 48) +
                                                               Chunk("eXIf", TurningTiff())),
              48, 64},
    ProbeCase{"eXIf orientation 6 in its Exif IFD",
              Png(64, 48, Chunk("eXIf", DensityTiff(With([](Density& d) { d.exifOrientation = 6; })))), 48, 64},
    ProbeCase{"eXIf with an Exif\\0\\0 prefix", Png(64, 48, Chunk("eXIf", ExifApp({true, {Orientation(6)}}).body)), 64,
              48},
    ProbeCase{"eXIf after IDAT",
              pngSignature + Chunk("IHDR", IhdrData(64, 48)) + Chunk("IDAT", {1}) + Chunk("eXIf", TurningTiff()) +
                  Chunk("IEND", {}),
              64, 48},
    ProbeCase{"only the first eXIf counts",
              Png(64, 48, Chunk("eXIf", TiffOf(ExifApp({true, {Orientation(1)}}))) +
                              Chunk("eXIf", TurningTiff())),
              64, 48}));

Segment AppWithText(unsigned char marker, const std::string& text)
{
    // Copies by iterator, so NULs inside the text are kept. The caller has to build the string
    // with a length for them to get this far.
    return {marker, Bytes(text.begin(), text.end())};
}

// The explicit length keeps the NUL in the middle; without it the string would end there. The
// segment has the APP1 marker but no Exif mark, so it must not count as the first Exif segment.
const Segment xmp = AppWithText(0xE1, std::string("http://ns.adobe.com/xap/1.0/\0<x:xmpmeta/>", 42));
const Segment frame640x480 = Frame(0xC0, 480, 640);

struct OrientationCase {
    std::string name;
    std::vector<Segment> segments;
    // Not looked at when width is set. Otherwise the frame is 640 x 480, and the expected size is
    // that or its swap.
    bool turned;       // expect 480 x 640
    int32_t width = 0, height = 0;  // when not 0: expected as given (no frame found)
};

void PrintTo(const OrientationCase& c, std::ostream* out) { *out << c.name; }

std::vector<OrientationCase> OrientationCases()
{
    std::vector<OrientationCase> cases;
    // Both starts, both byte orders and all eight orientations make 32 cases. Values 5 to 8
    // include a quarter turn and swap the sides; 1 to 4 only mirror the image or turn it by half.
    for (bool jfifFirst : {true, false})
        for (bool le : {true, false})
            for (uint16_t value = 1; value <= 8; ++value) {
                Segment exif = ExifApp({le, {make, model, Orientation(value), resolution}});
                std::string name = std::string(jfifFirst ? "FF E0 start, " : "FF E1 start, ") +
                                   (le ? "II" : "MM") + ", orientation " + std::to_string(value);
                std::vector<Segment> segments = {exif, quantisation, frame640x480};
                if (jfifFirst)
                    segments.insert(segments.begin(), jfif);
                cases.push_back({name, segments, value >= 5});
            }
    // For cases that differ only in their Exif segment, which is placed between the APP0 and the
    // table, ahead of the frame.
    auto add = [&](const std::string& name, const Segment& exif, bool turned) {
        cases.push_back({name, {jfif, exif, quantisation, frame640x480}, turned});
    };
    add("orientation first", ExifApp({true, {Orientation(6), make}}), true);
    add("orientation the only entry", ExifApp({false, {Orientation(7)}}), true);
    add("IFD0 placed after a gap", [] { Tiff t{true, {make, Orientation(8)}}; t.ifdOffset = 40; return ExifApp(t); }(),
        true);
    // An entry of the wrong type, count or range is skipped and the search goes on; the first
    // valid one decides. Each pair here gives the two entries opposite results, so the expected
    // turn tells which of them was used.
    add("LONG orientation 6 skipped, then SHORT 1", ExifApp({true, {Orientation(6, 4), Orientation(1)}}), false);
    add("LONG orientation 1 skipped, then SHORT 6", ExifApp({false, {Orientation(1, 4), Orientation(6)}}), true);
    add("count 2 skipped, then count 1", ExifApp({true, {Orientation(6, 3, 2), Orientation(1)}}), false);
    add("value 0 skipped, then 6", ExifApp({true, {Orientation(0), Orientation(6)}}), true);
    add("value 9 skipped, then 5", ExifApp({false, {Orientation(9), Orientation(5)}}), true);
    // The value is read in full: 0x0106 is out of range, though its low byte alone would be a
    // turn.
    add("value 0x0106 skipped (a low byte of 6)", ExifApp({true, {Orientation(0x0106)}}), false);
    add("only invalid entries", ExifApp({true, {Orientation(6, 4), Orientation(6, 3, 0), Orientation(12)}}), false);
    add("first valid entry decides", ExifApp({true, {Orientation(1), Orientation(6)}}), false);
    add("no orientation entry", ExifApp({true, {make, model, resolution}}), false);
    add("no entries", ExifApp({true, {}}), false);
    add("TIFF magic II*\\0 in MM order", [] { Tiff t{false, {Orientation(6)}}; t.magic = "II*\0"; return ExifApp(t); }(),
        false);
    add("TIFF magic II+\\0", [] { Tiff t{true, {Orientation(6)}}; t.magic = "II+\0"; return ExifApp(t); }(), false);
    // The body starts with the 6-byte mark, so index 10 is the low byte of the IFD offset. It
    // turns 8 into 240, beyond the 46 bytes of the TIFF block.
    add("IFD offset past the segment",
        [] { Tiff t{true, {Orientation(6)}}; t.ifdOffset = 8; Segment s = ExifApp(t); s.body[10] = 0xF0; return s; }(),
        false);
    // 9 bytes are the header and half of the 2-byte entry count, so the count can't be read
    // without leaving the segment.
    add("IFD offset leaves the count's last byte outside",
        [] { Tiff t{true, {}}; t.ifdOffset = 8; Segment s = ExifApp(t, 9); return s; }(), false);
    // The third entry lacks its last byte and must not be used, though its orientation value is
    // there. The next case cuts at the same place with the orientation in the second entry, which
    // still counts.
    add("entry count of 3, the segment ends inside the third (orientation there)",
        ExifApp({true, {make, model, Orientation(6)}}, 8 + 2 + 2 * 12 + 11), false);
    add("entry count of 3, the segment ends inside the third (orientation second)",
        ExifApp({true, {make, Orientation(6), model}}, 8 + 2 + 2 * 12 + 11), true);
    // 8 + 2 + 24 bytes hold exactly two entries. The search has to end at the segment's end and
    // not at the count, and still use the second entry.
    add("entry count 65535 in a segment holding two entries",
        [] { Tiff t{false, {make, Orientation(6)}}; t.countField = 65535; return ExifApp(t, 8 + 2 + 24); }(), true);
    add("segment ends inside the TIFF header", ExifApp({true, {Orientation(6)}}, 7), false);
    add("segment holds only Exif\\0", AppWithText(0xE1, std::string("Exif\0", 5)), false);
    add("Exif\\0 and a sixth byte not 0",
        [] { Segment s = ExifApp({true, {Orientation(6)}}); s.body[5] = 'x'; return s; }(), false);
    add("Exif in APP0, not APP1", [] { Segment s = ExifApp({true, {Orientation(6)}}); s.marker = 0xE0; return s; }(),
        false);
    add("exif in lower case", [] { Segment s = ExifApp({true, {Orientation(6)}}); s.body[0] = 'e'; return s; }(), false);
    add("no Exif, an XMP APP1", xmp, false);

    // Orientation 6, placed second in the cases below: the size turns only if the segment before
    // it was passed over and not taken as the deciding one.
    Segment turn = ExifApp({true, {make, Orientation(6)}});
    cases.push_back({"XMP APP1 before the Exif one", {jfif, xmp, turn, frame640x480}, true});
    cases.push_back({"APP1 start, XMP APP1 next, then Exif", {xmp, quantisation, turn, frame640x480}, true});
    cases.push_back({"only the first Exif APP1 counts",
                     {jfif, ExifApp({true, {make}}), turn, frame640x480}, false});
    // Three bytes behind the mark are no TIFF header, yet the full mark is there, so this segment
    // is the first Exif one and the valid segment after it is ignored. The case below lacks the
    // second NUL, and there the search goes on.
    cases.push_back({"an APP1 of Exif\\0\\0 too short for a TIFF header still decides",
                     {jfif, ExifApp({true, {Orientation(6)}}, 3), turn, frame640x480}, false});
    cases.push_back({"an APP1 of Exif\\0 alone is passed over",
                     {jfif, AppWithText(0xE1, std::string("Exif\0", 5)), turn, frame640x480}, true});
    cases.push_back({"Exif\\0 with a sixth byte not 0 is passed over",
                     {jfif, [] { Segment s = ExifApp({true, {Orientation(1)}}); s.body[5] = 'x'; return s; }(), turn,
                      frame640x480},
                     true});
    cases.push_back({"an Exif APP1 with a bad TIFF magic still decides",
                     {jfif, [] { Tiff t{true, {Orientation(1)}}; t.magic = "II+\0"; return ExifApp(t); }(), turn,
                      frame640x480},
                     false});
    // Gives each IFD an orientation of its own, 0 meaning none. The missing resolution unit keeps
    // the density from applying, so only the turn can change the size.
    auto twoIfds = [](uint16_t inIfd0, uint16_t inExifIfd) {
        Density d;
        d.unit = -1;
        d.orientation = inIfd0;
        d.exifOrientation = inExifIfd;
        return DensityApp(d);
    };
    cases.push_back({"orientation 6 in the Exif IFD only", {jfif, twoIfds(0, 6), frame640x480}, true});
    cases.push_back({"orientation 1 in IFD0 before 6 in the Exif IFD", {jfif, twoIfds(1, 6), frame640x480}, false});
    // An invalid value in IFD0 does not end the search: 9 is skipped and the 6 in the Exif IFD is
    // used. In the case above, a valid 1 in IFD0 does end it.
    cases.push_back({"orientation 9 in IFD0, then 6 in the Exif IFD", {jfif, twoIfds(9, 6), frame640x480}, true});
    cases.push_back({"Exif after the frame", {jfif, frame640x480, turn}, true});
    cases.push_back({"Exif after the frame and a table", {jfif, frame640x480, quantisation, turn}, true});
    cases.push_back({"only the first Exif APP1 counts, on either side of the frame",
                     {jfif, ExifApp({true, {make}}), frame640x480, turn}, false});
    cases.push_back({"orientation 6 over a C1 frame", {jfif, turn, Frame(0xC1, 480, 640)}, true});
    cases.push_back({"orientation 6 over a C9 frame", {jfif, Frame(0xC9, 480, 640), turn}, true});
    OrientationCase refused{"orientation 6 over a C3 frame", {jfif, turn, Frame(0xC3, 480, 640)}, false};
    // With a width other than 0 the test compares the size as given, here -1 for both sides: an
    // orientation can't make up for a frame kind that gives no size.
    refused.width = refused.height = -1;
    cases.push_back(refused);
    return cases;
}

class ExifOrientation : public testing::TestWithParam<OrientationCase> {};

TEST_P(ExifOrientation, SwapsTheFrameOnlyForAValidQuarterTurn)
{
    const OrientationCase& c = GetParam();
    std::vector<uint64_t> starts;
    CountingFile file{Jpeg(c.segments, 20, &starts), 0};
    // Set only now because the size is known once Jpeg has built the bytes; the 0 above is a
    // placeholder.
    file.claimedSize = file.bytes.size();
    ImageSize size = Probe(file);
    if (c.width != 0) {
        EXPECT_EQ(size.width, c.width);
        EXPECT_EQ(size.height, c.height);
    } else {
        // Both sides are compared, so a width taken from the turned frame with a height from the
        // unturned one would fail.
        EXPECT_EQ(size.width, c.turned ? 480 : 640);
        EXPECT_EQ(size.height, c.turned ? 640 : 480);
    }
    EXPECT_FALSE(file.readPastClaimedEnd);
    // Every case fits one block.
    ASSERT_LE(file.bytes.size(), HeaderBlock::capacity);
    // Following the offsets of the TIFF block must cost no further read, even where they point
    // outside the segment: the log holds the first read and nothing else.
    std::vector<std::pair<uint64_t, size_t>> expected = {{0, file.bytes.size()}};
    EXPECT_EQ(file.log, expected);
}

INSTANTIATE_TEST_SUITE_P(Probe, ExifOrientation, testing::ValuesIn(OrientationCases()),
                         [](const testing::TestParamInfo<OrientationCase>& info) {
                             // The index keeps the names distinct where two descriptions become
                             // alike once their punctuation turns into underscores; GoogleTest
                             // refuses duplicate names.
                             std::string name = std::to_string(info.index) + "_";
                             for (char ch : info.param.name)
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

TEST(ExifOrientation, BigEntryListReadBlockByBlock)
{
    // The most entries one APP1 can hold, the orientation last: read a block
    // at a time, never an entry at a time, all inside the file.
    std::vector<IfdEntry> entries(5000, make);
    // Only the last entry turns the image, so the expected 480 x 640 shows that the search went
    // through all 5000 entries.
    entries.back() = Orientation(6);
    Segment exif = ExifApp({true, entries});
    // Checks the fixture itself: beyond 65535 the length field would wrap and the file would no
    // longer hold the segment meant. 5000 entries take 60000 bytes, so there is room for the rest.
    ASSERT_LE(exif.body.size() + 2, 65535u);
    CountingFile file{Jpeg({jfif, exif, frame640x480}, 20), 0};
    file.claimedSize = file.bytes.size();
    ImageSize size = Probe(file);
    EXPECT_EQ(size.width, 480);
    EXPECT_EQ(size.height, 640);
    // A block can end inside a 12-byte entry, which then has to be read again with the next block,
    // so each block is sure to bring the search on by capacity - 12 bytes. The 2 covers the first
    // read and the division's rounding.
    EXPECT_LE(uint64_t(file.reads), 2 + file.bytes.size() / (HeaderBlock::capacity - 12));
    for (const std::pair<uint64_t, size_t>& read : file.log)
        EXPECT_LE(read.second, HeaderBlock::capacity);
    EXPECT_FALSE(file.readPastClaimedEnd);
}

}  // namespace
