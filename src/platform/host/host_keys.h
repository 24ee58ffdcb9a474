// Keys from the host terminal: reads what it sends (poll, never a blocking read) and
// decodes it with the KeyDecoder. Before it blocks for a key it brings the display up to
// date.
#pragma once

#include <optional>

#include "platform/pc/clock.h"
#include "platform/pc/display_refresh.h"
#include "platform/host/key_decoder.h"
#include "platform/pc/keyboard.h"

namespace dorv {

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

 private:
  enum class Wait { input, nothing, interrupted };
  Wait waitForInput(int timeoutMillis);

  int inputFd_;
  const Clock& clock_;
  DisplayRefresh& display_;
  KeyDecoder decoder_;
  int64_t lastInputAt_ = 0;
  bool closed_ = false;
};

}  // namespace dorv
