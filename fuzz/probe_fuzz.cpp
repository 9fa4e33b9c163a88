// Fuzzes the header probe against a plain model of the header rules, with a
// reader that logs every read and checks where the probe may look.
//
// The probe reads through a block (the file's first 4 KiB, another block only
// for bytes past it), so a view of bytes that exist is always delivered: the
// model asks only whether the bytes are there.
//
// Input: one selector byte, up to four size bytes, then the file's bytes.
// The selector picks how the claimed size relates to the bytes:
//   0  claimed = the real length
//   1  claimed = the real length + a small amount (the file shrank, reads come back short)
//   2  claimed = a 32-bit value + 0..6, up to 2^32 + 5, bytes only where the input has them
//   3  as 2, but the file repeats the input bytes up to the claimed size, so a
//      JPEG walk can reach positions past 2^32
// A repeating file can take up to 66,000 reads an input, so it has a target of
// its own: built with PINDLE_FAR_WALK every input is one (selector 3); built
// without, selector 3 is read as 2 and the inputs stay quick.
#include "tag/ImageProbe.h"

#include "format_models.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <zlib.h>

namespace {

struct ReadRecord {
    uint64_t offset;
    size_t count;
    bool operator==(const ReadRecord& other) const { return offset == other.offset && count == other.count; }
};

// The file as the fuzzer lays it out: its bytes, the size the probe is told,
// and whether the bytes repeat up to that size.
struct FuzzFile {
    const unsigned char* data;
    size_t length;
    uint64_t claimedSize;
    bool repeating;
    std::vector<unsigned char> repeated;  // when repeating: whole copies of the bytes, 8 KiB or more

    void LayOutRepeats()
    {
        repeated.clear();
        while (length > 0 && repeated.size() < 8192)
            repeated.insert(repeated.end(), data, data + length);
    }

    // How many bytes the read with this index (0 first) of count at offset
    // delivers, into buffer.
    size_t Deliver(size_t readIndex, uint64_t offset, unsigned char* buffer, size_t count) const
    {
        if (length == 0)
            return 0;
        size_t delivered = 0;
        if (repeating) {
            // A repeating file of a few bytes can hold a walk of 2^30 steps;
            // past this many reads it fails, as a disk might, to keep runs short.
            // 66000 reads still let strides of 65537 bytes cross 2^32.
            if (readIndex >= 66000 || offset >= claimedSize)
                return 0;
            size_t wanted = size_t(std::min<uint64_t>(count, claimedSize - offset));
            // One copy out of the bytes laid out end to end past a block.
            size_t index = size_t(offset % length);
            while (delivered < wanted) {
                size_t run = std::min(wanted - delivered, repeated.size() - index);
                std::memcpy(buffer + delivered, repeated.data() + index, run);
                delivered += run;
                index = 0;
            }
        } else {
            uint64_t end = std::min<uint64_t>(length, claimedSize);
            if (offset < end) {
                delivered = size_t(std::min<uint64_t>(count, end - offset));
                std::memcpy(buffer, data + offset, delivered);
            }
        }
        return delivered;
    }
};

struct LoggingReader {
    const FuzzFile* file;
    std::vector<ReadRecord> reads;
};

size_t ReadLogged(void* context, uint64_t offset, unsigned char* buffer, size_t count)
{
    LoggingReader& reader = *static_cast<LoggingReader*>(context);
    reader.reads.push_back({offset, count});
    // Poison what the probe receives past the bytes delivered, so a byte
    // that was not delivered would show up as a wrong dimension rather than
    // pass as a lucky zero.
    size_t delivered = reader.file->Deliver(reader.reads.size() - 1, offset, buffer, count);
    std::memset(buffer + delivered, 0xA5, count - delivered);
    return delivered;
}

// The header rules over the file's bytes as a whole, with explicit bounds,
// in phases: which format, then the file cut into its parts (JPEG markers,
// PNG chunks, GIF blocks) as a list, then the rules over that list, the Exif
// block parsed into a table of its entries, and only then the size. A wrong
// rule in the probe then differs from this, instead of being copied step for
// step. The probe's reads go through a block that delivers every byte the
// file has, so the model asks only whether bytes are there.
struct FileBytes {
    const FuzzFile& file;

    // Whether bytes [at, at + count) exist for a read to deliver.
    bool Has(uint64_t at, uint64_t count) const
    {
        uint64_t end = file.repeating ? file.claimedSize : std::min<uint64_t>(file.length, file.claimedSize);
        return file.length > 0 && at <= end && count <= end - at;
    }
    // The byte at, or 0 where there is none (those never decide a result:
    // the rules ask Has first).
    unsigned At(uint64_t at) const
    {
        if (!Has(at, 1))
            return 0;
        return file.repeating ? file.data[at % file.length] : file.data[at];
    }
    uint32_t Number(uint64_t at, int width, bool littleEndian) const
    {
        uint32_t value = 0;
        for (int i = 0; i < width; ++i)
            value |= uint32_t(At(at + i)) << (8 * (littleEndian ? i : width - 1 - i));
        return value;
    }
    bool Matches(uint64_t at, const char* text, size_t count) const
    {
        if (!Has(at, count))
            return false;
        for (size_t i = 0; i < count; ++i)
            if (At(at + i) != static_cast<unsigned char>(text[i]))
                return false;
        return true;
    }
};

struct ModelResult {
    int32_t width = -1;
    int32_t height = -1;
};

const uint64_t passOverLimit = 65536;   // bytes a JPEG walk passes over between segments

// A repeating file gives out after this many reads (see FuzzFile::Deliver).
const size_t readsBeforeFailure = 66000;

// The walk bound and the limits on a drawn size are those of the other
// formats' models.
using formatmodels::Drawable;
using formatmodels::walkBound;

// An Exif TIFF block [begin, end) as a table: tag to the entries with it,
// in the order they stand.
struct TiffEntry {
    uint32_t type, count;
    uint64_t valueAt;  // where its 4 value bytes stand
};

struct TiffTable {
    bool valid = false;
    bool littleEndian = true;
    uint64_t begin = 0, end = 0;
    std::vector<std::pair<uint32_t, TiffEntry>> ifd0, exifIfd;
};

std::vector<std::pair<uint32_t, TiffEntry>> IfdEntries(const FileBytes& bytes, const TiffTable& table, uint64_t offset)
{
    std::vector<std::pair<uint32_t, TiffEntry>> entries;
    uint64_t at = table.begin + offset;
    if (at + 2 > table.end || !bytes.Has(at, 2))
        return entries;
    uint32_t count = bytes.Number(at, 2, table.littleEndian);
    for (uint32_t index = 0; index < count; ++index) {
        uint64_t entry = at + 2 + 12 * uint64_t(index);
        if (entry + 12 > table.end || !bytes.Has(entry, 12))
            break;
        entries.push_back({bytes.Number(entry, 2, table.littleEndian),
                           {bytes.Number(entry + 2, 2, table.littleEndian), bytes.Number(entry + 4, 4, table.littleEndian),
                            entry + 8}});
    }
    return entries;
}

TiffTable ParseTiff(const FileBytes& bytes, uint64_t begin, uint64_t end)
{
    TiffTable table;
    table.begin = begin;
    table.end = end;
    if (end - begin < 8)
        return table;
    if (bytes.Matches(begin, "II*\0", 4))
        table.littleEndian = true;
    else if (bytes.Matches(begin, "MM\0*", 4))
        table.littleEndian = false;
    else
        return table;
    if (!bytes.Has(begin, 8))
        return table;
    table.valid = true;
    table.ifd0 = IfdEntries(bytes, table, bytes.Number(begin + 4, 4, table.littleEndian));
    // The Exif IFD: the first single LONG 8769 that is not 0.
    for (const auto& tagged : table.ifd0)
        if (tagged.first == 0x8769 && tagged.second.type == 4 && tagged.second.count == 1) {
            uint32_t offset = bytes.Number(tagged.second.valueAt, 4, table.littleEndian);
            if (offset != 0) {
                table.exifIfd = IfdEntries(bytes, table, offset);
                break;
            }
        }
    return table;
}

struct ExifModel {
    bool valid = false;
    unsigned orientation = 0;
    bool inch = false;
    float xResolution = 0, yResolution = 0;
    uint32_t pixelWidth = 0, pixelHeight = 0;
};

ExifModel ModelExif(const FileBytes& bytes, uint64_t begin, uint64_t end)
{
    ExifModel exif;
    TiffTable table = ParseTiff(bytes, begin, end);
    exif.valid = table.valid;
    const bool le = table.littleEndian;
    auto shortValue = [&](const TiffEntry& e) { return bytes.Number(e.valueAt, 2, le); };
    auto rational = [&](const TiffEntry& e) -> float {
        uint64_t at = begin + bytes.Number(e.valueAt, 4, le);
        if (at + 8 > end || !bytes.Has(at, 8))
            return 0;
        uint32_t numerator = bytes.Number(at, 4, le), denominator = bytes.Number(at + 4, 4, le);
        return denominator == 0 ? 0.0f : float(numerator) / float(denominator);
    };
    // IFD0's entries, then the Exif IFD's, as one list.
    std::vector<std::pair<uint32_t, TiffEntry>> entries = table.ifd0;
    entries.insert(entries.end(), table.exifIfd.begin(), table.exifIfd.end());
    bool unitFound = false;
    for (const auto& tagged : entries) {
        const TiffEntry& e = tagged.second;
        bool single = e.count == 1;
        if (tagged.first == 0x0112 && single && e.type == 3 && exif.orientation == 0 && shortValue(e) >= 1 &&
            shortValue(e) <= 8)
            exif.orientation = shortValue(e);
        if (tagged.first == 0x0128 && single && e.type == 3 && !unitFound) {
            unitFound = true;
            exif.inch = shortValue(e) == 2;
        }
        if (tagged.first == 0x011A && single && e.type == 5 && exif.xResolution == 0)
            exif.xResolution = rational(e);
        if (tagged.first == 0x011B && single && e.type == 5 && exif.yResolution == 0)
            exif.yResolution = rational(e);
        uint32_t value = !single ? 0 : e.type == 3 ? shortValue(e) : e.type == 4 ? bytes.Number(e.valueAt, 4, le) : 0;
        if (tagged.first == 0xA002 && exif.pixelWidth == 0)
            exif.pixelWidth = value;
        if (tagged.first == 0xA003 && exif.pixelHeight == 0)
            exif.pixelHeight = value;
    }
    return exif;
}

void Orient(ModelResult& result, unsigned orientation)
{
    if (orientation >= 5 && orientation <= 8 && result.width >= 0)
        std::swap(result.width, result.height);
}

// JPEG phase 1: the markers in order, each with where its length field
// stands, until the end of the bytes, the pass-over allowance or the step
// limit; the list ends at the first marker that settles the result.
struct JpegMarker {
    unsigned code;
    uint64_t at;  // just past the code
};

void ModelJpeg(const FileBytes& bytes, uint64_t claimed, ModelResult& result)
{
    std::vector<JpegMarker> markers;
    uint64_t at = 2, passed = 0;
    while (markers.size() < walkBound) {
        if (!bytes.Has(at, 1))
            break;
        if (bytes.At(at) == 0xFF) {
            if (!bytes.Has(at + 1, 1))
                break;
            unsigned code = bytes.At(at + 1);
            if (code != 0xFF && code != 0x00) {
                markers.push_back({code, at + 2});
                at += 2;
                bool withoutLength = code == 0x01 || (code >= 0xD0 && code <= 0xD7);
                if (withoutLength)
                    continue;
                if (!bytes.Has(at, 2))
                    break;
                uint32_t length = bytes.Number(at, 2, false);
                at += length < 2 ? 2 : length;
                continue;
            }
        }
        if (++passed > passOverLimit)
            break;
        ++at;
    }

    // Phase 2: the rules over the list.
    static const unsigned frames[] = {0xC0, 0xC1, 0xC2, 0xC9, 0xCA};
    static const unsigned stepped[] = {0xDB, 0xC4, 0xCC, 0xDD, 0xFE, 0xDC};
    bool frameSeen = false;
    uint32_t width = 0, height = 0;
    bool exifDecided = false;  // the first APP1 starting Exif\0\0 decides, TIFF or not
    ExifModel exif;
    for (const JpegMarker& marker : markers) {
        const unsigned code = marker.code;
        if (code == 0x01 || (code >= 0xD0 && code <= 0xD7))
            continue;
        bool isFrame = std::find(std::begin(frames), std::end(frames), code) != std::end(frames);
        bool isApp = code >= 0xE0 && code <= 0xEF;
        bool known = isFrame || isApp || code == 0xDA ||
                     std::find(std::begin(stepped), std::end(stepped), code) != std::end(stepped);
        if (!known)
            return;
        if (!bytes.Has(marker.at, 2))
            break;
        const uint32_t length = bytes.Number(marker.at, 2, false);
        const uint64_t end = marker.at + (length < 2 ? 2 : length);
        if (isFrame) {
            if (frameSeen || end + 9 > claimed || !bytes.Has(marker.at, 8))
                return;
            unsigned components = bytes.At(marker.at + 7);
            if (bytes.At(marker.at + 2) != 8 || (components != 1 && components != 3 && components != 4) ||
                length != 8 + 3 * components || !bytes.Has(marker.at + 8, 3 * components))
                return;
            for (unsigned c = 0; c < components; ++c) {
                unsigned factors = bytes.At(marker.at + 8 + 3 * c + 1);
                if ((factors >> 4) < 1 || (factors >> 4) > 4 || (factors & 15) < 1 || (factors & 15) > 4)
                    return;
            }
            height = bytes.Number(marker.at + 3, 2, false);
            width = bytes.Number(marker.at + 5, 2, false);
            if (width == 0 || height == 0 || width > 65500 || height > 65500)
                return;
            frameSeen = true;
        } else if (code == 0xDA) {
            if (!frameSeen || length < 2)
                return;
            break;
        } else if (code == 0xDD ? length != 4 : (!isApp && code != 0xFE && code != 0xDC && length < 2)) {
            return;
        } else if (code == 0xE1 && !exifDecided && length >= 8 && end <= claimed &&
                   bytes.Matches(marker.at + 2, "Exif\0\0", 6)) {
            exifDecided = true;
            exif = ModelExif(bytes, marker.at + 8, end);
        }
    }
    if (!frameSeen || !Drawable(width, height))
        return;
    // Phase 3: the density, then the orientation.
    if (exif.inch && exif.xResolution > 0 && exif.yResolution > 0 && exif.pixelWidth > 0 && exif.pixelHeight > 0 &&
        exif.pixelWidth <= 0x7FFFFFFF && exif.pixelHeight <= 0x7FFFFFFF) {
        float scaledWidth = float(width) * 72.0f / exif.xResolution;
        float scaledHeight = float(height) * 72.0f / exif.yResolution;
        if (scaledWidth < 4294967296.0f && scaledHeight < 4294967296.0f &&
            std::llround(scaledWidth) == (long long)exif.pixelWidth &&
            std::llround(scaledHeight) == (long long)exif.pixelHeight) {
            width = exif.pixelWidth;
            height = exif.pixelHeight;
        }
    }
    result.width = int32_t(width);
    result.height = int32_t(height);
    Orient(result, exif.orientation);
}

// PNG phase 1: the chunks after IHDR as (offset, length, type) until IDAT,
// the end of the bytes or the step limit.
struct PngChunk {
    uint64_t at;
    uint32_t length;
    std::string type;
};

void ModelPng(const FileBytes& bytes, uint64_t claimed, ModelResult& result)
{
    if (claimed <= 24 || !bytes.Has(8, 16) || bytes.Number(8, 4, false) != 13 || !bytes.Matches(12, "IHDR", 4))
        return;
    const uint32_t width = bytes.Number(16, 4, false), height = bytes.Number(20, 4, false);
    if (width > 1000000 || height > 1000000 || !Drawable(width, height))
        return;
    if (!bytes.Has(12, 21)) {
        result.width = int32_t(width);
        result.height = int32_t(height);
        return;
    }
    unsigned char ihdr[17];
    for (int i = 0; i < 17; ++i)
        ihdr[i] = static_cast<unsigned char>(bytes.At(12 + i));
    if (crc32(0, ihdr, 17) != bytes.Number(29, 4, false))
        return;
    static const std::vector<std::pair<unsigned, std::vector<unsigned>>> depths = {
        {0, {1, 2, 4, 8, 16}}, {2, {8, 16}}, {3, {1, 2, 4, 8}}, {4, {8, 16}}, {6, {8, 16}}};
    bool defined = false;
    for (const auto& colour : depths)
        if (colour.first == ihdr[13])
            defined = std::find(colour.second.begin(), colour.second.end(), unsigned(ihdr[12])) != colour.second.end();
    if (!defined || ihdr[14] != 0 || ihdr[15] != 0 || ihdr[16] > 1)
        return;

    std::vector<PngChunk> chunks;
    for (uint64_t at = 33; chunks.size() < walkBound && bytes.Has(at, 8);) {
        PngChunk chunk = {at, bytes.Number(at, 4, false), std::string(4, ' ')};
        for (int i = 0; i < 4; ++i)
            chunk.type[i] = char(bytes.At(at + 4 + i));
        chunks.push_back(chunk);
        if (chunk.type == "IDAT" || chunk.length > 0x7FFFFFFF)
            break;
        at += 12 + uint64_t(chunk.length);
    }

    // Phase 2: the rules over the chunks.
    unsigned orientation = 0;
    bool exifSeen = false;
    for (const PngChunk& chunk : chunks) {
        if (chunk.length > 0x7FFFFFFF)
            return;
        if (chunk.type == "IDAT")
            break;
        bool critical = (static_cast<unsigned char>(chunk.type[0]) & 0x20) == 0;
        if (chunk.type == "IEND" || chunk.type == "IHDR" || (critical && chunk.type != "PLTE"))
            return;
        uint64_t data = chunk.at + 8;
        if (chunk.type == "fcTL") {
            if (chunk.length < 20 || !bytes.Has(data + 4, 16))
                break;
            if (bytes.Number(data + 4, 4, false) != width || bytes.Number(data + 8, 4, false) != height ||
                bytes.Number(data + 12, 4, false) != 0 || bytes.Number(data + 16, 4, false) != 0)
                return;
        }
        if (chunk.type == "eXIf" && !exifSeen) {
            exifSeen = true;
            if (data + chunk.length <= claimed)
                orientation = ModelExif(bytes, data, data + chunk.length).orientation;
        }
    }
    result.width = int32_t(width);
    result.height = int32_t(height);
    Orient(result, orientation);
}

// GIF phase 1: the blocks after the screen and palette, each an introducer
// and, for extensions, its sub-block lengths, until an image, another block,
// the end of the bytes or the step limit.
void ModelGif(const FileBytes& bytes, ModelResult& result)
{
    if (!bytes.Has(6, 4))
        return;
    uint64_t width = bytes.Number(6, 2, true), height = bytes.Number(8, 2, true);
    if (bytes.Has(10, 1)) {
        unsigned flags = bytes.At(10);
        uint64_t at = 13 + ((flags & 0x80) ? 3u << ((flags & 7) + 1) : 0);
        uint32_t steps = 0;
        bool ended = false;
        while (!ended && steps < walkBound && bytes.Has(at, 1)) {
            ++steps;
            unsigned introducer = bytes.At(at);
            if (introducer == 0x2C) {
                if (bytes.Has(at + 1, 8)) {
                    width = std::max<uint64_t>(width, uint64_t(bytes.Number(at + 1, 2, true)) + bytes.Number(at + 5, 2, true));
                    height = std::max<uint64_t>(height, uint64_t(bytes.Number(at + 3, 2, true)) + bytes.Number(at + 7, 2, true));
                }
                break;
            }
            if (introducer != 0x21)
                break;
            at += 2;
            // Sub-blocks up to the one of length 0.
            for (;;) {
                if (!bytes.Has(at, 1) || (bytes.At(at) != 0 && steps >= walkBound)) {
                    ended = true;
                    break;
                }
                unsigned length = bytes.At(at);
                if (length == 0) {
                    ++at;
                    break;
                }
                ++steps;
                at += 1 + length;
            }
        }
    }
    if (Drawable(width, height)) {
        result.width = int32_t(width);
        result.height = int32_t(height);
    }
}

ModelResult ModelProbe(const FuzzFile& file)
{
    ModelResult result;
    FileBytes bytes = {file};
    const uint64_t claimed = file.claimedSize;
    if (bytes.Matches(0, "GIF87a", 6) || bytes.Matches(0, "GIF89a", 6))
        ModelGif(bytes, result);
    else if (bytes.Matches(0, "\x89PNG\r\n\x1a\n", 8))
        ModelPng(bytes, claimed, result);
    else if (bytes.Matches(0, "\xFF\xD8\xFF", 3))
        ModelJpeg(bytes, claimed, result);
    else
        formatmodels::Model(bytes, claimed, result.width, result.height);
    return result;
}

[[noreturn]] void Fail(const char* what, const FuzzFile& file)
{
    std::fprintf(stderr, "probe fault: %s (length %zu, claimed %llu, repeating %d)\n", what, file.length,
                 (unsigned long long)file.claimedSize, int(file.repeating));
    std::abort();
}

const size_t blockCapacity = 4096;

// Checks that hold whatever the model says: every read lies inside the file
// and takes at most a block; the first takes the file's first block; a file
// within one block whose bytes are all there is read once; and a block read
// in full is never read again at once.
void CheckReads(const std::vector<ReadRecord>& reads, const FuzzFile& file)
{
    const uint64_t claimed = file.claimedSize;
    for (const ReadRecord& read : reads)
        if (read.count == 0 || read.count > blockCapacity || read.offset > claimed ||
            read.count > claimed - read.offset)
            Fail("a read asks past the end of the file or for more than a block", file);
    if (claimed == 0) {
        if (!reads.empty())
            Fail("an empty file is read", file);
        return;
    }
    if (reads.empty() || !(reads[0] == ReadRecord{0, size_t(std::min<uint64_t>(claimed, blockCapacity))}))
        Fail("the first read is not the file's first block", file);
    FileBytes bytes = {file};
    if (claimed <= blockCapacity && bytes.Has(0, claimed) && reads.size() != 1)
        Fail("a file within one block is read more than once", file);
    for (size_t index = 1; index < reads.size(); ++index)
        if (reads[index] == reads[index - 1] && bytes.Has(reads[index].offset, reads[index].count))
            Fail("a block read in full is read again", file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const unsigned char selector = data[0];
    const unsigned char* rest = data + 1;
    size_t restLength = size - 1;

    FuzzFile file = {rest, restLength, restLength, false, {}};
#ifdef PINDLE_FAR_WALK
    const int mode = 3;
#else
    const int mode = (selector & 3) == 3 ? 2 : selector & 3;
#endif
    switch (mode) {
    case 0:
        break;
    case 1:
        file.claimedSize = restLength + 1 + (selector >> 2);
        break;
    case 2:
    case 3: {
        if (restLength < 4)
            return 0;
        uint32_t claimed32 = uint32_t(rest[0]) | (uint32_t(rest[1]) << 8) | (uint32_t(rest[2]) << 16) |
                             (uint32_t(rest[3]) << 24);
        file.data = rest + 4;
        file.length = restLength - 4;
        file.claimedSize = uint64_t(claimed32) + (selector >> 2) % 7;
        file.repeating = mode == 3;
        if (file.repeating)
            file.LayOutRepeats();
        break;
    }
    }

    LoggingReader reader = {&file, {}};
    ByteSource source = {&reader, ReadLogged};
    ImageSize probed = ProbeImageSize(source, file.claimedSize);

    CheckReads(reader.reads, file);
    // A repeating file's reads fail past readsBeforeFailure, which the model
    // of the bytes does not know of.
    if (file.repeating && reader.reads.size() >= readsBeforeFailure)
        return 0;
    ModelResult expected = ModelProbe(file);
    if (probed.width != expected.width || probed.height != expected.height) {
        std::fprintf(stderr, "probe gave %d x %d, rules give %d x %d\n", probed.width, probed.height, expected.width,
                     expected.height);
        Fail("dimensions differ from the header rules", file);
    }
    // The plain memory reader must agree with the logging one on real lengths.
    if (!file.repeating && file.claimedSize == file.length) {
        MemoryBytes bytes = {file.data, file.length};
        ImageSize fromMemory = ProbeImageSize(MemoryByteSource(bytes), file.length);
        if (fromMemory.width != expected.width || fromMemory.height != expected.height)
            Fail("memory reader gives other dimensions", file);
    }
    return 0;
}
