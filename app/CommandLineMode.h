// The command-line road: one file named after the program, no window.
#pragma once
#include "../win32/ImageTag.h"

#include <string>

// The image path of the command line, in both widths.
struct CommandLinePath {
    std::string path;
    std::wstring widePath;
};

// Cuts the image path from the process command line, given in both widths;
// false when the tail after the program name is empty (the windows start).
// A plain relative path that joined to programFolder (the whole UTF-16
// folder) passes 259 units is given joined in UTF-16.
bool CutCommandLinePath(const char* commandLine, const wchar_t* wideCommandLine, const std::wstring& programFolder,
                        CommandLinePath& cut);

// Puts the tag of the one file on the clipboard, made from templateText; an
// unopenable file is reported in the warning box instead, in warningWords.
void RunCommandLine(const CommandLinePath& cut, const char* templateText, const OpenFailureWords& warningWords);
