#define SVG_TEXT_STEPS  // the character steps' own definitions, where they are not inline
#include "XmlText.h"

#include <cstring>

SVG_REGS bool IsXmlChar(long c)
{
    return c == 9 || c == 10 || c == 13 || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

namespace {

// The name characters past ASCII as ranges of code points, U+10000 to
// U+EFFFF aside: the first eleven may start a name, the last three only
// follow. Ranges as data are a third of their tests as code.
const unsigned short nameRanges[][2] = {{0xC0, 0xD6}, {0xD8, 0xF6}, {0xF8, 0x2FF}, {0x370, 0x37D}, {0x37F, 0x1FFF},
    {0x200C, 0x200D}, {0x2070, 0x218F}, {0x2C00, 0x2FEF}, {0x3001, 0xD7FF}, {0xF900, 0xFDCF}, {0xFDF0, 0xFFFD},
    {0xB7, 0xB7}, {0x300, 0x36F}, {0x203F, 0x2040}};

}  // namespace

SVG_REGS bool IsNameChar(long c, bool start)
{
    if (c < 0x80)
        return start ? IsAsciiNameStart(int(c)) : c >= 0 && (asciiRuns.runs[c] & nameRun);
    if (c >= 0x10000)
        return c <= 0xEFFFF;
    for (int i = start ? 10 : 13; i >= 0; --i)
        if (c >= nameRanges[i][0] && c <= nameRanges[i][1])
            return true;
    return false;
}

SVG_REGS long CharCode(const char* at, const char* end)
{
    bool hex = end - at > 1 && at[1] == 'x';
    at += 1 + hex;
    if (at >= end)
        return -1;
    long code = 0;
    for (; at < end; ++at) {
        char c = *at | 32;  // a hex letter in lower case; no other character becomes one
        int digit = *at >= '0' && *at <= '9' ? *at - '0' : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0)
            return -1;
        code = code * (hex ? 16 : 10) + digit;
        if (code > 0x110000)
            code = 0x110000;
    }
    return code;
}

SVG_REGS char* PutUtf8(char* out, long c)
{
    if (c < 0x80) {
        *out++ = char(c);
        return out;
    }
    int tail = c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
    *out++ = char((0xF00 >> (tail + 1)) | (c >> (6 * tail)));
    while (tail--)
        *out++ = char(0x80 | ((c >> (6 * tail)) & 0x3F));
    return out;
}

SVG_REGS void TextBuffer::Add(const char* text) { Add(text, std::strlen(text)); }

SVG_REGS void TextBuffer::AddUtf8(long c)
{
    char bytes[4];
    Add(bytes, PutUtf8(bytes, c) - bytes);
}

const AsciiRunTable asciiRuns;

SVG_REGS XmlCursor::XmlCursor(HeaderBlock& block, unsigned char* held) : block(block), held(held)
{
    at = end = begin = held;
    *held = 0;
    size_t length = 0;
    const unsigned char* bytes = block.From(0, length);
    unsigned mark = length > 1 ? bytes[0] << 8 | bytes[1] : 0;
    bigEndian = mark == 0xFEFF;
    utf16 = bigEndian || mark == 0xFFFE;
    if (mark == 0xEFBB)
        offset = 3, ended = length < 3 || bytes[2] != 0xBF;
    else if (utf16)
        offset = 2;
}

SVG_REGS bool XmlCursor::More()
{
    before += at - begin;
    if (utf16) {
        at = end = begin = held;
        Transcode();
        return at != end;
    }
    size_t length = 0;
    const unsigned char* bytes = ended ? nullptr : block.From(offset, length);
    at = begin = bytes ? bytes : held;  // a NUL where nothing is left
    end = at + length;
    offset += length;
    ended = !bytes;
    return bytes;
}

// The next UTF-16 code unit, or -1 where no whole one is left: the text
// ends there, cut or not.
SVG_REGS long XmlCursor::Unit()
{
    const unsigned char* unit = block.At(offset, 2);
    if (!unit)
        return -1;
    offset += 2;
    return bigEndian ? (unit[0] << 8) | unit[1] : (unit[1] << 8) | unit[0];
}

// Re-encodes characters after the bytes held until the array is nearly
// full; one that does not decode ends the text with a NUL, which is no XML
// character.
SVG_REGS void XmlCursor::Transcode()
{
    unsigned char* out = held + (end - begin);
    while (!ended && out + 4 + HeaderBlock::slack <= held + heldSize) {
        long c = Unit();
        if (c == -1) {
            ended = true;
            break;
        }
        if (c >= 0xD800 && c <= 0xDBFF) {
            long low = Unit();
            c = low >= 0xDC00 && low <= 0xDFFF ? 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00) : -2;
        }
        if (!IsXmlChar(c)) {
            *out++ = 0;
            ended = true;
            break;
        }
        out = reinterpret_cast<unsigned char*>(PutUtf8(reinterpret_cast<char*>(out), c));
    }
    end = out;
    *out = 0;
}

SVG_REGS long XmlCursor::TakeChar()
{
    long c = Peek();
    if (c < 0)
        return -1;
    ++at;
    if (c >= 0x80) {
        int tail = 0;  // the lead byte's ones after its first
        while (c & (0x40 >> tail))
            ++tail;
        if (tail == 0 || c > 0xF4)
            return -1;
        static const long least[4] = {0, 0x80, 0x800, 0x10000};
        long bound = least[tail];
        c &= 0x3F >> tail;
        extra += tail;
        while (tail--) {
            int b = Peek();
            if ((b & 0xC0) != 0x80)
                return -1;
            ++at;
            c = (c << 6) | (b & 0x3F);
        }
        if (c < bound)
            return -1;
    }
    return IsXmlChar(c) ? c : -1;
}
