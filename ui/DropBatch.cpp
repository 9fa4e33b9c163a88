#include "DropBatch.h"

#include "../store/Clipboard.h"
#include "../win32/AnsiText.h"
#include "../win32/ImageTag.h"
#include "DroppedNames.h"
#include "WarningBox.h"

#include <new>
#include <string>
#include <vector>

namespace {

// The batch texts live in this call alone: a box shown here runs a message
// loop in which a drop on the other window can run a whole batch of its own.
void RunBatch(HWND window, HDROP drop, const char* templateText, bool confirmOnCopy, const UiTexts& texts)
{
    std::string batchText;
    std::wstring wideBatchText;
    bool allHeld = true;
    const OpenFailureWords warningWords = WarningBoxWords(texts);
    const std::vector<DroppedName> names = ReadDroppedNames(drop);
    for (const DroppedName& name : names) {
        // Only the confirmation box asks; the tag maker makes its own test.
        if (confirmOnCopy)
            allHeld = allHeld && IsHeldByCodePage(name.wide.c_str());
        ImageTag tag = MakeImageTag(name.ansi.c_str(), name.wide.c_str(), templateText, warningWords);
        if (!tag.opened) {
            ShowOpenFailure(window, tag.failure);
            return;
        }
        batchText += tag.text;
        batchText += "\r\n";
        wideBatchText += tag.wideText;
        wideBatchText += L"\r\n";
    }
    if (!CopyToClipboard(window, batchText.c_str(), wideBatchText.c_str()) || !confirmOnCopy)
        return;
    // A batch of held names shows exactly the bytes it copied, as the code
    // page reads them; any other shows the true names.
    const std::wstring shown = allHeld ? WidenAnsi(batchText) : wideBatchText;
    MessageBoxW(window, shown.c_str(), texts.copiedCaption.c_str(), MB_OK);
}

}  // namespace

void ProcessDroppedFiles(HWND window, HDROP drop, const char* templateText, bool confirmOnCopy,
                         const UiTexts& texts)
{
    // The thread takes no messages until a box shows, so no WM_SETCURSOR
    // puts the arrow back while the files are read; the cursor found is put
    // back after the last box, whichever way the batch ended.
    HCURSOR previousCursor = SetCursor(LoadCursorA(NULL, IDC_WAIT));
    try {
        RunBatch(window, drop, templateText, confirmOnCopy, texts);
    } catch (const std::bad_alloc&) {
        // Out of memory: the batch is given up whole and the clipboard keeps
        // its text; nothing may unwind into the system's message dispatch.
    }
    SetCursor(previousCursor);
    DragFinish(drop);
}
