// What the Windows tests share: temporary folders, the clipboard as another
// program sees it, the real Pindle.exe as a child process, and message boxes
// found, read and closed by the test itself.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// ANSI text in UTF-16 as the code page reads it, and UTF-16 text in the code
// page as the system converts it by default (best fit, as DragQueryFileA and
// GetCommandLineA give a name: café.png becomes cafe.png).
std::wstring Widen(const std::string& text);
std::string BestFitAnsi(const std::wstring& text);

// A fresh folder under the system's temporary folder, removed with its files.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    std::string Path(const std::string& name) const { return path + "\\" + name; }
    // The same folder in UTF-16, for names the code page cannot hold.
    std::wstring WidePath(const std::wstring& name) const { return Widen(path) + L"\\" + name; }
    std::string path;
};

// A folder at least length units long inside base, made one level at a time,
// its levels named from ASCII letters and 表ソ (whose second bytes are 5C in
// code page 932; in 1252 éƒ, whose bytes are lead bytes in 932), so the ANSI
// and the UTF-16 scans of it both get tried.
std::wstring DeepFolder(const std::wstring& base, size_t length);

void WriteBytes(const std::string& path, const std::string& bytes);
void WriteBytes(const std::wstring& path, const std::string& bytes);
std::string ReadBytes(const std::string& path);  // empty if missing
bool FileExists(const std::string& path);
// A sparse file of the given size whose first bytes are head.
void WriteSparseFile(const std::string& path, const std::string& head, uint64_t size);

// Writes a file at path until not one more byte fits on its disk.
void FillDisk(const std::string& path);

// The clipboard's CF_TEXT bytes, or "<none>" when it holds no text.
std::string ClipboardText();
// The clipboard's CF_UNICODETEXT units, or L"<none>".
std::wstring ClipboardUnicodeText();
// The clipboard's formats in the order the system lists them.
std::vector<UINT> ClipboardFormats();
void SetClipboardText(const std::string& text);

// Holds the clipboard open with a window of this process, as another program
// would, until destroyed.
class ClipboardHolder {
public:
    ClipboardHolder();
    ~ClipboardHolder();
    bool holding;

private:
    HWND window;
};

// One message box as a user sees it.
struct SeenMessageBox {
    HWND owner;
    std::string caption;
    std::string text;
    std::wstring wideText;  // the same text read in UTF-16
    bool hasIcon;       // the box shows an icon (warning, information, ...)
    bool isWarning;     // the icon is the system's warning icon
    bool isInformation; // the icon is the system's information icon
    int buttons;        // number of push buttons
};

// Reads a box's parts (cross-process safe: WM_GETTEXT) and closes it with OK.
SeenMessageBox ReadAndCloseMessageBox(HWND box);

// A running copy of the real Pindle.exe, started in folder (where it is
// copied) with the given tail; killed if still running when destroyed.
class PindleProcess {
public:
    PindleProcess(const std::string& folder, const std::string& tail, const std::string& workDir = "");
    // Started by CreateProcessW, for folders and tails the code page cannot hold.
    PindleProcess(const std::wstring& folder, const std::wstring& tail, const std::wstring& workDir = L"");
    ~PindleProcess();
    bool started() const { return process.hProcess != NULL; }
    // Waits for the main window to show; null if it does not within the time.
    HWND MainWindow(DWORD timeoutMs = 10000);
    // Reads and closes the process's message boxes as they come, for the
    // given time or until the process ends.
    std::vector<SeenMessageBox> CloseBoxesFor(DWORD milliseconds);
    // Waits for the end, closing boxes meanwhile; false on time-out.
    bool WaitForExit(DWORD timeoutMs, std::vector<SeenMessageBox>* boxes = NULL);
    void Kill();
    DWORD ExitCode() const;

    PROCESS_INFORMATION process;

private:
    void Start(const std::wstring& folder, const std::wstring& tail, const std::wstring& workDir);
    std::vector<HWND> closedBoxes;
};

// The result of a run of the real Pindle.exe.
struct PindleRun {
    DWORD exitCode;
    bool finished;  // ended within the time limit
    std::vector<SeenMessageBox> boxes;
};

// Copies Pindle.exe into folder, starts it there with the given command-line
// tail (after the quoted program path) and the working directory workDir (or
// folder), closes every box it shows, and waits for it to end.
PindleRun RunPindle(const std::string& folder, const std::string& tail, const std::string& workDir = "",
                    DWORD timeoutMs = 20000);
PindleRun RunPindle(const std::wstring& folder, const std::wstring& tail, const std::wstring& workDir = L"",
                    DWORD timeoutMs = 20000);

// The folder of the test programs; Pindle.exe lies one level up.
std::string TestProgramFolder();
std::string PindleExePath();
