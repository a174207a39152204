// JPEG decoding through libjpeg-turbo, at full size, to 24-bit pixels.
//
// Baseline and progressive files in colour, greyscale, CMYK and YCCK are accepted. CMYK is
// turned into RGB without colour management: a file with an Adobe marker (as Photoshop writes
// them) stores its inks inverted, 255 = no ink; one without stores them plainly.
//
// What libjpeg decodes with only a warning is taken as decoded: a file whose data end early or
// meet a marker in the middle of a scan gives the picture with libjpeg's grey (or the coarser
// earlier scans) in place of what is missing; stray bytes between segments are skipped.
// Refused, and never by ending or hanging the process: anything libjpeg reports as an error,
// a picture larger than the picture limits (checked from the header, before decoding), and a
// progressive file with an absurd number of scans: more than 500, or more than the work of 50
// scans of the largest picture allowed (scans x pixels above 50 x kMaxPicturePixels). No warning
// is printed.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "platform/image24.h"

namespace tessora {

std::optional<Image24> ReadJpeg(std::span<const uint8_t> file);
// The width and height ReadJpeg decodes file to, from its headers alone; nothing when the headers
// are damaged or the picture is larger than allowed.
std::optional<std::pair<int32_t, int32_t>> JpegSize(std::span<const uint8_t> file);

}  // namespace tessora
