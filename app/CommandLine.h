// Cutting the process command line, the same rules over ANSI bytes (char)
// and over UTF-16 units (char16_t, or wchar_t on Windows). Portable: no Win32.
#pragma once

// Steps over leading blanks and tabs, the program name (quoted or not) and the
// blanks and tabs after it; what is left is the tail, trailing blanks kept.
template <typename Char>
const Char* FindCommandTail(const Char* commandLine);

// The image path in a non-empty tail. A tail that starts with a double quote
// loses its first unit and, cut in place, its last one, whatever that is; any
// other tail is the path unit for unit.
template <typename Char>
Char* PathFromTail(Char* tail);
