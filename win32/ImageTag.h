// Making the texts for one image file: open, probe, close, expand. A path, a
// template and the warning's words in, texts or the warning out: nothing here
// knows windows, boxes, settings or the language of the words.
#pragma once
#include "../tag/OpenFailureText.h"

#include <optional>
#include <string>

// The words of the warning for a file that cannot be opened: the ANSI ones
// for a path the code page holds, the UTF-16 ones for any other. Without
// ANSI words (their language is not the code page's) every warning is
// UTF-16.
struct OpenFailureWords {
    std::optional<WarningWords<char>> ansi;
    WarningWords<wchar_t> wide;
};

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
// A file that cannot be opened, or whose length the system cannot tell, gives
// opened false and the warning: the words' prefix and the path, cut at 259
// bytes (ANSI: a held path, words with ANSI ones) or 259 UTF-16 units (any
// other) without parting a character; a path longer than 259 units shows its
// start, the words' ellipsis and its file name instead, in ANSI where the
// short one would be.
// std::bad_alloc passes through.
ImageTag MakeImageTag(const char* path, const wchar_t* widePath, const char* templateText,
                      const OpenFailureWords& words);
