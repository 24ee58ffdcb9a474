// The built-in modem against the local Telnet test server, through the driver.
#include "terminal/serial/telnet_modem.h"

#include <arpa/inet.h>
#include <poll.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>

#include "modem_driver_fixture.h"
#include "telnet_test_server.h"
#include "terminal/serial/line_bridge.h"
#include "terminal/serial/serial_driver.h"
#include "support/deaf_board.h"
#include "support/temp_dir.h"

namespace dorv {
namespace {

constexpr char IAC = '\xFF', DO = '\xFD', WONT = '\xFC', WILL = '\xFB', SB = '\xFA', SE = '\xF0';
constexpr char BINARY = 0, ECHO = 1, SGA = 3, TTYPE = 24, NAWS = 31, NEW_ENVIRON = 39;
std::string s(std::initializer_list<char> bytes) { return std::string(bytes); }

// A resolver the test holds up until it lets go (or a few seconds pass). The lookup
// thread may outlive the test, so it shares the resolver's state.
struct HeldResolver : std::enable_shared_from_this<HeldResolver> {
  std::mutex mutex;
  std::condition_variable released;
  bool go = false;
  std::atomic<bool> done{false};
  bool answered() const { return done.load(); }
  void release() {
    std::lock_guard lock(mutex);
    go = true;
    released.notify_all();
  }
  Resolver resolver() {
    return [self = shared_from_this()](const std::string& host, uint16_t port) {
      {
        std::unique_lock lock(self->mutex);
        self->released.wait_for(lock, std::chrono::seconds(30), [&] { return self->go; });
      }
      self->done = true;
      return resolveByName(host, port);
    };
  }
};

// The modem's guard times, dial time-outs and pacing run on a clock the test moves on
// itself; the network is real (loopback) and is waited for in real time, within bounds.
struct ModemFixture : ModemDriverFixture {
  TelnetTestServer server;
  PortsConfig ports;
  Resolver resolver = resolveByName;

  void start(uint16_t speed = 1200) {
    driver = std::make_unique<SerialDriver>(
        clock, [this](int) { return std::make_unique<TelnetModem>(clock, ports, resolver); });
    ASSERT_TRUE(driver->openPort(1, speed, 0x03));
  }
  // Everything received up to and including needle (or until the real time is up).
  std::string readUntil(std::string_view needle, int timeoutMillis = 5000) {
    std::string got;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMillis);
    while (!got.ends_with(needle) && std::chrono::steady_clock::now() < deadline) {
      if (waitForByte(50)) got.push_back(static_cast<char>(driver->receiveByte()));
    }
    return got;
  }
  // What arrives within millis of real time.
  std::string readFor(int millis) {
    std::string got;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(millis);
    while (std::chrono::steady_clock::now() < deadline) {
      if (!waitForByte(10)) continue;
      while (driver->byteAvailable()) got.push_back(static_cast<char>(driver->receiveByte()));
    }
    return got;
  }
  void dialServer() {
    type("ATDT" + server.address() + "\r");
    std::string got = readUntil("CONNECT");
    ASSERT_NE(got.find("CONNECT"), std::string::npos) << got;
    ASSERT_TRUE(server.waitForCaller());
    readUntil("\r\n", 1000);
  }
};

TEST_F(ModemFixture, ConnectReportsThePortSpeedAndCarrier) {
  start(1200);
  EXPECT_FALSE(driver->carrierPresent());
  type("ATDT" + server.address() + "\r");
  EXPECT_EQ(readUntil("CONNECT 1200\r\n"), "ATDT" + server.address() + "\r\r\nCONNECT 1200\r\n");
  EXPECT_TRUE(driver->carrierPresent());
}

TEST_F(ModemFixture, NegotiationAnswersOnTheWire) {
  server.setGreeting(s({IAC, WILL, ECHO, IAC, WILL, SGA, IAC, DO, BINARY, IAC, DO, TTYPE, IAC, DO, NAWS,
                        IAC, DO, NEW_ENVIRON, IAC, SB, TTYPE, 1, IAC, SE}) +
                     "Welcome");
  start(2400);
  dialServer();
  EXPECT_NE(readUntil("Welcome").find("Welcome"), std::string::npos);
  const std::string expected[] = {
      s({IAC, DO, ECHO}),
      s({IAC, DO, SGA}),
      s({IAC, WILL, BINARY}),
      s({IAC, WILL, TTYPE}),
      s({IAC, WILL, NAWS, IAC, SB, NAWS, 0, 80, 0, 24, IAC, SE}),
      s({IAC, WONT, NEW_ENVIRON}),
      s({IAC, SB, TTYPE, 0}) + "ANSI" + s({IAC, SE}),
  };
  ASSERT_TRUE(server.waitForReceived(expected[6]));
  for (const std::string& e : expected) {
    EXPECT_NE(server.received().find(e), std::string::npos) << testing::PrintToString(e);
  }
}

TEST_F(ModemFixture, IacEscapingAndCrNulBothWays) {
  start();
  dialServer();
  server.send(s({'a', IAC, IAC, 'b', '\r', 0, 'c', '|'}));
  EXPECT_EQ(readUntil("|"), s({'a', IAC, 'b', '\r', 'c', '|'}));
  type(s({'x', IAC, 'y', '\r', 'z'}));
  ASSERT_TRUE(server.waitForReceived("z"));
  EXPECT_EQ(server.received(), s({'x', IAC, IAC, 'y', '\r', 0, 'z'}));

  // Binary both ways: CR goes alone and CR NUL arrives as it is.
  server.clearReceived();
  server.send(s({IAC, DO, BINARY, IAC, WILL, BINARY}));
  ASSERT_TRUE(server.waitForReceived(s({IAC, WILL, BINARY})));
  server.send(s({'\r', 0, '|'}));
  EXPECT_EQ(readUntil("|"), s({'\r', 0, '|'}));
  server.clearReceived();
  type("\rq");
  ASSERT_TRUE(server.waitForReceived("q"));
  EXPECT_EQ(server.received(), "\rq");
}

TEST_F(ModemFixture, RefusedCallIsBusy) {
  // A socket bound but not listening: connections to it are refused.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  start();
  type("ATDT127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "\r");
  EXPECT_NE(readUntil("\r\nBUSY\r\n").find("\r\nBUSY\r\n"), std::string::npos);
  EXPECT_FALSE(driver->carrierPresent());
  ::close(fd);
  type("AT\r");
  EXPECT_NE(readUntil("OK").find("OK"), std::string::npos);
}

TEST_F(ModemFixture, UnresolvableNameHasNoDialtone) {
  resolver = [](const std::string&, uint16_t) { return std::vector<SocketAddress>{}; };
  start();
  type("ATDTno.such.board.invalid\r");
  EXPECT_NE(readUntil("\r\nNO DIALTONE\r\n").find("\r\nNO DIALTONE\r\n"), std::string::npos);
  type("ATDT5551234\r");  // a number that is not in the phonebook
  EXPECT_NE(readUntil("\r\nNO DIALTONE\r\n").find("\r\nNO DIALTONE\r\n"), std::string::npos);
}

TEST_F(ModemFixture, PhonebookNumberDialsItsHost) {
  ports.dial["5551234"] = server.address();
  start();
  type("ATDT 555-1234\r");
  EXPECT_NE(readUntil("CONNECT 1200").find("CONNECT 1200"), std::string::npos);
  EXPECT_TRUE(server.waitForCaller());
}

TEST_F(ModemFixture, FarEndClosingIsNoCarrier) {
  start();
  dialServer();
  server.send("bye");
  server.hangUp();
  std::string got = readUntil("NO CARRIER\r\n");
  EXPECT_EQ(got, "bye\r\nNO CARRIER\r\n");
  EXPECT_FALSE(driver->carrierPresent());
}

TEST_F(ModemFixture, EscapeWithGuardTimesThenOnlineThenHangUp) {
  start();
  dialServer();
  pass(1000);
  type("+");  // a lone "+" that could have begun a sequence
  pass(1000);
  type("+++");  // a second of silence after it: a sequence of its own
  // Before the guard time after it has passed, still on line.
  pass(999);
  EXPECT_EQ(readFor(100), "");
  pass(1);
  EXPECT_EQ(readUntil("OK\r\n"), "\r\nOK\r\n");
  EXPECT_TRUE(driver->carrierPresent());
  ASSERT_TRUE(server.waitForReceived("++++"));

  // In command mode the far end's data waits; commands do not reach it.
  server.send("held");
  type("AT\r");
  EXPECT_EQ(readUntil("OK\r\n"), "AT\r\r\nOK\r\n");
  type("ATO\r");
  std::string got = readUntil("held");
  EXPECT_EQ(got, "ATO\r\r\nCONNECT 1200\r\nheld");
  type("data");
  ASSERT_TRUE(server.waitForReceived("data"));
  EXPECT_EQ(server.received(), "++++data");

  pass(1000);
  type("+++");
  pass(1000);
  EXPECT_EQ(readUntil("OK\r\n"), "\r\nOK\r\n");
  type("ATH0\r");
  EXPECT_EQ(readUntil("OK\r\n"), "ATH0\r\r\nOK\r\n");
  EXPECT_FALSE(driver->carrierPresent());
  EXPECT_TRUE(server.waitForCallerGone());
}

// The board keeps sending and nobody reads, so the ring and everything behind it fill:
// the guard times still run, "+++" still returns to command mode and ATH0 hangs up,
// instead of both reaching the board as data.
TEST_F(ModemFixture, EscapeAndHangUpWorkWhileTheRingIsFull) {
  start();
  dialServer();
  const std::string flood(8 << 20, 'x');
  server.send(flood);
  pass(1000);
  type("+++");
  pass(1000);
  type("ATH0\r");
  EXPECT_TRUE(server.waitForCallerGone());
  EXPECT_FALSE(driver->carrierPresent());
  EXPECT_EQ(server.received(), "+++") << "ATH0 went to the modem, not to the board";
}

TEST_F(ModemFixture, QuietHangUpStillHangsUp) {
  start();
  dialServer();
  pass(1000);
  type("+++");
  pass(1000);
  EXPECT_EQ(readUntil("OK\r\n"), "\r\nOK\r\n");
  type("ATE0Q1H0\r");
  EXPECT_TRUE(server.waitForCallerGone());
  EXPECT_FALSE(driver->carrierPresent());
  EXPECT_EQ(readFor(200), "ATE0Q1H0\r");  // echo was on while it was typed
}

TEST_F(ModemFixture, PlusesWithoutTheGuardTimesAreData) {
  start();
  dialServer();
  type("a+++");  // no silence before
  pass(1200);
  type("b+");
  pass(1200);
  type("++");  // the first "+" too long before
  pass(1200);
  type("c");
  ASSERT_TRUE(server.waitForReceived("a+++b+++c"));
  EXPECT_TRUE(driver->carrierPresent());
  EXPECT_EQ(readFor(200), "");
}

TEST_F(ModemFixture, AnyCharacterWhileDiallingAbortsTheCall) {
  auto held = std::make_shared<HeldResolver>();
  resolver = held->resolver();
  start();
  type("ATDT" + server.address() + "\r");
  // The main loop is not held up by the name being looked up: the lookup is still held.
  EXPECT_FALSE(held->answered());
  EXPECT_EQ(readUntil("\r"), "ATDT" + server.address() + "\r");
  type("x");
  EXPECT_EQ(readUntil("NO CARRIER\r\n"), "\r\nNO CARRIER\r\n");
  held->release();
  EXPECT_EQ(readFor(300), "");
  EXPECT_EQ(server.callers(), 0);
  EXPECT_FALSE(driver->carrierPresent());
}

TEST_F(ModemFixture, DialGivesUpAfterS7Seconds) {
  auto held = std::make_shared<HeldResolver>();
  resolver = held->resolver();
  start();
  type("ATS7=1\r");
  readUntil("OK\r\n");
  type("ATDT" + server.address() + "\r");
  EXPECT_EQ(readUntil("\r"), "ATDT" + server.address() + "\r");
  pass(999);
  EXPECT_EQ(readFor(100), "") << "a second not yet gone";
  pass(1);
  EXPECT_EQ(readUntil("NO CARRIER\r\n"), "\r\nNO CARRIER\r\n");
  held->release();
}

TEST_F(ModemFixture, PaceDeliversNoFasterThanTheSpeed) {
  ports.pace = true;
  start(4800);  // 480 bytes a second
  // The modem's own words are paced too.
  type("ATDT" + server.address() + "\r");
  std::string dialled;
  for (int step = 0; step < 100 && !dialled.ends_with("CONNECT 4800\r\n"); ++step) {
    pass(50);
    dialled += readFor(20);
  }
  ASSERT_TRUE(dialled.ends_with("CONNECT 4800\r\n")) << dialled;
  ASSERT_TRUE(server.waitForCaller());
  const int64_t before = clock.nowMillis();
  server.sendPattern(960);
  ASSERT_TRUE(server.waitUntilSent(5000));
  // The clock moves on in 50 ms steps; each step's bytes are waited for.
  std::string got;
  for (int step = 0; step < 100 && got.size() < 960; ++step) {
    pass(50);
    const size_t due = std::min<size_t>(960, static_cast<size_t>(clock.nowMillis() - before) * 480 / 1000);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (got.size() < due && std::chrono::steady_clock::now() < deadline) {
      if (waitForByte(50)) got.push_back(static_cast<char>(driver->receiveByte()));
    }
  }
  const int64_t took = clock.nowMillis() - before;
  EXPECT_EQ(got.size(), 960u);
  EXPECT_GE(took, 1900) << "960 bytes at 480 a second, less one burst of 50 ms";
  EXPECT_LE(took, 2100);
}

TEST_F(ModemFixture, BurstWhileNobodyReadsArrivesCompleteAndInOrder) {
  start(9600);
  dialServer();
  constexpr size_t total = 10 * 1024 * 1024;
  server.sendPattern(total);
  std::this_thread::sleep_for(std::chrono::seconds(3));
  std::vector<uint8_t> got;
  got.reserve(total);
  std::vector<uint8_t> buffer(4096);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (got.size() < total && std::chrono::steady_clock::now() < deadline) {
    if (!waitForByte(1000)) continue;
    size_t n = driver->receiveBytes(buffer.data(), buffer.size());
    got.insert(got.end(), buffer.begin(), buffer.begin() + static_cast<ptrdiff_t>(n));
  }
  ASSERT_EQ(got.size(), total);
  size_t firstBad = total;
  for (size_t i = 0; i < total && firstBad == total; ++i) {
    if (got[i] != TelnetTestServer::patternByte(i)) firstBad = i;
  }
  EXPECT_EQ(firstBad, total);
}

TEST_F(ModemFixture, BreakGoesAsTheTelnetCommand) {
  start();
  dialServer();
  driver->sendBreak();
  EXPECT_TRUE(server.waitForReceived(s({IAC, '\xF3'})));
}

TEST_F(ModemFixture, ReopenAtAnotherSpeedKeepsTheCall) {
  start(2400);
  dialServer();
  ASSERT_TRUE(driver->openPort(1, 1200, 0x03));
  EXPECT_TRUE(driver->carrierPresent());
  LineSettings settings;
  ASSERT_TRUE(driver->readBackLineSettings(settings));
  EXPECT_EQ(settings.baudRate, 1200);
  driver->closePort();  // DTR stays up: the call too
  ASSERT_TRUE(driver->openPort(1, 2400, 0x03));
  server.send("still");
  EXPECT_EQ(readUntil("still"), "still");
}

// A real board's first bytes: the options it asks for are answered, and what reaches
// the ring is its data with every Telnet command taken out.
TEST_F(ModemFixture, RealBoardOpening) {
  std::ifstream file(DORV_CORPUS_DIR "/boards/enigma-opening.bin", std::ios::binary);
  ASSERT_TRUE(file);
  std::string opening((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::string data;
  for (size_t i = 0; i < opening.size(); ++i) {
    if (opening[i] != IAC) {
      data.push_back(opening[i]);
    } else if (opening[i + 1] == SB) {
      i = opening.find(s({IAC, SE}), i) + 1;
    } else {
      i += opening[i + 1] == IAC ? 1 : 2;
      if (opening[i] == IAC) data.push_back(IAC);
    }
  }
  ASSERT_GT(data.size(), 5000u);
  server.setGreeting(opening + "|end|");
  start(9600);
  dialServer();
  EXPECT_EQ(readUntil("|end|"), data + "|end|");
  for (const std::string& answer : {s({IAC, DO, ECHO}), s({IAC, WILL, BINARY}), s({IAC, DO, BINARY}),
                                    s({IAC, WILL, NAWS, IAC, SB, NAWS, 0, 80, 0, 24, IAC, SE}),
                                    s({IAC, WONT, NEW_ENVIRON}), s({IAC, SB, TTYPE, 0}) + "ANSI" + s({IAC, SE})}) {
    EXPECT_TRUE(server.waitForReceived(answer, 2000)) << testing::PrintToString(answer);
  }
}

TEST_F(ModemFixture, BridgeGivesAProgramTheCallsDataThenHandsItBack) {
  start();
  dialServer();
  {
    LineBridge bridge(*driver);
    int fd = bridge.programFd();
    ASSERT_GE(fd, 0);
    server.send(s({'a', IAC, IAC, 'b', '|'}));
    std::string got;
    while (!got.ends_with("|")) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 3000) <= 0) break;
      char buf[64];
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<size_t>(n));
    }
    EXPECT_EQ(got, s({'a', IAC, 'b', '|'}));
    EXPECT_FALSE(driver->byteAvailable());  // not in the ring
    std::string upload = s({'x', IAC, 'y'}) + std::string(100'000, 'u');
    ASSERT_EQ(::write(fd, upload.data(), upload.size()), static_cast<ssize_t>(upload.size()));
    ASSERT_TRUE(server.waitForReceived(std::string(100'000, 'u')));
    // A far end that never agreed to binary mode is asked for it, both ways, before the
    // program's data; the data's IAC is doubled all the same.
    EXPECT_EQ(server.received(), s({IAC, DO, BINARY, IAC, WILL, BINARY, 'x', IAC, IAC, 'y'}) + std::string(100'000, 'u'));
  }
  server.send("ring again|");
  EXPECT_EQ(readUntil("|"), "ring again|");
  EXPECT_TRUE(driver->carrierPresent());
}

// The program reads first what the terminal had taken and not shown, then what waited
// in the ring, then the line; what it leaves unread goes with the bridge.
TEST_F(ModemFixture, BridgeHandsOverTheTakenBytesFirstAndDropsWhatTheProgramLeft) {
  start();
  dialServer();
  server.send("RING|");
  ASSERT_TRUE(driver->waitForByte(3000));
  auto readFrom = [](int fd, std::string_view end) {
    std::string got;
    while (!got.ends_with(end)) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 3000) <= 0) break;
      char buf[64];
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<size_t>(n));
    }
    return got;
  };
  {
    LineBridge bridge(*driver, {'T', 'A', 'K', 'E', 'N'});
    const int fd = bridge.programFd();
    ASSERT_GE(fd, 0);
    server.send("LINE|");
    EXPECT_EQ(readFrom(fd, "LINE|"), "TAKENRING|LINE|");
    server.send("LEFT|");
    pollfd p{fd, POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 3000), 1);  // passed on, never read
  }
  EXPECT_FALSE(driver->byteAvailable());
  server.send("after|");
  EXPECT_EQ(readUntil("|"), "after|");
}

// With binary mode agreed both ways the bridge asks for nothing: the far end gets the
// program's bytes alone, IAC doubled and CR without NUL.
TEST_F(ModemFixture, BridgeAsksNothingWhereBinaryModeIsInForce) {
  start();
  dialServer();
  server.send(s({IAC, DO, BINARY, IAC, WILL, BINARY}));
  ASSERT_TRUE(server.waitForReceived(s({IAC, DO, BINARY})));
  ASSERT_TRUE(server.waitForReceived(s({IAC, WILL, BINARY})));
  server.send("|");
  readUntil("|");  // the answers are in force on this side too
  server.clearReceived();
  {
    LineBridge bridge(*driver);
    const std::string data = s({'x', '\r', IAC, 'z'});
    ASSERT_EQ(::write(bridge.programFd(), data.data(), data.size()), static_cast<ssize_t>(data.size()));
    ASSERT_TRUE(server.waitForReceived("z"));
  }
  EXPECT_EQ(server.received(), s({'x', '\r', IAC, IAC, 'z'}));
}

TEST_F(ModemFixture, EchoingServerSendsTypedDataBack) {
  server.setEcho(true);
  server.setGreeting(s({IAC, DO, TTYPE, IAC, DO, NAWS}));
  start();
  dialServer();
  type(s({'h', 'i', IAC, '|'}));
  EXPECT_EQ(readUntil("|"), s({'h', 'i', IAC, '|'}));
}

// Every request is answered, but the answers cannot go out: the modem stops reading
// once a bounded queue of them waits, and ends the call with NO CARRIER once the far
// end has taken nothing for the blocked-line time.
TEST(DeafBoardCall, OptionFloodIsBoundedAndTheCallEndsWhenNothingIsTaken) {
  SteppedClock clock;
  PortsConfig ports;
  SerialDriver driver(clock, [&](int) { return std::make_unique<TelnetModem>(clock, ports); });
  ASSERT_TRUE(driver.openPort(1, 9600, 0x03));
  DeafBoard board{5000, size_t{512} << 20};
  for (char c : "ATDT" + board.address() + "\r") driver.sendByte(static_cast<uint8_t>(c));

  std::string got;
  // Waits in real time: the modem's clock moves only when the test moves it.
  auto readSome = [&](int millis) {
    if (driver.armWake()) {
      pollfd p{driver.wakeFd(), POLLIN, 0};
      ::poll(&p, 1, millis);
    }
    driver.disarmWake();
    while (driver.byteAvailable()) got.push_back(static_cast<char>(driver.receiveByte()));
  };
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (got.find("CONNECT") == std::string::npos && std::chrono::steady_clock::now() < deadline) readSome(100);
  ASSERT_NE(got.find("CONNECT"), std::string::npos) << got;

  // Time passes on the modem's clock until the call ends; the board's sending stops
  // with it.
  for (int turn = 0; turn < 200 && driver.carrierPresent(); ++turn) {
    clock.advance(blockedLineMillis);
    driver.line()->interruptReceive();
    readSome(50);
  }
  EXPECT_FALSE(driver.carrierPresent());
  board.waitForEnd();
  for (int turn = 0; turn < 20 && got.find("NO CARRIER") == std::string::npos; ++turn) readSome(100);
  EXPECT_NE(got.find("NO CARRIER"), std::string::npos) << got;
  EXPECT_LT(board.sent(), size_t{64} << 20) << "the modem kept reading a board that takes nothing";
}

TEST(TelnetTestServerProgram, GreetsLogsAndEnds) {
  TempDir dir;
  const std::string base = dir.path();
  {
    std::ofstream greeting(base + "/greeting");
    greeting << "Welcome to the board|";
  }
  // Everything the child needs is made before the fork: it only calls exec.
  const std::string greetingPath = base + "/greeting", portPath = base + "/port", logPath = base + "/log";
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::execl(TELNET_TEST_SERVER_PROGRAM, TELNET_TEST_SERVER_PROGRAM, "--greeting", greetingPath.c_str(),
            "--port-file", portPath.c_str(), "--log", logPath.c_str(), "--seconds", "20",
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  std::string port;
  for (int i = 0; i < 100 && port.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ifstream f(base + "/port");
    f >> port;
  }
  ASSERT_FALSE(port.empty());

  SystemClock clock;
  PortsConfig ports;
  SerialDriver driver(clock, [&](int) { return std::make_unique<TelnetModem>(clock, ports); });
  ASSERT_TRUE(driver.openPort(1, 2400, 0x03));
  auto readUntil = [&](std::string_view needle) {
    std::string got;
    while (!got.ends_with(needle) && driver.waitForByte(3000)) got.push_back(static_cast<char>(driver.receiveByte()));
    return got;
  };
  for (char c : "ATDT127.0.0.1:" + port + "\r") driver.sendByte(static_cast<uint8_t>(c));
  EXPECT_NE(readUntil("CONNECT 2400\r\n").find("CONNECT 2400"), std::string::npos);
  EXPECT_EQ(readUntil("|"), "Welcome to the board|");
  for (char c : std::string("hello")) driver.sendByte(static_cast<uint8_t>(c));
  driver.flushOutput();
  std::string log;
  for (int i = 0; i < 50 && log.find("hello") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream f(base + "/log");
    log.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  EXPECT_EQ(log, "hello");
  ::kill(pid, SIGTERM);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(readUntil("NO CARRIER\r\n"), "\r\nNO CARRIER\r\n");
}

TEST_F(ModemFixture, ARawCallPassesEveryByteUnchangedBothWays) {
  // A Telnet request from the far end is data like any other here: nothing answers it.
  server.setGreeting(s({IAC, DO, TTYPE}));
  start();
  type("ATDTraw://" + server.address() + "\r");
  ASSERT_NE(readUntil("CONNECT 1200\r\n").find("CONNECT 1200"), std::string::npos);
  ASSERT_TRUE(server.waitForCaller());
  EXPECT_EQ(readUntil(s({TTYPE})), s({IAC, DO, TTYPE}));
  server.send(s({'a', IAC, IAC, 'b', '\r', 0, 'c', '|'}));
  EXPECT_EQ(readUntil("|"), s({'a', IAC, IAC, 'b', '\r', 0, 'c', '|'}));
  type(s({'x', IAC, 'y', '\r', 'z'}));
  ASSERT_TRUE(server.waitForReceived("z"));
  EXPECT_EQ(server.received(), s({'x', IAC, 'y', '\r', 'z'}));
}

TEST(DialTarget, NumbersNamesAndPorts) {
  PortsConfig book;
  book.dial["5551234"] = "bbs.example.org:2323";
  struct Case {
    const char* typed;
    const char* host;
    uint16_t port;
  };
  const Case cases[] = {
      {"555-1234", "bbs.example.org", 2323}, {"(555) 1234", "bbs.example.org", 2323},
      {"bbs.example.org", "bbs.example.org", 23}, {"localhost:2323", "localhost", 2323},
      {"[::1]:2000", "::1", 2000}, {"::1", "::1", 23},
  };
  for (const Case& c : cases) {
    auto t = dialTarget(c.typed, book);
    ASSERT_TRUE(t) << c.typed;
    EXPECT_EQ(t->host, c.host);
    EXPECT_EQ(t->port, c.port);
  }
  for (const char* bad : {"5559999", "host:0", "host:65536", "host:x", "[::1", "a b:23", ":23"}) {
    EXPECT_FALSE(dialTarget(bad, book)) << bad;
  }
}

TEST(DialTarget, SshNumbersLeadToSshCalls) {
  PortsConfig book;
  book.dial["5552222"] = "ssh://sysop@bbs.example.org:2222";
  struct Case {
    const char* typed;
    const char* user;
    const char* host;
    uint16_t port;
  };
  const Case cases[] = {
      {"555-2222", "sysop", "bbs.example.org", 2222},
      {"ssh://guest@127.0.0.1:2200", "guest", "127.0.0.1", 2200},
      {"SSH://bbs.example.org", "", "bbs.example.org", 22},
  };
  for (const Case& c : cases) {
    auto t = dialTarget(c.typed, book);
    ASSERT_TRUE(t && t->ssh) << c.typed;
    EXPECT_EQ(t->ssh->user, c.user);
    EXPECT_EQ(t->host, c.host);
    EXPECT_EQ(t->port, c.port);
  }
  EXPECT_FALSE(dialTarget("bbs.example.org", book)->ssh);
  EXPECT_FALSE(dialTarget("ssh://me@host:0", book));
}

TEST(DialTarget, RawAndTelnetAddresses) {
  PortsConfig book;
  book.dial["5553333"] = "raw://gateway.example.org:5000";
  struct Case {
    const char* typed;
    const char* host;
    uint16_t port;
    bool raw;
  };
  const Case cases[] = {
      {"555-3333", "gateway.example.org", 5000, true},
      {"raw://127.0.0.1:2323", "127.0.0.1", 2323, true},
      {"RAW://bbs.example.org", "bbs.example.org", 23, true},
      {"raw://[::1]:4000", "::1", 4000, true},
      {"telnet://bbs.example.org:2323", "bbs.example.org", 2323, false},
      {"Telnet://bbs.example.org/", "bbs.example.org", 23, false},
      {" telnet://[::1]:2000 ", "::1", 2000, false},
  };
  for (const Case& c : cases) {
    auto t = dialTarget(c.typed, book);
    ASSERT_TRUE(t) << c.typed;
    EXPECT_EQ(t->host, c.host) << c.typed;
    EXPECT_EQ(t->port, c.port) << c.typed;
    EXPECT_EQ(t->raw, c.raw) << c.typed;
    EXPECT_FALSE(t->ssh) << c.typed;
  }
  EXPECT_FALSE(dialTarget("bbs.example.org", book)->raw);
  for (const char* bad : {"raw://", "raw://host:0", "raw://host:x", "telnet://", "telnet://a b", "rlogin://host",
                          "http://bbs.example.org", "raw://[::1"}) {
    EXPECT_FALSE(dialTarget(bad, book)) << bad;
  }
}

}  // namespace
}  // namespace dorv
