// The main window: the template box, the confirm check box, save, keyword
// help and the popup toggle; a drop target.
#pragma once
#include <windows.h>

extern HWND popupWindow;   // the popup drop window, null until created
extern bool popupVisible;  // whether the toggle has the popup shown

extern const char mainWindowClassName[];

// The class record both window classes are registered from.
void FillMainWindowClass(WNDCLASSA& windowClass, HINSTANCE instance);
// Creates the main window, centred; it shows itself while being created.
HWND CreateMainWindow(HINSTANCE instance);

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT OnCreate(HWND window, WPARAM wParam, LPARAM lParam);
LRESULT OnCommand(HWND window, WPARAM wParam, LPARAM lParam);
