// Long paths: the 259-unit line, the \\?\ forms of drive and UNC paths, which
// paths are joined to a folder, and what a warning shows of a long path.
#include "tag/LongPath.h"
#include "tests/native/Utf16Units.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(IsLongPath, PassesAt260Units)
{
    EXPECT_FALSE(IsLongPath(std::u16string(259, u'a').c_str()));
    EXPECT_TRUE(IsLongPath(std::u16string(260, u'a').c_str()));
    EXPECT_FALSE(IsLongPath(u""));
    // Counted in units: a surrogate pair is two.
    EXPECT_TRUE(IsLongPath((std::u16string(258, u'a') + u"\U0001F600").c_str()));
}

TEST(ExtendedLengthPath, GivesDriveAndUncPathsTheirForms)
{
    struct {
        const char* full;
        const char* extended;
    } cases[] = {
        {"C:\\d\\a.png", "\\\\?\\C:\\d\\a.png"},
        {"z:\\a.png", "\\\\?\\z:\\a.png"},
        {"C:\\", "\\\\?\\C:\\"},
        {"\\\\server\\share\\d\\a.png", "\\\\?\\UNC\\server\\share\\d\\a.png"},
        {"\\\\server\\share", "\\\\?\\UNC\\server\\share"},
        // Already extended or a device: as they are.
        {"\\\\?\\C:\\d\\a.png", "\\\\?\\C:\\d\\a.png"},
        {"\\\\?\\UNC\\server\\share\\a.png", "\\\\?\\UNC\\server\\share\\a.png"},
        {"\\\\.\\pipe\\x", "\\\\.\\pipe\\x"},
        // Not whole: GetFullPathNameW makes these whole first, never this.
        {"a.png", "a.png"},
        {"C:a.png", "C:a.png"},
        {"\\a.png", "\\a.png"},
        {"1:\\a.png", "1:\\a.png"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Shown(ExtendedLengthPath(Units(c.full))), c.extended) << c.full;
    EXPECT_EQ(ExtendedLengthPath(std::u16string(u"C:\\Jos\u00E9\\caf\u00E9.png")), u"\\\\?\\C:\\Jos\u00E9\\caf\u00E9.png");
}

TEST(IsPlainRelative, TellsPathsWithoutDriveOrRoot)
{
    struct {
        const char* path;
        bool relative;
    } cases[] = {
        {"a.png", true},
        {".\\a.png", true},
        {"..\\d\\a.png", true},
        {"d/a.png", true},
        {"", true},
        {"C:\\a.png", false},
        {"C:a.png", false},
        {"\\a.png", false},
        {"/a.png", false},
        {"\\\\server\\share\\a.png", false},
        {"\\\\?\\C:\\a.png", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsPlainRelative(Units(c.path).c_str()), c.relative) << c.path;
}

std::u16string Ellipsis() { return u"\u2026"; }

TEST(ShortenedPath, ShowsTheStartTheEllipsisAndTheWholeName)
{
    const std::u16string folder = u"C:\\" + std::u16string(300, u'd') + u"\\";
    struct {
        const char* what;
        std::u16string path;
        std::u16string shown;
    } cases[] = {
        {"259 units: whole", std::u16string(259, u'a'), std::u16string(259, u'a')},
        {"a long folder", folder + u"a.png", folder.substr(0, 259 - 1 - 5) + Ellipsis() + u"a.png"},
        {"a pair across the cut goes whole",
         u"C:\\" + std::u16string(249, u'x') + u"\U0001F600" + std::u16string(100, u'y') + u"\\b.gif",
         u"C:\\" + std::u16string(249, u'x') + Ellipsis() + u"b.gif"},
        {"a pair ending at the cut stays",
         u"C:\\" + std::u16string(248, u'x') + u"\U0001F600" + std::u16string(100, u'y') + u"\\b.gif",
         u"C:\\" + std::u16string(248, u'x') + u"\U0001F600" + Ellipsis() + u"b.gif"},
        {"a name that leaves no room", folder + std::u16string(259, u'n'), Ellipsis() + std::u16string(259, u'n')},
        {"no backslash", std::u16string(300, u'n'), Ellipsis() + std::u16string(300, u'n')},
    };
    for (const auto& c : cases) {
        std::u16string shown = ShortenedPath(c.path.c_str(), u"\u2026", 259, path_text::Utf16Characters());
        EXPECT_EQ(Shown(shown), Shown(c.shown)) << c.what;
    }
}

TEST(ShortenedPath, StepsOverShiftJisCharactersInAnsi)
{
    // 表 is 95 5C: neither its second byte is taken for a backslash nor is
    // the start cut between its bytes; … is 81 63.
    std::string folder = "C:\\";
    for (int i = 0; i < 150; ++i)
        folder += "\x95\x5C";
    const std::string path = folder + "\\\x95\x5C" "1.png";
    // 259 bytes less "…" (2) and the name (7) leave 250: C:\ and 123 whole
    // 表, since byte 250 is the first half of the 124th.
    const std::string shown = ShortenedPath(path.c_str(), "\x81\x63", 259, path_text::AnsiCharacters{IsShiftJisLeadByte});
    EXPECT_EQ(shown, folder.substr(0, 3 + 2 * 123) + "\x81\x63\x95\x5C" "1.png");
}

}  // namespace
