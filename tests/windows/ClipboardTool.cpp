// Command-line access to the Windows clipboard for scripts:
//   ClipboardTool print     writes the CF_TEXT bytes to stdout, unchanged
//   ClipboardTool print-unicode  writes the CF_UNICODETEXT text to stdout in UTF-8
//   ClipboardTool set TEXT  puts TEXT on the clipboard as CF_TEXT
#include <windows.h>

#include <cstring>
#include <vector>

// Returns the exit code: 0 when text was written, 1 when the clipboard holds no text, 2 when it
// cannot be opened.
static int Print()
{
    if (!OpenClipboard(NULL))
        return 2;
    // Windows makes CF_TEXT from CF_UNICODETEXT when only that was set. The handle stays the
    // clipboard's, so it is unlocked but not freed.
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

static int PrintUnicode()
{
    if (!OpenClipboard(NULL))
        return 2;
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    const wchar_t* text = data != NULL ? static_cast<const wchar_t*>(GlobalLock(data)) : NULL;
    int result = 1;
    if (text != NULL) {
        // With a length of -1 the count includes the terminator: a single é gives 3, two bytes and
        // the zero.
        int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, NULL, 0, NULL, NULL);
        // At least one zero byte, so strlen below finds an end even if the conversion fails.
        std::vector<char> utf8(length > 0 ? length : 1);
        WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), int(utf8.size()), NULL, NULL);
        DWORD written = 0;
        WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), utf8.data(), DWORD(std::strlen(utf8.data())), &written, NULL);
        GlobalUnlock(data);
        result = 0;
    }
    CloseClipboard();
    return result;
}

static int Set(const char* text)
{
    // The clipboard takes CF_TEXT as a movable block with its terminator; once SetClipboardData
    // succeeds, the block is the system's.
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
    if (argc == 2 && std::strcmp(argv[1], "print-unicode") == 0)
        return PrintUnicode();
    if (argc == 3 && std::strcmp(argv[1], "set") == 0)
        return Set(argv[2]);
    // Wrong arguments get a code apart from the 0, 1 and 2 above.
    return 64;
}
