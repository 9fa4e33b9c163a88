// Prints the peak and current working set of every running process with the
// given executable name, as the system reports them:
//   MemoryReport Pindle.exe   ->  "pid peak_bytes current_bytes" per process
#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32 entry;
    entry.dwSize = sizeof entry;
    int found = 0;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
        if (lstrcmpiA(entry.szExeFile, argv[1]) != 0)
            continue;
        HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, entry.th32ProcessID);
        PROCESS_MEMORY_COUNTERS counters;
        counters.cb = sizeof counters;
        if (process != NULL && GetProcessMemoryInfo(process, &counters, sizeof counters)) {
            std::printf("%lu %lu %lu\n", entry.th32ProcessID, (unsigned long)counters.PeakWorkingSetSize,
                        (unsigned long)counters.WorkingSetSize);
            ++found;
        }
        if (process != NULL)
            CloseHandle(process);
    }
    CloseHandle(snapshot);
    return found > 0 ? 0 : 1;
}
