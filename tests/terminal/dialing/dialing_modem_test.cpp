// The dialing engine against the built-in modem, on the real clock: the modem's own
// answers for a board that connects, a closed port, a board that never answers and a
// name that is no host end the attempts as they would with a modem on a phone line.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dialing_rig.h"
#include "telnet_test_server.h"
#include "terminal/serial/telnet_modem.h"
#include "unanswered_listener.h"

namespace dorv {
namespace {

struct ModemDialTest : ::testing::Test {
  SystemClock clock;
  ScriptedKeys script;
  Keyboard keyboard{script};
  Screen screen;
  Console console{screen};
  WindowLibrary windows{console, keyboard, clock};
  InputWidgets widgets{windows, EditorStyle::terminal};
  PortsConfig ports;
  TelnetTestServer server;
  demobbs::UnansweredListener silent;
  // The resolver gives an empty address list for "nowhere", so the failed lookup is the same on
  // every machine and needs no name service. Other hosts go through resolveByName.
  SerialDriver driver{clock, [this](int) {
                        return std::make_unique<TelnetModem>(
                            clock, ports, [](const std::string& host, uint16_t port) {
                              return host == "nowhere" ? std::vector<SocketAddress>{} : resolveByName(host, port);
                            });
                      }};
  DriverModemLine<SerialDriver> modemLine{driver};
  DriverByteSink<SerialDriver> sink{driver};
  CallState flags;
  ModemStringSender sender{sink, clock, console, flags.localEcho};
  ConfigRecord config = ConfigRecord::defaults();
  DefaultLineSettings lineDefaults{1200, 0, 1, 8, false};
  DirectoryState directory;
  RecordingLog log;
  testing::RecordingSpeaker speaker{clock};
  testing::CountingStatus status;
  DialingEngine engine{windows, widgets, modemLine, sender, config, lineDefaults, flags,
                       directory, log, speaker, status};

  ModemDialTest() {
    std::string error;
    EXPECT_TRUE(silent.listen(0, error)) << error;
    // The keys here are bare digits while the tests dial with a hyphen: "555-1234" has to reach
    // the modem's table as "5551234" to find the server.
    ports.dial["5551234"] = server.address();
    ports.dial["5550001"] = "127.0.0.1:1";
    // The listener was opened on port 0, which lets the system pick a free port, so its number can
    // be read only after listen has run.
    ports.dial["5550002"] = "127.0.0.1:" + std::to_string(silent.port());
    ports.dial["5550003"] = "nowhere";
    // The modem gives up on an unanswered call after 2 seconds.
    config.dialPrefix = "ATS7=2DT";
    // Kept well above the 2 in S7, so that the modem's own answer ends an unanswered call before
    // the engine's limit does.
    config.dialTime = 15;
    // The clock is real here, so a pause between attempts would be time the test run actually
    // spends waiting.
    config.redialPause = 0;
    config.soundsOn = false;
    // The port opens at 2400 while the entries ask for 1200, so the speed in the expected log line
    // cannot come from this call.
    EXPECT_TRUE(driver.openPort(1, 2400, 0x03));
  }

  // Overwrites entry 1 on each call and makes a single attempt, outside the queue. The redial
  // window it opens is not closed here, so a test that dials again restores the screen first.
  DialOutcome dial(const char* name, const char* number) {
    DialEntry& e = directory.table.entry(1);
    e.name = name;
    e.phoneNumber = number;
    e.baudRate = 1200;
    e.autoBaud = true;
    engine.openRedialWindow();
    return engine.dialAttempt(1);
  }
};

TEST_F(ModemDialTest, TheDemoNumberConnectsAtTheEntrysSpeed) {
  EXPECT_EQ(dial("Demo Board", "555-1234"), DialOutcome::connect);
  // Checks the far end as well: the connect result has to come from a call that reached the
  // server.
  EXPECT_TRUE(server.waitForCaller());
  EXPECT_EQ(log.lines, std::vector<std::string>{"Connected To: Demo Board At 1200 Baud"});
  EXPECT_TRUE(driver.carrierPresent());
}

struct FailureCase {
  const char* number;
  const char* result;
};

TEST_F(ModemDialTest, CallsThatFailShowTheModemsAnswer) {
  // Each number leads to a different failure through the dial table: 5550001 to port 1, where the
  // connection is refused, 5550002 to the listener that never answers, and 5550003 to the name
  // without an address.
  const FailureCase cases[] = {
      {"555-0001", "BUSY"},
      {"555-0002", "NO CARRIER"},
      {"555-0003", "NO DIALTONE"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dial("Failing", c.number), DialOutcome::cycle) << c.number;
    EXPECT_EQ(engine.lastResult(), c.result) << c.number;
    // Takes down the window opened by dial(), so that saved screens don't pile up from one case to
    // the next.
    windows.restoreScreen();
  }
  EXPECT_TRUE(log.lines.empty());
  EXPECT_FALSE(driver.carrierPresent());
}

TEST_F(ModemDialTest, ATaggedRunPassesARefusedEntryAndConnectsToTheBoard) {
  DialEntry& refused = directory.table.entry(1);
  refused.name = "Closed Port";
  refused.phoneNumber = "555-0001";
  DialEntry& board = directory.table.entry(2);
  board.name = "Demo Board";
  board.phoneNumber = "555-1234";
  board.dataFile = "LOOPBACK";
  board.password = "secret";
  for (int n : {1, 2}) {
    directory.table.entry(n).tagged = 1;
    directory.table.entry(n).baudRate = 1200;
  }
  // The copy is taken once both tags are set. A 0 found in it after the run therefore shows that
  // the engine cleared the saved tag too, not just the one in the table.
  directory.savedTags.takeFrom(directory.table);
  config.bbsDataPath = "boards";

  const DialRunResult result = engine.runDialQueue(1);
  EXPECT_EQ(result.outcome, DialOutcome::connect);
  EXPECT_EQ(result.entry, 2);
  EXPECT_EQ(result.screenDatabase, "LOOPBACK");
  EXPECT_EQ(result.screenDatabasePath, "boards/LOOPBACK");
  EXPECT_EQ(result.password, "secret");
  // One attempt for the refused entry 1 and one for entry 2, which connects and ends the run.
  EXPECT_EQ(engine.attemptCount(), 2);
  EXPECT_EQ(directory.table.entry(2).tagged, 0);
  // The saved tags count from 0, so index 1 belongs to entry 2.
  EXPECT_EQ(directory.savedTags.tags[1], 0);
  EXPECT_EQ(directory.table.entry(1).tagged, 1) << "the refused entry stays tagged";
  EXPECT_EQ(log.lines, std::vector<std::string>{"Connected To: Demo Board At 1200 Baud"});
  EXPECT_TRUE(server.waitForCaller());
}

}  // namespace
}  // namespace dorv
