// The one-pass reader of a drop's names against the shell's own DragQueryFileA
// and DragQueryFileW on the same handles, name by name.
#include "UiFixture.h"
#include "ui/DroppedNames.h"

#include <shellapi.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A drop block as the shell makes one: DROPFILES, then at pFiles the list
// bytes as given (each name NUL-ended, one more NUL closing the list).
HDROP MakeBlock(bool wide, const std::string& list, DWORD pFiles = sizeof(DROPFILES))
{
    // The block is exactly pFiles + list.size() bytes, so its end is the end of the list given;
    // the cut-block cases depend on having no spare zeros behind it. When pFiles is larger than
    // the header, the bytes between the two stay zero from GMEM_ZEROINIT.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, pFiles + list.size());
    unsigned char* bytes = static_cast<unsigned char*>(GlobalLock(memory));
    DROPFILES header = {};
    header.pFiles = pFiles;
    header.fWide = wide ? TRUE : FALSE;
    std::memcpy(bytes, &header, sizeof header);
    std::memcpy(bytes + pFiles, list.data(), list.size());
    GlobalUnlock(memory);
    // The handle goes back unlocked and belongs to the caller, who frees it with GlobalFree once
    // the names are read.
    return static_cast<HDROP>(memory);
}

std::string AnsiList(const std::vector<std::string>& names)
{
    // {"a.png", "b.png"} becomes 6 + 6 + 1 = 13 bytes. The cut cases count back from that end.
    std::string list;
    for (const std::string& name : names)
        list += name + '\0';
    return list + '\0';
}

std::string WideList(const std::vector<std::wstring>& names)
{
    std::wstring list;
    for (const std::wstring& name : names)
        list += name + L'\0';
    list += L'\0';
    // The size is passed explicitly because the UTF-16 bytes are full of zeros, and a plain char
    // pointer would stop at the first. {L"a.png"} is 7 units, so 14 bytes.
    return std::string(reinterpret_cast<const char*>(list.data()), list.size() * sizeof(wchar_t));
}

// What the shell's calls give for every index, buffers large enough for any
// name here.
std::vector<DroppedName> AsTheShellGivesThem(HDROP drop)
{
    std::vector<DroppedName> names;
    // Index 0xFFFFFFFF asks for the number of names instead of a name. Both widths must agree on
    // it, since one loop serves both.
    UINT count = DragQueryFileW(drop, 0xFFFFFFFF, NULL, 0);
    EXPECT_EQ(DragQueryFileA(drop, 0xFFFFFFFF, NULL, 0), count);
    std::vector<char> ansi(32768);
    std::vector<wchar_t> wide(32768);
    for (UINT index = 0; index < count; ++index) {
        // Both buffers are reused, so they are emptied first: a query that wrote nothing then
        // gives an empty name, not the one before it.
        ansi[0] = '\0';
        wide[0] = L'\0';
        DragQueryFileA(drop, index, ansi.data(), UINT(ansi.size()));
        DragQueryFileW(drop, index, wide.data(), UINT(wide.size()));
        names.push_back({ansi.data(), wide.data()});
    }
    return names;
}

// A failed ASSERT leaves this helper alone, not the test that called it, so the caller still goes
// on to free its block. The size check comes first because the loop indexes both vectors by the
// length of one.
void ExpectSameNames(const std::vector<DroppedName>& got, const std::vector<DroppedName>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t index = 0; index < got.size(); ++index) {
        EXPECT_EQ(got[index].ansi, want[index].ansi) << "ANSI form of name " << index;
        EXPECT_TRUE(got[index].wide == want[index].wide) << "UTF-16 form of name " << index;
    }
}

struct ShellCase {
    const char* name;
    bool wide;
    std::string list;
    // Both the offset at which MakeBlock places the list and the one it writes in the header.
    DWORD pFiles;
    // Stated apart from the shell's answer so that a malformed list shows up as a wrong case. A
    // list of nothing but two NULs counts as one empty name, not as none.
    size_t names;  // how many names the shell counts
};

void PrintTo(const ShellCase& c, std::ostream* out)
{
    *out << c.name;
}

// Every seventh name has the longer, non-ASCII stem and the numbers grow from one digit to four,
// so name lengths vary and a slip in one name's length would shift those after it.
std::string ManyAnsiNames()
{
    std::vector<std::string> names;
    for (int index = 0; index < 2000; ++index)
        names.push_back("Z:\\photos\\" + std::string(index % 7 == 0 ? "写真" : "img") + std::to_string(index) + ".png");
    return AnsiList(names);
}

// Indexes divisible by 3 get café, the others 写真. Code page 932 lacks the first and 1252 the
// second, so under either one the list mixes names that convert with names that do not.
std::string ManyWideNames()
{
    std::vector<std::wstring> names;
    for (int index = 0; index < 2000; ++index)
        names.push_back(L"Z:\\photos\\" + std::wstring(index % 3 == 0 ? L"caf\u00E9" : L"\u5199\u771F") +
                        std::to_wstring(index) + L".png");
    return WideList(names);
}

// 3 + 300 + 1 + 400 + 4 = 708 units, well past MAX_PATH (260).
const std::wstring longWideName = L"Z:\\" + std::wstring(300, L'\u5199') + L"\\" + std::wstring(400, L'a') + L".png";
const std::string longAnsiName = "Z:\\" + std::string(600, 'x') + "\\写真.png";

class DroppedNamesAsTheShell : public testing::TestWithParam<ShellCase> {};

TEST_P(DroppedNamesAsTheShell, GivesEveryNameInBothWidthsAsDragQueryFileDoes)
{
    const ShellCase& c = GetParam();
    HDROP drop = MakeBlock(c.wide, c.list, c.pFiles);
    // The reader and the shell get the same handle in turn, so the reader must leave the block
    // allocated and its contents as they were.
    std::vector<DroppedName> got = ReadDroppedNames(drop);
    std::vector<DroppedName> want = AsTheShellGivesThem(drop);
    EXPECT_EQ(want.size(), c.names) << "the shell counts otherwise than this case expects";
    ExpectSameNames(got, want);
    // MakeBlock returned the block with a lock count of zero, so a count left here comes from a
    // lock taken since and not released.
    EXPECT_EQ(GlobalFlags(drop) & GMEM_LOCKCOUNT, 0u) << "the reader left the block locked";
    GlobalFree(drop);
}

// The usual pFiles, with the list directly behind the header. The cases add to it to open a gap;
// header + 1 also puts the UTF-16 units at odd addresses.
const DWORD header = sizeof(DROPFILES);

// Which names and bytes the code page holds is its own: each gets rows of
// its own for those.
INSTANTIATE_TEST_SUITE_P(
    Drops, DroppedNamesAsTheShell,
    testing::ValuesIn(RowsForCodePage<ShellCase>({
        ShellCase{"AnsiManyNames", false, ManyAnsiNames(), header, 2000},
        ShellCase{"AnsiLongerThanMaxPath", false, AnsiList({longAnsiName, "Z:\\b.gif"}), header, 2},
        ShellCase{"AnsiEmptyList", false, std::string("\0\0", 2), header, 1},
        ShellCase{"AnsiListAfterAGap", false, std::string(5, 'g') + AnsiList({"Z:\\a.png", "Z:\\b.png"}),
                  header + 5, 2},
        ShellCase{"WideManyNames", true, ManyWideNames(), header, 2000},
        ShellCase{"WideLongerThanMaxPath", true, WideList({longWideName, L"Z:\\b.gif"}), header, 2},
        ShellCase{"WideEmptyList", true, std::string(4, '\0'), header, 1},
        ShellCase{"WideListAtAnOddOffset", true, "g" + WideList({L"Z:\\\u5199.png", L"Z:\\b.png"}), header + 1, 2}},
        {
        ShellCase{"AnsiHeldNames", false, AnsiList({"Z:\\a.png", "Z:\\表ソース画像.gif", "Z:\\100%.jpg"}), header, 3},
        // Bytes that read as other characters or none: lead bytes without a
        // trail, undefined single bytes, and the codes 932 gives twice (NEC's
        // selection of IBM's kanji, the NEC row 13 symbols).
        ShellCase{"AnsiBytesOutsideTheCodePage", false,
                  AnsiList({"Z:\\\x80\xA0\xFD.png", "Z:\\end\x81", "Z:\\\xED\x40\xEE\xFC.png", "Z:\\\x87\x90\x87\x9A.gif"}),
                  header, 4},
        ShellCase{"WideHeldNames", true, WideList({L"Z:\\a.png", L"Z:\\\u8868\u30BD.gif"}), header, 2},
        ShellCase{"WideNamesOutsideTheCodePage", true,
                  WideList({L"Z:\\caf\u00E9.png", L"Z:\\\uD55C\uAD6D.png", L"Z:\\smile\U0001F600.gif",
                            L"Z:\\\u0395\u03BB\u03BB\u03AC\u03B4\u03B1.jpg", L"Z:\\lone\xD800.png"}),
                  header, 5}},
        {
        ShellCase{"AnsiHeldNames", false, AnsiList({"Z:\\a.png", "Z:\\caf\xE9 na\xEFve.gif", "Z:\\100%.jpg"}), header, 3},
        // The five bytes code page 1252 leaves undefined, which read as the
        // C1 controls of the same values.
        ShellCase{"AnsiBytesOutsideTheCodePage", false, AnsiList({"Z:\\\x81\x8D.png", "Z:\\end\x8F\x90\x9D"}),
                  header, 2},
        ShellCase{"WideHeldNames", true, WideList({L"Z:\\a.png", L"Z:\\caf\u00E9 \u00C5\u00DF.gif"}), header, 2},
        ShellCase{"WideNamesOutsideTheCodePage", true,
                  WideList({L"Z:\\\u5199\u771F.png", L"Z:\\caf\u0113.png", L"Z:\\\uD55C\uAD6D.png",
                            L"Z:\\smile\U0001F600.gif", L"Z:\\\u0395\u03BB\u03BB\u03AC\u03B4\u03B1.jpg",
                            L"Z:\\lone\xD800.png"}),
                  header, 6}})),
    [](const testing::TestParamInfo<ShellCase>& info) { return std::string(info.param.name); });

TEST(DroppedNames, KeepsNamesLongerThanMaxPathWhole)
{
    HDROP wide = MakeBlock(true, WideList({longWideName}));
    std::vector<DroppedName> names = ReadDroppedNames(wide);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(names[0].wide == longWideName);
    if (GetACP() == 932)
        EXPECT_EQ(names[0].ansi.size(), 3 + 600 + 1 + 400 + 4u) << "300 kanji of two bytes each";
    else
        EXPECT_EQ(names[0].ansi, "Z:\\" + std::string(300, '?') + "\\" + std::string(400, 'a') + ".png")
            << "a '?' for each kanji the code page lacks";
    GlobalFree(wide);

    HDROP ansi = MakeBlock(false, AnsiList({longAnsiName}));
    names = ReadDroppedNames(ansi);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].ansi, longAnsiName);
    // Code page 932 pairs the four bytes of 写真 into two characters, so the last part is 6 units
    // and the whole name 610.
    if (GetACP() == 932)
        EXPECT_EQ(names[0].wide.size(), 3 + 600 + 1 + 6u);
    else
        EXPECT_TRUE(names[0].wide == L"Z:\\" + std::wstring(600, L'x') + L"\\\u017D\u00CA\u0090^.png")
            << "the four bytes of 写真, each a character of code page 1252";
    GlobalFree(ansi);
}

TEST(DroppedNames, AHandleThatCannotBeLockedHasNoNames)
{
    // A movable block of zero bytes is created in the discarded state: the handle is valid but
    // GlobalLock gives NULL. The two checks below confirm that, and that the shell counts no names
    // in it, before the reader is asked.
    HGLOBAL discarded = GlobalAlloc(GMEM_MOVEABLE, 0);
    ASSERT_EQ(GlobalLock(discarded), nullptr);
    EXPECT_EQ(DragQueryFileW(static_cast<HDROP>(discarded), 0xFFFFFFFF, NULL, 0), 0u);
    EXPECT_TRUE(ReadDroppedNames(static_cast<HDROP>(discarded)).empty());
    GlobalFree(discarded);
}

// Blocks the shell would read past the end of: the reader stops at it.
struct CutCase {
    const char* name;
    bool wide;
    std::string list;
    DWORD pFiles;
    // Zero leaves the header as MakeBlock wrote it.
    DWORD statedPFiles;  // what the header says, if not pFiles
    std::vector<std::wstring> names;
};

void PrintTo(const CutCase& c, std::ostream* out)
{
    *out << c.name;
}

class DroppedNamesInACutBlock : public testing::TestWithParam<CutCase> {};

TEST_P(DroppedNamesInACutBlock, ReadsNothingPastTheBlock)
{
    const CutCase& c = GetParam();
    HDROP drop = MakeBlock(c.wide, c.list, c.pFiles);
    // GlobalSize may report more than was asked for. Spare bytes would let a cut name find its NUL
    // after all, and the case would prove nothing.
    ASSERT_EQ(GlobalSize(drop), c.pFiles + c.list.size()) << "the block must end where the case ends it";
    // The header is changed after the block is made because MakeBlock sizes the block by pFiles:
    // given 4096 there, it would make the block large enough to hold a list at that offset.
    if (c.statedPFiles != 0) {
        DROPFILES* files = static_cast<DROPFILES*>(GlobalLock(drop));
        files->pFiles = c.statedPFiles;
        GlobalUnlock(drop);
    }
    std::vector<DroppedName> names = ReadDroppedNames(drop);
    ASSERT_EQ(names.size(), c.names.size());
    for (size_t index = 0; index < names.size(); ++index)
        EXPECT_TRUE(names[index].wide == c.names[index]) << "name " << index;
    GlobalFree(drop);
}

// Counts bytes for UTF-16 lists too, so an odd count splits a unit. It must not exceed the list's
// size: the subtraction would wrap and substr would return the whole list.
std::string Cut(const std::string& list, size_t bytes)
{
    return list.substr(0, list.size() - bytes);
}

// A name counts only if its own NUL lies inside the block; the closing NUL may be missing. Cutting
// 3 of 13 ANSI bytes leaves "a.png", its NUL and "b.pn", so only the first name is given. Cutting
// 5 of 26 UTF-16 bytes takes both NULs and half of the last 'g', again leaving one name. Cutting 1
// of 14 leaves half a closing unit, which is not read as a name.
INSTANTIATE_TEST_SUITE_P(
    Drops, DroppedNamesInACutBlock,
    testing::Values(
        CutCase{"AnsiWithoutTheClosingNul", false, Cut(AnsiList({"a.png", "b.png"}), 1), header, 0, {L"a.png", L"b.png"}},
        CutCase{"AnsiLastNameCut", false, Cut(AnsiList({"a.png", "b.png"}), 3), header, 0, {L"a.png"}},
        CutCase{"WideLastNameCut", true, Cut(WideList({L"a.png", L"\u5199.png"}), 5), header, 0, {L"a.png"}},
        CutCase{"WideHalfAUnitLeft", true, Cut(WideList({L"a.png"}), 1), header, 0, {L"a.png"}},
        CutCase{"ListStartsAtTheEnd", false, "", header, 0, {}},
        CutCase{"ListStartsPastTheEnd", true, WideList({L"a.png"}), header, 4096, {}}),
    [](const testing::TestParamInfo<CutCase>& info) { return std::string(info.param.name); });

TEST(DroppedNames, ABlockShorterThanItsHeaderHasNoNames)
{
    // One byte less than the header cuts into fWide, its last member. This block can be locked,
    // unlike a discarded one, and its zeros would read as pFiles 0 with an empty name there, so no
    // names at all means its size was taken into account.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) - 1);
    EXPECT_TRUE(ReadDroppedNames(static_cast<HDROP>(memory)).empty());
    GlobalFree(memory);
}

}  // namespace
