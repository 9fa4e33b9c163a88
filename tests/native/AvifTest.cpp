// AVIF headers as browsers draw them: the brands, the primary item's
// properties, the animation's track, and the boxes around them.
#include "FormatBytes.h"
#include "FormatCases.h"

namespace {

// Meta writes these into ipco in list order, and ipma refers to them by that order counted from 1,
// so inserting one at the front shifts every index after it. The essential flag is not part of the
// box: it becomes the 0x80 bit of the association, and only when Meta builds the associations
// itself.
struct Property {
    std::string type;
    Bytes data;  // the whole box data: a full box's version and flags too
    bool essential = false;
};

// ispe is a full box, but Meta wraps every property with Box rather than FullBox, so the four zero
// bytes of version and flags have to be put in here.
Property Ispe(uint32_t width, uint32_t height)
{
    Bytes data = {0, 0, 0, 0};
    Be(data, width, 4);
    Be(data, height, 4);
    return {"ispe", data};
}

// The low two bits count quarter turns: 1 and 3 swap width and height, 2 keeps them. The case with
// 0xFD has angle 1 under set reserved bits and expects a refusal, not a masked 1.
Property Irot(uint8_t angle, bool essential = true) { return {"irot", {angle}, essential}; }

// The fields are four fractions, numerator then denominator: width, height, and the horizontal and
// vertical offset of the crop's centre from the image's centre. On the 40 x 30 still, {20, 1, 30,
// 1, -10, 1, 0, 1} has its left edge at (40 - 20) / 2 - 10 = 0, so it starts at the origin and 20
// x 30 is expected. With offset 0 the edge is at 10, and the expected size is the uncropped 40 x
// 30.
Property Clap(std::vector<int32_t> fields, bool essential = true)
{
    Bytes data;  // clap is a plain box
    for (int32_t field : fields)
        Be(data, uint32_t(field), 4);
    return {"clap", data, essential};
}

// The four zero bytes are only filler: these cases turn on the type and the essential flag. The
// default still carries such an av1C and is expected to measure 40 x 30, so its content must not
// matter to the probe.
Property Other(const std::string& type, bool essential) { return {type, {0, 0, 0, 0}, essential}; }

// A still image: one av01 item, its properties each associated in order
// unless associations says otherwise (index from 1, 0x80 for essential).
struct Still {
    std::string major = "avif";
    std::vector<std::string> compatible = {"mif1", "avif", "miaf"};
    // These get the indexes 1, 2 and 3, and by default the associations 1, 2 and 0x83. Cases that
    // replace properties[0] are changing the ispe.
    std::vector<Property> properties = {Ispe(40, 30), Other("pixi", false), Other("av1C", true)};
    // Once this is filled, the essential flags in properties are ignored and each entry must carry
    // its own 0x80. An empty list cannot stand for an item without properties; leaving out ipma is
    // the nearest case.
    std::vector<int> associations;  // empty: each property in order, its own flag
    // Only pitm follows this number. The item in iinf and ipma is always 1, so 2 gives a primary
    // item that does not exist.
    uint32_t primary = 1;
    std::string itemType = "av01";
    std::string handler = "pict";
    bool wideAssociations = false;
    bool pitm = true, iinf = true, ipma = true;
};

// With the 8-byte box header, the major brand and the minor version, the compatible brands start
// at byte 16; one of them makes a box of 20 bytes.
Bytes Ftyp(const std::string& major, const std::vector<std::string>& compatible)
{
    Bytes data;
    Text(data, major);
    Le(data, 0, 4);
    for (const std::string& brand : compatible)
        Text(data, brand);
    return Box("ftyp", data);
}

// Builds the meta box from the inside out: the item's entry, its properties, the associations
// tying the two together, then the enclosing boxes. A box switched off in the Still becomes empty
// Bytes, which add nothing to the join, so the boxes around it still get sizes that fit.
Bytes Meta(const Still& s)
{
    Bytes hdlrData = {0, 0, 0, 0};
    Text(hdlrData, s.handler);
    // After the handler type come 12 reserved bytes and the terminating zero of an empty name.
    hdlrData.resize(hdlrData.size() + 13, 0);
    Bytes itemId;
    Be(itemId, 1, 2);
    // An infe of version 2: item id, a protection index of 0, the item type, then an empty name
    // ended by the zero pushed below.
    Bytes infeData = Join({itemId, {0, 0}});
    Text(infeData, s.itemType);
    infeData.push_back(0);
    Bytes pitmData;
    Be(pitmData, s.primary, 2);

    Bytes ipco;
    for (const Property& property : s.properties)
        ipco = Join({ipco, Box(property.type, property.data)});
    std::vector<int> associations = s.associations;
    // Turns list positions into association values: the third property, if essential, becomes 3 |
    // 0x80 = 0x83.
    if (associations.empty())
        for (size_t index = 0; index < s.properties.size(); ++index)
            associations.push_back(int(index + 1) | (s.properties[index].essential ? 0x80 : 0));
    Bytes ipmaData;
    // One entry, for item 1, then a count held in a single byte, so a case can list at most 255
    // associations.
    Be(ipmaData, 1, 4);
    Be(ipmaData, 1, 2);
    ipmaData.push_back(uint8_t(associations.size()));
    for (int association : associations) {
        if (s.wideAssociations)
            Be(ipmaData, (association & 0x7F) | ((association & 0x80) << 8), 2);
        else
            ipmaData.push_back(uint8_t(association));
    }
    Bytes iprp = Box("iprp", Join({Box("ipco", ipco), s.ipma ? FullBox("ipma", 0, s.wideAssociations, ipmaData)
                                                              : Bytes{}}));
    Bytes iinf = FullBox("iinf", 0, 0, Join({{0, 1}, FullBox("infe", 2, 0, infeData)}));
    return FullBox("meta", 0, 0, Join({FullBox("hdlr", 0, 0, hdlrData), s.pitm ? FullBox("pitm", 0, 0, pitmData) : Bytes{},
                                       s.iinf ? iinf : Bytes{}, iprp}));
}

const Bytes mdat = Box("mdat", Bytes(80, 0x12));

Bytes StillFile(const Still& s) { return Join({Ftyp(s.major, s.compatible), Meta(s), mdat}); }

// Each case starts from a fresh default still and changes only what it tests, so a differing
// result can be put down to that change.
Still With(std::function<void(Still&)> change)
{
    Still s;
    change(s);
    return s;
}

// Width and height are 16.16 fixed point, so callers pass 64 << 16 for 64. They follow 72 bytes of
// other fields in version 0 and 84 in version 1, whose two times and duration take 8 bytes each
// instead of 4.
Bytes Tkhd(uint32_t width, uint32_t height, uint8_t version = 0)
{
    Bytes data(version == 1 ? 84 : 72, 0);
    Be(data, width, 4);
    Be(data, height, 4);
    return FullBox("tkhd", version, 3, data);
}

// An auxl track reference is what marks the track as alpha; the mdia is filler.
Bytes Trak(const Bytes& tkhd, bool alpha = false)
{
    Bytes tref = alpha ? Box("tref", Box("auxl", {0, 0, 0, 1})) : Bytes{};
    return Box("trak", Join({tkhd, tref, Box("mdia", Bytes(20, 0))}));
}

Bytes Moov(std::initializer_list<Bytes> traks)
{
    return Box("moov", Join({FullBox("mvhd", 0, 0, Bytes(96, 0)), Join(traks)}));
}

const std::vector<std::string> sequenceBrands = {"avif", "avis", "msf1", "miaf"};

// The meta here is the default 40 x 30 still, while the tracks used with it are mostly 64 x 48, so
// the expected size shows whether the item or the track was measured.
Bytes Animation(const std::string& major, const Bytes& moov, std::vector<std::string> brands = sequenceBrands)
{
    return Join({Ftyp(major, brands), Meta({}), moov, mdat});
}

// The alpha track's 99 x 99 is expected nowhere, so picking the wrong track cannot pass unnoticed.
const Bytes colourAndAlpha = Moov({Trak(Tkhd(64 << 16, 48 << 16)), Trak(Tkhd(99 << 16, 99 << 16), true)});

std::vector<FormatCase> AvifCases()
{
    // Each row is a name, the file's bytes and the expected width and height, with -1 for both
    // where no size may be given. The ispe rows fix the limits: 32768 on a side, and 16384 x 16384
    // = 268435456 pixels in all. The property rows fix which flags are accepted: irot, imir, clap,
    // a1op and lsel must be essential, a1lx must not be, and an unknown type is passed over unless
    // it is essential.
    std::vector<FormatCase> cases = {
        {"still", StillFile({}), 40, 30},
        {"major heic, compatible avif", StillFile(With([](Still& s) { s.major = "heic"; })), 40, 30},
        {"major avif alone", StillFile(With([](Still& s) { s.compatible = {}; })), 40, 30},
        {"avif listed after 4 KiB of other brands", StillFile(With([](Still& s) {
             // The major brand has to change as well, or the default avif there would settle the
             // case before the long list was read. The 1100 brands take 4400 bytes.
             s.major = "mif1";
             s.compatible = std::vector<std::string>(1100, "miaf");
             s.compatible.push_back("avif");
         })), 40, 30},
        {"avis listed after 4 KiB of other brands, no moov", StillFile(With([](Still& s) {
             // The major brand stays avif, so the expected failure comes from the late avis alone:
             // it makes the file an animation, which needs a moov.
             s.compatible = std::vector<std::string>(1100, "miaf");
             s.compatible.push_back("avis");
         })), -1, -1},
        // The brand walk counts the major brand and the minor version too.
        {"avif the last brand the walk takes", StillFile(With([](Still& s) {
             s.major = "mif1";
             // The filler, the avif after it, the major brand and the minor version add up to
             // maxWalkSteps - 3 + 1 + 2 = maxWalkSteps. The next case has one filler brand more,
             // which puts avif just out of reach.
             s.compatible = std::vector<std::string>(maxWalkSteps - 3, "miaf");
             s.compatible.push_back("avif");
         })), 40, 30},
        {"avif one brand past the walk", StillFile(With([](Still& s) {
             s.major = "mif1";
             s.compatible = std::vector<std::string>(maxWalkSteps - 2, "miaf");
             s.compatible.push_back("avif");
         })), -1, -1},
        {"mif1 and miaf only", StillFile(With([](Still& s) { s.major = "mif1"; s.compatible = {"miaf"}; })), -1, -1},
        {"heic only", StillFile(With([](Still& s) { s.major = "heic"; s.compatible = {"mif1", "heic"}; })), -1, -1},
        {"ftyp not first", Join({Box("free", {}), StillFile({})}), -1, -1},
        {"no pitm", StillFile(With([](Still& s) { s.pitm = false; })), -1, -1},
        {"pitm names no item", StillFile(With([](Still& s) { s.primary = 2; })), -1, -1},
        {"no iinf", StillFile(With([](Still& s) { s.iinf = false; })), -1, -1},
        {"primary item hvc1", StillFile(With([](Still& s) { s.itemType = "hvc1"; })), -1, -1},
        {"primary item a grid", StillFile(With([](Still& s) { s.itemType = "grid"; })), 40, 30},
        {"handler not pict", StillFile(With([](Still& s) { s.handler = "vide"; })), -1, -1},
        {"no ipma", StillFile(With([](Still& s) { s.ipma = false; })), -1, -1},
        {"no ispe", StillFile(With([](Still& s) { s.associations = {2, 0x83}; })), -1, -1},
        {"ispe 0 wide", StillFile(With([](Still& s) { s.properties[0] = Ispe(0, 30); })), -1, -1},
        {"ispe 32768 x 1", StillFile(With([](Still& s) { s.properties[0] = Ispe(32768, 1); })), 32768, 1},
        {"ispe 32769 x 1", StillFile(With([](Still& s) { s.properties[0] = Ispe(32769, 1); })), -1, -1},
        {"ispe 1 x 32769", StillFile(With([](Still& s) { s.properties[0] = Ispe(1, 32769); })), -1, -1},
        {"ispe 16384 x 16384", StillFile(With([](Still& s) { s.properties[0] = Ispe(16384, 16384); })), 16384, 16384},
        {"ispe 16384 x 16385", StillFile(With([](Still& s) { s.properties[0] = Ispe(16384, 16385); })), -1, -1},
        {"the first associated ispe counts",
         StillFile(With([](Still& s) { s.properties.push_back(Ispe(64, 48)); s.associations = {4, 1, 2, 0x83}; })), 64,
         48},
        {"an ispe listed but not associated",
         StillFile(With([](Still& s) { s.properties.insert(s.properties.begin(), Ispe(64, 48)); s.associations = {2, 3}; })),
         40, 30},
        {"association index past ipco", StillFile(With([](Still& s) { s.associations = {1, 2, 9}; })), -1, -1},
        {"association index 0 is passed over", StillFile(With([](Still& s) { s.associations = {0, 1, 2}; })), 40, 30},
        {"16-bit associations", StillFile(With([](Still& s) { s.wideAssociations = true; })), 40, 30},
        {"irot 1 swaps", StillFile(With([](Still& s) { s.properties.push_back(Irot(1)); })), 30, 40},
        {"irot 2", StillFile(With([](Still& s) { s.properties.push_back(Irot(2)); })), 40, 30},
        {"irot 3 swaps", StillFile(With([](Still& s) { s.properties.push_back(Irot(3)); })), 30, 40},
        {"irot with reserved bits", StillFile(With([](Still& s) { s.properties.push_back(Irot(0xFD)); })), -1, -1},
        {"irot not essential", StillFile(With([](Still& s) { s.properties.push_back(Irot(1, false)); })), -1, -1},
        {"imir essential", StillFile(With([](Still& s) { s.properties.push_back(Other("imir", true)); })), 40, 30},
        {"imir not essential", StillFile(With([](Still& s) { s.properties.push_back(Other("imir", false)); })), -1, -1},
        {"a1op not essential", StillFile(With([](Still& s) { s.properties.push_back(Other("a1op", false)); })), -1, -1},
        {"lsel not essential", StillFile(With([](Still& s) { s.properties.push_back(Other("lsel", false)); })), -1, -1},
        {"a1op essential", StillFile(With([](Still& s) { s.properties.push_back(Other("a1op", true)); })), 40, 30},
        {"a1lx essential", StillFile(With([](Still& s) { s.properties.push_back(Other("a1lx", true)); })), -1, -1},
        {"an unknown property essential", StillFile(With([](Still& s) { s.properties.push_back(Other("abcd", true)); })),
         -1, -1},
        {"an unknown property not essential",
         StillFile(With([](Still& s) { s.properties.push_back(Other("abcd", false)); })), 40, 30},
        {"ispe, pixi, colr, pasp, clli essential", StillFile(With([](Still& s) {
             s.properties[0].essential = s.properties[1].essential = true;
             for (const char* type : {"colr", "pasp", "clli", "auxC"})
                 s.properties.push_back(Other(type, true));
         })), 40, 30},
        {"clap from the origin", StillFile(With([](Still& s) { s.properties.push_back(Clap({20, 1, 30, 1, -10, 1, 0, 1})); })),
         20, 30},
        {"clap from the origin, offsets as fractions",
         StillFile(With([](Still& s) { s.properties.push_back(Clap({20, 1, 20, 1, -20, 2, -10, 2})); })), 20, 20},
        {"clap of an odd width from the origin",
         StillFile(With([](Still& s) { s.properties.push_back(Clap({21, 1, 30, 1, -19, 2, 0, 1})); })), 21, 30},
        {"clap then irot", StillFile(With([](Still& s) {
             // The crop comes first and gives 20 x 30, then the quarter turn swaps it to 30 x 20.
             s.properties.push_back(Clap({20, 1, 30, 1, -10, 1, 0, 1}));
             s.properties.push_back(Irot(1));
         })), 30, 20},
        {"clap centred", StillFile(With([](Still& s) { s.properties.push_back(Clap({20, 1, 30, 1, 0, 1, 0, 1})); })), 40,
         30},
        {"clap a fraction wide", StillFile(With([](Still& s) { s.properties.push_back(Clap({41, 2, 30, 1, -19, 4, 0, 1})); })),
         40, 30},
        {"clap wider than the image", StillFile(With([](Still& s) { s.properties.push_back(Clap({50, 1, 30, 1, 5, 1, 0, 1})); })),
         40, 30},
        {"clap with a 0 denominator", StillFile(With([](Still& s) { s.properties.push_back(Clap({20, 0, 30, 1, -10, 1, 0, 1})); })),
         40, 30},
        {"clap not essential",
         StillFile(With([](Still& s) { s.properties.push_back(Clap({20, 1, 30, 1, -10, 1, 0, 1}, false)); })), -1, -1},
        {"clap of 24 bytes", StillFile(With([](Still& s) { s.properties.push_back({"clap", Bytes(24, 0), true}); })), -1, -1},
        {"meta after mdat", Join({Ftyp("avif", {"mif1"}), mdat, Meta({})}), 40, 30},
        {"no mdat: the item data is not looked at", Join({Ftyp("avif", {"mif1"}), Meta({})}), 40, 30},
        {"no meta", Join({Ftyp("avif", {"mif1"}), mdat}), -1, -1},
        {"meta of size 0 runs to the end", [] {
             Bytes b = Join({Ftyp("avif", {"mif1"}), Meta({})});
             // The ftyp with one compatible brand is 20 bytes long, so bytes 20 to 23 are the size
             // field of meta. Adding a brand to this case would move it.
             b[20] = b[21] = b[22] = b[23] = 0;
             return b;
         }(), 40, 30},
        {"a box of 4 bytes before meta", Join({Ftyp("avif", {"mif1"}), Bytes{0, 0, 0, 4, 'f', 'r', 'e', 'e'}, Meta({})}),
         -1, -1},
        {"a box of 64-bit size before meta",
         Join({Ftyp("avif", {"mif1"}), Bytes{0, 0, 0, 1, 'f', 'r', 'e', 'e', 0, 0, 0, 0, 0, 0, 0, 20, 1, 2, 3, 4}, Meta({})}),
         40, 30},
        {"a box of 64-bit size past 2^32 before meta",
         Join({Ftyp("avif", {"mif1"}), Bytes{0, 0, 0, 1, 'f', 'r', 'e', 'e', 0, 0, 0, 1, 0, 0, 0, 0}, Meta({})}), -1, -1},

        {"animation: the colour track's tkhd", Animation("avis", colourAndAlpha), 64, 48},
        {"animation: the alpha track listed first is passed over",
         Animation("avis", Moov({Trak(Tkhd(99 << 16, 99 << 16), true), Trak(Tkhd(64 << 16, 48 << 16))})), 64, 48},
        {"animation: tkhd version 1", Animation("avis", Moov({Trak(Tkhd(64 << 16, 48 << 16, 1))})), 64, 48},
        {"animation: tkhd fractions are dropped",
         Animation("avis", Moov({Trak(Tkhd((64 << 16) | 0xFFFF, (48 << 16) | 0x8000))})), 64, 48},
        {"animation: tkhd 0 wide", Animation("avis", Moov({Trak(Tkhd(0, 48 << 16))})), -1, -1},
        {"animation: tkhd 32769 wide", Animation("avis", Moov({Trak(Tkhd(32769u << 16, 1 << 16))})), -1, -1},
        {"animation: no moov", Join({Ftyp("avis", sequenceBrands), Meta({}), mdat}), -1, -1},
        {"animation: avis compatible, no moov", Join({Ftyp("mif1", {"avis", "avif"}), Meta({}), mdat}), -1, -1},
        {"animation: no meta under an avif brand", Join({Ftyp("avis", sequenceBrands), colourAndAlpha, mdat}), -1, -1},
        {"animation: no meta, avis alone", Join({Ftyp("avis", {"avis", "msf1"}), colourAndAlpha, mdat}), 64, 48},
        {"animation under major avif: the item", Animation("avif", colourAndAlpha), 40, 30},
        {"animation under major mif1: the track", Animation("mif1", colourAndAlpha), 64, 48},
        {"major mif1 without avis: the item", Animation("mif1", colourAndAlpha, {"avif", "miaf"}), 40, 30},
    };
    return cases;
}

INSTANTIATE_FORMAT_CASES(Avif, AvifCases());

TEST(AvifWalk, EndsWithinItsBoundOnManyBoxes)
{
    // More empty boxes before meta than a walk takes: it stops at its bound.
    Bytes bytes = Ftyp("avif", {"mif1"});
    const Bytes empty = Box("free", {});
    // Appending in place avoids copying the whole buffer for each of the boxes, as a Join per step
    // would.
    for (uint32_t i = 0; i < maxWalkSteps + 1000; ++i)
        bytes.insert(bytes.end(), empty.begin(), empty.end());
    const Bytes meta = Meta({});
    bytes.insert(bytes.end(), meta.begin(), meta.end());
    CountingFile file{bytes, bytes.size()};
    // The meta at the end is a valid one, so -1 can only come from the walk giving up before it.
    EXPECT_EQ(Probe(file).width, -1);
    EXPECT_FALSE(file.readPastClaimedEnd);
    // Allows four reads for each block's worth of file, plus four. A reader that fetched every
    // 8-byte box separately would go far beyond that.
    EXPECT_LE(uint64_t(file.reads), 4 * (1 + bytes.size() / (HeaderBlock::capacity - 16)));
}

}  // namespace
