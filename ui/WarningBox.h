// The one warning box of both roads: a file that cannot be opened.
#pragma once
#include "../win32/ImageTag.h"
#include "UiTexts.h"

#include <windows.h>

// The words the box puts around the path, for the tag maker to fill in: the
// Japanese ones also in ANSI where the code page holds them, the English ones
// in UTF-16 alone.
OpenFailureWords WarningBoxWords(const UiTexts& texts);

// Shows the warning in the width it was made in, captioned "Pindle", owned by
// owner (NULL on the command-line road), and returns once it is closed.
void ShowOpenFailure(HWND owner, const OpenFailure& failure);
