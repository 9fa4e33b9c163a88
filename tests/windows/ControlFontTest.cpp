// The controls' font: the GUI font as it is but for an English UI on the
// Chinese and Korean code pages, whose 9-point CJK GUI font is taller than
// the controls; there Tahoma at 8 points, at any DPI, linked to the code
// page's fonts for the template box's characters.
#include "ui/ControlFonts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds the GUI font a case starts from. The fields not set here stay zero. A negative height
// asks for a character height in pixels, so 9 points at 96 DPI is -12.
LOGFONTW GuiFont(LONG height, const wchar_t* face, BYTE charSet)
{
    LOGFONTW font = {};
    font.lfHeight = height;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = charSet;
    font.lfQuality = DEFAULT_QUALITY;
    // Copies at most LF_FACESIZE - 1 characters and ends the name, so a long face is cut and
    // cannot overrun the array.
    lstrcpynW(font.lfFaceName, face, LF_FACESIZE);
    return font;
}

// ControlFontFor is passed no DPI, so the gui heights stand for the scale and the expected ones
// are 8/9 of them: 12 gives 10.67, so -11; 18 gives 16; 24 gives 21.33, so -21.
TEST(ControlFont, TahomaAtEightPointsOnlyForEnglishOnChineseAndKorean)
{
    // Neighbouring rows change the language or the code page alone: 936 appears with Japanese and
    // with English, so neither condition by itself can bring in Tahoma.
    const struct {
        const char* name;
        LOGFONTW gui;
        UiLanguage language;
        UINT codePage;
        LONG height;
        const wchar_t* face;
        BYTE charSet;
    } cases[] = {
        {"Japanese on 932", GuiFont(-12, L"MS Shell Dlg", SHIFTJIS_CHARSET), UiLanguage::Japanese, 932, -12,
         L"MS Shell Dlg", SHIFTJIS_CHARSET},
        {"English on 932", GuiFont(-12, L"MS Shell Dlg", SHIFTJIS_CHARSET), UiLanguage::English, 932, -12,
         L"MS Shell Dlg", SHIFTJIS_CHARSET},
        {"English on 1252", GuiFont(-11, L"MS Shell Dlg", ANSI_CHARSET), UiLanguage::English, 1252, -11,
         L"MS Shell Dlg", ANSI_CHARSET},
        {"Japanese on 1252", GuiFont(-11, L"MS Shell Dlg", ANSI_CHARSET), UiLanguage::Japanese, 1252, -11,
         L"MS Shell Dlg", ANSI_CHARSET},
        {"Japanese on 936", GuiFont(-12, L"MS Shell Dlg", GB2312_CHARSET), UiLanguage::Japanese, 936, -12,
         L"MS Shell Dlg", GB2312_CHARSET},
        {"English on 936", GuiFont(-12, L"MS Shell Dlg", GB2312_CHARSET), UiLanguage::English, 936, -11, L"Tahoma",
         DEFAULT_CHARSET},
        {"English on 950", GuiFont(-12, L"MS Shell Dlg", CHINESEBIG5_CHARSET), UiLanguage::English, 950, -11,
         L"Tahoma", DEFAULT_CHARSET},
        {"English on 949", GuiFont(-12, L"MS Shell Dlg", HANGEUL_CHARSET), UiLanguage::English, 949, -11, L"Tahoma",
         DEFAULT_CHARSET},
        {"English on 949 at 144 DPI", GuiFont(-18, L"MS Shell Dlg", HANGEUL_CHARSET), UiLanguage::English, 949, -16,
         L"Tahoma", DEFAULT_CHARSET},
        {"English on 936 at 192 DPI", GuiFont(-24, L"MS Shell Dlg", GB2312_CHARSET), UiLanguage::English, 936, -21,
         L"Tahoma", DEFAULT_CHARSET},
        {"English on 1250", GuiFont(-11, L"MS Shell Dlg", EASTEUROPE_CHARSET), UiLanguage::English, 1250, -11,
         L"MS Shell Dlg", EASTEUROPE_CHARSET},
    };
    for (const auto& c : cases) {
        const LOGFONTW chosen = ControlFontFor(c.gui, c.language, c.codePage);
        EXPECT_EQ(chosen.lfHeight, c.height) << c.name;
        // The wstring makes this a comparison of characters; two bare pointers would be compared
        // by address.
        EXPECT_EQ(std::wstring(chosen.lfFaceName), c.face) << c.name;
        EXPECT_EQ(chosen.lfCharSet, c.charSet) << c.name;
        // Weight and quality are expected from the input font, so they must come through even
        // where face, height and character set are replaced.
        EXPECT_EQ(chosen.lfWeight, c.gui.lfWeight) << c.name;
        EXPECT_EQ(chosen.lfQuality, c.gui.lfQuality) << c.name;
    }
}

}  // namespace
