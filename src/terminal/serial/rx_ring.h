// The receive ring: 3073 slots holding at most 3072 bytes, filled by the receiver and
// emptied by the main loop. Each side owns its index and publishes it atomically, so
// the count (the distance between the two) is always exact for both sides.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace dorv {

class RxRing {
 public:
  static constexpr size_t slots = 3073;
  static constexpr size_t capacity = slots - 1;

  // Both sides.
  size_t count() const {
    size_t w = write_.load(std::memory_order_acquire);
    size_t r = read_.load(std::memory_order_acquire);
    return w >= r ? w - r : w + slots - r;
  }
  size_t freeSpace() const { return capacity - count(); }

  // Receiver side: stores a byte; false when the ring is full.
  bool put(uint8_t byte) {
    size_t w = write_.load(std::memory_order_relaxed);
    size_t next = w + 1 == slots ? 0 : w + 1;
    if (next == read_.load(std::memory_order_acquire)) return false;
    storage_[w] = byte;
    write_.store(next, std::memory_order_release);
    return true;
  }
  // Receiver side, for a run of bytes: stores without publishing; publish() makes
  // them visible. The caller has checked freeSpace.
  void stage(uint8_t byte) {
    storage_[staged_] = byte;
    staged_ = staged_ + 1 == slots ? 0 : staged_ + 1;
  }
  void stage(const uint8_t* bytes, size_t n) {
    while (n > 0) {
      size_t run = std::min(n, slots - staged_);
      std::memcpy(storage_.data() + staged_, bytes, run);
      bytes += run;
      n -= run;
      staged_ += run;
      if (staged_ == slots) staged_ = 0;
    }
  }
  void beginStaging() { staged_ = write_.load(std::memory_order_relaxed); }
  void publish() { write_.store(staged_, std::memory_order_release); }

  // Main loop side.
  bool byteAvailable() const {
    return read_.load(std::memory_order_relaxed) != write_.load(std::memory_order_acquire);
  }
  // Only after byteAvailable returned true: the oldest byte, left in place.
  uint8_t peek() const { return storage_[read_.load(std::memory_order_relaxed)]; }
  // Only after byteAvailable returned true.
  uint8_t take() {
    size_t r = read_.load(std::memory_order_relaxed);
    uint8_t byte = storage_[r];
    read_.store(r + 1 == slots ? 0 : r + 1, std::memory_order_release);
    return byte;
  }
  // Takes up to max bytes; returns how many.
  size_t take(uint8_t* out, size_t max) {
    size_t r = read_.load(std::memory_order_relaxed);
    size_t w = write_.load(std::memory_order_acquire);
    size_t n = 0;
    while (n < max && r != w) {
      size_t run = (w >= r ? w : slots) - r;
      if (run > max - n) run = max - n;
      std::memcpy(out + n, storage_.data() + r, run);
      n += run;
      r += run;
      if (r == slots) r = 0;
    }
    read_.store(r, std::memory_order_release);
    return n;
  }

  // Main loop side: drops everything stored.
  void clear() { read_.store(write_.load(std::memory_order_relaxed), std::memory_order_release); }

 private:
  std::array<uint8_t, slots> storage_{};
  alignas(64) std::atomic<size_t> write_{0};
  size_t staged_ = 0;
  alignas(64) std::atomic<size_t> read_{0};
};

}  // namespace dorv
