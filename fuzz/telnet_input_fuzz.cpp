// Telnet input from the far end: any bytes, cut into reads anywhere, must come apart
// into data and commands without crashing, hanging or growing without bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "terminal/serial/telnet_session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  dorv::TelnetSession session;
  std::vector<uint8_t> received;
  // The first byte sets where the input is cut into reads.
  size_t step = data[0] % 17 + 1;
  for (size_t at = 1; at < size; at += step) {
    size_t n = size - at < step ? size - at : step;
    received.clear();
    session.receive(data + at, n, received);
    // Data never grows: IAC IAC becomes one byte, CR NUL becomes CR.
    if (received.size() > n + 1) std::abort();
    // And what we send stays escaped whatever state the protocol is in.
    session.send(data + at, n);
    if (session.outgoing().size() > 1'000'000) std::abort();
    session.outgoing().clear();
  }
  return 0;
}
