#include "AvifSize.h"

#include "ByteOrder.h"
#include "HeaderBlock.h"
#include "IsoBox.h"

#include <cstring>
#include <utility>

namespace {

const uint32_t maxSide = 32768;
const uint64_t maxPixels = uint64_t(1) << 28;
const size_t maxAssociations = 255;  // one ipma entry's count byte

bool Is(const unsigned char* fourcc, const char* name) { return std::memcmp(fourcc, name, 4) == 0; }

struct Brands {
    bool avif = false, avis = false;  // as the major or a compatible brand
    bool majorAvif = false, majorAvis = false;
};

// The ftyp box first, with avif or avis as its major or a compatible brand.
// The brands are viewed a block at a time; one not all in the file fails the
// test, as a cut ftyp does.
bool ReadBrands(HeaderBlock& block, IsoBox& ftyp, Brands& brands)
{
    if (!ReadIsoBox(block, 0, topLevelEnd, ftyp) || !ftyp.Is("ftyp") || ftyp.end - ftyp.dataAt < 8)
        return false;
    const unsigned char* major = block.At(ftyp.dataAt, 4);
    if (!major)
        return false;
    brands.majorAvif = brands.avif = Is(major, "avif");
    brands.majorAvis = brands.avis = Is(major, "avis");
    const uint64_t start = ftyp.dataAt + 8;
    const uint64_t listedEnd = start + (ftyp.end - start) / 4 * 4;
    const uint64_t boundEnd = ftyp.dataAt + 4 * uint64_t(maxWalkSteps);  // the walk bound, counted from the major brand
    const uint64_t end = listedEnd < boundEnd ? listedEnd : boundEnd;
    const uint64_t chunkLength = HeaderBlock::capacity;  // a whole number of brands
    for (uint64_t at = start; at < end; at += chunkLength) {
        const size_t length = size_t(end - at < chunkLength ? end - at : chunkLength);
        const unsigned char* list = block.At(at, length);
        if (!list)
            return false;
        for (size_t brand = 0; brand < length; brand += 4) {
            brands.avif = brands.avif || Is(list + brand, "avif");
            brands.avis = brands.avis || Is(list + brand, "avis");
        }
    }
    return brands.avif || brands.avis;
}

// A full box's version and flags, then a number of 16 bits in version 0 and
// 32 after; at moves past them.
bool ReadVersionedNumber(HeaderBlock& block, uint64_t& at, uint64_t end, uint32_t version, uint32_t& number)
{
    size_t width = version == 0 ? 2 : 4;
    const unsigned char* bytes = at + width <= end ? block.At(at, width) : nullptr;
    if (!bytes)
        return false;
    number = width == 2 ? BigEndian16(bytes) : BigEndian32(bytes);
    at += width;
    return true;
}

struct FullBox {
    uint32_t version, flags;
};

bool ReadFullBox(HeaderBlock& block, const IsoBox& box, FullBox& full)
{
    const unsigned char* bytes = box.end - box.dataAt >= 4 ? block.At(box.dataAt, 4) : nullptr;
    if (!bytes)
        return false;
    full = {bytes[0], BigEndian32(bytes) & 0xFFFFFF};
    return true;
}

// A full box's version and flags and the number after them, in one view: 16
// bits in version 0, 32 after. False when the box or the file ends first.
bool ReadFullBoxNumber(HeaderBlock& block, const IsoBox& box, FullBox& full, uint32_t& number)
{
    const uint64_t length = box.end - box.dataAt;
    const unsigned char* bytes = length >= 6 ? block.At(box.dataAt, 6) : nullptr;
    if (bytes && bytes[0] != 0)
        bytes = length >= 8 ? block.At(box.dataAt, 8) : nullptr;
    if (!bytes)
        return false;
    full = {bytes[0], BigEndian32(bytes) & 0xFFFFFF};
    number = full.version == 0 ? BigEndian16(bytes + 4) : BigEndian32(bytes + 4);
    return true;
}

// Whether iinf lists the item as an AV1 image or a grid of them.
bool IsImageItem(HeaderBlock& block, const IsoBox& iinf, uint32_t item)
{
    FullBox full;
    uint32_t count;
    if (!ReadFullBoxNumber(block, iinf, full, count))
        return false;
    uint64_t at = iinf.dataAt + (full.version == 0 ? 6 : 8);
    IsoBox infe;
    for (uint32_t step = 0; step < count && step < maxWalkSteps && ReadIsoBox(block, at, iinf.end, infe); ++step) {
        at = infe.end;
        FullBox entry;
        if (!infe.Is("infe") || !ReadFullBox(block, infe, entry) || entry.version < 2)
            continue;
        uint64_t fields = infe.dataAt + 4;
        uint32_t id;
        if (!ReadVersionedNumber(block, fields, infe.end, entry.version == 2 ? 0 : 1, id) || id != item)
            continue;
        const unsigned char* type = fields + 6 <= infe.end ? block.At(fields + 2, 4) : nullptr;
        return type && (Is(type, "av01") || Is(type, "grid"));
    }
    return false;
}

struct Association {
    uint32_t index;  // into ipco, from 1
    bool essential;
};

struct Associations {
    Association list[maxAssociations];
    size_t count = 0;
};

// The primary item's property associations: its one entry in ipma.
bool ReadAssociations(HeaderBlock& block, const IsoBox& ipma, uint32_t item, Associations& found)
{
    const unsigned char* header = ipma.end - ipma.dataAt >= 8 ? block.At(ipma.dataAt, 8) : nullptr;
    if (!header)
        return false;
    const FullBox full = {header[0], BigEndian32(header) & 0xFFFFFF};
    const uint32_t entries = BigEndian32(header + 4);
    const size_t width = full.flags & 1 ? 2 : 1;
    uint64_t at = ipma.dataAt + 8;
    for (uint32_t entry = 0; entry < entries && entry < maxWalkSteps; ++entry) {
        uint32_t id;
        if (!ReadVersionedNumber(block, at, ipma.end, full.version, id))
            return false;
        const unsigned char* count = at < ipma.end ? block.At(at++, 1) : nullptr;
        if (!count)
            return false;
        const size_t associations = *count;
        if (id != item) {
            at += associations * width;
            continue;
        }
        if (found.count > 0)
            return false;  // a second entry for the item
        // All of the item's associations in one view (at most 510 bytes).
        const size_t length = associations * width;
        const unsigned char* bytes = nullptr;
        if (length > 0 && !(bytes = at + length <= ipma.end ? block.At(at, length) : nullptr))
            return false;
        const uint32_t indexBits = width == 2 ? 0x7FFF : 0x7F;
        for (size_t offset = 0; offset < length; offset += width) {
            uint32_t value = width == 2 ? BigEndian16(bytes + offset) : bytes[offset];
            found.list[found.count++] = {value & indexBits, (value & ~indexBits) != 0};
        }
        at += length;
    }
    return true;
}

// A box type as one number, so a property's type is one switch.
constexpr uint32_t FourCc(const char (&name)[5])
{
    return uint32_t(uint8_t(name[0])) << 24 | uint32_t(uint8_t(name[1])) << 16 | uint32_t(uint8_t(name[2])) << 8 |
           uint8_t(name[3]);
}

// What the primary item's properties do to its size.
struct ImageProperties {
    uint32_t width = 0, height = 0;  // the first ispe
    size_t ispeRank = maxAssociations;
    bool quarterTurn = false;
    bool clapFound = false;
    int32_t clap[8];  // width, height, horizontal and vertical offsets, each a fraction
};

// One associated property box: false when its essential mark is wrong for
// its type or its fields are cut short.
bool ReadProperty(HeaderBlock& block, const IsoBox& box, const Association& association, size_t rank,
                  ImageProperties& found)
{
    // clap, irot, imir, a1op and lsel must be marked essential; of the
    // others, only the properties decoders know may be.
    bool mustBeEssential = false, mayBeEssential = false;
    switch (BigEndian32(box.type)) {
    case FourCc("clap"):
    case FourCc("irot"):
    case FourCc("imir"):
    case FourCc("a1op"):
    case FourCc("lsel"):
        mustBeEssential = true;
        break;
    case FourCc("ispe"):
    case FourCc("pixi"):
    case FourCc("av1C"):
    case FourCc("colr"):
    case FourCc("pasp"):
    case FourCc("auxC"):
    case FourCc("clli"):
        mayBeEssential = true;
        break;
    default:
        break;
    }
    if (association.essential ? !mustBeEssential && !mayBeEssential : mustBeEssential)
        return false;
    if (box.Is("ispe") && rank < found.ispeRank) {
        const unsigned char* sizes = box.end - box.dataAt >= 12 ? block.At(box.dataAt + 4, 8) : nullptr;
        if (!sizes)
            return false;
        found.ispeRank = rank;
        found.width = BigEndian32(sizes);
        found.height = BigEndian32(sizes + 4);
    } else if (box.Is("irot")) {
        const unsigned char* angle = box.end > box.dataAt ? block.At(box.dataAt, 1) : nullptr;
        if (!angle || *angle > 3)
            return false;
        found.quarterTurn = (*angle & 3) == 1 || (*angle & 3) == 3;
    } else if (box.Is("clap") && !found.clapFound) {
        const unsigned char* fields = box.end - box.dataAt >= 32 ? block.At(box.dataAt, 32) : nullptr;
        if (!fields)
            return false;
        for (int field = 0; field < 8; ++field)
            found.clap[field] = int32_t(BigEndian32(fields + 4 * field));
        found.clapFound = true;
    }
    return true;
}

// Walks ipco once, as far as the highest index associated, taking each box
// its associations name. False when a rule is broken or ipco is cut short.
bool ReadProperties(HeaderBlock& block, const IsoBox& ipco, const Associations& associations, ImageProperties& found)
{
    uint32_t highest = 0;
    for (size_t rank = 0; rank < associations.count; ++rank)
        if (associations.list[rank].index > highest)
            highest = associations.list[rank].index;
    uint64_t at = ipco.dataAt;
    IsoBox box;
    for (uint32_t index = 1; index <= highest; ++index, at = box.end) {
        if (!ReadIsoBox(block, at, ipco.end, box))
            return false;
        for (size_t rank = 0; rank < associations.count; ++rank)
            if (associations.list[rank].index == index &&
                !ReadProperty(block, box, associations.list[rank], rank, found))
                return false;
    }
    return true;
}

// A clean aperture counts when it is whole pixels inside the image with its
// origin at 0,0: the image's centre plus the offset, less half the crop, is 0
// on both axes.
bool CropsFromOrigin(const int32_t* clap, uint32_t width, uint32_t height)
{
    for (int axis = 0; axis < 2; ++axis) {
        int64_t sizeN = clap[2 * axis], sizeD = clap[2 * axis + 1];
        int64_t offsetN = clap[4 + 2 * axis], offsetD = clap[5 + 2 * axis];
        int64_t full = axis == 0 ? width : height;
        if (sizeD <= 0 || offsetD <= 0 || sizeN <= 0 || sizeN % sizeD != 0 || sizeN / sizeD > full ||
            (full - sizeN / sizeD) * offsetD + 2 * offsetN != 0)
            return false;
    }
    return true;
}

ImageSize LimitedSize(uint64_t width, uint64_t height)
{
    if (width > maxSide || height > maxSide || width * height > maxPixels)
        return noImageSize;
    return DrawnSize(width, height);
}

// An animation's colour track: the first trak that is no auxiliary (alpha)
// track, its tkhd's 16.16 width and height.
ImageSize ReadTrackSize(HeaderBlock& block, const IsoBox& moov)
{
    uint64_t at = moov.dataAt;
    IsoBox trak, tkhd, tref, auxl;
    for (uint32_t step = 0; step < maxWalkSteps && ReadIsoBox(block, at, moov.end, trak); ++step, at = trak.end) {
        if (!trak.Is("trak"))
            continue;
        if (FindIsoBox(block, trak.dataAt, trak.end, "tref", tref) &&
            FindIsoBox(block, tref.dataAt, tref.end, "auxl", auxl))
            continue;
        FullBox full;
        if (!FindIsoBox(block, trak.dataAt, trak.end, "tkhd", tkhd) || !ReadFullBox(block, tkhd, full))
            return noImageSize;
        uint64_t sizesAt = tkhd.dataAt + (full.version == 1 ? 88 : 76);
        const unsigned char* sizes = sizesAt + 8 <= tkhd.end ? block.At(sizesAt, 8) : nullptr;
        if (!sizes)
            return noImageSize;
        return LimitedSize(BigEndian32(sizes) >> 16, BigEndian32(sizes + 4) >> 16);
    }
    return noImageSize;
}

}  // namespace

bool IsAvif(HeaderBlock& block)
{
    IsoBox ftyp;
    Brands brands;
    return ReadBrands(block, ftyp, brands);
}

// The brand avis asks for a moov box, avif for a meta box. Major brand avis
// takes the colour track's tkhd, major avif the primary item; another major
// brand takes a track when avis is among the brands and moov holds one. The primary item (pitm) of a meta box
// whose handler is pict must be listed in iinf as an AV1 image or a grid;
// its properties come through iprp's ipma and ipco: the first associated
// ispe, a clap that crops from the origin, an irot of a quarter or three.
// The item data that browsers also wait for is not looked at.
ImageSize ReadAvifSize(HeaderBlock& block)
{
    IsoBox ftyp, trak;
    Brands brands;
    if (!ReadBrands(block, ftyp, brands))
        return noImageSize;
    // One walk over the top level; moov matters only when avis is a brand.
    static const char* const topTypes[] = {"meta", "moov"};
    IsoBox top[2];
    bool topFound[2];
    FindIsoBoxes(block, ftyp.end, topLevelEnd, topTypes, brands.avis ? 2 : 1, top, topFound);
    const IsoBox &meta = top[0], &moov = top[1];
    const bool metaFound = topFound[0], moovFound = brands.avis && topFound[1];
    if ((brands.avis && !moovFound) || (brands.avif && !metaFound))
        return noImageSize;
    if (brands.majorAvis ||
        (brands.avis && !brands.majorAvif && FindIsoBox(block, moov.dataAt, moov.end, "trak", trak)))
        return ReadTrackSize(block, moov);

    FullBox full;
    if (!metaFound || !ReadFullBox(block, meta, full))
        return noImageSize;
    // One walk over meta's children notes where each box is, then each is read.
    static const char* const metaTypes[] = {"hdlr", "pitm", "iinf", "iprp"};
    IsoBox children[4];
    bool childFound[4];
    FindIsoBoxes(block, meta.dataAt + 4, meta.end, metaTypes, 4, children, childFound);
    const IsoBox &hdlr = children[0], &pitm = children[1], &iinf = children[2], &iprp = children[3];
    const unsigned char* handler = nullptr;
    if (childFound[0] && hdlr.end - hdlr.dataAt >= 12)
        handler = block.At(hdlr.dataAt + 8, 4);
    if (!handler || !Is(handler, "pict"))
        return noImageSize;
    uint32_t item;
    if (!childFound[1] || !ReadFullBoxNumber(block, pitm, full, item))
        return noImageSize;
    if (!childFound[2] || !IsImageItem(block, iinf, item) || !childFound[3])
        return noImageSize;
    static const char* const propertyTypes[] = {"ipco", "ipma"};
    IsoBox property[2];
    bool propertyFound[2];
    FindIsoBoxes(block, iprp.dataAt, iprp.end, propertyTypes, 2, property, propertyFound);
    Associations associations;
    ImageProperties properties;
    if (!propertyFound[0] || !propertyFound[1] || !ReadAssociations(block, property[1], item, associations) ||
        !ReadProperties(block, property[0], associations, properties) || properties.ispeRank == maxAssociations)
        return noImageSize;
    ImageSize size = LimitedSize(properties.width, properties.height);
    if (size.width < 0)
        return size;
    if (properties.clapFound && CropsFromOrigin(properties.clap, properties.width, properties.height))
        size = {properties.clap[0] / properties.clap[1], properties.clap[2] / properties.clap[3]};
    if (properties.quarterTurn)
        std::swap(size.width, size.height);
    return size;
}
