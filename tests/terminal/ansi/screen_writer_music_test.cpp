// Music strings as the screen writer reads them: which sequences introduce one, what
// ends or abandons it, and what the screen shows around it.
#include "terminal/ansi/screen_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dorv {
namespace {

struct MusicScreen {
  Screen screen;
  Console console{screen};
  ScreenWriter writer{console};
  std::vector<MusicString> tunes;

  MusicScreen() { console.window(1, 1, 80, 24); }
  void feed(std::string_view bytes) {
    for (char c : bytes)
      if (writer.writeReceived(static_cast<uint8_t>(c)).musicEnded) tunes.push_back(writer.music());
  }
  std::string row(int r, int length = 8) const {
    std::string text;
    for (int column = 1; column <= length; ++column) text += static_cast<char>(screen.charAt(column, r));
    return text;
  }
};

struct Case {
  const char* received;
  std::string row1;                 // the first 8 cells of row 1
  std::vector<int> firstNotesHz;    // of each tune, its first note's frequency
  bool background = false;          // of the last tune
};

TEST(ScreenWriterMusic, IntroducersEndsAndTheScreenAroundThem) {
  const Case cases[] = {
      {"a\x1b[|MBC\x0e" "b", "ab      ", {1046}, true},
      {"\x1b[NC\x0e" "x", "x       ", {1046}},                       // ESC [ N is music from the start
      {"\x1b[=0M\x1b[NC\x0e" "x", "C\x0ex     ", {}},                // only ESC [ | now; Ctrl-N its glyph
      {"\x1b[=M\x1b[|C\x0e" "x", "x       ", {1046}},
      {"\x1b[=2M\x1b[MFA\x0e" "x", "x       ", {1760}},               // the classic form: MF, then A
      {"\x1b[=2M\x1b[MBA\x0e" "x", "x       ", {1760}, true},
      {"\x1b[=2M\x1b[2MC\x0e" "x", "C\x0ex     ", {}},                // with a number M is no music
      {"\x1b[MFA\x0e" "x", "FA\x0ex    ", {}},                           // not unless ESC [ = 2 M asked
      {"\x1b[=2M\x1b[=1M\x1b[MFA\x0e" "x", "FA\x0ex    ", {}},
      {"\x1b[=7M\x1b[NC\x0e" "x", "x       ", {1046}},                // an unknown setting changes nothing
      {"\x1b[=0M\x1b" "c\x1b[NC\x0e" "x", "x       ", {1046}},      // ESC c brings back the default
      {"\x1b[|CDX\x0e" "y", "y       ", {}},                          // a byte outside the language
      {"\x1b[|\x0e" "y", "y       ", {}},                             // nothing to play
      {"\x1b[|C\rZ", "Z       ", {}},                                 // a control byte abandons it
      {"\x1b[|C\x1b[1;1HQ", "Q       ", {}},                          // and so does ESC, which starts a sequence
      {"\x1b[|C\x0e\x1b[|D\x0e" "z", "z       ", {1046, 1175}},
      {"\x1b[2|C\x0e", "C\x0e      ", {}},                               // ESC [ | takes no parameter
  };
  for (const Case& c : cases) {
    MusicScreen t;
    t.feed(c.received);
    EXPECT_EQ(t.row(1), c.row1) << testing::PrintToString(std::string(c.received));
    std::vector<int> first;
    for (const MusicString& tune : t.tunes) first.push_back(tune.notes.empty() ? 0 : tune.notes.front().hz);
    EXPECT_EQ(first, c.firstNotesHz) << testing::PrintToString(std::string(c.received));
    if (!t.tunes.empty()) {
      EXPECT_EQ(t.tunes.back().background, c.background) << c.received;
    }
  }
}

TEST(ScreenWriterMusic, EscMDeletesALineUntilItIsMadeMusic) {
  MusicScreen lines;
  lines.feed("A\r\nB\x1b[1;1H\x1b[M");
  EXPECT_EQ(lines.row(1, 1), "B");
  MusicScreen music;
  music.feed("\x1b[=2MA\r\nB\x1b[1;1H\x1b[MFC\x0e");
  EXPECT_EQ(music.row(1, 1), "A");
  EXPECT_EQ(music.row(2, 1), "B");
  ASSERT_EQ(music.tunes.size(), 1u);
  EXPECT_EQ(music.tunes[0].notes.front().hz, 1046);
  music.feed("\x1b[2M");  // with a number it deletes lines still
  EXPECT_EQ(music.row(1, 1), " ");
}

TEST(ScreenWriterMusic, AResetBringsBackTheDefaultIntroducersAndSettings) {
  MusicScreen t;
  t.feed("\x1b[=2M\x1b[|T60\x0e");
  EXPECT_EQ(t.writer.musicIntroducers(), MusicIntroducers::all);
  t.writer.resetEmulator();
  EXPECT_EQ(t.writer.musicIntroducers(), MusicIntroducers::barAndN);
  t.feed("\x1b[|C\x0e");
  ASSERT_EQ(t.tunes.size(), 1u);
  EXPECT_EQ(t.tunes[0].notes.front().millis, 500);  // tempo 120 again
}

TEST(ScreenWriterMusic, AMusicStringShowsNothingAndCopiesNothing) {
  MusicScreen t;
  for (char c : std::string("\x1b[|MBCDEFGAB\x0e")) {
    const WriteOutcome outcome = t.writer.writeReceived(static_cast<uint8_t>(c));
    EXPECT_FALSE(outcome.charShown);
  }
  EXPECT_EQ(t.row(1), "        ");
  EXPECT_EQ(t.console.whereX(), 1);
}

}  // namespace
}  // namespace dorv
