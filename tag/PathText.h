// Byte-string helpers for paths in the ANSI code page. A double-byte
// character's second byte may be 0x5C (the backslash), as in 表 (95 5C) or
// ソ (83 5C), so every scan here steps over whole characters.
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
