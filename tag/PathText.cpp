/*
 * Runs the shared path_text scans over ANSI bytes, with the caller's lead-byte test deciding each
 * step.
 */
#include "PathText.h"

bool IsShiftJisLeadByte(unsigned char byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

long FindLastBackslash(const char* path, LeadByteTest isLeadByte)
{
    return path_text::FindLastBackslash(path, path_text::AnsiCharacters{isLeadByte});
}

const char* FindFileName(const char* path, LeadByteTest isLeadByte)
{
    // No backslash gives -1, so adding 1 yields offset 0.
    return path + (FindLastBackslash(path, isLeadByte) + 1);
}

size_t CharacterSafePrefix(const char* text, size_t limit, LeadByteTest isLeadByte)
{
    // With limit 3, "ab" before a double-byte character gives 2.
    return path_text::CharacterSafePrefix(text, limit, path_text::AnsiCharacters{isLeadByte});
}
