#include "terminal/screendb/screen_db_builder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "terminal/screendb/screen_data_record.h"
#include "terminal/screendb/screen_index.h"
#include "terminal/screendb/screen_key_text.h"

namespace dorv {

namespace {

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot create " + path + ": " + std::strerror(errno);
    return false;
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = "cannot write " + path + ": " + std::strerror(errno);
      ::close(fd);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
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
  const std::string indexPath = basePath + ".zhi";
  const std::string dataPath = basePath + ".zhd";
  const std::string indexTemp = indexPath + ".new";
  const std::string dataTemp = dataPath + ".new";
  if (!writeFile(dataTemp, data, error) || !writeFile(indexTemp, index, error)) {
    ::unlink(dataTemp.c_str());
    ::unlink(indexTemp.c_str());
    return false;
  }
  if (std::rename(dataTemp.c_str(), dataPath.c_str()) != 0 ||
      std::rename(indexTemp.c_str(), indexPath.c_str()) != 0) {
    error = "cannot replace " + basePath + ".zhd/.zhi: " + std::strerror(errno);
    ::unlink(dataTemp.c_str());
    ::unlink(indexTemp.c_str());
    return false;
  }
  return true;
}

}  // namespace dorv
