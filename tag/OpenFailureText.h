// The text of the warning for a file that cannot be opened, in either width.
// The words come from the caller, in the language and code page it shows;
// these are only the rules for the path after them. Portable: no Win32.
#pragma once
#include "LongPath.h"
#include "PathText.h"

#include <string>

// What the warning says around the path: the text before it, and the mark
// that stands for the part of a long path left out.
template <typename Char>
struct WarningWords {
    std::basic_string<Char> prefix;
    std::basic_string<Char> ellipsis;
};

// The prefix, then the path cut at shortPathLimit units (bytes in ANSI)
// without parting a character.
template <typename Char, typename Characters>
std::basic_string<Char> OpenFailureText(const WarningWords<Char>& words, const Char* path, Characters characters)
{
    return words.prefix + std::basic_string<Char>(path, path_text::CharacterSafePrefix(path, shortPathLimit, characters));
}

// A cut long path would end in some folder: the prefix, then the path's
// start, the ellipsis and its whole file name, which show which file it was.
template <typename Char, typename Characters>
std::basic_string<Char> LongPathFailureText(const WarningWords<Char>& words, const Char* path, Characters characters)
{
    return words.prefix + ShortenedPath(path, words.ellipsis.c_str(), shortPathLimit, characters);
}
