// SHA-256 (FIPS 180-4): names a puzzle by the bytes of its package, and checks that a kept game
// file arrived whole.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace tessora {

using Sha256Digest = std::array<uint8_t, 32>;

class Sha256 {
 public:
  Sha256();
  // Adds bytes to the message; may be called any number of times.
  void Update(std::span<const uint8_t> bytes);
  // The digest of everything added. The object is spent afterwards.
  [[nodiscard]] Sha256Digest Finish();

 private:
  void Block(const uint8_t* block);

  std::array<uint32_t, 8> h_;
  std::array<uint8_t, 64> buffer_{};
  size_t buffered_ = 0;
  uint64_t length_ = 0;  // bytes added
};

[[nodiscard]] Sha256Digest Sha256Of(std::span<const uint8_t> bytes);
// Lower-case hexadecimal, two digits per byte.
[[nodiscard]] std::string HexDigest(const Sha256Digest& digest);

}  // namespace tessora
