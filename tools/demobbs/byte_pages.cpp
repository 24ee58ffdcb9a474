/*
 * Implements a page that sends fixed test bytes and then answers keys with their hex codes until q
 * ends it.
 */
#include "byte_pages.h"

#include <cstdio>
#include <string>

#include "asking_stream.h"

namespace dorv::demobbs {
namespace {

class ByteEchoStream final : public AskingStream {
 public:
  ByteEchoStream()
      : AskingStream(std::string("\r\nFF FF:\xff\xff|\r\nCR NUL:\r") + '\0' + "|\r\nType bytes; q ends.\r\n") {}

  // Lets escape sequences through to key() whole, so a cursor key shows as 1B 5B 41.
  bool takesSequences() const override { return true; }
  void key(uint8_t k) override {
    if (k == 'q') return finish("\r\n" + commandPrompt());
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X ", k);
    send(hex);
  }
};

}  // namespace

std::unique_ptr<PageStream> openByteEcho(const BoardOptions&, CallerInfo&) {
  return std::make_unique<ByteEchoStream>();
}

}  // namespace dorv::demobbs
