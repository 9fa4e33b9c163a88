#include "ImageProbe.h"

#include "svg/SvgSize.h"
#include "formats/AvifSize.h"
#include "formats/BmpSize.h"
#include "formats/GifSize.h"
#include "formats/HeaderBlock.h"
#include "formats/IcoSize.h"
#include "formats/JpegSize.h"
#include "formats/JxlSize.h"
#include "formats/PngSize.h"
#include "formats/WebpSize.h"

#include <cstring>

namespace {

// Tried in order; the first whose signature matches decides.
const FormatReader readers[] = {
    {IsGif, ReadGifSize},
    {IsPng, ReadPngSize},
    {IsJpeg, ReadJpegSize},
    {IsBmp, ReadBmpSize},
    {IsIco, ReadIcoSize},
    {IsWebp, ReadWebpSize},
    {IsJxl, ReadJxlSize},
    {IsAvif, ReadAvifSize},
};

size_t ReadMemory(void* context, uint64_t offset, unsigned char* buffer, size_t count)
{
    const MemoryBytes& bytes = *static_cast<const MemoryBytes*>(context);
    if (offset >= bytes.size)
        return 0;
    size_t available = bytes.size - size_t(offset);
    size_t delivered = count < available ? count : available;
    std::memcpy(buffer, bytes.data + offset, delivered);
    return delivered;
}

}  // namespace

ImageSize ProbeImageSize(const ByteSource& source, uint64_t fileSize)
{
    return ProbeImageSize(source, fileSize, otherImageName);
}

// A raster signature decides whatever the name; only a file that has none
// and is named as an SVG is read by the SVG rules.
ImageSize ProbeImageSize(const ByteSource& source, uint64_t fileSize, ImageName name)
{
    HeaderBlock block(source, fileSize);
    for (const FormatReader& reader : readers)
        if (reader.matches(block))
            return reader.readSize(block);
    return name == svgImageName ? ReadSvgSize(block) : noImageSize;
}

ImageName ImageNameOf(const wchar_t* path)
{
    size_t length = 0;
    while (path[length])
        ++length;
    // The name's last five units, lower-cased in ASCII, before ".svg" or ".svgz".
    wchar_t tail[6] = {0, 0, 0, 0, 0, 0};
    for (size_t i = 0; i < 5 && i < length; ++i) {
        wchar_t c = path[length - 1 - i];
        tail[4 - i] = c >= L'A' && c <= L'Z' ? wchar_t(c + 32) : c;
    }
    bool svg = tail[1] == L'.' && tail[2] == L's' && tail[3] == L'v' && tail[4] == L'g';
    bool svgz = tail[0] == L'.' && tail[1] == L's' && tail[2] == L'v' && tail[3] == L'g' && tail[4] == L'z';
    return svg || svgz ? svgImageName : otherImageName;
}

ByteSource MemoryByteSource(MemoryBytes& bytes)
{
    ByteSource source = {&bytes, ReadMemory};
    return source;
}
