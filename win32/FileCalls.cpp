#include "FileCalls.h"

HANDLE OpenUnshared(const char* path, DWORD access, DWORD disposition)
{
    return CreateFileA(path, access, 0, NULL, disposition, FILE_ATTRIBUTE_NORMAL, NULL);
}

HANDLE OpenUnshared(const wchar_t* path, DWORD access, DWORD disposition)
{
    return CreateFileW(path, access, 0, NULL, disposition, FILE_ATTRIBUTE_NORMAL, NULL);
}

DWORD AttributesOf(const char* path)
{
    return GetFileAttributesA(path);
}

DWORD AttributesOf(const wchar_t* path)
{
    return GetFileAttributesW(path);
}

BOOL MoveOver(const char* from, const char* to)
{
    return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

BOOL MoveOver(const wchar_t* from, const wchar_t* to)
{
    return MoveFileExW(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

BOOL DeleteAt(const char* path)
{
    return DeleteFileA(path);
}

BOOL DeleteAt(const wchar_t* path)
{
    return DeleteFileW(path);
}

bool FileSizeOf(HANDLE file, uint64_t& size)
{
    DWORD high = 0;
    // INVALID_FILE_SIZE is also the low half of a real length; only the
    // error code tells the two apart.
    SetLastError(NO_ERROR);
    const DWORD low = GetFileSize(file, &high);
    if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR)
        return false;
    size = (uint64_t(high) << 32) | low;
    return true;
}
