// A file in memory for the probe tests: a reader that checks every read
// stays inside the size the probe is told, and logs what was asked for.
#pragma once
#include "tag/ImageProbe.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

typedef std::vector<unsigned char> Bytes;

struct CountingFile {
    Bytes bytes;
    uint64_t claimedSize;  // what the probe is told; may exceed bytes.size()
    uint64_t bytesAsked = 0;
    int reads = 0;
    bool readPastClaimedEnd = false;
    std::vector<std::pair<uint64_t, size_t>> log;  // offset and count of every read
};

inline size_t ReadCounting(void* context, uint64_t offset, unsigned char* buffer, size_t count)
{
    CountingFile& file = *static_cast<CountingFile*>(context);
    ++file.reads;
    file.bytesAsked += count;
    file.log.push_back({offset, count});
    if (offset + count > file.claimedSize)
        file.readPastClaimedEnd = true;
    if (offset >= file.bytes.size())
        return 0;
    size_t delivered = std::min<uint64_t>(count, file.bytes.size() - offset);
    std::memcpy(buffer, file.bytes.data() + offset, delivered);
    return delivered;
}

inline ImageSize Probe(CountingFile& file)
{
    ByteSource source = {&file, ReadCounting};
    return ProbeImageSize(source, file.claimedSize);
}

inline ImageSize Probe(const Bytes& bytes)
{
    CountingFile file{bytes, bytes.size()};
    return Probe(file);
}
