// The one way the format readers see a file: a block of its first bytes,
// read at once, and bounds-checked views into it. Reading one block costs
// what reading a few header bytes costs, so a reader may look as far into
// the block as its rules need; only bytes past the block cost another read.
#pragma once
#include <cstddef>
#include <cstdint>

// Reads up to count bytes at offset into buffer and returns how many it
// delivered (fewer at the end of the file or on a read error).
struct ByteSource {
    void* context;
    size_t (*readAt)(void* context, uint64_t offset, unsigned char* buffer, size_t count);
};

class HeaderBlock {
public:
    // The most bytes one read takes, and so the most one view can span.
    static constexpr size_t capacity = 4096;

    // A view's bytes are followed by a NUL, so a scan that stops at one needs
    // no test of the view's end, and slack bytes in all past the view are
    // readable (those after the NUL mean nothing), so a short run may be
    // copied in one move of that many.
    static constexpr size_t slack = 16;

    // Reads the first block: capacity bytes, or the whole file if smaller.
    HeaderBlock(const ByteSource& source, uint64_t fileSize);

    uint64_t FileSize() const { return fileSize; }

    // count bytes (at most capacity) at offset, or nullptr when they are not
    // all inside the file or a read delivered fewer. Bytes outside the block
    // held cost one read of a new block starting at offset. The view lasts
    // until the next call: copy out what is needed before asking again.
    const unsigned char* At(uint64_t offset, size_t count);

    // The bytes held from offset to the end of the block, for a reader that
    // walks the file in order: count is set to how many. offset outside the
    // block held costs one read of a new block starting there. nullptr (count
    // 0) at the end of the file or when that read delivered nothing.
    const unsigned char* From(uint64_t offset, size_t& count);

    // Whether count bytes at offset lie inside the file (nothing is read).
    bool Inside(uint64_t offset, uint64_t count) const { return offset <= fileSize && count <= fileSize - offset; }

private:
    void Load(uint64_t offset);

    ByteSource source;
    uint64_t fileSize;
    uint64_t start = 0;   // file offset of bytes[0]
    size_t length = 0;    // bytes the last read delivered
    unsigned char bytes[capacity + slack];
};
