// JPEG files made with libjpeg for tests.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/image24.h"

namespace tessora::test {

enum class JpegKind { Baseline, Progressive, Greyscale };

// The picture as a JPEG of the given kind (Greyscale: libjpeg's own grey conversion).
std::vector<uint8_t> EncodeJpeg(const Image24& picture, JpegKind kind, int quality = 95);

// A four-channel JPEG from stored C, M, Y, K bytes (4 per pixel, rows from the top), kept in
// the file as CMYK or as YCCK, with or without the Adobe marker.
std::vector<uint8_t> EncodeCmykJpeg(int32_t width, int32_t height, const std::vector<uint8_t>& cmyk,
                                    bool ycck, bool adobeMarker, int quality = 95);

// A greyscale JPEG of one flat value, made row by row (cheap even for large sizes).
std::vector<uint8_t> EncodeFlatGreyJpeg(int32_t width, int32_t height, uint8_t value);

// Offset of the first marker segment with the given code (e.g. 0xC0), walking the segments
// from the start; -1 when there is none before the first scan.
int64_t FindJpegSegment(const std::vector<uint8_t>& jpeg, uint8_t code);

}  // namespace tessora::test
