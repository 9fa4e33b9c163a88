#include "ImageTag.h"

#include "AnsiText.h"
#include "CopyTemplate.h"
#include "ImageProbe.h"
#include "LongPath.h"
#include "PathText.h"
#include "WholePath.h"

#include <windows.h>

#include <string>
#include <utility>

namespace {

const char openFailurePrefix[] = "ファイルのオープンに失敗しました。\nファイル名 : ";
static_assert(sizeof openFailurePrefix - 1 == 48, "the prefix is 48 bytes in code page 932");
constexpr char ansiEllipsis[] = "…";
static_assert(sizeof ansiEllipsis == 3 && ansiEllipsis[0] == '\x81' && ansiEllipsis[1] == '\x63',
              "… is 81 63 in code page 932");

size_t ReadFileAt(void* context, uint64_t offset, unsigned char* buffer, size_t count)
{
    HANDLE file = static_cast<HANDLE>(context);
    LONG high = LONG(offset >> 32);
    if (SetFilePointer(file, LONG(offset & 0xFFFFFFFFu), &high, FILE_BEGIN) == INVALID_SET_FILE_POINTER &&
        GetLastError() != NO_ERROR)
        return 0;
    DWORD bytesRead = 0;
    if (!ReadFile(file, buffer, DWORD(count), &bytesRead, NULL))
        return 0;
    return bytesRead;
}

HANDLE OpenForReading(const char* path)
{
    return CreateFileA(path, GENERIC_READ, 0, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
}

HANDLE OpenForReading(const wchar_t* path)
{
    return CreateFileW(path, GENERIC_READ, 0, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
}

ImageTag OpenFailed(const char* path)
{
    ImageTag tag = {false, {}, {}, {false, openFailurePrefix, {}}};
    tag.failure.text.append(path, CharacterSafePrefix(path, 259, IsAnsiLeadByte));
    return tag;
}

// The prefix widened by the code page, then the path cut at 259 units without
// parting a surrogate pair.
ImageTag WideOpenFailed(const wchar_t* path)
{
    ImageTag tag = {false, {}, {}, {true, {}, WidenAnsi(openFailurePrefix)}};
    tag.failure.wideText.append(path, CharacterSafePrefix(path, 259));
    return tag;
}

// A cut long path would end in some folder: its start, "…" and its file
// name show which file it was, in the box of the width the code page allows.
ImageTag LongOpenFailed(const wchar_t* path)
{
    ImageTag tag = {false, {}, {}, {!IsHeldByCodePage(path), {}, {}}};
    if (tag.failure.wide) {
        tag.failure.wideText = WidenAnsi(openFailurePrefix) +
                               ShortenedPath(path, L"\u2026", shortPathLimit, path_text::Utf16Characters());
    } else {
        std::string ansiPath = ToAnsiWithoutBestFit(path);
        tag.failure.text = openFailurePrefix + ShortenedPath(ansiPath.c_str(), ansiEllipsis, shortPathLimit,
                                                             path_text::AnsiCharacters{IsAnsiLeadByte});
    }
    return tag;
}

// Probes the open file, closes it and fills both templates. The CF_TEXT %n
// is heldName, or for a name the code page lacks (heldName NULL) the UTF-16
// name converted once the file is closed.
ImageTag TagOfOpenFile(HANDLE file, const char* heldName, const wchar_t* wideName, const char* templateText)
{
    DWORD sizeHigh = 0;
    DWORD sizeLow = GetFileSize(file, &sizeHigh);
    uint64_t fullSize = (uint64_t(sizeHigh) << 32) | sizeLow;
    ByteSource source = {file, ReadFileAt};
    ImageSize size = ProbeImageSize(source, fullSize, ImageNameOf(wideName));
    CloseHandle(file);

    CopyTemplate text(templateText);
    if (heldName != NULL) {
        ExpandKeywords(text, heldName, size.width, size.height, int32_t(sizeLow));
    } else {
        std::string name = ToAnsiWithoutBestFit(wideName);
        ExpandKeywords(text, name.c_str(), size.width, size.height, int32_t(sizeLow));
    }
    BasicCopyTemplate<wchar_t> wideText(WidenAnsi(templateText).c_str());
    ExpandKeywords(wideText, wideName, size.width, size.height, int32_t(sizeLow));
    return ImageTag{true, std::move(text), std::move(wideText), {}};
}

// Opened by the whole path in its \\?\ form; the names come from the path as
// given, so %n keeps its trailing blanks as on the short road.
ImageTag MakeLongPathTag(const wchar_t* widePath, const char* templateText)
{
    const std::wstring whole = ExtendedWholePath(widePath);
    HANDLE file = whole.empty() ? INVALID_HANDLE_VALUE : OpenForReading(whole.c_str());
    if (file == INVALID_HANDLE_VALUE)
        return LongOpenFailed(widePath);
    return TagOfOpenFile(file, NULL, FindFileName(widePath), templateText);
}

}  // namespace

ImageTag MakeImageTag(const char* path, const wchar_t* widePath, const char* templateText)
{
    if (IsLongPath(widePath))
        return MakeLongPathTag(widePath, templateText);
    const bool held = IsHeldByCodePage(widePath);
    HANDLE file = held ? OpenForReading(path) : OpenForReading(widePath);
    if (file == INVALID_HANDLE_VALUE)
        return held ? OpenFailed(path) : WideOpenFailed(widePath);
    return TagOfOpenFile(file, held ? FindFileName(path, IsAnsiLeadByte) : NULL, FindFileName(widePath), templateText);
}
