// Reads from the header of a GIF, PNG, JPEG, BMP, ICO/CUR, WebP, JPEG XL or
// AVIF file, or from the prolog and root start tag of an SVG file, the size a
// browser draws it at, or -1 x -1 where a browser cannot draw it (and -1 for
// a side an SVG does not have). Knows nothing of files or Win32: the caller
// hands in a reader, so the same rules run on a Win32 file handle, a memory
// buffer or a fuzzer. Each raster format's reader lives in formats/ (see
// formats/FormatReader.h for how to add one).
#pragma once
#include "formats/FormatReader.h"
#include "formats/HeaderBlock.h"

#include <cstddef>
#include <cstdint>

// fileSize is the file's full length; no read asks for a byte at or past it.
// The first read takes a block of the file's first bytes (HeaderBlock); only
// a header past it costs another read. Orientation and density are applied
// as browsers apply them (a JPEG or PNG whose Exif turns it a quarter gives
// its width and height swapped).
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
