// The fonts the main window's controls draw in, made for a DPI: the one
// place that chooses them.
#pragma once
#include <windows.h>

// The controls' text at dpi: the system's GUI font (DEFAULT_GUI_FONT, made
// for the system's DPI) with its height scaled from that DPI to dpi.
LOGFONTW ControlLogFont(UINT dpi);
// The font of ControlLogFont; at the system's DPI the stock GUI font itself.
HFONT CreateControlFont(UINT dpi);
// The popup toggle's glyph font: Webdings, 18 pixels at 96 DPI.
HFONT CreateToggleFont(UINT dpi);

// Owns the font the controls share: deletes the one it holds when handed
// the next and at its end, never the stock font.
class ControlFont {
public:
    ControlFont();
    ~ControlFont();
    // Call once every control has been given next.
    void Replace(HFONT next);
    HFONT font;

private:
    ControlFont(const ControlFont&);
    ControlFont& operator=(const ControlFont&);
};
