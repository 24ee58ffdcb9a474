// The built-in modem's command mode: collects a line beginning with "AT" up to CR,
// echoes what is typed, carries out the commands and frames the result codes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace dorv {

enum class ModemResult { ok, connect, ring, noCarrier, error, noDialtone, busy };

// What the commands ask of the modem around them.
class ModemActions {
 public:
  virtual ~ModemActions() = default;
  // Starts a call; its result code comes later, from the modem.
  virtual void dial(std::string_view target) = 0;
  virtual void hangUp() = 0;
  // Back on line with the call that is up; false when there is none.
  virtual bool goOnline() = 0;
  virtual bool callUp() const = 0;
};

class AtCommandParser {
 public:
  static constexpr size_t maxCommandLength = 120;  // characters after "AT"

  explicit AtCommandParser(ModemActions& actions) : actions_(actions) { reset(); }

  // One byte from the terminal in command mode; what goes back (echo, results) is
  // appended to out.
  void input(uint8_t byte, std::string& out);
  // A result code as the settings frame it ("" when results are off).
  std::string resultText(ModemResult result, unsigned speed) const;
  // A line that says why before the result code that follows it ("" unless results are
  // words).
  std::string reasonText(std::string_view why) const;

  // Settings and S-registers; reset gives E1 V1 Q0 and the default registers.
  void reset();
  uint8_t reg(size_t n) const { return registers_[n]; }
  void setReg(size_t n, uint8_t v) { registers_[n] = v; }
  bool echo() const { return echo_; }
  // The port speed CONNECT reports.
  void setSpeed(unsigned speed) { speed_ = speed; }
  unsigned speed() const { return speed_; }

  // Guard time of the escape sequence (S12, fiftieths of a second) in milliseconds.
  int64_t guardMillis() const { return int64_t{registers_[12]} * 20; }
  // Seconds to wait for the far end to answer (S7).
  int64_t answerWaitMillis() const { return int64_t{registers_[7]} * 1000; }
  uint8_t escapeChar() const { return registers_[2]; }

 private:
  enum class State { idle, gotA, command };
  // Carries out the characters after "AT"; appends output and the final result.
  void execute(std::string_view line, std::string& out);
  void info(std::string_view text, std::string& out) const;

  ModemActions& actions_;
  State state_ = State::idle;
  std::string line_;
  bool overflow_ = false;
  bool echo_ = true;
  bool verbose_ = true;
  bool quiet_ = false;
  unsigned speed_ = 9600;
  std::array<uint8_t, 256> registers_{};
};

}  // namespace dorv
