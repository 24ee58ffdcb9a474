// A port's map of received line ends: a CR or an LF goes on as received, as CR LF, or
// not at all. It acts after the translation tables, on the bytes the screen writer and
// the copies of what was shown get.
#pragma once

#include <array>
#include <cstdint>

#include "platform/pc/ports_file.h"

namespace dorv {

class LineEndMap {
 public:
  static constexpr uint8_t cr = 13;
  static constexpr uint8_t lf = 10;

  void setMap(ReceivedLineEnd receivedCr, ReceivedLineEnd receivedLf) {
    crMap_ = receivedCr;
    lfMap_ = receivedLf;
  }
  // True when some line end is changed.
  bool active() const { return crMap_ != ReceivedLineEnd::asReceived || lfMap_ != ReceivedLineEnd::asReceived; }

  // Calls out with each byte that the received byte becomes, in order.
  template <class Out>
  void map(uint8_t byte, Out&& out) const {
    const ReceivedLineEnd how = byte == cr ? crMap_ : byte == lf ? lfMap_ : ReceivedLineEnd::asReceived;
    switch (how) {
      case ReceivedLineEnd::asReceived:
        out(byte);
        break;
      case ReceivedLineEnd::crLf:
        out(cr);
        out(lf);
        break;
      case ReceivedLineEnd::ignored:
        break;
    }
  }

 private:
  ReceivedLineEnd crMap_ = ReceivedLineEnd::asReceived;
  ReceivedLineEnd lfMap_ = ReceivedLineEnd::asReceived;
};

}  // namespace dorv
