#include "terminal/serial/serial_device.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "support/pty_device.h"
#include "support/temp_dir.h"
#include "terminal/serial/line_bridge.h"
#include "terminal/serial/port_lines.h"
#include "terminal/serial/serial_driver.h"
#include "terminal/serial/stepped_clock.h"

namespace dorv {
namespace {

// A pseudo-terminal pair: the driver opens the slave by name, the test plays the far
// end on the master.
struct PtyFixture : ::testing::Test {
  SystemClock clock;
  int master = -1;
  // Stays open for the whole test. On Linux, reads from the master fail once no descriptor of the
  // slave is open, which would otherwise happen whenever the driver closes its port.
  int slave = -1;
  std::string path;
  std::unique_ptr<SerialDriver> driver;

  void SetUp() override {
    char name[256];
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    path = name;
    driver = std::make_unique<SerialDriver>(clock, [this](int) { return std::make_unique<SerialDevice>(clock, path); });
  }
  void TearDown() override {
    // The driver goes first, while both ends of the pair still exist.
    driver.reset();
    ::close(slave);
    ::close(master);
  }
  // Reads until at least n bytes have come. If two seconds pass without data it returns what it
  // has, so the caller's comparison fails and shows the partial text.
  std::string readMaster(size_t n) {
    std::string got;
    while (got.size() < n) {
      pollfd p{master, POLLIN, 0};
      if (::poll(&p, 1, 2000) <= 0) break;
      char buf[256];
      ssize_t r = ::read(master, buf, sizeof buf);
      if (r <= 0) break;
      got.append(buf, static_cast<size_t>(r));
    }
    return got;
  }
};

TEST_F(PtyFixture, SpeedAndFramingAreSetAndReadBack) {
  ASSERT_TRUE(driver->openPort(1, 1200, 0x07)) << driver->openFailure();
  termios t{};
  // Both descriptors refer to one terminal, so the test's own slave shows the settings the driver
  // made through its own.
  ASSERT_EQ(::tcgetattr(slave, &t), 0);
  EXPECT_EQ(::cfgetospeed(&t), speed_t{B1200});
  EXPECT_TRUE(t.c_cflag & CSTOPB);
  EXPECT_FALSE(t.c_lflag & ICANON);
  // Every field starts with a value other than the expected one, so a field the read-back left
  // alone would be noticed.
  LineSettings s{0, 7, 1, 1};
  ASSERT_TRUE(driver->readBackLineSettings(s));
  EXPECT_EQ(s.baudRate, 1200);
  EXPECT_EQ(s.dataBits, 8);
  EXPECT_EQ(s.stopBits, 2);
  EXPECT_EQ(s.parity, 0);

  // A pseudo-terminal always runs 8 bits without parity, so of 1Bh and 0Ah it keeps the
  // speed and the stop bits; what the read-back reports is what the line really does.
  ASSERT_TRUE(driver->openPort(1, 2400, 0x1B));
  ASSERT_TRUE(driver->readBackLineSettings(s));
  EXPECT_EQ(s.baudRate, 2400);
  EXPECT_EQ(s.stopBits, 1);
}

TEST_F(PtyFixture, NineteenThousandTwoHundredOpensAt9600) {
  ASSERT_TRUE(driver->openPort(1, 19200, 0x03));
  LineSettings s{19200, 8, 1, 0};
  ASSERT_TRUE(driver->readBackLineSettings(s));
  EXPECT_EQ(s.baudRate, 9600);
}

TEST_F(PtyFixture, BytesBothWays) {
  ASSERT_TRUE(driver->openPort(1, 9600, 0x03));
  EXPECT_TRUE(driver->carrierPresent());  // no modem lines: carrier present
  for (char c : std::string("AT\r")) driver->sendByte(static_cast<uint8_t>(c));
  driver->flushOutput();
  EXPECT_EQ(readMaster(3), "AT\r");
  // The XOFF in the middle is taken out of the stream, which leaves eight bytes to read, and the
  // 'm' after it clears the XOFF state again.
  std::string reply = "OK\r\n\x13more";
  ASSERT_EQ(::write(master, reply.data(), reply.size()), static_cast<ssize_t>(reply.size()));
  std::string got;
  while (got.size() < 8 && driver->waitForByte(2000)) got.push_back(static_cast<char>(driver->receiveByte()));
  EXPECT_EQ(got, "OK\r\nmore");
  EXPECT_FALSE(driver->xoffReceived());
}

TEST_F(PtyFixture, CloseAndReopenKeepWorking) {
  ASSERT_TRUE(driver->openPort(1, 9600, 0x03));
  driver->closePort();
  ASSERT_TRUE(driver->openPort(1, 2400, 0x03));
  driver->sendByte('x');
  driver->flushOutput();
  EXPECT_EQ(readMaster(1), "x");
}

TEST_F(PtyFixture, BridgeGivesAProgramThePseudoTerminalsBytesRaw) {
  ASSERT_TRUE(driver->openPort(1, 9600, 0x03));
  {
    // While the bridge exists, received bytes go to the program's descriptor and not to the
    // driver. The end of the block destroys it, and the driver receives again.
    LineBridge bridge(*driver);
    ASSERT_GE(bridge.programFd(), 0);
    ASSERT_EQ(::write(master, "zm\x13", 3), 3);
    char buf[8];
    pollfd p{bridge.programFd(), POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 2000), 1);
    ASSERT_EQ(::read(bridge.programFd(), buf, sizeof buf), 3);  // raw: XOFF included
    EXPECT_FALSE(driver->byteAvailable());
  }
  ASSERT_EQ(::write(master, "ok", 2), 2);
  ASSERT_TRUE(driver->waitForByte(2000));
  EXPECT_EQ(driver->receiveByte(), 'o');
}

// A device whose bytes the driver has already taken gets them to the program first;
// what the program left unread is not received afterwards.
TEST_F(PtyFixture, ADeviceWithTakenBytesIsBridgedAndWhatTheProgramLeftIsDropped) {
  ASSERT_TRUE(driver->openPort(1, 9600, 0x03));
  ASSERT_EQ(::write(master, "early", 5), 5);
  ASSERT_TRUE(driver->waitForByte(2000));
  {
    LineBridge bridge(*driver);
    const int fd = bridge.programFd();
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(master, "late|", 5), 5);
    std::string got;
    // The bytes taken earlier and the new ones may arrive in separate reads, so it reads on until
    // the closing bar.
    while (!got.ends_with("|")) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 2000) != 1) break;
      char buf[16];
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<size_t>(n));
    }
    EXPECT_EQ(got, "earlylate|");
  }
  {
    LineBridge bridge(*driver);
    ASSERT_GE(bridge.programFd(), 0);
    ASSERT_EQ(::write(master, "left", 4), 4);
    pollfd p{bridge.programFd(), POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 2000), 1);  // passed on to the program, which never reads it
  }
  ASSERT_EQ(::write(master, "ok", 2), 2);
  ASSERT_TRUE(driver->waitForByte(2000));
  // An 'l' here would mean that the unread "left" had come back to the driver.
  EXPECT_EQ(driver->receiveByte(), 'o');
}

TEST_F(PtyFixture, PortsFileNamesWhatEachPortIs) {
  PortsConfig ports;
  // The table counts from zero: com[1] is the port opened as number 2. com[0] keeps its default,
  // which gives the built-in modem.
  ports.com[1] = path;
  SerialDriver fromFile(clock, portLines(clock, ports));
  ASSERT_TRUE(fromFile.openPort(2, 2400, 0x03));
  EXPECT_TRUE(fromFile.carrierPresent());  // the pty: no modem lines
  fromFile.sendByte('d');
  fromFile.flushOutput();
  EXPECT_EQ(readMaster(1), "d");
  ASSERT_TRUE(fromFile.openPort(1, 1200, 0x03));  // COM1: the built-in modem
  EXPECT_FALSE(fromFile.carrierPresent());
  fromFile.sendByte('A');
  fromFile.sendByte('T');
  // No flush is needed here: waitForByte sends what was gathered before it waits.
  fromFile.sendByte('\r');
  std::string got;
  while (!got.ends_with("OK\r\n") && fromFile.waitForByte(2000)) got.push_back(static_cast<char>(fromFile.receiveByte()));
  EXPECT_EQ(got, "AT\r\r\nOK\r\n");
}

TEST(SerialDevice, MissingDeviceFailsWithTheReason) {
  SystemClock clock;
  SerialDriver driver(clock, [&](int) { return std::make_unique<SerialDevice>(clock, "/dev/no-such-tty"); });
  EXPECT_FALSE(driver.openPort(2, 2400, 0x03));
  EXPECT_NE(driver.openFailure().find("/dev/no-such-tty"), std::string::npos);
  // /dev/null can be opened but is no terminal, so this reaches a later check than the missing
  // device does.
  SerialDriver notTty(clock, [&](int) { return std::make_unique<SerialDevice>(clock, "/dev/null"); });
  EXPECT_FALSE(notTty.openPort(2, 2400, 0x03));
  EXPECT_NE(notTty.openFailure().find("not a serial line"), std::string::npos);
}

// A device set to come back, behind a link as a USB adapter's name is: pulled out, it
// is reported once; it is looked for again at most once a second on the driver's clock,
// and opened with the settings it had when it is there again.
struct ComingBack : ::testing::Test {
  SteppedClock clock;
  TempDir dir;
  test::PtyDevice device{std::filesystem::path(dir.path()) / "ttyUSB-adapter"};

  std::unique_ptr<SerialDriver> driverFor(const std::string& reopen) {
    ports = parsePortsFile("COM2 = " + device.path() + "\nCOM2 REOPEN = " + reopen + "\n");
    return std::make_unique<SerialDriver>(clock, portLines(clock, ports));
  }
  // What the driver received, until it holds n bytes or 5 seconds have gone by.
  static std::string received(SerialDriver& driver, std::size_t n) {
    std::string got;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (got.size() < n && std::chrono::steady_clock::now() < end) {
      if (driver.byteAvailable())
        got.push_back(static_cast<char>(driver.receiveByte()));
      else
        ::usleep(1000);
    }
    return got;
  }
  static bool eventually(const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > end) return false;
      ::usleep(1000);
    }
    return true;
  }

  PortsConfig ports;
};

TEST_F(ComingBack, ADeviceThatGoesAwayIsOpenedAgainWithItsSettings) {
  auto driver = driverFor("on");
  ASSERT_TRUE(driver->openPort(2, 2400, 0x07)) << driver->openFailure();
  device.write("one");
  EXPECT_EQ(received(*driver, 3), "one");
  EXPECT_EQ(driver->checkLine(), LineChange::none);

  device.goAway();
  ASSERT_TRUE(eventually([&] { return driver->line()->lost(); }));
  EXPECT_EQ(driver->checkLine(), LineChange::lost);
  EXPECT_TRUE(driver->lineAway());
  EXPECT_FALSE(driver->carrierPresent());
  driver->sendByte('x');
  driver->flushOutput();  // dropped at once, no wait for a line that is not there
  EXPECT_EQ(driver->checkLine(), LineChange::none);
  clock.advance(SerialDriver::reopenMillis);
  EXPECT_EQ(driver->checkLine(), LineChange::none);  // looked for: not there yet

  device.comeBack();
  clock.advance(SerialDriver::reopenMillis - 1);
  EXPECT_EQ(driver->checkLine(), LineChange::none);  // not a second since the last look
  clock.advance(1);
  ASSERT_EQ(driver->checkLine(), LineChange::back);
  EXPECT_FALSE(driver->lineAway());
  const termios modes = device.modes();
  EXPECT_EQ(::cfgetospeed(&modes), speed_t{B2400});
  EXPECT_TRUE(modes.c_cflag & CSTOPB);
  EXPECT_FALSE(modes.c_lflag & ICANON);
  EXPECT_TRUE(driver->carrierPresent());

  device.write("two");
  EXPECT_EQ(received(*driver, 3), "two");
  driver->sendByte('y');
  driver->flushOutput();
  EXPECT_EQ(device.read(1), "y");
  EXPECT_EQ(driver->checkLine(), LineChange::none);
}

// The read that finds the device gone makes only a device set to come back lost;
// either way the read returns nothing.
TEST_F(ComingBack, OnlyADeviceSetToComeBackReportsItselfLost) {
  for (bool comesBack : {false, true}) {
    device.comeBack();
    SerialDevice line(clock, device.path(), comesBack);
    std::string reason;
    ASSERT_TRUE(line.open(2400, 0x03, reason)) << reason;
    device.goAway();
    uint8_t buffer[16];
    EXPECT_EQ(line.receive(buffer, sizeof buffer, 1000), 0u);
    EXPECT_EQ(line.lost(), comesBack);
    EXPECT_EQ(line.receive(buffer, sizeof buffer, 0), 0u);
    EXPECT_EQ(line.lost(), comesBack);
  }
}

}  // namespace
}  // namespace dorv
