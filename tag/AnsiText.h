// The system's ANSI code page: its lead-byte test for the PathText scans, and
// the conversions between it and UTF-16.
#pragma once
#include <string>

bool IsAnsiLeadByte(unsigned char byte);

// Whether the code page holds every character of the UTF-16 text exactly (no
// best-fit look-alike, no default character). A path that is not held is
// opened by its UTF-16 form, never by its ANSI form.
bool IsHeldByCodePage(const wchar_t* text);

// The text in the code page without best fit: what it lacks becomes the
// default character '?' (café.png gives caf?.png, never cafe.png).
std::string ToAnsiWithoutBestFit(const wchar_t* text);

// ANSI text in UTF-16, as the code page reads it.
std::wstring WidenAnsi(const char* text);
