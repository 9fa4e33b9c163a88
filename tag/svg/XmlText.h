// XML text as the SVG reader sees it: the file's bytes decoded by the BOM's
// encoding (UTF-8 without one), the XML character classes, character
// references, and text kept in arrays the reader holds.
#pragma once
#include "RegisterArguments.h"
#include "tag/formats/HeaderBlock.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

SVG_REGS bool IsXmlChar(long c);
inline bool IsAsciiNameStart(int c) { return ((c | 32) >= 'a' && (c | 32) <= 'z') || c == '_' || c == ':'; }
// A name's character; with start, one that may start it.
SVG_REGS bool IsNameChar(long c, bool start = false);

// "#65" or "#x41" in [at, end): the character's code (at most 0x110000),
// or -1.
SVG_REGS long CharCode(const char* at, const char* end);

// c as UTF-8 at out; returns the end.
SVG_REGS char* PutUtf8(char* out, long c);

// Text in an array the reader holds, kept NUL-terminated: nothing is
// allocated. What does not fit is dropped and sets full.
class TextBuffer {
public:
    SVG_REGS TextBuffer(char* data, size_t capacity);

    SVG_REGS void Add(char c)
    {
        if (size + 1 < capacity)
            data[size++] = c, data[size] = 0;
        else
            full = true;
    }
    SVG_REGS void Add(const char* from, size_t count);
    // The same, from an array readable HeaderBlock::slack bytes past from.
    SVG_REGS void AddRun(const unsigned char* from, size_t count);
    SVG_REGS void Add(const char* text);
    SVG_REGS void AddUtf8(long c);
    SVG_REGS void CutTo(size_t length)
    {
        size = length;
        data[size] = 0;
        full = false;
    }
    SVG_REGS bool Is(const char* text) const;

    char* const data;
    const size_t capacity;
    size_t size = 0;
    bool full = false;
};

// The ASCII characters a run of text may hold, one bit a class: a run is
// taken byte by byte from the block, without decoding each.
enum AsciiRun : unsigned char {
    blankRun = 1,            // space, tab, LF, CR
    nameRun = 2,             // name characters
    commentRun = 4,          // XML characters but '-'
    piRun = 8,               // XML characters but '?'
    doubleQuotedRun = 16,    // XML characters but '"'
    singleQuotedRun = 32,    // XML characters but '\''
    doubleValueRun = 64,     // an attribute value's: XML characters but '"', '&', '<', tab, LF and CR
    singleValueRun = 128,    // the same with '\''
};

constexpr unsigned char RunsOf(int c)
{
    bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
    bool name = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                c == ':' || c == '-' || c == '.';
    bool text = (c >= 0x20 && c < 0x80) || blank;
    bool value = c >= 0x20 && c < 0x80 && c != '&' && c != '<';
    return (unsigned char)((blank ? blankRun : 0) | (name ? nameRun : 0) | (text && c != '-' ? commentRun : 0) |
           (text && c != '?' ? piRun : 0) | (text && c != '"' ? doubleQuotedRun : 0) |
           (text && c != '\'' ? singleQuotedRun : 0) | (value && c != '"' ? doubleValueRun : 0) |
           (value && c != '\'' ? singleValueRun : 0));
}

// Each byte's runs, made at compile time; a byte of 0x80 and above is in
// none. Where the reader is built for size the table holds ASCII alone and a
// scan tests a byte's top bit before it looks (128 bytes fewer); built for
// speed, it holds every byte and a scan tests nothing else.
#ifdef __OPTIMIZE_SIZE__
const int runTableSize = 128;
#else
const int runTableSize = 256;
#endif

struct AsciiRunTable {
    unsigned char runs[runTableSize];
    constexpr AsciiRunTable() : runs()
    {
        for (int c = 0; c < runTableSize; ++c)
            runs[c] = RunsOf(c);
    }
};

extern const AsciiRunTable asciiRuns;

// The text as UTF-8 bytes, scanned in place: a UTF-8 file's bytes as they
// stand in the probe's block (the next block read only when the one held is
// used up), a UTF-16 file's characters re-encoded into an array of its own.
// A byte of 0x80 and above starts a character that is decoded only where it
// is met; bytes that decode to no XML character are taken as none, so no
// markup can be read past them. The bytes held always end in a NUL, which is
// in no run, so a scan needs no test of where they end.
class XmlCursor {
public:
    // held: room for a UTF-16 file's characters re-encoded, their NUL and
    // the block's slack, an array of the caller's, so the cursor's own
    // members stay few bytes from its owner's.
    static const size_t heldSize = 256;
    SVG_REGS XmlCursor(HeaderBlock& block, unsigned char* held);

    // The byte at the cursor, or -1 at the end of the text.
    SVG_REGS int Peek();
    SVG_REGS bool Eat(int c);
    // Takes word whole or fails: nothing else could follow where it is asked.
    SVG_REGS bool EatWord(const char* word);
    SVG_REGS bool SkipBlanks();
    // Takes the ASCII characters of the run's class that come next, adding
    // them to out when given; returns how many.
    SVG_REGS size_t TakeRun(AsciiRun run, TextBuffer* out);
    // Takes the character at the cursor; -1 at the end of the text or where
    // the bytes there are no XML character (some of them may be taken).
    SVG_REGS long TakeChar();
    // Characters taken so far, modulo the size type: only the difference of
    // two counts is used.
    SVG_REGS size_t Taken() const { return before + (at - begin) - extra; }

private:
    SVG_REGS bool More();
    SVG_REGS void Transcode();
    SVG_REGS long Unit();

    HeaderBlock& block;
    const unsigned char* at = nullptr;
    const unsigned char* end = nullptr;
    const unsigned char* begin = nullptr;  // of the array at points into
    size_t before = 0;                     // bytes taken before begin
    size_t extra = 0;                      // bytes past the first of each character taken
    uint64_t offset = 0;                   // in the file, of the next byte to fetch
    bool utf16 = false;
    bool bigEndian = false;
    bool ended = false;  // no byte left to fetch, or the text is broken
    unsigned char* const held;
};

// The scan of a run: inline in each caller where the reader is built for
// speed, once in XmlText.cpp where it is built for size.
#if !defined(__OPTIMIZE_SIZE__) || defined(SVG_TEXT_STEPS)
#ifdef __OPTIMIZE_SIZE__
#define SVG_TEXT_STEP
#else
#define SVG_TEXT_STEP inline
#endif

SVG_TEXT_STEP SVG_REGS TextBuffer::TextBuffer(char* data, size_t capacity) : data(data), capacity(capacity)
{
    *data = 0;
}

SVG_TEXT_STEP SVG_REGS int XmlCursor::Peek() { return at != end || More() ? *at : -1; }

SVG_TEXT_STEP SVG_REGS bool XmlCursor::Eat(int c)
{
    if (Peek() != c)
        return false;
    ++at;
    return true;
}

SVG_TEXT_STEP SVG_REGS bool TextBuffer::Is(const char* text) const { return !full && std::strcmp(data, text) == 0; }

SVG_TEXT_STEP SVG_REGS bool XmlCursor::EatWord(const char* word)
{
    while (*word)
        if (!Eat((unsigned char)*word++))
            return false;
    return true;
}

SVG_TEXT_STEP SVG_REGS bool XmlCursor::SkipBlanks() { return TakeRun(blankRun, nullptr) > 0; }

SVG_TEXT_STEP SVG_REGS void TextBuffer::Add(const char* from, size_t count)
{
    size_t room = capacity - 1 - size;
    if (count > room)
        count = room, full = true;
    std::memcpy(data + size, from, count);
    size += count;
    data[size] = 0;
}

// Built for speed, a run as short as the slack is copied in one move of
// that many bytes, the ones past it overwritten later: no call, and no test
// of its length.
SVG_TEXT_STEP SVG_REGS void TextBuffer::AddRun(const unsigned char* from, size_t count)
{
#ifndef __OPTIMIZE_SIZE__
    const size_t move = HeaderBlock::slack;
    if (count <= move && capacity - 1 - size >= move) {
        std::memcpy(data + size, from, move);
        size += count;
        data[size] = 0;
        return;
    }
#endif
    Add(reinterpret_cast<const char*>(from), count);
}

SVG_TEXT_STEP SVG_REGS size_t XmlCursor::TakeRun(AsciiRun run, TextBuffer* out)
{
    size_t count = 0;
    for (;;) {
        // Locals, not the members: a byte read could alias them.
        const unsigned char* const from = at;
        const unsigned char* next = from;
        const unsigned char* runs = asciiRuns.runs;
#ifdef __OPTIMIZE_SIZE__
        while (*next < 0x80 && (runs[*next] & run))
            ++next;
#else
        // Four bytes a step: each is read only after the one before it was
        // in the run, so no read passes the NUL at the end.
        for (;; next += 4) {
            if (!(runs[next[0]] & run))
                break;
            if (!(runs[next[1]] & run)) {
                next += 1;
                break;
            }
            if (!(runs[next[2]] & run)) {
                next += 2;
                break;
            }
            if (!(runs[next[3]] & run)) {
                next += 3;
                break;
            }
        }
#endif
        at = next;
        count += next - from;
        if (out)
            out->AddRun(from, next - from);
        if (next != end || !More())
            return count;
    }
}
#endif
