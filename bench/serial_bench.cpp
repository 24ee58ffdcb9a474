// The built-in modem's receive path: bytes a second from the local Telnet test server
// through Telnet decoding and the ring to a reader, and what an idle open line costs.
#include <sys/resource.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "proc_figures.h"
#include "telnet_test_server.h"
#include "terminal/serial/serial_driver.h"
#include "terminal/serial/telnet_modem.h"

namespace dorv {
namespace {

struct Call {
  SystemClock clock;
  TelnetTestServer server;
  PortsConfig ports;
  std::unique_ptr<SerialDriver> driver;

  bool dial() {
    driver = std::make_unique<SerialDriver>(clock,
                                            [this](int) { return std::make_unique<TelnetModem>(clock, ports); });
    if (!driver->openPort(1, 9600, 0x03)) return false;
    for (char c : "ATDT" + server.address() + "\r") driver->sendByte(static_cast<uint8_t>(c));
    std::string got;
    while (got.find("CONNECT 9600\r\n") == std::string::npos && driver->waitForByte(5000)) {
      got.push_back(static_cast<char>(driver->receiveByte()));
    }
    return driver->carrierPresent() && server.waitForCaller();
  }
};

void receiveThroughput(benchmark::State& state) {
  Call call;
  if (!call.dial()) {
    state.SkipWithError("no call");
    return;
  }
  const size_t chunk = 64 << 20;
  std::vector<uint8_t> buffer(4096);
  size_t total = 0;
  double receiverCpu = 0, seconds = 0;
  for (auto _ : state) {
    const double cpuBefore = bench::threadCpuSeconds("/proc/self", "dorv-receiver");
    const auto start = std::chrono::steady_clock::now();
    call.server.sendPattern(chunk);
    size_t got = 0;
    while (got < chunk) {
      if (!call.driver->waitForByte(5000)) {
        state.SkipWithError("stalled");
        return;
      }
      got += call.driver->receiveBytes(buffer.data(), buffer.size());
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    receiverCpu += bench::threadCpuSeconds("/proc/self", "dorv-receiver") - cpuBefore;
    total += got;
  }
  state.SetBytesProcessed(static_cast<int64_t>(total));
  state.counters["receiver_cpu_percent_of_core"] = receiverCpu / seconds * 100.0;
}
BENCHMARK(receiveThroughput)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);

// A flood into a main loop that works on what it takes (about 15 ns a byte, a screen
// writer's pace), so the ring is mostly full: the bytes a second the reader gets and
// the CPU the receiver thread uses meanwhile, which a small machine's main loop loses.
void receiveIntoBusyReader(benchmark::State& state) {
  Call call;
  if (!call.dial()) {
    state.SkipWithError("no call");
    return;
  }
  const size_t chunk = 32 << 20;
  std::vector<uint8_t> buffer(256);
  size_t total = 0;
  uint64_t sum = 0;
  double receiverCpu = 0, seconds = 0;
  for (auto _ : state) {
    const double cpuBefore = bench::threadCpuSeconds("/proc/self", "dorv-receiver");
    const auto start = std::chrono::steady_clock::now();
    call.server.sendPattern(chunk);
    size_t got = 0;
    while (got < chunk) {
      if (!call.driver->waitForByte(5000)) {
        state.SkipWithError("stalled");
        return;
      }
      size_t n = call.driver->receiveBytes(buffer.data(), buffer.size());
      const auto until = std::chrono::steady_clock::now() + std::chrono::nanoseconds(15 * n);
      while (std::chrono::steady_clock::now() < until) {
        for (size_t i = 0; i < n; ++i) sum = sum * 31 + buffer[i];
      }
      got += n;
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    receiverCpu += bench::threadCpuSeconds("/proc/self", "dorv-receiver") - cpuBefore;
    total += got;
  }
  benchmark::DoNotOptimize(sum);
  state.SetBytesProcessed(static_cast<int64_t>(total));
  state.counters["receiver_cpu_percent_of_core"] = receiverCpu / seconds * 100.0;
}
BENCHMARK(receiveIntoBusyReader)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);

double cpuSeconds(const rusage& u) {
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// A connected line nobody types on, with the main loop waiting for it a second at a
// time (as it does between carrier polls): the CPU the whole program uses, and how
// often it wakes.
void idleOpenLine(benchmark::State& state) {
  Call call;
  if (!call.dial()) {
    state.SkipWithError("no call");
    return;
  }
  for (auto _ : state) {
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    int64_t start = call.clock.nowMillis();
    while (call.clock.nowMillis() - start < 10'000) call.driver->waitForByte(1000);
    getrusage(RUSAGE_SELF, &after);
    double cpu = cpuSeconds(after) - cpuSeconds(before);
    state.counters["cpu_percent_of_core"] = cpu / 10.0 * 100.0;
    state.counters["wakeups_per_second"] =
        static_cast<double>((after.ru_nvcsw + after.ru_nivcsw) - (before.ru_nvcsw + before.ru_nivcsw)) / 10.0;
  }
}
BENCHMARK(idleOpenLine)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace
}  // namespace dorv

BENCHMARK_MAIN();
