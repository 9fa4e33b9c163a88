// The warning's text around a path: the caller's words, the path cut or
// shortened by the rules of its width.
#include "tag/OpenFailureText.h"

#include "Utf16Units.h"

#include <gtest/gtest.h>

namespace {

// With this lead byte test, a byte such as 95 is taken together with the one after it.
const path_text::AnsiCharacters shiftJis{IsShiftJisLeadByte};

// The 259 units count the path alone, not the prefix. The 258 units before the last character
// leave room for one more, but it takes two, so the path ends at 258.
TEST(OpenFailureText, PutsTheHandedPrefixBeforeThePathCutAt259Units)
{
    const WarningWords<char> words{"Cannot open: ", "..."};
    std::string path = "C:\\" + std::string(255, 'a');
    path += "\x95\x5C.png";  // 表 at bytes 258 and 259: it goes whole
    EXPECT_EQ(OpenFailureText(words, path.c_str(), shiftJis), "Cannot open: " + path.substr(0, 258));
    EXPECT_EQ(OpenFailureText(words, "C:\\a.png", shiftJis), "Cannot open: C:\\a.png");

    const WarningWords<char16_t> wideWords{u"\u958B\u3051\u307E\u305B\u3093: ", u"\u2026"};
    std::u16string widePath = u"C:\\" + std::u16string(255, u'a') + u"\U0001F600.png";  // the pair at 258 and 259
    EXPECT_EQ(Shown(OpenFailureText(wideWords, widePath.c_str(), path_text::Utf16Characters())),
              Shown(u"\u958B\u3051\u307E\u305B\u3093: " + widePath.substr(0, 258)));
}

// The start gets what the ellipsis and the name leave of 259: 259 - 3 - 8 = 248 bytes for "..."
// and "gone.png". The backslash before the name is not shown.
TEST(LongPathFailureText, ShowsTheStartTheHandedEllipsisAndTheName)
{
    const WarningWords<char> words{"Cannot open: ", "..."};
    const std::string folder = "C:\\" + std::string(400, 'd');
    const std::string shown = LongPathFailureText(words, (folder + "\\gone.png").c_str(), shiftJis);
    EXPECT_EQ(shown, "Cannot open: " + folder.substr(0, 259 - 3 - 8) + "...gone.png");

    // Here the ellipsis is a single unit, so the start grows to 259 - 1 - 8 = 250.
    const WarningWords<char16_t> wideWords{u"x ", u"\u2026"};
    const std::u16string wideFolder = u"C:\\" + std::u16string(400, u'd');
    EXPECT_EQ(Shown(LongPathFailureText(wideWords, (wideFolder + u"\\caf\u00E9.png").c_str(), path_text::Utf16Characters())),
              Shown(u"x " + wideFolder.substr(0, 259 - 1 - 8) + u"\u2026caf\u00E9.png"));
}

}  // namespace
