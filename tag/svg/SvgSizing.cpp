#include "SvgSizing.h"

#include "CssValues.h"

SVG_REGS int32_t LayoutRound(float px)
{
    if (!(px > 0))
        return 0;
    if (px >= 33554428.0f)
        return 33554428;
    return (int32_t(px * 64.0f) + 32) >> 6;  // truncating a positive value floors it
}

SVG_REGS bool ParseViewBox(const char* text, float& width, float& height)
{
    double numbers[4];
    const char* at = text;
    for (int i = 0; i < 4; ++i) {
        at = SkipCssBlanks(at);
        if (i > 0 && *at == ',')
            at = SkipCssBlanks(at + 1);
        // A number ends where the next cannot go on, so one may follow
        // another directly: "0-0", "2.5.5".
        if (!ReadNumber(at, numbers[i]))
            return false;
    }
    width = float(numbers[2]);
    height = float(numbers[3]);
    return !*SkipCssBlanks(at) && width > 0 && height > 0;
}

namespace {

// Past word when at starts with it (case counts), else null.
SVG_REGS const char* After(const char* at, const char* word)
{
    for (; *word; ++at, ++word)
        if (*at != *word)
            return nullptr;
    return at;
}

}  // namespace

SVG_REGS bool IsNoneAspect(const char* text)
{
    const char* at = After(SkipCssBlanks(text), "none");
    if (!at)
        return false;
    const char* rest = SkipCssBlanks(at);
    const char* mode;
    if (rest > at && ((mode = After(rest, "meet")) || (mode = After(rest, "slice"))))
        rest = SkipCssBlanks(mode);
    return !*rest;
}

SVG_REGS ImageSize SizeFromAttributes(const SizeAttributes& attributes)
{
    double fontSize = FontSizeOf(attributes.fontSize, attributes.style);
    Length sides[2];
    int32_t size[2];  // -1: no size
    const char* values[2] = {attributes.width, attributes.height};
    for (int i = 0; i < 2; ++i) {
        sides[i] = values[i] ? ParseLength(values[i], fontSize) : Length{Length::none, 0};
        if (sides[i].kind == Length::percent)
            sides[i].kind = Length::none;
        size[i] = sides[i].kind == Length::known ? LayoutRound(float(sides[i].px)) : -1;
    }
    // One side given: the other follows the viewBox's ratio, unless the
    // ratio is not kept; a side the font decides gives neither.
    if ((sides[0].kind == Length::none) != (sides[1].kind == Length::none)) {
        int given = sides[0].kind != Length::none ? 0 : 1;
        float box[2];
        if (attributes.preserveAspectRatio && IsNoneAspect(attributes.preserveAspectRatio)) {
            size[given] = -1;
        } else if (attributes.viewBox && ParseViewBox(attributes.viewBox, box[0], box[1]) &&
                   sides[given].kind == Length::known) {
            float side = float(sides[given].px < 0 ? 0 : sides[given].px);
            float other = side * box[1 - given] / box[given];
            size[1 - given] = LayoutRound(other);
        }
    }
    return {size[0], size[1]};
}
