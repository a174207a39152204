#include "platform/large_buffer.h"

#include <array>
#include <mutex>
#include <utility>

#include "platform/pages.h"

namespace tessora {

namespace {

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
    if (oldest.p) UnmapPages(oldest.p, oldest.length);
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

// How many ReturnFreedBuffers live on this thread.
thread_local int returningFrees = 0;

}  // namespace

ReturnFreedBuffers::ReturnFreedBuffers() {
  ++returningFrees;
}

ReturnFreedBuffers::~ReturnFreedBuffers() {
  --returningFrees;
}

void* AllocateLarge(size_t bytes) {
  if (bytes >= kLargeBufferBytes) {
    const size_t length = PagesLength(bytes);
    if (void* spare = SpareBuffers().Take(length)) return spare;
    if (void* p = MapPages(length)) return p;
    throw std::bad_alloc();
  }
  return ::operator new(bytes);
}

void FreeLarge(void* p, size_t bytes) noexcept {
  if (!p) return;
  if (bytes >= kLargeBufferBytes) {
    if (returningFrees > 0)
      UnmapPages(p, PagesLength(bytes));
    else
      SpareBuffers().Keep(p, PagesLength(bytes));
    return;
  }
  ::operator delete(p);
}

}  // namespace tessora
