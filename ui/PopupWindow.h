// The small always-on-top drop window over the main window's top-right corner.
#pragma once
#include <windows.h>

extern const wchar_t popupTitle[];
extern const wchar_t popupClassName[];
extern HICON popupIcon;
extern int popupIconSize;  // the pixels popupIcon is drawn at

// Created hidden, with the main window's texts; the main window's toggle
// shows and hides it.
HWND CreatePopupWindow(HWND mainWindow);

LRESULT CALLBACK PopupWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
