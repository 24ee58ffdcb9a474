/*
 * Starts a program on the slave side of a pty and turns what it writes into a screen that a test
 * can query. The constructor makes the pty and the libvterm model, forks, and starts the reader
 * thread last; readLoop then moves bytes from the master into the transcript and the model.
 * Queries, the reader and resize share the model under mutex_, which is not recursive. Waits poll
 * through running(), which is where exit_ gets set, and drain() lets the last output settle before
 * a result is given.
 */
#include "support/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>
#include <vterm.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/pc/cp437.h"

extern char** environ;

namespace dorv::test {
namespace {

using Clock = std::chrono::steady_clock;

std::runtime_error failure(const std::string& what) {
  return std::runtime_error(what + ": " + std::strerror(errno));
}

// libvterm calls this from within vterm_input_write, when the reader already holds mutex_, so
// locking here would deadlock.
int onTermProp(VTermProp prop, VTermValue* value, void* user) {
  auto* props = static_cast<PtySession::TermProps*>(user);
  if (prop == VTERM_PROP_ALTSCREEN) props->altScreen = value->boolean != 0;
  if (prop == VTERM_PROP_CURSORVISIBLE) props->cursorVisible = value->boolean != 0;
  return 1;
}

// libvterm's answers to the program's queries go back as the terminal's.
void onVtermOutput(const char* bytes, size_t length, void* user) {
  int fd = *static_cast<int*>(user);
  while (length > 0) {
    ssize_t n = ::write(fd, bytes, length);
    if (n <= 0) return;
    bytes += n;
    length -= static_cast<size_t>(n);
  }
}

// libvterm keeps the pointer to this table, so it has static storage; callbacks left null are
// skipped.
const VTermScreenCallbacks screenCallbacks = [] {
  VTermScreenCallbacks callbacks{};
  callbacks.settermprop = onTermProp;
  return callbacks;
}();

CellColor colorOf(const VTermScreen* screen, VTermColor color, bool foreground) {
  CellColor out;
  out.isDefault = foreground ? VTERM_COLOR_IS_DEFAULT_FG(&color) : VTERM_COLOR_IS_DEFAULT_BG(&color);
  // The index has to be taken before the conversion below, which overwrites color with its RGB
  // form.
  if (VTERM_COLOR_IS_INDEXED(&color)) out.index = color.indexed.idx;
  vterm_screen_convert_color_to_rgb(screen, &color);
  out.red = color.rgb.red;
  out.green = color.rgb.green;
  out.blue = color.rgb.blue;
  return out;
}

// How much of bytes[0, n) ends on a whole UTF-8 sequence: a lead byte near the end whose
// continuation bytes have not all come yet is held back for the next read. libvterm
// would show such a split glyph as U+FFFD, though the program wrote it whole.
size_t wholeUtf8Prefix(const char* bytes, size_t n) {
  // Three bytes back is enough, since a four-byte glyph still incomplete lacks at least one. With
  // E2 82 at the end, back = 1 finds a continuation byte and back = 2 finds E2, whose length 3
  // exceeds 2, so n - 2 is returned.
  for (size_t back = 1; back <= 3 && back <= n; ++back) {
    auto b = static_cast<unsigned char>(bytes[n - back]);
    if ((b & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    // Bytes that cannot lead a sequence, such as C0 or FF, count as length 1 and are passed on,
    // not held for bytes that would never complete them.
    size_t length = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 1;
    return length > back ? n - back : n;
  }
  return n;
}

}  // namespace

PtySession::PtySession(std::vector<std::string> argv, PtyOptions options) : options_(std::move(options)) {
  if (argv.empty()) throw std::runtime_error("no program to run");

  // Everything the child needs is built before fork: after it only exec-safe calls.
  std::vector<std::string> envStrings;
  for (char** e = environ; *e; ++e) {
    std::string_view entry(*e);
    std::string name(entry.substr(0, entry.find('=')));
    // Names in options_ are dropped whether they are to be set or removed; those with a value are
    // added afterwards, so an overridden name does not appear twice.
    if (!options_.environment.count(name)) envStrings.emplace_back(entry);
  }
  for (const auto& [name, value] : options_.environment)
    if (value) envStrings.push_back(name + "=" + *value);
  // These hold pointers into envStrings and argv, so neither may change from here until the exec.
  std::vector<char*> envp, args;
  for (auto& s : envStrings) envp.push_back(s.data());
  envp.push_back(nullptr);
  for (auto& s : argv) args.push_back(s.data());
  args.push_back(nullptr);

  winsize size{};
  size.ws_col = static_cast<unsigned short>(options_.columns);
  size.ws_row = static_cast<unsigned short>(options_.rows);
  if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) throw failure("openpty");
  ::fcntl(master_, F_SETFD, FD_CLOEXEC);
  ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
  ::tcgetattr(master_, &initialModes_);

  vterm_ = vterm_new(options_.rows, options_.columns);
  vterm_set_utf8(vterm_, 1);
  // The callback gets the address of master_, not its value; it stays valid because a session
  // cannot be copied or moved.
  vterm_output_set_callback(vterm_, onVtermOutput, &master_);
  screen_ = vterm_obtain_screen(vterm_);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_set_callbacks(screen_, &screenCallbacks, &props_);
  vterm_screen_reset(screen_, 1);

  const char* directory = options_.workingDirectory.empty() ? nullptr : options_.workingDirectory.c_str();
  pid_ = ::fork();
  // A constructor that throws gets no destructor call, so what was made so far is released here.
  if (pid_ < 0) {
    vterm_free(vterm_);
    ::close(master_);
    ::close(slave_);
    throw failure("fork");
  }
  if (pid_ == 0) {
    int slave = ::dup(slave_);  // login_tty makes it fd 0, 1 and 2 without close-on-exec
    // _exit leaves without running the test's exit handlers or flushing its copied buffers. The
    // test sees 126 when the setup fails and 127 when the exec does.
    if (slave < 0 || ::login_tty(slave) != 0) ::_exit(126);
    // A blocked signal mask and ignored signals survive an exec, so the test runner's own settings
    // would otherwise reach the program.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE, SIGTSTP, SIGWINCH, SIGCHLD})
      ::signal(sig, SIG_DFL);
    // This comes before the exec, so a relative argv[0] is looked up from the new directory.
    if (directory && ::chdir(directory) != 0) ::_exit(126);
    ::execve(args[0], args.data(), envp.data());
    ::_exit(127);
  }
  reader_ = std::thread([this] { readLoop(); });
}

PtySession::~PtySession() {
  // Once exit_ is set the process has been reaped and its pid may belong to another, so no signal
  // is sent then.
  if (pid_ > 0 && !exit_) {
    ::kill(-pid_, SIGKILL);  // the program leads its own session and process group
    ::kill(pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  // The reader uses both the model and the master, so it must be joined before either is released.
  // It notices stop_ after at most one short poll or sleep, plus any read under way.
  stop_ = true;
  if (reader_.joinable()) reader_.join();
  vterm_free(vterm_);
  ::close(slave_);
  ::close(master_);
}

void PtySession::readLoop() {
  constexpr size_t readSize = 16384;
  // The spare room takes the held bytes, at most three, in front of a full read.
  char bytes[readSize + 4];
  size_t held = 0;  // the start of a glyph cut off by the last read, at the front of bytes
  while (!stop_) {
    pollfd p{master_, POLLIN, 0};
    // The poll runs without the lock so that queries are not kept waiting while the program is
    // silent.
    int ready = ::poll(&p, 1, 20);
    if (ready <= 0) continue;
    std::lock_guard lock(mutex_);
    ssize_t n = ::read(master_, bytes + held, readSize);
    if (n > 0) {
      // Only the new bytes are added, as the held ones went into the transcript with the previous
      // read.
      transcript_.append(bytes + held, static_cast<size_t>(n));
      size_t have = held + static_cast<size_t>(n);
      size_t whole = wholeUtf8Prefix(bytes, have);
      vterm_input_write(vterm_, bytes, whole);
      // If a read brings "a" E2 82, whole is 1 and held is 2. The next read puts AC behind them,
      // and the model gets the three bytes together.
      held = have - whole;
      std::memmove(bytes, bytes + whole, held);
      ++version_;
      changed_.notify_all();
    } else if (n < 0 && errno != EINTR && errno != EAGAIN) {
      // EIO: nothing holds the slave any more; wait to be stopped.
      std::this_thread::sleep_for(milliseconds(20));
    }
  }
}

// Returns once the master has had nothing to read for a little while: everything the
// program wrote before it ended is then in the model.
void PtySession::drain() {
  // About 50 ms of quiet ends the wait; the two-second limit covers a surviving child process that
  // keeps writing.
  const auto deadline = Clock::now() + milliseconds(2000);
  int quietTurns = 0;
  while (quietTurns < 5 && Clock::now() < deadline) {
    {
      std::lock_guard lock(mutex_);  // the reader reads under this lock: nothing is in flight
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 0) > 0 && (p.revents & POLLIN))
        quietTurns = 0;
      else
        ++quietTurns;
    }
    std::this_thread::sleep_for(milliseconds(10));
  }
}

bool PtySession::waitUntil(const std::function<bool()>& condition, std::optional<milliseconds> timeout) {
  const auto deadline = Clock::now() + bound(timeout);
  for (;;) {
    uint64_t seen;
    {
      std::lock_guard lock(mutex_);
      // The version is noted before the condition is tried, so output arriving in between makes
      // the wait below return at once.
      seen = version_;
    }
    // Called without the lock, because conditions normally use the queries, which take it
    // themselves. It also comes before the deadline check, so a zero timeout still gets one try.
    if (condition()) return true;
    if (Clock::now() >= deadline) return false;
    if (!running()) {  // nothing more will come once the last output is in
      drain();
      return condition();
    }
    std::unique_lock lock(mutex_);
    // The end of the program notifies nobody, so the wait is cut into 50 ms slices to notice it.
    changed_.wait_for(lock, milliseconds(50), [&] { return version_ != seen; });
  }
}

bool PtySession::waitForText(std::string_view text, std::optional<milliseconds> timeout) {
  return waitUntil(
      [&] {
        // Each row is searched by itself, so text that wraps onto the next row is not found.
        for (int row = 1; row <= rows(); ++row)
          if (rowText(row).find(text) != std::string::npos) return true;
        return false;
      },
      timeout);
}

Cell PtySession::cellAt(int column, int row) const {
  std::lock_guard lock(mutex_);
  VTermScreenCell c{};
  // libvterm counts from 0 and takes the row first: cellAt(1, 25) reads {24, 0}.
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &c);
  Cell out;
  out.glyph = c.chars[0] ? static_cast<char32_t>(c.chars[0]) : U' ';
  out.foreground = colorOf(screen_, c.fg, true);
  out.background = colorOf(screen_, c.bg, false);
  out.bold = c.attrs.bold;
  out.blink = c.attrs.blink;
  out.reverse = c.attrs.reverse;
  return out;
}

std::string PtySession::rowText(int row) const {
  std::lock_guard lock(mutex_);
  int rowCount = 0, columnCount = 0;
  // The size is asked of libvterm directly, since rows() would try to take the lock already held
  // here.
  vterm_get_size(vterm_, &rowCount, &columnCount);
  std::string out;
  for (int column = 0; column < columnCount; ++column) {
    VTermScreenCell c{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column}, &c);
    if (c.width == 0) continue;  // the right half of a wide glyph
    if (c.chars[0] == 0) {
      out.push_back(' ');
      continue;
    }
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && c.chars[i]; ++i) appendUtf8(out, static_cast<char32_t>(c.chars[i]));
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string PtySession::screenText() const {
  std::string out;
  // Each row is read under its own lock, so output arriving meanwhile can leave rows from
  // different moments in the result.
  for (int row = 1; row <= rows(); ++row) out += rowText(row) + "\n";
  return out;
}

int PtySession::rows() const {
  std::lock_guard lock(mutex_);
  int r = 0, c = 0;
  vterm_get_size(vterm_, &r, &c);
  return r;
}

int PtySession::columns() const {
  std::lock_guard lock(mutex_);
  int r = 0, c = 0;
  vterm_get_size(vterm_, &r, &c);
  return c;
}

bool PtySession::altScreen() const {
  std::lock_guard lock(mutex_);
  return props_.altScreen;
}

bool PtySession::cursorVisible() const {
  std::lock_guard lock(mutex_);
  return props_.cursorVisible;
}

int PtySession::cursorColumn() const {
  std::lock_guard lock(mutex_);
  VTermPos p{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &p);
  return p.col + 1;
}

int PtySession::cursorRow() const {
  std::lock_guard lock(mutex_);
  VTermPos p{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &p);
  return p.row + 1;
}

std::string PtySession::transcript() const {
  std::lock_guard lock(mutex_);
  return transcript_;
}

// Takes no lock, so the reader can go on emptying the pty while a write waits for room.
void PtySession::writeAll(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(master_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
    } else if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
      std::this_thread::sleep_for(milliseconds(1));
    } else {
      throw failure("writing to the pty");
    }
  }
}

void PtySession::send(std::string_view bytes) { writeAll(bytes); }

bool PtySession::inputUnread() const {
  // A poll of the slave side first moves what the master wrote into the slave's queue,
  // so a byte still on its way counts as unread.
  pollfd p{slave_, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN) != 0;
}

void PtySession::sendSignal(int sig) {
  if (pid_ > 0 && !exit_) ::kill(pid_, sig);
}

void PtySession::resize(int columns, int rows) {
  {
    // The model is resized before the pty, so what the program redraws on SIGWINCH meets a model
    // of the new size.
    std::lock_guard lock(mutex_);
    vterm_set_size(vterm_, rows, columns);
  }
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  ::ioctl(master_, TIOCSWINSZ, &size);  // the kernel sends SIGWINCH
}

bool PtySession::running() {
  if (exit_) return false;
  int status = 0;
  // WNOHANG gives 0 while the program runs. Once it has ended, this call reaps it, so the status
  // must be kept in exit_: it cannot be fetched a second time.
  pid_t r = ::waitpid(pid_, &status, WNOHANG);
  if (r == pid_) {
    ExitStatus e;
    if (WIFEXITED(status)) e.code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) e.signal = WTERMSIG(status);
    exit_ = e;
    return false;
  }
  return true;
}

std::optional<ExitStatus> PtySession::waitForExit(std::optional<milliseconds> timeout) {
  const auto deadline = Clock::now() + bound(timeout);
  while (running()) {
    // A timeout leaves the program running; the caller may wait again or let the destructor end
    // it.
    if (Clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(milliseconds(5));
  }
  drain();
  return exit_;
}

termios PtySession::terminalModes() const {
  termios modes{};
  ::tcgetattr(master_, &modes);
  return modes;
}

bool PtySession::modesRestored() const {
  termios now = terminalModes();
  // The flags and control characters are compared one by one with those saved before the fork;
  // fields not named here, such as c_line, may differ.
  return now.c_iflag == initialModes_.c_iflag && now.c_oflag == initialModes_.c_oflag &&
         now.c_lflag == initialModes_.c_lflag && now.c_cflag == initialModes_.c_cflag &&
         std::memcmp(now.c_cc, initialModes_.c_cc, sizeof now.c_cc) == 0;
}

}  // namespace dorv::test
