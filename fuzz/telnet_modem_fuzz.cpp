// The built-in modem's state machine driven by any sequence of events on the virtual
// clock: typed bytes and blocks, time passing (the guard times of "+++", the dial
// time-out, pacing), reads, breaks, and a far end on 127.0.0.1 that answers, sends
// any bytes and hangs up. No event may crash it or make it hand back more than asked.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/pc/clock.h"
#include "platform/pc/ports_file.h"
#include "terminal/serial/telnet_modem.h"

namespace {

// One listening socket on loopback for the whole run; every dial reaches it.
struct FarEnd {
  FarEnd() {
    listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener, reinterpret_cast<sockaddr*>(&where), sizeof where);
    ::listen(listener, 64);
    socklen_t length = sizeof where;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&where), &length);
    std::memcpy(&address.address, &where, sizeof where);
    address.length = sizeof where;
  }
  int listener = -1;
  dorv::SocketAddress address;
};

FarEnd& farEnd() {
  static FarEnd end;
  return end;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  FarEnd& far = farEnd();
  dorv::VirtualClock clock;
  dorv::PortsConfig ports;
  ports.pace = (data[0] & 1) != 0;
  ports.dial["1"] = "127.0.0.1:23";
  std::vector<int> callers;
  {
    dorv::TelnetModem modem(clock, ports, [&](const std::string&, uint16_t) {
      return std::vector<dorv::SocketAddress>{far.address};
    });
    std::string reason;
    if (!modem.open(static_cast<uint16_t>(300u << (data[0] >> 1 & 7)), 0x03, reason)) return 0;
    uint8_t buffer[256];
    std::size_t i = 1;
    auto next = [&]() -> uint8_t { return i < size ? data[i++] : 0; };
    while (i < size) {
      const uint8_t event = next();
      switch (event % 8) {
        case 0:
          modem.send(next(), clock.nowMillis());
          break;
        case 1:
          clock.advance(static_cast<int64_t>(next()) * 20);
          break;
        case 2: {
          const std::size_t want = 1 + next() % sizeof buffer;
          if (modem.receive(buffer, want, 0) > want) __builtin_trap();
          break;
        }
        case 3: {
          const int fd = ::accept4(far.listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
          if (fd >= 0) callers.push_back(fd);
          break;
        }
        case 4: {
          const std::size_t n = next() % 32;
          std::vector<uint8_t> bytes;
          while (bytes.size() < n && i < size) bytes.push_back(next());
          if (!callers.empty()) (void)::send(callers.back(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
          break;
        }
        case 5:
          if (!callers.empty()) {
            ::close(callers.back());
            callers.pop_back();
          }
          break;
        case 6: {
          const std::size_t n = next() % 32;
          std::vector<uint8_t> bytes;
          while (bytes.size() < n && i < size) bytes.push_back(next());
          modem.sendBlock(bytes.data(), bytes.size(), clock.nowMillis());
          break;
        }
        default:
          modem.carrier();
          modem.setBreak((event & 8) != 0);
          break;
      }
    }
  }
  for (int fd : callers) ::close(fd);
  // Calls the modem made that were never taken.
  for (int fd; (fd = ::accept4(far.listener, nullptr, nullptr, SOCK_NONBLOCK)) >= 0;) ::close(fd);
  return 0;
}
