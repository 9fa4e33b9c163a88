// The file calls of the program, each in both widths: the ANSI form for a
// path the code page holds, the UTF-16 form for any other and for a long
// path's \\?\ form. Every file is opened with no sharing, so no other
// program writes it while it is read, nor reads it while it is written.
#pragma once
#include <windows.h>

#include <cstdint>

HANDLE OpenUnshared(const char* path, DWORD access, DWORD disposition);
HANDLE OpenUnshared(const wchar_t* path, DWORD access, DWORD disposition);

DWORD AttributesOf(const char* path);
DWORD AttributesOf(const wchar_t* path);

// Renames from over to, replacing a file there, written through to the disk.
BOOL MoveOver(const char* from, const char* to);
BOOL MoveOver(const wchar_t* from, const wchar_t* to);

BOOL DeleteAt(const char* path);
BOOL DeleteAt(const wchar_t* path);

// The length of the open file; false when the system cannot tell it, so a
// failed query never passes for a size.
bool FileSizeOf(HANDLE file, uint64_t& size);
