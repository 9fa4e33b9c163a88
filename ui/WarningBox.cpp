#include "WarningBox.h"

#include "../res/resource.h"
#include "../win32/AnsiText.h"

OpenFailureWords WarningBoxWords(const UiTexts& texts)
{
    const std::wstring ellipsis = L"\u2026";
    OpenFailureWords words{{}, {texts.openFailure, ellipsis}};
    if (texts.language == UiLanguage::Japanese && IsHeldByCodePage(texts.openFailure) && IsHeldByCodePage(ellipsis))
        words.ansi = WarningWords<char>{ToAnsiWithoutBestFit(texts.openFailure),
                                        ToAnsiWithoutBestFit(ellipsis)};
    return words;
}

void ShowOpenFailure(HWND owner, const OpenFailure& failure)
{
    if (failure.wide)
        MessageBoxW(owner, failure.wideText.c_str(), L"" PRODUCT_NAME, MB_OK | MB_ICONWARNING);
    else
        MessageBoxA(owner, failure.text.c_str(), PRODUCT_NAME, MB_OK | MB_ICONWARNING);
}
