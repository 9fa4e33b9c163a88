#include "DropBatch.h"

#include "../store/Clipboard.h"
#include "../tag/AnsiText.h"
#include "../tag/ImageTag.h"
#include "WarningBox.h"

#include <new>
#include <string>

namespace {

const char copiedCaption[] = "以下の文字列をコピーしました。";

// The batch texts live in this call alone: a box shown here runs a message
// loop in which a drop on the other window can run a whole batch of its own.
void RunBatch(HWND window, HDROP drop, const char* templateText, bool confirmOnCopy)
{
    std::string batchText;
    std::wstring wideBatchText;
    bool allHeld = true;
    std::string fileName;
    std::wstring wideFileName;
    UINT count = DragQueryFileA(drop, 0xFFFFFFFF, NULL, 0);
    for (UINT index = 0; index < count; ++index) {
        // Each name asked for its length first, so a long one comes whole.
        fileName.assign(DragQueryFileA(drop, index, NULL, 0), '\0');
        fileName.resize(DragQueryFileA(drop, index, &fileName[0], UINT(fileName.size() + 1)));
        wideFileName.assign(DragQueryFileW(drop, index, NULL, 0), L'\0');
        wideFileName.resize(DragQueryFileW(drop, index, &wideFileName[0], UINT(wideFileName.size() + 1)));
        // Only the confirmation box asks; the tag maker makes its own test.
        if (confirmOnCopy)
            allHeld = allHeld && IsHeldByCodePage(wideFileName.c_str());
        ImageTag tag = MakeImageTag(fileName.c_str(), wideFileName.c_str(), templateText);
        if (!tag.opened) {
            ShowOpenFailure(window, tag.failure);
            return;
        }
        batchText += tag.text;
        batchText += "\r\n";
        wideBatchText += tag.wideText;
        wideBatchText += L"\r\n";
    }
    if (!CopyToClipboard(batchText.c_str(), wideBatchText.c_str()) || !confirmOnCopy)
        return;
    // A batch of held names shows exactly the bytes it copied; any other
    // shows the true names.
    if (allHeld)
        MessageBoxA(window, batchText.c_str(), copiedCaption, MB_OK);
    else
        MessageBoxW(window, wideBatchText.c_str(), WidenAnsi(copiedCaption).c_str(), MB_OK);
}

}  // namespace

void ProcessDroppedFiles(HWND window, HDROP drop, const char* templateText, bool confirmOnCopy)
{
    try {
        RunBatch(window, drop, templateText, confirmOnCopy);
    } catch (const std::bad_alloc&) {
        // Out of memory: the batch is given up whole and the clipboard keeps
        // its text; nothing may unwind into the system's message dispatch.
    }
    DragFinish(drop);
}
