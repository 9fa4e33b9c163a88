// Path scans in both widths. In the ANSI code page a double-byte character's
// second byte may be 0x5C (the backslash), as in 表 (95 5C) or ソ (83 5C), so
// the byte scans step over whole characters. In UTF-16 a backslash is always
// the unit 005C, so the name search reads single units; only the cut keeps a
// surrogate pair whole. Portable: no Win32.
#pragma once
#include <cstddef>

// Tells whether a byte starts a double-byte character in the code page in use.
typedef bool (*LeadByteTest)(unsigned char byte);

// Shift-JIS (code page 932) lead bytes: 81-9F and E0-FC.
bool IsShiftJisLeadByte(unsigned char byte);

// The index of the last backslash that is a character of its own, or -1.
long FindLastBackslash(const char* path, LeadByteTest isLeadByte);

// The part of the path after its last backslash (the whole path if none).
const char* FindFileName(const char* path, LeadByteTest isLeadByte);

// The length of the longest prefix of text that has at most limit bytes and
// does not end inside a double-byte character.
size_t CharacterSafePrefix(const char* text, size_t limit, LeadByteTest isLeadByte);

namespace path_text {

// How many units the character at text takes: a lead byte (or a high
// surrogate) before its partner takes two; anything else, a lead byte right
// before the terminator and an unpaired surrogate included, stands alone, so
// no scan steps past the end.
struct AnsiCharacters {
    LeadByteTest isLeadByte;
    size_t Length(const char* text) const
    {
        return (isLeadByte(static_cast<unsigned char>(text[0])) && text[1] != '\0') ? 2 : 1;
    }
};

struct Utf16Units {
    template <typename Char>
    size_t Length(const Char*) const { return 1; }
};

struct Utf16Characters {
    template <typename Char>
    size_t Length(const Char* text) const
    {
        static_assert(sizeof(Char) == 2, "UTF-16 units");
        unsigned first = static_cast<unsigned>(text[0]), second = static_cast<unsigned>(text[1]);
        return (first >= 0xD800 && first <= 0xDBFF && second >= 0xDC00 && second <= 0xDFFF) ? 2 : 1;
    }
};

template <typename Char, typename Characters>
long FindLastBackslash(const Char* path, Characters characters)
{
    long last = -1;
    for (size_t index = 0; path[index] != Char(0); index += characters.Length(path + index)) {
        if (path[index] == Char('\\'))
            last = long(index);
    }
    return last;
}

template <typename Char, typename Characters>
size_t CharacterSafePrefix(const Char* text, size_t limit, Characters characters)
{
    size_t length = 0;
    while (text[length] != Char(0)) {
        size_t next = length + characters.Length(text + length);
        if (next > limit)
            break;
        length = next;
    }
    return length;
}

}  // namespace path_text

// UTF-16 forms (char16_t, or wchar_t where it is 16 bits).
template <typename Char>
long FindLastBackslash(const Char* path)
{
    static_assert(sizeof(Char) == 2, "UTF-16 paths; ANSI paths take a lead-byte test");
    return path_text::FindLastBackslash(path, path_text::Utf16Units());
}

template <typename Char>
const Char* FindFileName(const Char* path)
{
    return path + (FindLastBackslash(path) + 1);
}

// The longest prefix of at most limit units that does not end between the
// two halves of a surrogate pair.
template <typename Char>
size_t CharacterSafePrefix(const Char* text, size_t limit)
{
    return path_text::CharacterSafePrefix(text, limit, path_text::Utf16Characters());
}
