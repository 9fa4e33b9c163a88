// The entry point: settings, then either the command-line road (one file, no
// window) or the two windows and the message loop.
#include "../res/resource.h"
#include "../store/SettingsFile.h"
#include "../ui/MainWindow.h"
#include "../ui/PopupWindow.h"
#include "../ui/UiTexts.h"
#include "../ui/WarningBox.h"
#include "CommandLineMode.h"

#include <windows.h>
#include <commctrl.h>

namespace {

int FailStartUp(const std::wstring& message, int exitCode)
{
    MessageBoxW(NULL, message.c_str(), L"" PRODUCT_NAME, MB_OK);
    return exitCode;
}

int RunWindows(HINSTANCE instance, const UiTexts& texts)
{
    if (!RegisterWindowClasses(instance))
        return FailStartUp(texts.classFailure, 1);

    InitCommonControls();
    HWND mainWindow = CreateMainWindow(instance, texts);
    if (mainWindow == NULL)
        return FailStartUp(texts.windowFailure, 2);
    popupWindow = CreatePopupWindow(mainWindow);

    MSG message;
    while (GetMessageW(&message, NULL, 0, 0) > 0) {
        if (!IsDialogMessageW(mainWindow, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return int(message.wParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    LoadSettings();
    // The language of the user's UI, not of the thread's locale.
    const UiTexts texts = LoadUiTexts(instance, UiLanguageOf(GetUserDefaultUILanguage()));
    CommandLinePath commandLinePath;
    if (CutCommandLinePath(GetCommandLineA(), GetCommandLineW(), settingsFile.folder, commandLinePath)) {
        RunCommandLine(commandLinePath, settingsBlock.templateText, WarningBoxWords(texts));
        return 0;
    }
    return RunWindows(instance, texts);
}
