#include "CommandLineMode.h"

#include "../res/resource.h"
#include "../tag/ImageTag.h"
#include "Clipboard.h"
#include "CommandLine.h"
#include "SettingsFile.h"

#include <windows.h>

#include <memory>

void RunCommandLine(char* tail, wchar_t* wideTail)
{
    try {
        char* tag = NULL;
        wchar_t* wideTag = NULL;
        MakeImageTag(PathFromTail(tail), PathFromTail(wideTail), settingsBlock.templateText, tag, wideTag);
        std::unique_ptr<char[]> ownedTag(tag);
        std::unique_ptr<wchar_t[]> ownedWideTag(wideTag);
        CopyToClipboard(tag, wideTag);
    } catch (const char* message) {
        MessageBoxA(NULL, message, PRODUCT_NAME, MB_ICONWARNING);
    } catch (const wchar_t* message) {
        MessageBoxW(NULL, message, L"" PRODUCT_NAME, MB_ICONWARNING);
    }
}
