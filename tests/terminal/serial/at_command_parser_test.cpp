/*
 * Types whole command lines into an AtCommandParser, one byte at a time, and compares everything
 * it appends to the output, echo and result alike, with exact strings. What the parser asks of the
 * modem goes to ActionLog, which records the calls and holds the call state that a test sets by
 * hand. Settings last from one typed line to the next, so the order of lines within a test
 * matters.
 */
#include "terminal/serial/at_command_parser.h"

#include <gtest/gtest.h>

#include <string>

namespace dorv {
namespace {

struct ActionLog : ModemActions {
  void dial(std::string_view target) override { log += "dial(" + std::string(target) + ")"; }
  void hangUp() override {
    log += "hangUp ";
    up = false;
  }
  // Reports the call state without changing it, so ATO answers CONNECT just when a test has set up
  // beforehand.
  bool goOnline() override {
    log += "online ";
    return up;
  }
  bool callUp() const override { return up; }
  std::string log;
  bool up = false;
};

struct Commands : ::testing::Test {
  ActionLog actions;
  AtCommandParser modem{actions};
  std::string type(std::string_view text) {
    std::string out;
    for (char c : text) modem.input(static_cast<uint8_t>(c), out);
    return out;
  }
};

TEST_F(Commands, ResultsAndEcho) {
  struct Case {
    const char* typed;
    const char* answer;
  };
  // Each command's answer is the echo, its CR included, then the result between CR LF pairs:
  // "AT\r" gives "AT\r" plus "\r\nOK\r\n". A register value or the ATI text gets a frame of its
  // own before the OK.
  const Case cases[] = {
      {"AT\r", "AT\r\r\nOK\r\n"},
      {"at\r", "at\r\r\nOK\r\n"},
      {"aT e1 v1 q0\r", "aT e1 v1 q0\r\r\nOK\r\n"},
      {"AT&F&C1&D2&K0X4M1L0B0W2\\N3%C0\r", "AT&F&C1&D2&K0X4M1L0B0W2\\N3%C0\r\r\nOK\r\n"},
      {"ATS7=45\r", "ATS7=45\r\r\nOK\r\n"},
      {"ATS0?\r", "ATS0?\r\r\n000\r\n\r\nOK\r\n"},
      {"ATI\r", "ATI\r\r\nDorvTerm built-in Telnet modem\r\n\r\nOK\r\n"},
      {"ATJ\r", "ATJ\r\r\nERROR\r\n"},
      {"ATE2\r", "ATE2\r\r\nERROR\r\n"},
      {"ATS256=1\r", "ATS256=1\r\r\nERROR\r\n"},
      {"ATS7=256\r", "ATS7=256\r\r\nERROR\r\n"},
      {"ATS7\r", "ATS7\r\r\nERROR\r\n"},
      {"AT&\r", "AT&\r\r\nERROR\r\n"},
      {"AT&A\r", "AT&A\r\r\nERROR\r\n"},
      {"ATS99999999999999999999=1\r", "ATS99999999999999999999=1\r\r\nERROR\r\n"},
      {"ATD\r", "ATD\r\r\nERROR\r\n"},
      {"ATA\r", "ATA\r\r\nNO CARRIER\r\n"},
      {"ATO\r", "ATO\r\r\nNO CARRIER\r\n"},
      {"hello\r", "hello\r"},         // not a command: echoed, nothing else
      {"ATX\bM1\r", "ATX\bM1\r\r\nOK\r\n"},  // backspace edits the line
      {"\r\n", "\r\n"},
  };
  for (const Case& c : cases) {
    // Clears what the row before left set, such as S7=45, so the rows do not depend on their
    // order.
    modem.reset();
    EXPECT_EQ(type(c.typed), c.answer) << testing::PrintToString(std::string(c.typed));
  }
}

TEST_F(Commands, OverLongLineIsAnError) {
  std::string line = "AT" + std::string(AtCommandParser::maxCommandLength + 1, 'M') + "\r";
  std::string out = type(line);
  // The last nine characters are CR LF, the five letters of ERROR, CR LF.
  EXPECT_EQ(out.substr(out.size() - 9), "\r\nERROR\r\n");
  EXPECT_EQ(type("AT\r"), "AT\r\r\nOK\r\n");  // and the next line is fine
}

TEST_F(Commands, SettingsChangeTheFraming) {
  EXPECT_EQ(type("ATE0\r"), "ATE0\r\r\nOK\r\n");
  EXPECT_EQ(type("AT\r"), "\r\nOK\r\n");
  // V0 already governs the result of its own line: the digit and a CR, with no LF.
  EXPECT_EQ(type("ATV0\r"), "0\r");
  EXPECT_EQ(type("ATJ\r"), "4\r");
  modem.setSpeed(2400);
  EXPECT_EQ(modem.resultText(ModemResult::connect, 2400), "10\r");
  EXPECT_EQ(type("ATQ1\r"), "");
  EXPECT_EQ(type("ATZ\r"), "\r\nOK\r\n");  // typed without echo; the reset brings words back
  EXPECT_EQ(type("AT\r"), "AT\r\r\nOK\r\n");
  EXPECT_EQ(modem.resultText(ModemResult::connect, 1200), "\r\nCONNECT 1200\r\n");
}

TEST_F(Commands, RegistersReadBackAndTimeTheModem) {
  EXPECT_EQ(modem.answerWaitMillis(), 30'000);
  EXPECT_EQ(modem.guardMillis(), 1000);
  EXPECT_EQ(modem.escapeChar(), '+');
  // Two registers in one line. S7 counts seconds, so 5 gives 5000 ms; S12 counts fiftieths of a
  // second, so 25 gives 25 * 20 = 500 ms.
  type("ATS7=5S12=25\r");
  EXPECT_EQ(modem.answerWaitMillis(), 5000);
  EXPECT_EQ(modem.guardMillis(), 500);
  EXPECT_EQ(type("ATS7?\r"), "ATS7?\r\r\n005\r\n\r\nOK\r\n");
}

TEST_F(Commands, DialTakesTheRestOfTheLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"ATDT bbs.example.org:2323\r", "dial(bbs.example.org:2323)"},
      {"ATDP5551234\r", "dial(5551234)"},
      {"ATD 555-1234;\r", "dial(555-1234)"},
      {"ATM1DTlocalhost\r", "dial(localhost)"},
  };
  for (auto [typed, log] : cases) {
    actions.log.clear();
    std::string out = type(typed);
    EXPECT_EQ(actions.log, log);
    EXPECT_EQ(out, typed) << "no result until the call is made";
  }
}

TEST_F(Commands, HangUpOnlineAndReset) {
  actions.up = true;
  EXPECT_EQ(type("ATDTelsewhere\r"), "ATDTelsewhere\r\r\nERROR\r\n");  // a call is up
  EXPECT_EQ(type("ATO\r"), "ATO\r\r\nCONNECT 9600\r\n");
  EXPECT_EQ(type("ATH1\r"), "ATH1\r\r\nOK\r\n");
  EXPECT_TRUE(actions.up);
  EXPECT_EQ(type("ATH0\r"), "ATH0\r\r\nOK\r\n");
  EXPECT_FALSE(actions.up);
  actions.up = true;
  type("ATZ\r");
  EXPECT_FALSE(actions.up);
  // No dial entry: the ATD typed during the call was refused before it reached the actions. The
  // two hang-ups come from ATH0 and ATZ.
  EXPECT_EQ(actions.log, "online hangUp hangUp ");
}

}  // namespace
}  // namespace dorv
