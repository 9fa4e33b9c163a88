/*
 * Gives the tests their files and folders, the clipboard, and runs of the real Pindle.exe. A run
 * copies the program into the test's folder when it is not there yet, starts it, then polls the
 * desktop for its message boxes, recording and closing each until the program ends or time runs
 * out. Narrow paths for a run are widened first, so both kinds take the same road. The clipboard
 * and the desktop's windows are shared with other processes, so the code retries or polls there. A
 * TempFolder must outlive the processes started in it, since a running program keeps its folder
 * from being removed.
 */
#include "TestSupport.h"

#include "BoxIcon.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Sends WM_GETTEXT because GetWindowText does not fetch the text of a control in another process.
// Text past 4095 bytes is cut.
std::string WindowText(HWND window)
{
    char text[4096] = "";
    SendMessageA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
}

// The size passed counts UTF-16 units, not bytes: 4096 with the terminator.
std::wstring WideWindowText(HWND window)
{
    wchar_t text[4096] = L"";
    SendMessageW(window, WM_GETTEXT, sizeof text / sizeof text[0], reinterpret_cast<LPARAM>(text));
    return text;
}

// In UTF-16, so names the code page cannot hold go too.
void RemoveTree(const std::wstring& folder)
{
    // Depth first: a folder can be removed only once it is empty. For a folder that does not exist
    // the calls simply fail and nothing happens.
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = entry.cFileName;
            // Following these two would recurse into the same folder without end, or climb out of
            // it.
            if (name == L"." || name == L"..")
                continue;
            std::wstring full = folder + L"\\" + name;
            // Tests leave files read-only, and Windows refuses to delete those. The folder check
            // below uses the attributes the search read before this change.
            SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(full);
            else
                DeleteFileW(full.c_str());
        } while (FindNextFileW(search, &entry));
        // An open search holds the folder and would keep it from being removed.
        FindClose(search);
    }
    SetFileAttributesW(folder.c_str(), FILE_ATTRIBUTE_NORMAL);
    RemoveDirectoryW(folder.c_str());
}

// #32770 is the class of all standard dialogs, so a visible dialog of another kind counts too.
bool IsMessageBox(HWND window)
{
    char className[32] = "";
    GetClassNameA(window, className, sizeof className);
    return std::strcmp(className, "#32770") == 0 && IsWindowVisible(window);
}

// Carries the process id into the EnumWindows callback and the boxes found back out, through its
// one LPARAM.
struct ProcessBoxes {
    DWORD processId;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectProcessBoxes(HWND window, LPARAM context)
{
    ProcessBoxes& boxes = *reinterpret_cast<ProcessBoxes*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == boxes.processId && IsMessageBox(window))
        boxes.found.push_back(window);
    // TRUE keeps the enumeration going, so several boxes open at once are all found.
    return TRUE;
}

}  // namespace

// A byte gives at most one UTF-16 unit, so the text's size plus the terminator is room enough. The
// length returned counts the terminator: "ab" gives 3 and is cut to 2. A failed conversion gives
// an empty string.
std::wstring Widen(const std::string& text)
{
    std::wstring wide(text.size() + 1, L'\0');
    int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &wide[0], int(wide.size()));
    wide.resize(length > 0 ? size_t(length) - 1 : 0);
    return wide;
}

// With no flags set, a character the code page lacks becomes a similar one or the default
// character instead of failing. The buffer allows two bytes for each unit, as double-byte code
// pages need.
std::string BestFitAnsi(const std::wstring& text)
{
    std::string ansi(text.size() * 2 + 1, '\0');
    int length = WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, &ansi[0], int(ansi.size()), NULL, NULL);
    ansi.resize(length > 0 ? size_t(length) - 1 : 0);
    return ansi;
}

TempFolder::TempFolder()
{
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    static unsigned serial = 0;
    char name[MAX_PATH];
    // The process id keeps parallel runs apart and the serial keeps folders within one run apart.
    // GetTempPathA ends its path with a backslash, so none is added.
    std::snprintf(name, sizeof name, "%spindle-test-%lu-%u", base, GetCurrentProcessId(), ++serial);
    path = name;
    // An earlier process with the same id may have left this folder behind.
    RemoveTree(Widen(path));
    CreateDirectoryA(path.c_str(), NULL);
}

TempFolder::~TempFolder()
{
    RemoveTree(Widen(path));
}

std::wstring DeepFolder(const std::wstring& base, size_t length)
{
    // 表ソ in 932; in 1252, whose own characters they are not, é and ƒ,
    // whose bytes (E9, 83) start a character in 932.
    const std::wstring ending = GetACP() == 932 ? L"\u8868\u30BD" : L"\u00E9\u0192";
    std::wstring folder = base;
    // Goes down one level at a time, since CreateDirectoryW makes only the last folder of a path.
    // From 50 units to 300 it takes four levels of 60 and one of 10, backslash included. With
    // fewer than 4 units left, the last level still takes 4, so the path can end up to 3 units
    // longer than asked.
    for (wchar_t letter = L'a'; folder.size() < length; letter = letter == L'z' ? L'a' : wchar_t(letter + 1)) {
        size_t level = std::min<size_t>(60, length - folder.size());
        folder += L"\\" + std::wstring(level > 3 ? level - 3 : 1, letter) + ending;
        CreateDirectoryW(folder.c_str(), NULL);
    }
    return folder;
}

// Replaces an existing file whole, so a longer old one leaves no tail behind.
void WriteBytes(const std::string& path, const std::string& bytes)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    DWORD written = 0;
    WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, NULL);
    CloseHandle(file);
}

void WriteBytes(const std::wstring& path, const std::string& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    DWORD written = 0;
    WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, NULL);
    CloseHandle(file);
}

// A file that is missing or held gives "", the same as an empty one; a caller who must tell them
// apart needs FileExists.
std::string ReadBytes(const std::string& path)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return "";
    std::string bytes;
    char chunk[4096];
    DWORD got = 0;
    // At the end of the file ReadFile succeeds with 0 bytes, which is what ends the loop.
    while (ReadFile(file, chunk, sizeof chunk, &got, NULL) && got > 0)
        bytes.append(chunk, got);
    CloseHandle(file);
    return bytes;
}

// True for a folder as well, since it asks only for attributes.
bool FileExists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void WriteSparseFile(const std::string& path, const std::string& head, uint64_t size)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    DWORD returned = 0;
    // Marked sparse before it grows, so the stretch from head to size takes up no disk space.
    DeviceIoControl(file, FSCTL_SET_SPARSE, NULL, 0, NULL, 0, &returned, NULL);
    DWORD written = 0;
    WriteFile(file, head.data(), DWORD(head.size()), &written, NULL);
    LARGE_INTEGER end;
    end.QuadPart = LONGLONG(size);
    SetFilePointerEx(file, end, NULL, FILE_BEGIN);
    // Sets the end at the file pointer, which is why the pointer is moved first. A size below
    // head's would cut head.
    SetEndOfFile(file);
    CloseHandle(file);
}

void FillDisk(const std::string& path)
{
    HANDLE filler = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    std::string chunk(4096, 'f');
    DWORD written = 0;
    // Halves the piece from 4096 bytes down to 1 each time a write fails or falls short, so that
    // the last gaps are filled too. The filler stays on the disk until the caller deletes it.
    for (size_t size = chunk.size(); size > 0; size /= 2)
        while (WriteFile(filler, chunk.data(), DWORD(size), &written, NULL) && written == size) {
        }
    CloseHandle(filler);
}

namespace {

// Another process may hold the clipboard a moment: a second at the most.
void OpenClipboardPatiently()
{
    // 50 tries, 20 ms apart. If all fail it returns just the same, and the clipboard calls that
    // follow fail in their turn.
    for (int attempt = 0; attempt < 50 && !OpenClipboard(NULL); ++attempt)
        Sleep(20);
}

// The clipboard's text in one format, or "<none>" when it holds none.
template <typename Char>
std::basic_string<Char> ClipboardTextIn(UINT format)
{
    OpenClipboardPatiently();
    // Spelled out unit by unit, since one literal cannot serve both char and wchar_t.
    const Char none[] = {Char('<'), Char('n'), Char('o'), Char('n'), Char('e'), Char('>'), Char(0)};
    std::basic_string<Char> text = none;
    HANDLE data = GetClipboardData(format);
    if (data != NULL) {
        // The memory belongs to the clipboard, so the text is copied out before the clipboard is
        // closed.
        const Char* units = static_cast<const Char*>(GlobalLock(data));
        if (units != NULL)
            text = units;
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

}  // namespace

// Windows converts between CF_TEXT and CF_UNICODETEXT by itself, so this finds text even when a
// program stored only the other format.
std::string ClipboardText()
{
    return ClipboardTextIn<char>(CF_TEXT);
}

std::wstring ClipboardUnicodeText()
{
    return ClipboardTextIn<wchar_t>(CF_UNICODETEXT);
}

std::vector<UINT> ClipboardFormats()
{
    OpenClipboardPatiently();
    std::vector<UINT> formats;
    // 0 asks for the first format, and each one found asks for the next. Formats Windows can
    // derive from the stored ones are listed too.
    for (UINT format = EnumClipboardFormats(0); format != 0; format = EnumClipboardFormats(format))
        formats.push_back(format);
    CloseClipboard();
    return formats;
}

void SetClipboardText(const std::string& text)
{
    // SetClipboardData takes movable memory and, once it succeeds, owns it; so the block is not
    // freed here.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    OpenClipboardPatiently();
    // Drops the other formats as well, so nothing from an earlier copy remains beside the new
    // text.
    EmptyClipboard();
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
}

// While this object has the clipboard open, no other process can open it. It tries once, without
// waiting; holding tells whether that worked.
ClipboardHolder::ClipboardHolder()
{
    window = CreateWindowExA(0, "STATIC", "clipboard holder", 0, 0, 0, 1, 1, HWND_MESSAGE, NULL, NULL, NULL);
    holding = OpenClipboard(window) != FALSE;
}

ClipboardHolder::~ClipboardHolder()
{
    // Closing without having opened it is not this object's business; the window goes last, as the
    // clipboard is open in its name.
    if (holding)
        CloseClipboard();
    DestroyWindow(window);
}

// Reads everything first and closes last, because the box and its controls are gone once it has
// handled IDOK.
SeenMessageBox ReadAndCloseMessageBox(HWND box)
{
    SeenMessageBox seen = {};
    seen.owner = GetWindow(box, GW_OWNER);
    seen.caption = WindowText(box);
    // The control that holds the message; a dialog without one gives empty texts.
    HWND text = GetDlgItem(box, 0xFFFF);
    seen.text = text != NULL ? WindowText(text) : "";
    seen.wideText = text != NULL ? WideWindowText(text) : L"";
    BoxIcon icon = PaintedMessageBoxIcon(box, 5000);  // its process may still be drawing it
    seen.hasIcon = icon != noIcon;
    seen.isWarning = icon == warningIcon;
    seen.isInformation = icon == informationIcon;
    for (HWND child = GetWindow(box, GW_CHILD); child != NULL; child = GetWindow(child, GW_HWNDNEXT)) {
        char className[16] = "";
        GetClassNameA(child, className, sizeof className);
        if (lstrcmpiA(className, "Button") == 0 && IsWindowVisible(child))
            ++seen.buttons;
    }
    // Posted, not sent, so the test does not wait on the other process. The box may thus stay
    // visible for a moment after this returns.
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    return seen;
}

std::string TestProgramFolder()
{
    char path[MAX_PATH];
    GetModuleFileNameA(NULL, path, MAX_PATH);
    *std::strrchr(path, '\\') = '\0';
    return path;
}

// One folder above the test program's: from C:\out\tests it gives C:\out\Pindle.exe.
std::string PindleExePath()
{
    std::string folder = TestProgramFolder();
    return folder.substr(0, folder.rfind('\\')) + "\\Pindle.exe";
}

PindleProcess::PindleProcess(const std::string& folder, const std::string& tail, const std::string& workDir)
    : process()
{
    Start(Widen(folder), Widen(tail), Widen(workDir));
}

PindleProcess::PindleProcess(const std::wstring& folder, const std::wstring& tail, const std::wstring& workDir)
    : process()
{
    Start(folder, tail, workDir);
}

void PindleProcess::Start(const std::wstring& folder, const std::wstring& tail, const std::wstring& workDir)
{
    std::wstring program = folder + L"\\Pindle.exe";
    // A program already there is kept, so several runs can share one folder.
    if (GetFileAttributesW(program.c_str()) == INVALID_FILE_ATTRIBUTES)
        CopyFileW(Widen(PindleExePath()).c_str(), program.c_str(), FALSE);
    std::wstring commandLine = L"\"" + program + L"\"" + (tail.empty() ? L"" : L" " + tail);
    // CreateProcessW may write into its command line, so it gets a buffer of its own and not the
    // string's constant data.
    std::vector<wchar_t> writable(commandLine.begin(), commandLine.end());
    writable.push_back(L'\0');
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    // Without a work folder the program starts in its own.
    std::wstring directory = workDir.empty() ? folder : workDir;
    if (!CreateProcessW(program.c_str(), writable.data(), NULL, NULL, FALSE, 0, NULL, directory.c_str(), &startup,
                        &process))
        process = PROCESS_INFORMATION();
}

PindleProcess::~PindleProcess()
{
    if (!started())
        return;
    // Ends the process while its handle is still open, as Kill needs it.
    Kill();
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

namespace {

struct ProcessMainWindow {
    DWORD processId;
    HWND window;
};

BOOL CALLBACK FindProcessMainWindow(HWND window, LPARAM context)
{
    ProcessMainWindow& found = *reinterpret_cast<ProcessMainWindow*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char className[16] = "";
    GetClassNameA(window, className, sizeof className);
    if (owner == found.processId && std::strcmp(className, "Pindle") == 0 && IsWindowVisible(window))
        found.window = window;
    return TRUE;
}

}  // namespace

// Looks every 50 ms, and at least once even with a timeout of 0; gives NULL when no window shows
// in time. A window found is returned after the program has gone idle, or after 5 s at most, so
// that it is ready for messages.
HWND PindleProcess::MainWindow(DWORD timeoutMs)
{
    ProcessMainWindow found = {process.dwProcessId, NULL};
    for (DWORD waited = 0; found.window == NULL && waited <= timeoutMs; waited += 50) {
        EnumWindows(FindProcessMainWindow, reinterpret_cast<LPARAM>(&found));
        if (found.window == NULL)
            Sleep(50);
    }
    if (found.window != NULL)
        WaitForInputIdle(process.hProcess, 5000);
    return found.window;
}

std::vector<SeenMessageBox> PindleProcess::CloseBoxesFor(DWORD milliseconds)
{
    std::vector<SeenMessageBox> seen;
    DWORD waited = 0;
    do {
        ProcessBoxes boxes = {process.dwProcessId, {}};
        EnumWindows(CollectProcessBoxes, reinterpret_cast<LPARAM>(&boxes));
        for (HWND box : boxes.found) {
            // A box closed in an earlier round may still be on the screen; without this list, kept
            // across calls, it would be reported twice.
            if (std::find(closedBoxes.begin(), closedBoxes.end(), box) != closedBoxes.end())
                continue;
            seen.push_back(ReadAndCloseMessageBox(box));
            closedBoxes.push_back(box);
        }
        // The wait on the process is also the pause between rounds, so the loop ends early when
        // the program exits. For 100 ms it looks twice; the time spent reading boxes is not
        // counted.
        waited += 50;
    } while (waited < milliseconds && WaitForSingleObject(process.hProcess, 50) == WAIT_TIMEOUT);
    return seen;
}

// Closes boxes while it waits, since an open one would keep the program from ending. They are
// closed even when boxes is NULL, and otherwise added behind what the caller's list holds.
bool PindleProcess::WaitForExit(DWORD timeoutMs, std::vector<SeenMessageBox>* boxes)
{
    std::vector<SeenMessageBox> seen = CloseBoxesFor(timeoutMs);
    if (boxes != NULL)
        boxes->insert(boxes->end(), seen.begin(), seen.end());
    return WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0;
}

void PindleProcess::Kill()
{
    if (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) {
        TerminateProcess(process.hProcess, 99);
        // TerminateProcess returns before the process is gone, and until then its program file
        // cannot be deleted.
        WaitForSingleObject(process.hProcess, 10000);
    }
}

// STILL_ACTIVE while the program runs, so a run that timed out reports that.
DWORD PindleProcess::ExitCode() const
{
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(process.hProcess, &code);
    return code;
}

namespace {

template <typename Text>
PindleRun RunPindleIn(const Text& folder, const Text& tail, const Text& workDir, DWORD timeoutMs)
{
    // A program that could not start leaves finished false and the exit code 0, so finished has to
    // be checked first. One still running at the timeout is killed when pindle goes out of scope.
    PindleRun run = {};
    PindleProcess pindle(folder, tail, workDir);
    if (!pindle.started())
        return run;
    run.finished = pindle.WaitForExit(timeoutMs, &run.boxes);
    run.exitCode = pindle.ExitCode();
    return run;
}

}  // namespace

PindleRun RunPindle(const std::string& folder, const std::string& tail, const std::string& workDir, DWORD timeoutMs)
{
    return RunPindleIn(folder, tail, workDir, timeoutMs);
}

PindleRun RunPindle(const std::wstring& folder, const std::wstring& tail, const std::wstring& workDir,
                    DWORD timeoutMs)
{
    return RunPindleIn(folder, tail, workDir, timeoutMs);
}
