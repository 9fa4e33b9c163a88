#include "ImageProbe.h"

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
    HeaderBlock block(source, fileSize);
    for (const FormatReader& reader : readers)
        if (reader.matches(block))
            return reader.readSize(block);
    return noImageSize;
}

ByteSource MemoryByteSource(MemoryBytes& bytes)
{
    ByteSource source = {&bytes, ReadMemory};
    return source;
}
