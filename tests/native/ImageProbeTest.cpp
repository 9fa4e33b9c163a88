// The header rules over bytes in memory, with a reader that checks every read
// stays inside the file and logs what was asked for.
#include "CountingFile.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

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

// starts, when given, receives each segment's offset and then the offset of
// the trailing bytes.
Bytes Jpeg(const std::vector<Segment>& segments, size_t trailing, std::vector<uint64_t>* starts = nullptr)
{
    Bytes bytes = {0xFF, 0xD8};
    for (const Segment& segment : segments) {
        if (starts)
            starts->push_back(bytes.size());
        size_t length = segment.body.size() + 2;
        bytes.insert(bytes.end(), {0xFF, segment.marker, uint8_t(length >> 8), uint8_t(length)});
        bytes.insert(bytes.end(), segment.body.begin(), segment.body.end());
    }
    if (starts)
        starts->push_back(bytes.size());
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
    EXPECT_FALSE(file.readPastClaimedEnd);
}

const Segment jfif = App(0xE0, 14);

INSTANTIATE_TEST_SUITE_P(Probe, HeaderRules, testing::Values(
    ProbeCase{"empty", {}, -1, -1},
    ProbeCase{"three bytes of a GIF", {'G', 'I', 'F'}, -1, -1},
    ProbeCase{"JPEG of 4 bytes", {0xFF, 0xD8, 0xFF, 0xE0}, -1, -1},
    ProbeCase{"JPEG of 10 bytes", {0xFF, 0xD8, 0xFF, 0xE0, 0, 2, 0xFF, 0xC0, 0, 17}, -1, -1},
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

TEST(JpegWalk, ZeroLengthSegmentsStillMoveOnByTwo)
{
    // FF E0 00 00: the step to 4 lands on the next length field, 00 00.
    Bytes bytes = {0xFF, 0xD8};
    for (int i = 0; i < 2000; ++i)
        bytes.insert(bytes.end(), {0xFF, 0xE0, 0x00, 0x00});
    CountingFile file{bytes, bytes.size()};
    EXPECT_EQ(Probe(file).width, -1);
    std::vector<std::pair<uint64_t, size_t>> expected = {{0, HeaderBlock::capacity}};
    EXPECT_EQ(file.log, expected);
}

TEST(JpegWalk, LongChainsCostOneReadPerBlock)
{
    // FF E0 00 02 repeated: the segment at 2 + 4k whose 9 bytes first cross
    // the block's end starts the second block, which holds the rest.
    const int segments = 2000;
    Bytes bytes = {0xFF, 0xD8};
    for (int i = 0; i < segments; ++i)
        bytes.insert(bytes.end(), {0xFF, 0xE0, 0x00, 0x02});
    CountingFile file{bytes, bytes.size()};
    EXPECT_EQ(Probe(file).width, -1);
    uint64_t second = 2;
    while (second + 9 <= HeaderBlock::capacity)
        second += 4;
    std::vector<std::pair<uint64_t, size_t>> expected = {{0, HeaderBlock::capacity},
                                                         {second, size_t(bytes.size() - second)}};
    EXPECT_EQ(file.log, expected);
    EXPECT_FALSE(file.readPastClaimedEnd);
}

TEST(JpegWalk, AFileWithinTheBlockTakesOneRead)
{
    Bytes bytes = Jpeg({jfif, App(0xE1, 1000), App(0xDB, 67), Frame(0xC0, 48, 64)}, 20);
    CountingFile file{bytes, bytes.size()};
    EXPECT_EQ(Probe(file).width, 64);
    std::vector<std::pair<uint64_t, size_t>> expected = {{0, bytes.size()}};
    EXPECT_EQ(file.log, expected);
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
        // The first block, then one at the segment after the APP1, which
        // comes back empty.
        std::vector<std::pair<uint64_t, size_t>> expected = {{0, HeaderBlock::capacity},
                                                             {bytes.size(), HeaderBlock::capacity}};
        EXPECT_EQ(file.log, expected) << claimed;
    }
}

TEST(ProbeReads, OneReadOfTheFirstBlock)
{
    // The file when it is smaller than a block, else a block; header fields
    // inside it cost no further read.
    Bytes bigGif = Gif(10000);
    for (const Bytes& bytes : {Gif(100), Png(1, 1, 100), Bytes(100, 'x'), bigGif}) {
        CountingFile file{bytes, bytes.size()};
        Probe(file);
        std::vector<std::pair<uint64_t, size_t>> expected = {
            {0, std::min<size_t>(bytes.size(), HeaderBlock::capacity)}};
        EXPECT_EQ(file.log, expected) << bytes.size();
    }
    CountingFile empty{{}, 0};
    Probe(empty);
    EXPECT_EQ(empty.reads, 0);
}

// Exif orientation: a TIFF block in the first APP1 whose body holds Exif\0\0
// and the 8 bytes of a TIFF header.
struct IfdEntry {
    uint16_t tag, type;
    uint32_t count;
    uint16_t value;  // in the first two bytes of the value field, as a SHORT sits
};

const IfdEntry make = {0x010F, 2, 6, 0x0026};  // ASCII, stored at an offset
const IfdEntry model = {0x0110, 2, 8, 0x002C};
const IfdEntry resolution = {0x011A, 5, 1, 0x0034};  // RATIONAL

IfdEntry Orientation(uint16_t value, uint16_t type = 3, uint32_t count = 1)
{
    return {0x0112, type, count, value};
}

struct Tiff {
    bool littleEndian;
    std::vector<IfdEntry> entries;
    uint32_t ifdOffset = 8;
    int countField = -1;  // the entry count written, when not entries.size()
    const char* magic = nullptr;  // replaces II*\0 or MM\0*
};

void Put(Bytes& bytes, bool littleEndian, uint32_t value, int width)
{
    for (int i = 0; i < width; ++i) {
        int shift = littleEndian ? 8 * i : 8 * (width - 1 - i);
        bytes.push_back(uint8_t(value >> shift));
    }
}

// An APP1 segment: Exif\0\0, the TIFF header, IFD0 at its offset, then the
// next-IFD link and a few bytes of values. cut, when not 0, ends the body
// that many bytes after the mark.
Segment ExifApp(const Tiff& tiff, size_t cut = 0)
{
    bool le = tiff.littleEndian;
    Bytes body = {'E', 'x', 'i', 'f', 0, 0};
    Bytes block;
    const char* magic = tiff.magic ? tiff.magic : (le ? "II*\0" : "MM\0*");
    block.insert(block.end(), magic, magic + 4);
    Put(block, le, tiff.ifdOffset, 4);
    block.resize(tiff.ifdOffset < 8 ? 8 : tiff.ifdOffset, 0);
    Put(block, le, tiff.countField >= 0 ? uint32_t(tiff.countField) : uint32_t(tiff.entries.size()), 2);
    for (const IfdEntry& entry : tiff.entries) {
        Put(block, le, entry.tag, 2);
        Put(block, le, entry.type, 2);
        Put(block, le, entry.count, 4);
        Put(block, le, entry.value, 2);
        Put(block, le, 0, 2);
    }
    Put(block, le, 0, 4);
    block.insert(block.end(), {'C', 'a', 'm', 0, 0, 0, 'M', 'o', 'd', 'e', 'l', 0, 72, 0, 0, 0, 1, 0, 0, 0});
    if (cut != 0)
        block.resize(cut);
    body.insert(body.end(), block.begin(), block.end());
    return {0xE1, body};
}

Segment AppWithText(unsigned char marker, const std::string& text)
{
    return {marker, Bytes(text.begin(), text.end())};
}

const Segment xmp = AppWithText(0xE1, std::string("http://ns.adobe.com/xap/1.0/\0<x:xmpmeta/>", 42));
const Segment quantisation = App(0xDB, 67);
const Segment frame640x480 = Frame(0xC0, 480, 640);

struct OrientationCase {
    std::string name;
    std::vector<Segment> segments;
    bool turned;       // expect 480 x 640
    int32_t width = 0, height = 0;  // when not 0: expected as given (no frame found)
};

void PrintTo(const OrientationCase& c, std::ostream* out) { *out << c.name; }

std::vector<OrientationCase> OrientationCases()
{
    std::vector<OrientationCase> cases;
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
    auto add = [&](const std::string& name, const Segment& exif, bool turned) {
        cases.push_back({name, {jfif, exif, quantisation, frame640x480}, turned});
    };
    add("orientation first", ExifApp({true, {Orientation(6), make}}), true);
    add("orientation the only entry", ExifApp({false, {Orientation(7)}}), true);
    add("IFD0 placed after a gap", [] { Tiff t{true, {make, Orientation(8)}}; t.ifdOffset = 40; return ExifApp(t); }(),
        true);
    add("LONG orientation 6 skipped, then SHORT 1", ExifApp({true, {Orientation(6, 4), Orientation(1)}}), false);
    add("LONG orientation 1 skipped, then SHORT 6", ExifApp({false, {Orientation(1, 4), Orientation(6)}}), true);
    add("count 2 skipped, then count 1", ExifApp({true, {Orientation(6, 3, 2), Orientation(1)}}), false);
    add("value 0 skipped, then 6", ExifApp({true, {Orientation(0), Orientation(6)}}), true);
    add("value 9 skipped, then 5", ExifApp({false, {Orientation(9), Orientation(5)}}), true);
    add("value 0x0106 skipped (a low byte of 6)", ExifApp({true, {Orientation(0x0106)}}), false);
    add("only invalid entries", ExifApp({true, {Orientation(6, 4), Orientation(6, 3, 0), Orientation(12)}}), false);
    add("first valid entry decides", ExifApp({true, {Orientation(1), Orientation(6)}}), false);
    add("no orientation entry", ExifApp({true, {make, model, resolution}}), false);
    add("no entries", ExifApp({true, {}}), false);
    add("TIFF magic II*\\0 in MM order", [] { Tiff t{false, {Orientation(6)}}; t.magic = "II*\0"; return ExifApp(t); }(),
        false);
    add("TIFF magic II+\\0", [] { Tiff t{true, {Orientation(6)}}; t.magic = "II+\0"; return ExifApp(t); }(), false);
    add("IFD offset past the segment",
        [] { Tiff t{true, {Orientation(6)}}; t.ifdOffset = 8; Segment s = ExifApp(t); s.body[10] = 0xF0; return s; }(),
        false);
    add("IFD offset leaves the count's last byte outside",
        [] { Tiff t{true, {}}; t.ifdOffset = 8; Segment s = ExifApp(t, 9); return s; }(), false);
    add("entry count of 3, the segment ends inside the third (orientation there)",
        ExifApp({true, {make, model, Orientation(6)}}, 8 + 2 + 2 * 12 + 11), false);
    add("entry count of 3, the segment ends inside the third (orientation second)",
        ExifApp({true, {make, Orientation(6), model}}, 8 + 2 + 2 * 12 + 11), true);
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

    Segment turn = ExifApp({true, {make, Orientation(6)}});
    cases.push_back({"XMP APP1 before the Exif one", {jfif, xmp, turn, frame640x480}, true});
    cases.push_back({"APP1 start, XMP APP1 next, then Exif", {xmp, quantisation, turn, frame640x480}, true});
    cases.push_back({"only the first Exif APP1 counts",
                     {jfif, ExifApp({true, {make}}), turn, frame640x480}, false});
    cases.push_back({"an APP1 too short for Exif\\0\\0 and a TIFF header is passed over",
                     {jfif, ExifApp({true, {Orientation(6)}}, 3), turn, frame640x480}, true});
    cases.push_back({"Exif\\0 with a sixth byte not 0 is passed over",
                     {jfif, [] { Segment s = ExifApp({true, {Orientation(1)}}); s.body[5] = 'x'; return s; }(), turn,
                      frame640x480},
                     true});
    cases.push_back({"an Exif APP1 with a bad TIFF magic is passed over",
                     {jfif, [] { Tiff t{true, {Orientation(1)}}; t.magic = "II+\0"; return ExifApp(t); }(), turn,
                      frame640x480},
                     true});
    cases.push_back({"Exif after the frame is not reached", {jfif, frame640x480, turn}, false});
    OrientationCase sof1{"orientation 6 over a C1 frame", {jfif, turn, Frame(0xC1, 480, 640)}, false};
    sof1.width = sof1.height = -1;
    cases.push_back(sof1);
    return cases;
}

class ExifOrientation : public testing::TestWithParam<OrientationCase> {};

TEST_P(ExifOrientation, SwapsTheFrameOnlyForAValidQuarterTurn)
{
    const OrientationCase& c = GetParam();
    std::vector<uint64_t> starts;
    CountingFile file{Jpeg(c.segments, 20, &starts), 0};
    file.claimedSize = file.bytes.size();
    ImageSize size = Probe(file);
    if (c.width != 0) {
        EXPECT_EQ(size.width, c.width);
        EXPECT_EQ(size.height, c.height);
    } else {
        EXPECT_EQ(size.width, c.turned ? 480 : 640);
        EXPECT_EQ(size.height, c.turned ? 640 : 480);
    }
    EXPECT_FALSE(file.readPastClaimedEnd);
    // Every case fits one block.
    ASSERT_LE(file.bytes.size(), HeaderBlock::capacity);
    std::vector<std::pair<uint64_t, size_t>> expected = {{0, file.bytes.size()}};
    EXPECT_EQ(file.log, expected);
}

INSTANTIATE_TEST_SUITE_P(Probe, ExifOrientation, testing::ValuesIn(OrientationCases()),
                         [](const testing::TestParamInfo<OrientationCase>& info) {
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
    entries.back() = Orientation(6);
    Segment exif = ExifApp({true, entries});
    ASSERT_LE(exif.body.size() + 2, 65535u);
    CountingFile file{Jpeg({jfif, exif, frame640x480}, 20), 0};
    file.claimedSize = file.bytes.size();
    ImageSize size = Probe(file);
    EXPECT_EQ(size.width, 480);
    EXPECT_EQ(size.height, 640);
    EXPECT_LE(uint64_t(file.reads), 2 + file.bytes.size() / (HeaderBlock::capacity - 12));
    for (const std::pair<uint64_t, size_t>& read : file.log)
        EXPECT_LE(read.second, HeaderBlock::capacity);
    EXPECT_FALSE(file.readPastClaimedEnd);
}

}  // namespace
