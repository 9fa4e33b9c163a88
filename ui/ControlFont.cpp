#include "ControlFont.h"

#include <cstring>

namespace {

bool ChineseOrKorean(UINT ansiCodePage)
{
    return ansiCodePage == 936 || ansiCodePage == 949 || ansiCodePage == 950;
}

}  // namespace

LOGFONTW ControlFontFor(const LOGFONTW& guiFont, UiLanguage language, UINT ansiCodePage)
{
    LOGFONTW chosen = guiFont;
    if (language != UiLanguage::English || !ChineseOrKorean(ansiCodePage))
        return chosen;
    chosen.lfHeight = MulDiv(guiFont.lfHeight, 8, 9);
    chosen.lfCharSet = DEFAULT_CHARSET;
    std::memset(chosen.lfFaceName, 0, sizeof chosen.lfFaceName);
    std::memcpy(chosen.lfFaceName, L"Tahoma", sizeof L"Tahoma");
    return chosen;
}

ControlFont::ControlFont() : font(reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)))
{
}

ControlFont::~ControlFont()
{
    Release();
}

void ControlFont::Choose(UiLanguage language)
{
    Release();
    HFONT stock = reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    LOGFONTW guiFont;
    if (GetObjectW(stock, sizeof guiFont, &guiFont) != sizeof guiFont)
        return;
    const LOGFONTW chosen = ControlFontFor(guiFont, language, GetACP());
    if (std::memcmp(&chosen, &guiFont, sizeof chosen) != 0) {
        HFONT made = CreateFontIndirectW(&chosen);
        if (made != NULL)
            font = made;
    }
}

void ControlFont::Release()
{
    HFONT stock = reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    if (font != stock)
        DeleteObject(font);
    font = stock;
}
