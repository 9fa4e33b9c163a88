// Reads an image's width and height from the first bytes of a GIF, PNG or
// JPEG file, or from the prolog and root start tag of an SVG file. Knows nothing of files or Win32: the caller hands in a reader,
// so the same rules run on a Win32 file handle, a memory buffer or a fuzzer.
#pragma once
#include <cstddef>
#include <cstdint>

// Reads up to count bytes at offset into buffer and returns how many it
// delivered (fewer at the end of the file or on a read error).
struct ByteSource {
    void* context;
    size_t (*readAt)(void* context, uint64_t offset, unsigned char* buffer, size_t count);
};

struct ImageSize {
    int32_t width;   // -1 when no header test found it
    int32_t height;
};

// fileSize is the file's full length; every size limit of the header tests is
// checked against it, and no read asks for a byte at or past it. A JPEG whose
// Exif orientation (5 to 8) turns it a quarter gives its frame's width and
// height swapped, as browsers draw it.
ImageSize ProbeImageSize(const ByteSource& source, uint64_t fileSize);

// Browsers take an SVG by its name's type: a file named .svg or .svgz (any
// case) that carries no raster signature is read by the SVG rules.
enum ImageName { otherImageName, svgImageName };
ImageName ImageNameOf(const wchar_t* path);
ImageSize ProbeImageSize(const ByteSource& source, uint64_t fileSize, ImageName name);

// A ByteSource over bytes in memory, for tests, fuzzing and benchmarks.
struct MemoryBytes {
    const unsigned char* data;
    size_t size;
};
ByteSource MemoryByteSource(MemoryBytes& bytes);
