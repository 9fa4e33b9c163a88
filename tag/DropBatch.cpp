#include "DropBatch.h"

#include "../app/Clipboard.h"
#include "../app/SettingsFile.h"
#include "../ui/Controls.h"
#include "ImageTag.h"

#include <memory>
#include <new>
#include <string>

namespace {

const char copiedCaption[] = "以下の文字列をコピーしました。";

// The batch text lives in this call alone: a box shown here runs a message
// loop in which a drop on the other window can run a whole batch of its own.
void RunBatch(HWND window, HDROP drop)
{
    std::string batchText;
    char fileName[MAX_PATH];
    UINT count = DragQueryFileA(drop, 0xFFFFFFFF, fileName, MAX_PATH);
    for (UINT index = 0; index < count; ++index) {
        if (DragQueryFileA(drop, index, fileName, MAX_PATH) == 0)
            fileName[0] = '\0';
        try {
            templateEdit.ReadText();
            char* tag = NULL;
            MakeImageTag(fileName, templateEdit.textBuffer, tag);
            std::unique_ptr<char[]> ownedTag(tag);
            batchText += tag;
            batchText += "\r\n";
        } catch (const char* message) {
            MessageBoxA(window, message, "Pindle", MB_OK | MB_ICONWARNING);
            return;
        }
    }
    if (CopyToClipboard(batchText.c_str()) && settingsBlock.confirmOnCopy != 0)
        MessageBoxA(window, batchText.c_str(), copiedCaption, MB_OK);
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
