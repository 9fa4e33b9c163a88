/*
 * Describes, creates and holds the fonts for a DPI and language. CreateControlFont scales the
 * stock font's description, applies the language's choice and creates a font only if the outcome
 * differs from the stock one. Its result goes to the controls first and then to Replace, which
 * deletes the font they used before.
 */
#include "ControlFonts.h"

#include "Dpi.h"

#include <cstring>

namespace {

HFONT StockGuiFont()
{
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

bool ChineseOrKorean(UINT ansiCodePage)
{
    return ansiCodePage == 936 || ansiCodePage == 949 || ansiCodePage == 950;
}

LOGFONTW StockLogFont()
{
    // If the read fails the record stays all zeros, and a height of 0 is still 0 after scaling.
    LOGFONTW logFont = {};
    GetObjectW(StockGuiFont(), sizeof logFont, &logFont);
    return logFont;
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

LOGFONTW ControlLogFont(UINT dpi, UiLanguage language)
{
    LOGFONTW logFont = StockLogFont();
    // Scaling comes before the choice of face: -12 on a 96-DPI system becomes -18 at 144 DPI, and
    // Tahoma then gets -16.
    logFont.lfHeight = MulDiv(logFont.lfHeight, int(dpi), int(SystemDpi()));
    return ControlFontFor(logFont, language, GetACP());
}

HFONT CreateControlFont(UINT dpi, UiLanguage language)
{
    const LOGFONTW stock = StockLogFont();
    const LOGFONTW logFont = ControlLogFont(dpi, language);
    if (std::memcmp(&logFont, &stock, sizeof logFont) == 0)
        return StockGuiFont();
    HFONT font = CreateFontIndirectW(&logFont);
    return font != NULL ? font : StockGuiFont();
}

HFONT CreateToggleFont(UINT dpi)
{
    return CreateFontW(ScaledLength(18, dpi), 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0, L"Webdings");
}

ControlFont::ControlFont() : font(NULL)
{
}

ControlFont::~ControlFont()
{
    Replace(NULL);
}

void ControlFont::Replace(HFONT next)
{
    // Handing in the font already held must not delete it, since it stays in use.
    if (font != NULL && font != next && font != StockGuiFont())
        DeleteObject(font);
    font = next;
}

HFONT ControlFont::Font() const
{
    return font != NULL ? font : StockGuiFont();
}
