#pragma once

// Puts the tag of the one file named by the tail on the clipboard, made from
// the saved template; an unopenable file is reported in a warning box.
void RunCommandLine(char* tail);
