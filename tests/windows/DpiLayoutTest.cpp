// The windows at other display scales: the rule that scales the 96-DPI
// layout, and what a WM_DPICHANGED (a move to a monitor of another scale)
// does to the main window's controls and fonts and to the popup's icon.
// Wine never sends the message itself, so the tests send it as Windows does.
#include "UiFixture.h"
#include "ui/Controls.h"
#include "ui/Dpi.h"
#include "ui/MainWindow.h"
#include "ui/PopupWindow.h"

#include <gtest/gtest.h>

namespace {

// The halves tell rounding rules apart: cutting off would make 12.5 into 12, and adding a half and
// rounding down would make -12.5 into -12. Negative lengths matter because font heights are
// negative.
TEST(DpiLayout, LengthsScaleByDpiOver96RoundedHalfAwayFromZero)
{
    const struct {
        int length;
        UINT dpi;
        int scaled;
    } cases[] = {
        {5, 96, 5},      {128, 96, 128},  {5, 120, 6},     // 6.25
        {10, 120, 13},   // 12.5 rounds up
        {270, 120, 338}, // 337.5
        {13, 144, 20},   // 19.5
        {12, 144, 18},   {270, 144, 405}, {18, 192, 36},  {20, 168, 35},
        {0, 192, 0},     {-10, 120, -13}, // -12.5 rounds away from zero
        {-11, 144, -17}, // -16.5
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScaledLength(c.length, c.dpi), c.scaled) << c.length << " at " << c.dpi << " DPI";

    // Each of the four numbers is rounded on its own, so edges can drift by a pixel: the right
    // edge at 120 scales to 150, but 13 + 138 is 151.
    const Place check = ScaledPlace(Place{10, 50, 110, 13}, 120);
    EXPECT_EQ(check.x, 13);
    EXPECT_EQ(check.y, 63);  // 62.5
    EXPECT_EQ(check.width, 138);  // 137.5
    EXPECT_EQ(check.height, 16);  // 16.25
}

// Gives a control's place in its parent's client coordinates, the ones the layout is written in.
// The rect is mapped as two points, its top-left and bottom-right corners.
Place PlaceOf(HWND control)
{
    RECT rect;
    GetWindowRect(control, &rect);
    MapWindowPoints(NULL, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
    return Place{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

HFONT FontOf(HWND control)
{
    return reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
}

LONG HeightOf(HFONT font)
{
    LOGFONTW logFont = {};
    // GetObjectW returns 0 for a deleted font, so asking for the height also checks that the font
    // is still alive.
    EXPECT_NE(GetObjectW(font, sizeof logFont, &logFont), 0);
    return logFont.lfHeight;
}

// What Windows suggests on a move to a monitor of dpi: the window's rect
// kept at its top-left corner and scaled.
RECT SuggestedRect(HWND window, UINT fromDpi, UINT toDpi)
{
    RECT rect;
    GetWindowRect(window, &rect);
    rect.right = rect.left + MulDiv(rect.right - rect.left, toDpi, fromDpi);
    rect.bottom = rect.top + MulDiv(rect.bottom - rect.top, toDpi, fromDpi);
    return rect;
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class DpiChange : public SharedWindowsTest {};

TEST_F(DpiChange, LaysTheControlsOutAgainInNewFontsAndDeletesTheOld)
{
    const UINT systemDpi = SystemDpi();
    const HFONT stock = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    const LONG stockHeight = HeightOf(stock);
    // The toggle is left out because its x depends on the width of the client area; it is checked
    // separately below.
    const struct {
        const LmWndCtrl& control;
        const char* name;
        Place at96;
    } shared[] = {
        {templateLabel, "label", {5, 5, 128, 12}},       {templateEdit, "edit box", {10, 20, 270, 18}},
        {confirmCheck, "check box", {10, 50, 110, 13}},  {saveButton, "save", {140, 50, 70, 20}},
        {keywordButton, "keywords", {215, 50, 64, 20}},
    };
    // Up to two other scales and back: the last brings the stock font back.
    UINT dpi = DpiOfWindow(windows->main);
    // Each step starts from the layout of the one before, but the expected places are scaled from
    // 96 DPI, so rounding errors may not add up. The edit box at 144 DPI is {15, 30, 405, 27}, and
    // at 120 DPI {13, 25, 338, 23}.
    for (UINT next : {144u, 192u, 120u, systemDpi}) {
        SCOPED_TRACE(testing::Message() << dpi << " DPI to " << next << " DPI");
        // Both handles are taken before the message, since the controls name other fonts
        // afterwards and the old ones could no longer be checked.
        const HFONT sharedBefore = FontOf(templateLabel.hwnd);
        const HFONT toggleBefore = FontOf(popupToggle.hwnd);
        RECT suggested = SuggestedRect(windows->main, dpi, next);
        // The words of wParam carry the DPI across and down, and lParam points to the rect.
        // SendMessageW returns after the handler is done, so a local rect is enough and the checks
        // can follow at once.
        SendMessageW(windows->main, WM_DPICHANGED, MAKEWPARAM(next, next), reinterpret_cast<LPARAM>(&suggested));

        RECT moved;
        GetWindowRect(windows->main, &moved);
        EXPECT_TRUE(SameRect(moved, suggested)) << "the window takes the suggested rect";
        const HFONT font = FontOf(templateLabel.hwnd);
        for (const auto& s : shared) {
            const Place want = ScaledPlace(s.at96, next), got = PlaceOf(s.control.hwnd);
            EXPECT_EQ(got.x, want.x) << s.name;
            EXPECT_EQ(got.y, want.y) << s.name;
            EXPECT_EQ(got.width, want.width) << s.name;
            EXPECT_EQ(got.height, want.height) << s.name;
            EXPECT_EQ(FontOf(s.control.hwnd), font) << s.name << " draws in the one new font";
        }
        RECT client;
        GetClientRect(windows->main, &client);
        const Place toggle = PlaceOf(popupToggle.hwnd);
        // Measured against the client area after the move: the toggle's right edge must meet it at
        // the new width.
        EXPECT_EQ(toggle.x + toggle.width, client.right) << "the toggle stays in the corner";
        EXPECT_EQ(toggle.y, 0);
        EXPECT_EQ(toggle.width, ScaledLength(20, next));
        EXPECT_EQ(toggle.height, ScaledLength(18, next));

        if (next == systemDpi)
            EXPECT_EQ(font, stock) << "at the system's DPI the stock GUI font itself";
        else
            EXPECT_NE(font, sharedBefore);
        // Scaled from the stock font's height at the system's DPI, not from the previous font: -11
        // at 96 DPI becomes -16.5 at 144, so -17.
        EXPECT_EQ(HeightOf(font), MulDiv(stockHeight, next, systemDpi));
        EXPECT_EQ(FontOf(popupToggle.hwnd), popupToggle.font);
        EXPECT_EQ(HeightOf(popupToggle.font), ScaledLength(18, next));

        // The fonts drawn in before are gone, but never the stock one.
        if (sharedBefore != stock && sharedBefore != font)
            EXPECT_EQ(GetObjectType(sharedBefore), 0u) << "the shared font of " << dpi << " DPI deleted";
        // No exception for the stock font here, because the toggle draws in a font made for it and
        // gets a new one with each message. GetObjectType gives 0 for a handle that is gone.
        EXPECT_EQ(GetObjectType(toggleBefore), 0u) << "the toggle's font of " << dpi << " DPI deleted";
        EXPECT_EQ(GetObjectType(stock), DWORD(OBJ_FONT));
        dpi = next;
    }
}

// An icon of 32 at 96 DPI would be 40 at 120 and 56 at 168. The latter lies midway between 48 and
// 64, and the smaller is expected. At 288 DPI it would be 96, and 64 is the largest size used. The
// last row goes back down to 32.
TEST_F(DpiChange, GivesThePopupTheIconSizeNearestItsScale)
{
    const struct {
        UINT dpi;
        int iconSize;
    } cases[] = {{120, 40}, {144, 48}, {168, 48}, {192, 64}, {288, 64}, {96, 32}};
    UINT dpi = DpiOfWindow(windows->popup);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dpi << " DPI");
        // Kept so that the old icon can be looked for after popupIcon has been replaced.
        const HICON before = popupIcon;
        RECT suggested = SuggestedRect(windows->popup, dpi, c.dpi);
        SendMessageW(windows->popup, WM_DPICHANGED, MAKEWPARAM(c.dpi, c.dpi), reinterpret_cast<LPARAM>(&suggested));
        RECT moved;
        GetWindowRect(windows->popup, &moved);
        EXPECT_TRUE(SameRect(moved, suggested)) << "the popup takes the suggested rect";
        EXPECT_EQ(popupIconSize, c.iconSize);
        ICONINFO info = {};
        ASSERT_TRUE(GetIconInfo(popupIcon, &info)) << "the icon loaded";
        BITMAP colour = {};
        GetObjectW(info.hbmColor, sizeof colour, &colour);
        // The bitmap's width is measured as well as popupIconSize, because the variable could be
        // right while the loaded image has another size.
        EXPECT_EQ(colour.bmWidth, c.iconSize) << "the icon's own entry, not one stretched";
        // GetIconInfo hands out copies of both bitmaps, which the caller must delete; the icon
        // itself stays the popup's.
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        ICONINFO gone = {};
        // GetIconInfo fails on a destroyed icon, which shows that the change did not leak the old
        // one.
        EXPECT_FALSE(GetIconInfo(before, &gone)) << "the icon of " << dpi << " DPI destroyed";
        dpi = c.dpi;
    }
}

}  // namespace
