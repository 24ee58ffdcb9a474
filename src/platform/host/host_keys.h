// Keys from the host terminal: reads what it sends (poll, never a blocking read) and
// decodes it with the KeyDecoder. Before it blocks for a key it calls the before-wait
// hook, which brings the display up to date.
#pragma once

#include <functional>
#include <optional>

#include "platform/pc/clock.h"
#include "platform/host/key_decoder.h"
#include "platform/pc/keyboard.h"

namespace dorv {

class HostKeys final : public KeySource {
 public:
  // An Esc with nothing after it for this long is the Esc key.
  static constexpr int escapeWaitMillis = 30;

  HostKeys(int inputFd, const Clock& clock, KeyDialect dialect = KeyDialect::xterm)
      : inputFd_(inputFd), clock_(clock), decoder_(dialect) {}

  void setBeforeWait(std::function<void()> hook) { beforeWait_ = std::move(hook); }

  std::optional<KeyWord> nextKey(int timeoutMillis) override;
  void discardTyped() override;

  // The terminal hung up or the input ended; no more keys will come.
  bool inputClosed() const { return closed_; }

 private:
  enum class Wait { input, nothing, interrupted };
  Wait waitForInput(int timeoutMillis);

  int inputFd_;
  const Clock& clock_;
  KeyDecoder decoder_;
  std::function<void()> beforeWait_;
  int64_t lastInputAt_ = 0;
  bool closed_ = false;
};

}  // namespace dorv
