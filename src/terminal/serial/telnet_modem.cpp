#include "terminal/serial/telnet_modem.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <thread>

namespace dorv {

namespace {

// Received data waiting for the terminal beyond this stays in the network.
constexpr size_t terminalBacklog = 64 * 1024;
// Sent data waiting for the network beyond this makes sendByte wait and stops reading
// from the far end (its option requests are answered in that queue); when the far end
// takes none of it for the blocked-line time, the call ends.
constexpr size_t networkBacklog = 256 * 1024;
// Paced data may come in bursts of this much time's worth.
constexpr int64_t paceBurstMicros = 50'000;

void signal(int fd) {
  uint64_t one = 1;
  ssize_t n = ::write(fd, &one, sizeof one);
  (void)n;
}

void drain(int fd) {
  uint64_t v;
  while (::read(fd, &v, sizeof v) > 0) {
  }
}

// Overwrites a secret before its memory is let go.
void wipe(std::string& secret) {
  std::fill(secret.begin(), secret.end(), '\0');
  secret.clear();
}

// True when text begins with scheme, letters in either case.
bool startsWithScheme(std::string_view text, std::string_view scheme) {
  if (text.size() < scheme.size()) return false;
  for (size_t i = 0; i < scheme.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != scheme[i]) return false;
  return true;
}

bool parsePort(std::string_view text, uint16_t& port) {
  if (text.empty() || text.size() > 5) return false;
  unsigned v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<unsigned>(c - '0');
  }
  if (v == 0 || v > 65535) return false;
  port = static_cast<uint16_t>(v);
  return true;
}

}  // namespace

// A name being resolved on its own thread. The thread keeps the job alive, so a call
// given up while the name is still being looked up costs nothing but the thread.
struct TelnetModem::ResolveJob {
  ResolveJob() : ready(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
  ~ResolveJob() {
    if (ready >= 0) ::close(ready);
  }
  std::mutex mutex;
  bool done = false;
  std::vector<SocketAddress> addresses;
  int ready;
};

// An SSH handshake and login on its own thread, over the connected socket it was given.
// The thread keeps the job alive too: a call given up meanwhile ends with the thread.
struct TelnetModem::SshJob {
  SshJob() : ready(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
  ~SshJob() {
    if (ready >= 0) ::close(ready);
  }
  std::mutex mutex;
  bool done = false;
  SshSetup setup = SshSetup::handshakeFailed;
  std::unique_ptr<SshSession> session;
  int ready;
};

std::vector<SocketAddress> resolveByName(const std::string& host, uint16_t port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  std::vector<SocketAddress> result;
  if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &list) != 0) return result;
  for (addrinfo* a = list; a; a = a->ai_next) {
    if (a->ai_addrlen > sizeof(sockaddr_storage)) continue;
    SocketAddress s;
    std::memcpy(&s.address, a->ai_addr, a->ai_addrlen);
    s.length = a->ai_addrlen;
    result.push_back(s);
  }
  ::freeaddrinfo(list);
  return result;
}

std::optional<DialTarget> dialTarget(std::string_view typed, const PortsConfig& ports) {
  std::optional<std::string> entry = ports.lookUpDial(typed);
  std::string_view text = typed;
  if (entry) text = *entry;
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  DialTarget target;
  if (const size_t scheme = text.find("://"); scheme != std::string_view::npos) {
    if (startsWithScheme(text, "ssh://")) {
      std::optional<SshTarget> ssh = parseSshTarget(text);
      if (!ssh) return std::nullopt;
      return DialTarget{ssh->host, ssh->port, std::move(ssh)};
    }
    if (startsWithScheme(text, "raw://")) {
      target.raw = true;
    } else if (!startsWithScheme(text, "telnet://")) {
      return std::nullopt;  // a scheme the modem does not speak
    }
    text.remove_prefix(scheme + 3);
    if (!text.empty() && text.back() == '/') text.remove_suffix(1);  // as a link is written
  } else if (entry) {
  } else if (std::none_of(typed.begin(), typed.end(),
                          [](char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '.' || c == ':'; })) {
    return std::nullopt;  // a phone number nobody put in the phonebook
  }
  if (!text.empty() && text.front() == '[') {
    size_t close = text.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    target.host = std::string(text.substr(1, close - 1));
    std::string_view rest = text.substr(close + 1);
    if (!rest.empty() && (rest.front() != ':' || !parsePort(rest.substr(1), target.port))) return std::nullopt;
  } else if (std::count(text.begin(), text.end(), ':') == 1) {
    size_t colon = text.find(':');
    target.host = std::string(text.substr(0, colon));
    if (!parsePort(text.substr(colon + 1), target.port)) return std::nullopt;
  } else {
    target.host = std::string(text);
  }
  if (target.host.empty() || target.host.find_first_of(" \t") != std::string::npos) return std::nullopt;
  return target;
}

TelnetModem::TelnetModem(Clock& clock, const PortsConfig& ports, Resolver resolver)
    : clock_(clock), ports_(ports), resolver_(std::move(resolver)), commands_(*this) {
  wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

TelnetModem::~TelnetModem() {
  std::lock_guard lock(mutex_);
  dropCall();
  job_.reset();
  sshJob_.reset();
  wipe(callPassword_);
  if (wake_ >= 0) ::close(wake_);
}

bool TelnetModem::open(uint16_t speed, uint8_t lineControl, std::string&) {
  std::lock_guard lock(mutex_);
  speed_ = speed;
  lineControl_ = lineControl;
  commands_.setSpeed(speed);
  return true;
}

bool TelnetModem::readState(LineState& state) {
  std::lock_guard lock(mutex_);
  state = {speed_, lineControl_};
  return true;
}

bool TelnetModem::carrier() {
  std::unique_lock lock(mutex_, std::try_to_lock);
  if (lock.owns_lock()) publishCarrier();
  return carrierSeen_.load(std::memory_order_relaxed);
}

void TelnetModem::setBreak(bool on) {
  std::lock_guard lock(mutex_);
  if (on && callUp() && carrying()) {
    if (ssh_) {
      ssh_->sendBreak();
      wake();
    } else {
      session_->sendBreak();
    }
    flushNetwork();
  }
}

void TelnetModem::setCallPassword(std::string_view password) {
  std::lock_guard lock(mutex_);
  wipe(callPassword_);
  callPassword_.assign(password);
}

void TelnetModem::wake() { signal(wake_); }

void TelnetModem::interruptReceive() {
  // Without the lock: the main loop calls this to say there is room again, and must not
  // wait while the receiver decodes.
  interrupted_.store(true, std::memory_order_release);
  wake();
}

void TelnetModem::toTerminal(std::string_view bytes) {
  if (bytes.empty()) return;
  terminalOut_.insert(terminalOut_.end(), bytes.begin(), bytes.end());
  wake();
}

void TelnetModem::result(ModemResult code) { toTerminal(commands_.resultText(code, speed_)); }

SendResult TelnetModem::send(uint8_t byte, int64_t deadlineMillis) {
  std::unique_lock lock(mutex_);
  CarrierPublisher publisher{*this};  // a command may dial or hang up
  int64_t now = clock_.nowMillis();
  // A guard time or dial time that ran out before this byte counts before it, whether
  // or not the receiver has looked at the timers since.
  runTimers(now);
  if (mode_ == Mode::dialing) {
    endDial(ModemResult::noCarrier);  // any character given while dialling ends the call
    return SendResult::sent;
  }
  if (mode_ == Mode::command) {
    std::string out;
    commands_.input(byte, out);
    toTerminal(out);
    return SendResult::sent;
  }
  countEscape(byte, now);
  if (!carrying()) return SendResult::sent;
  return sendOnline(&byte, 1, deadlineMillis, lock);
}

// On line, "+++" counts only after a guard time of silence and with each "+" coming
// within the guard time of the one before.
void TelnetModem::countEscape(uint8_t byte, int64_t now) {
  int64_t guard = commands_.guardMillis();
  if (byte == commands_.escapeChar()) {
    if (plusCount_ > 0 && plusCount_ < 3 && now - lastPlus_ < guard) {
      ++plusCount_;
    } else {
      plusCount_ = now - lastSent_ >= guard ? 1 : 0;
    }
    if (plusCount_ > 0) lastPlus_ = now;
    if (plusCount_ == 3) wake();  // the receiver times the guard after it
  } else {
    plusCount_ = 0;
  }
  lastSent_ = now;
}

SendResult TelnetModem::sendTyped(const uint8_t* bytes, size_t n, int64_t deadlineMillis) {
  std::unique_lock lock(mutex_);
  // A guard time that ran out before these bytes counts before them, as for one byte.
  runTimers(clock_.nowMillis());
  publishCarrier();
  if (mode_ != Mode::online || !carrying() || n == 1) {
    // In command mode every byte is a command character; one byte alone goes the
    // single byte's way.
    lock.unlock();
    return Line::sendBlock(bytes, n, deadlineMillis);
  }
  const int64_t now = clock_.nowMillis();
  for (size_t i = 0; i < n; ++i) countEscape(bytes[i], now);
  return sendOnline(bytes, n, deadlineMillis, lock);
}

SendResult TelnetModem::sendBlock(const uint8_t* bytes, size_t n, int64_t deadlineMillis) {
  std::unique_lock lock(mutex_);
  if (mode_ != Mode::online || !carrying()) {
    lock.unlock();
    return Line::sendBlock(bytes, n, deadlineMillis);
  }
  plusCount_ = 0;
  lastSent_ = clock_.nowMillis();
  return sendOnline(bytes, n, deadlineMillis, lock);
}

void TelnetModem::requestBinary() {
  std::lock_guard lock(mutex_);
  if (mode_ != Mode::online || !session_) return;
  session_->requestBinary();
  flushNetwork();
}

SendResult TelnetModem::sendOnline(const uint8_t* bytes, size_t n, int64_t deadlineMillis,
                                   std::unique_lock<std::mutex>& lock) {
  if (ssh_) {
    sshOut_.append(reinterpret_cast<const char*>(bytes), n);
  } else {
    session_->send(bytes, n);
  }
  flushNetwork();
  // Writing to the channel may have taken in what the far end sent meanwhile, which the
  // socket then no longer shows: the receiver looks again.
  if (ssh_) wake();
  while (carrying() && outgoing().size() > networkBacklog) {
    int64_t left = deadlineMillis - clock_.nowMillis();
    if (left <= 0) return SendResult::blocked;
    wake();
    drained_.wait_for(lock, std::chrono::milliseconds(std::min<int64_t>(left, 100)));
  }
  return SendResult::sent;
}

void TelnetModem::dial(std::string_view typed) {
  std::optional<DialTarget> target = dialTarget(typed, ports_);
  if (!target) {
    result(ModemResult::noDialtone);
    return;
  }
  mode_ = Mode::dialing;
  sshTarget_ = target->ssh;
  rawTarget_ = target->raw;
  dialDeadline_ = clock_.nowMillis() + commands_.answerWaitMillis();
  candidates_.clear();
  nextCandidate_ = 0;
  refused_ = false;
  auto job = std::make_shared<ResolveJob>();
  job_ = job;
  std::thread([job, resolver = resolver_, host = target->host, port = target->port] {
    std::vector<SocketAddress> addresses = resolver(host, port);
    std::lock_guard lock(job->mutex);
    job->addresses = std::move(addresses);
    job->done = true;
    signal(job->ready);
  }).detach();
  wake();
}

void TelnetModem::endDial(ModemResult code) {
  job_.reset();
  sshJob_.reset();
  if (socket_ >= 0) ::close(socket_);
  socket_ = -1;
  connecting_ = false;
  mode_ = Mode::command;
  result(code);
  wake();
}

void TelnetModem::hangUp() {
  if (mode_ == Mode::dialing) {
    job_.reset();
    sshJob_.reset();
    connecting_ = false;
  }
  dropCall();
  mode_ = Mode::command;
}

bool TelnetModem::goOnline() {
  if (!callUp()) return false;
  mode_ = Mode::online;
  lastSent_ = clock_.nowMillis();
  plusCount_ = 0;
  return true;
}

void TelnetModem::dropCall() {
  if (ssh_) {
    ssh_.reset();  // closes the channel and its socket
  } else if (socket_ >= 0) {
    ::close(socket_);
  }
  socket_ = -1;
  connecting_ = false;
  session_.reset();
  sshOut_.clear();
  wipe(callPassword_);
  plusCount_ = 0;
  sendProgress_ = -1;
  wake();  // the receiver may be waiting on the socket just closed
}

void TelnetModem::startConnect() {
  while (nextCandidate_ < candidates_.size()) {
    const SocketAddress& a = candidates_[nextCandidate_++];
    int fd = ::socket(a.address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) continue;
    int r = ::connect(fd, reinterpret_cast<const sockaddr*>(&a.address), a.length);
    if (r == 0 || errno == EINPROGRESS) {
      socket_ = fd;
      connecting_ = true;
      if (r == 0) connectFinished();
      return;
    }
    if (errno == ECONNREFUSED) refused_ = true;
    ::close(fd);
  }
  endDial(refused_ ? ModemResult::busy : ModemResult::noCarrier);
}

void TelnetModem::connectFinished() {
  int error = 0;
  socklen_t length = sizeof error;
  if (::getsockopt(socket_, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
  if (error != 0) {
    if (error == ECONNREFUSED) refused_ = true;
    ::close(socket_);
    socket_ = -1;
    connecting_ = false;
    startConnect();
    return;
  }
  connecting_ = false;
  int one = 1;
  ::setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  ::setsockopt(socket_, SOL_SOCKET, SO_KEEPALIVE, &one, sizeof one);
  job_.reset();
  if (sshTarget_) {
    startSshSetup();
    return;
  }
  if (rawTarget_) {
    session_ = std::make_unique<RawSession>();
  } else {
    session_ = std::make_unique<TelnetSession>();
  }
  mode_ = Mode::online;
  lastSent_ = clock_.nowMillis();
  plusCount_ = 0;
  paceNext_ = lastSent_ * 1000;
  result(ModemResult::connect);
}

// The handshake, the host key check and the login block, so they run on a thread of
// their own with the socket; the dial stays in progress (a key typed or S7 running out
// still ends it) until the thread is done.
void TelnetModem::startSshSetup() {
  const int fd = socket_;
  socket_ = -1;
  SshOptions options;
  options.knownHostsFile = ports_.sshKnownHosts;
  options.sshDirectory = ports_.sshKeys;
  options.acceptNewHostKey = ports_.sshAcceptNewHostKeys;
  options.password.swap(callPassword_);
  options.timeoutSeconds = static_cast<int>(std::max<int64_t>(1, (dialDeadline_ - clock_.nowMillis() + 999) / 1000));
  auto job = std::make_shared<SshJob>();
  sshJob_ = job;
  std::thread([job, fd, target = *sshTarget_, options = std::move(options)]() mutable {
    auto session = std::make_unique<SshSession>();
    const SshSetup setup = session->open(fd, target, options);
    wipe(options.password);
    std::lock_guard lock(job->mutex);
    job->setup = setup;
    if (setup == SshSetup::connected) job->session = std::move(session);
    job->done = true;
    signal(job->ready);
  }).detach();
}

void TelnetModem::sshSetupFinished() {
  std::shared_ptr<SshJob> job = sshJob_;
  std::unique_lock jobLock(job->mutex);
  if (!job->done) return;
  const SshSetup setup = job->setup;
  std::unique_ptr<SshSession> session = std::move(job->session);
  jobLock.unlock();
  sshJob_.reset();
  if (setup != SshSetup::connected || !session) {
    // Why the call failed goes on a line of its own before the result code, which
    // stays one a dialing program counts as a failure.
    const std::string_view why = sshSetupText(setup);
    if (why != "NO CARRIER") toTerminal(commands_.reasonText(why));
    endDial(ModemResult::noCarrier);
    return;
  }
  ssh_ = std::move(session);
  socket_ = ssh_->fd();
  sshOut_.clear();
  mode_ = Mode::online;
  lastSent_ = clock_.nowMillis();
  plusCount_ = 0;
  paceNext_ = lastSent_ * 1000;
  result(ModemResult::connect);
}

void TelnetModem::readNetwork() {
  ssize_t n = ::recv(socket_, netBuffer_.data(), netBuffer_.size(), 0);
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
  if (n <= 0) {
    dropCall();
    mode_ = Mode::command;
    result(ModemResult::noCarrier);
    return;
  }
  received_.clear();
  session_->receive(netBuffer_.data(), static_cast<size_t>(n), received_);
  terminalOut_.insert(terminalOut_.end(), received_.begin(), received_.end());
  flushNetwork();  // the protocol's replies
}

void TelnetModem::readSsh() {
  while (ssh_ && terminalOut_.size() - terminalRead_ < terminalBacklog) {
    const ssize_t n = ssh_->receive(netBuffer_.data(), netBuffer_.size());
    if (n == 0) return;
    if (n < 0) {  // the remote side exited or the connection dropped
      dropCall();
      mode_ = Mode::command;
      result(ModemResult::noCarrier);
      return;
    }
    terminalOut_.insert(terminalOut_.end(), netBuffer_.begin(), netBuffer_.begin() + n);
  }
}

void TelnetModem::flushNetwork() {
  if (socket_ < 0 || connecting_ || !carrying()) return;
  std::string& out = outgoing();
  size_t done = 0;
  while (done < out.size()) {
    ssize_t n = ssh_ ? ssh_->send(reinterpret_cast<const uint8_t*>(out.data() + done), out.size() - done)
                     : ::send(socket_, out.data() + done, out.size() - done, MSG_NOSIGNAL);
    if (n <= 0) break;  // full, or failed: a failed socket shows up on the next read
    done += static_cast<size_t>(n);
  }
  out.erase(0, done);
  if (out.empty()) {
    sendProgress_ = -1;
  } else if (done > 0 || sendProgress_ < 0) {
    sendProgress_ = clock_.nowMillis();
  }
  if (done > 0) drained_.notify_all();
}

int64_t TelnetModem::runTimers(int64_t now) {
  int64_t next = -1;
  auto due = [&](int64_t at) {
    int64_t left = std::max<int64_t>(at - now, 0);
    if (next < 0 || left < next) next = left;
  };
  if (mode_ == Mode::online && plusCount_ == 3) {
    int64_t at = lastPlus_ + commands_.guardMillis();
    if (now >= at) {
      plusCount_ = 0;
      mode_ = Mode::command;  // the call stays up
      result(ModemResult::ok);
    } else {
      due(at);
    }
  }
  if (callUp() && carrying() && outgoing().size() > networkBacklog && sendProgress_ >= 0) {
    int64_t at = sendProgress_ + blockedLineMillis;
    if (now >= at) {
      dropCall();
      mode_ = Mode::command;
      result(ModemResult::noCarrier);
    } else {
      due(at);
    }
  }
  if (mode_ == Mode::dialing) {
    if (now >= dialDeadline_) {
      endDial(ModemResult::noCarrier);
    } else {
      due(dialDeadline_);
    }
  }
  return next;
}

size_t TelnetModem::deliver(uint8_t* buffer, size_t capacity, int64_t now, int64_t& waitMillis) {
  size_t available = terminalOut_.size() - terminalRead_;
  if (available == 0 || capacity == 0) return 0;
  size_t n = std::min(available, capacity);
  if (ports_.pace && speed_ > 0) {
    int64_t perByte = 10'000'000 / speed_;
    int64_t nowMicros = now * 1000;
    paceNext_ = std::max(paceNext_, nowMicros - paceBurstMicros);
    int64_t allowed = (nowMicros - paceNext_) / perByte;
    if (allowed <= 0) {
      // Wait for a burst's worth (or what there is), not for every byte.
      int64_t want = std::min<int64_t>(static_cast<int64_t>(available), paceBurstMicros / perByte + 1);
      waitMillis = (paceNext_ + want * perByte - nowMicros) / 1000 + 1;
      return 0;
    }
    n = std::min(n, static_cast<size_t>(allowed));
    paceNext_ += static_cast<int64_t>(n) * perByte;
  }
  std::copy_n(terminalOut_.begin() + static_cast<ptrdiff_t>(terminalRead_), n, buffer);
  terminalRead_ += n;
  if (terminalRead_ == terminalOut_.size()) {
    terminalOut_.clear();
    terminalRead_ = 0;
  } else if (terminalRead_ >= terminalBacklog) {
    terminalOut_.erase(terminalOut_.begin(), terminalOut_.begin() + static_cast<ptrdiff_t>(terminalRead_));
    terminalRead_ = 0;
  }
  return n;
}

size_t TelnetModem::receive(uint8_t* buffer, size_t capacity, int timeoutMillis) {
  std::unique_lock lock(mutex_);
  CarrierPublisher publisher{*this};  // connects, hang-ups and the far end's close
  int64_t until = timeoutMillis < 0 ? -1 : clock_.nowMillis() + timeoutMillis;
  for (;;) {
    int64_t now = clock_.nowMillis();
    int64_t wait = runTimers(now);
    // The SSH library may hold decrypted data that no longer shows on the socket.
    if (ssh_ && mode_ == Mode::online) readSsh();
    int64_t paceWait = -1;
    size_t n = deliver(buffer, capacity, now, paceWait);
    if (n > 0) return n;
    if (interrupted_.exchange(false, std::memory_order_acq_rel)) return 0;
    if (until >= 0 && now >= until) return 0;
    auto sooner = [&](int64_t w) {
      if (w >= 0 && (wait < 0 || w < wait)) wait = w;
    };
    sooner(paceWait);
    if (until >= 0) sooner(until - now);

    std::array<pollfd, 4> fds{};
    size_t count = 0;
    fds[count++] = {wake_, POLLIN, 0};
    int jobFd = -1;
    if (job_ && !connecting_ && mode_ == Mode::dialing) {
      jobFd = job_->ready;
      fds[count++] = {jobFd, POLLIN, 0};
    }
    int sshJobFd = -1;
    size_t sshJobSlot = count;
    if (sshJob_ && mode_ == Mode::dialing) {
      sshJobFd = sshJob_->ready;
      fds[count++] = {sshJobFd, POLLIN, 0};
    }
    size_t socketSlot = count;
    if (socket_ >= 0) {
      short events = 0;
      if (connecting_) {
        events = POLLOUT;
      } else if (mode_ == Mode::online) {
        const bool room = terminalOut_.size() - terminalRead_ < terminalBacklog;
        if (ssh_) {
          // Window adjustments come in with the data: read while sent data waits too.
          if (room || !sshOut_.empty()) events |= POLLIN;
        } else if (room && (!session_ || session_->outgoing().size() <= networkBacklog)) {
          events |= POLLIN;
        }
      } else {
        events |= POLLRDHUP;  // in command mode with the call up: notice the far end going
      }
      if (ssh_) {
        if (ssh_->writePending()) events |= POLLOUT;
        // Writing out may have taken in data that no longer shows on the socket.
        if (mode_ == Mode::online && terminalOut_.size() - terminalRead_ < terminalBacklog && ssh_->dataWaiting())
          wait = 0;
      } else if (!connecting_ && session_ && !session_->outgoing().empty()) {
        events |= POLLOUT;
      }
      fds[count++] = {socket_, events, 0};
    }
    int socketAtPoll = socket_;
    publishCarrier();
    lock.unlock();
    int ready = ::poll(fds.data(), count, static_cast<int>(wait));
    lock.lock();
    if (ready <= 0) continue;
    if (fds[0].revents) drain(wake_);
    if (jobFd >= 0 && job_ && job_->ready == jobFd && fds[1].revents && mode_ == Mode::dialing) {
      std::shared_ptr<ResolveJob> job = job_;
      std::lock_guard jobLock(job->mutex);
      if (job->done) {
        if (job->addresses.empty()) {
          endDial(ModemResult::noDialtone);
        } else {
          candidates_ = job->addresses;
          startConnect();
        }
      }
    }
    if (sshJobFd >= 0 && sshJob_ && sshJob_->ready == sshJobFd && fds[sshJobSlot].revents && mode_ == Mode::dialing) {
      drain(sshJobFd);
      sshSetupFinished();
    }
    // The socket may have been closed or replaced by the main loop meanwhile.
    if (socketSlot < count && socket_ >= 0 && socket_ == socketAtPoll) {
      short revents = fds[socketSlot].revents;
      if (connecting_) {
        if (revents) connectFinished();
      } else if (mode_ == Mode::online && ssh_) {
        if (revents) {
          ssh_->pump();
          flushNetwork();
          readSsh();
        }
      } else if (mode_ == Mode::online) {
        if (revents & POLLOUT) flushNetwork();
        if (revents & (POLLIN | POLLHUP | POLLERR)) readNetwork();
      } else if (revents & (POLLRDHUP | POLLHUP | POLLERR)) {
        dropCall();
        result(ModemResult::noCarrier);
      } else if (revents & POLLOUT) {
        flushNetwork();
      }
    }
  }
}

}  // namespace dorv
