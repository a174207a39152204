// The program's one random generator: a 64-bit linear congruential generator whose draws are
// bits 32..62 of the state, from 0 to 2147483647.
#pragma once

#include <cstdint>

namespace tessora {

class Random {
 public:
  void Seed(uint32_t x) { state_ = x; }
  int32_t Next() {
    state_ = state_ * kMultiplier + 1;
    return int32_t((state_ >> 32) & 0x7FFFFFFFu);
  }
  [[nodiscard]] uint64_t State() const { return state_; }

 private:
  static constexpr uint64_t kMultiplier = (uint64_t(0x15A) << 32) | 0x4E35u;
  uint64_t state_ = 0;
};

}  // namespace tessora
