#include "CommandLineMode.h"

#include "../res/resource.h"
#include "../tag/ImageTag.h"
#include "Clipboard.h"
#include "CommandLine.h"
#include "SettingsFile.h"

#include <windows.h>

#include <memory>

void RunCommandLine(char* tail)
{
    try {
        char* tag = NULL;
        MakeImageTag(PathFromTail(tail), settingsBlock.templateText, tag);
        std::unique_ptr<char[]> ownedTag(tag);
        CopyToClipboard(tag);
    } catch (const char* message) {
        MessageBoxA(NULL, message, PRODUCT_NAME, MB_ICONWARNING);
    }
}
