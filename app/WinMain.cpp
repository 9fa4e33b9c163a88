// The entry point: settings, then either the command-line road (one file, no
// window) or the two windows and the message loop.
#include "../res/resource.h"
#include "../ui/MainWindow.h"
#include "../ui/PopupWindow.h"
#include "CommandLine.h"
#include "CommandLineMode.h"
#include "SettingsFile.h"

#include <windows.h>
#include <commctrl.h>

#include <vector>

namespace {

const char classFailure[] = "ウィンドウ クラスの登録に失敗しました。\n終了します。";
const char windowFailure[] = "ウィンドウの生成に失敗しました。\n終了します。";

int FailStartUp(const char* message, int exitCode)
{
    MessageBoxA(NULL, message, PRODUCT_NAME, MB_OK);
    return exitCode;
}

int RunWindows(HINSTANCE instance)
{
    WNDCLASSA windowClass;
    FillMainWindowClass(windowClass, instance);
    if (RegisterClassA(&windowClass) == 0)
        return FailStartUp(classFailure, 1);
    windowClass.lpfnWndProc = PopupWndProc;
    windowClass.lpszClassName = popupClassName;
    if (RegisterClassA(&windowClass) == 0)
        return FailStartUp(classFailure, 1);

    InitCommonControls();
    HWND mainWindow = CreateMainWindow(instance);
    if (mainWindow == NULL)
        return FailStartUp(windowFailure, 2);
    popupWindow = CreatePopupWindow(mainWindow);

    MSG message;
    while (GetMessageA(&message, NULL, 0, 0) > 0) {
        if (!IsDialogMessageA(mainWindow, &message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    return int(message.wParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    LoadSettings();
    // The tail is cut from the process command line by our own rule, in both
    // widths, into writable copies that the quote rule may cut in place.
    const char* tail = FindCommandTail(GetCommandLineA());
    if (*tail != '\0') {
        const wchar_t* wideTail = FindCommandTail(static_cast<const wchar_t*>(GetCommandLineW()));
        std::vector<char> writableTail(tail, tail + lstrlenA(tail) + 1);
        std::vector<wchar_t> writableWideTail(wideTail, wideTail + lstrlenW(wideTail) + 1);
        RunCommandLine(writableTail.data(), writableWideTail.data());
        return 0;
    }
    return RunWindows(instance);
}
