/* Names shared by Pindle.rc and the code. Plain C: windres reads it too. */
#ifndef PINDLE_RESOURCE_H
#define PINDLE_RESOURCE_H

#define EXE_ICON_NAME "EXEICON"

/* The main window's controls. */
#define IDC_TEMPLATE_LABEL 0
#define IDC_TEMPLATE_EDIT 1
/* 2 is IDCANCEL's value: the dialog keyboard handling sends Esc to the
   window with that id, so Esc reaches the confirm check box's command. */
#define IDC_CONFIRM_CHECK 2
#define IDC_SAVE_BUTTON 3
#define IDC_KEYWORD_BUTTON 4
#define IDC_POPUP_TOGGLE 5

/* The UI texts (UiTexts.rc), one string table block of 16. */
#define IDS_TEMPLATE_LABEL 16
#define IDS_CONFIRM_CHECK 17
#define IDS_SAVE_BUTTON 18
#define IDS_KEYWORD_BUTTON 19
#define IDS_TOGGLE_TOOLTIP 20
#define IDS_SAVED 21
#define IDS_KEYWORD_CAPTION 22
#define IDS_KEYWORD_HELP 23
#define IDS_COPIED_CAPTION 24
#define IDS_OPEN_FAILURE 25
#define IDS_CLASS_FAILURE 26
#define IDS_WINDOW_FAILURE 27

#define PRODUCT_NAME "Pindle"
#define PRODUCT_VERSION_TEXT "1.5"
#define PRODUCT_VERSION_NUMBERS 1, 5, 0, 0

#endif
