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
#include "tag/ImageProbe.h"

#include "format_models.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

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
    // Poison what the probe receives so a byte that was not delivered would
    // show up as a wrong dimension rather than pass as a lucky zero.
    std::memset(buffer, 0xA5, count);
    return reader.file->Deliver(reader.reads.size() - 1, offset, buffer, count);
}

// The header rules over the file's bytes as a whole, with explicit bounds,
// in phases: which test applies, the JPEG segment chain, where the walk ends,
// the Exif block, and only then the reads the rules make. A wrong rule in the
// probe then differs from this, instead of being copied step for step.
struct FileBytes {
    const FuzzFile& file;

    // Whether bytes [at, at + count) exist for a read to deliver.
    bool Has(uint64_t at, uint64_t count) const
    {
        uint64_t end = file.repeating ? file.claimedSize : std::min<uint64_t>(file.length, file.claimedSize);
        return file.length > 0 && at <= end && count <= end - at;
    }
    // The byte at, or 0 where there is none (those never decide a result:
    // the read that would take them fails first).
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
};

struct ModelResult {
    int32_t width = -1;
    int32_t height = -1;
};

// The bytes the rules look at after the Exif APP1 [begin, end) has been
// stepped on, and whether its first valid orientation turns the picture a
// quarter.
struct ExifLook {
    std::vector<ReadRecord> reads;
    bool exifBlock = false;  // holds Exif\0\0 and a TIFF header: this APP1 decides
    bool quarterTurn = false;
};

ExifLook LookIntoExif(const FileBytes& bytes, uint64_t begin, uint64_t end)
{
    ExifLook look;
    const uint64_t tiff = begin + 4 + 6;  // marker, length, Exif\0\0
    if (tiff + 8 > end)
        return look;
    look.reads.push_back({tiff - 1, 9});
    // A read that fails ends the walk at its next step, whatever it decided.
    if (!bytes.Has(tiff - 1, 9)) {
        look.exifBlock = true;
        return look;
    }
    if (bytes.At(tiff - 1) != 0)
        return look;
    bool littleEndian;
    unsigned magic[4] = {bytes.At(tiff), bytes.At(tiff + 1), bytes.At(tiff + 2), bytes.At(tiff + 3)};
    if (magic[0] == 'I' && magic[1] == 'I' && magic[2] == 42 && magic[3] == 0)
        littleEndian = true;
    else if (magic[0] == 'M' && magic[1] == 'M' && magic[2] == 0 && magic[3] == 42)
        littleEndian = false;
    else
        return look;
    look.exifBlock = true;
    const uint64_t ifd = tiff + bytes.Number(tiff + 4, 4, littleEndian);
    if (ifd + 2 > end)
        return look;
    look.reads.push_back({ifd, 2});
    const uint32_t count = bytes.Number(ifd, 2, littleEndian);
    const uint64_t room = end - (ifd + 2);
    const uint64_t held = std::min<uint64_t>(count, room / 12);
    if (held == 0)
        return look;
    look.reads.push_back({ifd + 2, size_t(held * 12)});
    static const bool turnsQuarter[9] = {false, false, false, false, false, true, true, true, true};
    for (uint64_t index = 0; index < held; ++index) {
        uint64_t entry = ifd + 2 + 12 * index;
        bool orientationShort = bytes.Number(entry, 2, littleEndian) == 0x0112 &&
                                bytes.Number(entry + 2, 2, littleEndian) == 3 &&
                                bytes.Number(entry + 4, 4, littleEndian) == 1;
        uint32_t value = bytes.Number(entry + 8, 2, littleEndian);
        if (orientationShort && value >= 1 && value <= 8) {
            look.quarterTurn = turnsQuarter[value];
            break;
        }
    }
    return look;
}

// One segment of the chain: where it starts and where the next one would.
struct ChainLink {
    uint64_t at;
    uint64_t next;
    unsigned prefix, marker;
    uint32_t length;
    bool delivered;
};

// A repeating file gives out after this many reads (see FuzzFile::Deliver).
const size_t readsBeforeFailure = 66000;

void ModelJpeg(const FileBytes& bytes, uint64_t claimed, ModelResult& result)
{
    // Phase 1: the chain of segments, each naming the next by its length,
    // up to the first link that ends the walk: its 9 bytes short, no FF
    // prefix, the next start leaving fewer than 9 bytes, or a C0/C2 frame.
    std::vector<ChainLink> chain;
    for (uint64_t at = 2; at + 9 <= claimed && chain.size() <= readsBeforeFailure;) {
        ChainLink link = {at, 0, bytes.At(at), bytes.At(at + 1), bytes.Number(at + 2, 2, false), bytes.Has(at, 9)};
        link.next = at + link.length + 2;
        chain.push_back(link);
        bool frameCode = link.marker == 0xC0 || link.marker == 0xC2;
        if (!link.delivered || link.prefix != 0xFF || link.next + 9 > claimed || frameCode)
            break;
        at = link.next;
    }
    // Phase 2: only a last link that is whole, in bound and a frame gives a
    // size (a C0/C2 out of bound does not).
    const size_t last = chain.empty() ? 0 : chain.size() - 1;
    bool frame = false;
    if (!chain.empty()) {
        const ChainLink& link = chain[last];
        frame = link.delivered && link.prefix == 0xFF && link.next + 9 <= claimed &&
                (link.marker == 0xC0 || link.marker == 0xC2);
    }
    // Phase 3: the APP1s before the end whose body starts Exif\0, each looked
    // at in turn until one holds Exif\0\0 and a TIFF header.
    std::vector<std::vector<ReadRecord>> lookReads(chain.size());
    ExifLook look;
    for (size_t index = 0; index < last && index < chain.size(); ++index) {
        const ChainLink& link = chain[index];
        if (link.marker == 0xE1 && link.length >= 7 && bytes.At(link.at + 4) == 'E' && bytes.At(link.at + 5) == 'x' &&
            bytes.At(link.at + 6) == 'i' && bytes.At(link.at + 7) == 'f' && bytes.At(link.at + 8) == 0) {
            look = LookIntoExif(bytes, link.at, link.next);
            lookReads[index] = look.reads;
            if (look.exifBlock)
                break;
        }
    }
    // Phase 4: the size needs every byte these steps and looks name.
    bool allDelivered = true;
    for (size_t index = 0; index < chain.size() && index <= last; ++index) {
        allDelivered = allDelivered && bytes.Has(chain[index].at, 9);
        for (const ReadRecord& view : lookReads[index])
            allDelivered = allDelivered && bytes.Has(view.offset, view.count);
    }
    if (frame && allDelivered && last < chain.size()) {
        int32_t height = int32_t(bytes.Number(chain[last].at + 5, 2, false));
        int32_t width = int32_t(bytes.Number(chain[last].at + 7, 2, false));
        result.width = look.quarterTurn ? height : width;
        result.height = look.quarterTurn ? width : height;
    }
}

ModelResult ModelProbe(const FuzzFile& file)
{
    ModelResult result;
    FileBytes bytes = {file};
    const uint64_t claimed = file.claimedSize;
    if (claimed < 4 || !bytes.Has(0, 4))
        return result;
    unsigned b0 = bytes.At(0), b1 = bytes.At(1), b2 = bytes.At(2), b3 = bytes.At(3);
    if (b0 == 'G' && b1 == 'I' && b2 == 'F' && b3 == '8') {
        // Size > 8, and the 4 bytes at 6 within it.
        if (claimed >= 10) {
            if (bytes.Has(6, 4)) {
                result.width = int32_t(bytes.Number(6, 2, true));
                result.height = int32_t(bytes.Number(8, 2, true));
            }
        }
    } else if (b0 == 0x89 && b1 == 'P' && b2 == 'N' && b3 == 'G') {
        if (claimed > 24) {
            if (bytes.Has(16, 8)) {
                result.width = int32_t(bytes.Number(16, 4, false));
                result.height = int32_t(bytes.Number(20, 4, false));
            }
        }
    } else if (b0 == 0xFF && b1 == 0xD8 && b2 == 0xFF && (b3 == 0xE0 || b3 == 0xE1)) {
        ModelJpeg(bytes, claimed, result);
    } else {
        formatmodels::Model(bytes, claimed, result.width, result.height);
    }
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
    switch (selector & 3) {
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
        file.repeating = (selector & 3) == 3;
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
