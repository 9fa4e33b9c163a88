#include "AnsiText.h"

#include <windows.h>

namespace {

// The bytes the text takes in the code page; usedDefault, when given, tells
// whether a character had to become the default one.
int AnsiLength(std::wstring_view text, DWORD flags, BOOL* usedDefault)
{
    return WideCharToMultiByte(CP_ACP, flags, text.data(), int(text.size()), NULL, 0, NULL, usedDefault);
}

std::string ToAnsi(std::wstring_view text, DWORD flags)
{
    if (text.empty())
        return std::string();
    const int length = AnsiLength(text, flags, NULL);
    if (length <= 0)
        return std::string();
    std::string ansi(size_t(length), '\0');
    WideCharToMultiByte(CP_ACP, flags, text.data(), int(text.size()), &ansi[0], length, NULL, NULL);
    return ansi;
}

}  // namespace

bool IsAnsiLeadByte(unsigned char byte)
{
    return IsDBCSLeadByte(byte) != FALSE;
}

bool IsHeldByCodePage(std::wstring_view text)
{
    if (text.empty())
        return true;
    BOOL usedDefault = FALSE;
    return AnsiLength(text, WC_NO_BEST_FIT_CHARS, &usedDefault) > 0 && !usedDefault;
}

std::string ToAnsiWithoutBestFit(std::wstring_view text)
{
    return ToAnsi(text, WC_NO_BEST_FIT_CHARS);
}

std::string ToAnsiAsShell(std::wstring_view text)
{
    return ToAnsi(text, 0);
}

std::wstring WidenAnsi(std::string_view text)
{
    if (text.empty())
        return std::wstring();
    const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), NULL, 0);
    if (length <= 0)
        return std::wstring();
    std::wstring wide(size_t(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), &wide[0], length);
    return wide;
}

size_t CodePageBytesOf(char32_t character, char* bytes)
{
    // Windows writes U+F8F0 to U+F8F3 as the single bytes A0, FD, FE and FF
    // of code page 932, which no Shift_JIS reader takes for a character.
    if (GetACP() == 932 && character >= 0xF8F0 && character <= 0xF8F3)
        return 0;
    wchar_t units[2];
    int unitCount = 1;
    if (character >= 0x10000) {
        units[0] = wchar_t(0xD800 + ((character - 0x10000) >> 10));
        units[1] = wchar_t(0xDC00 + ((character - 0x10000) & 0x3FF));
        unitCount = 2;
    } else {
        units[0] = wchar_t(character);
    }
    BOOL usedDefault = FALSE;
    const int count = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, units, unitCount, bytes, 4, NULL,
                                          &usedDefault);
    if (count <= 0 || usedDefault)
        return 0;
    // Bytes the code page reads back as another character hold nothing.
    wchar_t back[2];
    const int backCount = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes, count, back, 2);
    if (backCount != unitCount || back[0] != units[0] || (unitCount == 2 && back[1] != units[1]))
        return 0;
    return size_t(count);
}
