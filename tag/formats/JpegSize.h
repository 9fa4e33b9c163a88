// Jpeg files: the signature test and the size reader (see FormatReader.h).
#pragma once
#include "FormatReader.h"

bool IsJpeg(HeaderBlock& block);
ImageSize ReadJpegSize(HeaderBlock& block);
