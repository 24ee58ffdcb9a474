// The bytes the receiver has read from the line and the receive ring has no room for
// yet: to the ring they are still in the line. The receiver writes, the main loop
// reads; each side owns its count of bytes passed and publishes it atomically.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace dorv {

class StagingQueue {
 public:
  static constexpr size_t capacity = 64 * 1024;  // a power of two
  static_assert((capacity & (capacity - 1)) == 0);

  StagingQueue() : storage_(new uint8_t[capacity]) {}

  // Both sides.
  size_t count() const {
    return written_.load(std::memory_order_acquire) - read_.load(std::memory_order_acquire);
  }
  size_t freeSpace() const { return capacity - count(); }

  // Receiver side: the free run the next bytes go into, then commit(n) for the n put there.
  std::span<uint8_t> writable() {
    size_t w = written_.load(std::memory_order_relaxed);
    size_t free = capacity - (w - read_.load(std::memory_order_acquire));
    size_t at = w & (capacity - 1);
    return {storage_.get() + at, std::min(free, capacity - at)};
  }
  void commit(size_t n) { written_.store(written_.load(std::memory_order_relaxed) + n, std::memory_order_release); }

  // Main loop side: the run of bytes that waits first, then consume(n) for the n taken.
  std::span<const uint8_t> readable() const {
    size_t r = read_.load(std::memory_order_relaxed);
    size_t held = written_.load(std::memory_order_acquire) - r;
    size_t at = r & (capacity - 1);
    return {storage_.get() + at, std::min(held, capacity - at)};
  }
  void consume(size_t n) { read_.store(read_.load(std::memory_order_relaxed) + n, std::memory_order_release); }

 private:
  std::unique_ptr<uint8_t[]> storage_;
  alignas(64) std::atomic<size_t> written_{0};
  alignas(64) std::atomic<size_t> read_{0};
};

}  // namespace dorv
