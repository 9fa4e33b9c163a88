// The font the controls draw their texts in, chosen from the system's GUI
// font. Chinese and Korean Windows give a GUI font of 9 points whose CJK face
// (under Wine Noto Sans CJK, 17 px a line) is taller than the controls; their
// English texts are drawn in Tahoma at the 8 points of a Western Windows,
// which links the code page's characters (the template box's) from its CJK
// fonts, as it does there.
#pragma once
#include "UiTexts.h"

#include <windows.h>

LOGFONTW ControlFontFor(const LOGFONTW& guiFont, UiLanguage language, UINT ansiCodePage);

// The controls' font for language and the system's code page, made from
// DEFAULT_GUI_FONT where it differs from it (and then owned and deleted),
// the stock font itself otherwise. Nothing is asked of GDI before Choose.
class ControlFont {
public:
    ControlFont();
    ~ControlFont();
    void Choose(UiLanguage language);
    HFONT Font() const;

private:
    ControlFont(const ControlFont&);
    ControlFont& operator=(const ControlFont&);
    void Release();
    HFONT made;
};
