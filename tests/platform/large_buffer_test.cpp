#include "platform/large_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace tessora {
namespace {

TEST(LargeBuffer, LargeBuffersAreAlignedWritableAndReusedBySize) {
  constexpr size_t kAlign = size_t(2) << 20;
  // Sizes no picture of the other tests has, so that no other spare of the size is waiting.
  const size_t sizes[] = {kLargeBufferBytes + 12345, (size_t(33) << 20) + 777};
  for (size_t bytes : sizes) {
    SCOPED_TRACE(bytes);
    void* p = AllocateLarge(bytes);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % kAlign, 0u);
    // Every byte is there to write and read back.
    std::memset(p, 0x5A, bytes);
    EXPECT_EQ(static_cast<uint8_t*>(p)[bytes - 1], 0x5A);
    FreeLarge(p, bytes);
    // The buffer let go comes back for the next request of its size, as it was left.
    void* again = AllocateLarge(bytes);
    EXPECT_EQ(again, p);
    EXPECT_EQ(static_cast<uint8_t*>(again)[bytes / 2], 0x5A);
    FreeLarge(again, bytes);
  }
}

// A buffer let go while ReturnFreedBuffers lives is given back to the system: the next request
// of its size gets fresh memory (zeros, not what was written), and buffers let go after it are
// kept again.
TEST(LargeBuffer, BuffersLetGoWhileReturningGoBackToTheSystem) {
  const size_t bytes = kLargeBufferBytes + 54321;  // a size no other test has
  void* p = AllocateLarge(bytes);
  std::memset(p, 0x5A, bytes);
  {
    const ReturnFreedBuffers returning;
    FreeLarge(p, bytes);
  }
  void* fresh = AllocateLarge(bytes);
  EXPECT_EQ(static_cast<uint8_t*>(fresh)[bytes / 2], 0);
  std::memset(fresh, 0x33, bytes);
  FreeLarge(fresh, bytes);
  void* kept = AllocateLarge(bytes);
  EXPECT_EQ(kept, fresh);
  EXPECT_EQ(static_cast<uint8_t*>(kept)[bytes / 2], 0x33);
  FreeLarge(kept, bytes);
}

TEST(LargeBuffer, SmallBuffersAndVectorsWork) {
  void* small = AllocateLarge(100);
  ASSERT_NE(small, nullptr);
  std::memset(small, 1, 100);
  FreeLarge(small, 100);
  std::vector<uint32_t, LargeBufferAllocator<uint32_t>> pixels(3000 * 2000, 0x00FF00FFu);
  EXPECT_EQ(pixels[2999 * 2000], 0x00FF00FFu);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(pixels.data()) % (size_t(2) << 20), 0u);
}

}  // namespace
}  // namespace tessora
