// From the SVG root's attributes to the size Chromium gives the image: the
// width and height as CSS lengths, a missing side from the viewBox ratio,
// and Chromium's layout rounding.
#pragma once
#include "RegisterArguments.h"
#include "tag/ImageProbe.h"

#include <cstdint>

// The values of the root's unprefixed attributes that decide the size, each
// null when absent. fontSize and style are changed in place while read.
struct SizeAttributes {
    char* width = nullptr;
    char* height = nullptr;
    char* viewBox = nullptr;
    char* preserveAspectRatio = nullptr;
    char* fontSize = nullptr;
    char* style = nullptr;
};

SVG_REGS ImageSize SizeFromAttributes(const SizeAttributes& attributes);

// Chromium's layout rounding of a px value: single precision, floored to
// 1/64 px, then half up; clamped at its largest layout size.
SVG_REGS int32_t LayoutRound(float px);

// viewBox: four numbers, whitespace and at most one comma between (or
// nothing where the next number starts with a sign or a point), a positive
// width and height.
SVG_REGS bool ParseViewBox(const char* text, float& width, float& height);

// preserveAspectRatio "none", with "meet" or "slice" after it or not.
SVG_REGS bool IsNoneAspect(const char* text);
