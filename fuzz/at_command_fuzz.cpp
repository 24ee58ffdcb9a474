// The built-in modem's command mode: any bytes typed at it give echo and result codes
// and at most one dial a line, never a crash or a runaway answer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "terminal/serial/at_command_parser.h"
#include "terminal/serial/telnet_modem.h"

namespace {

struct Actions : dorv::ModemActions {
  void dial(std::string_view target) override {
    if (target.empty() || target.size() > dorv::AtCommandParser::maxCommandLength) std::abort();
    // The dial string's way to a host: phonebook, host, host:port, [v6]:port.
    static const dorv::PortsConfig book = [] {
      dorv::PortsConfig p;
      p.dial["5551234"] = "[::1]:2323";
      return p;
    }();
    auto where = dorv::dialTarget(target, book);
    if (where && (where->host.empty() || where->port == 0)) std::abort();
    up = true;
  }
  void hangUp() override { up = false; }
  bool goOnline() override { return up; }
  bool callUp() const override { return up; }
  bool up = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Actions actions;
  dorv::AtCommandParser modem(actions);
  std::string out;
  for (size_t i = 0; i < size; ++i) {
    size_t before = out.size();
    modem.input(data[i], out);
    // One byte gives its echo and at most one line's answers.
    if (out.size() - before > 4096) std::abort();
  }
  return 0;
}
