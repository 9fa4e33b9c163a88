// Cutting the process command line. Portable: no Win32.
#pragma once

// Steps over leading blanks and tabs, the program name (quoted or not) and the
// blanks and tabs after it; what is left is the tail, trailing blanks kept.
const char* FindCommandTail(const char* commandLine);

// The image path in a non-empty tail. A tail that starts with a double quote
// loses its first byte and, cut in place, its last one, whatever that is; any
// other tail is the path byte for byte.
char* PathFromTail(char* tail);
