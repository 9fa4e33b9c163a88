// Not a reader: the probe with no SVG reader at all, -1 at once.
#include "tag/svg/SvgSize.h"

ImageSize ReadSvgSize(HeaderBlock&)
{
    ImageSize none = {-1, -1};
    return none;
}
