#include "terminal/core/stream_watchers.h"

#include <gtest/gtest.h>

#include <vector>

namespace dorv {
namespace {

struct PrepareCase {
  std::string typed;
  std::string bytes;
};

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

TEST(PrepareAutoDownloadStrings, ConvertsTheRecordInPlaceAndRestartsTheWatchers) {
  ConfigRecord record = ConfigRecord::defaults();
  record.protocols[0].autoDownloadString = "**^XB00";
  record.protocols[7].autoDownloadString = "^^x";
  AutoDownloadWatch watch;
  watch.setString(1, "**");
  watch.feed('*', true);
  EXPECT_EQ(watch.watcher(1).matchPos(), 2u);
  watch.prepareAutoDownloadStrings(record);
  EXPECT_EQ(record.protocols[0].autoDownloadString, "**\x18" "B00");
  EXPECT_EQ(record.protocols[7].autoDownloadString, "^x");
  for (int k = 1; k <= 8; ++k) {
    EXPECT_EQ(watch.watcher(k).matchPos(), 1u);
    EXPECT_EQ(watch.watcher(k).pattern(), record.protocols[k - 1].autoDownloadString);
  }
}

// Feeds bytes one at a time; returns, per byte, the slots completed ("" when none).
std::vector<std::string> feedAll(AutoDownloadWatch& watch, std::string_view bytes, bool online) {
  std::vector<std::string> out;
  for (char c : bytes) {
    std::string slots;
    for (int k : watch.feed(static_cast<uint8_t>(c), online)) slots += std::to_string(k);
    out.push_back(slots);
  }
  return out;
}

struct AutoDownloadCase {
  std::string received;
  bool online;
  bool starts;
};

TEST(AutoDownloadWatch, MatchingTable) {
  const AutoDownloadCase cases[] = {
      {"\x2a\x2a\x18\x42\x30\x30", true, true},
      {"xx**\x18" "B00yy", true, true},
      {"**\x18" "B00", false, false},       // only while on line
      {"***\x18" "B00", true, false},       // the third asterisk breaks the match
      {"***\x18" "B00**\x18" "B00", true, true},
      {"**\x18" "B0", true, false},
      {"**\x18" "b00", true, false},        // bytes compare exactly
  };
  for (const auto& c : cases) {
    AutoDownloadWatch watch;
    watch.setString(3, prepareAutoDownloadString("**^XB00"));
    auto hits = feedAll(watch, c.received, c.online);
    int started = 0;
    for (const auto& h : hits) started += h == "3";
    EXPECT_EQ(started, c.starts ? 1 : 0) << "received: " << c.received;
  }
}

TEST(AutoDownloadWatch, TheDownloadStartsOnTheLastByteAndTheWatcherStartsAgain) {
  AutoDownloadWatch watch;
  watch.setString(1, "ab");
  watch.setString(2, "b");
  EXPECT_EQ(feedAll(watch, "abab", true), (std::vector<std::string>{"", "12", "", "12"}));
  EXPECT_EQ(watch.watcher(1).matchPos(), 1u);
}

TEST(AutoDownloadWatch, GoingOfflineMidStringBreaksTheMatch) {
  AutoDownloadWatch watch;
  watch.setString(1, "abc");
  feedAll(watch, "ab", true);
  EXPECT_EQ(watch.watcher(1).matchPos(), 3u);
  feedAll(watch, "c", false);
  EXPECT_EQ(watch.watcher(1).matchPos(), 1u);
  EXPECT_EQ(feedAll(watch, "c", true), (std::vector<std::string>{""}));
}

TEST(AutoDownloadWatch, EmptyStringsNeverMatch) {
  AutoDownloadWatch watch;
  for (int b = 0; b < 256; ++b) EXPECT_TRUE(watch.feed(static_cast<uint8_t>(b), true).empty());
}

TEST(ChatWatch, ACompletedChatStringTurnsItsLastByteInto255) {
  ChatWatch watch;
  watch.setChatStrings({"SysOp Chat Mode", "Sysop breaking in for a chat", "", ""});
  const std::string received = "..SysOp Chat Mode!";
  std::string passedOn;
  std::vector<int> completedAt;
  for (std::size_t i = 0; i < received.size(); ++i) {
    auto byte = static_cast<uint8_t>(received[i]);
    for (int j : watch.feed(byte)) {
      EXPECT_EQ(j, 1);
      completedAt.push_back(static_cast<int>(i));
    }
    passedOn.push_back(static_cast<char>(byte));
  }
  EXPECT_EQ(completedAt, (std::vector<int>{16}));
  EXPECT_EQ(passedOn, "..SysOp Chat Mod\xFF!");
  EXPECT_EQ(watch.watcher(1).matchPos(), 1u);
}

TEST(ChatWatch, TheWatchersAfterACompletedOneSeeThe255) {
  ChatWatch watch;
  watch.setChatStrings({"ab", "b", "a\xFF", ""});
  uint8_t byte = 'a';
  EXPECT_TRUE(watch.feed(byte).empty());
  byte = 'b';
  auto done = watch.feed(byte);
  ASSERT_EQ(done.count, 2u);  // "ab" completes, "b" then sees 255, "a\xFF" completes
  EXPECT_EQ(done.slots[0], 1);
  EXPECT_EQ(done.slots[1], 3);
  EXPECT_EQ(byte, 255);
}

TEST(ChatWatch, ChatStringsAreWatchedOfflineToo) {
  ChatWatch watch;
  watch.setChatStrings({"hi", "", "", ""});
  uint8_t h = 'h', i = 'i';
  watch.feed(h);
  EXPECT_EQ(watch.feed(i).count, 1u);
}

}  // namespace
}  // namespace dorv
