// The Wine prefix is the Windows the session says it is (PINDLE_WINE_ARCH):
// a 32-bit Windows, or a 64-bit one where this 32-bit program, like
// Pindle.exe, runs through WoW64 with the file system and registry views
// that brings.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "TestSupport.h"

namespace {

// What a 32-bit program sees of each kind of Windows.
struct PrefixFacts {
    const char* arch;                  // PINDLE_WINE_ARCH's value
    bool wow64;                        // IsWow64Process of a 32-bit program
    bool hasSysWow64;                  // C:\windows\syswow64 exists
    WORD nativeProcessor;              // GetNativeSystemInfo
    const wchar_t* programFiles64View; // ProgramFilesDir through KEY_WOW64_64KEY
    const wchar_t* programFiles32View; // ProgramFilesDir through KEY_WOW64_32KEY
};

const PrefixFacts kPrefixes[] = {
    {"win32", false, false, PROCESSOR_ARCHITECTURE_INTEL, L"C:\\Program Files", L"C:\\Program Files"},
    {"win64", true, true, PROCESSOR_ARCHITECTURE_AMD64, L"C:\\Program Files", L"C:\\Program Files (x86)"},
};

// The facts of the prefix the session names; null if it names none.
const PrefixFacts* SessionPrefix()
{
    const char* arch = std::getenv("PINDLE_WINE_ARCH");
    if (arch == NULL) return NULL;
    for (const PrefixFacts& facts : kPrefixes)
        if (std::string(arch) == facts.arch) return &facts;
    return NULL;
}

class PrefixArch : public ::testing::Test {
protected:
    void SetUp() override
    {
        expected = SessionPrefix();
        const char* arch = std::getenv("PINDLE_WINE_ARCH");
        ASSERT_NE(expected, nullptr) << "the session names no known prefix: PINDLE_WINE_ARCH="
                                     << (arch ? arch : "(unset)");
    }
    const PrefixFacts* expected = nullptr;
};

bool IsWow64(HANDLE process)
{
    BOOL wow64 = FALSE;
    EXPECT_TRUE(IsWow64Process(process, &wow64)) << "IsWow64Process failed: " << GetLastError();
    return wow64 != FALSE;
}

bool IsFolder(const wchar_t* path)
{
    DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// ProgramFilesDir as one registry view shows it; "<no key>" or "<no value>"
// when that view lacks it.
std::wstring ProgramFilesDir(REGSAM view)
{
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion", 0,
                      KEY_QUERY_VALUE | view, &key) != ERROR_SUCCESS)
        return L"<no key>";
    wchar_t value[MAX_PATH] = {};
    DWORD size = sizeof(value) - sizeof(wchar_t);
    DWORD type = 0;
    LONG status = RegQueryValueExW(key, L"ProgramFilesDir", NULL, &type, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_SZ) return L"<no value>";
    return value;
}

TEST_F(PrefixArch, ThisProgramRunsThroughWow64OnlyIn64BitPrefix)
{
    EXPECT_EQ(IsWow64(GetCurrentProcess()), expected->wow64);
}

TEST_F(PrefixArch, PindleExeRunsThroughWow64OnlyIn64BitPrefix)
{
    // Started suspended: only the process's kind is asked, Pindle.exe does nothing.
    std::string command = "\"" + PindleExePath() + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    ASSERT_TRUE(CreateProcessA(NULL, &command[0], NULL, NULL, FALSE, CREATE_SUSPENDED, NULL, NULL, &startup,
                               &process))
        << PindleExePath() << ": " << GetLastError();
    bool wow64 = IsWow64(process.hProcess);
    TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, 10000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    EXPECT_EQ(wow64, expected->wow64);
}

TEST_F(PrefixArch, SysWow64FolderOnlyIn64BitPrefix)
{
    EXPECT_EQ(IsFolder(L"C:\\windows\\syswow64"), expected->hasSysWow64);
    wchar_t folder[MAX_PATH];
    EXPECT_EQ(GetSystemWow64DirectoryW(folder, MAX_PATH) != 0, expected->hasSysWow64);
}

TEST_F(PrefixArch, NativeProcessorMatchesPrefix)
{
    SYSTEM_INFO info = {};
    GetNativeSystemInfo(&info);
    EXPECT_EQ(info.wProcessorArchitecture, expected->nativeProcessor);
}

TEST_F(PrefixArch, RegistryViewsOpenAndDifferOnlyIn64BitPrefix)
{
    // Both views open in either prefix; only the 64-bit one keeps them apart.
    EXPECT_EQ(ProgramFilesDir(KEY_WOW64_64KEY), std::wstring(expected->programFiles64View));
    EXPECT_EQ(ProgramFilesDir(KEY_WOW64_32KEY), std::wstring(expected->programFiles32View));
    // A 32-bit program's own view is the 32-bit one.
    EXPECT_EQ(ProgramFilesDir(0), std::wstring(expected->programFiles32View));
}

}  // namespace
