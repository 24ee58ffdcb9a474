/*
 * Collects the bytes of a music string and turns them into notes with a frequency, a length and a
 * sounding part. The caller starts a string with begin, which fixes how its first letter is read,
 * then passes each byte to take; the Ctrl-N has the whole string checked and read in one pass from
 * left to right. Settings carry over to the next string, and a rejected string leaves them alone.
 */
#include "terminal/ansi/ansi_music.h"

#include <algorithm>
#include <cmath>

namespace dorv {
namespace {

constexpr uint8_t musicEnd = 0x0E;  // Ctrl-N
constexpr int lowestC = 65406;      // C of octave 0, in mHz
constexpr int highestOctave = 6;
constexpr int highestNote = 83;     // B of octave 6
// N reaches only B of octave 5 (5 * 12 + 11), an octave below the highest lettered note.
constexpr int highestNumberedNote = 71;

// The bytes a music string may hold.
bool inLanguage(char c) {
  constexpr std::string_view allowed = "aAbBcCdDeEfFgGlLmMnNoOpPsStT0123456789.-+#<> ";
  return allowed.find(c) != std::string_view::npos;
}

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Semitones above C of the letters A to G.
constexpr int semitones[] = {9, 11, 0, 2, 4, 5, 7};

// Expects text already checked by inLanguage. It keeps a view and two references, so all three
// must outlive it.
class Reader {
 public:
  Reader(std::string_view text, MusicSettings& settings, MusicString& music)
      : text_(text), settings_(settings), music_(music) {}

  void read() {
    while (at_ < text_.size()) {
      const char c = upper(text_[at_++]);
      int value = 0;
      switch (c) {
        case 'M':
          mode();
          break;
        case 'T':
          // Out-of-range numbers are treated differently: T20 is raised to 32 and O9 lowered to 6,
          // but L0 or L65 changes nothing. A letter without a number is passed over.
          if (number(value)) settings_.tempo = std::clamp(value, 32, 255);
          break;
        case 'O':
          if (number(value)) settings_.octave = std::min(value, highestOctave);
          break;
        case 'L':
          if (number(value) && value >= 1 && value <= 64) settings_.length = value;
          break;
        case '<':
          settings_.octave = std::max(settings_.octave - 1, 0);
          break;
        case '>':
          settings_.octave = std::min(settings_.octave + 1, highestOctave);
          break;
        case 'N':
          if (number(value)) note(value <= highestNumberedNote ? value : -1);
          break;
        case 'P':
          note(-1);
          break;
        default:
          // In octave 2, A is 2 * 12 + 9 = 33, which sounds at 440 Hz.
          if (c >= 'A' && c <= 'G') note(settings_.octave * 12 + semitones[c - 'A']);
          break;  // blanks and stray modifiers
      }
    }
    // Set after the whole string is read, so the last MF or MB decides for the entire tune, and
    // without one the setting of an earlier string holds.
    music_.background = settings_.background;
  }

 private:
  // The digits at the reading position, if any; a long run counts as a large number.
  bool number(int& value) {
    if (at_ >= text_.size() || !isDigit(text_[at_])) return false;
    // The cap is applied at each digit, so the sum never passes 1000009 and cannot overflow, while
    // the whole run of digits is still consumed.
    value = 0;
    while (at_ < text_.size() && isDigit(text_[at_])) value = std::min(value * 10 + (text_[at_++] - '0'), 100000);
    return true;
  }

  // The letter after M is consumed only when it names a mode; in "MC" the C is still read as a
  // note.
  void mode() {
    if (at_ >= text_.size()) return;
    switch (upper(text_[at_])) {
      case 'F': settings_.background = false; break;
      case 'B': settings_.background = true; break;
      case 'N': settings_.articulation = Articulation::normal; break;
      case 'L': settings_.articulation = Articulation::legato; break;
      case 'S': settings_.articulation = Articulation::staccato; break;
      default: return;  // an M on its own is passed over
    }
    ++at_;
  }

  // A note (or, for a negative index, a pause) and its modifiers, applied in order.
  void note(int index) {
    // Decided before the modifiers are read: in "P+" the index rises from -1 to 0 and would
    // otherwise sound as note 0.
    const bool pause = index < 0;
    int length = settings_.length;
    bool dotted = false;
    while (at_ < text_.size()) {
      const char c = text_[at_];
      int value = 0;
      if (c == '+' || c == '#') {
        ++index;
      } else if (c == '-') {
        --index;
      } else if (c == '.') {
        dotted = true;  // dots do not add up
      } else if (number(value)) {
        if (value >= 1 && value <= 64) length = value;
        // number has already moved past the digits, so the step at the end of the loop must be
        // skipped.
        continue;
      } else {
        // A blank ends the note too: "C 8" plays C at the current length and the 8 is passed over.
        break;
      }
      ++at_;
    }
    // A whole note is four quarters at the tempo.
    double millis = 240000.0 / (settings_.tempo * length);
    // At tempo 120 a quarter is 240000 / 480 = 500 ms, and 750 with a dot.
    if (dotted) millis *= 1.5;
    MusicNote n;
    n.millis = static_cast<int>(std::lround(millis));
    // Modifiers may cross octaves, B+ of octave 4 being 60, the C above. Past either end, as with
    // C- in octave 0, the note becomes a silence of the same length, so the rhythm holds.
    if (!pause && index >= 0 && index <= highestNote) {
      n.hz = noteFrequency(index);
      switch (settings_.articulation) {
        case Articulation::legato: n.soundMillis = n.millis; break;
        // Whole milliseconds, rounded down: of 500 ms, 437 sound here and 375 in staccato.
        case Articulation::normal: n.soundMillis = n.millis * 7 / 8; break;
        case Articulation::staccato: n.soundMillis = n.millis * 3 / 4; break;
      }
    }
    music_.notes.push_back(n);
  }

  std::string_view text_;
  std::size_t at_ = 0;
  MusicSettings& settings_;
  MusicString& music_;
};

}  // namespace

int noteFrequency(int note) {
  return static_cast<int>(std::lround(lowestC / 1000.0 * std::pow(2.0, note / 12.0)));
}

bool readMusicString(std::string_view text, bool classicForm, MusicSettings& settings, MusicString& music) {
  music = {};
  // Checked before anything is read, so a bad last byte also discards the notes and settings in
  // front of it.
  if (!std::all_of(text.begin(), text.end(), inLanguage)) return false;
  // Declared outside the block because text may become a view of it and is read further down.
  std::string classic;
  if (classicForm && !text.empty()) {
    const char first = upper(text[0]);
    // "NAB" becomes "MNAB", normal articulation and two notes, while "N40" stays note 40.
    const bool modeLetter = first == 'B' || first == 'F' || first == 'L' || first == 'S' ||
                            (first == 'N' && (text.size() < 2 || !isDigit(text[1])));
    if (modeLetter) {
      classic = "M" + std::string(text);
      text = classic;
    }
  }
  MusicSettings read = settings;
  Reader(text, read, music).read();
  settings = read;
  return true;
}

AnsiMusic::Step AnsiMusic::take(uint8_t c) {
  if (c == musicEnd) {
    if (!readMusicString(text_, classicForm_, settings_, music_)) music_ = {};
    text_.clear();
    return Step::ended;
  }
  // Bytes from 20h up are stored even if the language lacks them; they are judged at the Ctrl-N.
  // That byte is tested first, so a string of exactly maxLength bytes can still end. After
  // abandoned, music() still holds the previous result.
  if (c < 0x20 || text_.size() >= maxLength) {
    text_.clear();
    return Step::abandoned;
  }
  text_.push_back(static_cast<char>(c));
  return Step::more;
}

// classicForm_ is left as it is, since begin sets it for each string.
void AnsiMusic::reset() {
  text_.clear();
  settings_ = {};
  introducers_ = MusicIntroducers::barAndN;
  music_ = {};
}

}  // namespace dorv
