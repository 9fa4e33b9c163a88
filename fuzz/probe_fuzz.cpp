// Fuzzes the header probe against a plain model of the header rules, with a
// reader that logs every read and checks where the probe may look.
//
// Input: one selector byte, up to four size bytes, then the file's bytes.
// The selector picks how the claimed size relates to the bytes:
//   0  claimed = the real length
//   1  claimed = the real length + a small amount (the file shrank, reads come back short)
//   2  claimed = a 32-bit value + 0..6, up to 2^32 + 5, bytes only where the input has them
//   3  as 2, but the file repeats the input bytes up to the claimed size, so a
//      JPEG walk can reach positions past 2^32
#include "tag/ImageProbe.h"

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
            if (readIndex >= 66000)
                return 0;
            size_t index = size_t(offset % length);
            while (delivered < count && offset + delivered < claimedSize) {
                buffer[delivered++] = data[index++];
                if (index == length)
                    index = 0;
            }
        } else {
            while (delivered < count && offset + delivered < length && offset + delivered < claimedSize) {
                buffer[delivered] = data[offset + delivered];
                ++delivered;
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

// The header rules, written out step by step on the same file model.
struct ModelResult {
    int32_t width = -1;
    int32_t height = -1;
    std::vector<ReadRecord> reads;
};

int32_t AsSigned32(uint64_t value)
{
    int64_t wide = int64_t(value & 0xFFFFFFFFu);
    if (wide >= 2147483648LL)
        wide -= 4294967296LL;
    return int32_t(wide);
}

ModelResult ModelProbe(const FuzzFile& file)
{
    ModelResult result;
    unsigned char b[9];
    result.reads.push_back({0, 4});
    if (file.Deliver(result.reads.size() - 1, 0, b, 4) != 4)
        return result;
    bool gif = b[0] == 'G' && b[1] == 'I' && b[2] == 'F' && b[3] == '8';
    bool png = b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G';
    bool jpeg = b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF && (b[3] == 0xE0 || b[3] == 0xE1);
    if (gif) {
        if (file.claimedSize > 8) {
            result.reads.push_back({6, 4});
            if (file.Deliver(result.reads.size() - 1, 6, b, 4) == 4) {
                result.width = b[0] + b[1] * 256;
                result.height = b[2] + b[3] * 256;
            }
        }
    } else if (png) {
        if (file.claimedSize > 24) {
            result.reads.push_back({16, 8});
            if (file.Deliver(result.reads.size() - 1, 16, b, 8) == 8) {
                result.width = AsSigned32(uint64_t(b[0]) * 16777216 + b[1] * 65536 + b[2] * 256 + b[3]);
                result.height = AsSigned32(uint64_t(b[4]) * 16777216 + b[5] * 65536 + b[6] * 256 + b[7]);
            }
        }
    } else if (jpeg) {
        uint64_t p = 2;
        while (true) {
            result.reads.push_back({p, 9});
            if (file.Deliver(result.reads.size() - 1, p, b, 9) != 9)
                break;
            p = p + uint64_t(b[2]) * 256 + b[3] + 2;
            if (b[0] != 0xFF)
                break;
            if (p + 9 > file.claimedSize)
                break;
            if (b[1] == 0xC0 || b[1] == 0xC2) {
                result.height = b[5] * 256 + b[6];
                result.width = b[7] * 256 + b[8];
                break;
            }
        }
    }
    return result;
}

[[noreturn]] void Fail(const char* what, const FuzzFile& file)
{
    std::fprintf(stderr, "probe fault: %s (length %zu, claimed %llu, repeating %d)\n", what, file.length,
                 (unsigned long long)file.claimedSize, int(file.repeating));
    std::abort();
}

// Checks that hold whatever the model says: where each read may start and
// end, how much is asked in all, and that the walk only moves forward.
void CheckReads(const std::vector<ReadRecord>& reads, const FuzzFile& file)
{
    if (reads.empty() || !(reads[0] == ReadRecord{0, 4}))
        Fail("the first read is not the 4-byte header at 0", file);
    uint64_t asked = 0;
    for (const ReadRecord& read : reads)
        asked += read.count;
    if (reads.size() == 1)
        return;
    const ReadRecord& second = reads[1];
    if (second == ReadRecord{6, 4}) {
        // GIF: the one read that may pass the end, of a file of 9 bytes.
        if (reads.size() != 2 || file.claimedSize <= 8)
            Fail("GIF read out of place", file);
        if (asked != 8)
            Fail("GIF asked for more than 4 + 4 bytes", file);
    } else if (second == ReadRecord{16, 8}) {
        if (reads.size() != 2 || 16 + 8 > file.claimedSize)
            Fail("PNG read out of place or past the end", file);
        if (asked != 12)
            Fail("PNG asked for more than 4 + 8 bytes", file);
    } else if (second == ReadRecord{2, 9}) {
        size_t steps = reads.size() - 1;
        if (asked != 4 + 9 * uint64_t(steps))
            Fail("JPEG asked for more than 4 + 9 per step", file);
        for (size_t index = 2; index < reads.size(); ++index) {
            if (reads[index].count != 9)
                Fail("JPEG step read is not 9 bytes", file);
            if (reads[index].offset <= reads[index - 1].offset)
                Fail("JPEG step did not move forward", file);
            // After the first step every read has passed the bound test.
            if (reads[index].offset + 9 > file.claimedSize)
                Fail("JPEG step read past the end", file);
            if (!file.repeating && reads[index].offset >= file.length && file.claimedSize == file.length)
                Fail("JPEG step read starts beyond the data", file);
        }
    } else {
        Fail("second read matches no header test", file);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const unsigned char selector = data[0];
    const unsigned char* rest = data + 1;
    size_t restLength = size - 1;

    FuzzFile file = {rest, restLength, restLength, false};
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
        break;
    }
    }

    LoggingReader reader = {&file, {}};
    ByteSource source = {&reader, ReadLogged};
    ImageSize probed = ProbeImageSize(source, file.claimedSize);

    CheckReads(reader.reads, file);
    ModelResult expected = ModelProbe(file);
    if (reader.reads != expected.reads)
        Fail("read sequence differs from the header rules", file);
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
