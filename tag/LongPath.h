// Paths past 259 UTF-16 units: how they are told apart, the \\?\ form their
// whole path is opened by, and the short form a warning shows of them.
// Portable: no Win32.
#pragma once
#include "PathText.h"

#include <cstddef>
#include <string>

// The longest path every call of the program's ANSI road takes; one unit
// more and a file is reached by its whole UTF-16 path.
const size_t shortPathLimit = 259;

template <typename Char>
bool IsLongPath(const Char* path)
{
    return std::char_traits<Char>::length(path) > shortPathLimit;
}

// A path that names no drive and no root: the program joins it to a folder.
// "C:x" and "\x" are not plain relative, they keep their own drive or root.
template <typename Char>
bool IsPlainRelative(const Char* path)
{
    if (path[0] == Char('\\') || path[0] == Char('/'))
        return false;
    return !(path[0] != Char(0) && path[1] == Char(':'));
}

// The \\?\ form of a full path as GetFullPathNameW gives it: "C:\d\a.png"
// becomes "\\?\C:\d\a.png", "\\server\share\a.png" becomes
// "\\?\UNC\server\share\a.png". A path already in \\?\ or \\.\ form, and any
// path that is neither, are left as they are: nothing here makes a path
// whole, since the \\?\ form hands every unit to the file system unread.
template <typename Char>
std::basic_string<Char> ExtendedLengthPath(const std::basic_string<Char>& fullPath)
{
    const Char backslash = Char('\\');
    auto isLetter = [](Char unit) {
        return (unit >= Char('A') && unit <= Char('Z')) || (unit >= Char('a') && unit <= Char('z'));
    };
    const Char extended[] = {backslash, backslash, Char('?'), backslash, Char(0)};
    const Char unc[] = {Char('U'), Char('N'), Char('C'), backslash, Char(0)};
    if (fullPath.size() >= 3 && isLetter(fullPath[0]) && fullPath[1] == Char(':') && fullPath[2] == backslash)
        return extended + fullPath;
    if (fullPath.size() >= 3 && fullPath[0] == backslash && fullPath[1] == backslash &&
        fullPath[2] != Char('?') && fullPath[2] != Char('.') && fullPath[2] != backslash)
        return extended + (unc + fullPath.substr(2));
    return fullPath;
}

// What a warning shows of a long path: its start, the ellipsis, then its
// whole file name, at most limit units (bytes in ANSI) when the name leaves
// room for a start; the start never ends inside a character. A path of at
// most limit units is shown whole.
template <typename Char, typename Characters>
std::basic_string<Char> ShortenedPath(const Char* path, const Char* ellipsis, size_t limit, Characters characters)
{
    const std::basic_string<Char> whole(path);
    if (whole.size() <= limit)
        return whole;
    const Char* name = path + (path_text::FindLastBackslash(path, characters) + 1);
    const size_t rest = std::char_traits<Char>::length(name) + std::char_traits<Char>::length(ellipsis);
    const size_t start = path_text::CharacterSafePrefix(path, rest < limit ? limit - rest : 0, characters);
    return whole.substr(0, start) + ellipsis + name;
}
