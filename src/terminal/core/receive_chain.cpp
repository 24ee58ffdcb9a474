#include "terminal/core/receive_chain.h"

#include <algorithm>

#include "terminal/session/time_stamp.h"

namespace dorv {

void StringWatchers::watchedStringsChanged() {
  firstBytes_.fill(false);
  for (const ProtocolEntry& protocol : config_.protocols)
    if (!protocol.autoDownloadString.empty()) firstBytes_[static_cast<uint8_t>(protocol.autoDownloadString[0])] = true;
  for (const std::string& chat : config_.chatStrings)
    if (!chat.empty()) firstBytes_[static_cast<uint8_t>(chat[0])] = true;
  // Match positions may still stand part-way from before the change; watch() then recomputes the
  // flag from them.
  partial_ = true;  // the next byte goes through every watcher
}

void StringWatchers::watch(uint8_t& byte) {
  // The watchers follow every byte, on line or not; a string that completes starts its
  // download only while the line has a carrier.
  const CompletedSlots<autoDownloadWatcherCount> completed = autoWatch_.feed(byte, true);
  if (!completed.empty() && download_ && driver_.carrierPresent())
    for (int protocol : completed) download_->startDownload(protocol);
  for (int slot : chatWatch_.feed(byte)) chatStringComplete(slot);
  auto started = [](uint8_t p) { return p != 1; };
  partial_ = std::any_of(state_.autoMatchPos.begin(), state_.autoMatchPos.end(), started) ||
             std::any_of(state_.chatMatchPos.begin(), state_.chatMatchPos.end(), started);
}

// Slots count from 1, so slot 1 shows chatStrings[0].
void StringWatchers::chatStringComplete(int slot) {
  console_.textBackground(0);
  console_.clrScr();
  for (uint8_t c : {uint8_t{0x1B}, uint8_t{0x5B}, uint8_t{0x34}, uint8_t{0x30}, uint8_t{0x6D}}) writer_.writeReceived(c);
  console_.write(config_.chatStrings[static_cast<std::size_t>(slot - 1)]);
}

void ReceiveChain::setLineEnds(ReceivedLineEnd receivedCr, ReceivedLineEnd receivedLf) {
  lineEnds_.setMap(receivedCr, receivedLf);
  optionsChanged();
}

void ReceiveChain::setScreenTimeStamps(bool on) {
  if (on && !screenStamps_) lineStart_ = console_.whereX() == 1;  // a line under way gets none
  screenStamps_ = on;
  optionsChanged();
}

void ReceiveChain::takeWithLineOptions(uint8_t byte) {
  lineEnds_.map(byte, [this](uint8_t b) { showOnLine(b); });
}

// A line's stamp goes before its first byte other than CR and LF, and only between
// sequences, so that it never lands inside one.
void ReceiveChain::showOnLine(uint8_t byte) {
  if (screenStamps_ && lineStart_ && byte != LineEndMap::cr && byte != LineEndMap::lf &&
      writer_.escapeBuffer().empty()) {
    lineStart_ = false;
    const std::string stamp = screenTimeStamp(clock_.localTimeMillis());
    console_.write(stamp);
    copies_.takeOwnText(stamp);
  }
  show(byte);
  if (byte == LineEndMap::lf) lineStart_ = true;
}

}  // namespace dorv
