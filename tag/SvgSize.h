// The size Chromium gives an SVG file in <img>, read from its prolog and the
// root start tag only: the root's width and height as CSS lengths, a side
// that is missing taken from the viewBox ratio. -1 for a side the file has no
// size of its own for, for a length that depends on fonts, and for any file
// the browser would refuse (bad bytes, malformed markup, a root that is not
// svg in the SVG namespace).
#pragma once
#include "ImageProbe.h"

// Reads on through the probe's block, one block at a time: memory stays
// bounded whatever the prolog's length.
// The root start tag may hold up to maxSvgRootTag characters and
// maxSvgAttributes attributes, the DOCTYPE's entity names and values
// maxSvgEntityText together; past them, -1.
ImageSize ReadSvgSize(HeaderBlock& block);

const unsigned maxSvgRootTag = 1u << 18;
const unsigned maxSvgAttributes = 1024;
const unsigned maxSvgEntityText = 1u << 14;
