// The one warning box of both roads: a file that cannot be opened.
#pragma once
#include "../tag/ImageTag.h"

#include <windows.h>

// Shows the warning in the width it was made in, captioned "Pindle", owned by
// owner (NULL on the command-line road), and returns once it is closed.
void ShowOpenFailure(HWND owner, const OpenFailure& failure);
