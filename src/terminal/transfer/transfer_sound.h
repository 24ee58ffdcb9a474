// The end-of-transfer sound: eight times a 1500 Hz tone then a 2000 Hz tone, 110 ms each.
#pragma once

#include "platform/pc/speaker.h"

namespace dorv {

inline void playTransferEndSound(Speaker& speaker) {
  for (int i = 0; i < 8; ++i) {
    speaker.tone(1500, 2);
    speaker.tone(2000, 2);
  }
  speaker.silence();
}

}  // namespace dorv
