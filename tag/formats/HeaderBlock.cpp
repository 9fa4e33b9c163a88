/*
 * Holds one block of the file and replaces it when a view needs bytes outside it, so each load
 * overwrites what earlier views point to.
 */
#include "HeaderBlock.h"

HeaderBlock::HeaderBlock(const ByteSource& source, uint64_t fileSize) : source(source), fileSize(fileSize)
{
    if (fileSize > 0)
        Load(0);
}

void HeaderBlock::Load(uint64_t offset)
{
    uint64_t left = fileSize - offset;
    size_t wanted = left < capacity ? size_t(left) : capacity;
    start = offset;
    length = source.readAt(source.context, offset, bytes, wanted);
    bytes[length] = 0;
}

const unsigned char* HeaderBlock::At(uint64_t offset, size_t count)
{
    if (count > capacity || !Inside(offset, count))
        return nullptr;
    // A view straddling the block's end reloads: with 4096 bytes held from 0, 8 bytes at 4090
    // exceed the 6 left.
    if (offset >= start && offset - start <= length && count <= length - (offset - start))
        return bytes + (offset - start);
    Load(offset);
    return length >= count ? bytes : nullptr;
}

const unsigned char* HeaderBlock::From(uint64_t offset, size_t& count)
{
    count = 0;
    if (offset >= fileSize)
        return nullptr;
    if (offset < start || offset - start >= length)
        Load(offset);
    // After a load start equals offset, so this holds only when the read delivered nothing.
    if (offset - start >= length)
        return nullptr;
    count = length - size_t(offset - start);
    return bytes + (offset - start);
}
