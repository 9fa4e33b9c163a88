// What the tests choose by the prefix's locale: the code page's own cases
// (932's double-byte names, lead bytes and 5C second bytes, or 1252's single
// bytes) and the words of the warning box, which follow the UI language.
#pragma once
#include <windows.h>

#include <string>

// The ANSI code page is Shift-JIS (932); otherwise it is 1252.
inline bool InShiftJis()
{
    return GetACP() == 932;
}

inline bool JapaneseUi()
{
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE;
}

// The warning box for a file that cannot be opened is the Shift-JIS one of
// MessageBoxA (openFailure's bytes, then the path's) only on a Japanese UI in
// code page 932; every other box says its words in UTF-16.
inline bool ShiftJisWarningBox()
{
    return InShiftJis() && JapaneseUi();
}

// The words before the path in that box, in UTF-16: Japanese on a Japanese
// UI (openFailure as 932 reads it), English on any other.
inline std::wstring OpenFailureWordsOfUi()
{
    return JapaneseUi() ? L"\u30D5\u30A1\u30A4\u30EB\u306E\u30AA\u30FC\u30D7\u30F3\u306B\u5931\u6557\u3057\u307E"
                          L"\u3057\u305F\u3002\n\u30D5\u30A1\u30A4\u30EB\u540D : "
                        : L"The file could not be opened.\nFile name: ";
}

// The box after a save, in UTF-16: Japanese on a Japanese UI (savedMessage
// as 932 reads it), English on any other.
inline std::wstring SavedMessageOfUi()
{
    return JapaneseUi() ? L"\u4FDD\u5B58\u3057\u307E\u3057\u305F\u3002" : L"Settings saved.";
}
