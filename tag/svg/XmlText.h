// XML text as the SVG reader sees it: the file's bytes decoded by the BOM's
// encoding (UTF-8 without one), the XML character classes, character
// references, and text kept in arrays the reader holds.
#pragma once
#include "tag/formats/HeaderBlock.h"

#include <cstddef>
#include <cstdint>

const long endOfText = -1;

bool IsXmlChar(long c);
inline bool IsBlank(long c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsNameStart(long c);
bool IsNameChar(long c);

// "#65" or "#x41" in [at, end): the character's code (at most 0x110000),
// or -1.
long CharCode(const char* at, const char* end);

// c as UTF-8 at out; returns the end.
char* PutUtf8(char* out, long c);

// Text in an array the reader holds, kept NUL-terminated: nothing is
// allocated. What does not fit is dropped and sets full.
class TextBuffer {
public:
    TextBuffer(char* data, size_t capacity) : data(data), capacity(capacity) { *data = 0; }

    void Add(char c)
    {
        if (size + 1 < capacity)
            data[size++] = c, data[size] = 0;
        else
            full = true;
    }
    void Add(const char* from, size_t count);
    void Add(const char* text);
    void AddUtf8(long c);
    void CutTo(size_t length)
    {
        size = length;
        data[size] = 0;
        full = false;
    }
    bool Is(const char* text) const;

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
    bool text = c >= 0x20 || blank;
    bool value = c >= 0x20 && c != '&' && c != '<';
    return (unsigned char)((blank ? blankRun : 0) | (name ? nameRun : 0) | (text && c != '-' ? commentRun : 0) |
           (text && c != '?' ? piRun : 0) | (text && c != '"' ? doubleQuotedRun : 0) |
           (text && c != '\'' ? singleQuotedRun : 0) | (value && c != '"' ? doubleValueRun : 0) |
           (value && c != '\'' ? singleValueRun : 0));
}

// Each ASCII character's runs, made at compile time; none for a byte of 0x80
// and above, so a scan needs no test of its own for them.
struct AsciiRunTable {
    unsigned char runs[256];
    constexpr AsciiRunTable() : runs()
    {
        for (int c = 0; c < 128; ++c)
            runs[c] = RunsOf(c);
    }
};

extern const AsciiRunTable asciiRuns;

// The file's bytes in order, through the probe's block: the next block is
// read only when the one held is used up, so a file whose root start tag ends
// in the first block costs no read beyond the probe's.
class SvgBytes {
public:
    explicit SvgBytes(HeaderBlock& block) : block(block) {}

    int Next()
    {
        if (at == end && !Refill())
            return -1;
        return *at++;
    }
    // The bytes held after the last one taken.
    const unsigned char* at = nullptr;
    const unsigned char* end = nullptr;

private:
    bool Refill();

    HeaderBlock& block;
    uint64_t offset = 0;  // of end in the file
    bool ended = false;
};

// Characters decoded by the BOM's encoding (UTF-8 without one), with one of
// lookahead. A byte sequence that does not decode to an XML character ends
// the text as broken.
class SvgText {
public:
    explicit SvgText(HeaderBlock& block);

    long Peek() const { return next; }
    long Take();
    bool Eat(long c) { return next == c && Take() == c; }
    // Takes word whole or fails: nothing else could follow where it is asked.
    bool EatWord(const char* word);
    bool SkipBlanks() { return TakeRun(blankRun, nullptr) > 0; }
    // Takes the ASCII characters of the run's class that come next, adding
    // them to out when given; returns how many.
    size_t TakeRun(AsciiRun run, TextBuffer* out);
    uint64_t Taken() const { return taken; }

private:
    int Byte();
    long Unit();
    long Decode();
    long DecodeOther();

    void NotePlain();

    SvgBytes bytes;
    int unitBytes = 1;
    bool bigEndian = false;
    bool broken = false;
    int pending[2] = {0, 0};
    int pendingCount = 0;
    bool plain = false;  // UTF-8, nothing pending, not broken: runs are taken from the block as they stand
    long next = endOfText;
    uint64_t taken = 0;
};

// The character steps: inline in each caller where the reader is built for
// speed, once in XmlText.cpp where it is built for size.
#if !defined(__OPTIMIZE_SIZE__) || defined(SVG_TEXT_STEPS)
#ifdef __OPTIMIZE_SIZE__
#define SVG_TEXT_STEP
#else
#define SVG_TEXT_STEP inline
#endif

SVG_TEXT_STEP long SvgText::Take()
{
    long c = next;
    if (c != endOfText) {
        ++taken;
        next = Decode();
    }
    return c;
}

SVG_TEXT_STEP size_t SvgText::TakeRun(AsciiRun run, TextBuffer* out)
{
    size_t count = 0;
    while ((unsigned long)next < 0x100 && (asciiRuns.runs[next] & run)) {
        if (out)
            out->Add(char(next));
        ++count;
        // The bytes after it, as they stand in the block, while they
        // stay in the run: in UTF-8 an ASCII byte is its own character.
        if (plain) {
            const unsigned char* from = bytes.at;
            const unsigned char* at = from;
            while (at != bytes.end && (asciiRuns.runs[*at] & run))
                ++at;
            if (out)
                out->Add(reinterpret_cast<const char*>(from), at - from);
            count += at - from;
            bytes.at = at;
        }
        next = Decode();
    }
    taken += count;
    return count;
}

SVG_TEXT_STEP long SvgText::Decode()
{
    // ASCII in UTF-8 is its own character.
    if (plain && bytes.at != bytes.end && (asciiRuns.runs[*bytes.at] & (commentRun | piRun)))
        return *bytes.at++;
    return DecodeOther();
}
#endif
