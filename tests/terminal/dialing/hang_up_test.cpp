/*
 * Drives the modem commands of the terminal against recorders: bytes land on a timed line, log
 * lines and carrier poll requests are kept in vectors, and the yes/no answer is queued before the
 * call. The hang-up is checked for its order of effects, since sending, read-back, status redraw
 * and clearing the password depend on one another. The clock is virtual, so pauses in the modem
 * strings show up as exact send times.
 */
#include "terminal/dialing/hang_up.h"

#include <gtest/gtest.h>

#include "recording_windows.h"
#include "timed_line.h"

namespace dorv {
namespace {

struct HangUpTest : ::testing::Test {
  Screen screen;
  Console console{screen};
  VirtualClock clock;
  TimedLine line{clock};
  CallState state;
  struct RecordingPolls final : CarrierPollRequests {
    std::vector<int> asked;
    void pollCarrierAfter(int turns) override { asked.push_back(turns); }
  } carrierPoll;
  ConfigRecord config;
  // The tests switch state.localEcho on after this is built and still expect echo, so the sender
  // must read the flag when it sends, not copy it here.
  ModemStringSender sender{line, clock, console, state.localEcho};
  RecordingWindows windows;
  RecordingLog log;
  ModemCommands modem{sender, windows, log};
  std::vector<std::string> followUps;
  TerminalModemCommands commands{modem, state, carrierPoll, config,
                                 HangUpFollowUp{[&] { followUps.push_back("readBack"); },
                                                [&] {
                                                  // Captures the password as it stands when the status
                                                  // callback runs, which lets a test tell whether it
                                                  // was cleared before or after the redraw.
                                                  followUps.push_back("status password='" + state.entryPassword +
                                                                      "'");
                                                }}};

  HangUpTest() {
    config.modemHangUpString = "~~~+++~~~ATH0^M";
    config.modemAnswerString = "ATA^M";
    config.modemInitString = "ATZ^M";
    state.entryPassword = "SECRET";
    state.online = true;
  }
};

TEST_F(HangUpTest, YesSendsTheStringWithItsPausesAndPreparesTheCarrierPoll) {
  windows.answers.push_back(true);
  EXPECT_TRUE(commands.hangUp(0, 3));
  EXPECT_EQ(line.bytes, "+++ATH0\r");
  // Three tildes take 1650 ms, 550 each, so "+++" leaves at 1650 and, after three more, "ATH0" and
  // the CR at 3300.
  EXPECT_EQ(line.sentAt, (std::vector<int64_t>{1650, 1650, 1650, 3300, 3300, 3300, 3300, 3300}));
  EXPECT_EQ(log.lines, (std::vector<std::string>{"Hanging Up", "Elapsed Time On-Line: 00:03"}));
  EXPECT_EQ(carrierPoll.asked, std::vector<int>{hangUpCarrierPollTurns});
  // The settings are read back and the status line redrawn before the password goes.
  EXPECT_EQ(followUps, (std::vector<std::string>{"readBack", "status password='SECRET'"}));
  EXPECT_EQ(state.entryPassword, "");
  EXPECT_TRUE(state.online) << "the carrier poll notices the dropped call, not the hang-up";
  EXPECT_EQ(windows.depth, 0);
}

TEST_F(HangUpTest, NoLeavesEverythingAsItWas) {
  windows.answers.push_back(false);
  EXPECT_FALSE(commands.hangUp(1, 2));
  EXPECT_EQ(line.bytes, "");
  EXPECT_TRUE(log.lines.empty());
  EXPECT_TRUE(followUps.empty());
  EXPECT_TRUE(carrierPoll.asked.empty());
  EXPECT_EQ(state.entryPassword, "SECRET");
  // An unmoved clock shows that not even the leading pauses of the string were run.
  EXPECT_EQ(clock.nowMillis(), 0);
}

TEST_F(HangUpTest, TheAnswerAndInitStringsComeFromTheRecord) {
  commands.sendAnswerString();
  commands.sendInitString();
  EXPECT_EQ(line.bytes, "ATA\rATZ\r");
  // The log keeps the typed notation, "^M" included, while the line gets the expanded CR.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"Sending Answer String: ATA^M", "Sending Init String: ATZ^M"}));
}

TEST_F(HangUpTest, LocalEchoShowsTheHangUpStringAsItGoesOut) {
  console.window(1, 1, 80, 24);
  console.gotoXY(1, 3);
  state.localEcho = true;
  windows.answers.push_back(true);
  commands.hangUp(0, 0);
  EXPECT_EQ(screen.charAt(1, 3), '+');
  // The echo starts at column 1: "+++" fills columns 1 to 3, so "ATH0" runs from 4 to 7.
  EXPECT_EQ(screen.charAt(4, 3), 'A');
  EXPECT_EQ(screen.charAt(7, 3), '0');
  EXPECT_EQ(console.whereX(), 1) << "the CR returns to the line's start";
}

}  // namespace
}  // namespace dorv
