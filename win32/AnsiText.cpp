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
