/*
 * Builds image headers and settings blocks in memory, and writes a set of the images to disk under
 * awkward names. The builders put down fixed header bytes and the caller's values, then pad or cut
 * to the size wanted. Literals that hold NULs are given explicit lengths, since a plain string
 * literal would end at the first NUL.
 */
#include "TestImages.h"

#include "TestSupport.h"

#include <windows.h>

namespace {

void PutBigEndian32(std::string& bytes, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes += char((value >> shift) & 0xFF);
}

// PNG's CRC-32, as ntdll computes it.
uint32_t Crc32(const std::string& bytes)
{
    typedef DWORD(WINAPI * ComputeCrc32)(DWORD, const BYTE*, INT);
    ComputeCrc32 compute =
        reinterpret_cast<ComputeCrc32>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "RtlComputeCrc32"));
    // Gives 0 when the export is not found.
    return compute ? compute(0, reinterpret_cast<const BYTE*>(bytes.data()), INT(bytes.size())) : 0;
}

}  // namespace

std::string PngBytes(uint32_t width, uint32_t height, size_t length)
{
    std::string ihdr("IHDR", 4);
    PutBigEndian32(ihdr, width);
    PutBigEndian32(ihdr, height);
    ihdr += std::string("\x08\x02\0\0\0", 5);  // 8-bit RGB
    std::string bytes = std::string("\x89PNG\r\n\x1a\n\0\0\0\x0d", 12) + ihdr;
    PutBigEndian32(bytes, Crc32(ihdr));
    // 12 bytes of signature and chunk length, 17 of IHDR and 4 of CRC make 33, so the 8 more need
    // a length of 41.
    if (length >= bytes.size() + 8)
        bytes += std::string("\0\0\0\0IDAT", 8);
    bytes.resize(length, '\0');
    return bytes;
}

std::string GifBytes(size_t length)
{
    // Little-endian sizes: 2C 01 is 300, C8 00 is 200.
    std::string bytes("GIF89a\x2C\x01\xC8\x00", 10);
    bytes.resize(length, '\0');
    return bytes;
}

std::string JpegBytes(char app, char frame, size_t trailing)
{
    std::string bytes = std::string("\xFF\xD8\xFF", 3) + app;
    bytes += std::string("\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 16);
    bytes += std::string("\xFF", 1) + frame;
    bytes += std::string("\x00\x11\x08\x00\x30\x00\x40\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 17);
    return bytes + std::string(trailing, '\0');
}

std::string SettingsBytes(const std::string& templateText, char confirm)
{
    std::string block = templateText;
    // Text over 1024 bytes is cut and then has no NUL before the confirm byte.
    block.resize(1024, '\0');
    return block + confirm;
}

void WriteNamesOutsideCodePage(const std::wstring& folder)
{
    WriteBytes(folder + L"\\caf\u00E9.png", PngBytes(1, 2, 40));
    // Its size differs from café.png's, so opening the wrong one of the two shows.
    WriteBytes(folder + L"\\cafe.png", PngBytes(640, 480, 1234));
    WriteBytes(folder + L"\\\uD55C\uAD6D.png", PngBytes(3, 4, 50));
    WriteBytes(folder + L"\\smile\U0001F600.gif", GifBytes(60));
    WriteBytes(folder + L"\\\u0395\u03BB\u03BB\u03AC\u03B4\u03B1.jpg", JpegBytes('\xE0', '\xC0', 9));
    WriteBytes(folder + L"\\na\u00EFve r\u00E9sum\u00E9.png", PngBytes(5, 6, 70));
}

void WriteNamesOutsideCodePage(const TempFolder& folder)
{
    WriteNamesOutsideCodePage(Widen(folder.path));
}
