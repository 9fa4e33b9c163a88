/*
 * Both functions walk zero-terminated text and allocate nothing: FindCommandTail returns a pointer
 * into the line itself, while PathFromTail may write to its argument and so needs a writable tail.
 */
#include "CommandLine.h"

#include <cwchar>
#include <string>

namespace {

// Compared as whole units: a UTF-16 unit whose low byte is 20, 09 or 22 is
// neither a blank, a tab nor a quote.
template <typename Char>
bool IsBlank(Char unit)
{
    return unit == Char(' ') || unit == Char('\t');
}

template <typename Char>
const Char* SkipBlanks(const Char* text)
{
    while (IsBlank(*text))
        ++text;
    return text;
}

}  // namespace

template <typename Char>
const Char* FindCommandTail(const Char* commandLine)
{
    const Char* cursor = SkipBlanks(commandLine);
    if (*cursor == Char('"')) {
        ++cursor;
        // Blanks pass inside the quotes, but a tab ends the name there too. The line "a b" c.png
        // leaves c.png.
        while (*cursor != Char(0) && *cursor != Char('"') && *cursor != Char('\t'))
            ++cursor;
        if (*cursor == Char('"'))
            ++cursor;
    } else {
        while (*cursor != Char(0) && !IsBlank(*cursor))
            ++cursor;
    }
    return SkipBlanks(cursor);
}

template <typename Char>
Char* PathFromTail(Char* tail)
{
    if (tail[0] != Char('"'))
        return tail;
    // A lone quote has length 1: it is overwritten, and the returned pointer meets the old
    // terminator, an empty path.
    tail[std::char_traits<Char>::length(tail) - 1] = Char(0);
    return tail + 1;
}

#define PINDLE_COMMAND_LINE_FOR(Char)                             \
    template const Char* FindCommandTail<Char>(const Char*);       \
    template Char* PathFromTail<Char>(Char*);
PINDLE_COMMAND_LINE_FOR(char)
PINDLE_COMMAND_LINE_FOR(char16_t)
#if WCHAR_MAX == 0xFFFF
PINDLE_COMMAND_LINE_FOR(wchar_t)
#endif
