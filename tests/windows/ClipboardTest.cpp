// CopyToClipboard: both widths in one hand-over, UTF-16 first, everything
// that was there before replaced, and a held clipboard left alone.
#include "store/Clipboard.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Calls CopyToClipboard directly and reads the clipboard back, comparing the order of the formats
// as well as both texts. Each test first puts known content there, since the clipboard is shared
// by the whole session and keeps what came before. The last test has it held by someone else, so
// the copy must fail.
TEST(CopyToClipboard, StoresUtf16FirstThenTheAnsiText)
{
    SetClipboardText("before");
    ASSERT_TRUE(CopyToClipboard(NULL, "caf?.png\r\n", L"caf\u00E9.png\r\n"));
    std::vector<UINT> formats = ClipboardFormats();
    ASSERT_GE(formats.size(), 2u);
    EXPECT_EQ(formats[0], UINT(CF_UNICODETEXT));
    EXPECT_EQ(formats[1], UINT(CF_TEXT));
    EXPECT_EQ(ClipboardText(), "caf?.png\r\n") << "the ANSI text as given, never made from the UTF-16 one";
    EXPECT_EQ(ClipboardUnicodeText(), L"caf\u00E9.png\r\n");
    EXPECT_EQ(GetClipboardOwner(), HWND(NULL)) << "the command-line road has no window to own it";
}

TEST(CopyToClipboard, ReplacesEveryFormatAndTakesEmptyTexts)
{
    UINT custom = RegisterClipboardFormatA("PindleClipboardTestFormat");
    ASSERT_TRUE(OpenClipboard(NULL));
    EmptyClipboard();
    // Once SetClipboardData succeeds the system owns the memory, so it is not freed here.
    SetClipboardData(custom, GlobalAlloc(GMEM_MOVEABLE, 4));
    CloseClipboard();
    ASSERT_TRUE(CopyToClipboard(NULL, "", L""));
    std::vector<UINT> formats = ClipboardFormats();
    EXPECT_EQ(std::count(formats.begin(), formats.end(), custom), 0);
    EXPECT_EQ(ClipboardText(), "");
    EXPECT_EQ(ClipboardUnicodeText(), L"");
}

TEST(CopyToClipboard, HeldByAnotherProgramReturnsFalseAndLeavesItAlone)
{
    SetClipboardText("before");
    {
        // The inner block ends the holder's life, so that the checks below can open the clipboard
        // again.
        ClipboardHolder holder;
        ASSERT_TRUE(holder.holding);
        EXPECT_FALSE(CopyToClipboard(NULL, "a", L"a"));
    }
    EXPECT_EQ(ClipboardText(), "before");
    std::vector<UINT> formats = ClipboardFormats();
    EXPECT_EQ(formats.empty() ? 0u : formats[0], UINT(CF_TEXT)) << "nothing of ours was set";
}

}  // namespace
