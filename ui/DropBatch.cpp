#include "DropBatch.h"

#include "../app/Clipboard.h"
#include "../app/SettingsFile.h"
#include "../res/resource.h"
#include "../tag/AnsiText.h"
#include "../tag/ImageTag.h"
#include "Controls.h"

#include <memory>
#include <new>
#include <string>

namespace {

const char copiedCaption[] = "以下の文字列をコピーしました。";

// The batch texts live in this call alone: a box shown here runs a message
// loop in which a drop on the other window can run a whole batch of its own.
void RunBatch(HWND window, HDROP drop)
{
    std::string batchText;
    std::wstring wideBatchText;
    bool allHeld = true;
    char fileName[MAX_PATH];
    wchar_t wideFileName[MAX_PATH];
    UINT count = DragQueryFileA(drop, 0xFFFFFFFF, fileName, MAX_PATH);
    for (UINT index = 0; index < count; ++index) {
        if (DragQueryFileA(drop, index, fileName, MAX_PATH) == 0)
            fileName[0] = '\0';
        if (DragQueryFileW(drop, index, wideFileName, MAX_PATH) == 0)
            wideFileName[0] = L'\0';
        // Only the confirmation box asks; the tag maker makes its own test.
        if (settingsBlock.confirmOnCopy != 0)
            allHeld = allHeld && IsHeldByCodePage(wideFileName);
        try {
            templateEdit.ReadText();
            char* tag = NULL;
            wchar_t* wideTag = NULL;
            MakeImageTag(fileName, wideFileName, templateEdit.textBuffer, tag, wideTag);
            std::unique_ptr<char[]> ownedTag(tag);
            std::unique_ptr<wchar_t[]> ownedWideTag(wideTag);
            batchText += tag;
            batchText += "\r\n";
            wideBatchText += wideTag;
            wideBatchText += L"\r\n";
        } catch (const char* message) {
            MessageBoxA(window, message, PRODUCT_NAME, MB_OK | MB_ICONWARNING);
            return;
        } catch (const wchar_t* message) {
            MessageBoxW(window, message, L"" PRODUCT_NAME, MB_OK | MB_ICONWARNING);
            return;
        }
    }
    if (!CopyToClipboard(batchText.c_str(), wideBatchText.c_str()) || settingsBlock.confirmOnCopy == 0)
        return;
    // A batch of held names shows exactly the bytes it copied; any other
    // shows the true names.
    if (allHeld)
        MessageBoxA(window, batchText.c_str(), copiedCaption, MB_OK);
    else
        MessageBoxW(window, wideBatchText.c_str(), WidenAnsi(copiedCaption).c_str(), MB_OK);
}

}  // namespace

void ProcessDroppedFiles(HWND window, HDROP drop)
{
    try {
        RunBatch(window, drop);
    } catch (const std::bad_alloc&) {
        // Out of memory: the batch is given up whole and the clipboard keeps
        // its text; nothing may unwind into the system's message dispatch.
    }
    DragFinish(drop);
}
