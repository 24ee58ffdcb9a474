/*
 * Turns a crash signal or a caught exception into an error number and writes the exit line to
 * standard error. The line is put together in a fixed buffer on the stack and sent with write, so
 * a crash that left the heap or stdio in disorder cannot stop it.
 */
#include "terminal/core/fatal_exit.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <new>

#include "platform/host/host_signals.h"

namespace dorv {

namespace {

// The run-time error numbers the exit line has always reported.
constexpr int divisionByZero = 200;
constexpr int heapOverflow = 203;
constexpr int protectionFault = 216;
constexpr int failedAssertion = 217;

// Async-signal-safe formatting into a fixed buffer.
struct LineBuffer {
  char text[160];
  std::size_t length = 0;
  void add(const char* s) {
    while (*s && length < sizeof text) text[length++] = *s++;
  }
  // Digits come out lowest first and are then copied backwards: 216 is held as 6, 1, 2. A negative
  // value counts as 0.
  void addDecimal(int value) {
    char digits[12];
    int n = 0;
    unsigned v = value < 0 ? 0u : static_cast<unsigned>(value);
    do {
      digits[n++] = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v != 0 && n < 11);
    while (n > 0 && length < sizeof text) text[length++] = digits[--n];
  }
  void addHex(uint64_t value, int digits) {
    for (int shift = (digits - 1) * 4; shift >= 0 && length < sizeof text; shift -= 4) {
      const int nibble = static_cast<int>((value >> shift) & 0x0F);
      text[length++] = static_cast<char>(nibble < 10 ? '0' + nibble : 'A' + nibble - 10);
    }
  }
};

// The crash report: the terminal has been put back when it runs.
void writeFatalLine(int sig, const void* at) {
  const auto address = reinterpret_cast<uint64_t>(at);
  LineBuffer line;
  line.add("Fatal Error Number ");
  line.addDecimal(fatalErrorNumber(sig));
  line.add(" At Address: ");
  // Both halves keep their leading zeros: 0x7F12ABCD0010 gives 00007F12:ABCD0010.
  line.addHex(address >> 32, 8);
  line.add(":");
  line.addHex(address & 0xFFFFFFFFu, 8);
  line.add(" !!!\n\n");
  std::size_t done = 0;
  while (done < line.length) {
    // write may take only part of the line, so the loop goes on from done; an error ends it.
    ssize_t n = ::write(STDERR_FILENO, line.text + done, line.length - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

int fatalErrorNumber(int signal) {
  switch (signal) {
    case SIGFPE:
      return divisionByZero;
    case SIGABRT:
      return failedAssertion;
    default:
      return protectionFault;
  }
}

int fatalErrorNumber(const std::exception& failure) {
  // The cast of a pointer gives null for another type, where a cast of the reference would throw.
  return dynamic_cast<const std::bad_alloc*>(&failure) ? heapOverflow : failedAssertion;
}

void installFatalExit() { setCrashReport(writeFatalLine); }

}  // namespace dorv
