// The real Pindle.exe at two edges of the command-line road: a program whose
// own name holds a double-byte character ending in 5C, and a JPEG whose
// segment chain runs past 4 GiB before its frame.
#include "PrefixLocale.h"
#include "TestImages.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

const std::string fields = SettingsBytes("%n|%w|%h|%s");

// Starts program with the tail from workDir and waits for it to end; a run
// still going after 20 s (a warning box left open) is killed and reported.
bool RunProgram(const std::string& program, const std::string& tail, const std::string& workDir)
{
    std::string commandLine = "\"" + program + "\" " + tail;
    std::vector<char> writable(commandLine.begin(), commandLine.end());
    writable.push_back('\0');
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(program.c_str(), writable.data(), NULL, NULL, FALSE, 0, NULL, workDir.c_str(), &startup,
                        &process))
        return false;
    bool ended = WaitForSingleObject(process.hProcess, 20000) == WAIT_OBJECT_0;
    if (!ended) {
        TerminateProcess(process.hProcess, 99);
        WaitForSingleObject(process.hProcess, 10000);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return ended;
}

// The program's name, in a folder of its own inside the test folder unless
// that folder's name is empty.
struct ProgramName {
    const char* folder;
    const char* name;
};

void PrintTo(const ProgramName& program, std::ostream* out) { *out << program.folder << "\\" << program.name; }

class OwnName : public testing::TestWithParam<ProgramName> {};

// A plain search for the last 5C cuts the name inside its last character and
// leaves a lone lead byte, which Wine's conversion to UTF-16 drops: only a
// character before it makes the cut folder a wrong one. In 1252, which has
// no such characters, the program lies in a folder whose name ends in a byte
// that starts a character in 932 (83, E9): a search that steps over 932's
// characters would pass over the backslash after it.
TEST_P(OwnName, ATrailByte5CInTheProgramsNameStillFindsItsFolder)
{
    static_assert(sizeof("表") == 3 && "表"[0] == '\x95' && "表"[1] == '\x5C', "表 in code page 932");
    static_assert(sizeof("ソ") == 3 && "ソ"[0] == '\x83' && "ソ"[1] == '\x5C', "ソ in code page 932");
    TempFolder folder;
    const std::string programFolder = *GetParam().folder ? folder.Path(GetParam().folder) : folder.path;
    if (programFolder != folder.path)
        ASSERT_TRUE(CreateDirectoryA(programFolder.c_str(), NULL)) << programFolder;
    const std::string program = programFolder + "\\" + GetParam().name;
    ASSERT_TRUE(CopyFileA(PindleExePath().c_str(), program.c_str(), FALSE));
    WriteBytes(programFolder + "\\Quill.dat", fields);
    WriteBytes(programFolder + "\\a.gif", GifBytes(20));
    SetClipboardText("before");
    // Started from elsewhere: only the folder cut from its own name holds
    // Quill.dat and the relative a.gif.
    TempFolder elsewhere;
    ASSERT_TRUE(RunProgram(program, "a.gif", elsewhere.path)) << "did not end: a.gif not found?";
    EXPECT_EQ(ClipboardText(), "a.gif|300|200|20");
}

// GBK's 乗 (81 5C) and 俓 (82 5C) and Big5's 功 (A5 5C) and 許 (B3 5C) end in
// 5C as 表 and ソ do; 949 has no such character: there the folder and the
// name end in 갂 (81 41) and 갃 (81 42), whose second bytes are letters.
INSTANTIATE_TEST_SUITE_P(RoadEdges, OwnName, testing::ValuesIn(ForCodePage<std::vector<ProgramName>>({
    {932, {{"", "表.exe"}, {"", "ソ表.exe"}}},
    {1252, {{"Soft\x83", "\xE9t\xE9.exe"}, {"caf\xE9", "\x83\x80.exe"}}},
    {936, {{"", "\x81\x5C.exe"}, {"", "\x82\x5C\x81\x5C.exe"}, {"\x81\x5C", "\x82\x5C.exe"}}},
    {950, {{"", "\xA5\x5C.exe"}, {"", "\xB3\x5C\xA5\x5C.exe"}, {"\xA5\x5C", "\xB3\x5C.exe"}}},
    {949, {{"\x81\x41", "\x81\x42.exe"}, {"\xBB\xE7\xC1\xF8", "\xC7\xD1\xB1\xB9.exe"}}},
})));

// SOI, then 65,536 APP0 segments of 65,535 bytes (each 65,537 with its
// marker), so the chain crosses 2^32 before the baseline frame of 64 x 48
// that ends it. Only the segment headers are written; the rest stays sparse.
uint64_t WriteFarFrameJpeg(const std::string& path)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    DWORD returned = 0;
    DeviceIoControl(file, FSCTL_SET_SPARSE, NULL, 0, NULL, 0, &returned, NULL);
    auto writeAt = [file](uint64_t offset, const std::string& bytes) {
        LARGE_INTEGER at;
        at.QuadPart = LONGLONG(offset);
        DWORD written = 0;
        return SetFilePointerEx(file, at, NULL, FILE_BEGIN) &&
               WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, NULL) && written == bytes.size();
    };
    bool complete = writeAt(0, std::string("\xFF\xD8", 2));
    uint64_t position = 2;
    for (int segment = 0; segment < 65536 && complete; ++segment, position += 65537)
        complete = writeAt(position, std::string("\xFF\xE0\xFF\xFF", 4));
    const std::string frame = JpegBytes('\xE0', '\xC0', 9).substr(20);
    complete = complete && writeAt(position, frame);
    CloseHandle(file);
    return complete ? position + frame.size() : 0;
}

TEST(FarFrame, AJpegWhoseSegmentsCrossFourGibibytesGivesItsFrame)
{
    TempFolder folder;
    WriteBytes(folder.Path("Quill.dat"), fields);
    // The frame starts at 2 + 65,536 x 65,537 = 2^32 + 65,538; its 19 bytes
    // and 9 more end the file.
    ASSERT_EQ(WriteFarFrameJpeg(folder.Path("far.jpg")), 0x100000000ull + 65538 + 28)
        << "the sparse file could not be written";
    ASSERT_TRUE(CopyFileA(PindleExePath().c_str(), folder.Path("Pindle.exe").c_str(), FALSE));
    SetClipboardText("before");
    ASSERT_TRUE(RunProgram(folder.Path("Pindle.exe"), "far.jpg", folder.path));
    EXPECT_EQ(ClipboardText(), "far.jpg|64|48|65566") << "%s is the size's low 32 bits";
}

}  // namespace
