/*
 * Copies the terminal's buffers to a file or a block of heap memory, zeroes them, runs a program
 * and copies the bytes back into the same places. Saving and restoring both walk area_ through
 * forEachChunk with the same chunk size, which is what makes the restored bytes line up. The
 * failures reported by a result code all come before release(). After that the outside copy is the
 * one that counts, and the disk variant throws when it cannot be read.
 */
#include "terminal/shell/swap_engine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace dorv {

namespace {

// Walks the area as one run of bytes, a chunk at a time.
template <typename Step>
bool forEachChunk(const SwappableArea& area, std::size_t chunkBytes, Step step) {
  std::vector<uint8_t> chunk;
  chunk.reserve(chunkBytes);
  std::size_t part = 0, offset = 0;
  for (;;) {
    chunk.clear();
    std::vector<std::pair<std::span<uint8_t>, std::size_t>> pieces;  // where each chunk byte lives
    // Chunks cross buffer borders: with buffers of 30000 and 25000 bytes and chunks of 48000, the
    // first chunk takes 30000 + 18000 and the second the remaining 7000. An empty buffer adds a
    // piece of no length and is passed over.
    while (chunk.size() < chunkBytes && part < area.size()) {
      const std::span<uint8_t> buffer = area[part];
      const std::size_t take = std::min(chunkBytes - chunk.size(), buffer.size() - offset);
      pieces.emplace_back(buffer.subspan(offset, take), chunk.size());
      chunk.insert(chunk.end(), buffer.begin() + static_cast<std::ptrdiff_t>(offset),
                   buffer.begin() + static_cast<std::ptrdiff_t>(offset + take));
      offset += take;
      if (offset == buffer.size()) {
        ++part;
        offset = 0;
      }
    }
    if (chunk.empty()) return true;
    if (!step(chunk, pieces)) return false;
  }
}

bool writeAll(int fd, const uint8_t* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(fd, bytes, length);
    if (n < 0 && errno == EINTR) continue;
    // A write that takes nothing counts as a failure, so the loop cannot spin on it.
    if (n <= 0) return false;
    bytes += n;
    length -= static_cast<std::size_t>(n);
  }
  return true;
}

bool readAll(int fd, uint8_t* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t n = ::read(fd, bytes, length);
    if (n < 0 && errno == EINTR) continue;
    // Zero means the end of the file, so here the swap file is shorter than the area.
    if (n <= 0) return false;
    bytes += n;
    length -= static_cast<std::size_t>(n);
  }
  return true;
}

// Puts a chunk's bytes back where forEachChunk found them.
void scatter(const std::vector<uint8_t>& chunk,
             const std::vector<std::pair<std::span<uint8_t>, std::size_t>>& pieces) {
  for (const auto& [target, at] : pieces) std::memcpy(target.data(), chunk.data() + at, target.size());
}

}  // namespace

std::size_t SwapEngine::areaBytes() const {
  std::size_t total = 0;
  for (const std::span<uint8_t>& buffer : area_) total += buffer.size();
  return total;
}

std::size_t SwapEngine::emsPagesNeeded() const {
  const std::size_t paragraphs = (areaBytes() + 15) / 16;
  // An exact fit still gets the extra page: 16384 bytes are 1024 paragraphs and give 2 pages, and
  // an empty area gives 1. The result is therefore never below the number of chunks swapToEms
  // stores.
  return paragraphs / 1024 + 1;
}

void SwapEngine::release() {
  for (const std::span<uint8_t>& buffer : area_) std::fill(buffer.begin(), buffer.end(), uint8_t{0});
}

int SwapEngine::swapToDisk(const std::string& path, const ProgramLaunch& launch, ProgramResult& ran) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return swapResult::cannotCreate;
  // A file left by an earlier run keeps its mode when it is truncated.
  if (::fchmod(fd, 0600) != 0) {
    ::close(fd);
    return swapResult::cannotCreate;
  }
  const bool written = forEachChunk(area_, swapDiskChunk, [&](const std::vector<uint8_t>& chunk, const auto&) {
    return writeAll(fd, chunk.data(), chunk.size());
  });
  // The data must be on the disk before the buffers are given up.
  const bool synced = written && ::fsync(fd) == 0;
  if (!written || !synced) {
    ::close(fd);
    return swapResult::writeFailed;
  }
  if (::close(fd) != 0) return swapResult::cannotClose;

  release();
  ran = runner_.run(launch);

  const int back = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (back < 0) throw SwapReadBackFailure();
  // The chunk arrives filled from the zeroed buffers and matters here for its length; readAll
  // overwrites it before scatter hands the bytes out.
  const bool read = forEachChunk(area_, swapDiskChunk, [&](std::vector<uint8_t>& chunk, const auto& pieces) {
    if (!readAll(back, chunk.data(), chunk.size())) return false;
    scatter(chunk, pieces);
    return true;
  });
  if (::close(back) != 0 || !read) throw SwapReadBackFailure();
  return swapResult::ok;
}

int SwapEngine::swapToEms(const ProgramLaunch& launch, ProgramResult& ran) {
  if (!emsKilobytes_) return swapResult::cannotAllocate;
  const std::size_t pages = emsPagesNeeded();
  // Whole pages count, so 100 KB gives 6. A setting of zero or less gives none and is refused
  // below, as at least one page is needed.
  const std::size_t freePages = static_cast<std::size_t>(std::max(0, *emsKilobytes_)) / (emsPageBytes / 1024);
  if (pages > freePages) return swapResult::cannotAllocate;
  std::vector<uint8_t> expanded;
  try {
    // Allocated before release(), so running out of memory leaves the buffers untouched.
    expanded.resize(pages * emsPageBytes);
  } catch (const std::bad_alloc&) {
    return swapResult::cannotAllocate;
  }
  std::size_t at = 0;
  forEachChunk(area_, emsPageBytes, [&](const std::vector<uint8_t>& chunk, const auto&) {
    std::memcpy(expanded.data() + at, chunk.data(), chunk.size());
    at += emsPageBytes;
    return true;
  });

  release();
  ran = runner_.run(launch);

  at = 0;
  forEachChunk(area_, emsPageBytes, [&](std::vector<uint8_t>& chunk, const auto& pieces) {
    std::memcpy(chunk.data(), expanded.data() + at, chunk.size());
    scatter(chunk, pieces);
    at += emsPageBytes;
    return true;
  });
  return swapResult::ok;
}

}  // namespace dorv
