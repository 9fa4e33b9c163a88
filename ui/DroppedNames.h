// The file names of one drop, read from its handle in one pass.
#pragma once
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

// One dropped name, whole, in both widths: wide as DragQueryFileW gives it
// (an ANSI list read by the code page), ansi as DragQueryFileA gives it (the
// UTF-16 form in the code page by the system's default conversion, best fit
// and then '?', for either kind of list).
struct DroppedName {
    std::string ansi;
    std::wstring wide;
};

// Every name of the drop, in drop order. The handle is the shell's DROPFILES
// block (pFiles, fWide), locked once; DragQueryFile walks the list from its
// start for every index, which makes a drop of n files cost n squared.
// Names are counted as DragQueryFile counts them: the first is always there,
// then one more for each name not followed by the list's closing NUL. The
// block's own size bounds every read: a name cut off by the block's end, or a
// list that starts past it, ends the list. A handle that cannot be locked
// gives no names. std::bad_alloc passes through, the handle unlocked.
std::vector<DroppedName> ReadDroppedNames(HDROP drop);
