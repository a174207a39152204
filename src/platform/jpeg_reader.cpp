#include "platform/jpeg_reader.h"

#include <cstddef>
#include <cstdio>
#include <new>
#include <vector>

// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

#include "platform/picture_limits.h"

namespace tessora {
namespace {

// Real encoders write a few dozen scans at most. Each scan costs a pass over the whole picture,
// so a large picture may have fewer: a few kilobytes of scans must not buy seconds of work.
constexpr int64_t kMaxScans = 500;
constexpr int64_t kMaxScanPixels = 50 * kMaxPicturePixels;

// Thrown out of libjpeg's callbacks; libjpeg-turbo unwinds cleanly.
struct JpegFailure {};

[[noreturn]] void ErrorExit(j_common_ptr) {
  throw JpegFailure{};
}

void OutputMessage(j_common_ptr) {}

// Warnings (data ending early, a marker inside the data, stray bytes) are what libjpeg
// recovers from: the picture is taken as it decodes, silently.
void EmitMessage(j_common_ptr cinfo, int level) {
  if (level < 0) ++cinfo->err->num_warnings;
}

void CheckProgress(j_common_ptr cinfo) {
  const auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  const int64_t scans = d->input_scan_number;
  if (scans > kMaxScans ||
      scans * int64_t(d->image_width) * int64_t(d->image_height) > kMaxScanPixels)
    throw JpegFailure{};
}

class DecompressGuard {
 public:
  explicit DecompressGuard(jpeg_decompress_struct* cinfo) : cinfo_(cinfo) {}
  ~DecompressGuard() { jpeg_destroy_decompress(cinfo_); }
  DecompressGuard(const DecompressGuard&) = delete;
  DecompressGuard& operator=(const DecompressGuard&) = delete;

 private:
  jpeg_decompress_struct* cinfo_;
};

uint8_t Times(uint32_t a, uint32_t b) {
  return uint8_t((a * b + 127) / 255);
}

// inverted: the inks are stored as 255 - amount (Adobe), else as the amount itself.
void CmykToBgr(const uint8_t* src, int32_t width, bool inverted, uint8_t* dst) {
  for (int32_t x = 0; x < width; ++x, src += 4, dst += 3) {
    uint32_t c = src[0], m = src[1], y = src[2], k = src[3];
    if (!inverted) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    dst[0] = Times(y, k);
    dst[1] = Times(m, k);
    dst[2] = Times(c, k);
  }
}

// Errors end in JpegFailure, warnings are counted, nothing is printed.
void QuietErrors(jpeg_decompress_struct& cinfo, jpeg_error_mgr& err) {
  cinfo.err = jpeg_std_error(&err);
  err.error_exit = ErrorExit;
  err.emit_message = EmitMessage;
  err.output_message = OutputMessage;
}

}  // namespace

std::optional<std::pair<int32_t, int32_t>> JpegSize(std::span<const uint8_t> file) {
  if (file.empty()) return std::nullopt;
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr err{};
  QuietErrors(cinfo, err);
  DecompressGuard guard(&cinfo);
  try {
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&cinfo, TRUE);
    jpeg_calc_output_dimensions(&cinfo);
    if (!PictureSizeAllowed(cinfo.output_width, cinfo.output_height)) return std::nullopt;
    return std::pair{int32_t(cinfo.output_width), int32_t(cinfo.output_height)};
  } catch (const JpegFailure&) {
    return std::nullopt;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

std::optional<Image24> ReadJpeg(std::span<const uint8_t> file) {
  if (file.empty()) return std::nullopt;
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr err{};
  jpeg_progress_mgr progress{};
  QuietErrors(cinfo, err);
  // Destroying a zeroed struct is harmless, so the guard may come before creation.
  DecompressGuard guard(&cinfo);
  try {
    jpeg_create_decompress(&cinfo);
    progress.progress_monitor = CheckProgress;
    cinfo.progress = &progress;
    jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&cinfo, TRUE);

    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
    jpeg_calc_output_dimensions(&cinfo);
    if (!PictureSizeAllowed(cinfo.output_width, cinfo.output_height)) return std::nullopt;

    jpeg_start_decompress(&cinfo);
    if (cinfo.output_components != (cmyk ? 4 : 3)) return std::nullopt;
    Image24 img(int32_t(cinfo.output_width), int32_t(cinfo.output_height));
    std::vector<uint8_t> cmykRow(cmyk ? size_t(img.Width()) * 4 : 0);
    while (cinfo.output_scanline < cinfo.output_height) {
      const int32_t y = int32_t(cinfo.output_scanline);
      JSAMPROW row = cmyk ? cmykRow.data() : img.Row(y);
      if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) return std::nullopt;
      if (cmyk) CmykToBgr(cmykRow.data(), img.Width(), cinfo.saw_Adobe_marker, img.Row(y));
    }
    return img;
  } catch (const JpegFailure&) {
    return std::nullopt;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace tessora
