#include "ImageTag.h"

#include "AnsiText.h"
#include "CopyTemplate.h"
#include "ImageProbe.h"
#include "PathText.h"

#include <windows.h>

#include <cstring>
#include <memory>
#include <string>

char errorText[308];
wchar_t wideErrorText[308];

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

[[noreturn]] void ThrowOpenFailure(const char* path)
{
    char shownPath[260];
    size_t length = CharacterSafePrefix(path, 259, IsAnsiLeadByte);
    std::memcpy(shownPath, path, length);
    shownPath[length] = '\0';
    wsprintfA(errorText, "%s%s", openFailurePrefix, shownPath);
    throw errorText;
}

// The prefix widened by the code page (at most one unit per byte, so the
// buffer holds it, 259 units and the NUL whatever the code page), then the
// path cut at 259 units without parting a surrogate pair. Nothing allocated.
[[noreturn]] void ThrowWideOpenFailure(const wchar_t* path)
{
    int prefixLength = MultiByteToWideChar(CP_ACP, 0, openFailurePrefix, -1, wideErrorText, 308);
    wchar_t* end = wideErrorText + (prefixLength > 0 ? prefixLength - 1 : 0);
    size_t length = CharacterSafePrefix(path, 259);
    std::memcpy(end, path, length * sizeof(wchar_t));
    end[length] = L'\0';
    throw wideErrorText;
}

template <typename Char>
Char* CopyOut(const std::basic_string<Char>& text)
{
    Char* copy = new Char[text.size() + 1];
    std::memcpy(copy, text.c_str(), (text.size() + 1) * sizeof(Char));
    return copy;
}

}  // namespace

char* MakeImageTag(const char* path, const wchar_t* widePath, const char* templateText, char*& result,
                   wchar_t*& wideResult)
{
    const bool held = IsHeldByCodePage(widePath);
    HANDLE file = held ? CreateFileA(path, GENERIC_READ, 0, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL)
                       : CreateFileW(widePath, GENERIC_READ, 0, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        if (held)
            ThrowOpenFailure(path);
        ThrowWideOpenFailure(widePath);
    }

    DWORD sizeHigh = 0;
    DWORD sizeLow = GetFileSize(file, &sizeHigh);
    uint64_t fullSize = (uint64_t(sizeHigh) << 32) | sizeLow;
    ByteSource source = {file, ReadFileAt};
    ImageSize size = ProbeImageSize(source, fullSize, ImageNameOf(widePath));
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

    std::unique_ptr<char[]> ansi(CopyOut<char>(text));
    wideResult = CopyOut<wchar_t>(wideText);
    result = ansi.release();
    return result;
}
