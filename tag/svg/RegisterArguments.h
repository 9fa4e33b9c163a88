// On 32-bit x86 the SVG reader's own functions take their first arguments
// in registers (regparm): fewer bytes at each of its many calls. Every
// declaration and definition of such a function carries SVG_REGS.
#pragma once

#if defined(__i386__)
#define SVG_REGS __attribute__((regparm(3)))
#else
#define SVG_REGS
#endif
