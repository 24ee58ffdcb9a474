#include "terminal/screendb/screen_db_builder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <span>

#include "platform/pc/file_replacement.h"
#include "terminal/screendb/screen_data_record.h"
#include "terminal/screendb/screen_index.h"
#include "terminal/screendb/screen_key_text.h"

namespace dorv {

namespace {

std::string failure(const char* what, const std::string& path, int error) {
  return std::string(what) + " " + path + ": " + std::strerror(error);
}

// A second name for the file now at path, so it can be put back; empty when there is
// no file there. A hard link costs nothing; where the file system has none the bytes
// are copied.
int keepOld(const std::string& path, std::string& kept) {
  kept.clear();
  if (::access(path.c_str(), F_OK) != 0) return 0;
  std::string name = path + ".old.XXXXXX";
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  ::close(fd);
  ::unlink(name.c_str());
  if (::link(path.c_str(), name.c_str()) == 0) {
    kept = name;
    return 0;
  }
  std::ifstream in(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (!in.good() && !in.eof()) return EIO;
  if (int error = replaceFile(name, bytes)) return error;
  kept = name;
  return 0;
}

}  // namespace

bool ScreenDbBuilder::add(uint32_t key, uint8_t mode, const VideoBuffer& image, std::string& error) {
  if (records_.contains(key)) {
    error = "duplicate key " + screenKeyText(key);
    return false;
  }
  EncodedScreen encoded = encodeScreenDataRecord(mode, image);
  if (!encoded.error.empty()) {
    error = "screen " + screenKeyText(key) + " cannot be stored: " + encoded.error;
    return false;
  }
  records_.emplace(key, std::move(encoded.bytes));
  return true;
}

void ScreenDbBuilder::build(std::vector<uint8_t>& index, std::vector<uint8_t>& data) const {
  index.clear();
  data.clear();
  index.reserve(records_.size() * screenIndexRecordSize);
  for (const auto& [key, record] : records_) {
    auto entry = ScreenIndexRecord{key, static_cast<uint32_t>(data.size())}.bytes();
    index.insert(index.end(), entry.begin(), entry.end());
    data.insert(data.end(), record.begin(), record.end());
  }
}

bool ScreenDbBuilder::write(const std::string& basePath, std::string& error) const {
  std::vector<uint8_t> index;
  std::vector<uint8_t> data;
  build(index, data);
  // Offsets are 32-bit; a record must start below 4 GiB.
  if (!records_.empty() && data.size() - records_.rbegin()->second.size() > UINT32_MAX) {
    error = "the data file would be larger than 4 GiB";
    return false;
  }
  // Both files are written whole beside the old pair first. The data file goes into
  // place before the index, so the index a reader finds never names records the data
  // lacks; if the index cannot follow, the old data file is put back.
  const std::string indexPath = basePath + ".zhi";
  const std::string dataPath = basePath + ".zhd";
  FileReplacement newData(dataPath);
  FileReplacement newIndex(indexPath);
  for (auto [file, bytes] : {std::pair{&newData, &data}, std::pair{&newIndex, &index}}) {
    int failed = file->open();
    if (failed != 0) {
      error = failure("cannot create", file->path(), failed);
      return false;
    }
    failed = file->write(std::span<const uint8_t>(*bytes));
    if (failed == 0) failed = file->finish();
    if (failed != 0) {
      error = failure("cannot write", file->path(), failed);
      return false;
    }
  }
  std::string oldData;
  if (int failed = keepOld(newData.path(), oldData)) {
    error = failure("cannot keep the old", newData.path(), failed);
    return false;
  }
  if (int failed = newData.commit()) {
    if (!oldData.empty()) ::unlink(oldData.c_str());
    error = failure("cannot replace", newData.path(), failed);
    return false;
  }
  if (int failed = newIndex.commit()) {
    if (oldData.empty()) {
      ::unlink(newData.path().c_str());
    } else {
      std::rename(oldData.c_str(), newData.path().c_str());
    }
    error = failure("cannot replace", newIndex.path(), failed);
    return false;
  }
  if (!oldData.empty()) ::unlink(oldData.c_str());
  return true;
}

}  // namespace dorv
