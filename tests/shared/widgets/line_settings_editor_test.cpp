/*
 * Checks how the serial line settings of a configuration record change, both by direct calls and
 * through the editor. The table-driven half puts a starting value into a default record, steps it
 * once with stepLineSetting and compares the result, so one test body serves all five settings.
 * The other half queues keys, runs editLineSettings in a console window and compares the whole
 * record afterwards. Keys have to be queued before the editor starts, since it reads them from the
 * script.
 */
#include "shared/widgets/line_settings_editor.h"

#include <gtest/gtest.h>

#include "window_fixture.h"

namespace dorv {
namespace {

struct LineCase {
  LineSetting line;
  int from;
  bool forward;
  int to;
};

int valueOf(const ConfigRecord& r, LineSetting line) {
  switch (line) {
    case LineSetting::port: return r.comPort;
    case LineSetting::speed: return r.baudRate;
    case LineSetting::dataBits: return r.dataBits;
    case LineSetting::stopBits: return r.stopBits;
    case LineSetting::parity: return r.parity;
  }
  // A setting the switch does not handle gives -1, which matches no expected value in the table,
  // so the case fails.
  return -1;
}
void setValue(ConfigRecord& r, LineSetting line, int v) {
  switch (line) {
    case LineSetting::port: r.comPort = static_cast<uint8_t>(v); break;
    case LineSetting::speed: r.baudRate = static_cast<int16_t>(v); break;
    case LineSetting::dataBits: r.dataBits = static_cast<uint8_t>(v); break;
    case LineSetting::stopBits: r.stopBits = static_cast<uint8_t>(v); break;
    case LineSetting::parity: r.parity = static_cast<uint8_t>(v); break;
  }
}

class LineStepTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineStepTest, StepsToTheNextChoice) {
  ConfigRecord r = ConfigRecord::defaults();
  setValue(r, GetParam().line, GetParam().from);
  stepLineSetting(r, GetParam().line, GetParam().forward);
  EXPECT_EQ(valueOf(r, GetParam().line), GetParam().to);
}

using L = LineSetting;
// Besides plain steps, the table covers wrapping at both ends (port 4 to 1, speed 300 back to
// 9600) and starting values that are no choice. Speed 2000 goes forward to the next higher choice,
// 2400, while port 9 and parity 7 lie above the last choice and wrap to the first.
INSTANTIATE_TEST_SUITE_P(Lines, LineStepTest,
                         ::testing::Values(LineCase{L::port, 1, true, 2}, LineCase{L::port, 4, true, 1},
                                           LineCase{L::port, 1, false, 4}, LineCase{L::port, 3, false, 2},
                                           LineCase{L::port, 9, true, 1}, LineCase{L::speed, 300, true, 1200},
                                           LineCase{L::speed, 1200, true, 2400}, LineCase{L::speed, 4800, true, 9600},
                                           LineCase{L::speed, 9600, true, 300}, LineCase{L::speed, 9600, false, 4800},
                                           LineCase{L::speed, 1200, false, 300}, LineCase{L::speed, 300, false, 9600},
                                           LineCase{L::speed, 2000, true, 2400}, LineCase{L::dataBits, 7, true, 8},
                                           LineCase{L::dataBits, 8, false, 7}, LineCase{L::stopBits, 1, true, 2},
                                           LineCase{L::stopBits, 2, false, 1}, LineCase{L::parity, 0, true, 1},
                                           LineCase{L::parity, 2, true, 0}, LineCase{L::parity, 0, false, 2},
                                           LineCase{L::parity, 1, false, 0}, LineCase{L::parity, 7, true, 0}));

struct LineEditorTest : ::testing::Test, testing::WindowFixture {
  ConfigRecord settings = ConfigRecord::defaults();
};

TEST_F(LineEditorTest, ChangesOnlyTheLineFieldsAndEndsOnEsc) {
  using namespace keys;
  // Right steps the port to 2, three Downs pass speed and data bits to reach stop bits, and the
  // second Right steps those to 2. The 'x' and Tab must leave the record as it is.
  keys({'x', right, down, down, down, right, tab, esc});
  console.window(11, 4, 66, 19);
  editLineSettings(windows, settings, "  <Esc> - Finish");
  ConfigRecord expected = ConfigRecord::defaults();
  expected.comPort = 2;
  expected.stopBits = 2;
  // Comparing the encoded records also catches a change to an encoded field that has nothing to do
  // with the line.
  EXPECT_EQ(settings.encode(), expected.encode());
  EXPECT_EQ(text(12, 18, 16), "  <Esc> - Finish") << "the second help line is the caller's";
  EXPECT_TRUE(script.empty());
}

}  // namespace
}  // namespace dorv
