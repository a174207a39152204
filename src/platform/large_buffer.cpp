#include "platform/large_buffer.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace tessora {

namespace {

#if defined(__linux__)
constexpr size_t kHugePage = size_t(2) << 20;
constexpr size_t kPage = 4096;

size_t MappedBytes(size_t bytes) {
  return (bytes + kPage - 1) & ~(kPage - 1);
}

// The last few buffers let go, kept for the next request of the same size (the buffers of the
// next game on the same screen), so that their memory need not be cleared by the system and
// written for the first time again.
class Spares {
 public:
  void* Take(size_t length) {
    const std::lock_guard lock(mutex_);
    for (Spare& s : spares_)
      if (s.p && s.length == length) return std::exchange(s.p, nullptr);
    return nullptr;
  }
  // Keeps p, giving back to the system the oldest spare that makes room for it.
  void Keep(void* p, size_t length) {
    const std::lock_guard lock(mutex_);
    Spare& oldest = spares_[next_];
    next_ = (next_ + 1) % spares_.size();
    if (oldest.p) munmap(oldest.p, oldest.length);
    oldest = Spare{p, length};
  }

 private:
  struct Spare {
    void* p = nullptr;
    size_t length = 0;
  };
  std::mutex mutex_;
  std::array<Spare, 2> spares_{};
  size_t next_ = 0;
};

Spares& SpareBuffers() {
  static Spares* spares = new Spares;  // never destroyed: buffers may go after static exit
  return *spares;
}
#endif

}  // namespace

void* AllocateLarge(size_t bytes) {
#if defined(__linux__)
  if (bytes >= kLargeBufferBytes) {
    const size_t length = MappedBytes(bytes);
    if (void* spare = SpareBuffers().Take(length)) return spare;
    // Mapped with room to spare for the alignment, which is then given back.
    void* raw = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = (start + kHugePage - 1) & ~uintptr_t(kHugePage - 1);
    if (aligned > start) munmap(raw, aligned - start);
    const size_t after = start + length + kHugePage - (aligned + length);
    if (after > 0) munmap(reinterpret_cast<void*>(aligned + length), after);
    void* p = reinterpret_cast<void*>(aligned);
    // Only a wish: without huge pages the memory works the same, in ordinary pages.
    madvise(p, length, MADV_HUGEPAGE);
    return p;
  }
#endif
  return ::operator new(bytes);
}

void FreeLarge(void* p, size_t bytes) noexcept {
  if (!p) return;
#if defined(__linux__)
  if (bytes >= kLargeBufferBytes) {
    SpareBuffers().Keep(p, MappedBytes(bytes));
    return;
  }
#endif
  ::operator delete(p);
}

}  // namespace tessora
