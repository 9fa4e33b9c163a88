// Fuzzes the command-line cutting, over ANSI bytes and over UTF-16 units,
// against a model in another shape: the rules as one regular expression over
// the line's units classed as blank, tab, quote or other, and the quote rule
// as a cut of the tail string.
//
// Input: one selector byte, then the command line. With the selector's low
// bit clear the line is bytes; with it set, UTF-16 units of two bytes each,
// low byte first. The line ends at the first zero unit, as the system's does.
#include "app/CommandLine.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

namespace {

// Only whole units 0020, 0009 and 0022 are blank, tab and quote; any other
// unit (one whose low byte is 20, say) is an ordinary character.
template <typename Char>
std::string Classes(const std::basic_string<Char>& line)
{
    std::string classes;
    for (Char unit : line) {
        unsigned value = unsigned(static_cast<typename std::make_unsigned<Char>::type>(unit));
        classes += value == 0x20 ? ' ' : value == 0x09 ? '\t' : value == 0x22 ? '"' : 'x';
    }
    return classes;
}

// Blanks, then a quoted name (up to a quote, a tab or the end, the closing
// quote taken with it) or a bare one (up to a blank or tab), then blanks: the
// tail starts where this match ends.
size_t ModelTailStart(const std::string& classes)
{
    static const std::regex programName("^[ \\t]*(\"[^\"\\t]*\"?|[^ \\t]*)[ \\t]*");
    std::smatch match;
    std::regex_search(classes, match, programName);
    return size_t(match.length(0));
}

template <typename Char>
std::basic_string<Char> ModelPath(const std::basic_string<Char>& tail)
{
    if (tail.empty() || tail.front() != Char('"'))
        return tail;
    // The first unit goes, and so does the last, whatever it is; a lone quote
    // is both and leaves nothing.
    return tail.size() == 1 ? std::basic_string<Char>() : tail.substr(1, tail.size() - 2);
}

template <typename Char>
std::string Shown(const std::basic_string<Char>& text)
{
    std::string shown;
    for (Char unit : text) {
        unsigned value = unsigned(static_cast<typename std::make_unsigned<Char>::type>(unit));
        char hex[8];
        std::snprintf(hex, sizeof hex, value >= 0x20 && value < 0x7F ? "%c" : "<%02X>", value);
        shown += hex;
    }
    return shown;
}

template <typename Char>
[[noreturn]] void Fail(const char* what, const std::basic_string<Char>& line)
{
    std::fprintf(stderr, "command-line fault (%zu-byte units): %s\n  line: [%s]\n", sizeof(Char), what,
                 Shown(line).c_str());
    std::abort();
}

template <typename Char>
void Check(const std::basic_string<Char>& line)
{
    // An exact-size copy, so reading past its terminator trips AddressSanitizer.
    std::vector<Char> buffer(line.begin(), line.end());
    buffer.push_back(Char(0));
    const Char* tail = FindCommandTail(static_cast<const Char*>(buffer.data()));
    if (tail < buffer.data() || tail > buffer.data() + line.size())
        Fail("tail outside the command line", line);
    size_t expectedStart = ModelTailStart(Classes(line));
    if (size_t(tail - buffer.data()) != expectedStart)
        Fail("tail starts elsewhere than the rule says", line);

    std::basic_string<Char> tailText = line.substr(expectedStart);
    if (tailText.empty())
        return;  // no tail: the program opens its windows, the path rule is not used
    std::vector<Char> writable(tailText.begin(), tailText.end());
    writable.push_back(Char(0));
    const Char* path = PathFromTail(writable.data());
    if (path < writable.data() || path > writable.data() + tailText.size())
        Fail("path outside the tail", line);
    if (std::basic_string<Char>(path) != ModelPath(tailText))
        Fail("path differs from the quote rule", line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t* bytes = data + 1;
    size_t count = size - 1;
    if (data[0] & 1) {
        std::u16string line;
        for (size_t index = 0; index + 1 < count; index += 2) {
            char16_t unit = char16_t(bytes[index] | (bytes[index + 1] << 8));
            if (unit == 0)
                break;
            line += unit;
        }
        Check(line);
    } else {
        const uint8_t* nul = static_cast<const uint8_t*>(std::memchr(bytes, 0, count));
        Check(std::string(reinterpret_cast<const char*>(bytes), nul ? size_t(nul - bytes) : count));
    }
    return 0;
}
