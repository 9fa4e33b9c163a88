// What every format model gives and what they all share, for the probe's
// fuzz target. A model is two free functions over the file's bytes as a
// whole:
//   bool IsXxx(const FileBytes& bytes)    the first bytes that name the format
//   Size XxxSize(const FileBytes& bytes)  the size a browser draws, or -1 x -1
// Each model cuts its format into parts first (markers, chunks, boxes, bits)
// as lists and runs the rules over those lists, so a wrong rule in a reader
// differs from the model instead of being copied step for step. Each model
// keeps its own format's limits; the ones here are those every format
// shares. ExifTiffModel.h (JPEG, PNG) and IsoBoxModel.h (AVIF, JPEG XL) hold
// the parts two formats read alike.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace models {

// The steps a walk takes at most (markers, chunks, boxes, blocks and
// sub-blocks); the reader then ends as if the file ended there.
const uint32_t walkStepLimit = 131072;

// Browsers draw no side of 0, and no picture whose pixels would take more
// than 2^31 - 1 bytes at 4 bytes each. The side limit keeps the product of
// the sides from overflowing before it is compared.
const uint64_t sideLimit = 0x7FFFFFFF;
const uint64_t pixelLimit = 0x7FFFFFFF / 4;

struct Size {
    int64_t width = -1, height = -1;
};

inline bool Drawable(uint64_t width, uint64_t height)
{
    return width > 0 && height > 0 && width <= sideLimit && height <= sideLimit && width * height <= pixelLimit;
}

// The size, or none when a browser would not draw it.
inline Size Drawn(uint64_t width, uint64_t height)
{
    Size size;
    if (Drawable(width, height)) {
        size.width = int64_t(width);
        size.height = int64_t(height);
    }
    return size;
}

// The file as the models see it: the size the probe is told, and the bytes
// a read can deliver, [0, end) of a pattern laid end to end (a file that
// does not repeat is its pattern once). The probe reads through a block that
// delivers every byte the file has, so a model asks only whether bytes are
// there, never how a read would go.
struct FileBytes {
    uint64_t claimedSize;
    const unsigned char* pattern;
    size_t patternLength;
    uint64_t end;

    // Whether bytes [at, at + count) exist for a read to deliver.
    bool Has(uint64_t at, uint64_t count) const { return patternLength > 0 && at <= end && count <= end - at; }

    // The byte at, or 0 where there is none (those never decide a result:
    // the rules ask Has first).
    unsigned At(uint64_t at) const
    {
        if (!Has(at, 1))
            return 0;
        return at < patternLength ? pattern[at] : pattern[at % patternLength];
    }

    // width bytes from at as one number, lowest byte first or last.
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

    // count bytes from at as text, 0 where there are none.
    std::string Text(uint64_t at, size_t count) const
    {
        std::string text;
        for (size_t i = 0; i < count; ++i)
            text += char(At(at + i));
        return text;
    }
};

}  // namespace models
