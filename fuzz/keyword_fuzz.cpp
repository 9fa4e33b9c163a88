// Fuzzes the keyword expansion against a plain model of the keyword rules
// that builds a new text left to right instead of replacing in place.
//
// Input: one selector byte, three 32-bit numbers (width, height, size), then
// the template, a NUL, and the file name (NULs end C strings, so the name
// stops at the next NUL). With the selector's low bit set, the bytes after
// the numbers are instead a key of 1 to 3 bytes, a NUL, a value, a NUL and a
// text, for one ReplaceKeyword call with any key.
#include "tag/CopyTemplate.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// One keyword pass: scan the text once; out always holds the current text up
// to the scan point, so its last byte is what precedes the next occurrence.
std::string ModelReplace(const std::string& text, const std::string& key, const std::string& value)
{
    std::string out;
    size_t index = 0;
    while (index < text.size()) {
        if (text.compare(index, key.size(), key) == 0) {
            bool afterPercent = !out.empty() && out.back() == '%';
            out += afterPercent ? key : value;
            index += key.size();
        } else {
            out += text[index];
            ++index;
        }
    }
    return out;
}

std::string ModelExpand(const std::string& text, const std::string& name, int32_t width, int32_t height,
                        int32_t size)
{
    std::string result = ModelReplace(text, "%n", name);
    result = ModelReplace(result, "%w", std::to_string(width));
    result = ModelReplace(result, "%h", std::to_string(height));
    result = ModelReplace(result, "%s", std::to_string(size));
    return ModelReplace(result, "%%", "%");
}

int32_t TakeNumber(const uint8_t* bytes)
{
    uint32_t value = uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) |
                     (uint32_t(bytes[3]) << 24);
    int32_t number;
    std::memcpy(&number, &value, sizeof number);
    return number;
}

// The next NUL-terminated piece of the input, advancing past its NUL.
std::string TakeString(const uint8_t*& cursor, const uint8_t* end)
{
    const uint8_t* start = cursor;
    while (cursor < end && *cursor != 0)
        ++cursor;
    std::string piece(reinterpret_cast<const char*>(start), size_t(cursor - start));
    if (cursor < end)
        ++cursor;
    return piece;
}

[[noreturn]] void Fail(const char* what, const std::string& got, const std::string& expected)
{
    std::fprintf(stderr, "keyword fault: %s\n  got:      [%s]\n  expected: [%s]\n", what, got.c_str(),
                 expected.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 13)
        return 0;
    const uint8_t selector = data[0];
    int32_t width = TakeNumber(data + 1);
    int32_t height = TakeNumber(data + 5);
    int32_t fileSize = TakeNumber(data + 9);
    const uint8_t* cursor = data + 13;
    const uint8_t* end = data + size;

    if (selector & 1) {
        std::string key = TakeString(cursor, end);
        if (key.empty() || key.size() > 3)
            return 0;
        std::string value = TakeString(cursor, end);
        std::string text = TakeString(cursor, end);
        CopyTemplate replaced(text.c_str());
        replaced.ReplaceKeyword(key.c_str(), value.c_str());
        std::string expected = ModelReplace(text, key, value);
        if (replaced != expected)
            Fail("ReplaceKeyword differs from the keyword rule", replaced, expected);
        return 0;
    }

    std::string templateText = TakeString(cursor, end);
    std::string name = TakeString(cursor, end);
    CopyTemplate expanded(templateText.c_str());
    ExpandKeywords(expanded, name.c_str(), width, height, fileSize);
    std::string expected = ModelExpand(templateText, name, width, height, fileSize);
    if (expanded != expected)
        Fail("ExpandKeywords differs from the keyword rules", expanded, expected);
    return 0;
}
