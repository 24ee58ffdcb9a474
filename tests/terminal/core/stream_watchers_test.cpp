/*
 * Feeds received bytes to two watchers that look for configured strings in the stream, one for
 * automatic downloads and one for chat requests. Their match positions live in the shared
 * TerminalState and are 1-based: 1 means nothing has matched yet. Each feed reports the 1-based
 * slots completed by that byte. The download watcher also depends on the online flag, while the
 * chat watcher takes its byte by reference and may change it for whoever reads it next.
 */
#include "terminal/core/stream_watchers.h"

#include <gtest/gtest.h>

#include <vector>

namespace dorv {
namespace {

struct PrepareCase {
  std::string typed;
  std::string bytes;
};

// A caret and a letter of either case give a control byte (X is letter 24, so 0x18), and a double
// caret gives one caret that is not read again. The limit of 30 applies after conversion: "^A"
// with 31 y's keeps one control byte and 29 y's. Literals are split after \x18 because B00 would
// otherwise count as hex digits.
TEST(PrepareAutoDownloadString, ConversionTable) {
  const PrepareCase cases[] = {
      {"**^XB00", "**\x18" "B00"},
      {"**^xB00", "**\x18" "B00"},
      {"^B", "\x02"},
      {"^b", "\x02"},
      {"^^", "^"},
      {"^^B", "^B"},
      {"^1", "^1"},
      {"^", "^"},
      {"ab^", "ab^"},
      {"^[", "^["},
      {"~", "~"},  // no pauses in a string that is matched
      {"", ""},
      {std::string(40, 'z'), std::string(30, 'z')},
      {"^A" + std::string(31, 'y'), "\x01" + std::string(29, 'y')},
  };
  for (const auto& c : cases) EXPECT_EQ(prepareAutoDownloadString(c.typed), c.bytes) << "typed: " << c.typed;
}

// The watchers see later changes to the record and the positions, so tests can set strings after
// construction. Both must be declared before the watchers that are built from them.
struct WatchTest : ::testing::Test {
  ConfigRecord record;
  TerminalState state;
  AutoDownloadWatch downloads{record, state.autoMatchPos};
  ChatWatch chat{record, state.chatMatchPos};

  // Feeds bytes one at a time; per byte, the slots completed ("" when none).
  std::vector<std::string> feedAll(std::string_view bytes, bool online) {
    std::vector<std::string> out;
    for (char c : bytes) {
      std::string slots;
      // Slot numbers are joined without a separator: "12" means that slots 1 and 2 completed on
      // the same byte.
      for (int k : downloads.feed(static_cast<uint8_t>(c), online)) slots += std::to_string(k);
      out.push_back(slots);
    }
    return out;
  }
};

// Conversion overwrites the typed text, so it must not run twice: "^^x" becomes "^x", which a
// second pass would turn into 0x18.
TEST_F(WatchTest, PreparingConvertsTheRecordInPlaceAndRestartsTheWatchers) {
  record = ConfigRecord::defaults();
  record.protocols[0].autoDownloadString = "**^XB00";
  record.protocols[7].autoDownloadString = "^^x";
  state.autoMatchPos[0] = 3;
  state.autoMatchPos[5] = 2;
  downloads.prepareAutoDownloadStrings();
  EXPECT_EQ(record.protocols[0].autoDownloadString, "**\x18" "B00");
  EXPECT_EQ(record.protocols[7].autoDownloadString, "^x");
  for (uint8_t p : state.autoMatchPos) EXPECT_EQ(p, 1);
}

struct AutoDownloadCase {
  std::string received;
  bool online;
  int starts;
};

TEST_F(WatchTest, AutoDownloadMatchingTable) {
  const AutoDownloadCase cases[] = {
      {"\x2a\x2a\x18\x42\x30\x30", true, 1},
      {"xx**\x18" "B00yy", true, 1},
      {"**\x18" "B00", false, 0},  // only while on line
      {"***\x18" "B00", true, 0},  // the third asterisk breaks the match
      {"***\x18" "B00**\x18" "B00", true, 1},
      {"**\x18" "B00**\x18" "B00", true, 2},
      {"**\x18" "B0", true, 0},
      {"**\x18" "b00", true, 0},  // bytes compare exactly
  };
  for (const auto& c : cases) {
    record.protocols[2].autoDownloadString = prepareAutoDownloadString("**^XB00");
    // Record and state outlive each case, and a case such as the one ending in "B0" leaves a
    // half-finished match behind.
    state.autoMatchPos.fill(1);
    int started = 0;
    for (const auto& hit : feedAll(c.received, c.online)) started += hit == "3";
    EXPECT_EQ(started, c.starts) << "received: " << c.received;
  }
}

TEST_F(WatchTest, TheDownloadStartsOnTheLastByteAndTheWatcherStartsAgain) {
  record.protocols[0].autoDownloadString = "ab";
  record.protocols[1].autoDownloadString = "b";
  EXPECT_EQ(feedAll("abab", true), (std::vector<std::string>{"", "12", "", "12"}));
  EXPECT_EQ(state.autoMatchPos[0], 1);
  feedAll("a", true);
  EXPECT_EQ(state.autoMatchPos[0], 2);
}

// A byte received offline resets the position from 3 to 1 instead of pausing the match, so the
// later online c finds nothing to complete.
TEST_F(WatchTest, GoingOfflineMidStringBreaksTheMatch) {
  record.protocols[0].autoDownloadString = "abc";
  feedAll("ab", true);
  EXPECT_EQ(state.autoMatchPos[0], 3);
  feedAll("c", false);
  EXPECT_EQ(state.autoMatchPos[0], 1);
  EXPECT_EQ(feedAll("c", true), (std::vector<std::string>{""}));
}

TEST_F(WatchTest, EmptyStringsNeverMatch) {
  for (int b = 0; b < 256; ++b) EXPECT_TRUE(downloads.feed(static_cast<uint8_t>(b), true).empty());
  uint8_t byte = 'x';
  EXPECT_TRUE(chat.feed(byte).empty());
}

// Position 9 lies past the two-character string. The watcher falls back to the start and still
// matches the a it was just given.
TEST_F(WatchTest, APositionBeyondAShortenedStringStartsAgain) {
  record.protocols[0].autoDownloadString = "ab";
  state.autoMatchPos[0] = 9;
  EXPECT_EQ(feedAll("ab", true), (std::vector<std::string>{"", "1"}));
}

// The two dots take indexes 0 and 1 and the 15-character string 2 to 16, so its final e is the
// byte replaced by 255.
TEST_F(WatchTest, ACompletedChatStringTurnsItsLastByteInto255) {
  record.chatStrings = {"SysOp Chat Mode", "Sysop breaking in for a chat", "", ""};
  const std::string received = "..SysOp Chat Mode!";
  std::string passedOn;
  std::vector<int> completedAt;
  for (std::size_t i = 0; i < received.size(); ++i) {
    auto byte = static_cast<uint8_t>(received[i]);
    for (int j : chat.feed(byte)) {
      EXPECT_EQ(j, 1);
      completedAt.push_back(static_cast<int>(i));
    }
    passedOn.push_back(static_cast<char>(byte));
  }
  EXPECT_EQ(completedAt, (std::vector<int>{16}));
  EXPECT_EQ(passedOn, "..SysOp Chat Mod\xFF!");
  EXPECT_EQ(state.chatMatchPos[0], 1);
}

TEST_F(WatchTest, TheChatWatchersAfterACompletedOneSeeThe255) {
  // Slots are tried in order on one shared byte: the a moves slots 1 and 3 to their second
  // position, and slot 1 then changes the b before slots 2 and 3 look at it.
  record.chatStrings = {"ab", "b", "a\xFF", ""};
  uint8_t byte = 'a';
  EXPECT_TRUE(chat.feed(byte).empty());
  byte = 'b';
  auto done = chat.feed(byte);
  ASSERT_EQ(done.count, 2u);  // "ab" completes, "b" then sees 255, "a\xFF" completes
  EXPECT_EQ(done.slots[0], 1);
  EXPECT_EQ(done.slots[1], 3);
  EXPECT_EQ(byte, 255);
}

TEST_F(WatchTest, ChatStringsAreWatchedWhetherOnLineOrNot) {
  record.chatStrings = {"hi", "", "", ""};
  uint8_t h = 'h', i = 'i';
  chat.feed(h);
  EXPECT_EQ(chat.feed(i).count, 1u);
}

}  // namespace
}  // namespace dorv
