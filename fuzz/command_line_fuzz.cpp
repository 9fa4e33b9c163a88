// Fuzzes the command-line cutting against a plain model written with
// indices: the tail's start, and the path the quote rule makes of it.
//
// Input: the command line; it ends at the first NUL, as the system's does.
#include "app/CommandLine.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

size_t ModelTailStart(const std::string& line)
{
    size_t i = 0;
    while (i < line.size() && IsBlank(line[i]))
        ++i;
    if (i < line.size() && line[i] == '"') {
        ++i;
        while (i < line.size() && line[i] != '"' && line[i] != '\t')
            ++i;
        if (i < line.size() && line[i] == '"')
            ++i;
    } else {
        while (i < line.size() && !IsBlank(line[i]))
            ++i;
    }
    while (i < line.size() && IsBlank(line[i]))
        ++i;
    return i;
}

std::string ModelPath(const std::string& tail)
{
    if (tail.empty() || tail[0] != '"')
        return tail;
    // The first byte goes, and so does the last, whatever it is; a lone quote
    // is both and leaves nothing.
    if (tail.size() == 1)
        return std::string();
    return tail.substr(1, tail.size() - 2);
}

[[noreturn]] void Fail(const char* what, const std::string& line)
{
    std::fprintf(stderr, "command-line fault: %s\n  line: [%s]\n", what, line.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint8_t* nul = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    std::string line(reinterpret_cast<const char*>(data), nul ? size_t(nul - data) : size);

    // An exact-size copy, so reading past its NUL trips AddressSanitizer.
    std::vector<char> buffer(line.begin(), line.end());
    buffer.push_back('\0');
    const char* tail = FindCommandTail(buffer.data());
    if (tail < buffer.data() || tail > buffer.data() + line.size())
        Fail("tail outside the command line", line);
    size_t expectedStart = ModelTailStart(line);
    if (size_t(tail - buffer.data()) != expectedStart)
        Fail("tail starts elsewhere than the rule says", line);

    std::string tailText = line.substr(expectedStart);
    if (tailText.empty())
        return 0;  // no tail: the program opens its windows, the path rule is not used
    std::vector<char> writable(tailText.begin(), tailText.end());
    writable.push_back('\0');
    const char* path = PathFromTail(writable.data());
    if (path < writable.data() || path > writable.data() + tailText.size())
        Fail("path outside the tail", line);
    std::string expectedPath = ModelPath(tailText);
    if (std::string(path) != expectedPath) {
        std::fprintf(stderr, "path [%s], rule gives [%s]\n", path, expectedPath.c_str());
        Fail("path differs from the quote rule", line);
    }
    return 0;
}
