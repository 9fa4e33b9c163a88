// The settings block and the file "Quill.dat" beside the program that holds it
// byte for byte.
#pragma once
#include <windows.h>

#include <string>

struct SettingsBlock {
    char templateText[1024];  // NUL-terminated, Shift-JIS
    char confirmOnCopy;       // 0 off, anything else on
};
static_assert(sizeof(SettingsBlock) == 1025, "the settings file is exactly 1025 bytes");

extern SettingsBlock settingsBlock;
extern const char defaultTemplateText[];

class SettingsFile {
public:
    // Makes the program's own folder the current directory, so fileName and
    // every other relative path of the run resolve there. A folder too long
    // for the file's temporary copy to fit in 259 units is not made current:
    // the file is then reached by its whole path, wholeFileName.
    SettingsFile(const char* name, void* block, DWORD blockSize);
    // The file at path (any length), reached by its whole path as in a long
    // folder; the current directory is left alone.
    SettingsFile(const std::wstring& path, void* block, DWORD blockSize);

    int Read();   // 0 read, 1 no file name, 2 cannot open or read (block unchanged)
    int Write();  // 0 replaced, 1 no file name, 2 not written (file unchanged)

    char directory[261];  // the folder in ANSI; empty when it is not made current
    char fileName[261];
    void* block;
    DWORD blockSize;
    std::wstring folder;         // the program's folder, whole, in UTF-16
    std::wstring wholeFileName;  // the file's \\?\ path, or empty: fileName is used
};

extern SettingsFile settingsFile;

// Reads the settings, installing the defaults when the file cannot be read,
// and ends a stored template that fills all 1024 bytes at its last byte.
void LoadSettings();
