/*
 * Runs chat mode against a scripted user and board, then checks the screen, the bytes sent on the
 * line, the bytes fed to the copies, the log and the tones. A test queues its keys and board bytes
 * in ChatScript before it calls chatMode(). ChatScript moves the board's bytes into FakeReceived,
 * where chat mode picks them up, and records the screen just before it hands out a key. A shot
 * therefore shows the effect of the keys before it, not of its own key, and shots are numbered
 * from 0 by keys alone. A script has to end in Esc, or chat mode does not return.
 */
#include "terminal/session/chat_mode.h"

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "recording_windows.h"
#include "support/recording_line.h"
#include "support/recording_tones.h"
#include "support/snapshot_keys.h"

namespace dorv {
namespace {

using testing::rowText;

class FakeReceived final : public ReceivedBytes {
 public:
  explicit FakeReceived(VirtualClock& clock) : clock_(clock) {}
  bool byteAvailable() override { return !bytes.empty(); }
  uint8_t receiveByte() override {
    // front() on an empty deque is undefined, so the caller must have seen byteAvailable() return
    // true.
    const uint8_t c = bytes.front();
    bytes.pop_front();
    return c;
  }
  void discardWaiting() override { bytes.clear(); }
  void waitForActivity(int timeoutMillis) override {
    // Only the virtual clock moves, so the wait returns at once. A script without its Esc would
    // poll forever; the 1001st wait throws instead. The count runs on through a second chatMode()
    // in the same test.
    clock_.advance(timeoutMillis);
    if (++idleTurns > 1000) throw std::runtime_error("chat mode waits for keys that never come");
  }
  std::deque<uint8_t> bytes;
  int idleTurns = 0;

 private:
  VirtualClock& clock_;
};

// The user's keys and the board's bytes in the order a test gives them: bytes given
// before a key are all shown before that key is typed, unless they come with it.
class ChatScript final : public KeySource {
 public:
  ChatScript(const Screen& screen, FakeReceived& received) : screen_(screen), received_(received) {}

  void key(KeyWord k) { steps_.push_back({k, {}, false}); }
  void text(std::string_view typed) {
    // Where char is signed, a character above 127 would become a negative number without the cast,
    // and so a different key word.
    for (char c : typed) key(static_cast<uint8_t>(c));
  }
  // nextKey() takes a step without bytes for a key, so empty text here would be typed as key 0.
  void remote(std::string_view bytes) { steps_.push_back({0, std::string(bytes), true}); }
  // Bytes that arrive together with the key after them.
  void remoteWithNextKey(std::string_view bytes) { steps_.push_back({0, std::string(bytes), false}); }

  std::optional<KeyWord> nextKey(int timeoutMillis) override {
    // Board bytes still waiting hold the next key back: told that there is no key, chat mode goes
    // on to show them.
    if (holding_ && !received_.bytes.empty()) return std::nullopt;
    while (!steps_.empty() && !steps_.front().bytes.empty()) {
      // A copy, because pop_front() destroys the step while its bytes are still needed.
      const Step step = steps_.front();
      steps_.pop_front();
      for (char c : step.bytes) received_.bytes.push_back(static_cast<uint8_t>(c));
      if (step.waitForBytes) return std::nullopt;
      holding_ = false;  // they wait while the next key is handled
    }
    if (steps_.empty() || (holding_ && !received_.bytes.empty())) {
      // With the script used up, a wait without limit could not end, so it throws; a wait with a
      // limit just gets no key.
      if (timeoutMillis < 0) throw KeysExhausted();
      return std::nullopt;
    }
    // The exception made by remoteWithNextKey() covers one key: bytes left over must be shown
    // before the key after it.
    holding_ = true;
    shots.push_back({screen_.videoBuffer, screen_.cursorColumn, screen_.cursorRow});
    const KeyWord k = steps_.front().key;
    steps_.pop_front();
    return k;
  }

  struct Shot {
    VideoBuffer cells;
    int column, row;
  };
  std::vector<Shot> shots;  // the screen and cursor when each key was typed

 private:
  struct Step {
    KeyWord key;
    std::string bytes;
    bool waitForBytes;
  };
  const Screen& screen_;
  FakeReceived& received_;
  std::deque<Step> steps_;
  bool holding_ = true;
};

class RecordingCopies final : public ChatCopies {
 public:
  void feedCopies(uint8_t shown) override { bytes.push_back(static_cast<char>(shown)); }
  std::string bytes;
};

// The members are built in the order written and chat takes the ones above it, so it has to stay
// last. It sees later changes to soundsOn, which the bell test relies on.
struct ChatModeTest : ::testing::Test {
  Screen screen;
  Console console{screen};
  VirtualClock clock;
  FakeReceived received{clock};
  ChatScript script{screen, received};
  Keyboard keyboard{script};
  WindowLibrary windows{console, keyboard, clock};
  ScreenWriter writer{console};
  RecordingLine line;
  RecordingCopies copies;
  RecordingLog log;
  RecordingTones speaker;
  bool soundsOn = true;
  ChatMode chat{windows, writer, received, line, copies, log, speaker, soundsOn};

  ChatModeTest() {
    // A state worth restoring: a window that stops at row 24, dots in all 25 rows and the cursor
    // at 40,7. A cell that chat mode fails to put back differs from the saved picture.
    console.window(1, 1, screenColumns, 24);
    for (int row = 1; row <= 25; ++row)
      for (int column = 1; column <= screenColumns; ++column) screen.put(column, row, '.', 0x1E);
    screen.cursorColumn = 40;
    screen.cursorRow = 7;
  }
  std::string row(std::size_t shot, int r) const { return rowText(script.shots.at(shot).cells, r); }
};

TEST_F(ChatModeTest, TypedLinesShowBelowTheBarAndGoOutWithLineFeedThenReturn) {
  const VideoBuffer before = screen.videoBuffer;
  script.text("Hi");
  script.key(keys::enter);
  script.key(keys::esc);
  chat.chatMode();
  EXPECT_EQ(line.bytes, "Hi\n\r");
  EXPECT_EQ(copies.bytes, "Hi\n\r");
  // H, i, Enter and Esc are shots 0 to 3, so this one shows the screen after Enter.
  const auto& shot = script.shots.at(3);
  EXPECT_EQ(row(3, 16), "Hi");
  EXPECT_EQ(shot.column, 1);
  EXPECT_EQ(shot.row, 17);
  EXPECT_EQ(row(3, 15), "     Chat Mode - Press <ESC> To End.");
  // Column 80 lies beyond the bar's text, so this checks that its colour runs the full width. The
  // attribute is the byte after the character.
  EXPECT_EQ(script.shots[3].cells[Screen::offsetOf(80, 15) + 1],
            makeAttr(windows.palette().windowBackground, windows.palette().windowColor));
  for (int r = 1; r <= 14; ++r) EXPECT_EQ(row(3, r), "") << r;
  EXPECT_EQ(row(3, 25), std::string(80, '.'));  // the status line is not touched
  EXPECT_EQ(screen.videoBuffer, before);
  EXPECT_EQ(screen.cursorColumn, 40);
  EXPECT_EQ(screen.cursorRow, 7);
  EXPECT_EQ(console.windowTop(), 1);
  EXPECT_EQ(console.windowBottom(), 24);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"Entering Chat Mode", "Leaving Chat Mode"}));
}

// The x's are keys 0 to 79, Backspace is 80 and Esc 81. The board gets a bare backspace; the
// copies get backspace, space, backspace, which also wipes the character.
TEST_F(ChatModeTest, BackspaceAtTheStartOfALowerRowBlanksTheEndOfTheRowAbove) {
  script.text(std::string(80, 'x'));  // fills row 16 and wraps to row 17
  script.key(keys::backspace);
  script.key(keys::esc);
  chat.chatMode();
  const auto& shot = script.shots.at(81);
  EXPECT_EQ(row(81, 16), std::string(79, 'x'));
  EXPECT_EQ(shot.column, 80);
  EXPECT_EQ(shot.row, 16);
  EXPECT_EQ(line.bytes, std::string(80, 'x') + "\b");
  EXPECT_EQ(copies.bytes, std::string(80, 'x') + "\b \b");
}

TEST_F(ChatModeTest, AnExtendedKeyIsShownAndSentAsItsTwoCodes) {
  script.key(keys::f1);
  script.key(keys::esc);
  chat.chatMode();
  // The length is needed: read as a C string, the literal would end at its leading zero.
  EXPECT_EQ(line.bytes, std::string("\0;", 2));
  // The zero code takes column 1, so the semicolon stands in column 2 and the cursor moves on to
  // 3.
  EXPECT_EQ(script.shots.at(1).cells[Screen::offsetOf(2, 16)], ';');
  EXPECT_EQ(script.shots.at(1).column, 3);
}

TEST_F(ChatModeTest, TheBoardWritesAboveTheBarAndItsClearScreenStaysThere) {
  script.text("local");
  script.remote("Hello\r\nSysOp here");
  script.key('!');
  script.remote("\x1b[2J" "again");
  script.key(keys::esc);
  chat.chatMode();
  // The letters of "local" are keys 0 to 4, so shot 5 belongs to '!' and shot 6 to Esc.
  EXPECT_EQ(row(5, 1), "Hello");
  EXPECT_EQ(row(5, 2), "SysOp here");
  EXPECT_EQ(row(5, 16), "local");
  EXPECT_EQ(script.shots.at(5).column, 6);  // the local cursor waits where typing left it
  EXPECT_EQ(script.shots.at(5).row, 16);
  // ESC [ 2 J clears rows 1-14 only; the text after it starts at their top.
  EXPECT_EQ(row(6, 1), "again");
  EXPECT_EQ(row(6, 2), "");
  EXPECT_EQ(row(6, 15), "     Chat Mode - Press <ESC> To End.");
  EXPECT_EQ(row(6, 16), "local!");
  // The copies hold both sides in the order shown, without the clear-screen sequence; the line
  // gets only what was typed.
  EXPECT_EQ(copies.bytes, "localHello\r\nSysOp here!again");
  EXPECT_EQ(line.bytes, "local!");
}

TEST_F(ChatModeTest, TheBoardsTextScrollsInsideTheUpperArea) {
  std::string lines;
  for (int n = 1; n <= 16; ++n) lines += "\r\nline " + std::to_string(n);
  script.remote(lines);
  script.key(keys::esc);
  chat.chatMode();
  EXPECT_EQ(row(0, 1), "line 3");
  EXPECT_EQ(row(0, 14), "line 16");
  EXPECT_EQ(row(0, 15), "     Chat Mode - Press <ESC> To End.");
}

TEST_F(ChatModeTest, BytesWaitingAtEscAreThrownAway) {
  script.remote("seen");
  // "seen" is shown in full before this step is reached. Then "xyz" and Esc come out of one
  // nextKey() call, so the three bytes are still waiting when Esc is handled.
  script.remoteWithNextKey("xyz");
  script.key(keys::esc);
  chat.chatMode();
  // The turn that reads Esc still takes one byte; the rest is discarded.
  EXPECT_EQ(copies.bytes, "seenx");
  EXPECT_TRUE(received.bytes.empty());
}

TEST_F(ChatModeTest, TheBellSoundsForBothSidesWhileSoundsAreOn) {
  script.remote("\x07");
  script.key(7);
  script.key(keys::esc);
  chat.chatMode();
  EXPECT_EQ(speaker.tones, (std::vector<std::pair<int, int>>{{1000, 4}, {1000, 4}}));
  // One bell came from the board and one from the keyboard; only the typed one goes out.
  EXPECT_EQ(line.bytes, "\x07");

  soundsOn = false;
  speaker.tones.clear();
  // The first run used up its steps, so the second needs a full script with its own Esc.
  script.remote("\x07");
  script.key(7);
  script.key(keys::esc);
  chat.chatMode();
  EXPECT_TRUE(speaker.tones.empty());
}

}  // namespace
}  // namespace dorv
