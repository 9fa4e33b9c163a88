// Ico and cur files: the signature test and the size reader (see
// FormatReader.h).
#pragma once
#include "FormatReader.h"

bool IsIco(HeaderBlock& block);
ImageSize ReadIcoSize(HeaderBlock& block);
