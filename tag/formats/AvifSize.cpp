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
bool ReadBrands(HeaderBlock& block, IsoBox& ftyp, Brands& brands)
{
    if (!ReadIsoBox(block, 0, topLevelEnd, ftyp) || !ftyp.Is("ftyp") || ftyp.end - ftyp.dataAt < 8)
        return false;
    const unsigned char* major = block.At(ftyp.dataAt, 4);
    if (!major)
        return false;
    brands.majorAvif = brands.avif = Is(major, "avif");
    brands.majorAvis = brands.avis = Is(major, "avis");
    for (uint64_t at = ftyp.dataAt + 8; at + 4 <= ftyp.end && at < ftyp.dataAt + 4 * maxWalkSteps; at += 4) {
        const unsigned char* brand = block.At(at, 4);
        if (!brand)
            return false;
        brands.avif = brands.avif || Is(brand, "avif");
        brands.avis = brands.avis || Is(brand, "avis");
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

// Whether iinf lists the item as an AV1 image or a grid of them.
bool IsImageItem(HeaderBlock& block, const IsoBox& iinf, uint32_t item)
{
    FullBox full;
    if (!ReadFullBox(block, iinf, full))
        return false;
    uint64_t at = iinf.dataAt + 4;
    uint32_t count;
    if (!ReadVersionedNumber(block, at, iinf.end, full.version, count))
        return false;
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
    FullBox full;
    if (!ReadFullBox(block, ipma, full))
        return false;
    const unsigned char* countField = ipma.end - ipma.dataAt >= 8 ? block.At(ipma.dataAt + 4, 4) : nullptr;
    if (!countField)
        return false;
    const uint32_t entries = BigEndian32(countField);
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
        for (size_t index = 0; index < associations; ++index, at += width) {
            const unsigned char* bytes = at + width <= ipma.end ? block.At(at, width) : nullptr;
            if (!bytes)
                return false;
            uint32_t value = width == 2 ? BigEndian16(bytes) : bytes[0];
            uint32_t indexBits = width == 2 ? 0x7FFF : 0x7F;
            found.list[found.count++] = {value & indexBits, (value & ~indexBits) != 0};
        }
    }
    return true;
}

bool IsAnyOf(const IsoBox& box, const char* const* names, size_t count)
{
    for (size_t index = 0; index < count; ++index)
        if (box.Is(names[index]))
            return true;
    return false;
}

// What the primary item's properties do to its size.
struct ImageProperties {
    uint32_t width = 0, height = 0;  // the first ispe
    size_t ispeRank = maxAssociations;
    bool quarterTurn = false;
    bool clapFound = false;
    int32_t clap[8];  // width, height, horizontal and vertical offsets, each a fraction
};

// Walks ipco once, taking each box its associations name. clap, irot, imir,
// a1op and lsel must be marked essential; only the properties decoders know
// may be. False when a rule is broken or ipco is cut short.
bool ReadProperties(HeaderBlock& block, const IsoBox& ipco, const Associations& associations, ImageProperties& found)
{
    static const char* const mustBeEssential[] = {"clap", "irot", "imir", "a1op", "lsel"};
    static const char* const mayBeEssential[] = {"ispe", "pixi", "av1C", "colr", "pasp", "auxC", "clli"};
    uint32_t highest = 0;
    for (size_t rank = 0; rank < associations.count; ++rank)
        if (associations.list[rank].index > highest)
            highest = associations.list[rank].index;
    uint64_t at = ipco.dataAt;
    IsoBox box;
    for (uint32_t index = 1; index <= highest; ++index, at = box.end) {
        if (!ReadIsoBox(block, at, ipco.end, box))
            return false;
        for (size_t rank = 0; rank < associations.count; ++rank) {
            const Association& association = associations.list[rank];
            if (association.index != index)
                continue;
            bool must = IsAnyOf(box, mustBeEssential, 5);
            if (must != association.essential && (must || !IsAnyOf(box, mayBeEssential, 7)))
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
        }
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
    IsoBox ftyp, moov, meta, trak;
    Brands brands;
    if (!ReadBrands(block, ftyp, brands))
        return noImageSize;
    const bool moovFound = FindIsoBox(block, ftyp.end, topLevelEnd, "moov", moov);
    const bool metaFound = FindIsoBox(block, ftyp.end, topLevelEnd, "meta", meta);
    if ((brands.avis && !moovFound) || (brands.avif && !metaFound))
        return noImageSize;
    if (brands.majorAvis ||
        (brands.avis && !brands.majorAvif && FindIsoBox(block, moov.dataAt, moov.end, "trak", trak)))
        return ReadTrackSize(block, moov);

    IsoBox hdlr, pitm, iinf, iprp, ipco, ipma;
    FullBox full;
    if (!metaFound || !ReadFullBox(block, meta, full))
        return noImageSize;
    const uint64_t children = meta.dataAt + 4;
    const unsigned char* handler = nullptr;
    if (FindIsoBox(block, children, meta.end, "hdlr", hdlr) && hdlr.end - hdlr.dataAt >= 12)
        handler = block.At(hdlr.dataAt + 8, 4);
    if (!handler || !Is(handler, "pict"))
        return noImageSize;
    uint32_t item;
    uint64_t itemAt;
    if (!FindIsoBox(block, children, meta.end, "pitm", pitm) || !ReadFullBox(block, pitm, full) ||
        !ReadVersionedNumber(block, itemAt = pitm.dataAt + 4, pitm.end, full.version, item))
        return noImageSize;
    if (!FindIsoBox(block, children, meta.end, "iinf", iinf) || !IsImageItem(block, iinf, item))
        return noImageSize;
    Associations associations;
    ImageProperties properties;
    if (!FindIsoBox(block, children, meta.end, "iprp", iprp) ||
        !FindIsoBox(block, iprp.dataAt, iprp.end, "ipco", ipco) ||
        !FindIsoBox(block, iprp.dataAt, iprp.end, "ipma", ipma) ||
        !ReadAssociations(block, ipma, item, associations) || !ReadProperties(block, ipco, associations, properties) ||
        properties.ispeRank == maxAssociations)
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
