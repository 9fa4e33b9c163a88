// AVIF files: the signature test and the size reader (see FormatReader.h).
#pragma once
#include "FormatReader.h"

bool IsAvif(HeaderBlock& block);
ImageSize ReadAvifSize(HeaderBlock& block);
