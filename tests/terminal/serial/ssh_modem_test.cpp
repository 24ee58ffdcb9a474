// The built-in modem dialling ssh:// numbers, through the driver, against a throw-away
// sshd on 127.0.0.1.
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <poll.h>

#include "modem_driver_fixture.h"
#include "support/local_sshd.h"
#include "support/temp_dir.h"
#include "terminal/serial/line_bridge.h"
#include "terminal/serial/serial_driver.h"
#include "terminal/serial/telnet_modem.h"

namespace dorv {
namespace {

// The remote side's pseudo-terminal passes every byte both ways unchanged.
constexpr const char* rawTerminal = "stty raw -echo; ";

// The modem's guard times and dial time-outs run on a clock the test moves on itself;
// the network and the sshd are real (loopback) and are waited for in real time, within
// bounds.
struct SshModemTest : ModemDriverFixture {
  TempDir dir;  // the remote side's files and the modem's known_hosts
  std::unique_ptr<LocalSshd> sshd;
  PortsConfig ports;

  // Starts an sshd whose sessions run command, known to the modem unless told otherwise.
  bool serve(const std::string& command) {
    sshd = std::make_unique<LocalSshd>(command);
    if (!sshd->ready()) return false;
    ports.sshKeys = sshd->userKeyDirectory();
    ports.sshKnownHosts = dir.file("known_hosts");
    dir.write("known_hosts", sshd->knownHostsLine());
    return true;
  }
  std::string number() const { return "ssh://root@127.0.0.1:" + std::to_string(sshd->port()); }
  void start() {
    driver = std::make_unique<SerialDriver>(clock, [this](int) { return std::make_unique<TelnetModem>(clock, ports); });
    ASSERT_TRUE(driver->openPort(1, 9600, 0x03));
  }
  // Everything received up to and including needle, or until the real time is up.
  std::string readUntil(std::string_view needle, int timeoutMillis = 15000) {
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMillis);
    while (got.find(needle) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      if (!waitForByte(50)) continue;
      while (driver->byteAvailable()) got.push_back(static_cast<char>(driver->receiveByte()));
    }
    return got;
  }
  // Waits until the remote side has written wanted to the file (bounded).
  std::string remoteFileUntil(const std::string& name, std::string_view wanted) {
    std::string text;
    for (int i = 0; i < 600 && (text = dir.readText(name)).find(wanted) == std::string::npos; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    return text;
  }
};

// Every byte value, in an order that does not repeat.
std::string everyByteValue(size_t length) {
  std::string bytes(length, '\0');
  uint32_t state = 12345;
  for (size_t i = 0; i < length; ++i) {
    state = state * 1103515245u + 12345u;
    bytes[i] = static_cast<char>(i < 256 ? i : state >> 24);
  }
  return bytes;
}

TEST_F(SshModemTest, CallCarriesEveryByteBothWaysAndKeepsTheModemsCommands) {
  const std::string blob = everyByteValue(256 * 1024);
  dir.write("blob", blob);
  if (!serve(std::string(rawTerminal) + "printf '\\033[1;32mWELCOME\\033[0m'; cat " + dir.file("blob") + "; cat > " +
             dir.file("typed")))
    GTEST_SKIP() << "needs root and openssh-server";
  start();
  type("ATDT" + number() + "\r");
  std::string got = readUntil("CONNECT 9600\r\n");
  ASSERT_NE(got.find("CONNECT 9600\r\n"), std::string::npos) << got;
  EXPECT_TRUE(driver->carrierPresent());
  // The driver takes XON and XOFF as flow control; every other byte arrives as sent.
  std::string expected = "\x1b[1;32mWELCOME\x1b[0m";
  for (char c : blob)
    if (c != SerialDriver::xon && c != SerialDriver::xoff) expected.push_back(c);
  got = readUntil(expected.substr(expected.size() - 64), 30000);
  EXPECT_EQ(got.size(), expected.size());
  EXPECT_TRUE(got == expected);  // no IAC layer in either direction

  const std::string typed = std::string("hello\xff\xff\x00\r\n\x1b[A", 12);
  type(typed);
  EXPECT_EQ(remoteFileUntil("typed", typed), typed);

  pass(1000);
  type("+++");
  pass(999);
  EXPECT_EQ(readUntil("never", 100), "");  // before the guard time after it, still on line
  pass(1);
  EXPECT_EQ(readUntil("OK\r\n"), "\r\nOK\r\n");
  EXPECT_TRUE(driver->carrierPresent());
  type("ATO\r");
  EXPECT_EQ(readUntil("CONNECT 9600\r\n"), "ATO\r\r\nCONNECT 9600\r\n");
  type("more");
  EXPECT_EQ(remoteFileUntil("typed", "more"), typed + "+++more");

  pass(1000);
  type("+++");
  pass(1000);
  EXPECT_EQ(readUntil("OK\r\n"), "\r\nOK\r\n");
  type("ATH\r");
  EXPECT_EQ(readUntil("OK\r\n"), "ATH\r\r\nOK\r\n");
  EXPECT_FALSE(driver->carrierPresent());
}

// Each answer arrives while the call stays up and the far end sends nothing more.
TEST_F(SshModemTest, AnswersToTypedLinesArriveWhileTheCallStaysUp) {
  if (!serve(std::string(rawTerminal) + "printf ready; while read line; do printf '<%s>' \"$line\"; done"))
    GTEST_SKIP() << "needs root and openssh-server";
  start();
  type("ATDT" + number() + "\r");
  ASSERT_NE(readUntil("CONNECT 9600\r\nready").find("ready"), std::string::npos);
  for (const char* word : {"one", "two", "three", "four"}) {
    type(std::string(word) + "\n");
    EXPECT_EQ(readUntil(std::string("<") + word + ">", 5000), std::string("<") + word + ">");
  }
}

TEST_F(SshModemTest, RemoteSideExitingIsNoCarrierAndAPhonebookNumberDialsSsh) {
  if (!serve("printf bye")) GTEST_SKIP() << "needs root and openssh-server";
  ports.dial["5557777"] = number();
  start();
  type("ATDT555-7777\r");
  const std::string got = readUntil("NO CARRIER\r\n");
  EXPECT_NE(got.find("CONNECT 9600\r\nbye\r\nNO CARRIER\r\n"), std::string::npos) << got;
  EXPECT_FALSE(driver->carrierPresent());
}

TEST_F(SshModemTest, RefusedSetupsSayWhyBeforeNoCarrierAndNothingReachesTheRemoteSide) {
  TempDir other;
  ASSERT_EQ(std::system(("ssh-keygen -q -t ed25519 -N '' -f " + other.file("k") + " >/dev/null 2>&1").c_str()), 0);
  std::ifstream in(other.file("k.pub"));
  std::string keyType, key;
  in >> keyType >> key;
  if (!serve("touch " + dir.file("ran") + "; cat > " + dir.file("typed"))) GTEST_SKIP() << "needs root and openssh-server";
  const std::string wrongKey = "[127.0.0.1]:" + std::to_string(sshd->port()) + " " + keyType + " " + key + "\n";

  struct Case {
    const char* name;
    std::string knownHosts;
    bool acceptNew;
    bool userKey;
    const char* answer;
  };
  const Case cases[] = {
      {"changed key", wrongKey, true, true, "\r\nHOST KEY CHANGED\r\nNO CARRIER\r\n"},
      {"unknown key", "", false, true, "\r\nHOST KEY UNKNOWN\r\nNO CARRIER\r\n"},
      {"no key the server takes", sshd->knownHostsLine(), false, false, "\r\nLOGIN REFUSED\r\nNO CARRIER\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.write("known_hosts", c.knownHosts);
    ports.sshAcceptNewHostKeys = c.acceptNew;
    ports.sshKeys = c.userKey ? sshd->userKeyDirectory() : other.path();
    start();
    type("ATDT" + number() + "\r");
    EXPECT_EQ(readUntil("NO CARRIER\r\n"), "ATDT" + number() + "\r" + c.answer);
    EXPECT_FALSE(driver->carrierPresent());
    type("typed after the refusal\r");
    EXPECT_FALSE(dir.exists("ran"));
    EXPECT_FALSE(dir.exists("typed"));
    EXPECT_EQ(dir.readText("known_hosts"), c.knownHosts);  // a changed key is never written over
  }
}

TEST_F(SshModemTest, AnUnknownKeyAcceptedOnFirstUseIsKeptForTheNextCall) {
  if (!serve("printf in")) GTEST_SKIP() << "needs root and openssh-server";
  dir.write("known_hosts", "");
  ports.sshAcceptNewHostKeys = true;
  start();
  type("ATDT" + number() + "\r");
  EXPECT_NE(readUntil("NO CARRIER\r\n").find("CONNECT 9600\r\nin\r\nNO CARRIER"), std::string::npos);
  EXPECT_NE(dir.readText("known_hosts").find("127.0.0.1"), std::string::npos);

  ports.sshAcceptNewHostKeys = false;
  start();
  type("ATDT" + number() + "\r");
  EXPECT_NE(readUntil("NO CARRIER\r\n").find("CONNECT 9600\r\nin\r\nNO CARRIER"), std::string::npos);
}

// A far end that takes the connection and never answers the handshake.
struct SilentListener {
  SilentListener() {
    fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(fd, 4);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
  }
  ~SilentListener() { ::close(fd); }
  int fd = -1;
  uint16_t port = 0;
};

TEST_F(SshModemTest, HandshakeInProgressEndsByAKeyOrByS7WithoutHoldingTheLoop) {
  SilentListener silent;
  start();
  const std::string dial = "ATDTssh://root@127.0.0.1:" + std::to_string(silent.port) + "\r";
  type(dial);
  EXPECT_EQ(readUntil("never", 300), dial);  // the handshake waits on its own thread
  type("x");
  EXPECT_EQ(readUntil("NO CARRIER\r\n"), "\r\nNO CARRIER\r\n");

  type("ATS7=5\r");
  readUntil("OK\r\n");
  type(dial);
  pass(4999);
  EXPECT_EQ(readUntil("never", 300), dial);
  pass(1);
  EXPECT_EQ(readUntil("NO CARRIER\r\n"), "\r\nNO CARRIER\r\n");
  EXPECT_FALSE(driver->carrierPresent());
}

TEST_F(SshModemTest, RefusedConnectionIsBusyAndAnUnknownNameHasNoDialtone) {
  SilentListener closed;
  const uint16_t port = closed.port;
  ::close(closed.fd);
  closed.fd = -1;
  start();
  type("ATDTssh://root@127.0.0.1:" + std::to_string(port) + "\r");
  EXPECT_NE(readUntil("BUSY\r\n").find("\r\nBUSY\r\n"), std::string::npos);
  type("ATDTssh://root@no-such-host.invalid\r");
  EXPECT_NE(readUntil("NO DIALTONE\r\n").find("\r\nNO DIALTONE\r\n"), std::string::npos);
}

// The remote side reads nothing: the channel's window closes, sending stops at the
// modem's bounded queue instead of growing, and once the far end has taken nothing for
// the blocked-line time the call ends with NO CARRIER, as for Telnet.
TEST_F(SshModemTest, AFarEndThatReadsNothingHoldsBackSendingThenTheCallEnds) {
  if (!serve(std::string(rawTerminal) + "sleep 60")) GTEST_SKIP() << "needs root and openssh-server";
  start();
  type("ATDT" + number() + "\r");
  ASSERT_NE(readUntil("CONNECT 9600\r\n").find("CONNECT 9600"), std::string::npos);
  const std::string chunk(64 * 1024, 'x');
  size_t taken = 0;
  // Sends until the modem has refused a chunk for a while: its queue is full and stays
  // full. The modem's clock stands still, so a refused chunk is refused at once.
  int refusals = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (refusals < 50 && std::chrono::steady_clock::now() < deadline && taken < (size_t{256} << 20)) {
    const SendResult r =
        driver->line()->sendBlock(reinterpret_cast<const uint8_t*>(chunk.data()), chunk.size(), clock.nowMillis());
    if (r == SendResult::blocked) {
      ++refusals;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      continue;
    }
    refusals = 0;
    taken += chunk.size();
  }
  EXPECT_EQ(refusals, 50);
  EXPECT_LT(taken, size_t{64} << 20) << "sending never stopped";
  EXPECT_TRUE(driver->carrierPresent());
  for (int turn = 0; turn < 20 && driver->carrierPresent(); ++turn) {
    pass(blockedLineMillis);
    readUntil("NO CARRIER", 200);
  }
  EXPECT_FALSE(driver->carrierPresent());
}

// A ZMODEM download with lrzsz over the SSH call: sz on the remote side, rz given the
// line through the bridge; the file arrives whole, and the terminal has the line back.
// The transfer has ended when sz has had rz's last answer and exited; rz's wait for the
// final "OO" is not part of it.
TEST_F(SshModemTest, AZmodemDownloadOverTheCallArrivesIdentical) {
  if (!std::filesystem::exists("/usr/bin/sz") || !std::filesystem::exists("/usr/bin/rz"))
    GTEST_SKIP() << "needs lrzsz";
  TempDir remote, local;
  const std::string file = everyByteValue(3 << 20);
  remote.write("FILES.ZIP", file);
  if (!serve(std::string(rawTerminal) + "cd " + remote.path() + " && sz -q FILES.ZIP; echo $? > sz.status; sleep 1; read line; printf '|back|'; sleep 30"))
    GTEST_SKIP() << "needs root and openssh-server";
  start();
  type("ATDT" + number() + "\r");
  ASSERT_NE(readUntil("CONNECT 9600\r\n").find("CONNECT 9600"), std::string::npos);
  {
    LineBridge bridge(*driver);
    const int fd = bridge.programFd();
    ASSERT_GE(fd, 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::dup2(fd, 0);
      ::dup2(fd, 1);
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 2);
      if (::chdir(local.path().c_str()) != 0) ::_exit(126);
      ::execl("/usr/bin/rz", "rz", "-q", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    for (int i = 0; i < 1200 && !remote.exists("sz.status"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    int status = -1;
    for (int i = 0; i < 80 && ::waitpid(pid, &status, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    if (status == -1) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
    }
    EXPECT_EQ(remote.readText("sz.status"), "0\n");
  }
  EXPECT_TRUE(local.readText("FILES.ZIP") == file) << local.readText("FILES.ZIP").size();
  type("go\n");
  EXPECT_NE(readUntil("|back|").find("|back|"), std::string::npos);
  EXPECT_TRUE(driver->carrierPresent());
}

}  // namespace
}  // namespace dorv
