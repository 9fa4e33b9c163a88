#define SVG_TEXT_STEPS  // the character steps' own definitions, where they are not inline
#include "XmlText.h"

#include <cstring>

bool IsXmlChar(long c)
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

bool InNameRanges(long c, int count)
{
    if (c >= 0x10000)
        return c <= 0xEFFFF;
    for (int i = 0; i < count; ++i)
        if (c >= nameRanges[i][0] && c <= nameRanges[i][1])
            return true;
    return false;
}

}  // namespace

bool IsNameStart(long c)
{
    return c < 0x80 ? ((c | 32) >= 'a' && (c | 32) <= 'z') || c == '_' || c == ':' : InNameRanges(c, 11);
}

bool IsNameChar(long c)
{
    return c < 0x80 ? c >= 0 && (asciiRuns.runs[c] & nameRun) : InNameRanges(c, 14);
}

long CharCode(const char* at, const char* end)
{
    bool hex = end - at > 1 && at[1] == 'x';
    at += 1 + hex;
    if (at >= end)
        return -1;
    long code = 0;
    for (; at < end; ++at) {
        char c = *at >= 'A' && *at <= 'Z' ? char(*at + 32) : *at;
        int digit = c >= '0' && c <= '9' ? c - '0' : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0)
            return -1;
        code = code * (hex ? 16 : 10) + digit;
        if (code > 0x110000)
            code = 0x110000;
    }
    return code;
}

char* PutUtf8(char* out, long c)
{
    if (c < 0x80) {
        *out++ = char(c);
        return out;
    }
    int tail = c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
    *out++ = char((0xF00 >> tail) | (c >> (6 * tail)));
    while (tail--)
        *out++ = char(0x80 | ((c >> (6 * tail)) & 0x3F));
    return out;
}

void TextBuffer::Add(const char* from, size_t count)
{
    size_t room = capacity - 1 - size;
    if (count > room)
        count = room, full = true;
    std::memcpy(data + size, from, count);
    size += count;
    data[size] = 0;
}

void TextBuffer::Add(const char* text) { Add(text, std::strlen(text)); }

void TextBuffer::AddUtf8(long c)
{
    char bytes[4];
    Add(bytes, PutUtf8(bytes, c) - bytes);
}

bool TextBuffer::Is(const char* text) const { return !full && std::strcmp(data, text) == 0; }


bool SvgBytes::Refill()
{
    if (ended)
        return false;
    size_t length = 0;
    at = block.From(offset, length);
    end = at + length;
    offset += length;
    ended = !at;
    return !ended;
}

const AsciiRunTable asciiRuns;

void SvgText::NotePlain() { plain = unitBytes == 1 && pendingCount == 0 && !broken; }

SvgText::SvgText(HeaderBlock& block) : bytes(block)
{
    int first = bytes.Next(), second = bytes.Next();
    if (first == 0xFF && second == 0xFE)
        unitBytes = 2;
    else if (first == 0xFE && second == 0xFF)
        unitBytes = 2, bigEndian = true;
    else if (first == 0xEF && second == 0xBB && bytes.Next() != 0xBF)
        broken = true;
    else if (!(first == 0xEF && second == 0xBB))
        pending[0] = first, pending[1] = second, pendingCount = 2;
    NotePlain();
    next = Decode();
}

bool SvgText::EatWord(const char* word)
{
    while (*word)
        if (!Eat((unsigned char)*word++))
            return false;
    return true;
}

int SvgText::Byte()
{
    if (pendingCount > 0) {
        int b = pending[2 - pendingCount--];
        NotePlain();
        return b;
    }
    return bytes.Next();
}

long SvgText::Unit()
{
    if (unitBytes == 1)
        return Byte();
    int a = Byte(), b = Byte();
    if (a < 0 || b < 0)
        return a < 0 ? endOfText : -2;
    return bigEndian ? (a << 8) | b : (b << 8) | a;
}

long SvgText::DecodeOther()
{
    if (broken)
        return endOfText;
    long c = Unit();
    if (c == endOfText)
        return c;
    if (unitBytes == 2 && c >= 0xD800 && c <= 0xDBFF) {
        long low = Unit();
        c = low >= 0xDC00 && low <= 0xDFFF ? 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00) : -2;
    } else if (unitBytes == 1 && c >= 0x80) {
        int tail = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        const long least[4] = {0, 0x80, 0x800, 0x10000};
        c = tail == 0 || c > 0xF4 ? -2 : c & (0x3F >> tail);
        for (int i = 0; i < tail && c >= 0; ++i) {
            int b = Byte();
            c = (b & 0xC0) == 0x80 ? (c << 6) | (b & 0x3F) : -2;
        }
        if (c >= 0 && c < least[tail])
            c = -2;
    }
    if (!IsXmlChar(c)) {
        broken = true, plain = false;
        return endOfText;
    }
    return c;
}
