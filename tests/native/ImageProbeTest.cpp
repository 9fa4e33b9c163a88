// The header rules over bytes in memory, with a reader that checks every read
// stays inside the file and counts what was asked for.
#include "tag/ImageProbe.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

typedef std::vector<unsigned char> Bytes;

struct CountingFile {
    Bytes bytes;
    uint64_t claimedSize;  // what the probe is told; may exceed bytes.size()
    uint64_t bytesAsked = 0;
    int reads = 0;
    bool readPastClaimedEnd = false;
};

size_t ReadCounting(void* context, uint64_t offset, unsigned char* buffer, size_t count)
{
    CountingFile& file = *static_cast<CountingFile*>(context);
    ++file.reads;
    file.bytesAsked += count;
    if (offset + count > file.claimedSize)
        file.readPastClaimedEnd = true;
    if (offset >= file.bytes.size())
        return 0;
    size_t delivered = std::min<uint64_t>(count, file.bytes.size() - offset);
    std::memcpy(buffer, file.bytes.data() + offset, delivered);
    return delivered;
}

ImageSize Probe(CountingFile& file)
{
    ByteSource source = {&file, ReadCounting};
    return ProbeImageSize(source, file.claimedSize);
}

ImageSize Probe(const Bytes& bytes)
{
    CountingFile file{bytes, bytes.size()};
    return Probe(file);
}

Bytes Gif(size_t length)
{
    Bytes bytes = {'G', 'I', 'F', '8', '9', 'a', 0x2C, 0x01, 0xC8, 0x00};  // 300 x 200
    bytes.resize(length, 0);
    return bytes;
}

Bytes Png(uint32_t width, uint32_t height, size_t length)
{
    Bytes bytes = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (uint32_t value : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back((value >> shift) & 0xFF);
    bytes.resize(length, 0);
    return bytes;
}

// A JPEG built segment by segment after SOI: each segment is its marker code
// and the bytes that follow its length field.
struct Segment {
    unsigned char marker;
    Bytes body;
};

Segment Frame(unsigned char marker, uint16_t height, uint16_t width)
{
    return {marker, {8, uint8_t(height >> 8), uint8_t(height), uint8_t(width >> 8), uint8_t(width), 3}};
}

Segment App(unsigned char marker, size_t length)
{
    return {marker, Bytes(length, 0x20)};
}

Bytes Jpeg(const std::vector<Segment>& segments, size_t trailing)
{
    Bytes bytes = {0xFF, 0xD8};
    for (const Segment& segment : segments) {
        size_t length = segment.body.size() + 2;
        bytes.insert(bytes.end(), {0xFF, segment.marker, uint8_t(length >> 8), uint8_t(length)});
        bytes.insert(bytes.end(), segment.body.begin(), segment.body.end());
    }
    bytes.resize(bytes.size() + trailing, 0x00);
    return bytes;
}

struct ProbeCase {
    const char* name;
    Bytes bytes;
    int32_t width;
    int32_t height;
};

void PrintTo(const ProbeCase& c, std::ostream* out) { *out << c.name; }

class HeaderRules : public testing::TestWithParam<ProbeCase> {};

TEST_P(HeaderRules, GiveTheDimensionsTheRulesName)
{
    const ProbeCase& c = GetParam();
    CountingFile file{c.bytes, c.bytes.size()};
    ImageSize size = Probe(file);
    EXPECT_EQ(size.width, c.width);
    EXPECT_EQ(size.height, c.height);
    EXPECT_FALSE(file.readPastClaimedEnd && c.bytes.size() > 12) << "only a short file's first read may run out";
}

const Segment jfif = App(0xE0, 14);

INSTANTIATE_TEST_SUITE_P(Probe, HeaderRules, testing::Values(
    ProbeCase{"empty", {}, -1, -1},
    ProbeCase{"three bytes of a GIF", {'G', 'I', 'F'}, -1, -1},
    ProbeCase{"text", Bytes(100, 'a'), -1, -1},
    ProbeCase{"GIF of 8 bytes", Gif(8), -1, -1},
    ProbeCase{"GIF of 9 bytes: the height is not all there", Gif(9), -1, -1},
    ProbeCase{"GIF of 10 bytes", Gif(10), 300, 200},
    ProbeCase{"GIF87a", [] { Bytes b = Gif(30); b[4] = '7'; return b; }(), 300, 200},
    ProbeCase{"PNG of 24 bytes", Png(200, 100, 24), -1, -1},
    ProbeCase{"PNG of 25 bytes", Png(200, 100, 25), 200, 100},
    ProbeCase{"PNG 640 x 480", Png(640, 480, 60), 640, 480},
    ProbeCase{"PNG fields read as signed", Png(0x80000000u, 0xFFFFFFFFu, 60), INT32_MIN, -1},
    ProbeCase{"JPEG without APP0 first", [] { Bytes b = Jpeg({jfif, Frame(0xC0, 48, 64)}, 9); b[3] = 0xDB; return b; }(), -1, -1},
    ProbeCase{"JPEG baseline", Jpeg({jfif, Frame(0xC0, 48, 64)}, 9), 64, 48},
    ProbeCase{"JPEG progressive", Jpeg({jfif, App(0xDB, 67), Frame(0xC2, 480, 640)}, 100), 640, 480},
    ProbeCase{"JPEG frame with 8 bytes after it", Jpeg({jfif, Frame(0xC0, 48, 64)}, 8), -1, -1},
    ProbeCase{"JPEG SOF1 only", Jpeg({jfif, Frame(0xC1, 48, 64)}, 100), -1, -1},
    ProbeCase{"JPEG SOF9 then SOF0", Jpeg({jfif, Frame(0xC9, 1, 1), Frame(0xC0, 48, 64)}, 100), 64, 48},
    ProbeCase{"Exif JPEG with 64 KiB APP1", Jpeg({App(0xE1, 65533 - 2), Frame(0xC0, 3000, 4000)}, 50), 4000, 3000},
    ProbeCase{"JPEG of 12 bytes", Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0, 2, 0xFF, 0xC0, 0, 0, 0, 0}, -1, -1},
    ProbeCase{"JPEG walk meets a byte that is no marker prefix",
              [] { Bytes b = Jpeg({jfif, Frame(0xC0, 48, 64)}, 100); b[20] = 0x12; return b; }(), -1, -1},
    ProbeCase{"JPEG fill bytes get no special treatment",
              [] { Bytes b = Jpeg({jfif, Frame(0xC0, 48, 64)}, 100); b.insert(b.begin() + 20, 0xFF); return b; }(),
              -1, -1}));

TEST(JpegWalk, EndsOnZeroLengthSegments)
{
    // A length of 0 still moves the walk on by 2: FF E0 00 00 repeated.
    Bytes bytes = {0xFF, 0xD8};
    for (int i = 0; i < 2000; ++i)
        bytes.insert(bytes.end(), {0xFF, 0xE0, 0x00, 0x00});
    CountingFile file{bytes, bytes.size()};
    ImageSize size = Probe(file);
    EXPECT_EQ(size.width, -1);
    EXPECT_LE(file.reads, 1 + int(bytes.size() / 2));
    EXPECT_FALSE(file.readPastClaimedEnd);
}

TEST(JpegWalk, ReadsOnlyNineBytesPerSegment)
{
    Bytes bytes = Jpeg({jfif, App(0xE1, 1000), App(0xDB, 67), Frame(0xC0, 48, 64)}, 20);
    CountingFile file{bytes, bytes.size()};
    Probe(file);
    EXPECT_EQ(file.reads, 1 + 4);
    EXPECT_EQ(file.bytesAsked, 4u + 4 * 9u);
}

TEST(JpegWalk, LengthChainsEndingAtTheBound)
{
    // The next segment after the frame must leave 9 bytes: size - 9 is the last
    // position that still passes.
    for (size_t trailing : {7, 8, 9, 10}) {
        Bytes bytes = Jpeg({jfif, Frame(0xC0, 48, 64)}, trailing);
        EXPECT_EQ(Probe(bytes).width, trailing >= 9 ? 64 : -1) << trailing;
    }
}

TEST(JpegWalk, LargeFileSizesUseWidePositions)
{
    // A segment length chain that would wrap a 32-bit position: the bytes are
    // not there, so every read beyond them comes back short and the walk stops.
    Bytes bytes = Jpeg({jfif, App(0xE1, 65533)}, 0);
    for (uint64_t claimed : {uint64_t(0x7FFFFFFF), uint64_t(0x80000000), uint64_t(0xFFFFFFFF), (uint64_t(1) << 32) + 5}) {
        CountingFile file{bytes, claimed};
        ImageSize size = Probe(file);
        EXPECT_EQ(size.width, -1);
        EXPECT_EQ(file.reads, 4) << claimed;  // header, APP0, APP1, then a short read
    }
}

TEST(ProbeReads, OnlyTheBytesEachRuleNames)
{
    struct Expected {
        Bytes bytes;
        uint64_t asked;
    } cases[] = {{Gif(100), 4 + 4}, {Png(1, 1, 100), 4 + 8}, {Bytes(100, 'x'), 4}};
    for (const Expected& c : cases) {
        CountingFile file{c.bytes, c.bytes.size()};
        Probe(file);
        EXPECT_EQ(file.bytesAsked, c.asked);
    }
}

}  // namespace
