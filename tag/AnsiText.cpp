/*
 * Converts text between UTF-16 and the system's ANSI code page, measuring with a call that writes
 * nothing before filling a string.
 */
#include "AnsiText.h"

#include <windows.h>

bool IsAnsiLeadByte(unsigned char byte)
{
    return IsDBCSLeadByte(byte) != FALSE;
}

bool IsHeldByCodePage(const wchar_t* text)
{
    BOOL usedDefault = FALSE;
    // Without best fit, an é the code page lacks sets usedDefault instead of passing as e.
    int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, -1, NULL, 0, NULL, &usedDefault);
    return length > 0 && !usedDefault;
}

std::string ToAnsiWithoutBestFit(const wchar_t* text)
{
    int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, -1, NULL, 0, NULL, NULL);
    if (length <= 0)
        return std::string();
    std::string ansi(size_t(length), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, -1, &ansi[0], length, NULL, NULL);
    // The measured length counts the NUL: "abc" gives 4, cut to 3.
    ansi.resize(size_t(length) - 1);
    return ansi;
}

std::wstring WidenAnsi(const char* text)
{
    int length = MultiByteToWideChar(CP_ACP, 0, text, -1, NULL, 0);
    // Even empty text measures 1, so 0 means failure.
    if (length <= 0)
        return std::wstring();
    std::wstring wide(size_t(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, &wide[0], length);
    wide.resize(size_t(length) - 1);
    return wide;
}
