// The entry point: settings, then either the command-line road (one file, no
// window) or the two windows and the message loop.
#include "../res/resource.h"
#include "../store/SettingsFile.h"
#include "../ui/MainWindow.h"
#include "../ui/PopupWindow.h"
#include "CommandLineMode.h"

#include <windows.h>
#include <commctrl.h>

namespace {

const char classFailure[] = "ウィンドウ クラスの登録に失敗しました。\n終了します。";
const char windowFailure[] = "ウィンドウの生成に失敗しました。\n終了します。";

int FailStartUp(const char* message, int exitCode)
{
    // No window owns the box, as start-up can fail before one exists.
    MessageBoxA(NULL, message, PRODUCT_NAME, MB_OK);
    return exitCode;
}

int RunWindows(HINSTANCE instance)
{
    if (!RegisterWindowClasses(instance))
        return FailStartUp(classFailure, 1);

    InitCommonControls();
    HWND mainWindow = CreateMainWindow(instance);
    if (mainWindow == NULL)
        return FailStartUp(windowFailure, 2);
    popupWindow = CreatePopupWindow(mainWindow);

    MSG message;
    // WM_QUIT gives 0 and an error gives -1, so testing for more than 0 ends the loop on both.
    while (GetMessageA(&message, NULL, 0, 0) > 0) {
        // Dialog keys such as Tab are handled inside this call; a message it has taken must not be
        // dispatched a second time.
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
    // Has to come before the branch: the command-line road takes its template from settingsBlock.
    LoadSettings();
    CommandLinePath commandLinePath;
    if (CutCommandLinePath(GetCommandLineA(), GetCommandLineW(), settingsFile.folder, commandLinePath)) {
        RunCommandLine(commandLinePath, settingsBlock.templateText);
        // The exit code is 0 even if the image could not be opened, since RunCommandLine returns
        // nothing.
        return 0;
    }
    return RunWindows(instance);
}
