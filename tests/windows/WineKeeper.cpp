// Keeps one Wine program with a window alive for a whole test run: under Wine
// clipboard data lives only as long as Wine's desktop process, which ends soon
// after the last Wine program does.
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = "PindleWineKeeper";
    RegisterClassA(&windowClass);
    CreateWindowExA(0, windowClass.lpszClassName, "PindleWineKeeper", WS_OVERLAPPED, 0, 0, 10, 10, NULL, NULL,
                    instance, NULL);
    MSG message;
    while (GetMessageA(&message, NULL, 0, 0) > 0)
        DispatchMessageA(&message);
    return 0;
}
