// The lead-byte test of the system's ANSI code page, for the PathText scans.
#pragma once

bool IsAnsiLeadByte(unsigned char byte);
