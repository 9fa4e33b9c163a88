/* The floor for the command-line road: a C program with no C++ runtime that
 * imports only KERNEL32, USER32 and msvcrt and makes the calls the road has to
 * make: its folder and settings file, the UTF-16 command line and the code
 * page test of the path, the file opened and the probe's first block read (4 KiB
 * or the file), the tag
 * made in both widths, and CF_UNICODETEXT then CF_TEXT written in one open.
 *   CommandLineFloor PATH     (a PNG; exit code 0 once the clipboard is set) */
#include <windows.h>

static const char defaultTemplate[] = "<img src=\"%n\" width=\"%w\" height=\"%h\" alt=\"[%n(%sbytes)]\">";

static unsigned long BigEndian32(const unsigned char *bytes)
{
    return ((unsigned long)bytes[0] << 24) | ((unsigned long)bytes[1] << 16) | ((unsigned long)bytes[2] << 8) |
           bytes[3];
}

static HGLOBAL Block(const void *data, SIZE_T bytes)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, bytes);
    void *copy = block != NULL ? GlobalLock(block) : NULL;
    if (copy == NULL)
        return NULL;
    CopyMemory(copy, data, bytes);
    GlobalUnlock(block);
    return block;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR ansiLine, int show)
{
    char folder[261], templateText[1025], path[MAX_PATH], name[MAX_PATH], text[2048];
    WCHAR widePath[MAX_PATH], wideName[MAX_PATH], wideTemplate[1025], wideText[2048];
    const WCHAR *line = GetCommandLineW();
    char *backslash;
    HANDLE file;
    DWORD got = 0, sizeHigh = 0, sizeLow;
    unsigned char header[4096];
    BOOL usedDefault = FALSE;
    HGLOBAL wideBlock, ansiBlock;
    int length, i;
    (void)instance, (void)previous, (void)ansiLine, (void)show;

    /* The program's folder becomes the current one; Quill.dat is read there. */
    GetModuleFileNameA(NULL, folder, 260);
    folder[260] = '\0';
    backslash = folder;
    for (i = 0; folder[i]; ++i)
        if (folder[i] == '\\')
            backslash = folder + i;
    *backslash = '\0';
    SetCurrentDirectoryA(folder);
    lstrcpyA(templateText, defaultTemplate);
    file = CreateFileA("Quill.dat", GENERIC_READ, 0, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file != INVALID_HANDLE_VALUE) {
        ReadFile(file, templateText, 1024, &got, NULL);
        templateText[1024] = '\0';
        CloseHandle(file);
        if (got == 0)
            lstrcpyA(templateText, defaultTemplate);
    }

    /* The path is the tail after the program's name; quotes are dropped. */
    if (*line == L'"') {
        for (++line; *line && *line != L'"'; ++line)
            ;
        if (*line)
            ++line;
    } else {
        while (*line && *line != L' ' && *line != L'\t')
            ++line;
    }
    while (*line == L' ' || *line == L'\t')
        ++line;
    if (*line == L'"')
        ++line;
    lstrcpynW(widePath, line, MAX_PATH);
    length = lstrlenW(widePath);
    if (length > 0 && widePath[length - 1] == L'"')
        widePath[length - 1] = L'\0';
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, widePath, -1, path, MAX_PATH, NULL, &usedDefault);

    file = usedDefault ? CreateFileW(widePath, GENERIC_READ, 0, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL)
                       : CreateFileA(path, GENERIC_READ, 0, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    sizeLow = GetFileSize(file, &sizeHigh);
    SetFilePointer(file, 0, NULL, FILE_BEGIN);
    ReadFile(file, header, sizeHigh != 0 || sizeLow > sizeof header ? sizeof header : sizeLow, &got, NULL);
    CloseHandle(file);
    if (got < 24 || header[0] != 0x89 || header[1] != 'P')
        return 1;

    /* The default template only: the keywords in its order, in both widths. */
    backslash = path;
    for (i = 0; path[i]; ++i)
        if (path[i] == '\\')
            backslash = path + i + 1;
    lstrcpyA(name, backslash);
    MultiByteToWideChar(CP_ACP, 0, name, -1, wideName, MAX_PATH);
    MultiByteToWideChar(CP_ACP, 0, templateText, -1, wideTemplate, 1025);
    wsprintfA(text, "<img src=\"%s\" width=\"%lu\" height=\"%lu\" alt=\"[%s(%ldbytes)]\">", name,
              BigEndian32(header + 16), BigEndian32(header + 20), name, (long)sizeLow);
    wsprintfW(wideText, L"<img src=\"%s\" width=\"%lu\" height=\"%lu\" alt=\"[%s(%ldbytes)]\">", wideName,
              BigEndian32(header + 16), BigEndian32(header + 20), wideName, (long)sizeLow);

    /* Both blocks are filled before the clipboard is opened. */
    wideBlock = Block(wideText, (lstrlenW(wideText) + 1) * sizeof(WCHAR));
    ansiBlock = Block(text, lstrlenA(text) + 1);
    if (wideBlock == NULL || ansiBlock == NULL || !OpenClipboard(NULL))
        return 1;
    EmptyClipboard();
    SetClipboardData(CF_UNICODETEXT, wideBlock);
    SetClipboardData(CF_TEXT, ansiBlock);
    CloseClipboard();
    return 0;
}
