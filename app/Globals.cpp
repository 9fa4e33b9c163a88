// The program's global objects with constructors, in one place so that static
// initialisation builds them in this order: the settings object first (it
// makes the program's folder the current directory), then the six control
// wrappers, which take the ids 0 to 5 as they are built. Exit destroys them in
// reverse.
#include "../ui/Controls.h"
#include "SettingsFile.h"

SettingsBlock settingsBlock;
SettingsFile settingsFile("Quill.dat", &settingsBlock, sizeof settingsBlock);

LmWCStatic templateLabel;
LmWCEdit templateEdit;
LmWCButton confirmCheck;
LmWCButton saveButton;
LmWCButton keywordButton;
LmWCButtonWithFont popupToggle;
