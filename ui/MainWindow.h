// The main window: the template box, the confirm check box, save, keyword
// help and the popup toggle; a drop target.
#pragma once
#include "Controls.h"
#include "UiTexts.h"

#include <windows.h>

extern LmWCStatic templateLabel;
extern LmWCEdit templateEdit;
extern LmWCButton confirmCheck;
extern LmWCButton saveButton;
extern LmWCButton keywordButton;
extern LmWCButtonWithFont popupToggle;

extern HWND popupWindow;   // the popup drop window, null until created
extern bool popupVisible;  // whether the toggle has the popup shown

extern const wchar_t mainWindowClassName[];

// Registers the main window's class and the popup's, from one class record;
// false when the system refuses either.
bool RegisterWindowClasses(HINSTANCE instance);
// Creates the main window, centred; it shows itself while being created.
// texts must outlive it and the popup.
HWND CreateMainWindow(HINSTANCE instance, const UiTexts& texts);
// The texts a window of Pindle's was created with.
const UiTexts& TextsOf(HWND window);
// Keeps the texts a window is created with (its CREATESTRUCT's parameter).
void KeepTexts(HWND window, LPARAM creation);

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT OnCreate(HWND window, WPARAM wParam, LPARAM lParam);
LRESULT OnCommand(HWND window, WPARAM wParam, LPARAM lParam);
// A drop on either window: a batch from the edit box's template.
void OnDropFiles(HWND window, WPARAM wParam, const UiTexts& texts);
