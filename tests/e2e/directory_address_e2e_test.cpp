// A whole address as a dialing directory entry's number, typed in the real dorvterm's
// entry editor: it dials the board on 127.0.0.1, the phone file keeps its layout (the
// address's first 15 characters in the number field, the whole in DorvTerm.ADR beside
// it), and the entry keeps its address after another tool has sorted the records.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "demo_board_process.h"
#include "dorvterm_exit.h"
#include "dorvterm_screen.h"
#include "shared/config/config_file.h"
#include "shared/config/config_record.h"
#include "support/blank_dial_table.h"
#include "support/pty_session.h"
#include "support/temp_dir.h"
#include "support/terminal_keys.h"
#include "terminal/dialing/phone_file.h"

namespace dorv::test {
namespace {

using namespace std::chrono_literals;
namespace keys = terminalKeys;

struct DirectoryAddressE2eTest : ::testing::Test {
  TempDir dir;
  DemoBoardProcess board;

  void SetUp() override {
    ConfigRecord record = ConfigRecord::defaults();
    record.phoneDirPath = dir.path();
    record.defaultPhoneFile = "DorvTerm";
    record.redialPause = 1;
    ASSERT_EQ(writeConfigFile(record, dir.path()), 0);
    dir.write("dorvterm.ports", "COM1 = modem\n");
    DialTable table = blankDialTable();
    table.entry(1).name = "Alpha Board";
    table.entry(1).phoneNumber = "555-0001";
    table.entry(2).name = "Bravo Board";
    table.entry(2).phoneNumber = "555-0002";
    ASSERT_TRUE(writePhoneFile(dir.file("DorvTerm.FON"), table));
  }
  PtyOptions options() const {
    PtyOptions o;
    o.workingDirectory = dir.path();
    o.timeout = 20000ms;
    return o;
  }
  std::string address() const { return "telnet://127.0.0.1:" + std::to_string(board.port()); }
  // The records in the order of their names, last first, as a sorting tool would leave
  // them: the entries used come first, the empty ones after.
  void sortRecordsByNameDescending() const {
    const std::vector<uint8_t> bytes = dir.read("DorvTerm.FON");
    std::vector<DialEntryBytes> records(dialLimit);
    for (int n = 0; n < dialLimit; ++n)
      std::copy_n(bytes.begin() + n * static_cast<std::ptrdiff_t>(dialEntrySize), dialEntrySize, records[n].begin());
    auto nameOf = [](const DialEntryBytes& r) { return std::string(r.begin() + 1, r.begin() + 1 + r[0]); };
    std::stable_sort(records.begin(), records.end(), [&](const DialEntryBytes& a, const DialEntryBytes& b) {
      const std::string na = nameOf(a), nb = nameOf(b);
      if (na.empty() != nb.empty()) return !na.empty();
      return na > nb;
    });
    std::vector<uint8_t> sorted;
    for (const DialEntryBytes& r : records) sorted.insert(sorted.end(), r.begin(), r.end());
    dir.write("DorvTerm.FON", std::span<const uint8_t>(sorted));
  }
};

TEST_F(DirectoryAddressE2eTest, ATypedTelnetAddressDialsTheBoardAndSurvivesASort) {
  {
    PtySession pty({DORVTERM}, options());
    ASSERT_NO_FATAL_FAILURE(waitForStatusLine(pty));
    pty.send(keys::alt('d'));
    ASSERT_TRUE(pty.waitForText("Bravo Board")) << pty.screenText();
    pty.send(keys::end);  // the first empty entry, 3
    pty.send("e");
    ASSERT_TRUE(pty.waitForText("[ EDIT ]")) << pty.screenText();
    pty.send("Zulu Board\r" + address() + "\r\r\r\r\r");
    // Speed, parity, data bits, stop bits, autobaud: each list keeps the entry's value.
    for (const char* title : {"[BAUD]", "[PARITY]", "[DATABITS]", "[STOPBITS]", "[AUTOBAUD]"}) {
      ASSERT_TRUE(pty.waitForText(title)) << pty.screenText();
      pty.send(keys::enter);
    }
    ASSERT_TRUE(pty.waitUntil([&] { return !showing(pty, "[ EDIT ]"); })) << pty.screenText();
    // The list's number column holds the first 15 characters; the row keeps its memo column.
    EXPECT_TRUE(showing(pty, "Zulu Board           " + address().substr(0, 15) + " ")) << pty.screenText();
    // The frames of the list stay whole.
    EXPECT_EQ(pty.glyphAt(74, 10), U'│') << pty.screenText();

    // The editor shows the whole address again, cut inside its window.
    pty.send("e");
    ASSERT_TRUE(pty.waitForText("[ EDIT ]")) << pty.screenText();
    EXPECT_TRUE(showing(pty, "Tel. no.  : " + address().substr(0, 20))) << pty.screenText();
    EXPECT_EQ(pty.glyphAt(55, 8), U'│') << pty.screenText();
    pty.send(keys::esc);
    pty.send(std::string(5, '\r'));
    for (int i = 0; i < 5; ++i) pty.send(keys::esc);
    ASSERT_TRUE(pty.waitUntil([&] { return !showing(pty, "[ EDIT ]") && showing(pty, "Zulu Board"); }))
        << pty.screenText();

    pty.send(keys::enter);  // dial it
    ASSERT_TRUE(pty.waitForText("Welcome to The Loopback Board")) << pty.screenText();
    ASSERT_TRUE(pty.waitUntil([&] { return pty.rowText(25).find(" Online ") != std::string::npos; }));
    exitDorvterm(pty);
  }
  const std::vector<uint8_t> bytes = dir.read("DorvTerm.FON");
  ASSERT_EQ(bytes.size(), phoneFileSize);
  EXPECT_EQ(bytes[2 * dialEntrySize + 21], 15) << "the number field holds its 15 characters";
  EXPECT_NE(dir.readText("DorvTerm.ADR").find("Zulu Board\t" + address().substr(0, 15) + "\t" + address() + "\n"),
            std::string::npos)
      << dir.readText("DorvTerm.ADR");

  sortRecordsByNameDescending();  // Zulu, Bravo, Alpha
  PtySession pty({DORVTERM}, options());
  ASSERT_NO_FATAL_FAILURE(waitForStatusLine(pty));
  pty.send(keys::alt('d'));
  ASSERT_TRUE(pty.waitForText("Zulu Board")) << pty.screenText();
  EXPECT_NE(pty.rowText(6).find("  1  Zulu Board"), std::string::npos) << "the first entry now\n" << pty.screenText();
  pty.send(keys::enter);
  ASSERT_TRUE(pty.waitForText("Welcome to The Loopback Board")) << pty.screenText();
  exitDorvterm(pty);
}

}  // namespace
}  // namespace dorv::test
