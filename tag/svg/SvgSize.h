// The size Chromium gives an SVG file in <img>, read from its prolog and the
// root start tag only: the root's width and height as CSS lengths, a side
// that is missing taken from the viewBox ratio. -1 for a side the file has no
// size of its own for, for a length that depends on fonts, and for any file
// the browser would refuse (bad bytes, malformed markup, a root that is not
// svg in the SVG namespace).
#pragma once
#include "tag/ImageProbe.h"

// Reads on through the probe's block, one block at a time, into arrays of
// its own on the stack: memory stays bounded whatever the prolog's length,
// and nothing is allocated.
// The root start tag may hold up to maxSvgRootTag characters as written,
// its names and values (references expanded, UTF-8, a NUL after each) as
// many bytes, and maxSvgAttributes attributes. The DOCTYPE's entities are
// kept while their names and values (UTF-8 as written, a NUL after each)
// fit in maxSvgEntityText bytes together. Past them, -1.
ImageSize ReadSvgSize(HeaderBlock& block);

const unsigned maxSvgRootTag = 1u << 14;
const unsigned maxSvgAttributes = 1024;
const unsigned maxSvgEntityText = 1u << 12;
