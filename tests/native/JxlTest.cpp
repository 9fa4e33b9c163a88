// JPEG XL headers as browsers draw them: the size header's codings, the
// orientation, the pixel limit, and the container's boxes around them.
#include "FormatBytes.h"
#include "FormatCases.h"

namespace {

// Bits from each byte's lowest up, as the codestream packs them.
struct BitWriter {
    // The signature FF 0A stands before the bit fields, so the size header starts at bit 16 of the
    // codestream.
    Bytes bytes = {0xFF, 0x0A};
    // Bits taken in the last byte. It starts as full, so the first Put opens a new byte instead of
    // writing into 0x0A.
    unsigned used = 8;

    // Takes the lowest count bits of value, lowest first; higher bits are dropped. After Put(1,
    // 1), a Put(5, 3) sets bits 1 and 3 of the same byte, which makes it 0x0B.
    void Put(uint32_t value, unsigned count)
    {
        for (unsigned bit = 0; bit < count; ++bit, ++used) {
            // Testing before the write opens a byte just when a bit needs it, so fields that end
            // on a byte boundary leave no empty byte behind.
            if (used == 8) {
                bytes.push_back(0);
                used = 0;
            }
            bytes.back() |= ((value >> bit) & 1) << used;
        }
    }

    // U32 with 9, 13, 18 or 30 bits after the selector.
    void Side(uint32_t side)
    {
        // Sides are stored less one, in the narrowest width that holds them: 512 gives 511, which
        // fits 9 bits (selector 0), and 513 gives 512, which needs 13 (selector 1). The side must
        // be 1 to 2^30: for 0 the subtraction wraps to 0xFFFFFFFF and the loop would run past the
        // four widths.
        static const unsigned widths[4] = {9, 13, 18, 30};
        uint32_t selector = 0;
        while ((side - 1) >> widths[selector])
            ++selector;
        Put(selector, 2);
        Put(side - 1, widths[selector]);
    }
};

// A codestream: the size header with the given coding, then the image
// metadata (orientation 0: all default), then a few bytes of frame.
struct Codestream {
    // The width is written only when ratio is 0; the cases with a ratio pass 0 for it.
    uint32_t width, height;
    uint32_t ratio = 0;
    // Stores a side as side / 8 - 1 in 5 bits, so it must be a multiple of 8 from 8 to 256.
    bool small = false;
    uint32_t orientation = 0;
    // Counts only when orientation is not 0. False leaves the orientation out of the stream, so
    // the size must come out unswapped even for 6.
    bool extraFields = true;
};

// The height comes before the ratio and the width, since the ratio decides whether a width
// follows. {40, 30} takes 1 + 11 + 3 + 11 bits for the size and 1 for the metadata: 27 bits in
// four bytes, 18 bytes with the signature and the filler.
Bytes CodestreamBytes(const Codestream& c)
{
    BitWriter bits;
    bits.Put(c.small, 1);
    if (c.small)
        bits.Put(c.height / 8 - 1, 5);
    else
        bits.Side(c.height);
    bits.Put(c.ratio, 3);
    if (c.ratio == 0) {
        if (c.small)
            bits.Put(c.width / 8 - 1, 5);
        else
            bits.Side(c.width);
    }
    // A 1 here says that all metadata is default and ends it. An orientation of 1 still writes 0
    // and the full field, so the default is tested in both spellings.
    bits.Put(c.orientation == 0, 1);
    if (c.orientation != 0) {
        bits.Put(c.extraFields, 1);
        if (c.extraFields)
            bits.Put(c.orientation - 1, 3);
    }
    // The filler starts at the next whole byte; the bits left over in the last header byte stay 0.
    bits.bytes.resize(bits.bytes.size() + 12, 0x5A);
    return bits.bytes;
}

// A whole box, whose big-endian size of 12 counts its own 8 header bytes.
const Bytes signatureBox = {0, 0, 0, 0x0C, 'J', 'X', 'L', ' ', 0x0D, 0x0A, 0x87, 0x0A};
const Bytes ftyp = Box("ftyp", {'j', 'x', 'l', ' ', 0, 0, 0, 0, 'j', 'x', 'l', ' '});
// Stored as 40 x 30 but drawn as 30 x 40, so a container case that gives 30 x 40 proves that the
// metadata was reached, not just the size header.
const Bytes turned = CodestreamBytes({40, 30, 0, false, 6});

// Wraps the bytes from from up to, but not including, to, behind a 4-byte index. The caller sets
// the index's top bit, 0x80000000, on the last part.
Bytes Part(uint32_t index, const Bytes& bytes, size_t from, size_t to)
{
    Bytes data;
    Be(data, index, 4);
    data.insert(data.end(), bytes.begin() + from, bytes.begin() + to);
    return Box("jxlp", data);
}

// A case holds its name, the file's bytes and the expected width and height, with -1 and -1 where
// no size may be given. The fixed cases come first, then the loops add one for each ratio and
// orientation.
std::vector<FormatCase> JxlCases()
{
    // The sizes close in on the pixel limit: 1 x 22369621, counted 16 wide, is 357913936 pixels
    // and passes, while one row more makes 357913952 and fails. Above 2^24 a float holds only even
    // whole numbers, so 22369621 comes back as 22369620. In the containers, a jxlc of size 0 runs
    // to the end of the file, and the 64-bit size counts its 16 header bytes.
    std::vector<FormatCase> cases = {
        {"U32 with 9 bits", CodestreamBytes({40, 30}), 40, 30},
        {"U32 at the top of 9 bits", CodestreamBytes({512, 1}), 512, 1},
        {"U32 with 13 bits", CodestreamBytes({513, 8192}), 513, 8192},
        {"U32 with 18 bits", CodestreamBytes({8193, 1}), 8193, 1},
        {"U32 at the top of 18 bits", CodestreamBytes({1, 262144}), 1, 262144},
        {"8193 x 262144: past the pixel limit", CodestreamBytes({8193, 262144}), -1, -1},
        {"U32 with 30 bits", CodestreamBytes({262145, 1}), 262145, 1},
        {"multiples of 8", CodestreamBytes({256, 8, 0, true}), 256, 8},
        {"multiples of 8 at their most", CodestreamBytes({256, 256, 0, true}), 256, 256},
        {"multiple of 8 height with a ratio", CodestreamBytes({0, 72, 5, true}), 128, 72},
        {"orientation 6 swaps", turned, 30, 40},
        {"no extra fields: no orientation", CodestreamBytes({40, 30, 0, false, 6, false}), 40, 30},
        {"65535 x 5461", CodestreamBytes({65535, 5461}), 65535, 5461},
        {"65535 x 5462: past the pixel limit", CodestreamBytes({65535, 5462}), -1, -1},
        {"1 x 22369621, counted 16 wide, reported through a float", CodestreamBytes({1, 22369621}), 1, 22369620},
        {"1 x 22369622", CodestreamBytes({1, 22369622}), -1, -1},
        {"268435456 x 1, reported at the most naturalWidth gives", CodestreamBytes({268435456, 1}), 33554431, 1},
        {"1073741824 x 1", CodestreamBytes({1073741824, 1}), -1, -1},
        {"FF 0B", [] { Bytes b = CodestreamBytes({40, 30}); b[1] = 0x0B; return b; }(), -1, -1},

        {"container, jxlc", Join({signatureBox, ftyp, Box("jxlc", turned)}), 30, 40},
        {"container, no ftyp", Join({signatureBox, Box("jxlc", turned)}), -1, -1},
        {"container, ftyp of another brand",
         Join({signatureBox, Box("ftyp", {'a', 'b', 'c', 'd', 0, 0, 0, 0}), Box("jxlc", turned)}), -1, -1},
        {"container, ftyp of 2 bytes", Join({signatureBox, Box("ftyp", {'j', 'x'}), Box("jxlc", turned)}), -1, -1},
        {"container, minor version 1", Join({signatureBox, Box("ftyp", {'j', 'x', 'l', ' ', 0, 0, 0, 1}),
                                              Box("jxlc", turned)}), 30, 40},
        {"container, minor version 2", Join({signatureBox, Box("ftyp", {'j', 'x', 'l', ' ', 0, 0, 0, 2}),
                                              Box("jxlc", turned)}), -1, -1},
        {"container, minor version 2^8", Join({signatureBox, Box("ftyp", {'j', 'x', 'l', ' ', 0, 0, 1, 0}),
                                                Box("jxlc", turned)}), -1, -1},
        {"container, minor version 2^24", Join({signatureBox, Box("ftyp", {'j', 'x', 'l', ' ', 1, 0, 0, 0}),
                                                 Box("jxlc", turned)}), -1, -1},
        {"container, ftyp of the brand alone", Join({signatureBox, Box("ftyp", {'j', 'x', 'l', ' '}),
                                                     Box("jxlc", turned)}), -1, -1},
        {"container, a box before ftyp", Join({signatureBox, Box("free", {}), ftyp, Box("jxlc", turned)}), -1, -1},
        {"container, boxes before jxlc", Join({signatureBox, ftyp, Box("free", {1}), Box("Exif", {0, 0, 0, 0}),
                                                Box("jxlc", turned)}), 30, 40},
        {"container, signature box wrong", Join({Cut(signatureBox, 11), {0x0B}, ftyp, Box("jxlc", turned)}), -1, -1},
        {"container, jxlc of size 0", Join({signatureBox, ftyp, Bytes{0, 0, 0, 0, 'j', 'x', 'l', 'c'}, turned}), 30, 40},
        {"container, jxlc of 64-bit size",
         Join({signatureBox, ftyp, Bytes{0, 0, 0, 1, 'j', 'x', 'l', 'c', 0, 0, 0, 0, 0, 0, 0, uint8_t(16 + turned.size())},
               turned}), 30, 40},
        {"container, jxlc past the file", Join({signatureBox, ftyp, Bytes{0, 0, 0x10, 0, 'j', 'x', 'l', 'c'}, turned}),
         30, 40},
        {"container, a box of 4 bytes before jxlc", Join({signatureBox, ftyp, Bytes{0, 0, 0, 4, 'f', 'r', 'e', 'e'},
                                                          Box("jxlc", turned)}), -1, -1},
        {"container, a box of size 0 before jxlc", Join({signatureBox, ftyp, Bytes{0, 0, 0, 0, 'f', 'r', 'e', 'e'},
                                                          Box("jxlc", turned)}), -1, -1},
        {"container, 64-bit size below its header", Join({signatureBox, ftyp, Bytes{0, 0, 0, 1, 'f', 'r', 'e', 'e', 0, 0,
                                                          0, 0, 0, 0, 0, 8}, Box("jxlc", turned)}), -1, -1},
        {"container, 64-bit size past 2^32", Join({signatureBox, ftyp, Bytes{0, 0, 0, 1, 'f', 'r', 'e', 'e', 0, 0,
                                                   0, 1, 0, 0, 0, 0}, Box("jxlc", turned)}), -1, -1},
        {"container, jxlp parts split inside the size header",
         Join({signatureBox, ftyp, Part(0, turned, 0, 3), Box("free", {}), Part(0x80000001, turned, 3, turned.size())}),
         30, 40},
        {"container, one jxlp byte at a time", [] {
             // Each of the 18 bytes gets its own box, so even the signature FF 0A is split, and
             // the reader has to join the parts before it reads anything.
             Bytes b = Join({signatureBox, ftyp});
             // Indexes run from 0 to 17, and the last also carries the end mark, which gives
             // 0x80000011.
             for (size_t i = 0; i < turned.size(); ++i)
                 b = Join({b, Part(uint32_t(i) | (i + 1 == turned.size() ? 0x80000000u : 0), turned, i, i + 1)});
             return b;
         }(), 30, 40},
        {"container, jxlp index 5 first",
         Join({signatureBox, ftyp, Part(5, turned, 0, 3), Part(0x80000001, turned, 3, turned.size())}), -1, -1},
        {"container, jxlp indexes 0 and 0",
         Join({signatureBox, ftyp, Part(0, turned, 0, 3), Part(0x80000000, turned, 3, turned.size())}), -1, -1},
        {"container, jxlp then jxlc", Join({signatureBox, ftyp, Part(0, turned, 0, 3), Box("jxlc", Bytes(turned.begin() + 3,
                                                                                       turned.end()))}), -1, -1},
        {"container, jxlp of 3 bytes", Join({signatureBox, ftyp, Box("jxlp", {0, 0, 0}), Box("jxlc", turned)}), -1, -1},
        {"container, two jxlc: the first counts",
         Join({signatureBox, ftyp, Box("jxlc", turned), Box("jxlc", CodestreamBytes({1, 1}))}), 30, 40},
        {"container, no codestream", Join({signatureBox, ftyp, Box("Exif", {0, 0, 0, 0})}), -1, -1},
    };
    // Ratios 1 to 7 over a height of 30: 1, 12/10, 4/3, 3/2, 16/9, 5/4, 2, rounded down.
    const int32_t widths[8] = {0, 30, 36, 40, 45, 53, 37, 60};
    // Starts at 1 because ratio 0 means a written width; widths[0] just keeps the index equal to
    // the ratio. Ratio 5 gives 30 * 16 / 9 = 53.3, so 53.
    for (uint32_t ratio = 1; ratio <= 7; ++ratio)
        cases.push_back({"ratio " + std::to_string(ratio), CodestreamBytes({0, 30, ratio}), widths[ratio], 30});
    for (uint32_t orientation = 1; orientation <= 8; ++orientation) {
        // Orientations 5 to 8 turn the image by a quarter or mirror it over a diagonal, which
        // swaps the sides; 2 to 4 only mirror it or turn it by half.
        bool swap = orientation >= 5;
        cases.push_back({"orientation " + std::to_string(orientation), CodestreamBytes({40, 30, 0, false, orientation}),
                         swap ? 30 : 40, swap ? 40 : 30});
    }
    return cases;
}

INSTANTIATE_FORMAT_CASES(Jxl, JxlCases());

// A cut file keeps the size once its size header is whole: the rest of the
// headers and the first frame that browsers wait for may be missing.
INSTANTIATE_CUT_CASES(Jxl, (std::vector<FormatCutCase>{
    // 16 signature bits, then 1 + (2 + 9) + 3 + (2 + 9) bits
    {"9-bit sides", CodestreamBytes({40, 30}), 6, 40, 30},
    // 16, then 1 + (2 + 9) + 3 + (2 + 30) bits
    {"30-bit width", CodestreamBytes({262145, 1}), 8, 262145, 1},
    // 16, then 1 + 5 + 3 bits
    {"multiples of 8 with a ratio", CodestreamBytes({0, 72, 5, true}), 4, 128, 72},
    {"container", Join({signatureBox, ftyp, Box("jxlc", CodestreamBytes({40, 30}))}), 12 + 20 + 8 + 6, 40, 30},
}));

}  // namespace
