// dorvterm as users run it, measured from outside: a 20 MB CP437 ANSI page from the demo
// board through the built-in modem over Telnet, a 20 MB ANSI stream through the built-in
// modem over SSH (from a local sshd, beside OpenSSH's client on the same far end, and
// from a server that writes it straight into the channel), the same stream from a
// pseudo-terminal serial line, each drawn in an 80 x 25 tmux window; the CPU an idle
// connected terminal uses; the time from a keystroke to the byte reaching the far end;
// and the peak resident memory. Each benchmark runs one iteration and reports its figures as counters.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "demo_board_process.h"
#include "proc_figures.h"
#include "shared/config/config_file.h"
#include "shared/config/config_record.h"
#include "stream_ssh_server.h"
#include "support/local_sshd.h"
#include "support/pty_session.h"
#include "support/temp_dir.h"

namespace dorv::bench {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

class BenchDir {
 public:
  BenchDir() : BenchDir(ConfigRecord::defaults()) {}
  explicit BenchDir(const ConfigRecord& config) { writeConfigFile(config, path_.string()); }
  std::string path() const { return path_.string(); }
  void write(const std::string& name, const std::string& text) const { std::ofstream(path_ / name) << text; }
  std::string read(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  TempDir dir_;
  // Taken from dir_, which must stay declared above it: members are initialised in the order of
  // declaration, and the constructor body already uses path_.
  std::filesystem::path path_ = dir_.path();
};

// Runs a shell command to its end and returns what it wrote to standard output, or an empty string
// when it could not be started. Standard error is not collected.
std::string run(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    ::pclose(p);
  }
  return out;
}

// The dorvterm a flood measures: this build's, or another (an older build's) for the
// runs that show both side by side, named by DORV_OLD_DORVTERM.
std::string oldDorvterm() {
  const char* path = std::getenv("DORV_OLD_DORVTERM");
  return path ? path : "";
}

// dorvterm in a tmux window of its own server, 80 x 25.
class TmuxTerminal {
 public:
  explicit TmuxTerminal(const std::string& directory, const std::string& program = DORVTERM) {
    socket_ = "dorvbench" + std::to_string(::getpid()) + "-" + std::to_string(++made_);
    run("tmux -L " + socket_ + " new-session -d -s b -x 80 -y 25 'cd " + directory + " && exec " + program + "'");
    pid_ = std::atoi(run("tmux -L " + socket_ + " list-panes -t b -F '#{pane_pid}'").c_str());
  }
  ~TmuxTerminal() { run("tmux -L " + socket_ + " kill-server 2>/dev/null"); }
  std::string screen() const { return run("tmux -L " + socket_ + " capture-pane -p -t b"); }
  // Every cell with its colours, as escape sequences.
  std::string cells() const { return run("tmux -L " + socket_ + " capture-pane -e -p -t b"); }
  void keys(const std::string& keys) const { run("tmux -L " + socket_ + " send-keys -t b " + keys); }
  bool waitFor(const std::string& text, std::chrono::milliseconds timeout, std::chrono::milliseconds step = 20ms) const {
    const auto end = Clock::now() + timeout;
    while (Clock::now() < end) {
      if (screen().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(step);
    }
    return false;
  }
  int pid() const { return pid_; }

 private:
  static inline int made_ = 0;
  std::string socket_;
  int pid_ = 0;
};

constexpr int floodMegabytes = 20;

// What dorvterm's process, main loop and receiver thread used from its making to
// taken(): each thread's CPU seconds and the whole process's.
struct FloodCpu {
  double receiver = 0, main = 0, process = 0;
};

class FloodFigures {
 public:
  explicit FloodFigures(int pid)
      : pid_(pid),
        receiver_(threadCpuSeconds(procOf(pid), "dorv-receiver")),
        main_(threadCpuSeconds(procOf(pid), "dorvterm")),
        process_(cpuSeconds(pid)),
        written_(ioCount(pid, "wchar")) {}
  FloodCpu taken() const {
    return {threadCpuSeconds(procOf(pid_), "dorv-receiver") - receiver_,
            threadCpuSeconds(procOf(pid_), "dorvterm") - main_, cpuSeconds(pid_) - process_};
  }
  // The flood's rate, each thread's CPU as seconds and as a share of the wall time, the
  // whole process's CPU seconds and its peak resident memory.
  void report(benchmark::State& state, double megabytes, double seconds) const {
    const FloodCpu cpu = taken();
    state.counters["MB_per_s"] = megabytes / seconds;
    state.counters["receiver_CPU_s"] = cpu.receiver;
    state.counters["main_loop_CPU_s"] = cpu.main;
    state.counters["receiver_CPU_percent"] = cpu.receiver / seconds * 100.0;
    state.counters["main_loop_CPU_percent"] = cpu.main / seconds * 100.0;
    state.counters["CPU_s"] = cpu.process;
    state.counters["peak_RSS_MB"] = static_cast<double>(statusKilobytes(pid_, "VmHWM")) / 1024.0;
    // What the display wrote to the window meanwhile (the line's share is a few bytes).
    state.counters["written_KB"] = static_cast<double>(ioCount(pid_, "wchar") - written_) / 1024.0;
  }

 private:
  int pid_;
  double receiver_, main_, process_;
  long long written_;
};

// The demo board's two long pages: coloured CP437 art lines, and a message list of
// plain letters and CR LF.
struct FloodPage {
  const char* key;
  const char* endText;  // after "End of N MB "
};
constexpr FloodPage artFlood{"t", "flood."};
constexpr FloodPage textFlood{"x", "message list."};
const FloodPage& floodPage(int64_t kind) { return kind == 0 ? artFlood : textFlood; }

// One page from the demo board through the built-in modem into a tmux window, timed
// from the key that asks for it to its last line on the screen.
struct FloodRun {
  bool ok = false;
  std::string failure;
  double seconds = 0;
  FloodCpu cpu;
  int pid = 0;
  std::string cells;    // the window after the page, without its status row
  std::string capture;  // the capture file, when the flood captured
};

FloodRun floodFailed(std::string why) {
  FloodRun failed;
  failed.failure = std::move(why);
  return failed;
}

FloodRun floodOnce(const std::string& program, const FloodPage& page, int megabytes, bool capture,
                   const std::function<void(const TmuxTerminal&, const FloodFigures&, double)>& done = {}) {
  FloodRun result;
  test::DemoBoardProcess board({"--megabytes", std::to_string(megabytes)});
  ConfigRecord config = ConfigRecord::defaults();
  BenchDir dir(config);
  if (capture) {
    config.captureOn = true;
    config.captureFileName = dir.path() + "/capture.txt";
    writeConfigFile(config, dir.path());
  }
  dir.write("dorvterm.ports", "DIAL 1 = 127.0.0.1:" + std::to_string(board.port()) + "\n");
  TmuxTerminal tmux(dir.path(), program);
  if (!tmux.waitFor("OK", 5s)) return floodFailed("dorvterm did not start");
  tmux.keys("ATDT1 Enter");
  if (!tmux.waitFor("Command (M = menu):", 5s)) return floodFailed("no connection");
  const FloodFigures figures(tmux.pid());
  const auto start = Clock::now();
  tmux.keys(page.key);
  if (!tmux.waitFor("End of " + std::to_string(megabytes) + " MB " + page.endText, 120s, 5ms))
    return floodFailed("the page did not end");
  result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  result.cpu = figures.taken();
  result.pid = tmux.pid();
  if (done) done(tmux, figures, result.seconds);
  if (capture) {
    std::this_thread::sleep_for(300ms);  // the last frame drawn
    std::string cells = tmux.cells();
    cells.erase(cells.rfind('\n', cells.size() - 2) + 1);  // the status row shows the time online
    result.cells = cells;
    result.capture = dir.read("capture.txt");
  }
  result.ok = true;
  return result;
}

void modemFlood(benchmark::State& state, const FloodPage& page) {
  for (auto _ : state) {
    const FloodRun run = floodOnce(DORVTERM, page, floodMegabytes, false,
                                   [&](const TmuxTerminal&, const FloodFigures& figures, double seconds) {
                                     figures.report(state, floodMegabytes, seconds);
                                   });
    if (!run.ok) {
      state.SkipWithError(run.failure.c_str());
      break;
    }
    state.SetIterationTime(run.seconds);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * floodMegabytes * (1 << 20));
}

// The art page: ANSI colours and CP437 blocks.
void BM_ModemStreamInTmux(benchmark::State& state) { modemFlood(state, artFlood); }
BENCHMARK(BM_ModemStreamInTmux)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)->UseManualTime()->Unit(benchmark::kMillisecond);

// The message list: mostly plain letters and line ends.
void BM_ModemTextStreamInTmux(benchmark::State& state) { modemFlood(state, textFlood); }
BENCHMARK(BM_ModemTextStreamInTmux)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)->UseManualTime()->Unit(benchmark::kMillisecond);

// Takes a copy because it sorts. An even count gives the upper of the two middle values: of 200
// times, the 101st smallest. No values give 0.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// This build beside the one DORV_OLD_DORVTERM names, in turns (old, new, new, old, ...),
// five floods each: the medians of each's rate and CPU, and new over old. Arg 0 is the
// art page, 1 the message list. Run it pinned (taskset -c 0,1) for the two-core figures.
void BM_FloodOldBesideNew(benchmark::State& state) {
  const std::string old = oldDorvterm();
  const FloodPage& page = floodPage(state.range(0));
  for (auto _ : state) {
    if (old.empty()) {
      state.SkipWithError("set DORV_OLD_DORVTERM to the old build's dorvterm");
      break;
    }
    std::vector<double> rate[2], cpu[2], main[2], wall;
    for (int round = 0; round < 10; ++round) {
      const int which = (round % 4 == 0 || round % 4 == 3) ? 0 : 1;  // 0 old, 1 new
      const FloodRun run = floodOnce(which == 0 ? old : DORVTERM, page, floodMegabytes, false);
      if (!run.ok) {
        state.SkipWithError(run.failure.c_str());
        return;
      }
      rate[which].push_back(floodMegabytes / run.seconds);
      cpu[which].push_back(run.cpu.process);
      main[which].push_back(run.cpu.main);
      wall.push_back(run.seconds);
    }
    state.SetIterationTime(median(wall));
    state.counters["old_MB_per_s"] = median(rate[0]);
    state.counters["new_MB_per_s"] = median(rate[1]);
    state.counters["old_CPU_s"] = median(cpu[0]);
    state.counters["new_CPU_s"] = median(cpu[1]);
    state.counters["old_main_loop_CPU_s"] = median(main[0]);
    state.counters["new_main_loop_CPU_s"] = median(main[1]);
    state.counters["CPU_per_byte_new_over_old"] = median(cpu[1]) / median(cpu[0]);
    state.counters["MB_per_s_new_over_old"] = median(rate[1]) / median(rate[0]);
  }
}
BENCHMARK(BM_FloodOldBesideNew)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// A check more than a measure: a shorter flood of each page, captured to a file, through
// this build and the old one; the windows after it must match cell for cell (colours
// included) and the capture files byte for byte.
void BM_FloodScreensMatchOld(benchmark::State& state) {
  const std::string old = oldDorvterm();
  const FloodPage& page = floodPage(state.range(0));
  constexpr int megabytes = 2;
  for (auto _ : state) {
    if (old.empty()) {
      state.SkipWithError("set DORV_OLD_DORVTERM to the old build's dorvterm");
      break;
    }
    const FloodRun before = floodOnce(old, page, megabytes, true);
    const FloodRun after = floodOnce(DORVTERM, page, megabytes, true);
    if (!before.ok || !after.ok) {
      state.SkipWithError((before.failure + after.failure).c_str());
      break;
    }
    if (before.cells != after.cells) {
      std::fprintf(stderr, "old window:\n%s\nnew window:\n%s\n", before.cells.c_str(), after.cells.c_str());
      state.SkipWithError("the windows differ");
      break;
    }
    if (before.capture != after.capture || before.capture.empty()) {
      state.SkipWithError("the capture files differ");
      break;
    }
    state.SetIterationTime(after.seconds);
    state.counters["capture_bytes"] = static_cast<double>(after.capture.size());
    state.counters["identical"] = 1;
  }
}
BENCHMARK(BM_FloodScreensMatchOld)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

std::string ansiStream(std::size_t bytes);

// What the far end alone gives: the same session read by OpenSSH's own client (its
// remote pseudo-terminal requested, its output a pipe the benchmark drains), timed
// from the key that starts the stream to its last line. A dorvterm no slower than this
// is held back by the far end, not by itself.
struct ReferenceStream {
  bool ok = false;
  double seconds = 0;
  double clientCpu = 0;   // the ssh process's CPU seconds during the stream
  double farEndCpu = 0;   // sshd's and cat's
};

ReferenceStream opensshClientStream(const LocalSshd& sshd, const std::string& knownHosts) {
  ReferenceStream result;
  int toClient[2], fromClient[2];
  if (::pipe2(toClient, O_CLOEXEC) != 0) return result;
  if (::pipe2(fromClient, O_CLOEXEC) != 0) {
    ::close(toClient[0]);
    ::close(toClient[1]);
    return result;
  }
  const std::string key = sshd.userKeyDirectory() + "/id_ed25519";
  const std::string port = std::to_string(sshd.port());
  const std::string hosts = "UserKnownHostsFile=" + knownHosts;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(toClient[0], 0);
    ::dup2(fromClient[1], 1);
    ::execlp("ssh", "ssh", "-tt", "-F", "/dev/null", "-p", port.c_str(), "-i", key.c_str(), "-o", hosts.c_str(),
             "-o", "BatchMode=yes", "-o", "StrictHostKeyChecking=yes", "-o", "LogLevel=ERROR", "root@127.0.0.1",
             static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(toClient[0]);
  ::close(fromClient[1]);
  const int out = fromClient[0];
  // Reads until text has come, keeping only a tail to find it across reads.
  auto readUntil = [&](const std::string& text, std::chrono::milliseconds timeout) {
    const auto end = Clock::now() + timeout;
    std::string tail;
    std::vector<char> buffer(1 << 16);
    while (Clock::now() < end) {
      pollfd fd{out, POLLIN, 0};
      if (::poll(&fd, 1, 100) <= 0) continue;
      const ssize_t n = ::read(out, buffer.data(), buffer.size());
      if (n <= 0) return false;
      tail.append(buffer.data(), static_cast<size_t>(n));
      if (tail.find(text) != std::string::npos) return true;
      if (tail.size() > text.size()) tail.erase(0, tail.size() - text.size());
    }
    return false;
  };
  if (pid > 0 && readUntil("READY", 20s)) {
    const std::vector<std::string> farEnd = {"sshd", "cat"};
    const double farEndBefore = descendantCpuSeconds(::getpid(), farEnd);
    const double clientBefore = cpuSeconds(pid);
    const auto start = Clock::now();
    if (::write(toClient[1], "g", 1) == 1 && readUntil("END OF STREAM", 120s)) {
      result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
      result.clientCpu = cpuSeconds(pid) - clientBefore;
      result.farEndCpu = descendantCpuSeconds(::getpid(), farEnd) - farEndBefore;
      result.ok = true;
    }
  }
  if (pid > 0) {
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
  }
  ::close(toClient[1]);
  ::close(out);
  return result;
}

// One SSH stream into dorvterm in a tmux window: dialled as ssh://root@127.0.0.1:port,
// the session says READY and waits for a key before it streams, so that the stream is
// timed on its own and the set-up (from ATDT to READY: handshake, authentication, the
// session's start) apart. CPU_s is dorvterm's during the stream, far_end_CPU_s what
// farEndCpu counts meanwhile. Returns the stream's seconds, 0 when it failed (the
// benchmark then skipped).
double sshStreamOnce(benchmark::State& state, uint16_t port, const std::string& knownHostsLine,
                     const std::string& keyDirectory, const std::function<double()>& farEndCpu) {
  BenchDir dir;
  dir.write("known_hosts", knownHostsLine);
  dir.write("dorvterm.ports", "DIAL 1 = ssh://root@127.0.0.1:" + std::to_string(port) + "\nSSH KEYS = " +
                                  keyDirectory + "\nSSH KNOWN HOSTS = " + dir.path() + "/known_hosts\n");
  TmuxTerminal tmux(dir.path());
  if (!tmux.waitFor("OK", 5s)) {
    state.SkipWithError("dorvterm did not start");
    return 0;
  }
  const auto dialled = Clock::now();
  tmux.keys("ATDT1 Enter");
  if (!tmux.waitFor("READY", 20s, 2ms)) {
    state.SkipWithError("no session");
    return 0;
  }
  const double setUp = std::chrono::duration<double>(Clock::now() - dialled).count();
  const FloodFigures figures(tmux.pid());
  const double farEndBefore = farEndCpu();
  const auto start = Clock::now();
  tmux.keys("g");
  if (!tmux.waitFor("END OF STREAM", 120s, 5ms)) {
    state.SkipWithError("the stream did not end");
    return 0;
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  state.SetIterationTime(seconds);
  figures.report(state, floodMegabytes, seconds);
  state.counters["set_up_ms"] = setUp * 1000.0;
  state.counters["far_end_CPU_s"] = farEndCpu() - farEndBefore;
  return seconds;
}

// The same flood over SSH from a local sshd, whose session writes a 20 MB ANSI stream
// through a raw pseudo-terminal. far_end_CPU_s is the sshd's and cat's during the
// stream; the openssh_client figures are the same far end read by OpenSSH's client.
void BM_SshModemStreamInTmux(benchmark::State& state) {
  for (auto _ : state) {
    BenchDir files;
    const std::string streamFile = files.path() + "/stream";
    files.write("stream", ansiStream(static_cast<std::size_t>(floodMegabytes) << 20));
    LocalSshd sshd("stty raw -echo; printf 'READY\\r\\n'; head -c 1 >/dev/null; cat " + streamFile + "; sleep 2");
    if (!sshd.ready()) {
      state.SkipWithError("needs root and openssh-server");
      break;
    }
    // The far end's share (sshd encrypting, cat writing the pseudo-terminal), for
    // telling which side holds the rate back.
    const double seconds = sshStreamOnce(state, sshd.port(), sshd.knownHostsLine(), sshd.userKeyDirectory(),
                                         [] { return descendantCpuSeconds(::getpid(), {"sshd", "cat"}); });
    if (seconds == 0) break;
    files.write("known_hosts", sshd.knownHostsLine());
    const ReferenceStream reference = opensshClientStream(sshd, files.path() + "/known_hosts");
    if (reference.ok) {
      state.counters["openssh_client_MB_per_s"] = floodMegabytes / reference.seconds;
      state.counters["openssh_client_CPU_s"] = reference.clientCpu;
      state.counters["openssh_far_end_CPU_s"] = reference.farEndCpu;
      state.counters["MB_per_s_over_openssh_client"] = reference.seconds / seconds;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * floodMegabytes * (1 << 20));
}
BENCHMARK(BM_SshModemStreamInTmux)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same stream from a far end that writes it straight into the channel in 64 KB
// pieces (no pseudo-terminal between), so that the rate is dorvterm's to set: the
// figure to set beside the Telnet stream's. far_end_CPU_s is the server thread's.
void BM_SshModemStreamInTmuxDirectFarEnd(benchmark::State& state) {
  for (auto _ : state) {
    BenchDir keys;  // dorvterm's SSH KEYS: none needed, the server takes any caller
    StreamSshServer server(ansiStream(static_cast<std::size_t>(floodMegabytes) << 20));
    if (!server.ready()) {
      state.SkipWithError("the SSH server did not start");
      break;
    }
    const double seconds = sshStreamOnce(state, server.port(), server.knownHostsLine(), keys.path(),
                                         [&] { return server.cpuSeconds(); });
    if (seconds == 0) break;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * floodMegabytes * (1 << 20));
}
BENCHMARK(BM_SshModemStreamInTmuxDirectFarEnd)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)->UseManualTime()->Unit(benchmark::kMillisecond);

// Connected to the board and idle: the CPU used over 30 seconds.
void BM_IdleConnectedCpu(benchmark::State& state) {
  for (auto _ : state) {
    test::DemoBoardProcess board;
    BenchDir dir;
    dir.write("dorvterm.ports", "DIAL 1 = 127.0.0.1:" + std::to_string(board.port()) + "\n");
    TmuxTerminal tmux(dir.path());
    if (!tmux.waitFor("OK", 5s)) state.SkipWithError("dorvterm did not start");
    tmux.keys("ATDT1 Enter");
    if (!tmux.waitFor("Command (M = menu):", 5s)) state.SkipWithError("no connection");
    // Gives the menu time to finish drawing, so that its cost does not fall into the idle period.
    std::this_thread::sleep_for(1s);
    const double before = cpuSeconds(tmux.pid());
    std::this_thread::sleep_for(30s);
    const double used = cpuSeconds(tmux.pid()) - before;
    state.SetIterationTime(30);
    // With the usual 100 clock ticks a second, one tick over 30 s is about 0.03 percent, the
    // finest step this figure can show.
    state.counters["idle_CPU_percent"] = used / 30.0 * 100.0;
    state.counters["peak_RSS_MB"] = static_cast<double>(statusKilobytes(tmux.pid(), "VmHWM")) / 1024.0;
  }
}
BENCHMARK(BM_IdleConnectedCpu)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Coloured CP437 lines like a board's, ending in a line that says so.
std::string ansiStream(std::size_t bytes) {
  static const char shades[] = {'\xB0', '\xB1', '\xB2', '\xDB'};
  std::string out;
  for (std::size_t n = 0; out.size() < bytes; ++n) {
    out += "\x1b[" + std::to_string(n % 2) + ";3" + std::to_string(1 + n % 7) + ";4" + std::to_string(n % 8) + "m";
    std::string label = std::to_string(n);  // built in place: GCC 12 at -O3 warns on " " + s
    label.insert(label.begin(), ' ');
    label += ' ';
    out += label;
    // Fills the row to 72 cells, with the pattern shifted by one on each line. For n = 9 the label
    // " 9 " takes 3 cells and the blocks 69; the 8 characters after the colour reset bring the row
    // to exactly 80.
    for (std::size_t i = label.size(); i < 72; ++i) out += shades[(i + n) % 4];
    out += "\x1b[0;37m \xB3\xC4\xC5\xDA\xBF\xC0\xD9\r\n";
  }
  // Whole lines are added until the size is reached, so the result is a little longer than asked.
  // Callers wait for this closing text on the screen.
  return out + "\x1b[0m\r\nEND OF STREAM\r\n";
}

void BM_PtySerialStreamInTmux(benchmark::State& state) {
  for (auto _ : state) {
    // O_NOCTTY keeps the new pseudo-terminal from becoming the benchmark's own controlling
    // terminal.
    int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ::grantpt(master);
    ::unlockpt(master);
    const std::string slave = ::ptsname(master);
    BenchDir dir;
    dir.write("dorvterm.ports", "COM1 = " + slave + "\n");
    TmuxTerminal tmux(dir.path());
    if (!tmux.waitFor("Offline", 5s) && !tmux.waitFor("Online", 1s)) state.SkipWithError("dorvterm did not start");
    std::this_thread::sleep_for(300ms);
    // Drain what the terminal sends (the init string) so the line never backs up.
    std::thread drain([master] {
      char b[256];
      pollfd p{master, POLLIN, 0};
      // Data does not set quiet back to 0, so the thread ends after 20 polls without data in all,
      // about two seconds of silence, and can then be joined.
      for (int quiet = 0; quiet < 20;) {
        if (::poll(&p, 1, 100) > 0 && ::read(master, b, sizeof b) > 0) continue;
        ++quiet;
      }
    });
    const std::string stream = ansiStream(static_cast<std::size_t>(floodMegabytes) << 20);
    const FloodFigures figures(tmux.pid());
    const auto start = Clock::now();
    // A write to the master blocks while the line's buffer is full, so the stream is sent from its
    // own thread and the main thread stays free to watch the screen.
    std::thread writer([&] {
      size_t done = 0;
      while (done < stream.size()) {
        ssize_t n = ::write(master, stream.data() + done, std::min<size_t>(stream.size() - done, 65536));
        if (n > 0) done += static_cast<size_t>(n);
        else if (n < 0 && errno != EINTR && errno != EAGAIN) break;
      }
    });
    if (!tmux.waitFor("END OF STREAM", 120s, 5ms)) state.SkipWithError("the stream did not end");
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // The writer uses stream and master by reference, so it must be finished before either goes
    // away.
    writer.join();
    drain.join();
    state.SetIterationTime(seconds);
    // Uses the stream's real length, since ansiStream() goes slightly past the size asked for.
    figures.report(state, static_cast<double>(stream.size()) / (1 << 20), seconds);
    ::close(master);
  }
}
BENCHMARK(BM_PtySerialStreamInTmux)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)->UseManualTime()->Unit(benchmark::kMillisecond);

// A listener on 127.0.0.1 that takes one call and timestamps each byte it receives.
class KeyReceiver {
 public:
  // The port is left at 0, so the system picks a free one, and getsockname then tells which.
  // Callers can dial as soon as the constructor is done, as the listen queue holds the call until
  // accept().
  KeyReceiver() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listener_, 1);
    socklen_t len = sizeof a;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
  }
  ~KeyReceiver() {
    if (peer_ >= 0) ::close(peer_);
    ::close(listener_);
  }
  int port() const { return port_; }
  bool accept(std::chrono::milliseconds timeout) {
    pollfd p{listener_, POLLIN, 0};
    // The poll bounds the wait; ::accept alone would block for as long as nobody calls.
    if (::poll(&p, 1, static_cast<int>(timeout.count())) <= 0) return false;
    peer_ = ::accept(listener_, nullptr, nullptr);
    return peer_ >= 0;
  }
  int peer() const { return peer_; }
  // Waits for the byte; true when it came.
  bool receive(char wanted, std::chrono::milliseconds timeout) {
    const auto end = Clock::now() + timeout;
    while (Clock::now() < end) {
      pollfd p{peer_, POLLIN, 0};
      // Waits in slices of 50 ms so that the deadline is checked even when nothing arrives.
      if (::poll(&p, 1, 50) <= 0) continue;
      char b[64];
      ssize_t n = ::read(peer_, b, sizeof b);
      if (n <= 0) return false;
      // Everything read along with the wanted byte is dropped, so the caller must send one key and
      // wait for it before sending the next.
      if (std::find(b, b + n, wanted) != b + n) return true;
    }
    return false;
  }

 private:
  int listener_ = -1;
  int peer_ = -1;
  int port_ = 0;
};

void BM_KeystrokeToLine(benchmark::State& state) {
  constexpr int keystrokes = 200;
  for (auto _ : state) {
    KeyReceiver far;
    BenchDir dir;
    test::PtyOptions options;
    options.workingDirectory = dir.path();
    // Run on a pseudo-terminal directly instead of in tmux, so that no tmux process has to start
    // inside the time of a keystroke.
    test::PtySession pty({DORVTERM}, options);
    if (!pty.waitForText("OK")) state.SkipWithError("dorvterm did not start");
    pty.send("ATDT127.0.0.1:" + std::to_string(far.port()) + "\r");
    if (!far.accept(5s)) state.SkipWithError("no call");
    pty.waitForText("CONNECT");
    std::this_thread::sleep_for(200ms);
    std::vector<double> terminal, direct;
    for (int i = 0; i < keystrokes; ++i) {
      // Neighbouring keystrokes are different letters, so a late byte from the one before is not
      // taken for this one.
      const char key = static_cast<char>('a' + i % 26);
      const auto t0 = Clock::now();
      pty.send(std::string(1, key));
      if (!far.receive(key, 2s)) {
        state.SkipWithError("a keystroke did not arrive");
        break;
      }
      terminal.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
      std::this_thread::sleep_for(2ms);
    }
    // The same through a plain client (raw mode, read the terminal, write the socket).
    KeyReceiver far2;
    test::PtySession plain({"/usr/bin/env", "python3", "-c",
                            "import os,socket,sys,tty\n"
                            "tty.setraw(0)\n"
                            "s=socket.create_connection(('127.0.0.1'," + std::to_string(far2.port()) + "))\n"
                            "s.setsockopt(socket.IPPROTO_TCP,socket.TCP_NODELAY,1)\n"
                            "print('READY',flush=True)\n"
                            "while True:\n"
                            "  d=os.read(0,64)\n"
                            "  if not d: break\n"
                            "  s.sendall(d)\n"});
    // The client prints READY after it has set raw mode and connected, so no keystroke is held
    // back for a line end. If it never gets that far, direct stays empty and plain_client_us reads
    // 0.
    if (far2.accept(5s) && plain.waitForText("READY")) {
      for (int i = 0; i < keystrokes; ++i) {
        const char key = static_cast<char>('a' + i % 26);
        const auto t0 = Clock::now();
        plain.send(std::string(1, key));
        if (!far2.receive(key, 2s)) break;
        direct.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        std::this_thread::sleep_for(2ms);
      }
    }
    // The samples are in microseconds and SetIterationTime takes seconds: 250 becomes 0.00025.
    state.SetIterationTime(median(terminal) / 1e6);
    state.counters["median_us"] = median(terminal);
    state.counters["plain_client_us"] = median(direct);
  }
}
BENCHMARK(BM_KeystrokeToLine)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dorv::bench

BENCHMARK_MAIN();
