#include "WarningBox.h"

#include "../res/resource.h"
#include "../win32/AnsiText.h"

namespace {

const char openFailurePrefix[] = "ファイルのオープンに失敗しました。\nファイル名 : ";
static_assert(sizeof openFailurePrefix - 1 == 48, "the prefix is 48 bytes in code page 932");
constexpr char ansiEllipsis[] = "…";
static_assert(sizeof ansiEllipsis == 3 && ansiEllipsis[0] == '\x81' && ansiEllipsis[1] == '\x63',
              "… is 81 63 in code page 932");

}  // namespace

OpenFailureWords WarningBoxWords()
{
    // The UTF-16 prefix is the ANSI one as the code page reads it.
    return OpenFailureWords{{openFailurePrefix, ansiEllipsis}, {WidenAnsi(openFailurePrefix), L"\u2026"}};
}

void ShowOpenFailure(HWND owner, const OpenFailure& failure)
{
    if (failure.wide)
        MessageBoxW(owner, failure.wideText.c_str(), L"" PRODUCT_NAME, MB_OK | MB_ICONWARNING);
    else
        MessageBoxA(owner, failure.text.c_str(), PRODUCT_NAME, MB_OK | MB_ICONWARNING);
}
