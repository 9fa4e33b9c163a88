// The fonts the main window's controls draw in, made for a DPI and the UI
// language: the one place that chooses them.
#pragma once
#include "UiTexts.h"

#include <windows.h>

// The controls' font for the UI language on a system of ansiCodePage, from
// its GUI font. Chinese and Korean Windows give a GUI font of 9 points whose
// CJK face (under Wine Noto Sans CJK, 17 px a line) is taller than the
// controls; their English texts are drawn in Tahoma at the 8 points of a
// Western Windows, which links the code page's characters (the template
// box's) from its CJK fonts, as it does there. Every other system keeps its
// GUI font.
LOGFONTW ControlFontFor(const LOGFONTW& guiFont, UiLanguage language, UINT ansiCodePage);
// The controls' text at dpi: the system's GUI font (DEFAULT_GUI_FONT, made
// for the system's DPI) with its height scaled from that DPI to dpi, as
// ControlFontFor chooses for the language.
LOGFONTW ControlLogFont(UINT dpi, UiLanguage language);
// The font of ControlLogFont; the stock GUI font itself where that is it.
HFONT CreateControlFont(UINT dpi, UiLanguage language);
// The popup toggle's glyph font: Webdings, 18 pixels at 96 DPI.
HFONT CreateToggleFont(UINT dpi);

// Owns the font the controls share: deletes the one it holds when handed
// the next and at its end, never the stock font. Nothing is asked of GDI
// before the first Replace, so the command-line road never asks.
class ControlFont {
public:
    ControlFont();
    ~ControlFont();
    // Call once every control has been given next.
    void Replace(HFONT next);
    // The font held, the stock GUI font before any.
    HFONT Font() const;

private:
    ControlFont(const ControlFont&);
    ControlFont& operator=(const ControlFont&);
    HFONT font;
};
