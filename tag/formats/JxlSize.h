// JPEG XL files, bare codestreams and containers: the signature test and the
// size reader (see FormatReader.h).
#pragma once
#include "FormatReader.h"

bool IsJxl(HeaderBlock& block);
ImageSize ReadJxlSize(HeaderBlock& block);
