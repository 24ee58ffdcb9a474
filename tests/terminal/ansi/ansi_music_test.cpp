/*
 * Checks the music language of ANSI terminals on two levels. The table tests hand a whole string
 * to readMusicString and compare the notes, the background flag and the settings that come out.
 * The later tests drive AnsiMusic byte by byte, where begin must come first, take answers whether
 * the string goes on, has ended or is abandoned, and music gives the result after an end. Settings
 * such as tempo and octave outlive a string, so the table tests start each string from fresh ones.
 */
#include "terminal/ansi/ansi_music.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dorv {
namespace {

// A note shorthand: frequency, whole length, sounding part.
MusicNote n(int hz, int millis, int sound) { return {hz, millis, sound}; }
// A rest is a note of frequency 0 with no sounding part; it keeps its length, so the notes after
// it still start on time.
MusicNote pause(int millis) { return {0, millis, 0}; }

// One string and what it must read as. With classic set, the text is what follows ESC [ M, where a
// leading mode letter has lost its M.
struct ReadCase {
  const char* text;
  bool classic;
  std::vector<MusicNote> notes;
  bool background = false;
};

// Lengths round to the nearest millisecond, but the sounding part is cut down. T255L64C shows
// both: 240000 / 255 / 64 is 14.7, so the note lasts 15 ms, and 7/8 of 15 is 13.1, so 13 ms sound.
// ML sounds the full 500 ms and MS 3/4 of it, 375 ms.
TEST(MusicString, LettersTable) {
  // Tempo 120: a quarter note is 500 ms, of which 7/8 sound.
  const ReadCase cases[] = {
      {"CDE", false, {n(1046, 500, 437), n(1175, 500, 437), n(1319, 500, 437)}},
      {"cde", false, {n(1046, 500, 437), n(1175, 500, 437), n(1319, 500, 437)}},
      {"T60L8O2A", false, {n(440, 500, 437)}},
      {"O3C#D-C+", false, {n(554, 500, 437), n(554, 500, 437), n(554, 500, 437)}},
      {"C++D--", false, {n(1175, 500, 437), n(1046, 500, 437)}},
      {"C.", false, {n(1046, 750, 656)}},
      {"C..", false, {n(1046, 750, 656)}},  // dots do not add up
      {"C8C16", false, {n(1046, 250, 218), n(1046, 125, 109)}},
      {"L16C4C", false, {n(1046, 500, 437), n(1046, 125, 109)}},
      {"C8.", false, {n(1046, 375, 328)}},
      {"P4P8.P", false, {pause(500), pause(375), pause(500)}},
      {"N48N0N72", false, {n(1046, 500, 437), n(65, 500, 437), pause(500)}},
      {"MLCMSCMNC", false, {n(1046, 500, 500), n(1046, 500, 375), n(1046, 500, 437)}},
      {"MBC", false, {n(1046, 500, 437)}, true},
      {"MBMFC", false, {n(1046, 500, 437)}, false},
      {"O9C", false, {n(4186, 500, 437)}},  // octaves stop at 6
      {"T10C", false, {n(1046, 1875, 1640)}},  // tempo 32 at the least
      {"T300C", false, {n(1046, 235, 205)}},   // and 255 at the most
      {"<C>>>>C", false, {n(523, 500, 437), n(4186, 500, 437)}},
      {"<<<<<<C", false, {n(65, 500, 437)}},
      {"B+", false, {n(2093, 500, 437)}},  // past B into the next octave
      {"O0C-", false, {pause(500)}},       // below the lowest note: silence for its length
      {"L0CL65C", false, {n(1046, 500, 437), n(1046, 500, 437)}},  // lengths 1-64 only
      {"C D  E", false, {n(1046, 500, 437), n(1175, 500, 437), n(1319, 500, 437)}},
      {"T255L64C", false, {n(1046, 15, 13)}},
      {"", false, {}},
      {"TOLMN<>", false, {}},  // letters without their numbers play nothing
      // After ESC [ M a leading mode letter is read as though "M" stood before it.
      {"FABC", true, {n(1760, 500, 437), n(1976, 500, 437), n(1046, 500, 437)}},
      {"FABC", false, {n(1397, 500, 437), n(1760, 500, 437), n(1976, 500, 437), n(1046, 500, 437)}},
      {"BC", true, {n(1046, 500, 437)}, true},
      {"LC", true, {n(1046, 500, 500)}},
      {"SC", true, {n(1046, 500, 375)}},
      {"NC", true, {n(1046, 500, 437)}},
      {"N12", true, {n(131, 500, 437)}},
      {"MFC", true, {n(1046, 500, 437)}},
      {"CF", true, {n(1046, 500, 437), n(1397, 500, 437)}},
  };
  // The settings are made anew for each row; otherwise a T, L, O or MB in one row would change the
  // notes expected of the next.
  for (const ReadCase& c : cases) {
    MusicSettings settings;
    MusicString music;
    ASSERT_TRUE(readMusicString(c.text, c.classic, settings, music)) << c.text;
    EXPECT_EQ(music.notes, c.notes) << c.text << (c.classic ? " (after ESC [ M)" : "");
    EXPECT_EQ(music.background, c.background) << c.text;
  }
}

TEST(MusicString, AByteOutsideTheLanguageIgnoresTheWholeString) {
  // The valid notes before the bad byte must go too, as in ABC*. A tab is refused although the
  // table above accepts spaces.
  for (const char* text : {"CDX", "C\x80", "C;D", "C\tD", "C=D", "ABC*"}) {
    MusicSettings settings;
    MusicString music;
    EXPECT_FALSE(readMusicString(text, false, settings, music)) << text;
    EXPECT_TRUE(music.notes.empty()) << text;
  }
  // T60, O2 and MB are all valid and come before the X, so settings may be taken over only once
  // the whole string has been read.
  MusicSettings settings;
  MusicString music;
  EXPECT_FALSE(readMusicString("T60O2MBX", false, settings, music));
  EXPECT_EQ(settings.tempo, 120);  // nothing of an ignored string stays
  EXPECT_FALSE(settings.background);
}

TEST(MusicString, SettingsLastFromOneStringToTheNext) {
  AnsiMusic music;
  // Each byte must be accepted as part of the string before 0x0E ends it, so a wrong answer in
  // mid-string fails here.
  auto feed = [&](const std::string& text) {
    music.begin('|');
    for (char c : text) EXPECT_EQ(music.take(static_cast<uint8_t>(c)), AnsiMusic::Step::more);
    EXPECT_EQ(music.take(0x0E), AnsiMusic::Step::ended);
    return music.music();
  };
  feed("T60O2MBMS");
  const MusicString second = feed("A");
  // At T60 a quarter note lasts 1000 ms and MS sounds 3/4 of it, 750 ms; both come from the string
  // before.
  EXPECT_EQ(second.notes, std::vector<MusicNote>{n(440, 1000, 750)});
  EXPECT_TRUE(second.background);
  music.reset();
  EXPECT_EQ(feed("C").notes, std::vector<MusicNote>{n(1046, 500, 437)});
}

TEST(MusicString, AControlByteOrTooLongAStringAbandonsIt) {
  AnsiMusic music;
  music.begin('|');
  EXPECT_EQ(music.take('C'), AnsiMusic::Step::more);
  EXPECT_EQ(music.take('\r'), AnsiMusic::Step::abandoned);
  EXPECT_EQ(music.take(0x1B), AnsiMusic::Step::abandoned);
  music.begin('|');
  // Exactly maxLength bytes are accepted; the next one abandons the string, even though it is a
  // valid note.
  for (std::size_t i = 0; i < AnsiMusic::maxLength; ++i) ASSERT_EQ(music.take('C'), AnsiMusic::Step::more);
  EXPECT_EQ(music.take('C'), AnsiMusic::Step::abandoned);
}

TEST(MusicString, IntroducersFollowTheSetting) {
  struct Case {
    MusicIntroducers setting;
    bool bar, n, m;
  };
  const Case cases[] = {
      {MusicIntroducers::bar, true, false, false},
      {MusicIntroducers::barAndN, true, true, false},
      {MusicIntroducers::all, true, true, true},
  };
  for (const Case& c : cases) {
    AnsiMusic music;
    music.setIntroducers(c.setting);
    EXPECT_EQ(music.introducedBy('|'), c.bar);
    EXPECT_EQ(music.introducedBy('N'), c.n);
    EXPECT_EQ(music.introducedBy('M'), c.m);
    EXPECT_FALSE(music.introducedBy('L'));
  }
  EXPECT_EQ(AnsiMusic().introducers(), MusicIntroducers::barAndN);
}

}  // namespace
}  // namespace dorv
