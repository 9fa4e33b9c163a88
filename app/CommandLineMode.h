#pragma once

// Puts the tag of the one file named by the tail on the clipboard, made from
// the saved template; an unopenable file is reported in a warning box. tail
// and wideTail are the ANSI and the UTF-16 tail of the same command line,
// both writable: the quote rule cuts each in place.
void RunCommandLine(char* tail, wchar_t* wideTail);
