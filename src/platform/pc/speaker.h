// The PC speaker: tones and silence. What a tone becomes is set by SPEAKER in
// dorvterm.ports (bell, off, audio, record:FILE).
#pragma once

namespace dorv {

class Speaker {
 public:
  virtual ~Speaker() = default;
  // Starts hz sounding for the given number of 55 ms ticks and returns at once: a tone
  // never holds the keyboard or the line. A tone asked for while the last one still
  // sounds merges into it.
  virtual void tone(int hz, int ticks) = 0;
  virtual void silence() = 0;
};

}  // namespace dorv
