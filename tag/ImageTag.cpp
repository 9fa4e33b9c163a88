#include "ImageTag.h"

#include "AnsiText.h"
#include "CopyTemplate.h"
#include "ImageProbe.h"
#include "PathText.h"

#include <windows.h>

#include <cstring>

char errorText[308];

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

}  // namespace

char* MakeImageTag(const char* path, const char* templateText, char*& result)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, 0, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        ThrowOpenFailure(path);

    DWORD sizeHigh = 0;
    DWORD sizeLow = GetFileSize(file, &sizeHigh);
    uint64_t fullSize = (uint64_t(sizeHigh) << 32) | sizeLow;
    ByteSource source = {file, ReadFileAt};
    ImageSize size = ProbeImageSize(source, fullSize);
    CloseHandle(file);

    CopyTemplate text(templateText);
    ExpandKeywords(text, FindFileName(path, IsAnsiLeadByte), size.width, size.height, int32_t(sizeLow));
    result = new char[text.size() + 1];
    std::memcpy(result, text.c_str(), text.size() + 1);
    return result;
}
