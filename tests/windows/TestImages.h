// Small image headers and settings blocks built byte by byte for the tests.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

class TempFolder;

// A PNG whose IHDR (8-bit RGB, with its CRC) holds width and height, then
// the first IDAT's header when length leaves room for it (41 bytes or
// more), padded or cut to length bytes.
std::string PngBytes(uint32_t width, uint32_t height, size_t length);
// A GIF89a with a 300 x 200 logical screen, padded or cut to length bytes.
std::string GifBytes(size_t length);
// SOI, an APP0 (0xE0) or APP1 (0xE1) of 16 bytes, a frame segment of the given
// code for 48 lines of 64 samples (it ends at byte 39), then trailing bytes.
std::string JpegBytes(char app, char frame, size_t trailing);
// The 1025-byte settings block: template, NULs to 1024, the confirm byte.
std::string SettingsBytes(const std::string& templateText, char confirm = 0);
// café.png (1 x 2, 40 bytes) beside cafe.png (640 x 480, 1234 bytes), 한국.png
// (3 x 4, 50), smile😀.gif (300 x 200, 60), Ελλάδα.jpg (64 x 48) and
// naïve résumé.png (5 x 6, 70): names the code page cannot hold, in folder.
void WriteNamesOutsideCodePage(const TempFolder& folder);
void WriteNamesOutsideCodePage(const std::wstring& folder);
