// Fuzzes the keyword expansion, in both widths, against a plain model of the
// keyword rules that builds a new text left to right instead of replacing in
// place.
//
// Input: one selector byte, three 32-bit numbers (width, height, size), then
// the template, a NUL, and the file name (NULs end C strings, so the name
// stops at the next NUL). With the selector's low bit set, the bytes after
// the numbers are instead a key of 1 to 3 units, a NUL, a value, a NUL and a
// text, for one ReplaceKeyword call with any key. With the selector's second
// bit set, the strings are UTF-16: each unit two bytes, low byte first, ended
// by a zero unit, and the char16_t expansion is checked.
#include "tag/CopyTemplate.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// One keyword pass: scan the text once; out always holds the current text up
// to the scan point, so its last byte is what precedes the next occurrence.
template <typename Char>
std::basic_string<Char> ModelReplace(const std::basic_string<Char>& text, const std::basic_string<Char>& key,
                                     const std::basic_string<Char>& value)
{
    std::basic_string<Char> out;
    size_t index = 0;
    while (index < text.size()) {
        if (text.compare(index, key.size(), key) == 0) {
            bool afterPercent = !out.empty() && out.back() == Char(0x25);
            out += afterPercent ? key : value;
            index += key.size();
        } else {
            out += text[index];
            ++index;
        }
    }
    return out;
}

// ASCII text (keywords, digits) in the units of either width.
template <typename Char>
std::basic_string<Char> Ascii(const std::string& text)
{
    return std::basic_string<Char>(text.begin(), text.end());
}

template <typename Char>
std::basic_string<Char> ModelExpand(const std::basic_string<Char>& text, const std::basic_string<Char>& name,
                                    int32_t width, int32_t height, int32_t size)
{
    std::basic_string<Char> result = ModelReplace(text, Ascii<Char>("%n"), name);
    result = ModelReplace(result, Ascii<Char>("%w"), Ascii<Char>(std::to_string(width)));
    result = ModelReplace(result, Ascii<Char>("%h"), Ascii<Char>(std::to_string(height)));
    result = ModelReplace(result, Ascii<Char>("%s"), Ascii<Char>(std::to_string(size)));
    return ModelReplace(result, Ascii<Char>("%%"), Ascii<Char>("%"));
}

// The next zero-ended piece of the input, advancing past its terminator:
// bytes, or UTF-16 units of two bytes each, low byte first.
std::string TakeString(const uint8_t*& cursor, const uint8_t* end, std::string*)
{
    const uint8_t* start = cursor;
    while (cursor < end && *cursor != 0)
        ++cursor;
    std::string piece(reinterpret_cast<const char*>(start), size_t(cursor - start));
    if (cursor < end)
        ++cursor;
    return piece;
}

std::u16string TakeString(const uint8_t*& cursor, const uint8_t* end, std::u16string*)
{
    std::u16string piece;
    while (end - cursor >= 2) {
        char16_t unit = char16_t(cursor[0] | (cursor[1] << 8));
        cursor += 2;
        if (unit == 0)
            return piece;
        piece += unit;
    }
    cursor = end;
    return piece;
}

template <typename Text>
Text Take(const uint8_t*& cursor, const uint8_t* end)
{
    return TakeString(cursor, end, static_cast<Text*>(nullptr));
}

std::string Shown(const std::string& text) { return text; }

std::string Shown(const std::u16string& text)
{
    std::string shown;
    for (char16_t unit : text) {
        char hex[8];
        std::snprintf(hex, sizeof hex, unit >= 0x20 && unit < 0x7F ? "%c" : "<%04X>", unsigned(unit));
        shown += hex;
    }
    return shown;
}

template <typename Text>
[[noreturn]] void Fail(const char* what, const Text& got, const Text& expected)
{
    std::fprintf(stderr, "keyword fault: %s\n  got:      [%s]\n  expected: [%s]\n", what, Shown(got).c_str(),
                 Shown(expected).c_str());
    std::abort();
}

int32_t TakeNumber(const uint8_t* bytes)
{
    uint32_t value = uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) |
                     (uint32_t(bytes[3]) << 24);
    int32_t number;
    std::memcpy(&number, &value, sizeof number);
    return number;
}

template <typename Char>
void CheckOneInput(bool oneKey, int32_t width, int32_t height, int32_t fileSize, const uint8_t* cursor,
                   const uint8_t* end)
{
    typedef std::basic_string<Char> Text;
    if (oneKey) {
        Text key = Take<Text>(cursor, end);
        if (key.empty() || key.size() > 3)
            return;
        Text value = Take<Text>(cursor, end);
        Text text = Take<Text>(cursor, end);
        BasicCopyTemplate<Char> replaced(text.c_str());
        replaced.ReplaceKeyword(key.c_str(), value.c_str());
        Text expected = ModelReplace(text, key, value);
        if (replaced != expected)
            Fail("ReplaceKeyword differs from the keyword rule", Text(replaced), expected);
        return;
    }
    Text templateText = Take<Text>(cursor, end);
    Text name = Take<Text>(cursor, end);
    BasicCopyTemplate<Char> expanded(templateText.c_str());
    ExpandKeywords(expanded, name.c_str(), width, height, fileSize);
    Text expected = ModelExpand(templateText, name, width, height, fileSize);
    if (expanded != expected)
        Fail("ExpandKeywords differs from the keyword rules", Text(expanded), expected);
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
    if (selector & 2)
        CheckOneInput<char16_t>(selector & 1, width, height, fileSize, data + 13, data + size);
    else
        CheckOneInput<char>(selector & 1, width, height, fileSize, data + 13, data + size);
    return 0;
}
