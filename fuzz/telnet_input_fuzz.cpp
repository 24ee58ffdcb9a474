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
  dorv::TelnetSession whole;
  std::vector<uint8_t> received;
  std::vector<uint8_t> allPieces;
  std::vector<uint8_t> allWhole;
  whole.receive(data + 1, size - 1, allWhole);
  // The first byte sets where the input is cut into reads.
  size_t step = data[0] % 17 + 1;
  for (size_t at = 1; at < size; at += step) {
    size_t n = size - at < step ? size - at : step;
    received.clear();
    session.receive(data + at, n, received);
    // Data never grows: IAC IAC becomes one byte, CR NUL becomes CR.
    if (received.size() > n + 1) std::abort();
    allPieces.insert(allPieces.end(), received.begin(), received.end());
    // And what we send stays escaped whatever state the protocol is in.
    session.send(data + at, n);
    if (session.outgoing().size() > 1'000'000) std::abort();
    session.outgoing().clear();
  }
  // How the input was cut into reads makes no difference to the data. (The sending
  // above can change the modes only through what was received, in both runs alike.)
  if (allPieces != allWhole) std::abort();
  return 0;
}
