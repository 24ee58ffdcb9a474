// ANSI music: the tunes boards and art packs send as a music string, a subset of the
// PC BASIC PLAY language between an introducing control sequence and a Ctrl-N (0Eh).
// This is the string's reader: it collects the string's bytes and, at the Ctrl-N, turns
// them into notes (frequency and length). Tempo, octave, note length, articulation and
// foreground/background last from one string to the next, as PLAY's did, until a reset.
//
// The letters, in either case:
//   T n     tempo, quarter notes a minute (32-255, default 120)
//   O n     octave 0-6 (default 4); "<" and ">" one down and one up
//   L n     the length of the notes that follow: 1 whole, 4 quarter ... 64 (default 4)
//   A-G     a note of the octave; after it "+" or "#" (sharp) and "-" (flat), each one
//           semitone, a length of its own, "." for half as long again
//   N n     note n (0-71, 0 = C of octave 0; any other number is a pause)
//   P       a pause, with a length and "." as a note
//   MF MB   foreground (received bytes wait until the tune has played) and background
//   MN ML MS  normal (7/8 of each note sounds), legato (all), staccato (3/4)
// A string holding any other byte is ignored whole, and so is its introducer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dorv {

// One note of a tune: hz 0 is a pause. The note takes millis, of which it sounds for the
// first soundMillis.
struct MusicNote {
  int hz = 0;
  int millis = 0;
  int soundMillis = 0;
  bool operator==(const MusicNote&) const = default;
};

struct MusicString {
  std::vector<MusicNote> notes;
  bool background = false;  // MB: played while received bytes go on being shown
};

enum class Articulation : uint8_t { normal, legato, staccato };

// What PLAY keeps between strings.
struct MusicSettings {
  int tempo = 120;
  int octave = 4;
  int length = 4;
  Articulation articulation = Articulation::normal;
  bool background = false;
};

// Which control sequences introduce a music string, as ESC [ = n M sets it: 0 only
// ESC [ |, 1 also ESC [ N, 2 also ESC [ M (which then no longer deletes lines).
enum class MusicIntroducers : uint8_t { bar = 0, barAndN = 1, all = 2 };

// The frequency of note 0-83 (C of octave 0 is 65.406 Hz), rounded to a whole Hz.
int noteFrequency(int note);

// Reads a whole string (without its Ctrl-N) against settings, which it updates; false
// (settings untouched, no notes) when the string holds a byte outside the language.
// With classicForm (the string came after ESC [ M) a first letter B, F, L or S, or an N
// not followed by a digit, reads as though "M" stood before it: "ESC [ MFABC" is "MF"
// and the notes A, B, C.
bool readMusicString(std::string_view text, bool classicForm, MusicSettings& settings, MusicString& music);

class AnsiMusic {
 public:
  // A string longer than this is dropped: its terminator was lost.
  static constexpr std::size_t maxLength = 4096;

  enum class Step : uint8_t {
    more,       // part of the string
    ended,      // the Ctrl-N: music() holds the notes (none for an ignored string)
    abandoned,  // a control byte that is not part of any string (or one too many bytes):
                // the string is dropped and the byte is the screen's again
  };

  MusicIntroducers introducers() const { return introducers_; }
  void setIntroducers(MusicIntroducers introducers) { introducers_ = introducers; }
  // Whether the final byte of a control sequence without parameters begins a string.
  bool introducedBy(uint8_t final) const {
    return final == '|' || (final == 'N' && introducers_ != MusicIntroducers::bar) ||
           (final == 'M' && introducers_ == MusicIntroducers::all);
  }

  void begin(uint8_t final) {
    text_.clear();
    classicForm_ = final == 'M';
  }
  Step take(uint8_t c);
  const MusicString& music() const { return music_; }

  // Back to the start: default settings and introducers, no string.
  void reset();

 private:
  std::string text_;
  bool classicForm_ = false;
  MusicSettings settings_;
  MusicIntroducers introducers_ = MusicIntroducers::barAndN;
  MusicString music_;
};

}  // namespace dorv
