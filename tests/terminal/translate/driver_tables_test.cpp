// The editor's and the loader's tables connected to the serial driver: every change
// acts on the bytes the driver receives and sends.
#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"
#include "support/fake_line.h"
#include "terminal/serial/serial_driver.h"
#include "terminal/translate/translation_files.h"

namespace dorv {
namespace {

// Connects a real SerialDriver to a fake line, with the table and flag adapters acting on that
// same driver. The members depend on one another in the order they are declared.
struct DriverTablesTest : ::testing::Test {
  VirtualClock clock;
  FakeLine line{clock};
  SerialDriver driver{clock, FakeLine::factory(line)};
  DriverIncomingTable<SerialDriver> incoming{driver};
  DriverOutgoingTable<SerialDriver> outgoing{driver};
  DriverTranslationFlags<SerialDriver> flags{driver};

  // Done here and not in a constructor, because ASSERT_TRUE returns from the function and a
  // constructor does not allow that.
  void SetUp() override { ASSERT_TRUE(driver.openPort(1, 2400, 0x03)); }

  std::string received() {
    std::string bytes;
    while (driver.byteAvailable()) bytes.push_back(static_cast<char>(driver.receiveByte()));
    return bytes;
  }
};

TEST_F(DriverTablesTest, LoadedTablesTranslateWhatTheDriverReceivesAndSends) {
  TempDir dir;
  std::string in(256, '\0'), out(256, '\0');
  // Both tables start by mapping each byte to itself, so the single entry changed in each accounts
  // for any difference seen.
  for (int i = 0; i < 256; ++i) in[static_cast<std::size_t>(i)] = out[static_cast<std::size_t>(i)] = static_cast<char>(i);
  in['a'] = '@';
  out['k'] = 'K';
  dir.write("Dorvkeym.in", in);
  dir.write("Dorvkeym.out", out);
  loadTranslationTables(dir.path(), incoming, outgoing);

  line.deliver("abc");
  EXPECT_EQ(received(), "abc");  // both flags off
  flags.setIncoming(true);
  flags.setOutgoing(true);
  line.deliver("abc");
  EXPECT_EQ(received(), "@bc");
  driver.sendByte('k');
  driver.sendByte('a');
  driver.flushOutput();
  EXPECT_EQ(line.takeSent(), "Ka");
}

TEST_F(DriverTablesTest, AnIncomingEntryMappingToXoffActsAsXoff) {
  incoming.setEntry('A', SerialDriver::xoff);
  flags.setIncoming(true);
  line.deliver("A");
  // The bytes are not needed; the call makes the driver take in the A, which must be translated
  // before the check for XOFF.
  received();
  EXPECT_TRUE(driver.xoffReceived());
}

}  // namespace
}  // namespace dorv
