#include "WebpSize.h"

#include "ByteOrder.h"
#include "HeaderBlock.h"

#include <cstring>

namespace {

const uint64_t firstChunkAt = 12;
const uint64_t chunkHeaderLength = 8;
const uint32_t maxRiffSize = 0xFFFFFFF6;  // the largest form decoders accept
const uint32_t lossyHeaderLength = 10;    // frame tag, start code, sizes
const uint32_t losslessHeaderLength = 5;  // signature, sizes and version
const uint32_t extendedHeaderLength = 10;
const uint32_t animationHeaderLength = 6;
const uint32_t frameHeaderLength = 16;    // offsets, sizes, duration, flags
const unsigned animationFlag = 0x02;
const unsigned reservedFlags = 0xC1;

bool Is(const unsigned char* fourcc, const char* name) { return std::memcmp(fourcc, name, 4) == 0; }

struct Chunk {
    unsigned char fourcc[4];
    uint64_t dataAt;
    uint32_t size;
    uint64_t end;  // past its padding byte
};

enum class Walk { goesOn, cut, broken };

// The chunk at position: cut when the file ends inside its header, broken
// when it runs past the form's end.
Walk ReadChunk(HeaderBlock& block, uint64_t position, uint64_t formEnd, Chunk& chunk)
{
    const unsigned char* header = block.At(position, chunkHeaderLength);
    if (position + chunkHeaderLength > formEnd)
        return Walk::broken;
    if (!header)
        return Walk::cut;
    std::memcpy(chunk.fourcc, header, 4);
    chunk.size = LittleEndian32(header + 4);
    chunk.dataAt = position + chunkHeaderLength;
    chunk.end = chunk.dataAt + chunk.size + (chunk.size & 1);
    return chunk.end > formEnd ? Walk::broken : Walk::goesOn;
}

struct Bitstream {
    Walk walk;
    uint32_t width, height;
};

// The size a VP8 or VP8L bitstream codes, with the checks its decoder makes
// on the frame header.
Bitstream ReadBitstream(HeaderBlock& block, const Chunk& chunk)
{
    Bitstream stream = {Walk::broken, 0, 0};
    if (Is(chunk.fourcc, "VP8 ")) {
        // The header may run on past a short chunk; the partition size
        // check refuses most such chunks.
        const unsigned char* header = block.At(chunk.dataAt, lossyHeaderLength);
        if (!header)
            return {Walk::cut, 0, 0};
        uint32_t tag = LittleEndian24(header);
        bool keyFrame = (tag & 1) == 0, shown = (tag >> 4) & 1;
        if (!keyFrame || ((tag >> 1) & 7) > 3 || !shown || (tag >> 5) >= chunk.size ||
            std::memcmp(header + 3, "\x9D\x01\x2A", 3) != 0)
            return stream;
        // The top two bits of each side are scaling codes.
        stream.width = LittleEndian16(header + 6) & 0x3FFF;
        stream.height = LittleEndian16(header + 8) & 0x3FFF;
        if (stream.width != 0 && stream.height != 0)
            stream.walk = Walk::goesOn;
        return stream;
    }
    if (chunk.size < losslessHeaderLength)
        return stream;
    const unsigned char* header = block.At(chunk.dataAt, losslessHeaderLength);
    if (!header)
        return {Walk::cut, 0, 0};
    uint32_t fields = LittleEndian32(header + 1);
    if (header[0] != 0x2F || (fields >> 29) != 0)
        return stream;
    return {Walk::goesOn, (fields & 0x3FFF) + 1, ((fields >> 14) & 0x3FFF) + 1};
}

bool IsBitstream(const unsigned char* fourcc) { return Is(fourcc, "VP8 ") || Is(fourcc, "VP8L"); }

struct Canvas {
    uint32_t width, height;
    bool animated;
};

// An ANMF chunk: its offsets, then an optional ALPH and the frame's bitstream,
// whose own size (not the ANMF's) must fit the canvas at those offsets.
Walk ReadAnimationFrame(HeaderBlock& block, const Chunk& frame, const Canvas& canvas)
{
    if (frame.size < frameHeaderLength)
        return Walk::broken;
    const unsigned char* header = block.At(frame.dataAt, 6);
    if (!header)
        return Walk::cut;
    uint64_t left = uint64_t(LittleEndian24(header)) * 2, top = uint64_t(LittleEndian24(header + 3)) * 2;
    const uint64_t frameEnd = frame.dataAt + frame.size;
    Chunk inner;
    Walk walk = ReadChunk(block, frame.dataAt + frameHeaderLength, frameEnd, inner);
    const bool alpha = walk == Walk::goesOn && Is(inner.fourcc, "ALPH");
    if (alpha)
        walk = ReadChunk(block, inner.end, frameEnd, inner);
    if (walk != Walk::goesOn)
        return walk;
    if (!IsBitstream(inner.fourcc) || (alpha && Is(inner.fourcc, "VP8L")))
        return Walk::broken;  // VP8L carries its own alpha
    Bitstream stream = ReadBitstream(block, inner);
    if (stream.walk != Walk::goesOn)
        return stream.walk;
    return left + stream.width <= canvas.width && top + stream.height <= canvas.height ? Walk::goesOn : Walk::broken;
}

}  // namespace

bool IsWebp(HeaderBlock& block)
{
    const unsigned char* head = block.At(0, firstChunkAt);
    return head && Is(head, "RIFF") && Is(head + 8, "WEBP");
}

// The RIFF form's chunks, each inside the form. A first chunk VP8 or VP8L
// gives its bitstream's size; VP8X gives its canvas, and then a still image
// must hold one bitstream of the canvas's size, an animation ANIM and then
// ANMF frames inside the canvas. The walk goes to the form's end, which may
// lie past the file's: a file that ends after the canvas keeps it.
ImageSize ReadWebpSize(HeaderBlock& block)
{
    const unsigned char* head = block.At(0, firstChunkAt);
    if (!head || LittleEndian32(head + 4) > maxRiffSize)
        return noImageSize;
    const uint64_t formEnd = chunkHeaderLength + LittleEndian32(head + 4);
    Chunk chunk;
    if (ReadChunk(block, firstChunkAt, formEnd, chunk) != Walk::goesOn)
        return noImageSize;

    Canvas canvas = {0, 0, false};
    bool frameSeen = false, animationSeen = false, alphaSeen = false;
    if (IsBitstream(chunk.fourcc)) {
        Bitstream stream = ReadBitstream(block, chunk);
        if (stream.walk != Walk::goesOn)
            return noImageSize;
        canvas = {stream.width, stream.height, false};
        frameSeen = true;
    } else if (Is(chunk.fourcc, "VP8X")) {
        const unsigned char* fields = chunk.size == extendedHeaderLength ? block.At(chunk.dataAt, extendedHeaderLength)
                                                                          : nullptr;
        if (!fields || (fields[0] & reservedFlags) != 0)
            return noImageSize;
        canvas = {LittleEndian24(fields + 4) + 1, LittleEndian24(fields + 7) + 1, (fields[0] & animationFlag) != 0};
    } else {
        return noImageSize;
    }
    const bool simple = frameSeen;
    const ImageSize size = DrawnSize(canvas.width, canvas.height);

    uint64_t position = chunk.end;
    for (uint32_t step = 0; position < formEnd && step < maxWalkSteps; ++step) {
        Walk walk = ReadChunk(block, position, formEnd, chunk);
        if (walk == Walk::cut)
            return size;
        if (walk == Walk::broken)
            return noImageSize;
        position = chunk.end;
        if (simple)
            continue;  // past a simple file's frame, only the chunks' bounds count
        const unsigned char* fourcc = chunk.fourcc;
        if (Is(fourcc, "ALPH") || IsBitstream(fourcc)) {
            if (canvas.animated || frameSeen || (alphaSeen && Is(fourcc, "VP8L")))
                return noImageSize;
            alphaSeen = Is(fourcc, "ALPH");
            if (alphaSeen)
                continue;
            Bitstream stream = ReadBitstream(block, chunk);
            if (stream.walk == Walk::cut)
                return size;
            if (stream.walk == Walk::broken || stream.width != canvas.width || stream.height != canvas.height)
                return noImageSize;
            frameSeen = true;
        } else if (Is(fourcc, "ANIM")) {
            if (!canvas.animated || chunk.size < animationHeaderLength)
                return noImageSize;
            animationSeen = true;
        } else if (Is(fourcc, "ANMF")) {
            if (!animationSeen)
                return noImageSize;
            Walk frame = ReadAnimationFrame(block, chunk, canvas);
            if (frame == Walk::cut)
                return size;
            if (frame == Walk::broken)
                return noImageSize;
            frameSeen = true;
        }
    }
    // A walk cut short by its bound ends as if the file ended there.
    return frameSeen || position < formEnd ? size : noImageSize;
}
