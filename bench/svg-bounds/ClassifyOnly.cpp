// Not a reader: a bound on any reader that looks at bytes one at a time. It
// finds the root start tag's end with the C library's vector scans, then
// looks up every byte before it once in the run table, four a step, and
// reads no markup at all.
#include "tag/svg/SvgSize.h"
#include "tag/svg/XmlText.h"

#include <cstring>

ImageSize ReadSvgSize(HeaderBlock& block)
{
    ImageSize none = {-1, -1};
    size_t length = 0;
    const unsigned char* bytes = block.From(0, length);
    if (!bytes)
        return none;
    const void* root = memmem(bytes, length, "<svg", 4);
    if (!root)
        return none;
    const unsigned char* end =
        static_cast<const unsigned char*>(std::memchr(root, '>', bytes + length - static_cast<const unsigned char*>(root)));
    if (!end)
        return none;
    const unsigned char* runs = asciiRuns.runs;
    unsigned sum = 0;
    const unsigned char* at = bytes;
    for (; at + 4 <= end; at += 4)
        sum += runs[at[0]] + runs[at[1]] + runs[at[2]] + runs[at[3]];
    for (; at <= end; ++at)
        sum += runs[*at];
    ImageSize looked = {int(sum), -1};  // what it looked at, so the loop stays
    return looked;
}
