// Gif files: the signature test and the size reader (see FormatReader.h).
#pragma once
#include "FormatReader.h"

bool IsGif(HeaderBlock& block);
ImageSize ReadGifSize(HeaderBlock& block);
