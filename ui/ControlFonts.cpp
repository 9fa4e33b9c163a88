#include "ControlFonts.h"

#include "Dpi.h"

namespace {

HFONT StockGuiFont()
{
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

}  // namespace

LOGFONTW ControlLogFont(UINT dpi)
{
    LOGFONTW logFont = {};
    GetObjectW(StockGuiFont(), sizeof logFont, &logFont);
    logFont.lfHeight = MulDiv(logFont.lfHeight, int(dpi), int(SystemDpi()));
    return logFont;
}

HFONT CreateControlFont(UINT dpi)
{
    if (dpi == SystemDpi())
        return StockGuiFont();
    const LOGFONTW logFont = ControlLogFont(dpi);
    HFONT font = CreateFontIndirectW(&logFont);
    return font != NULL ? font : StockGuiFont();
}

HFONT CreateToggleFont(UINT dpi)
{
    return CreateFontW(ScaledLength(18, dpi), 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0, L"Webdings");
}

ControlFont::ControlFont() : font(StockGuiFont())
{
}

ControlFont::~ControlFont()
{
    Replace(StockGuiFont());
}

void ControlFont::Replace(HFONT next)
{
    if (font != next && font != StockGuiFont())
        DeleteObject(font);
    font = next;
}
