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

const LocaleFacts kLocales[] = {
    {"ja", 932, 932, japanese, japanese},
    {"en", 1252, 437, english, english},
    {"ja1252", 1252, 437, japanese, english},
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
    EXPECT_EQ(info.MaxCharSize, expected->ansiCodePage == 932 ? 2u : 1u) << "double-byte only in 932";
}

TEST_F(PrefixLocale, UiLanguageIsTheSessions)
{
    EXPECT_EQ(GetUserDefaultUILanguage(), expected->uiLanguage);
    EXPECT_EQ(LANGIDFROMLCID(GetSystemDefaultLCID()), expected->systemLanguage);
}

// The code page reads a Shift-JIS 表 (95 5C) as two characters in 1252: the
// second one is a backslash there.
TEST_F(PrefixLocale, TheCodePageReadsBytesAsItsOwn)
{
    wchar_t wide[4] = {};
    int length = MultiByteToWideChar(CP_ACP, 0, "\x95\x5C", 2, wide, 4);
    if (expected->ansiCodePage == 932) {
        EXPECT_EQ(length, 1);
        EXPECT_EQ(wide[0], L'\u8868');
    } else {
        EXPECT_EQ(length, 2);
        EXPECT_EQ(std::wstring(wide, 2), L"\u2022\\");
    }
}

}  // namespace
