#include "ImageTag.h"

#include "AnsiText.h"
#include "CopyTemplate.h"
#include "ImageProbe.h"
#include "PathText.h"

#include <windows.h>

#include <string>
#include <utility>

namespace {

const char openFailurePrefix[] = "ファイルのオープンに失敗しました。\nファイル名 : ";
static_assert(sizeof openFailurePrefix - 1 == 48, "the prefix is 48 bytes in code page 932");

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

}  // namespace

ImageTag MakeImageTag(const char* path, const wchar_t* widePath, const char* templateText)
{
    const bool held = IsHeldByCodePage(widePath);
    HANDLE file = held ? CreateFileA(path, GENERIC_READ, 0, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL)
                       : CreateFileW(widePath, GENERIC_READ, 0, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return held ? OpenFailed(path) : WideOpenFailed(widePath);

    DWORD sizeHigh = 0;
    DWORD sizeLow = GetFileSize(file, &sizeHigh);
    uint64_t fullSize = (uint64_t(sizeHigh) << 32) | sizeLow;
    ByteSource source = {file, ReadFileAt};
    ImageSize size = ProbeImageSize(source, fullSize);
    CloseHandle(file);

    const wchar_t* wideName = FindFileName(widePath);
    CopyTemplate text(templateText);
    if (held) {
        ExpandKeywords(text, FindFileName(path, IsAnsiLeadByte), size.width, size.height, int32_t(sizeLow));
    } else {
        std::string name = ToAnsiWithoutBestFit(wideName);
        ExpandKeywords(text, name.c_str(), size.width, size.height, int32_t(sizeLow));
    }
    BasicCopyTemplate<wchar_t> wideText(WidenAnsi(templateText).c_str());
    ExpandKeywords(wideText, wideName, size.width, size.height, int32_t(sizeLow));
    return ImageTag{true, std::move(text), std::move(wideText), {}};
}
