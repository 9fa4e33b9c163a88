// BMP and ICO/CUR headers as browsers draw them.
#include "FormatBytes.h"
#include "FormatCases.h"

namespace {

// The header fields BmpFile writes; the defaults make a 3 x 2, 24-bit file with a 40-byte header,
// so a case changes just what it is about. Width and height are 64 bits wide and Le keeps the low
// bytes, so -2 becomes FE FF FF FF and 0xFFFE fits the two bytes of a core header.
struct Bmp {
    uint32_t headerSize = 40;
    int64_t width = 3, height = 2;
    uint32_t depth = 24, compression = 0;
    size_t trailing = 1100;  // room for any colour table
    const char* signature = "BM";
};

// The info header is built first because the 14 bytes in front of it hold sizes that depend on its
// length. Those 14 are the signature (2), the file size (4), a zero field (4) and the pixel offset
// (4).
Bytes BmpFile(const Bmp& b)
{
    Bytes info;
    Le(info, b.headerSize, 4);
    // A 12-byte header has two-byte sides and no compression field, so b.compression has no effect
    // here.
    if (b.headerSize == 12) {
        Le(info, uint64_t(b.width), 2);
        Le(info, uint64_t(b.height), 2);
        Le(info, 1, 2);
        Le(info, b.depth, 2);
    } else {
        Le(info, uint64_t(b.width), 4);
        Le(info, uint64_t(b.height), 4);
        Le(info, 1, 2);
        Le(info, b.depth, 2);
        Le(info, b.compression, 4);
        // Twenty bytes are written by now, then cut or padded to the size under test. At 16 the
        // compression field falls away, and at 124 zeros fill the rest. A size over 200, such as
        // 0x80000028, stays in the size field while the header itself takes 40 bytes.
        info.resize(b.headerSize <= 200 ? b.headerSize : 40, 0);
    }
    Bytes bytes;
    Text(bytes, b.signature);
    Le(bytes, 14 + info.size() + b.trailing, 4);
    Le(bytes, 0, 4);
    // The pixel offset points straight behind the info header, so a colour table is not counted.
    // With the defaults it is 14 + 40 = 54.
    Le(bytes, 14 + info.size(), 4);
    bytes.insert(bytes.end(), info.begin(), info.end());
    bytes.resize(bytes.size() + b.trailing, 0);
    return bytes;
}

Bmp With(std::function<void(Bmp&)> change)
{
    Bmp b;
    change(b);
    return b;
}

std::vector<FormatCase> BmpCases()
{
    // A size of -1, -1 means that none is expected. The largest cases fit a limit of 2^31 - 1
    // bytes at four bytes a pixel: 65535 x 8193 x 4 is 2,147,713,020 and too much, while one row
    // fewer still passes. A negative height is a top-down image and comes back positive.
    std::vector<FormatCase> cases = {
        {"Windows 3 header", BmpFile({}), 3, 2},
        {"BA array", BmpFile(With([](Bmp& b) { b.signature = "BA"; })), -1, -1},
        {"top-down height", BmpFile(With([](Bmp& b) { b.height = -2; })), 3, 2},
        {"top-down RLE8", BmpFile(With([](Bmp& b) { b.height = -2; b.depth = 8; b.compression = 1; })), 3, 2},
        {"height INT32_MIN", BmpFile(With([](Bmp& b) { b.height = INT32_MIN; })), -1, -1},
        {"height 0", BmpFile(With([](Bmp& b) { b.height = 0; })), -1, -1},
        {"width 0", BmpFile(With([](Bmp& b) { b.width = 0; })), -1, -1},
        {"width negative", BmpFile(With([](Bmp& b) { b.width = -3; })), -1, -1},
        {"width 65535", BmpFile(With([](Bmp& b) { b.width = 65535; b.height = 1; })), 65535, 1},
        {"width 65536", BmpFile(With([](Bmp& b) { b.width = 65536; b.height = 1; })), -1, -1},
        {"height 65536", BmpFile(With([](Bmp& b) { b.height = 65536; })), -1, -1},
        {"top-down height 65536", BmpFile(With([](Bmp& b) { b.height = -65536; })), 3, 65536},
        {"top-down height 1,000,000", BmpFile(With([](Bmp& b) { b.width = 1; b.height = -1000000; })), 1, 1000000},
        {"top-down height 1,000,001", BmpFile(With([](Bmp& b) { b.width = 1; b.height = -1000001; })), -1, -1},
        {"top-down 1000 x 1,000,000: too many pixels", BmpFile(With([](Bmp& b) { b.width = 1000; b.height = -1000000; })),
         -1, -1},
        {"65535 x 8192: 2^31 - 4 bytes of pixels", BmpFile(With([](Bmp& b) { b.width = 65535; b.height = 8192; })),
         65535, 8192},
        {"65535 x 8193", BmpFile(With([](Bmp& b) { b.width = 65535; b.height = 8193; })), -1, -1},
        {"OS/2 1.x core header", BmpFile(With([](Bmp& b) { b.headerSize = 12; })), 3, 2},
        {"core header sizes are unsigned", BmpFile(With([](Bmp& b) { b.headerSize = 12; b.height = 0xFFFE; })), 3,
         65534},
        {"core header 1 bpp", BmpFile(With([](Bmp& b) { b.headerSize = 12; b.depth = 1; })), 3, 2},
        {"core header 32 bpp", BmpFile(With([](Bmp& b) { b.headerSize = 12; b.depth = 32; })), -1, -1},
        {"core header 16 bpp", BmpFile(With([](Bmp& b) { b.headerSize = 12; b.depth = 16; })), -1, -1},
        {"core header width 0", BmpFile(With([](Bmp& b) { b.headerSize = 12; b.width = 0; })), -1, -1},
    };
    for (uint32_t size : {16, 20, 24, 36, 40, 42, 44, 46, 52, 56, 64, 108, 124})
        cases.push_back({"header size " + std::to_string(size), BmpFile(With([&](Bmp& b) { b.headerSize = size; })), 3, 2});
    // 0x80000028 has 40 in its low bytes, so it is refused only when all 32 bits of the size field
    // are compared.
    for (uint32_t size : {0u, 8u, 13u, 15u, 41u, 43u, 66u, 68u, 100u, 112u, 128u, 0x80000028u})
        cases.push_back({"header size " + std::to_string(size), BmpFile(With([&](Bmp& b) { b.headerSize = size; })), -1,
                         -1});
    // One pairing of header size, compression and depth; drawn chooses between 3 x 2 and -1, -1 as
    // the expected size.
    struct Coding {
        uint32_t headerSize, compression, depth;
        bool drawn;
    };
    // The same compression code can pass or fail by header size: 4 at 24 bpp is drawn under
    // headers of 64 and 20 bytes but not of 40, 52 or 108. In the rows for 16 bytes BmpFile cuts
    // the compression field off, so its value never reaches the file.
    for (Coding c : std::vector<Coding>{{40, 0, 1, true}, {40, 0, 2, true}, {40, 0, 4, true}, {40, 0, 8, true},
                                        {40, 0, 16, true}, {40, 0, 32, true}, {40, 0, 0, false}, {40, 0, 3, false},
                                        {40, 0, 64, false}, {40, 1, 8, true}, {40, 1, 4, false}, {40, 1, 1, false},
                                        {40, 2, 4, true}, {40, 2, 1, false}, {40, 2, 8, false}, {40, 3, 16, true},
                                        {40, 3, 32, true}, {40, 3, 24, false}, {40, 3, 1, false}, {40, 6, 32, true},
                                        {40, 6, 16, true}, {40, 6, 24, false}, {40, 4, 24, false}, {52, 4, 24, false},
                                        {108, 4, 24, false}, {64, 4, 24, true}, {20, 4, 24, true}, {64, 4, 8, false},
                                        {64, 3, 32, true}, {64, 3, 1, false}, {64, 6, 32, true}, {64, 5, 24, false},
                                        {40, 5, 24, false}, {40, 7, 24, false}, {40, 11, 24, false},
                                        {16, 4, 24, true}, {16, 1, 24, true}})
        cases.push_back({"header " + std::to_string(c.headerSize) + ", compression " + std::to_string(c.compression) +
                             ", " + std::to_string(c.depth) + " bpp",
                         BmpFile(With([&](Bmp& b) { b.headerSize = c.headerSize; b.compression = c.compression; b.depth = c.depth; })),
                         c.drawn ? 3 : -1, c.drawn ? 2 : -1});
    return cases;
}

INSTANTIATE_FORMAT_CASES(Bmp, BmpCases());

// The parentheses around the vector keep the commas in its braces from splitting the macro's
// arguments. Each needed length is 14 plus the whole info header: 14 + 40 = 54, 14 + 124 = 138, 14
// + 12 = 26.
INSTANTIATE_CUT_CASES(Bmp, (std::vector<FormatCutCase>{
    {"Windows 3 header", BmpFile({}), 54, 3, 2},
    {"Windows 5 header", BmpFile(With([](Bmp& b) { b.headerSize = 124; })), 138, 3, 2},
    {"core header", BmpFile(With([](Bmp& b) { b.headerSize = 12; })), 26, 3, 2},
}));

struct IcoEntry {
    unsigned width, height;
    uint32_t offset = 0;  // 0: just past the directory
};

// countField, when not negative, replaces the true number of entries, so a file can claim more
// than it holds. All entries without an offset of their own share the same image position.
Bytes IcoFile(std::vector<IcoEntry> entries, unsigned type = 1, int countField = -1, size_t trailing = 40)
{
    Bytes bytes;
    Le(bytes, 0, 2);
    Le(bytes, type, 2);
    Le(bytes, countField >= 0 ? uint32_t(countField) : entries.size(), 2);
    // Six bytes of header and 16 for each entry: one entry ends at 22, three at 54.
    uint32_t directoryEnd = uint32_t(6 + 16 * entries.size());
    for (const IcoEntry& entry : entries) {
        // Each side is a single byte, so a 256 would be stored as 0, the same as the 0 the cases
        // use for it.
        bytes.insert(bytes.end(), {uint8_t(entry.width), uint8_t(entry.height), 0, 0});
        Le(bytes, 1, 2);
        Le(bytes, 32, 2);
        Le(bytes, 40, 4);
        Le(bytes, entry.offset ? entry.offset : directoryEnd, 4);
    }
    bytes.resize(bytes.size() + trailing, 0);
    return bytes;
}

// With one entry the directory ends at 22, so offset 21 is refused and 22 accepted. The three
// equal areas are all 512, and 17 x 17 = 289 beats 64 x 1. A 0 has to become 256 before areas are
// compared, or 255 x 255 would win over it.
INSTANTIATE_FORMAT_CASES(Ico, (std::vector<FormatCase>{
    {"one entry", IcoFile({{16, 16}}), 16, 16},
    {"cursor", IcoFile({{32, 16}}, 2), 32, 16},
    {"type 3", IcoFile({{16, 16}}, 3), -1, -1},
    {"type 0", IcoFile({{16, 16}}, 0), -1, -1},
    {"reserved field not 0", [] { Bytes b = IcoFile({{16, 16}}); b[0] = 1; return b; }(), -1, -1},
    {"0 means 256", IcoFile({{0, 0}}), 256, 256},
    {"0 by 1", IcoFile({{0, 1}}), 256, 1},
    {"largest area wins", IcoFile({{16, 16}, {48, 48}, {32, 32}}), 48, 48},
    {"the first of equal areas", IcoFile({{16, 32}, {32, 16}, {8, 64}}), 16, 32},
    {"area, not width", IcoFile({{64, 1}, {17, 17}}), 17, 17},
    {"256 beats 255", IcoFile({{255, 255}, {0, 0}}), 256, 256},
    {"count 0", IcoFile({}), -1, -1},
    {"count past the entries there", IcoFile({{16, 16}}, 1, 2, 0), -1, -1},
    {"count of 65535, one entry there", IcoFile({{16, 16}}, 1, 65535, 100), -1, -1},
    {"image offset inside the directory", IcoFile({{16, 16, 21}}), -1, -1},
    {"another entry's offset inside the directory", IcoFile({{48, 48}, {16, 16, 10}}), -1, -1},
    {"image offset at the directory's end", IcoFile({{16, 16, 22}}), 16, 16},
    {"image offset past the file", IcoFile({{16, 16, 100000}}), 16, 16},
}));

INSTANTIATE_CUT_CASES(Ico, (std::vector<FormatCutCase>{
    {"one entry", IcoFile({{16, 16}}), 22, 16, 16},
    {"three entries", IcoFile({{16, 16}, {48, 48}, {32, 32}}), 54, 48, 48},
}));

TEST(IcoReads, AFullDirectoryIsReadBlockByBlock)
{
    // 65535 is the most a two-byte count can hold; the directory then takes 6 + 16 x 65535 =
    // 1,048,566 bytes.
    std::vector<IcoEntry> entries(65535, IcoEntry{16, 16});
    // The one 256 x 256 entry lies deep in the list, so a walk that stops early reports 16 x 16.
    entries[40000] = {0, 0};
    CountingFile file{IcoFile(entries), 0};
    file.claimedSize = file.bytes.size();
    ImageSize size = Probe(file);
    EXPECT_EQ(size.width, 256);
    EXPECT_EQ(size.height, 256);
    // An entry that straddles a block's end has to be read again from its start, so each block is
    // sure to move the walk on by at least its capacity less 16 bytes.
    EXPECT_LE(uint64_t(file.reads), 1 + file.bytes.size() / (HeaderBlock::capacity - 16));
    EXPECT_FALSE(file.readPastClaimedEnd);
}

}  // namespace
