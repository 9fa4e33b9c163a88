#include "ImageTag.h"

#include "../tag/CopyTemplate.h"
#include "../tag/ImageProbe.h"
#include "../tag/LongPath.h"
#include "../tag/NameText.h"
#include "../tag/PixelDensity.h"
#include "../tag/PathText.h"
#include "AnsiText.h"
#include "FileCalls.h"
#include "WholePath.h"

#include <windows.h>

#include <string>
#include <utility>

namespace {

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

template <typename Char>
HANDLE OpenForReading(const Char* path)
{
    return OpenUnshared(path, GENERIC_READ, OPEN_EXISTING);
}

ImageTag Failed(OpenFailure failure)
{
    return ImageTag{false, {}, {}, std::move(failure)};
}

ImageTag OpenFailed(const char* path, const WarningWords<char>& words)
{
    return Failed({false, OpenFailureText(words, path, path_text::AnsiCharacters{IsAnsiLeadByte}), {}});
}

ImageTag WideOpenFailed(const wchar_t* path, const OpenFailureWords& words)
{
    return Failed({true, {}, OpenFailureText(words.wide, path, path_text::Utf16Characters())});
}

// A long path's warning is in the width the code page and the words allow.
ImageTag LongOpenFailed(const wchar_t* path, const OpenFailureWords& words)
{
    if (!words.ansi || !IsHeldByCodePage(path))
        return Failed({true, {}, LongPathFailureText(words.wide, path, path_text::Utf16Characters())});
    const std::string ansiPath = ToAnsiWithoutBestFit(path);
    return Failed({false, LongPathFailureText(*words.ansi, ansiPath.c_str(), path_text::AnsiCharacters{IsAnsiLeadByte}), {}});
}

// Probes the open file, closes it and fills both templates. The CF_TEXT %n
// is heldName, or for a name the code page lacks (heldName NULL) the UTF-16
// name converted once the file is closed; %u and %a are made from the UTF-16
// name, with the code page's bytes where it holds a character. Not opened, with the file closed,
// when the file's length cannot be had: no size is made up for it.
ImageTag TagOfOpenFile(HANDLE file, const char* heldName, const wchar_t* wideName, const char* templateText)
{
    uint64_t fullSize = 0;
    if (!FileSizeOf(file, fullSize)) {
        CloseHandle(file);
        return ImageTag{};
    }
    ByteSource source = {file, ReadFileAt};
    ImageSize size = ProbeImageSize(source, fullSize, ImageNameOf(wideName));
    CloseHandle(file);

    const int32_t sizeText = int32_t(uint32_t(fullSize));
    const std::string_view ansiTemplate(templateText);
    const std::wstring wideTemplate = WidenAnsi(ansiTemplate);
    const std::wstring_view name(wideName);
    // The URL and HTML forms only when the template asks for them.
    const bool url = UsesKeyword(ansiTemplate, 'u');
    const bool html = UsesKeyword(ansiTemplate, 'a');
    const std::string ansiName = heldName != NULL ? std::string(heldName) : ToAnsiWithoutBestFit(name);
    const std::string ansiUrl = url ? AnsiUrlSegment(name, CodePageBytesOf) : std::string();
    const std::string ansiHtml = html ? AnsiHtmlText(name, CodePageBytesOf) : std::string();
    // %W and %H: the drawn size under the density the name claims (@2x).
    const PixelDensity density = DensityOfName(name);
    const int32_t cssWidth = CssPixels(size.width, density), cssHeight = CssPixels(size.height, density);
    std::string text = ExpandTemplate(ansiTemplate, KeywordValues<char>{ansiName, ansiUrl, ansiHtml, size.width,
                                                                        size.height, sizeText, cssWidth, cssHeight});
    const std::wstring wideUrl = url ? UrlSegment(name) : std::wstring();
    const std::wstring wideHtml = html ? HtmlText(name) : std::wstring();
    std::wstring wideText = ExpandTemplate(std::wstring_view(wideTemplate),
                                           KeywordValues<wchar_t>{name, wideUrl, wideHtml, size.width, size.height,
                                                                  sizeText, cssWidth, cssHeight});
    return ImageTag{true, std::move(text), std::move(wideText), {}};
}

// Opened by the whole path in its \\?\ form; the names come from the path as
// given, so %n keeps its trailing blanks as on the short road.
ImageTag MakeLongPathTag(const wchar_t* widePath, const char* templateText, const OpenFailureWords& words)
{
    const std::wstring whole = ExtendedWholePath(widePath);
    HANDLE file = whole.empty() ? INVALID_HANDLE_VALUE : OpenForReading(whole.c_str());
    ImageTag tag = file == INVALID_HANDLE_VALUE ? ImageTag{} : TagOfOpenFile(file, NULL, FindFileName(widePath), templateText);
    if (tag.opened)
        return tag;
    return LongOpenFailed(widePath, words);
}

}  // namespace

ImageTag MakeImageTag(const char* path, const wchar_t* widePath, const char* templateText,
                      const OpenFailureWords& words)
{
    if (IsLongPath(widePath))
        return MakeLongPathTag(widePath, templateText, words);
    const bool held = IsHeldByCodePage(widePath);
    HANDLE file = held ? OpenForReading(path) : OpenForReading(widePath);
    ImageTag tag = file == INVALID_HANDLE_VALUE ? ImageTag{}
                   : TagOfOpenFile(file, held ? FindFileName(path, IsAnsiLeadByte) : NULL, FindFileName(widePath),
                                   templateText);
    if (tag.opened)
        return tag;
    return held && words.ansi ? OpenFailed(path, *words.ansi) : WideOpenFailed(widePath, words);
}
