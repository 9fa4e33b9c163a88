#include "CopyTemplate.h"

#include <cstdio>
#include <cstring>

void CopyTemplate::ReplaceKeyword(const char* key, const char* value)
{
    const size_type keyLength = std::strlen(key);
    const size_type valueLength = std::strlen(value);
    size_type position = 0;
    for (;;) {
        size_type found = find(key, position, keyLength);
        if (found == npos)
            return;
        if (found > 0 && (*this)[found - 1] == '%') {
            position = found + keyLength;
        } else {
            replace(found, keyLength, value, valueLength);
            position = found + valueLength;
        }
    }
}

namespace {

void ReplaceWithNumber(CopyTemplate& text, const char* key, int32_t number)
{
    char digits[12];  // "-2147483648" and its NUL
    std::snprintf(digits, sizeof digits, "%d", int(number));
    text.ReplaceKeyword(key, digits);
}

}  // namespace

void ExpandKeywords(CopyTemplate& text, const char* fileName, int32_t width, int32_t height, int32_t size)
{
    text.ReplaceKeyword("%n", fileName);
    ReplaceWithNumber(text, "%w", width);
    ReplaceWithNumber(text, "%h", height);
    ReplaceWithNumber(text, "%s", size);
    text.ReplaceKeyword("%%", "%");
}
