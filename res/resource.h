/* Names shared by Pindle.rc and the code. Plain C: windres reads it too. */
#ifndef PINDLE_RESOURCE_H
#define PINDLE_RESOURCE_H

#define EXE_ICON_NAME "EXEICON"

#define PRODUCT_NAME "Pindle"
#define PRODUCT_VERSION_TEXT "1.5"
#define PRODUCT_VERSION_NUMBERS 1, 5, 0, 0

#endif
