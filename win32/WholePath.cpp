#include "WholePath.h"

#include "../tag/LongPath.h"

#include <windows.h>

std::wstring ExtendedWholePath(const wchar_t* path)
{
    std::wstring whole;
    // A current directory changed between the two calls can need more room:
    // the longer length is asked for again.
    for (DWORD size = GetFullPathNameW(path, 0, NULL, NULL); size != 0;) {
        whole.assign(size, L'\0');
        DWORD length = GetFullPathNameW(path, size, &whole[0], NULL);
        if (length == 0)
            break;
        if (length < size) {
            whole.resize(length);
            return ExtendedLengthPath(whole);
        }
        size = length;
    }
    return std::wstring();
}

std::wstring ProgramPath()
{
    // The buffer grows until the path fits.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = GetModuleFileNameW(NULL, &path[0], DWORD(path.size()));
        if (length == 0)
            return std::wstring();
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}
