// What the tests choose by the prefix's locale: the code page's own cases
// (932's double-byte names, lead bytes and 5C second bytes, or 1252's single
// bytes) and the words of the warning box, which follow the UI language.
#pragma once
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

// The ANSI code page is Shift-JIS (932); otherwise it is 1252 or one of the
// double-byte code pages of China (936), Korea (949) and Taiwan (950).
inline bool InShiftJis()
{
    return GetACP() == 932;
}

inline bool InChineseOrKorean()
{
    return GetACP() == 936 || GetACP() == 949 || GetACP() == 950;
}

// Characters of the code page, double-byte in every double-byte one: in 932
// 表ソ (95 5C, 83 5C); in 936 乗俓 (81 5C, 82 5C) and in 950 功許 (A5 5C,
// B3 5C), second bytes that are backslashes; in 949, whose second bytes are
// never 5C, 갂갃 (81 41, 81 42), second bytes that are letters; in 1252 é ƒ
// (E9, 83), bytes that would start a character in 932.
inline std::wstring TrailByteCharacters()
{
    switch (GetACP()) {
    case 932: return L"\u8868\u30BD";
    case 936: return L"\u4E57\u4FD3";
    case 950: return L"\u529F\u8A31";
    case 949: return L"\uAC02\uAC03";
    default: return L"\u00E9\u0192";
    }
}

// A name of the code page's own script that it holds in double bytes (in
// 1252 none: a name of its own single bytes).
inline std::wstring NameOfCodePage()
{
    switch (GetACP()) {
    case 932: return L"\u5199\u771F";    // 写真
    case 936: return L"\u7167\u7247";    // 照片
    case 950: return L"\u7167\u7247";    // 照片
    case 949: return L"\uC0AC\uC9C4";    // 사진
    default: return L"\u00E9t\u00E9";     // été
    }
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

// The value given for the system's code page among values given per code
// page, or an empty one where none is (the prefix tests check the code page
// is the session's).
template <typename Value>
Value ForCodePage(const std::vector<std::pair<UINT, Value>>& values)
{
    for (const auto& value : values)
        if (value.first == GetACP())
            return value.second;
    return Value();
}
