// Command-line access to the Windows clipboard for scripts:
//   ClipboardTool print     writes the CF_TEXT bytes to stdout, unchanged
//   ClipboardTool set TEXT  puts TEXT on the clipboard as CF_TEXT
#include <windows.h>

#include <cstring>

static int Print()
{
    if (!OpenClipboard(NULL))
        return 2;
    HANDLE data = GetClipboardData(CF_TEXT);
    const char* text = data != NULL ? static_cast<const char*>(GlobalLock(data)) : NULL;
    int result = 1;
    if (text != NULL) {
        DWORD written = 0;
        WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, DWORD(std::strlen(text)), &written, NULL);
        GlobalUnlock(data);
        result = 0;
    }
    CloseClipboard();
    return result;
}

static int Set(const char* text)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, std::strlen(text) + 1);
    std::memcpy(GlobalLock(block), text, std::strlen(text) + 1);
    GlobalUnlock(block);
    if (!OpenClipboard(NULL))
        return 2;
    EmptyClipboard();
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
    return 0;
}

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "print") == 0)
        return Print();
    if (argc == 3 && std::strcmp(argv[1], "set") == 0)
        return Set(argv[2]);
    return 64;
}
