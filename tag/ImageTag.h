// Making the texts for one image file: open, probe, close, expand. A path and
// a template in, a text out: nothing here knows windows, boxes or settings.
#pragma once

// The last open failure's message; the thrown pointer points here.
extern char errorText[308];
// The same message in UTF-16, for a path the code page does not hold.
extern wchar_t wideErrorText[308];

// Makes the tag of one file in both widths. path and widePath are the ANSI
// and the UTF-16 form of the same path, as the shell and the command line
// give them. When the code page holds widePath, the file is opened by path and
// the ANSI text is made exactly from it; otherwise it is opened by widePath
// and the ANSI text's %n is the UTF-16 file name without best fit. The UTF-16
// text is the widened template filled with the UTF-16 name.
//
// Both texts are allocated with new[] and released by the caller with
// delete[]; the ANSI one is also returned. A file that cannot be opened
// throws a char* to errorText (held path) or a wchar_t* to wideErrorText
// (path not held), and stores nothing. std::bad_alloc passes through.
char* MakeImageTag(const char* path, const wchar_t* widePath, const char* templateText, char*& result,
                   wchar_t*& wideResult);
