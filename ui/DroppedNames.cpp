/*
 * Reads a drop's file names straight from its memory block. ReadDroppedNames locks the block,
 * checks the header and passes the list to the reader for its character width. Both readers walk
 * NUL-ended names up to an empty one or the block's end, and derive the ANSI form from the wide
 * one.
 */
#include "DroppedNames.h"

#include "../win32/AnsiText.h"

#include <shlobj.h>

#include <cstring>
#include <utility>

namespace {

// The block locked for one read, unlocked on every way out.
class LockedBlock {
public:
    explicit LockedBlock(HGLOBAL block)
        : block(block), bytes(static_cast<const unsigned char*>(GlobalLock(block))),
          size(bytes != NULL ? GlobalSize(block) : 0)
    {
    }
    ~LockedBlock()
    {
        if (bytes != NULL)
            GlobalUnlock(block);
    }
    // Members are initialised in this order: size depends on bytes, and bytes on block.
    HGLOBAL block;
    const unsigned char* bytes;
    SIZE_T size;

private:
    LockedBlock(const LockedBlock&);
    LockedBlock& operator=(const LockedBlock&);
};

// The units of a UTF-16 list, read bytewise: pFiles need not be even.
wchar_t UnitAt(const unsigned char* list, size_t index)
{
    wchar_t unit;
    std::memcpy(&unit, list + index * sizeof(wchar_t), sizeof(wchar_t));
    return unit;
}

void ReadWideNames(const unsigned char* list, size_t units, std::vector<DroppedName>& names)
{
    size_t start = 0;
    // The test comes last so that the first name is taken even when empty. For a, NUL, b, NUL, NUL
    // the starts are 0 and 2; unit 4 is NUL and ends the list with two names.
    do {
        size_t end = start;
        while (end < units && UnitAt(list, end) != L'\0')
            ++end;
        if (end == units)
            return;
        DroppedName name;
        name.wide.resize(end - start);
        if (end > start)
            std::memcpy(&name.wide[0], list + start * sizeof(wchar_t), (end - start) * sizeof(wchar_t));
        name.ansi = ToAnsiAsShell(name.wide);
        names.push_back(std::move(name));
        start = end + 1;
    } while (start < units && UnitAt(list, start) != L'\0');
}

void ReadAnsiNames(const char* list, size_t bytes, std::vector<DroppedName>& names)
{
    size_t start = 0;
    do {
        // The loop's condition keeps start below bytes, so the length searched is at least 1.
        const void* found = std::memchr(list + start, '\0', bytes - start);
        if (found == NULL)
            return;
        size_t end = size_t(static_cast<const char*>(found) - list);
        DroppedName name;
        name.wide = WidenAnsi(std::string_view(list + start, end - start));
        // DragQueryFileA gives an ANSI name back from its UTF-16 form too, so
        // bytes the code page reads otherwise come out in its own spelling.
        name.ansi = ToAnsiAsShell(name.wide);
        names.push_back(std::move(name));
        start = end + 1;
    } while (start < bytes && list[start] != '\0');
}

}  // namespace

std::vector<DroppedName> ReadDroppedNames(HDROP drop)
{
    std::vector<DroppedName> names;
    LockedBlock block(drop);
    if (block.bytes == NULL || block.size < sizeof(DROPFILES))
        return names;
    DROPFILES header;
    std::memcpy(&header, block.bytes, sizeof header);
    // Also keeps the unsigned subtraction below from wrapping round.
    if (header.pFiles >= block.size)
        return names;
    const unsigned char* list = block.bytes + header.pFiles;
    const size_t listBytes = block.size - header.pFiles;
    // The division drops an odd last byte. A list of one byte has 0 units, and ReadWideNames then
    // returns without a name.
    if (header.fWide)
        ReadWideNames(list, listBytes / sizeof(wchar_t), names);
    else
        ReadAnsiNames(reinterpret_cast<const char*>(list), listBytes, names);
    return names;
}
