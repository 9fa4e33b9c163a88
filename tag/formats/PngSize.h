// Png files: the signature test and the size reader (see FormatReader.h).
#pragma once
#include "FormatReader.h"

bool IsPng(HeaderBlock& block);
ImageSize ReadPngSize(HeaderBlock& block);
