// The texts the windows and boxes show, in the user's UI language: Japanese
// for a Japanese UI, English for any other. Loaded once at start from the
// string tables of res/UiTexts.rc and handed to whatever shows them.
#pragma once
#include <windows.h>

#include <string>

enum class UiLanguage { Japanese, English };

// The language Pindle speaks to a user whose UI language is userUiLanguage.
UiLanguage UiLanguageOf(LANGID userUiLanguage);
// The language id of language's string table.
LANGID StringTableLanguage(UiLanguage language);

struct UiTexts {
    UiLanguage language;
    std::wstring templateLabel;
    std::wstring confirmCheck;
    std::wstring saveButton;
    std::wstring keywordButton;
    std::wstring toggleToolTip;
    std::wstring saved;
    std::wstring keywordCaption;
    std::wstring keywordHelp;
    std::wstring copiedCaption;
    std::wstring openFailure;
    std::wstring classFailure;
    std::wstring windowFailure;
};

// One text of language's table in module, or an empty one where the table
// lacks it. The table is found by its language id: the loader's own choice
// follows the UI language on Windows and the thread locale under Wine.
std::wstring LoadUiText(HINSTANCE module, UINT id, UiLanguage language);
UiTexts LoadUiTexts(HINSTANCE module, UiLanguage language);
