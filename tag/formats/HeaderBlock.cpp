#include "HeaderBlock.h"

HeaderBlock::HeaderBlock(const ByteSource& source, uint64_t fileSize) : source(source), fileSize(fileSize)
{
    size_t first = fileSize < capacity ? size_t(fileSize) : capacity;
    if (first > 0)
        length = source.readAt(source.context, 0, bytes, first);
}

const unsigned char* HeaderBlock::At(uint64_t offset, size_t count)
{
    if (count > capacity || !Inside(offset, count))
        return nullptr;
    if (offset >= start && offset - start <= length && count <= length - (offset - start))
        return bytes + (offset - start);
    uint64_t left = fileSize - offset;
    size_t wanted = left < capacity ? size_t(left) : capacity;
    start = offset;
    length = source.readAt(source.context, offset, bytes, wanted);
    return length >= count ? bytes : nullptr;
}
