// The baseline for the command-line road: a Win32 program that starts and
// exits at once, built like Pindle.exe.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    return 0;
}
