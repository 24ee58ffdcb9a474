// Runs of plain glyphs inside a whole terminal on fake parts: run() takes them a run at
// a time, turn() one byte a turn; both must leave the same screen, back scroll, capture
// file, printer output, counts, display refreshes and script steps.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "scriptc/source_compiler.h"
#include "terminal_rig.h"

namespace dorv::test {
namespace {

// Where the cursor stood at each refresh the loop asked for.
class RecordedRefreshes final : public DisplayRefresh {
 public:
  explicit RecordedRefreshes(const Screen& screen) : screen_(screen) {}
  void refreshDisplay(bool force) override { calls.emplace_back(force, screen_.cursorRow, screen_.cursorColumn); }
  std::vector<std::tuple<bool, int, int>> calls;

 private:
  const Screen& screen_;
};

// Art lines (colours, CP437 shades and box pieces), plain text lines, lines longer than
// the window, the first byte of a watched string with and without the rest, control
// characters among the glyphs, and hidden text.
std::string mixedPage() {
  std::string page;
  for (int i = 0; i < 400; ++i) {
    switch (i % 6) {
      case 0:
        page += "\x1b[1;3" + std::to_string(1 + i % 7) + ";4" + std::to_string(i % 8) + "m " + std::to_string(i) + " ";
        for (int k = 0; k < 60; ++k) page += static_cast<char>(0xB0 + (k + i) % 3);
        page += "\x1b[0;37m \xB3\xC4\xC5\xDA\xBF\r\n";
        break;
      case 1:
        page += "  " + std::to_string(i) + "  Re: Upgrading to a faster modem      John Smith     12-31-26\r\n";
        break;
      case 2:
        page += std::string(130, static_cast<char>('a' + i % 26)) + "\r\n";  // wraps at the right edge
        break;
      case 3:
        page += "Zebras and Zq stripes, ZqX\x07 with a bell\tand a tab\x06hidden next\r\n";
        break;
      case 4:
        page += "shown \x1b[8mconcealed\x1b[0m shown again \x7f\x01\x02 low glyphs\n\rLF CR order\r\n";
        break;
      default:
        page += "\x1b[2;5H" + std::string(90, 'p') + "\x1b[24;1H\r\n";
        break;
    }
  }
  return page;
}

struct Outcome {
  std::string screen;
  std::vector<std::string> backScroll;
  int backScrollColumn = 0;
  std::string capture;
  std::string printed;
  uint16_t carrierPollCount = 0, clockRefreshCount = 0;
  std::vector<std::tuple<bool, int, int>> refreshes;
  std::string sent;
  bool operator==(const Outcome&) const = default;
};

void compile(const std::string& name, const std::string& source) {
  std::istringstream in(source);
  scriptc::SourceReader reader(in);
  std::vector<uint8_t> code;
  ASSERT_FALSE(scriptc::compileSource(reader, code).has_value());
  TerminalRig::write(name + ".COD", std::string(code.begin(), code.end()));
}

// The page through a fresh terminal with the capture on and the chat watcher set,
// through run() or turn by turn, until the first carrier poll after the line ran dry
// ends it.
Outcome drive(const std::string& page, bool useRun, const std::string& script = {}) {
  TerminalRig rig;
  RecordedRefreshes refreshes(rig.screen);
  rig.display = &refreshes;
  rig.config.soundsOn = false;
  rig.config.captureOn = true;
  rig.config.captureFileName = "CAPTURE.TXT";
  rig.config.chatStrings = {"Zq!", "", "", ""};
  TerminalRig::write("PRINTER.TXT", "");
  rig.ports.lpt = {"PRINTER.TXT", ""};
  rig.config.printerCapture = 1;
  rig.endRequested = [&rig] {
    return rig.line.pending() == 0 && rig.terminal->receivedWaiting() == 0 && !rig.terminal->driver().byteAvailable();
  };
  Outcome out;
  if (!rig.start().running) return out;
  Terminal& t = *rig.terminal;
  if (!script.empty()) {
    compile("RUNS", script);
    EXPECT_TRUE(t.script().startScript("RUNS"));
  }
  rig.line.takeSent();
  refreshes.calls.clear();
  rig.line.deliver(page);
  rig.line.setCarrier(true);
  if (useRun) {
    t.run();
  } else {
    while (!t.state().exitRequested) t.turn();
  }
  out.carrierPollCount = t.state().carrierPollCount;
  out.clockRefreshCount = t.state().clockRefreshCount;
  out.refreshes = refreshes.calls;
  out.sent = rig.line.takeSent();
  for (int r = 1; r < screenRows; ++r) out.screen += rig.row(r) + "\n";  // the status row shows the time online
  for (int slot = 1; slot <= backScrollLines; ++slot) out.backScroll.emplace_back(t.backScroll().line(slot));
  out.backScrollColumn = t.backScroll().column();
  t.endProgram();
  out.capture = TerminalRig::read("CAPTURE.TXT");
  out.printed = TerminalRig::read("PRINTER.TXT");
  return out;
}

TEST(GlyphRuns, RunsLeaveEveryCopyAsOneByteATurnDoes) {
  const std::string page = mixedPage();
  const Outcome turns = drive(page, false);
  const Outcome runs = drive(page, true);
  ASSERT_GT(turns.capture.size(), 20000u);
  ASSERT_GT(turns.refreshes.size(), 20u);
  EXPECT_EQ(runs.screen, turns.screen);
  EXPECT_EQ(runs.backScroll, turns.backScroll);
  EXPECT_EQ(runs.backScrollColumn, turns.backScrollColumn);
  EXPECT_EQ(runs.capture, turns.capture);
  EXPECT_EQ(runs.printed, turns.capture);
  EXPECT_EQ(turns.printed, turns.capture);
  EXPECT_EQ(runs.carrierPollCount, turns.carrierPollCount);
  EXPECT_EQ(runs.clockRefreshCount, turns.clockRefreshCount);
  EXPECT_EQ(runs.refreshes, turns.refreshes);
}

// A wait that ends inside a run of glyphs: the script's next instruction comes before
// the glyph after it, so the second wait sees the glyphs that follow.
TEST(GlyphRuns, AScriptsWaitEndsTheRunAtTheGlyphThatSatisfiesIt) {
  struct Case {
    const char* script;
    std::string page;
    const char* sent;
  };
  const std::vector<Case> cases = {
      {"waitforstring ab\nwaitforstring cd\nsendstring !\n", "xxabcdxx\r\n", "!"},
      {"waitforstring ab\nwaitforstring cd\nsendstring !\n", std::string(300, 'y') + "ab" + "cd" + "\r\n", "!"},
      {"skipbytes 3\nwaitforstring q\nsendstring !\n", "abcdqrst\r\n", "!"},
      {"waitforstring ab\nwaitforstring cd\nsendstring !\n", "abxxcx\r\n", ""},
  };
  for (const Case& c : cases) {
    const Outcome turns = drive(c.page, false, c.script);
    const Outcome runs = drive(c.page, true, c.script);
    EXPECT_EQ(turns.sent, c.sent) << c.script;
    EXPECT_EQ(runs.sent, turns.sent) << c.script;
    EXPECT_EQ(runs.screen, turns.screen) << c.script;
  }
}

}  // namespace
}  // namespace dorv::test
