// The JPEG model, in phases: the markers in order as a list, the rules over
// that list (which markers may stand where, the one frame, the Exif APP1
// parsed into a table of its entries), and only then the size, the Exif
// density and the orientation.
#pragma once
#include "ExifTiffModel.h"
#include "FormatModel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <vector>

namespace models {

// The bytes a walk passes over between segments, fill and stray bytes alike.
const uint64_t jpegPassOverLimit = 65536;

// A browser draws no JPEG with a side past this.
const uint32_t jpegSideLimit = 65500;

inline bool IsJpeg(const FileBytes& bytes) { return bytes.Matches(0, "\xFF\xD8\xFF", 3); }

struct JpegMarker {
    unsigned code;
    uint64_t at;  // just past the code
};

inline bool JpegWithoutLength(unsigned code) { return code == 0x01 || (code >= 0xD0 && code <= 0xD7); }

// Phase 1: the markers, each with where its length field stands, until the
// end of the bytes, the pass-over allowance or the step limit.
inline std::vector<JpegMarker> JpegMarkers(const FileBytes& bytes)
{
    std::vector<JpegMarker> markers;
    uint64_t at = 2, passed = 0;
    while (markers.size() < walkStepLimit) {
        if (!bytes.Has(at, 1))
            break;
        if (bytes.At(at) == 0xFF) {
            if (!bytes.Has(at + 1, 1))
                break;
            unsigned code = bytes.At(at + 1);
            if (code != 0xFF && code != 0x00) {
                markers.push_back({code, at + 2});
                at += 2;
                if (JpegWithoutLength(code))
                    continue;
                if (!bytes.Has(at, 2))
                    break;
                uint32_t length = bytes.Number(at, 2, false);
                at += length < 2 ? 2 : length;
                continue;
            }
        }
        if (++passed > jpegPassOverLimit)
            break;
        ++at;
    }
    return markers;
}

inline Size JpegSize(const FileBytes& bytes)
{
    const uint64_t claimed = bytes.claimedSize;
    const std::vector<JpegMarker> markers = JpegMarkers(bytes);

    // Phase 2: the rules over the list; the first marker that settles the
    // result ends it.
    static const unsigned frames[] = {0xC0, 0xC1, 0xC2, 0xC9, 0xCA};
    static const unsigned stepped[] = {0xDB, 0xC4, 0xCC, 0xDD, 0xFE, 0xDC};
    bool frameSeen = false;
    uint32_t width = 0, height = 0;
    bool exifDecided = false;  // the first APP1 starting Exif\0\0 decides, TIFF or not
    ExifFields exif;
    for (const JpegMarker& marker : markers) {
        const unsigned code = marker.code;
        if (JpegWithoutLength(code))
            continue;
        bool isFrame = std::find(std::begin(frames), std::end(frames), code) != std::end(frames);
        bool isApp = code >= 0xE0 && code <= 0xEF;
        bool known = isFrame || isApp || code == 0xDA ||
                     std::find(std::begin(stepped), std::end(stepped), code) != std::end(stepped);
        if (!known)
            return {};
        if (!bytes.Has(marker.at, 2))
            break;
        const uint32_t length = bytes.Number(marker.at, 2, false);
        const uint64_t end = marker.at + (length < 2 ? 2 : length);
        if (isFrame) {
            if (frameSeen || end + 9 > claimed || !bytes.Has(marker.at, 8))
                return {};
            unsigned components = bytes.At(marker.at + 7);
            if (bytes.At(marker.at + 2) != 8 || (components != 1 && components != 3 && components != 4) ||
                length != 8 + 3 * components || !bytes.Has(marker.at + 8, 3 * components))
                return {};
            for (unsigned c = 0; c < components; ++c) {
                unsigned factors = bytes.At(marker.at + 8 + 3 * c + 1);
                if ((factors >> 4) < 1 || (factors >> 4) > 4 || (factors & 15) < 1 || (factors & 15) > 4)
                    return {};
            }
            height = bytes.Number(marker.at + 3, 2, false);
            width = bytes.Number(marker.at + 5, 2, false);
            if (width == 0 || height == 0 || width > jpegSideLimit || height > jpegSideLimit)
                return {};
            frameSeen = true;
        } else if (code == 0xDA) {
            if (!frameSeen || length < 2)
                return {};
            break;
        } else if (code == 0xDD ? length != 4 : (!isApp && code != 0xFE && code != 0xDC && length < 2)) {
            return {};
        } else if (code == 0xE1 && !exifDecided && length >= 8 && end <= claimed &&
                   bytes.Matches(marker.at + 2, "Exif\0\0", 6)) {
            exifDecided = true;
            exif = ExifFieldsOf(bytes, marker.at + 8, end);
        }
    }
    if (!frameSeen || !Drawable(width, height))
        return {};
    // Phase 3: the density, then the orientation.
    if (exif.inch && exif.xResolution > 0 && exif.yResolution > 0 && exif.pixelWidth > 0 && exif.pixelHeight > 0 &&
        exif.pixelWidth <= 0x7FFFFFFF && exif.pixelHeight <= 0x7FFFFFFF) {
        float scaledWidth = float(width) * 72.0f / exif.xResolution;
        float scaledHeight = float(height) * 72.0f / exif.yResolution;
        if (scaledWidth < 4294967296.0f && scaledHeight < 4294967296.0f &&
            std::llround(scaledWidth) == (long long)exif.pixelWidth &&
            std::llround(scaledHeight) == (long long)exif.pixelHeight) {
            width = exif.pixelWidth;
            height = exif.pixelHeight;
        }
    }
    Size size;
    size.width = width;
    size.height = height;
    Orient(size, exif.orientation);
    return size;
}

}  // namespace models
