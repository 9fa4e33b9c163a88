// WebP files: the signature test and the size reader (see FormatReader.h).
#pragma once
#include "FormatReader.h"

bool IsWebp(HeaderBlock& block);
ImageSize ReadWebpSize(HeaderBlock& block);
