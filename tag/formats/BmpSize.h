// Bmp files: the signature test and the size reader (see FormatReader.h).
#pragma once
#include "FormatReader.h"

bool IsBmp(HeaderBlock& block);
ImageSize ReadBmpSize(HeaderBlock& block);
