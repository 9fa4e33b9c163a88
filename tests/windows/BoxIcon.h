// Which icon another program's message box shows. Icon handles belong to the
// process that loaded them, so the icon is told by its pixels on screen.
#pragma once
#include <windows.h>

enum BoxIcon { noIcon, warningIcon, informationIcon, otherIcon };

// The box's icon control: id 20 on Windows, stc1 (1088) under Wine, where it
// stays visible, but empty, on a box without an icon.
HWND MessageBoxIconControl(HWND box);
BoxIcon MessageBoxIcon(HWND box);
// The same once the box's process has painted a known icon: a box with an
// icon is read again until it shows the warning or information icon, or the
// time runs out (then it is another icon, or none that was ever painted).
BoxIcon PaintedMessageBoxIcon(HWND box, DWORD timeoutMs);
