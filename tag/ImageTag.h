// Making the texts for one image file: open, probe, close, expand. A path and
// a template in, texts out: nothing here knows windows, boxes or settings.
#pragma once
#include <string>

// What a warning box says about a file that cannot be opened: the ANSI text
// for a path the code page holds, the UTF-16 text for one it does not.
struct OpenFailure {
    bool wide;
    std::string text;
    std::wstring wideText;
};

// One file's tag in both widths, or why there is none.
struct ImageTag {
    bool opened;            // false: no text was made; failure says why
    std::string text;       // for CF_TEXT, in the code page
    std::wstring wideText;  // for CF_UNICODETEXT
    OpenFailure failure;
};

// Makes the tag of one file in both widths. path and widePath are the ANSI
// and the UTF-16 form of the same path, as the shell and the command line
// give them. When the code page holds widePath, the file is opened by path and
// the ANSI text is made exactly from it; otherwise it is opened by widePath
// and the ANSI text's %n is the UTF-16 file name without best fit. The UTF-16
// text is the widened template filled with the UTF-16 name.
//
// A widePath longer than 259 units is opened by its whole path in \\?\ form
// (WholePath.h), both %n are made from its UTF-16 name, the ANSI one as for a
// name the code page lacks.
//
// A file that cannot be opened gives opened false and the warning: "ファイルの
// オープンに失敗しました。\nファイル名 : " and the path, cut at 259 bytes (held
// path) or 259 UTF-16 units (not held) without parting a character; a path
// longer than 259 units shows its start, "…" and its file name instead, in
// ANSI when the code page holds it. std::bad_alloc passes through.
ImageTag MakeImageTag(const char* path, const wchar_t* widePath, const char* templateText);
