// The UI texts in both languages: which language a user's UI gets, the texts
// the string tables hold, the tables found whatever the thread's locale, and
// the English windows and boxes read back through the W calls.
#include "PrefixLocale.h"
#include "ProgramTexts.h"
#include "TestImages.h"
#include "TestSupport.h"
#include "UiFixture.h"
#include "res/resource.h"
#include "ui/Controls.h"
#include "ui/MainWindow.h"
#include "ui/UiTexts.h"
#include "ui/DropBatch.h"
#include "ui/WarningBox.h"
#include "win32/ImageTag.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

HINSTANCE ThisProgram()
{
    return GetModuleHandleA(NULL);
}

TEST(UiTexts, JapaneseUiGetsJapaneseAndEveryOtherEnglish)
{
    const struct {
        LANGID uiLanguage;
        UiLanguage expected;
    } cases[] = {
        {MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT), UiLanguage::Japanese},
        {MAKELANGID(LANG_JAPANESE, SUBLANG_NEUTRAL), UiLanguage::Japanese},
        {MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), UiLanguage::English},
        {MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_UK), UiLanguage::English},
        {MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), UiLanguage::English},
        {MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED), UiLanguage::English},
        {MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_TRADITIONAL), UiLanguage::English},
        {MAKELANGID(LANG_KOREAN, SUBLANG_KOREAN), UiLanguage::English},
        {MAKELANGID(LANG_RUSSIAN, SUBLANG_DEFAULT), UiLanguage::English},
        {MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), UiLanguage::English},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UiLanguageOf(c.uiLanguage), c.expected) << std::hex << c.uiLanguage;
}

struct TextCase {
    UINT id;
    std::string japanese;  // code page 932 bytes, as the program has always shown them
    std::wstring english;
};

const std::vector<TextCase>& TextCases()
{
    static const std::vector<TextCase> cases = {
        {IDS_TEMPLATE_LABEL, "テンプレート:", L"Template:"},
        {IDS_CONFIRM_CHECK, "コピー時に確認する", L"Confirm copy"},
        {IDS_SAVE_BUTTON, "設定を保存", L"Save"},
        {IDS_KEYWORD_BUTTON, "キーワード", L"Keywords"},
        {IDS_TOGGLE_TOOLTIP, "ポップアップ ウィンドウを表示/非表示", L"Show or hide the drop window"},
        {IDS_SAVED, savedMessage, L"Settings saved."},
        {IDS_KEYWORD_CAPTION, "キーワード", L"Keywords"},
        {IDS_KEYWORD_HELP,
         "%n : ファイル名（パスは含まず）\n%u : ファイル名（URL 用）\n%a : ファイル名（HTML 用）\n%w : 画像の幅\n"
         "%h : 画像の高さ\n%W : CSS の幅（名前の @2x などで割る）\n%H : CSS の高さ（同じく）\n%s : ファイル サイズ\n%% : %",
         L"%n : file name (without folder)\n%u : file name for a URL (src, href, url())\n"
         L"%a : file name for HTML text (alt, title)\n%w : image width\n%h : image height\n"
         L"%W : width in CSS pixels (divided by the name's @2x, @3x)\n%H : height in CSS pixels (likewise)\n"
         L"%s : file size in bytes\n%% : %"},
        {IDS_COPIED_CAPTION, copiedCaption, L"Copied the following text"},
        {IDS_OPEN_FAILURE, openFailure, L"The file could not be opened.\nFile name: "},
        {IDS_CLASS_FAILURE, "ウィンドウ クラスの登録に失敗しました。\n終了します。",
         L"The window class could not be registered.\nPindle will close."},
        {IDS_WINDOW_FAILURE, "ウィンドウの生成に失敗しました。\n終了します。",
         L"The window could not be created.\nPindle will close."},
    };
    return cases;
}

std::string ToCodePage932(const std::wstring& text)
{
    std::string bytes(text.size() * 2, '\0');
    BOOL lost = FALSE;
    int length = WideCharToMultiByte(932, 0, text.data(), int(text.size()), &bytes[0], int(bytes.size()), NULL, &lost);
    EXPECT_FALSE(lost) << "a character code page 932 lacks";
    bytes.resize(length > 0 ? length : 0);
    return bytes;
}

// The Japanese table gives the bytes the program has always shown, once
// code page 932 reads them; the English one its own texts.
TEST(UiTexts, EachTableHoldsItsLanguagesTexts)
{
    for (const TextCase& c : TextCases()) {
        const std::wstring japanese = LoadUiText(ThisProgram(), c.id, UiLanguage::Japanese);
        EXPECT_EQ(ToCodePage932(japanese), c.japanese) << c.id;
        EXPECT_EQ(japanese, FromCodePage932(c.japanese)) << c.id;
        EXPECT_EQ(LoadUiText(ThisProgram(), c.id, UiLanguage::English), c.english) << c.id;
    }
    const UiTexts english = LoadUiTexts(ThisProgram(), UiLanguage::English);
    EXPECT_EQ(english.language, UiLanguage::English);
    EXPECT_EQ(english.saveButton, L"Save");
    EXPECT_EQ(english.windowFailure, TextCases().back().english);
    const UiTexts japanese = LoadUiTexts(ThisProgram(), UiLanguage::Japanese);
    EXPECT_EQ(japanese.language, UiLanguage::Japanese);
    EXPECT_EQ(japanese.templateLabel, FromCodePage932("テンプレート:"));
    EXPECT_EQ(japanese.openFailure, FromCodePage932(openFailure));
}

TEST(UiTexts, ATextTheTablesLackIsEmpty)
{
    EXPECT_EQ(LoadUiText(ThisProgram(), IDS_WINDOW_FAILURE + 1, UiLanguage::English), L"");
    EXPECT_EQ(LoadUiText(ThisProgram(), 4000, UiLanguage::Japanese), L"");
}

// Under Wine the loader's own choice of table follows the thread's locale
// (on Windows the UI language): the texts must follow the language asked for.
TEST(UiTexts, TheThreadsLocaleDoesNotChooseTheTable)
{
    const LCID before = GetThreadLocale();
    SetThreadLocale(MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT));
    const std::wstring japanese = LoadUiText(ThisProgram(), IDS_SAVE_BUTTON, UiLanguage::Japanese);
    SetThreadLocale(MAKELCID(MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT), SORT_DEFAULT));
    const std::wstring english = LoadUiText(ThisProgram(), IDS_SAVE_BUTTON, UiLanguage::English);
    SetThreadLocale(before);
    EXPECT_EQ(japanese, FromCodePage932("設定を保存"));
    EXPECT_EQ(english, L"Save");
}

// The warning's words: the Japanese ones in ANSI too where the code page
// holds them (the bytes the program has always shown in code page 932), the
// English ones in UTF-16 alone, so that every English warning is UTF-16.
TEST(UiTexts, WarningWordsInTheWidthsTheirLanguageAllows)
{
    const OpenFailureWords english = WarningBoxWords(LoadUiTexts(ThisProgram(), UiLanguage::English));
    EXPECT_FALSE(english.ansi.has_value());
    EXPECT_EQ(english.wide.prefix, L"The file could not be opened.\nFile name: ");
    EXPECT_EQ(english.wide.ellipsis, L"\u2026");

    const OpenFailureWords japanese = WarningBoxWords(LoadUiTexts(ThisProgram(), UiLanguage::Japanese));
    EXPECT_EQ(japanese.wide.prefix, FromCodePage932(openFailure));
    EXPECT_EQ(japanese.wide.ellipsis, L"\u2026");
    if (GetACP() == 932) {
        ASSERT_TRUE(japanese.ansi.has_value());
        EXPECT_EQ(japanese.ansi->prefix, openFailure);
        EXPECT_EQ(japanese.ansi->prefix.size(), 48u);
        EXPECT_EQ(japanese.ansi->ellipsis, "\x81\x63");
    } else {
        EXPECT_FALSE(japanese.ansi.has_value()) << "code page " << GetACP() << " lacks the Japanese words";
    }
}

// The main window and popup in English, as a user whose UI is not Japanese
// sees them: one set of windows for the suite.
class EnglishWindows : public testing::Test {
protected:
    static void SetUpTestSuite() { windows = new PindleWindows(true, UiLanguage::English); }
    static void TearDownTestSuite()
    {
        delete windows;
        windows = NULL;
    }
    static PindleWindows* windows;
    GlobalsGuard guard;
};

PindleWindows* EnglishWindows::windows = NULL;

std::wstring ToolTipText(const LmWndCtrl& control)
{
    wchar_t text[1024] = L"";
    TTTOOLINFOW tool = {};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = control.hwnd;
    tool.lpszText = text;
    SendMessageW(control.toolTipHwnd, TTM_GETTEXTW, 1024, reinterpret_cast<LPARAM>(&tool));
    return text;
}

// Wine keeps UTF-16 text even on an ANSI window, so a text read back cannot
// tell the kinds apart: IsWindowUnicode does.
TEST_F(EnglishWindows, EveryWindowButTheTemplatesIsUnicodeAndShowsItsEnglishText)
{
    const struct {
        const char* name;
        HWND window;
        std::wstring text;
    } shown[] = {
        {"main window", windows->main, L"Pindle Ver.1.5"},
        {"popup", windows->popup, L"Pindle"},
        {"label", templateLabel.hwnd, L"Template:"},
        {"check box", confirmCheck.hwnd, L"Confirm copy"},
        {"save", saveButton.hwnd, L"Save"},
        {"keywords", keywordButton.hwnd, L"Keywords"},
        {"toggle", popupToggle.hwnd, L"2"},
    };
    for (const auto& s : shown) {
        EXPECT_TRUE(IsWindowUnicode(s.window)) << s.name;
        EXPECT_EQ(WideControlText(s.window), s.text) << s.name;
    }
    EXPECT_TRUE(IsWindowUnicode(popupToggle.toolTipHwnd));
    EXPECT_EQ(ToolTipText(popupToggle), L"Show or hide the drop window");
    EXPECT_FALSE(IsWindowUnicode(templateEdit.hwnd)) << "the template is the code page's bytes";
}

// The rows a text inks, drawn at the top of a bitmap in font: the first and
// one past the last (0 and 0 for none).
struct InkRows {
    int top;
    int bottom;
};

InkRows InkOf(HDC screen, HFONT font, const std::wstring& text)
{
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ oldFont = SelectObject(dc, font);
    TEXTMETRICW metrics;
    GetTextMetricsW(dc, &metrics);
    SIZE extent = {0, 0};
    GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &extent);
    const int width = extent.cx + 4, height = metrics.tmHeight + 4;
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    RECT all = {0, 0, width, height};
    FillRect(dc, &all, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    TextOutW(dc, 0, 0, text.c_str(), int(text.size()));
    InkRows rows = {0, 0};
    bool found = false;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (GetPixel(dc, x, y) != RGB(255, 255, 255)) {
                if (!found)
                    rows.top = y;
                found = true;
                rows.bottom = y + 1;
                break;
            }
    SelectObject(dc, oldBitmap);
    SelectObject(dc, oldFont);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return rows;
}

// Each English text fits its control at 96 DPI in the control's font, on
// this system: a check box gives its text the width after its 13-pixel box
// and a gap of 4; a push button the width inside its edges and focus frame,
// 4 pixels a side, and the height inside its edges, 2 a side. A line of the
// font fits each control's height but the label's (12 px, where Tahoma and
// IPA Gothic give 13): there the part above the baseline must, so only a
// descender's last row may go. The ink fits every one, and the template
// box's the code page's own characters too.
TEST_F(EnglishWindows, EachTextFitsItsControlInItsFont)
{
    const struct {
        const char* name;
        const LmWndCtrl& control;
        int taken;        // pixels of the control's width that are not the text's
        int takenHeight;  // the same of its height
    } controls[] = {
        {"label", templateLabel, 0, 0},
        {"template", templateEdit, 0, 0},
        {"check box", confirmCheck, 13 + 4, 0},
        {"save", saveButton, 2 * 4, 2 * 2},
        {"keywords", keywordButton, 2 * 4, 2 * 2},
    };
    HDC dc = GetDC(windows->main);
    for (const auto& c : controls) {
        std::wstring text = WideControlText(c.control.hwnd);
        if (&c.control == &templateEdit)
            text += L" " + NameOfCodePage() + TrailByteCharacters();
        HFONT font = reinterpret_cast<HFONT>(SendMessageW(c.control.hwnd, WM_GETFONT, 0, 0));
        HGDIOBJ before = SelectObject(dc, font);
        SIZE extent = {0, 0};
        GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &extent);
        TEXTMETRICW metrics;
        GetTextMetricsW(dc, &metrics);
        SelectObject(dc, before);
        const InkRows ink = InkOf(dc, font, text);
        RECT client;
        GetClientRect(c.control.hwnd, &client);
        if (&c.control != &templateEdit)
            EXPECT_LE(extent.cx + c.taken, client.right) << c.name << " (" << extent.cx << " px of text)";
        EXPECT_LE(ink.bottom - ink.top + c.takenHeight, client.bottom) << c.name << " (ink rows " << ink.top << " to "
                                                                      << ink.bottom << ")";
        if (&c.control == &templateLabel)
            EXPECT_LE(metrics.tmAscent, client.bottom) << c.name << " (ascent)";
        else
            EXPECT_LE(metrics.tmHeight + c.takenHeight, client.bottom) << c.name << " (a line)";
        std::printf("%s: \"%ls\" %ld x %ld px (ink rows %d to %d, cell %ld) in %ld x %ld px\n", c.name, text.c_str(),
                    extent.cx, extent.cy, ink.top, ink.bottom, metrics.tmHeight, client.right, client.bottom);
    }
    ReleaseDC(windows->main, dc);
}

TEST_F(EnglishWindows, TheBoxesSpeakEnglish)
{
    BoxWatcher watcher;
    SendMessageW(keywordButton.hwnd, BM_CLICK, 0, 0);
    ASSERT_EQ(watcher.seen.size(), 1u);
    EXPECT_EQ(watcher.seen[0].wideCaption, L"Keywords");
    EXPECT_EQ(watcher.seen[0].wideText,
              L"%n : file name (without folder)\n%u : file name for a URL (src, href, url())\n"
              L"%a : file name for HTML text (alt, title)\n%w : image width\n%h : image height\n"
              L"%W : width in CSS pixels (divided by the name's @2x, @3x)\n%H : height in CSS pixels (likewise)\n"
              L"%s : file size in bytes\n%% : %");
    EXPECT_EQ(watcher.seen[0].icon, InformationIcon());

    QuillGuard quill;
    SendMessageW(saveButton.hwnd, BM_CLICK, 0, 0);
    ASSERT_EQ(watcher.seen.size(), 2u);
    EXPECT_EQ(watcher.seen[1].wideCaption, L"Pindle");
    EXPECT_EQ(watcher.seen[1].wideText, L"Settings saved.");
}

TEST_F(EnglishWindows, ADropConfirmsAndWarnsInEnglish)
{
    TempFolder folder;
    WriteBytes(folder.Path("a.png"), PngBytes(640, 480, 100));
    BoxWatcher watcher;
    ProcessDroppedFiles(windows->main, MakeDrop({folder.Path("a.png")}), "%n %w", true, windows->texts);
    ASSERT_EQ(watcher.seen.size(), 1u);
    EXPECT_EQ(watcher.seen[0].wideCaption, L"Copied the following text");
    EXPECT_EQ(watcher.seen[0].wideText, L"a.png 640\r\n");

    // A held path's warning is UTF-16 too.
    const std::wstring prefix = L"The file could not be opened.\nFile name: ";
    ProcessDroppedFiles(windows->main, MakeDrop({folder.Path("gone.png")}), "%n", false, windows->texts);
    ASSERT_EQ(watcher.seen.size(), 2u);
    EXPECT_EQ(watcher.seen[1].wideCaption, L"Pindle");
    EXPECT_EQ(watcher.seen[1].wideText, prefix + Widen(folder.Path("gone.png")));
    EXPECT_EQ(watcher.seen[1].icon, WarningIcon());
}

// A path past 259 units shows its start, the ellipsis and its file name,
// within 259 units after the English words.
TEST(EnglishWarning, ALongPathIsCutInUtf16Units)
{
    TempFolder folder;
    const std::wstring path = DeepFolder(Widen(folder.path), 400) + L"\\gone.png";
    const std::string ansiPath = BestFitAnsi(path);
    const OpenFailureWords words = WarningBoxWords(LoadUiTexts(ThisProgram(), UiLanguage::English));
    const ImageTag tag = MakeImageTag(ansiPath.c_str(), path.c_str(), "%n", words);
    ASSERT_FALSE(tag.opened);
    ASSERT_TRUE(tag.failure.wide);
    const std::wstring prefix = L"The file could not be opened.\nFile name: ";
    ASSERT_EQ(tag.failure.wideText.compare(0, prefix.size(), prefix), 0);
    const std::wstring shown = tag.failure.wideText.substr(prefix.size());
    EXPECT_LE(shown.size(), 259u);
    EXPECT_EQ(shown.compare(0, 20, path, 0, 20), 0) << "the path's start";
    const std::wstring end = L"\u2026gone.png";
    ASSERT_GT(shown.size(), end.size());
    EXPECT_EQ(shown.substr(shown.size() - end.size()), end) << "the ellipsis, then the file name";
}

}  // namespace
