// The line lent to a transfer program for its run: lend() gives the descriptor that is
// to be its standard input and output (-1: there is none, the program gets its own
// terminal), takeBack() returns the line to the terminal. While lent it tells how much
// has come from the far end for the program, so silence can be timed, and whether the
// carrier holds; once taken back it sends what the terminal says to the far end.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace dorv {

class TransferLine {
 public:
  virtual ~TransferLine() = default;
  virtual int lend() = 0;
  virtual void takeBack() = 0;
  // Bytes from the far end since lend(); it only grows. Nothing when the program reads
  // the line itself and the terminal cannot tell.
  virtual std::optional<uint64_t> received() const = 0;
  virtual bool carrier() = 0;
  // After takeBack: bytes for the far end, sent at once.
  virtual void send(std::string_view bytes) = 0;
};

}  // namespace dorv
