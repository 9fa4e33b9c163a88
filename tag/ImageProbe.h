// Reads an image's width and height from the first bytes of a GIF, PNG,
// JPEG, BMP, ICO/CUR, WebP, JPEG XL or AVIF file. Knows nothing of files or
// Win32: the caller hands in a reader, so the same rules run on a Win32 file
// handle, a memory buffer or a fuzzer.
// Each format's reader lives in formats/ (see formats/FormatReader.h).
#pragma once
#include "formats/FormatReader.h"
#include "formats/HeaderBlock.h"

#include <cstddef>
#include <cstdint>

// fileSize is the file's full length; no read asks for a byte at or past it.
// The first read takes a block of the file's first bytes (HeaderBlock); only
// a header past it costs another read. A JPEG whose Exif orientation (5 to 8)
// turns it a quarter gives its frame's width and height swapped, as browsers
// draw it.
ImageSize ProbeImageSize(const ByteSource& source, uint64_t fileSize);

// A ByteSource over bytes in memory, for tests, fuzzing and benchmarks.
struct MemoryBytes {
    const unsigned char* data;
    size_t size;
};
ByteSource MemoryByteSource(MemoryBytes& bytes);
