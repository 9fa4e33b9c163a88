// A second baseline for the command-line road: starts and exits at once, but
// imports the same system DLLs as Pindle.exe, so Wine loads them too.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int)
{
    // Never true; the calls only make the linker import the DLLs.
    if (commandLine == reinterpret_cast<LPSTR>(1)) {
        InitCommonControls();
        DragFinish(NULL);
        GetStockObject(DEFAULT_GUI_FONT);
        MessageBoxA(NULL, "", "", MB_OK);
    }
    return 0;
}
