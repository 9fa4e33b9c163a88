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

#include "models/AvifModel.h"
#include "models/BmpModel.h"
#include "models/FormatModel.h"
#include "models/GifModel.h"
#include "models/IcoModel.h"
#include "models/JpegModel.h"
#include "models/JxlModel.h"
#include "models/PngModel.h"
#include "models/WebpModel.h"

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
    // Poison what the probe receives past the bytes delivered, so a byte
    // that was not delivered would show up as a wrong dimension rather than
    // pass as a lucky zero.
    size_t delivered = reader.file->Deliver(reader.reads.size() - 1, offset, buffer, count);
    std::memset(buffer + delivered, 0xA5, count - delivered);
    return delivered;
}

// The file as the models see it: the bytes a read can deliver end at the
// claimed size, or earlier at the input's end unless the file repeats.
models::FileBytes ModelBytesOf(const FuzzFile& file)
{
    uint64_t end = file.repeating ? file.claimedSize : std::min<uint64_t>(file.length, file.claimedSize);
    return {file.claimedSize, file.data, file.length, end};
}

// A repeating file gives out after this many reads (see FuzzFile::Deliver).
const size_t readsBeforeFailure = 66000;

struct FormatModel {
    bool (*matches)(const models::FileBytes& bytes);
    models::Size (*size)(const models::FileBytes& bytes);
};

// In the probe's order: the first whose signature matches decides (an ICO
// header with "ftyp" after it is an ICO), and a file no signature names has
// no size.
const FormatModel formatModels[] = {
    {models::IsGif, models::GifSize},
    {models::IsPng, models::PngSize},
    {models::IsJpeg, models::JpegSize},
    {models::IsBmp, models::BmpSize},
    {models::IsIco, models::IcoSize},
    {models::IsWebp, models::WebpSize},
    {models::IsJxl, models::JxlSize},
    {models::IsAvif, models::AvifSize},
};

ImageSize ModelProbe(const FuzzFile& file)
{
    const models::FileBytes bytes = ModelBytesOf(file);
    for (const FormatModel& model : formatModels)
        if (model.matches(bytes)) {
            models::Size size = model.size(bytes);
            return {int32_t(size.width), int32_t(size.height)};
        }
    return {-1, -1};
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
    const models::FileBytes bytes = ModelBytesOf(file);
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
    ImageSize expected = ModelProbe(file);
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
