/*
 * Checks that each built-in sound resource is a mono PCM RIFF WAVE file with the expected sample
 * rate, sample width and (where fixed) data length, and that it begins and ends on silence.
 * ParseWave walks the RIFF chunks of the resource bytes and picks out the fmt fields and the data
 * span. The test then compares those against a per-resource table.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/resources.h"

namespace tessora {
namespace {

// samples points into the bytes given to ParseWave, so it is only valid while that buffer lives.
struct WaveInfo {
  uint16_t format = 0, channels = 0, bits = 0;
  uint32_t rate = 0;
  std::span<const uint8_t> samples;
};

// Little-endian read of four bytes starting at at; bytes 44 AC 00 00 give 0x0000AC44 = 44100. The
// caller must keep at + 3 inside the span.
uint32_t U32(std::span<const uint8_t> b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
         uint32_t(b[at + 3]) << 24;
}
// Little-endian read of two bytes; bytes 00 80 give 0x8000.
uint16_t U16(std::span<const uint8_t> b, size_t at) {
  return uint16_t(b[at] | b[at + 1] << 8);
}

// The format and sample data of a RIFF WAVE file; nothing when it is not one.
std::optional<WaveInfo> ParseWave(std::span<const uint8_t> b) {
  // The RIFF size field counts every byte after the first 8, so a buffer that is truncated or
  // padded beyond it is rejected.
  if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
      std::string(b.begin() + 8, b.begin() + 12) != "WAVE" || U32(b, 4) != b.size() - 8)
    return std::nullopt;
  WaveInfo w;
  bool haveFormat = false;
  // A chunk header needs 8 bytes; a trailing fragment shorter than that ends the walk without
  // failing.
  for (size_t at = 12; at + 8 <= b.size();) {
    std::string id(b.begin() + at, b.begin() + at + 4);
    uint32_t size = U32(b, at + 4);
    // Written as a subtraction so that a huge size cannot overflow at + 8 + size. The loop
    // condition keeps b.size() - at - 8 from going below zero.
    if (size > b.size() - at - 8) return std::nullopt;
    auto body = b.subspan(at + 8, size);
    // A fmt chunk shorter than 16 bytes is skipped rather than rejected. If several fmt or data
    // chunks appear, the last one of each wins.
    if (id == "fmt " && size >= 16) {
      w.format = U16(body, 0);
      w.channels = U16(body, 2);
      w.rate = U32(body, 4);
      // Bits per sample is at offset 14; the byte rate at 8 and the block align at 12 are not
      // read.
      w.bits = U16(body, 14);
      haveFormat = true;
    } else if (id == "data") {
      w.samples = body;
    }
    // An odd-sized chunk is followed by one pad byte. A data size of 3795 therefore moves on by 8
    // + 3795 + 1 = 3804.
    at += 8 + size + (size & 1);  // chunks are word aligned
  }
  // A file is accepted only with both a format and a non-empty data chunk.
  if (!haveFormat || w.samples.empty()) return std::nullopt;
  return w;
}

TEST(SoundResources, AreWaveFilesOfTheFormatsThePlayerExpects) {
  struct Case {
    int id;
    uint32_t rate;
    uint16_t bits;
    // Zero means the length is not checked.
    size_t sampleBytes;  // 0: any length
  };
  const Case cases[] = {
      {res::kPopWav, 11025, 8, 2310},
      {res::kDropWav, 11025, 8, 3795},
      {res::kPushWav, 44100, 8, 2874},
      {res::kSolvedWav, 22050, 16, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("resource " + std::to_string(c.id));
    auto wave = ParseWave(FindResource(ResourceType::RcData, c.id));
    // ASSERT returns from the whole test, so the resources after a failing one go unchecked.
    ASSERT_TRUE(wave.has_value());
    EXPECT_EQ(wave->format, 1) << "PCM";
    EXPECT_EQ(wave->channels, 1);
    EXPECT_EQ(wave->rate, c.rate);
    EXPECT_EQ(wave->bits, c.bits);
    if (c.sampleBytes != 0) {
      EXPECT_EQ(wave->samples.size(), c.sampleBytes);
    }
    // Starts and ends on the centre line, so playing it does not click.
    if (c.bits == 8) {
      // 8-bit PCM is unsigned, with silence at 128.
      EXPECT_EQ(wave->samples.front(), 128);
      EXPECT_EQ(wave->samples.back(), 128);
    } else {
      // 16-bit PCM is signed, with silence at 0; the first and last samples are read as
      // little-endian words.
      EXPECT_EQ(U16(wave->samples, 0), 0);
      EXPECT_EQ(U16(wave->samples, wave->samples.size() - 2), 0);
    }
  }
}

}  // namespace
}  // namespace tessora
