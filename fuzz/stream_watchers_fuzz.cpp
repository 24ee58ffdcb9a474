// Received bytes and typed strings in any form: the watchers never run past their
// strings, and the "^" notation never makes a NUL or an ESC that was not typed.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "terminal/core/stream_watchers.h"
#include "terminal/common/modem_string.h"

namespace {

bool holds(std::string_view text, char c) { return text.find(c) != std::string_view::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The first byte splits the input into a typed string and the received bytes.
  const std::size_t split = 1 + data[0] % (size - 1);
  const std::string_view typed(reinterpret_cast<const char*>(data + 1), split - 1);
  const std::string_view received(reinterpret_cast<const char*>(data + split), size - split);

  const std::string prepared = dorv::prepareAutoDownloadString(typed);
  if (prepared.size() > dorv::autoDownloadRoom) std::abort();
  if ((holds(prepared, '\0') && !holds(typed, '\0')) || (holds(prepared, '\x1b') && !holds(typed, '\x1b')))
    std::abort();

  std::size_t sent = 0;
  for (const auto& step : dorv::expandModemString(typed)) {
    if (step.pause) continue;
    ++sent;
    if ((step.byte == 0 && !holds(typed, '\0')) || (step.byte == 27 && !holds(typed, '\x1b'))) std::abort();
  }
  if (sent > typed.size()) std::abort();

  dorv::ConfigRecord record;
  dorv::TerminalState state;
  record.protocols[0].autoDownloadString = std::string(typed);
  record.chatStrings = {std::string(typed), std::string(received.substr(0, 4)), "", ""};
  dorv::AutoDownloadWatch downloads(record, state.autoMatchPos);
  dorv::ChatWatch chat(record, state.chatMatchPos);
  downloads.prepareAutoDownloadStrings();
  if (record.protocols[0].autoDownloadString != prepared) std::abort();
  for (char c : received) {
    auto byte = static_cast<uint8_t>(c);
    downloads.feed(byte, (byte & 1) != 0);
    chat.feed(byte);
    if (state.autoMatchPos[0] < 1 || state.autoMatchPos[0] > std::max<std::size_t>(prepared.size(), 1)) std::abort();
    if (state.chatMatchPos[0] < 1 || state.chatMatchPos[0] > std::max<std::size_t>(typed.size(), 1)) std::abort();
  }
  return 0;
}
