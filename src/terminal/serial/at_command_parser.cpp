/*
 * Plays the command side of a modem, fed one byte at a time. input looks for "AT", collects what
 * follows, and at the end-of-line character hands the line to execute, which works through it from
 * left to right. Both append to the caller's out, where echo, information and result codes end up
 * in order. The flags and S-registers set by one command shape how later bytes are read and
 * results framed, while calls themselves are left to actions_.
 */
#include "terminal/serial/at_command_parser.h"

#include <cctype>

namespace dorv {

namespace {

constexpr std::string_view identity = "DorvTerm built-in Telnet modem";

// The cast is needed because std::toupper is undefined for negative char values.
char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads a decimal number at line[i], if there is one; large values are held at 1000
// so that they fail the range checks without overflowing.
long number(std::string_view line, size_t& i, long none) {
  if (i >= line.size() || !isDigit(line[i])) return none;
  long n = 0;
  while (i < line.size() && isDigit(line[i])) {
    // Further digits are still consumed, so they are not taken for commands: "12345" stops growing
    // at 1234, which every range check refuses.
    if (n < 1000) n = n * 10 + (line[i] - '0');
    ++i;
  }
  return n;
}

}  // namespace

// Leaves speed_ and the line being collected alone. Registers 3 and 5 hold the end-of-line and
// backspace characters that input compares with.
void AtCommandParser::reset() {
  echo_ = true;
  verbose_ = true;
  quiet_ = false;
  registers_.fill(0);
  registers_[2] = '+';
  registers_[3] = '\r';
  registers_[4] = '\n';
  registers_[5] = 8;
  registers_[6] = 2;
  registers_[7] = 30;
  registers_[8] = 2;
  registers_[9] = 6;
  registers_[10] = 14;
  registers_[11] = 95;
  // guardMillis turns this into 50 * 20 = 1000 milliseconds.
  registers_[12] = 50;
}

std::string AtCommandParser::resultText(ModemResult result, unsigned speed) const {
  if (quiet_) return {};
  if (!verbose_) {
    int code = 0;
    switch (result) {
      case ModemResult::ok: code = 0; break;
      case ModemResult::connect:
        // A speed without a code of its own falls back to 1: 2400 gives "10", 19200 gives "1".
        code = speed == 1200 ? 5 : speed == 2400 ? 10 : speed == 4800 ? 11 : speed == 9600 ? 12 : 1;
        break;
      case ModemResult::ring: code = 2; break;
      case ModemResult::noCarrier: code = 3; break;
      case ModemResult::error: code = 4; break;
      case ModemResult::noDialtone: code = 6; break;
      case ModemResult::busy: code = 7; break;
    }
    return std::to_string(code) + "\r";
  }
  std::string text;
  switch (result) {
    case ModemResult::ok: text = "OK"; break;
    case ModemResult::connect: text = "CONNECT " + std::to_string(speed); break;
    case ModemResult::ring: text = "RING"; break;
    case ModemResult::noCarrier: text = "NO CARRIER"; break;
    case ModemResult::error: text = "ERROR"; break;
    case ModemResult::noDialtone: text = "NO DIALTONE"; break;
    case ModemResult::busy: text = "BUSY"; break;
  }
  return "\r\n" + text + "\r\n";
}

// Has no line end of its own, because the result code that follows opens with "\r\n".
std::string AtCommandParser::reasonText(std::string_view why) const {
  if (quiet_ || !verbose_) return {};
  return "\r\n" + std::string(why);
}

// Depends on quiet_ alone, so the text appears with numeric result codes too.
void AtCommandParser::info(std::string_view text, std::string& out) const {
  if (quiet_) return;
  out += "\r\n";
  out += text;
  out += "\r\n";
}

void AtCommandParser::input(uint8_t byte, std::string& out) {
  // Echoed before the byte is interpreted, so the CR of "ATE0" still comes back and echo stops
  // with the next byte.
  if (echo_) out.push_back(static_cast<char>(byte));
  char c = static_cast<char>(byte);
  switch (state_) {
    case State::idle:
      if (upper(c) == 'A') state_ = State::gotA;
      return;
    case State::gotA:
      // A repeated A keeps this state, so "AAT" also opens a command line.
      if (upper(c) == 'T') {
        state_ = State::command;
        line_.clear();
        overflow_ = false;
      } else if (upper(c) != 'A') {
        state_ = State::idle;
      }
      return;
    case State::command:
      break;
  }
  if (byte == registers_[3]) {
    state_ = State::idle;
    // An overlong line is refused whole; none of its commands are carried out.
    if (overflow_) {
      out += resultText(ModemResult::error, speed_);
      return;
    }
    // execute works on views into this local string, which leaves line_ free for the next command.
    std::string line = std::move(line_);
    line_.clear();
    execute(line, out);
    return;
  }
  // Deletes back to the "AT" at most; on an empty line it does nothing.
  if (byte == registers_[5]) {
    if (!line_.empty()) line_.pop_back();
    return;
  }
  // Has to follow the two register comparisons, since CR and backspace are themselves control
  // characters.
  if (byte < 0x20 || byte == 0x7F) return;
  if (line_.size() >= maxCommandLength) {
    overflow_ = true;
    return;
  }
  line_.push_back(c);
}

// Commands take effect as they are reached, and an error stops the line without undoing them:
// "E0S999=1" answers ERROR with echo already off. An empty line answers OK.
void AtCommandParser::execute(std::string_view line, std::string& out) {
  auto fail = [&] { out += resultText(ModemResult::error, speed_); };
  size_t i = 0;
  while (i < line.size()) {
    char c = upper(line[i++]);
    switch (c) {
      case ' ':
        break;
      case 'Z':
        number(line, i, 0);
        if (actions_.callUp()) actions_.hangUp();
        reset();
        break;
      case 'E':
      case 'V':
      case 'Q': {
        // A missing number counts as 0, so "E" turns echo off just as "E0" does.
        long n = number(line, i, 0);
        if (n > 1) return fail();
        bool on = n == 1;
        if (c == 'E') echo_ = on;
        if (c == 'V') verbose_ = on;
        if (c == 'Q') quiet_ = on;
        break;
      }
      case 'H': {
        long n = number(line, i, 0);
        if (n > 1) return fail();
        if (n == 0) actions_.hangUp();
        break;
      }
      case 'O': {
        long n = number(line, i, 0);
        if (n > 1) return fail();
        if (!actions_.goOnline()) {
          out += resultText(ModemResult::noCarrier, speed_);
          return;
        }
        out += resultText(ModemResult::connect, speed_);
        // Whatever follows O on the line is dropped.
        return;
      }
      case 'A':
        // Nobody calls this modem, so there is never a call to answer.
        out += resultText(ModemResult::noCarrier, speed_);
        return;
      case 'I':
        number(line, i, 0);
        info(identity, out);
        break;
      case 'S': {
        // The default of -1 makes "S=5" an error instead of a write to register 0.
        long n = number(line, i, -1);
        if (n < 0 || n > 255 || i >= line.size()) return fail();
        if (line[i] == '=') {
          ++i;
          long v = number(line, i, 0);
          if (v > 255) return fail();
          registers_[static_cast<size_t>(n)] = static_cast<uint8_t>(v);
        } else if (line[i] == '?') {
          ++i;
          std::string v = std::to_string(registers_[static_cast<size_t>(n)]);
          // Padded to three digits, so 2 shows as "002"; a register holds at most 255, so the
          // count cannot go below zero.
          info(std::string(3 - v.size(), '0') + v, out);
        } else {
          return fail();
        }
        break;
      }
      case 'D': {
        // Takes the whole rest of the line. "T 5551234;" loses one T or P, the spaces around the
        // number and the final semicolon, leaving "5551234".
        std::string_view target = line.substr(i);
        i = line.size();
        while (!target.empty() && target.front() == ' ') target.remove_prefix(1);
        if (!target.empty() && (upper(target.front()) == 'T' || upper(target.front()) == 'P')) {
          target.remove_prefix(1);
        }
        while (!target.empty() && target.front() == ' ') target.remove_prefix(1);
        while (!target.empty() && (target.back() == ' ' || target.back() == ';')) target.remove_suffix(1);
        if (target.empty() || actions_.callUp()) return fail();
        actions_.dial(target);
        // No result code here: it follows when the call's outcome is known.
        return;
      }
      case '&': {
        if (i >= line.size()) return fail();
        char l = upper(line[i++]);
        if (l == 'F') {
          // The other letters accepted after "&" change nothing, but their number is still
          // consumed below.
          reset();
        } else if (std::string_view("BCDGJKLMPQRSTVWXYZ").find(l) == std::string_view::npos) {
          return fail();
        }
        number(line, i, 0);
        break;
      }
      case '\\':
      case '%':
        if (i >= line.size() || !std::isalpha(static_cast<unsigned char>(line[i]))) return fail();
        ++i;
        number(line, i, 0);
        break;
      // Accepted without effect, so that a setup line such as "X4M1" answers OK.
      case 'B':
      case 'C':
      case 'L':
      case 'M':
      case 'N':
      case 'P':
      case 'T':
      case 'W':
      case 'X':
      case 'Y':
        number(line, i, 0);
        break;
      default:
        return fail();
    }
  }
  out += resultText(ModemResult::ok, speed_);
}

}  // namespace dorv
