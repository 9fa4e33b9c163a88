// The Wine prefix's locale is the one the session names (PINDLE_WINE_LOCALE):
// its ANSI code page and its UI language, which Wine takes from LC_CTYPE and
// LC_MESSAGES. A Unix locale that is missing gives code page 1252 and English
// without a word, so a Japanese prefix that quietly lost its locale fails here.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

struct LocaleFacts {
    const char* locale;       // PINDLE_WINE_LOCALE's value
    UINT ansiCodePage;        // GetACP
    UINT oemCodePage;         // GetOEMCP
    LANGID uiLanguage;        // GetUserDefaultUILanguage
    LANGID systemLanguage;    // the system locale's language, which goes with the code page
};

const LANGID japanese = MAKELANGID(LANG_JAPANESE, SUBLANG_JAPANESE_JAPAN);
const LANGID english = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
const LANGID simplifiedChinese = MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED);
const LANGID traditionalChinese = MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_TRADITIONAL);
const LANGID korean = MAKELANGID(LANG_KOREAN, SUBLANG_KOREAN);

const LocaleFacts kLocales[] = {
    {"ja", 932, 932, japanese, japanese},
    {"en", 1252, 437, english, english},
    {"ja1252", 1252, 437, japanese, english},
    {"zh_CN", 936, 936, simplifiedChinese, simplifiedChinese},
    {"zh_TW", 950, 950, traditionalChinese, traditionalChinese},
    {"ko_KR", 949, 949, korean, korean},
};

class PrefixLocale : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* locale = std::getenv("PINDLE_WINE_LOCALE");
        for (const LocaleFacts& facts : kLocales)
            if (locale != NULL && std::string(locale) == facts.locale) expected = &facts;
        ASSERT_NE(expected, nullptr) << "the session names no known locale: PINDLE_WINE_LOCALE="
                                     << (locale ? locale : "(unset)");
    }
    const LocaleFacts* expected = nullptr;
};

TEST_F(PrefixLocale, AnsiCodePageIsTheSessions)
{
    EXPECT_EQ(GetACP(), expected->ansiCodePage);
    EXPECT_EQ(GetOEMCP(), expected->oemCodePage);
    CPINFO info = {};
    ASSERT_TRUE(GetCPInfo(CP_ACP, &info));
    EXPECT_EQ(info.MaxCharSize, expected->ansiCodePage == 1252 ? 1u : 2u) << "double-byte but in 1252";
}

TEST_F(PrefixLocale, UiLanguageIsTheSessions)
{
    EXPECT_EQ(GetUserDefaultUILanguage(), expected->uiLanguage);
    EXPECT_EQ(LANGIDFROMLCID(GetSystemDefaultLCID()), expected->systemLanguage);
}

// The code page reads two bytes ending in 5C as one character of its own:
// 表 (95 5C) in 932, 乗 (81 5C) in GBK, 功 (A5 5C) in Big5, while 1252 reads
// 95 5C as two (the second a backslash). No character of 949 ends in 5C:
// there 가 (B0 A1) stands for its double bytes.
TEST_F(PrefixLocale, TheCodePageReadsBytesAsItsOwn)
{
    const struct {
        UINT codePage;
        const char* bytes;
        std::wstring text;
    } readings[] = {
        {932, "\x95\x5C", L"\u8868"}, {1252, "\x95\x5C", L"\u2022\\"}, {936, "\x81\x5C", L"\u4E57"},
        {950, "\xA5\x5C", L"\u529F"}, {949, "\xB0\xA1", L"\uAC00"},
    };
    bool known = false;
    for (const auto& reading : readings) {
        if (reading.codePage != expected->ansiCodePage)
            continue;
        known = true;
        wchar_t wide[4] = {};
        int length = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, reading.bytes, 2, wide, 4);
        EXPECT_EQ(std::wstring(wide, length > 0 ? length : 0), reading.text) << "code page " << reading.codePage;
    }
    EXPECT_TRUE(known) << "code page " << expected->ansiCodePage;
}

}  // namespace
