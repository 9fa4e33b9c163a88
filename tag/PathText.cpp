#include "PathText.h"

bool IsShiftJisLeadByte(unsigned char byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// A lead byte before the terminator takes the next byte with it; a lead byte
// right before the NUL stands alone, so no scan steps past the end.
static size_t CharacterLength(const char* text, LeadByteTest isLeadByte)
{
    return (isLeadByte(static_cast<unsigned char>(text[0])) && text[1] != '\0') ? 2 : 1;
}

long FindLastBackslash(const char* path, LeadByteTest isLeadByte)
{
    long last = -1;
    for (size_t index = 0; path[index] != '\0'; index += CharacterLength(path + index, isLeadByte)) {
        if (path[index] == '\\')
            last = long(index);
    }
    return last;
}

const char* FindFileName(const char* path, LeadByteTest isLeadByte)
{
    return path + (FindLastBackslash(path, isLeadByte) + 1);
}

size_t CharacterSafePrefix(const char* text, size_t limit, LeadByteTest isLeadByte)
{
    size_t length = 0;
    while (text[length] != '\0') {
        size_t next = length + CharacterLength(text + length, isLeadByte);
        if (next > limit)
            break;
        length = next;
    }
    return length;
}
