// Whole paths: the one a long path is opened by, and the program's own.
#pragma once
#include <string>

// The path made whole by GetFullPathNameW (a relative one joined to the
// current directory; ".", "..", "/" and trailing blanks and dots as the
// system reads them in every path) in its \\?\ form, so no call cuts it at
// 260 units whatever Windows' long-path setting says. Empty if it cannot be
// made whole.
std::wstring ExtendedWholePath(const wchar_t* path);

// The program's own path, whole, whatever its length.
std::wstring ProgramPath();
