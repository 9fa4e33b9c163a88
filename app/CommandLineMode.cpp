#include "CommandLineMode.h"

#include "../store/Clipboard.h"
#include "../tag/LongPath.h"
#include "../ui/WarningBox.h"
#include "../win32/ImageTag.h"
#include "CommandLine.h"

namespace {

// The quote rule cuts a writable copy of the tail in place.
template <typename Char>
std::basic_string<Char> PathOfTail(const Char* tail)
{
    std::basic_string<Char> writable(tail);
    return PathFromTail(&writable[0]);
}

}  // namespace

bool CutCommandLinePath(const char* commandLine, const wchar_t* wideCommandLine, const std::wstring& programFolder,
                        CommandLinePath& cut)
{
    const char* tail = FindCommandTail(commandLine);
    if (*tail == '\0')
        return false;
    cut.path = PathOfTail(tail);
    cut.widePath = PathOfTail(FindCommandTail(wideCommandLine));
    // A relative path is the program folder's. Joined, it may pass 259
    // units, where the current directory can no longer be trusted to hold
    // the folder: the long road then gets it joined whole.
    if (!programFolder.empty() && !cut.widePath.empty() && IsPlainRelative(cut.widePath.c_str()) &&
        programFolder.size() + 1 + cut.widePath.size() > shortPathLimit)
        cut.widePath = programFolder + L"\\" + cut.widePath;
    return true;
}

void RunCommandLine(const CommandLinePath& cut, const char* templateText, const OpenFailureWords& warningWords)
{
    ImageTag tag = MakeImageTag(cut.path.c_str(), cut.widePath.c_str(), templateText, warningWords);
    if (tag.opened)
        CopyToClipboard(NULL, tag.text.c_str(), tag.wideText.c_str());
    else
        ShowOpenFailure(NULL, tag.failure);
}
