// WebP headers as browsers draw them: the simple lossy and lossless files,
// and the extended one's canvas with its still or animated frames.
#include "FormatBytes.h"
#include "FormatCases.h"

namespace {

// Builds small WebP files byte by byte and lists, for each, the width and height expected from
// reading its header, or -1, -1 where no size is expected. Frame payloads are wrapped into chunks,
// chunks are joined, and the RIFF form goes around them last, so every size field is taken from
// bytes already built. Optional arguments then falsify one field at a time, such as a size, a tag
// or a version. The finished files feed a table of whole files, a table of cut files and one test
// that bounds the reads spent on a very long form.
Bytes Chunk(const std::string& fourcc, const Bytes& data, int64_t sizeField = -1)
{
    // sizeField changes only the number written, never the bytes that follow, so a chunk can claim
    // more or less than it holds. The default of -1 stands for the true size, which leaves 0
    // usable as a false one.
    Bytes bytes;
    Text(bytes, fourcc);
    Le(bytes, sizeField >= 0 ? uint64_t(sizeField) : data.size(), 4);
    bytes.insert(bytes.end(), data.begin(), data.end());
    // RIFF chunks start at even offsets. The pad byte is not counted in the size field: 7 bytes of
    // data are written as size 7 and take 8 bytes.
    if (data.size() & 1)
        bytes.push_back(0);
    return bytes;
}

// sizeField, when given, replaces the form's true size.
Bytes Riff(const Bytes& chunks, int64_t sizeField = -1)
{
    Bytes bytes;
    Text(bytes, "RIFF");
    // The form size counts the four letters WEBP and the chunks, but not the 8 bytes before them.
    // A 38-byte chunk gives 42, in a file of 50 bytes.
    Le(bytes, sizeField >= 0 ? uint64_t(sizeField) : 4 + chunks.size(), 4);
    Text(bytes, "WEBP");
    bytes.insert(bytes.end(), chunks.begin(), chunks.end());
    return bytes;
}

// A lossy frame header (key frame, version 0, shown, first partition of 0
// bytes) and a few bytes of data; tag overrides the frame tag.
Bytes Lossy(uint32_t width, uint32_t height, int64_t tag = 0x10, size_t data = 20)
{
    Bytes bytes;
    // In the tag, bit 0 is clear for a key frame, bits 1 to 3 hold the version, bit 4 is set for a
    // shown frame and the bits from 5 up hold the first partition's size. So 0x16 is version 3 and
    // shown, and 0x10 | (29 << 5) claims a partition of 29 bytes.
    Le(bytes, uint64_t(tag), 3);
    bytes.insert(bytes.end(), {0x9D, 0x01, 0x2A});
    // Only the low 14 bits are the size, the top two are a scale. A caller can pass both at once:
    // 40 | 0x8000 still means 40 wide, while 0xC000 is a height of 0.
    Le(bytes, width, 2);
    Le(bytes, height, 2);
    // The header is 10 bytes, so the default of 20 more makes 30, which is the length the
    // partition and form size cases count with.
    bytes.resize(bytes.size() + data, 0x55);
    return bytes;
}

Bytes Lossless(uint32_t width, uint32_t height, uint32_t version = 0)
{
    Bytes bytes = {0x2F};
    // Width and height are stored less one in 14 bits each, with the version in the top three
    // bits. 40 x 30 gives 39 | (29 << 14), or 0x74027. 16384 is the largest side that fits, and a
    // larger width would spill into the height's bits.
    Le(bytes, (width - 1) | ((height - 1) << 14) | (version << 29), 4);
    bytes.resize(bytes.size() + 9, 0x33);
    return bytes;
}

Bytes Vp8(uint32_t width, uint32_t height) { return Chunk("VP8 ", Lossy(width, height)); }
Bytes Vp8l(uint32_t width, uint32_t height) { return Chunk("VP8L", Lossless(width, height)); }

// The canvas sides are stored less one in 3 bytes, so 16777216 is written as 0xFFFFFF. With the
// default reserved bytes the data is 10 bytes and the chunk 18. Flag 0x02 marks an animation, 0x10
// alpha and 0x20 a colour profile.
Bytes Vp8x(unsigned flags, uint32_t width, uint32_t height, Bytes reserved = {0, 0, 0})
{
    Bytes data = {uint8_t(flags)};
    data.insert(data.end(), reserved.begin(), reserved.end());
    Le(data, width - 1, 3);
    Le(data, height - 1, 3);
    return Chunk("VP8X", data);
}

const Bytes anim = Chunk("ANIM", Bytes(6, 0));

// The width and height here are only what the ANMF claims. The frame brings its own size, so the
// two can be made to disagree.
Bytes Anmf(uint32_t left, uint32_t top, uint32_t width, uint32_t height, const Bytes& frame)
{
    Bytes data;
    // Offsets are stored halved, so an odd left or top would lose its last bit: 5 would be read
    // back as 4. The 100 is the frame's duration, unsigned because the braced list needs a single
    // type.
    for (uint32_t value : {left / 2, top / 2, width - 1, height - 1, 100u})
        Le(data, value, 3);
    data.push_back(0);
    data.insert(data.end(), frame.begin(), frame.end());
    return Chunk("ANMF", data);
}

// Seven bytes is odd on purpose or not, but it means a pad byte follows, and a walk that didn't
// step over it would read the next chunk's header one byte early.
const Bytes alph = Chunk("ALPH", Bytes(7, 1));
const Bytes still = Riff(Join({Vp8x(0x10, 40, 30), alph, Vp8(40, 30)}));
// Objects at namespace scope are built in the order they are defined, so anim and alph have to
// stay above this one. Both frames fit the 100 x 80 canvas, and the second ends exactly at its
// corner: 60 + 40 and 50 + 30.
const Bytes animated = Riff(Join({Vp8x(0x02, 100, 80), anim, Anmf(10, 20, 40, 30, Vp8(40, 30)),
                                  Anmf(60, 50, 40, 30, Join({alph, Vp8(40, 30)}))}));

// Takes its bytes by value, so the caller's stay as they were. The offset is not checked and must
// lie inside them.
Bytes WithByte(Bytes bytes, size_t at, unsigned char value)
{
    bytes[at] = value;
    return bytes;
}

// Each row is a name, the file, then the expected width and height. Many rows come in pairs around
// a limit: a partition of 29 bytes passes in a 30-byte chunk and one of 30 doesn't, and 32768 x
// 16383 passes where 32768 x 16384, which is 2^29 pixels, doesn't. A chunk that runs past the
// form's claimed end is refused, while one that only runs past the file's real end is not.
INSTANTIATE_FORMAT_CASES(Webp, (std::vector<FormatCase>{
    {"lossy", Riff(Vp8(40, 30)), 40, 30},
    {"lossy scale bits ignored", Riff(Vp8(40 | 0x8000, 30 | 0x4000)), 40, 30},
    {"lossy 16383 x 16383", Riff(Vp8(16383, 16383)), 16383, 16383},
    {"lossy width 0", Riff(Vp8(0, 30)), -1, -1},
    {"lossy height 0 under its scale bits", Riff(Vp8(40, 0xC000)), -1, -1},
    {"lossy inter frame", Riff(Chunk("VP8 ", Lossy(40, 30, 0x11))), -1, -1},
    {"lossy version 3", Riff(Chunk("VP8 ", Lossy(40, 30, 0x16))), 40, 30},
    {"lossy version 4", Riff(Chunk("VP8 ", Lossy(40, 30, 0x18))), -1, -1},
    {"lossy not shown", Riff(Chunk("VP8 ", Lossy(40, 30, 0x00))), -1, -1},
    {"lossy partition one short of the chunk", Riff(Chunk("VP8 ", Lossy(40, 30, 0x10 | (29 << 5)))), 40, 30},
    {"lossy partition as long as the chunk", Riff(Chunk("VP8 ", Lossy(40, 30, 0x10 | (30 << 5)))), -1, -1},
    {"lossy start code wrong", Riff(Chunk("VP8 ", WithByte(Lossy(40, 30), 5, 0x2B))), -1, -1},
    {"lossy chunk of 9 bytes, its header running on into the padding",
     Riff(Chunk("VP8 ", Lossy(40, 30, 0x10, 0), 9)), 40, 30},
    {"lossy chunk of 0 bytes", Riff(Chunk("VP8 ", Lossy(40, 30, 0x10, 0), 0)), -1, -1},
    {"lossless", Riff(Vp8l(40, 30)), 40, 30},
    {"lossless 16384 x 1", Riff(Vp8l(16384, 1)), 16384, 1},
    {"lossless 16384 x 16384", Riff(Vp8l(16384, 16384)), 16384, 16384},
    {"lossless signature wrong", Riff(Chunk("VP8L", WithByte(Lossless(40, 30), 0, 0x2E))), -1, -1},
    {"lossless version 1", Riff(Chunk("VP8L", Lossless(40, 30, 1))), -1, -1},
    {"lossless chunk of 4 bytes", Riff(Chunk("VP8L", Cut(Lossless(40, 30), 4))), -1, -1},
    {"first chunk VP8Y", Riff(Chunk("VP8Y", Lossy(40, 30))), -1, -1},
    {"first chunk ALPH", Riff(Join({alph, Vp8(40, 30)})), -1, -1},
    {"WEBQ", WithByte(Riff(Vp8(40, 30)), 11, 'Q'), -1, -1},
    {"form size past the file", Riff(Vp8(40, 30), 100000), 40, 30},
    {"form size the largest taken", Riff(Vp8(40, 30), 0xFFFFFFF6), 40, 30},
    {"form size past the largest", Riff(Vp8(40, 30), 0xFFFFFFF7), -1, -1},
    {"form size 0", Riff(Vp8(40, 30), 0), -1, -1},
    {"form ends inside the frame chunk", Riff(Vp8(40, 30), 4 + 8 + 20), -1, -1},
    {"form ends inside a later chunk's padding",
     Riff(Join({Vp8(40, 30), Chunk("ABCD", {1})}), 4 + 8 + 30 + 8 + 1), -1, -1},
    {"form ends 3 bytes after the frame chunk", Riff(Join({Vp8(40, 30), {1, 2, 3}})), -1, -1},
    {"bytes after the form", Join({Riff(Vp8(40, 30)), Bytes(9, 7)}), 40, 30},
    {"frame chunk past the form", Riff(Chunk("VP8 ", Lossy(40, 30), 1000)), -1, -1},
    {"frame chunk past the file inside the form", Riff(Chunk("VP8 ", Lossy(40, 30), 1000), 2000), 40, 30},
    {"later chunk past the form", Riff(Join({Vp8(40, 30), Chunk("EXIF", {}, 3000)})), -1, -1},
    {"simple file: any chunks after its frame", Riff(Join({Vp8(40, 30), anim, Vp8(9, 9), Vp8x(0, 1, 1)})), 40, 30},

    {"still extended", still, 40, 30},
    {"still extended, lossless", Riff(Join({Vp8x(0, 40, 30), Vp8l(40, 30)})), 40, 30},
    {"still extended, chunks before the frame",
     Riff(Join({Vp8x(0x20, 40, 30), Chunk("ICCP", {1, 2, 3}), Chunk("ABCD", {9}), Vp8(40, 30)})), 40, 30},
    {"still extended, flags that name no chunk", Riff(Join({Vp8x(0x3C, 40, 30), Vp8(40, 30)})), 40, 30},
    {"still extended, frame of another size", Riff(Join({Vp8x(0, 41, 30), Vp8(40, 30)})), -1, -1},
    {"still extended, frame taller", Riff(Join({Vp8x(0, 40, 30), Vp8l(40, 31)})), -1, -1},
    {"still extended, broken frame", Riff(Join({Vp8x(0, 40, 30), Chunk("VP8 ", Lossy(40, 30, 0x11))})), -1, -1},
    {"still extended, two frames", Riff(Join({Vp8x(0, 40, 30), Vp8(40, 30), Vp8(40, 30)})), -1, -1},
    {"still extended, ALPH before VP8L", Riff(Join({Vp8x(0x10, 40, 30), alph, Vp8l(40, 30)})), -1, -1},
    {"still extended, no frame", Riff(Vp8x(0, 40, 30)), -1, -1},
    {"still extended, ANIM before the frame", Riff(Join({Vp8x(0, 40, 30), anim, Vp8(40, 30)})), -1, -1},
    {"still extended, ANMF", Riff(Join({Vp8x(0, 40, 30), anim, Anmf(0, 0, 40, 30, Vp8(40, 30))})), -1, -1},
    {"still extended, chunk after the frame past the form",
     Riff(Join({Vp8x(0, 40, 30), Vp8(40, 30), Chunk("EXIF", {}, 3000)})), -1, -1},
    {"reserved flag 0x01", Riff(Join({Vp8x(0x01, 40, 30), Vp8(40, 30)})), -1, -1},
    {"reserved flag 0x40", Riff(Join({Vp8x(0x40, 40, 30), Vp8(40, 30)})), -1, -1},
    {"reserved flag 0x80", Riff(Join({Vp8x(0x80, 40, 30), Vp8(40, 30)})), -1, -1},
    {"reserved bytes after the flags are not looked at", Riff(Join({Vp8x(0, 40, 30, {1, 2, 0x80}), Vp8(40, 30)})),
     40, 30},
    {"VP8X of 12 bytes", Riff(Join({Chunk("VP8X", Join({Cut(Vp8x(0, 40, 30), 18), {0, 0}})), Vp8(40, 30)})), -1, -1},
    {"VP8X of 8 bytes", Riff(Join({Chunk("VP8X", Bytes(8, 0)), Vp8(40, 30)})), -1, -1},

    {"animated", animated, 100, 80},
    {"animated, frame to the canvas's edges", Riff(Join({Vp8x(2, 100, 80), anim, Anmf(60, 50, 40, 30, Vp8l(40, 30))})),
     100, 80},
    {"animated, frame past the right edge", Riff(Join({Vp8x(2, 100, 80), anim, Anmf(62, 0, 40, 30, Vp8l(40, 30))})),
     -1, -1},
    {"animated, second frame past the bottom",
     Riff(Join({Vp8x(2, 100, 80), anim, Anmf(0, 0, 40, 30, Vp8(40, 30)), Anmf(0, 52, 40, 30, Vp8(40, 30))})), -1, -1},
    {"animated, the bitstream's size counts, not the ANMF's",
     Riff(Join({Vp8x(2, 40, 30), anim, Anmf(0, 0, 80, 80, Vp8(40, 30))})), 40, 30},
    {"animated, bitstream larger than its ANMF says",
     Riff(Join({Vp8x(2, 40, 30), anim, Anmf(0, 0, 4, 4, Vp8(41, 30))})), -1, -1},
    {"animated, no ANIM", Riff(Join({Vp8x(2, 40, 30), Anmf(0, 0, 40, 30, Vp8(40, 30))})), -1, -1},
    {"animated, ANIM after the frame", Riff(Join({Vp8x(2, 40, 30), Anmf(0, 0, 40, 30, Vp8(40, 30)), anim})), -1, -1},
    {"animated, ANIM of 2 bytes", Riff(Join({Vp8x(2, 40, 30), Chunk("ANIM", {0, 0}), Anmf(0, 0, 40, 30, Vp8(40, 30))})),
     -1, -1},
    {"animated, two ANIM and a chunk between", Riff(Join({Vp8x(2, 40, 30), anim, anim, Chunk("ABCD", {1}),
                                                          Anmf(0, 0, 40, 30, Vp8(40, 30))})), 40, 30},
    {"animated, a plain frame", Riff(Join({Vp8x(2, 40, 30), anim, Vp8(40, 30)})), -1, -1},
    {"animated, a plain frame after the ANMF", Riff(Join({Vp8x(2, 40, 30), anim, Anmf(0, 0, 40, 30, Vp8(40, 30)),
                                                          Vp8(40, 30)})), -1, -1},
    {"animated, ANIM but no frame", Riff(Join({Vp8x(2, 40, 30), anim})), -1, -1},
    {"animated, ANMF with no image", Riff(Join({Vp8x(2, 40, 30), anim, Anmf(0, 0, 40, 30, {})})), -1, -1},
    {"animated, ANMF with only ALPH", Riff(Join({Vp8x(2, 40, 30), anim, Anmf(0, 0, 40, 30, alph)})), -1, -1},
    {"animated, ALPH before VP8L", Riff(Join({Vp8x(2, 40, 30), anim, Anmf(0, 0, 40, 30, Join({alph, Vp8l(40, 30)}))})),
     -1, -1},
    {"animated, another chunk before the bitstream",
     Riff(Join({Vp8x(2, 40, 30), anim, Anmf(0, 0, 40, 30, Join({Chunk("ABCD", {1}), Vp8(40, 30)}))})), -1, -1},
    {"animated, a chunk after the bitstream",
     Riff(Join({Vp8x(2, 40, 30), anim, Anmf(0, 0, 40, 30, Join({Vp8(40, 30), Chunk("ABCD", {1})}))})), 40, 30},
    {"animated, ANMF of 10 bytes", Riff(Join({Vp8x(2, 40, 30), anim, Chunk("ANMF", Bytes(10, 0))})), -1, -1},
    {"animated, broken second frame", Riff(Join({Vp8x(2, 40, 30), anim, Anmf(0, 0, 40, 30, Vp8(40, 30)),
                                                 Anmf(0, 0, 40, 30, Chunk("VP8 ", Lossy(40, 30, 0x11)))})), -1, -1},
    {"animated, bitstream past its ANMF",
     Riff(Join({Vp8x(2, 40, 30), anim, Anmf(0, 0, 40, 30, Chunk("VP8 ", Lossy(40, 30), 200))})), -1, -1},
    {"animated 16777216 x 1", Riff(Join({Vp8x(2, 16777216, 1), anim, Anmf(0, 0, 40, 1, Vp8l(40, 1))})), 16777216, 1},
    {"animated 32768 x 16383", Riff(Join({Vp8x(2, 32768, 16383), anim, Anmf(0, 0, 40, 1, Vp8l(40, 1))})), 32768,
     16383},
    {"animated 32768 x 16384", Riff(Join({Vp8x(2, 32768, 16384), anim, Anmf(0, 0, 40, 1, Vp8l(40, 1))})), -1, -1},
    {"animated, file ends inside the second frame", Cut(animated, animated.size() - 30), 100, 80},
}));

// The number after each file is the length from which its size can be known. Lossy needs 12 bytes
// of form header, 8 of chunk header and 10 of frame header, so 30; lossless needs 12 + 8 + 5, so
// 25; the extended files need 12 and the 18-byte VP8X chunk, so 30.
INSTANTIATE_CUT_CASES(Webp, (std::vector<FormatCutCase>{
    {"lossy", Riff(Vp8(40, 30)), 30, 40, 30},
    {"lossless", Riff(Vp8l(40, 30)), 25, 40, 30},
    // From the canvas on, a cut file keeps it: the frames Chromium waits for
    // are allowed to be missing.
    {"still extended", still, 30, 40, 30},
    {"animated", animated, 30, 100, 80},
}));

TEST(WebpWalk, EndsWithinItsBoundOnAFormOfEmptyChunks)
{
    // 4 GiB of 8-byte chunks claimed, all repeats of one empty chunk: the
    // walk stops at its bound and keeps the canvas.
    Bytes bytes = Riff(Vp8x(0, 40, 30), 0xFFFFFFF6);
    Bytes empty = Chunk("ABCD", {});
    // More chunks than maxWalkSteps are really there, so the walk meets its bound before it runs
    // out of bytes.
    while (bytes.size() < 8 * (maxWalkSteps + 5000))
        bytes.insert(bytes.end(), empty.begin(), empty.end());
    CountingFile file{bytes, bytes.size()};
    ImageSize size = Probe(file);
    // Stopping at the bound differs from reaching the form's end: a still extended file that ends
    // with no frame is expected to give -1, -1, but here the canvas stands.
    EXPECT_EQ(size.width, 40);
    EXPECT_EQ(size.height, 30);
    // Each step moves 8 bytes on. The bound allows one first read, then one for every capacity - 8
    // bytes walked, which leaves room for a refill to overlap the last by a chunk header.
    EXPECT_LE(uint64_t(file.reads), 1 + 8 * maxWalkSteps / (HeaderBlock::capacity - 8));
    EXPECT_FALSE(file.readPastClaimedEnd);
}

}  // namespace
