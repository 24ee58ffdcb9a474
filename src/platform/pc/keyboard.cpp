/*
 * Feeds key words from a KeySource to blocking and non-blocking readers through one queue. pull
 * fetches at most one key, and only into an empty queue, so stuffed or put-back keys are read
 * before new ones. A half-read extended key sits in pendingScan_, ahead of the queue.
 */
#include "platform/pc/keyboard.h"

namespace dorv {

void Keyboard::pull(int timeoutMillis) {
  if (!queue_.empty()) return;
  if (auto k = source_.nextKey(timeoutMillis)) queue_.push_back(*k);
}

bool Keyboard::keyPressed() {
  if (pendingScan_ || !queue_.empty()) return true;
  pull(0);
  return !queue_.empty();
}

bool Keyboard::waitForKey(int timeoutMillis) {
  if (pendingScan_ || !queue_.empty()) return true;
  pull(timeoutMillis);
  return !queue_.empty();
}

KeyWord Keyboard::readKeyWord() {
  if (pendingScan_) {
    // The word is rebuilt from its scan code, since its 0 character was already handed out.
    KeyWord w = extendedKey(*pendingScan_);
    pendingScan_.reset();
    return w;
  }
  while (queue_.empty()) pull(-1);
  KeyWord w = queue_.front();
  queue_.pop_front();
  return w;
}

uint8_t Keyboard::readKey() {
  if (pendingScan_) {
    uint8_t scan = *pendingScan_;
    pendingScan_.reset();
    return scan;
  }
  KeyWord w = readKeyWord();
  auto ch = static_cast<uint8_t>(w & 0xFF);
  // 0x4800 gives 0 now and 0x48 on the next call.
  if (ch == 0) pendingScan_ = static_cast<uint8_t>(w >> 8);
  return ch;
}

void Keyboard::discardWaiting() {
  pendingScan_.reset();
  queue_.clear();
  source_.discardTyped();
}

void Keyboard::stuffKeys(KeyWord k1, KeyWord k2, KeyWord k3) {
  discardWaiting();
  queue_ = {k1, k2, k3};
}

std::optional<KeyWord> ScriptedKeys::nextKey(int timeoutMillis) {
  if (keys_.empty()) {
    if (timeoutMillis < 0) throw KeysExhausted();
    return std::nullopt;
  }
  KeyWord k = keys_.front();
  keys_.pop_front();
  return k;
}

}  // namespace dorv
