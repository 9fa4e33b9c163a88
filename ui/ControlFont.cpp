/*
 * Picks the font for the controls' texts and owns it where one had to be made. Choose reads the
 * stock GUI font, passes it through ControlFontFor and creates a font only if the result differs.
 * While made is NULL, after a failed read or creation too, Font answers with the stock font.
 */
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
    // The sign, which marks a character height, survives: -12 becomes -10.67, rounded to -11.
    chosen.lfHeight = MulDiv(guiFont.lfHeight, 8, 9);
    chosen.lfCharSet = DEFAULT_CHARSET;
    std::memset(chosen.lfFaceName, 0, sizeof chosen.lfFaceName);
    std::memcpy(chosen.lfFaceName, L"Tahoma", sizeof L"Tahoma");
    return chosen;
}

ControlFont::ControlFont() : made(NULL)
{
}

ControlFont::~ControlFont()
{
    Release();
}

void ControlFont::Choose(UiLanguage language)
{
    Release();
    LOGFONTW guiFont;
    if (GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof guiFont, &guiFont) != sizeof guiFont)
        return;
    const LOGFONTW chosen = ControlFontFor(guiFont, language, GetACP());
    if (std::memcmp(&chosen, &guiFont, sizeof chosen) != 0)
        made = CreateFontIndirectW(&chosen);
}

HFONT ControlFont::Font() const
{
    return made != NULL ? made : reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

void ControlFont::Release()
{
    if (made != NULL)
        DeleteObject(made);
    made = NULL;
}
