// Making the text for one image file: open, probe, close, expand.
#pragma once

// The last open failure's message; the thrown pointer points here.
extern char errorText[308];

// Returns the expanded template for the file at path, also stored in result;
// the caller releases it with delete[]. A file that cannot be opened throws a
// char* to errorText. std::bad_alloc passes through.
char* MakeImageTag(const char* path, const char* templateText, char*& result);
