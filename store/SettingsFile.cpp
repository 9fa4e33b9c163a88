#include "SettingsFile.h"

#include "../tag/LongPath.h"
#include "../tag/PathText.h"
#include "../win32/AnsiText.h"
#include "../win32/FileCalls.h"
#include "../win32/WholePath.h"

#include <cstring>
#include <vector>

// A new install's template: %u and %a give the tag %n gave for every plain
// name, and one that finds its file and reads as its name for the others.
const char defaultTemplateText[] = "<img src=\"%u\" width=\"%w\" height=\"%h\" alt=\"[%a(%sbytes)]\">";

// The one settings block and the file that holds it. Built before WinMain
// runs, so the program's folder is the current directory from its first line
// on; nothing else built before WinMain depends on that.
SettingsBlock settingsBlock;
SettingsFile settingsFile("Quill.dat", &settingsBlock, sizeof settingsBlock);

namespace {

// GetTempFileName's names, "Qd" and four hex digits, ".tmp": the longest name
// the program makes in its folder.
const size_t temporaryNameLength = 10;

std::wstring FolderOf(const std::wstring& path)
{
    long lastBackslash = FindLastBackslash(path.c_str());
    return path.substr(0, lastBackslash < 0 ? 0 : size_t(lastBackslash));
}

}  // namespace

SettingsFile::SettingsFile(const char* name, void* settingsBlockAddress, DWORD size)
{
    const std::wstring module = ProgramPath();
    folder = FolderOf(module);
    lstrcpynA(fileName, name, 261);
    block = settingsBlockAddress;
    blockSize = size;
    directory[0] = '\0';
    // A folder whose files pass 259 units is no current directory Windows
    // sets unless its long-path setting is on: the file goes by its whole
    // path instead, and the current directory stays as the program found it.
    if (folder.size() + 1 + temporaryNameLength > shortPathLimit) {
        wholeFileName = ExtendedWholePath((folder + L"\\" + WidenAnsi(name)).c_str());
        return;
    }
    GetModuleFileNameA(NULL, directory, 260);
    directory[260] = '\0';
    long lastBackslash = FindLastBackslash(directory, IsAnsiLeadByte);
    directory[lastBackslash < 0 ? 0 : lastBackslash] = '\0';
    // The ANSI path of a folder named José is Jose: a look-alike folder, or
    // none. Such a folder is entered by its UTF-16 name.
    if (IsHeldByCodePage(module.c_str()))
        SetCurrentDirectoryA(directory);
    else
        SetCurrentDirectoryW(folder.c_str());
}

SettingsFile::SettingsFile(const std::wstring& path, void* settingsBlockAddress, DWORD size)
    : block(settingsBlockAddress), blockSize(size), folder(FolderOf(path)), wholeFileName(ExtendedWholePath(path.c_str()))
{
    directory[0] = '\0';
    lstrcpynA(fileName, ToAnsiWithoutBestFit(FindFileName(path.c_str())).c_str(), 261);
}

namespace {

// The file's first blockSize bytes, or all of a shorter file, into block.
// They are read into a copy first: a read that fails part way leaves the
// block as it was and gives 2, so the file's bytes never pass for a part of
// them.
template <typename Char>
int ReadBlock(const Char* path, void* block, DWORD blockSize)
{
    HANDLE file = OpenUnshared(path, GENERIC_READ, OPEN_EXISTING);
    if (file == INVALID_HANDLE_VALUE)
        return 2;
    std::string copy(blockSize, '\0');
    DWORD filled = 0;
    bool complete = true;
    while (filled < blockSize) {
        DWORD bytesRead = 0;
        if (!ReadFile(file, &copy[filled], blockSize - filled, &bytesRead, NULL)) {
            complete = false;
            break;
        }
        if (bytesRead == 0)
            break;
        filled += bytesRead;
    }
    CloseHandle(file);
    if (!complete)
        return 2;
    std::memcpy(block, copy.data(), filled);
    return 0;
}

// Windows refuses to replace a read-only file or one another program holds
// open; the check is made here too so the answer does not depend on how the
// file system carries out the rename.
template <typename Char>
bool MayReplace(const Char* fileName)
{
    DWORD attributes = AttributesOf(fileName);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return GetLastError() == ERROR_FILE_NOT_FOUND;
    if (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))
        return false;
    HANDLE existing = OpenUnshared(fileName, GENERIC_WRITE, OPEN_EXISTING);
    if (existing == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(existing);
    return true;
}

template <typename Char>
bool WriteWholeFile(const Char* path, const void* data, DWORD size)
{
    HANDLE file = OpenUnshared(path, GENERIC_WRITE, CREATE_ALWAYS);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    bool complete = WriteFile(file, data, size, &written, NULL) && written == size && FlushFileBuffers(file);
    return CloseHandle(file) && complete;
}

// The new copy, already made under temporaryName, is filled and renamed
// over fileName; a copy that does not get there is deleted.
template <typename Char>
int ReplaceByCopy(const Char* temporaryName, const Char* fileName, const void* data, DWORD size)
{
    if (!WriteWholeFile(temporaryName, data, size) || !MoveOver(temporaryName, fileName)) {
        DeleteAt(temporaryName);
        return 2;
    }
    return 0;
}

// GetTempFileNameW takes no folder past 246 units: the name is made here,
// in the same folder, from the process id and a count, and taken only if no
// file has it yet.
std::wstring MakeTemporaryFile(const std::wstring& folder)
{
    for (unsigned count = 0; count < 1000; ++count) {
        wchar_t name[40];
        wsprintfW(name, L"\\Qd%lu-%u.tmp", GetCurrentProcessId(), count);
        const std::wstring path = folder + name;
        HANDLE file = OpenUnshared(path.c_str(), GENERIC_WRITE, CREATE_NEW);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            return path;
        }
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    return std::wstring();
}

}  // namespace

int SettingsFile::Read()
{
    if (fileName[0] == '\0')
        return 1;
    if (!wholeFileName.empty())
        return ReadBlock(wholeFileName.c_str(), block, blockSize);
    return ReadBlock(fileName, block, blockSize);
}

// The block goes to a new file in the same folder first, and only a complete,
// flushed copy replaces Quill.dat, so a full disk or a crash mid-save leaves
// the old settings as they were.
int SettingsFile::Write()
{
    if (fileName[0] == '\0')
        return 1;
    if (!wholeFileName.empty()) {
        if (!MayReplace(wholeFileName.c_str()))
            return 2;
        const std::wstring temporaryName = MakeTemporaryFile(FolderOf(wholeFileName));
        if (temporaryName.empty())
            return 2;
        return ReplaceByCopy(temporaryName.c_str(), wholeFileName.c_str(), block, blockSize);
    }
    if (!MayReplace(fileName))
        return 2;
    // The new copy goes beside the file, so the replace is a rename within
    // one folder and never a copy across drives.
    char folderName[261];
    lstrcpynA(folderName, fileName, sizeof folderName);
    long lastBackslash = FindLastBackslash(folderName, IsAnsiLeadByte);
    if (lastBackslash < 0)
        lstrcpyA(folderName, ".");
    else
        folderName[lastBackslash + 1] = '\0';
    char temporaryName[MAX_PATH];
    if (!GetTempFileNameA(folderName, "Qd", 0, temporaryName))
        return 2;
    return ReplaceByCopy(temporaryName, fileName, block, blockSize);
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
