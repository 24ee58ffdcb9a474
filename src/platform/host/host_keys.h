// Keys from the host terminal: reads what it sends (poll, never a blocking read) and
// decodes it with the KeyDecoder. Before it blocks for a key it brings the display up to
// date.
#pragma once

#include <optional>

#include "platform/host/host_display.h"
#include "platform/pc/clock.h"
#include "platform/pc/display_refresh.h"
#include "platform/host/key_decoder.h"
#include "platform/pc/keyboard.h"

namespace dorv {

// Thrown out of a key read by Alt-X while the display shows its too-small message: the
// program leaves at once, wherever it was waiting.
struct LeaveAtOnce {};

class HostKeys final : public KeySource {
 public:
  // An Esc with nothing after it for this long is the Esc key.
  static constexpr int escapeWaitMillis = 30;

  HostKeys(int inputFd, const Clock& clock, KeyDialect dialect = KeyDialect::xterm,
           DisplayRefresh& display = noDisplay())
      : inputFd_(inputFd), clock_(clock), display_(display), decoder_(dialect) {}

  std::optional<KeyWord> nextKey(int timeoutMillis) override;
  void discardTyped() override;

  // The terminal hung up or the input ended; no more keys will come.
  bool inputClosed() const { return closed_; }

  // While the display shows its too-small message no key acts: each is dropped, except
  // Alt-X, which throws LeaveAtOnce.
  void holdKeysWhileTooSmall(const HostDisplay& display) { heldBy_ = &display; }
  // Returns once the display fits its window again, the input has ended or a signal
  // asked the program to end, bringing the display up to date as the window changes;
  // keys typed meanwhile are dropped, Alt-X throws LeaveAtOnce.
  void waitWhileTooSmall();

 private:
  enum class Wait { input, nothing, interrupted };
  Wait waitForInput(int timeoutMillis);
  bool held() const { return heldBy_ && !heldBy_->fits(); }
  // The key, or nothing when it is dropped because the window is too small.
  std::optional<KeyWord> admit(KeyWord key) const;

  int inputFd_;
  const Clock& clock_;
  DisplayRefresh& display_;
  KeyDecoder decoder_;
  int64_t lastInputAt_ = 0;
  bool closed_ = false;
  const HostDisplay* heldBy_ = nullptr;
};

}  // namespace dorv
