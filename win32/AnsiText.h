// The system's ANSI code page: its lead-byte test, whether it holds a text,
// and the conversions between it and UTF-16, each written once and named by
// its rule.
#pragma once
#include <string>
#include <string_view>

bool IsAnsiLeadByte(unsigned char byte);

// Whether the code page holds every character of the UTF-16 text exactly (no
// best-fit look-alike, no default character). A path that is not held is
// opened by its UTF-16 form, never by its ANSI form.
bool IsHeldByCodePage(std::wstring_view text);

// The text in the code page without best fit: what it lacks becomes the
// default character '?' (café.png gives caf?.png, never cafe.png).
std::string ToAnsiWithoutBestFit(std::wstring_view text);

// The text in the code page as the shell converts it (DragQueryFileA): best
// fit first (café.png gives cafe.png), then '?'.
std::string ToAnsiAsShell(std::wstring_view text);

// ANSI text in UTF-16, as the code page reads it (the shell reads it so too).
std::wstring WidenAnsi(std::string_view text);

// The code page's bytes for one character (at most 4, into bytes), or 0
// where it lacks the character, reads its bytes back as another one, or
// writes it as bytes a reader of the code page takes for none (U+F8F0 to
// U+F8F3 in code page 932): the code-page fact the tag's URL and HTML forms
// of a name are made with.
size_t CodePageBytesOf(char32_t character, char* bytes);
