// One drop batch through the product's ProcessDroppedFiles, against a floor
// loop that makes the same CreateFileA, GetFileSize, SetFilePointer, ReadFile
// and CloseHandle calls per file. Runs them alternately and prints the best
// of each, in seconds, as JSON:
//   DropBench PLAN [repeats]
// PLAN holds per file a Windows path line, then a line "count offset size ...".
#include "../../app/Clipboard.h"
#include "../../app/SettingsFile.h"
#include "../../ui/DropBatch.h"
#include "../../ui/Controls.h"

#include <windows.h>
#include <shlobj.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct PlannedRead {
    DWORD offset;
    DWORD count;
};

struct PlannedFile {
    std::string path;
    std::vector<PlannedRead> reads;
};

std::vector<PlannedFile> ReadPlan(const char* planPath)
{
    std::vector<PlannedFile> files;
    std::ifstream plan(planPath);
    std::string path, line;
    while (std::getline(plan, path) && std::getline(plan, line)) {
        PlannedFile file;
        file.path = path;
        std::istringstream numbers(line);
        size_t count = 0;
        numbers >> count;
        for (size_t i = 0; i < count; ++i) {
            PlannedRead read;
            numbers >> read.offset >> read.count;
            file.reads.push_back(read);
        }
        files.push_back(file);
    }
    return files;
}

// A drop as the shell hands it over: DROPFILES, then ANSI paths, double NUL.
HDROP MakeDrop(const std::vector<PlannedFile>& files)
{
    size_t bytes = sizeof(DROPFILES) + 1;
    for (const PlannedFile& file : files)
        bytes += file.path.size() + 1;
    HGLOBAL memory = GlobalAlloc(GHND, bytes);
    DROPFILES* header = static_cast<DROPFILES*>(GlobalLock(memory));
    header->pFiles = sizeof(DROPFILES);
    header->fWide = FALSE;
    char* cursor = reinterpret_cast<char*>(header) + sizeof(DROPFILES);
    for (const PlannedFile& file : files) {
        std::memcpy(cursor, file.path.c_str(), file.path.size() + 1);
        cursor += file.path.size() + 1;
    }
    *cursor = '\0';
    GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

unsigned long FloorReads(const std::vector<PlannedFile>& files)
{
    unsigned long delivered = 0;
    unsigned char buffer[16];
    for (const PlannedFile& file : files) {
        HANDLE handle = CreateFileA(file.path.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                    NULL);
        DWORD high = 0;
        GetFileSize(handle, &high);
        for (const PlannedRead& read : file.reads) {
            LONG offsetHigh = 0;
            SetFilePointer(handle, LONG(read.offset), &offsetHigh, FILE_BEGIN);
            DWORD got = 0;
            ReadFile(handle, buffer, read.count, &got, NULL);
            delivered += got;
        }
        CloseHandle(handle);
    }
    return delivered;
}

int CountClipboardLines()
{
    int lines = -1;
    if (OpenClipboard(NULL)) {
        HANDLE data = GetClipboardData(CF_TEXT);
        const char* text = data != NULL ? static_cast<const char*>(GlobalLock(data)) : NULL;
        if (text != NULL) {
            lines = 0;
            for (const char* found = std::strstr(text, "\r\n"); found; found = std::strstr(found + 2, "\r\n"))
                ++lines;
            GlobalUnlock(data);
        }
        CloseClipboard();
    }
    return lines;
}

double Seconds(LARGE_INTEGER start, LARGE_INTEGER end, LARGE_INTEGER frequency)
{
    return double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    std::vector<PlannedFile> files = ReadPlan(argv[1]);
    int repeats = argc > 2 ? std::atoi(argv[2]) : 5;
    if (files.empty())
        return 2;

    // The batch reads its template from the main window's edit box.
    HINSTANCE instance = GetModuleHandleA(NULL);
    HWND parent = CreateWindowExA(0, "STATIC", "DropBench", WS_OVERLAPPEDWINDOW, 0, 0, 400, 200, NULL, NULL,
                                  instance, NULL);
    templateEdit.Create(parent, defaultTemplateText, 0, 0, 380, 24, WS_CHILD | ES_AUTOHSCROLL, 0);
    settingsBlock.confirmOnCopy = 0;

    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    double bestBatch = 1e30, bestFloor = 1e30;
    unsigned long floorBytes = 0;
    int lines = -1;
    for (int run = 0; run <= repeats; ++run) {
        HDROP drop = MakeDrop(files);
        QueryPerformanceCounter(&start);
        ProcessDroppedFiles(parent, drop);
        QueryPerformanceCounter(&end);
        lines = CountClipboardLines();
        if (run > 0 && Seconds(start, end, frequency) < bestBatch)  // run 0 warms the cache
            bestBatch = Seconds(start, end, frequency);

        QueryPerformanceCounter(&start);
        floorBytes = FloorReads(files);
        QueryPerformanceCounter(&end);
        if (run > 0 && Seconds(start, end, frequency) < bestFloor)
            bestFloor = Seconds(start, end, frequency);
    }
    std::printf("{\"files\": %u, \"batch_seconds\": %.6f, \"floor_seconds\": %.6f, \"clipboard_lines\": %d, "
                "\"floor_bytes\": %lu}\n",
                unsigned(files.size()), bestBatch, bestFloor, lines, floorBytes);
    return lines == int(files.size()) ? 0 : 1;
}
