// The AVIF model: the box tree's lists (ftyp's brands, meta's children,
// the item's properties in ipco order as ipma associates them, or a track's
// tkhd), then the rules.
#pragma once
#include "FormatModel.h"
#include "IsoBoxModel.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace models {

// Any ISO-BMFF ftyp: its brands are the model's to judge.
inline bool IsAvif(const FileBytes& bytes) { return bytes.Has(0, 8) && bytes.Text(4, 4) == "ftyp"; }

// A browser draws no AVIF with a side past 32768 or more than 2^28 pixels.
inline bool WithinAvifLimits(uint64_t width, uint64_t height)
{
    // Capping each side first keeps the product at 2^30 or less, so it can't overflow. 16384 x
    // 16384 is exactly 2^28 and passes. A side of 0 passes here too; Drawn turns it away later.
    return width <= 32768 && height <= 32768 && width * height <= (uint64_t(1) << 28);
}

// The major flags come from ftyp's major brand alone, the other two from the major or a compatible
// brand, so majorAvis implies avis.
struct Brands {
    bool avif = false, avis = false, majorAvif = false, majorAvis = false;
};

// The first trak without an auxl reference decides: if its tkhd is absent, short or out of limits,
// the result is no size, and later tracks are not tried.
inline Size AvifTrack(const FileBytes& bytes, const Box& moov)
{
    for (const Box& trak : Boxes(bytes, moov.dataAt, moov.end)) {
        if (trak.type != "trak")
            continue;
        std::vector<Box> inside = Boxes(bytes, trak.dataAt, trak.end);
        const Box* tref = First(inside, "tref");
        if (tref && First(Boxes(bytes, tref->dataAt, tref->end), "auxl"))
            continue;
        const Box* tkhd = First(inside, "tkhd");
        if (!tkhd || tkhd->end - tkhd->dataAt < 4 || !bytes.Has(tkhd->dataAt, 4))
            return {};
        // Version 1 stores two times and the duration in 8 bytes instead of 4, which moves the
        // sides 12 bytes on, from 76 to 88.
        uint64_t at = tkhd->dataAt + (bytes.At(tkhd->dataAt) == 1 ? 88 : 76);
        if (at + 8 > tkhd->end || !bytes.Has(at, 8))
            return {};
        // The sides are 16.16 fixed point and the shift drops the fraction: 0x01408000 gives 320.
        uint64_t width = bytes.Number(at, 4, false) >> 16, height = bytes.Number(at + 4, 4, false) >> 16;
        if (!WithinAvifLimits(width, height))
            return {};
        return Drawn(width, height);
    }
    return {};
}

// A number of 16 bits in version 0, 32 after.
inline bool Versioned(const FileBytes& bytes, uint64_t& at, uint64_t end, unsigned version, uint64_t& value)
{
    int width = version == 0 ? 2 : 4;
    // On failure at and value stay as they were; on success at stands just past the number, where
    // callers read the next field.
    if (at + width > end || !bytes.Has(at, width))
        return false;
    value = bytes.Number(at, width, false);
    at += width;
    return true;
}

// The brands choose between a track's tkhd and the primary item. For the item, pitm gives the id,
// iinf its type, ipma its property indexes and ipco the properties, from which the size is taken,
// cropped and then turned. A required part that fails its check ends in -1 x -1.
inline Size AvifSize(const FileBytes& bytes)
{
    std::vector<Box> top = Boxes(bytes, 0, noEnd, walkStepLimit + 1);  // ftyp, then a walk's worth
    if (top.empty() || top[0].type != "ftyp" || top[0].end - top[0].dataAt < 8 || !bytes.Has(top[0].dataAt, 4))
        return {};
    Brands brands;
    const Box& ftyp = top[0];
    std::string major = bytes.Text(ftyp.dataAt, 4);
    brands.majorAvif = brands.avif = major == "avif";
    brands.majorAvis = brands.avis = major == "avis";
    // Compatible brands start after the major brand and the 4-byte minor version. Fewer than 4
    // bytes left at the end are ignored.
    for (uint64_t at = ftyp.dataAt + 8; at + 4 <= ftyp.end && at < ftyp.dataAt + 4 * uint64_t(walkStepLimit); at += 4) {
        if (!bytes.Has(at, 4))
            return {};
        std::string brand = bytes.Text(at, 4);
        brands.avif = brands.avif || brand == "avif";
        brands.avis = brands.avis || brand == "avis";
    }
    if (!brands.avif && !brands.avis)
        return {};
    std::vector<Box> rest(top.begin() + 1, top.end());
    const Box* moov = First(rest, "moov");
    const Box* meta = First(rest, "meta");
    // A file with both brands needs both boxes. This also lets the next test dereference moov,
    // since both of its arms imply avis.
    if ((brands.avis && !moov) || (brands.avif && !meta))
        return {};
    // With major avif the item is drawn even if avis is listed. With some third major brand, an
    // avis file uses the track if moov holds a trak, and otherwise falls through to the item.
    if (brands.majorAvis || (brands.avis && !brands.majorAvif && First(Boxes(bytes, moov->dataAt, moov->end), "trak")))
        return AvifTrack(bytes, *moov);
    // meta can still be null here: an avis file without avif whose moov has no trak gets this far.
    if (!meta || meta->end - meta->dataAt < 4 || !bytes.Has(meta->dataAt, 4))
        return {};
    std::vector<Box> children = Boxes(bytes, meta->dataAt + 4, meta->end);
    const Box* hdlr = First(children, "hdlr");
    if (!hdlr || hdlr->end - hdlr->dataAt < 12 || !bytes.Has(hdlr->dataAt + 8, 4) ||
        bytes.Text(hdlr->dataAt + 8, 4) != "pict")
        return {};
    const Box* pitm = First(children, "pitm");
    uint64_t item, at;
    if (!pitm || pitm->end - pitm->dataAt < 4 || !bytes.Has(pitm->dataAt, 4) ||
        !Versioned(bytes, at = pitm->dataAt + 4, pitm->end, bytes.At(pitm->dataAt), item))
        return {};
    // iinf: the item must be an av01 image or a grid.
    const Box* iinf = First(children, "iinf");
    if (!iinf || iinf->end - iinf->dataAt < 4 || !bytes.Has(iinf->dataAt, 4))
        return {};
    uint64_t entries;
    // Versioned leaves at just past the entry count, which is where the infe boxes begin.
    if (!Versioned(bytes, at = iinf->dataAt + 4, iinf->end, bytes.At(iinf->dataAt), entries))
        return {};
    std::vector<Box> infes = Boxes(bytes, at, iinf->end);
    // The declared count can shorten the list but not fail it: 3 boxes with a count of 2 lose the
    // last, while a count of 9 keeps all 3.
    if (infes.size() > entries)
        infes.resize(entries);
    bool image = false, found = false;
    for (const Box& infe : infes) {
        if (infe.type != "infe" || infe.end - infe.dataAt < 4 || !bytes.Has(infe.dataAt, 4) || bytes.At(infe.dataAt) < 2)
            continue;
        uint64_t id, fields = infe.dataAt + 4;
        // Version 2 has a 16-bit id and later ones 32 bits, so the version is mapped to the 0 or 1
        // that Versioned expects.
        if (!Versioned(bytes, fields, infe.end, bytes.At(infe.dataAt) == 2 ? 0 : 1, id) || id != item)
            continue;
        // Two bytes of protection index stand between the id and the type. A box too short for the
        // type gives an empty string, which then fails as neither av01 nor grid.
        std::string type = fields + 6 <= infe.end && bytes.Has(fields + 2, 4) ? bytes.Text(fields + 2, 4) : "";
        image = type == "av01" || type == "grid";
        found = true;
        break;
    }
    if (!found || !image)
        return {};
    const Box* iprp = First(children, "iprp");
    if (!iprp)
        return {};
    std::vector<Box> properties = Boxes(bytes, iprp->dataAt, iprp->end);
    const Box* ipco = First(properties, "ipco");
    const Box* ipma = First(properties, "ipma");
    if (!ipco || !ipma || ipma->end - ipma->dataAt < 8 || !bytes.Has(ipma->dataAt, 8))
        return {};
    // ipma: every entry as (item, [(index, essential)]).
    const unsigned version = bytes.At(ipma->dataAt);
    const bool wide = bytes.At(ipma->dataAt + 3) & 1;
    const uint64_t count = bytes.Number(ipma->dataAt + 4, 4, false);
    std::vector<std::pair<uint64_t, bool>> mine;
    bool seen = false;
    at = ipma->dataAt + 8;
    for (uint64_t entry = 0; entry < count && entry < walkStepLimit; ++entry) {
        uint64_t id;
        // Entries of other items must parse as well, because their lengths lead to the next entry.
        // A count larger than the entries present fails here.
        if (!Versioned(bytes, at, ipma->end, version, id) || at >= ipma->end || !bytes.Has(at, 1))
            return {};
        uint64_t associations = bytes.At(at++);
        if (id != item) {
            at += associations * (wide ? 2 : 1);
            continue;
        }
        // A second entry for the same item voids the file instead of being merged.
        if (seen)
            return {};
        seen = true;
        for (uint64_t index = 0; index < associations; ++index, at += wide ? 2 : 1) {
            if (at + (wide ? 2 : 1) > ipma->end || !bytes.Has(at, wide ? 2 : 1))
                return {};
            uint64_t value = bytes.Number(at, wide ? 2 : 1, false);
            // The top bit is the essential flag and the rest the index: 0x83 in one byte, or
            // 0x8003 in two, is property 3, essential.
            uint64_t top = wide ? 0x8000 : 0x80;
            mine.push_back({value % top, value >= top});
        }
    }
    // ipco: the boxes up to the highest index associated.
    uint64_t highest = 0;
    for (const auto& association : mine)
        highest = std::max(highest, association.first);
    std::vector<Box> listed = Boxes(bytes, ipco->dataAt, ipco->end);
    // Indexes count from 1, so the highest may equal the list's length. Index 0 names no property,
    // and the loop below skips it.
    if (listed.size() < highest)
        return {};
    // Types in must have to be marked essential, and those in may can be marked either way.
    // Another type is ignored unless it is essential, which means no size. The 5 and 7 passed to
    // among are these arrays' lengths and must change with them.
    static const char* const must[] = {"clap", "irot", "imir", "a1op", "lsel"};
    static const char* const may[] = {"ispe", "pixi", "av1C", "colr", "pasp", "auxC", "clli"};
    auto among = [](const std::string& type, const char* const* names, int count) {
        for (int index = 0; index < count; ++index)
            if (type == names[index])
                return true;
        return false;
    };
    // Each property in ipco order, as the readers visit them.
    bool ispeFound = false, turn = false, clapFound = false;
    size_t ispeRank = 0;
    uint64_t width = 0, height = 0;
    int64_t clap[8] = {};
    for (uint64_t index = 1; index <= highest; ++index) {
        const Box& box = listed[index - 1];
        for (size_t rank = 0; rank < mine.size(); ++rank) {
            if (mine[rank].first != index)
                continue;
            bool mustBe = among(box.type, must, 5);
            if (mustBe ? !mine[rank].second : (mine[rank].second && !among(box.type, may, 7)))
                return {};
            // Boxes are visited in ipco order, but the ispe associated first wins. If ipma lists 2
            // then 1 and both are ispe, box 1 is taken at rank 1, then replaced by box 2 at rank
            // 0.
            if (box.type == "ispe" && (!ispeFound || rank < ispeRank)) {
                if (box.end - box.dataAt < 12 || !bytes.Has(box.dataAt + 4, 8))
                    return {};
                ispeFound = true;
                ispeRank = rank;
                width = bytes.Number(box.dataAt + 4, 4, false);
                height = bytes.Number(box.dataAt + 8, 4, false);
            } else if (box.type == "irot") {
                if (box.end <= box.dataAt || !bytes.Has(box.dataAt, 1) || bytes.At(box.dataAt) > 3)
                    return {};
                // An odd number of quarter turns swaps the sides. A later irot overwrites an
                // earlier one, unlike clap, where the first is kept.
                turn = bytes.At(box.dataAt) % 2 == 1;
            } else if (box.type == "clap" && !clapFound) {
                if (box.end - box.dataAt < 32 || !bytes.Has(box.dataAt, 32))
                    return {};
                // The cast to int32_t keeps the sign, as offsets from the centre may be negative;
                // 64-bit storage leaves room for the products below.
                for (int field = 0; field < 8; ++field)
                    clap[field] = int32_t(bytes.Number(box.dataAt + 4 * field, 4, false));
                clapFound = true;
            }
        }
    }
    if (!ispeFound || !WithinAvifLimits(width, height))
        return {};
    Size size = Drawn(width, height);
    // Leaving here keeps a crop from giving a size to a picture already refused.
    if (size.width < 0)
        return size;
    // clap: whole pixels from the origin. [0] / [1] wide, [2] / [3] high,
    // offsets [4] / [5] and [6] / [7] from the centre.
    if (clapFound) {
        // A clap that fails these rules is ignored and the full size stands; it does not void the
        // picture.
        bool counts = true;
        int64_t crop[2];
        for (int axis = 0; axis < 2; ++axis) {
            // With full 100, crop 80/1 and offset -10/1, (100 - 80) * 1 equals -2 * -10, so the
            // crop starts at the origin and counts. With offset 0/1 it would start at 10, and 20
            // differs from 0.
            int64_t n = clap[2 * axis], d = clap[2 * axis + 1], on = clap[4 + 2 * axis], od = clap[5 + 2 * axis];
            int64_t full = axis == 0 ? int64_t(width) : int64_t(height);
            counts = counts && d > 0 && od > 0 && n > 0 && n % d == 0 && n / d <= full;
            crop[axis] = counts ? n / d : 0;
            // origin = full / 2 + on / od - crop / 2 = 0
            counts = counts && (full - crop[axis]) * od == -2 * on;
        }
        if (counts) {
            size.width = crop[0];
            size.height = crop[1];
        }
    }
    // The turn comes after the crop because clap is measured on the unturned sides: 100 x 50
    // cropped to 80 x 50 ends as 50 x 80.
    if (turn)
        std::swap(size.width, size.height);
    return size;
}

}  // namespace models
