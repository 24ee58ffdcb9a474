// Watches what the modem answers to a dial for the configured connect and failure
// strings. Each string has its own buffer of what has matched so far; a byte that
// breaks a partial match empties the buffer and is not tried again as the start of a
// new match, so with "CONNECT 2400" the bytes "CCONNECT 2400" do not match.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "shared/config/config_record.h"

namespace dorv {

inline constexpr std::size_t matchBufferLength = 25;

class DialMatcher {
 public:
  explicit DialMatcher(const ConfigRecord& config) : config_(config) {}

  // Empties every buffer and forgets a match.
  void reset();
  // Takes one received byte. A matched string becomes the result text.
  void feed(uint8_t byte, std::string& lastResult);

  bool connected() const { return connected_; }
  int connectIndex() const { return connectIndex_; }  // 1..5 (300 .. 9600 bit/s)
  bool failed() const { return failed_; }
  bool matched() const { return connected_ || failed_; }

 private:
  const ConfigRecord& config_;
  std::array<std::string, connectStringCount> connect_;
  std::array<std::string, noConnectStringCount> failure_;
  bool connected_ = false;
  bool failed_ = false;
  int connectIndex_ = 0;
};

// The line speed of each connect string, by its number 1..5.
uint16_t connectSpeed(int connectIndex);

}  // namespace dorv
