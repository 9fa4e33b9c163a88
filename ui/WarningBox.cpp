/*
 * Shows the failure in a wide or an ANSI message box, using the text that failure.wide selects.
 */
#include "WarningBox.h"

#include "../res/resource.h"

void ShowOpenFailure(HWND owner, const OpenFailure& failure)
{
    if (failure.wide)
        MessageBoxW(owner, failure.wideText.c_str(), L"" PRODUCT_NAME, MB_OK | MB_ICONWARNING);
    else
        MessageBoxA(owner, failure.text.c_str(), PRODUCT_NAME, MB_OK | MB_ICONWARNING);
}
