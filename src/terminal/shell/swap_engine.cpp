/*
 * Moves the terminal's buffers to a file or a block of memory, zeroes them, runs a program and
 * puts the bytes back. forEachChunk presents the separate buffers as one run of bytes in the same
 * order on the way out and back, so their number and sizes must not change in between. Failures
 * before the buffers are zeroed come back as result codes and the program does not run. After that
 * the disk way can only restore a verified image or throw, while the memory way restores from its
 * own copy.
 */
#include "terminal/shell/swap_engine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace dorv {

namespace {

// Walks the area as one run of bytes, a chunk at a time.
template <typename Step>
bool forEachChunk(const SwappableArea& area, std::size_t chunkBytes, Step step) {
  // Buffers of 30000 and 40000 bytes with chunks of 48000 give a first chunk of 30000 + 18000 in
  // two pieces and a second of 22000 in one.
  std::vector<uint8_t> chunk;
  chunk.reserve(chunkBytes);
  std::size_t part = 0, offset = 0;
  for (;;) {
    chunk.clear();
    std::vector<std::pair<std::span<uint8_t>, std::size_t>> pieces;  // where each chunk byte lives
    while (chunk.size() < chunkBytes && part < area.size()) {
      const std::span<uint8_t> buffer = area[part];
      const std::size_t take = std::min(chunkBytes - chunk.size(), buffer.size() - offset);
      pieces.emplace_back(buffer.subspan(offset, take), chunk.size());
      chunk.insert(chunk.end(), buffer.begin() + static_cast<std::ptrdiff_t>(offset),
                   buffer.begin() + static_cast<std::ptrdiff_t>(offset + take));
      offset += take;
      // An empty buffer takes 0 bytes and is passed here too, so the walk cannot stall on it.
      if (offset == buffer.size()) {
        ++part;
        offset = 0;
      }
    }
    // Reached at the end of the area, also when the last chunk was exactly full; an empty area
    // never calls step.
    if (chunk.empty()) return true;
    if (!step(chunk, pieces)) return false;
  }
}

// write may take fewer bytes than asked, so the rest is offered again. A result of 0 counts as
// failure, which keeps the loop from spinning.
bool writeAll(int fd, const uint8_t* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(fd, bytes, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    length -= static_cast<std::size_t>(n);
  }
  return true;
}

// The end of the file before length bytes is a failure too, so a partly filled buffer is never
// taken for a whole one.
bool readAll(int fd, uint8_t* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t n = ::read(fd, bytes, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    length -= static_cast<std::size_t>(n);
  }
  return true;
}

// The check after the image: its length (8 bytes) and its CRC-32 (4 bytes), low byte
// first, so a file cut short, grown or damaged while the child ran is found.
using SwapCheck = std::array<uint8_t, swapCheckBytes>;

// zlib's length type can be narrower than size_t, so callers pass at most swapDiskChunk bytes at a
// time.
uint32_t imageCrc(uint32_t crc, const uint8_t* bytes, std::size_t length) {
  return static_cast<uint32_t>(::crc32(crc, bytes, static_cast<uInt>(length)));
}

// Shifts make the layout independent of the machine's byte order: a length of 70000, 0x11170, is
// stored as 70 11 01 and five zero bytes.
SwapCheck checkOf(uint64_t length, uint32_t crc) {
  SwapCheck check{};
  for (std::size_t i = 0; i < 8; ++i) check[i] = static_cast<uint8_t>(length >> (8 * i));
  for (std::size_t i = 0; i < 4; ++i) check[8 + i] = static_cast<uint8_t>(crc >> (8 * i));
  return check;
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

// A paragraph is 16 bytes. 16000 bytes make 1000 paragraphs and 1 page; 16384 make 1024 and 2
// pages. The extra page covers a partly filled last one.
std::size_t SwapEngine::emsPagesNeeded() const {
  const std::size_t paragraphs = (areaBytes() + 15) / 16;
  return paragraphs / 1024 + 1;
}

// Only the contents go: the memory stays allocated, so the same spans can take the bytes back.
void SwapEngine::release() {
  for (const std::span<uint8_t>& buffer : area_) std::fill(buffer.begin(), buffer.end(), uint8_t{0});
}

int SwapEngine::swapToDisk(const std::string& path, const ProgramLaunch& launch, ProgramResult& ran) {
  // O_CLOEXEC keeps the descriptor out of the child, and O_NOFOLLOW refuses a symbolic link at
  // this name.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return swapResult::cannotCreate;
  // A file left by an earlier run keeps its mode when it is truncated.
  if (::fchmod(fd, 0600) != 0) {
    ::close(fd);
    return swapResult::cannotCreate;
  }
  uint32_t crc = imageCrc(0, nullptr, 0);
  bool written = forEachChunk(area_, swapDiskChunk, [&](const std::vector<uint8_t>& chunk, const auto&) {
    crc = imageCrc(crc, chunk.data(), chunk.size());
    return writeAll(fd, chunk.data(), chunk.size());
  });
  const SwapCheck check = checkOf(areaBytes(), crc);
  written = written && writeAll(fd, check.data(), check.size());
  // The data must be on the disk before the buffers are given up.
  const bool synced = written && ::fsync(fd) == 0;
  if (!written || !synced) {
    ::close(fd);
    return swapResult::writeFailed;
  }
  // close can still report a write error, so it is checked while the buffers hold their contents.
  if (::close(fd) != 0) return swapResult::cannotClose;

  release();
  ran = runner_.run(launch);

  // Needed even if the program did not start, as the buffers are already zeroed.
  readBack(path);
  return swapResult::ok;
}

// Nothing of the file reaches the buffers unless all of it is there as it was written.
void SwapEngine::readBack(const std::string& path) {
  const int back = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (back < 0) throw SwapReadBackFailure();
  struct stat info {};
  std::vector<uint8_t> image(areaBytes());
  SwapCheck check{};
  // The size is compared before reading because the reads alone would not notice extra bytes after
  // the check.
  const bool read = ::fstat(back, &info) == 0 && S_ISREG(info.st_mode) &&
                    static_cast<uint64_t>(info.st_size) == image.size() + check.size() &&
                    readAll(back, image.data(), image.size()) && readAll(back, check.data(), check.size());
  if (::close(back) != 0 || !read) throw SwapReadBackFailure();
  uint32_t crc = imageCrc(0, nullptr, 0);
  for (std::size_t at = 0; at < image.size(); at += swapDiskChunk)
    crc = imageCrc(crc, image.data() + at, std::min(swapDiskChunk, image.size() - at));
  if (check != checkOf(image.size(), crc)) throw SwapReadBackFailure();
  std::size_t at = 0;
  // The walk serves here to find where each chunk belongs; the zeroes it collects are overwritten
  // from the image before scatter.
  forEachChunk(area_, swapDiskChunk, [&](std::vector<uint8_t>& chunk, const auto& pieces) {
    std::memcpy(chunk.data(), image.data() + at, chunk.size());
    scatter(chunk, pieces);
    at += chunk.size();
    return true;
  });
}

int SwapEngine::swapToEms(const ProgramLaunch& launch, ProgramResult& ran) {
  if (!emsKilobytes_) return swapResult::cannotAllocate;
  const std::size_t pages = emsPagesNeeded();
  // 70 kilobytes give 70 / 16 = 4 whole pages; a negative setting counts as 0.
  const std::size_t freePages = static_cast<std::size_t>(std::max(0, *emsKilobytes_)) / (emsPageBytes / 1024);
  if (pages > freePages) return swapResult::cannotAllocate;
  std::vector<uint8_t> expanded;
  try {
    expanded.resize(pages * emsPageBytes);
  } catch (const std::bad_alloc&) {
    return swapResult::cannotAllocate;
  }
  std::size_t at = 0;
  forEachChunk(area_, emsPageBytes, [&](const std::vector<uint8_t>& chunk, const auto&) {
    std::memcpy(expanded.data() + at, chunk.data(), chunk.size());
    // Each chunk starts on its own page. Only the last can be shorter, and the way back steps in
    // the same manner.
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
