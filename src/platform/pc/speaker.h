// The PC speaker: tones and silence. What a tone becomes is set by SPEAKER in
// dorvterm.ports (bell, off, audio, record:FILE).
#pragma once

namespace dorv {

class Speaker {
 public:
  virtual ~Speaker() = default;
  // Sounds hz for the given number of 55 ms ticks (waiting through the clock).
  virtual void tone(int hz, int ticks) = 0;
  virtual void silence() = 0;
};

}  // namespace dorv
