// One drop batch as the window procedures hand it over (OnDropFiles: the edit
// box read, then ProcessDroppedFiles), against a floor that makes every call a
// batch must: the edit box's text read into a new buffer, the drop's names read
// in one pass (ReadDroppedNames, as the batch reads them), per file the same
// CreateFileA, GetFileSize, SetFilePointer, ReadFile and CloseHandle calls,
// and at the end one clipboard write of both formats and DragFinish. Runs them
// alternately and prints the median of each, in seconds, as JSON:
//   DropBench PLAN [repeats]
// With "memory" instead of repeats it runs one batch and prints the peak
// working set before it (the window made, the drop handed over) and after it,
// and the bytes of the two clipboard texts it left.
// PLAN holds per file a Windows path line, then a line "count offset size ...".
#include "../../store/Clipboard.h"
#include "../../store/SettingsFile.h"
#include "../../ui/DroppedNames.h"
#include "../../ui/MainWindow.h"

#include <windows.h>
#include <psapi.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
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

unsigned long FloorBatch(const std::vector<PlannedFile>& files, HDROP drop)
{
    unsigned long delivered = 0;
    // The probe reads blocks of at most 4 KiB.
    static unsigned char buffer[4096];
    std::string text;
    std::wstring wideText;
    std::unique_ptr<char[]> templateText(new char[templateEdit.capacity + 1]);
    GetWindowTextA(templateEdit.hwnd, templateText.get(), templateEdit.capacity);
    const std::vector<DroppedName> names = ReadDroppedNames(drop);
    for (size_t index = 0; index < names.size() && index < files.size(); ++index) {
        const char* fileName = names[index].ansi.c_str();
        const wchar_t* wideFileName = names[index].wide.c_str();
        HANDLE handle = CreateFileA(fileName, GENERIC_READ, 0, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
        DWORD high = 0;
        GetFileSize(handle, &high);
        for (const PlannedRead& read : files[index].reads) {
            LONG offsetHigh = 0;
            SetFilePointer(handle, LONG(read.offset), &offsetHigh, FILE_BEGIN);
            DWORD got = 0;
            ReadFile(handle, buffer, read.count, &got, NULL);
            delivered += got;
        }
        CloseHandle(handle);
        // Lines as long as the default template's, so the write moves as much.
        text.append(templateText.get()).append(fileName).append("\r\n");
        wideText.append(wideFileName).append(wideFileName).append(L"\r\n");
    }
    CopyToClipboard(NULL, text.c_str(), wideText.c_str());
    DragFinish(drop);
    return delivered;
}

// The bytes of one clipboard format's block, 0 if it is not there.
size_t ClipboardBytes(UINT format)
{
    size_t bytes = 0;
    if (OpenClipboard(NULL)) {
        HANDLE data = GetClipboardData(format);
        if (data != NULL)
            bytes = GlobalSize(data);
        CloseClipboard();
    }
    return bytes;
}

size_t PeakWorkingSet()
{
    PROCESS_MEMORY_COUNTERS counters;
    counters.cb = sizeof counters;
    return GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters) ? counters.PeakWorkingSetSize : 0;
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

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    std::vector<PlannedFile> files = ReadPlan(argv[1]);
    const bool memory = argc > 2 && std::strcmp(argv[2], "memory") == 0;
    int repeats = argc > 2 && !memory ? std::atoi(argv[2]) : 5;
    if (files.empty())
        return 2;

    // The batch reads its template from the main window's edit box.
    HINSTANCE instance = GetModuleHandleA(NULL);
    HWND parent = CreateWindowExA(0, "STATIC", "DropBench", WS_OVERLAPPEDWINDOW, 0, 0, 400, 200, NULL, NULL,
                                  instance, NULL);
    templateEdit.Create(parent, defaultTemplateText, 0, 0, 380, 24, WS_CHILD | ES_AUTOHSCROLL, 0);
    settingsBlock.confirmOnCopy = 0;
    // No box shows in a batch that reads every file: its texts may be empty.
    const UiTexts texts = LoadUiTexts(instance, UiLanguage::Japanese);

    if (memory) {
        HDROP drop = MakeDrop(files);
        size_t before = PeakWorkingSet();
        OnDropFiles(parent, reinterpret_cast<WPARAM>(drop), texts);
        size_t after = PeakWorkingSet();
        int lines = CountClipboardLines();
        std::printf("{\"files\": %u, \"peak_before\": %lu, \"peak_after\": %lu, \"text_bytes\": %lu, "
                    "\"wide_text_bytes\": %lu, \"clipboard_lines\": %d}\n",
                    unsigned(files.size()), (unsigned long)before, (unsigned long)after,
                    (unsigned long)ClipboardBytes(CF_TEXT), (unsigned long)ClipboardBytes(CF_UNICODETEXT), lines);
        return lines == int(files.size()) ? 0 : 1;
    }

    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    std::vector<double> batchSeconds, floorSeconds;
    unsigned long floorBytes = 0;
    int lines = -1;
    for (int run = 0; run <= repeats; ++run) {
        HDROP drop = MakeDrop(files);
        QueryPerformanceCounter(&start);
        OnDropFiles(parent, reinterpret_cast<WPARAM>(drop), texts);
        QueryPerformanceCounter(&end);
        lines = CountClipboardLines();
        if (run > 0)  // run 0 warms the cache
            batchSeconds.push_back(Seconds(start, end, frequency));

        drop = MakeDrop(files);
        QueryPerformanceCounter(&start);
        floorBytes = FloorBatch(files, drop);
        QueryPerformanceCounter(&end);
        if (run > 0)
            floorSeconds.push_back(Seconds(start, end, frequency));
    }
    std::printf("{\"files\": %u, \"batch_seconds\": %.6f, \"floor_seconds\": %.6f, \"clipboard_lines\": %d, "
                "\"floor_bytes\": %lu}\n",
                unsigned(files.size()), Median(batchSeconds), Median(floorSeconds), lines, floorBytes);
    return lines == int(files.size()) ? 0 : 1;
}
