#include "CommandLine.h"

#include <cstring>

static const char* SkipBlanks(const char* text)
{
    while (*text == ' ' || *text == '\t')
        ++text;
    return text;
}

const char* FindCommandTail(const char* commandLine)
{
    const char* cursor = SkipBlanks(commandLine);
    if (*cursor == '"') {
        ++cursor;
        while (*cursor != '\0' && *cursor != '"' && *cursor != '\t')
            ++cursor;
        if (*cursor == '"')
            ++cursor;
    } else {
        while (*cursor != '\0' && *cursor != ' ' && *cursor != '\t')
            ++cursor;
    }
    return SkipBlanks(cursor);
}

char* PathFromTail(char* tail)
{
    if (tail[0] != '"')
        return tail;
    tail[std::strlen(tail) - 1] = '\0';
    return tail + 1;
}
