#include "SettingsFile.h"

#include "../tag/AnsiText.h"
#include "../tag/PathText.h"

#include <cstring>

const char defaultTemplateText[] = "<img src=\"%n\" width=\"%w\" height=\"%h\" alt=\"[%n(%sbytes)]\">";

// The one settings block and the file that holds it. Built before WinMain
// runs, so the program's folder is the current directory from its first line
// on; nothing else built before WinMain depends on that.
SettingsBlock settingsBlock;
SettingsFile settingsFile("Quill.dat", &settingsBlock, sizeof settingsBlock);

SettingsFile::SettingsFile(const char* name, void* settingsBlockAddress, DWORD size)
{
    GetModuleFileNameA(NULL, directory, 260);
    directory[260] = '\0';
    long lastBackslash = FindLastBackslash(directory, IsAnsiLeadByte);
    directory[lastBackslash < 0 ? 0 : lastBackslash] = '\0';
    // The ANSI path of a folder named José is Jose: a look-alike folder, or
    // none. Such a folder is entered by its UTF-16 name.
    wchar_t wideDirectory[261];
    GetModuleFileNameW(NULL, wideDirectory, 260);
    wideDirectory[260] = L'\0';
    if (IsHeldByCodePage(wideDirectory)) {
        SetCurrentDirectoryA(directory);
    } else {
        long wideLastBackslash = FindLastBackslash(static_cast<const wchar_t*>(wideDirectory));
        wideDirectory[wideLastBackslash < 0 ? 0 : wideLastBackslash] = L'\0';
        SetCurrentDirectoryW(wideDirectory);
    }
    lstrcpynA(fileName, name, 261);
    block = settingsBlockAddress;
    blockSize = size;
}

int SettingsFile::Read()
{
    if (fileName[0] == '\0')
        return 1;
    HANDLE file = CreateFileA(fileName, GENERIC_READ, 0, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return 2;
    DWORD bytesRead = 0;
    ReadFile(file, block, blockSize, &bytesRead, NULL);
    CloseHandle(file);
    return 0;
}

namespace {

// Windows refuses to replace a read-only file or one another program holds
// open; the check is made here too so the answer does not depend on how the
// file system carries out the rename.
bool MayReplace(const char* fileName)
{
    DWORD attributes = GetFileAttributesA(fileName);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return GetLastError() == ERROR_FILE_NOT_FOUND;
    if (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))
        return false;
    HANDLE existing = CreateFileA(fileName, GENERIC_WRITE, 0, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (existing == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(existing);
    return true;
}

bool WriteWholeFile(const char* path, const void* data, DWORD size)
{
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    bool complete = WriteFile(file, data, size, &written, NULL) && written == size && FlushFileBuffers(file);
    return CloseHandle(file) && complete;
}

}  // namespace

// The block goes to a new file in the same folder first, and only a complete,
// flushed copy replaces Quill.dat, so a full disk or a crash mid-save leaves
// the old settings as they were.
int SettingsFile::Write()
{
    if (fileName[0] == '\0')
        return 1;
    if (!MayReplace(fileName))
        return 2;
    // The new copy goes beside the file, so the replace is a rename within
    // one folder and never a copy across drives.
    char folder[261];
    lstrcpynA(folder, fileName, sizeof folder);
    long lastBackslash = FindLastBackslash(folder, IsAnsiLeadByte);
    if (lastBackslash < 0)
        lstrcpyA(folder, ".");
    else
        folder[lastBackslash + 1] = '\0';
    char temporaryName[MAX_PATH];
    if (!GetTempFileNameA(folder, "Qd", 0, temporaryName))
        return 2;
    if (!WriteWholeFile(temporaryName, block, blockSize) ||
        !MoveFileExA(temporaryName, fileName, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileA(temporaryName);
        return 2;
    }
    return 0;
}

void LoadSettings()
{
    if (settingsFile.Read() != 0) {
        std::memcpy(settingsBlock.templateText, defaultTemplateText, sizeof defaultTemplateText);
        settingsBlock.confirmOnCopy = 0;
    }
    char* end = settingsBlock.templateText + sizeof settingsBlock.templateText - 1;
    if (std::memchr(settingsBlock.templateText, '\0', sizeof settingsBlock.templateText) == NULL)
        *end = '\0';
}
