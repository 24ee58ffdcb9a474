// One caller's connection: the Telnet state (none on a raw board), the page being sent
// and the bytes waiting for the socket. Every buffer has a bound: input is not read while output is backed up.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include <libtelnet.h>

#include "pages.h"

namespace dorv::demobbs {

class Caller {
 public:
  Caller(int fd, int number, const BoardOptions& options);
  ~Caller();
  Caller(const Caller&) = delete;
  Caller& operator=(const Caller&) = delete;

  int fd() const { return fd_; }
  bool wantsRead() const;
  bool wantsWrite() const { return !out_.empty(); }
  // The page being sent has bytes falling due soon (a paced page).
  bool wantsSoon() const { return page_ && page_->paced() && !closing_; }
  // The program a page runs for the caller: its descriptor (-1: none), and whether the
  // board should wait for it to take more input.
  int programFd() const { return page_ ? page_->programFd() : -1; }
  bool programWantsRead() const { return out_.size() < outputMark; }
  bool programWantsWrite() const { return page_ && page_->inputBacklog() > 0; }
  void onProgramReadable() { pump(); }
  void onProgramWritable();
  static constexpr std::size_t outputMark = 64 * 1024;  // page bytes are added up to this
  void onReadable();
  void onWritable();
  // Checks the idle and hang-up timers.
  void onTick(std::chrono::steady_clock::time_point now);
  bool finished() const { return finished_; }

 private:
  static void telnetEvent(telnet_t* telnet, telnet_event_t* event, void* self);
  void handleEvent(const telnet_event_t& event);
  void handleInput(const char* data, std::size_t size);
  void handleKey(uint8_t key);
  void openPage(const Page& page);
  void pump();  // moves page bytes into the output buffer up to its mark
  void send(const std::string& bytes);  // Telnet-escaped, or as they are on a raw board
  void hangUp();

  int fd_;
  const BoardOptions& options_;
  CallerInfo info_;
  telnet_t* telnet_ = nullptr;
  std::string out_;  // the bytes for the socket
  std::unique_ptr<PageStream> page_;
  bool hangUpAfterPage_ = false;
  bool closing_ = false;  // our side is shut; waiting for the caller to go
  bool finished_ = false;
  enum class KeyState { normal, escape, sequence } keyState_ = KeyState::normal;
  int sequenceLength_ = 0;
  std::chrono::steady_clock::time_point lastActivity_;  // the last key or the last bytes taken
  std::chrono::steady_clock::time_point closingSince_;
};

}  // namespace dorv::demobbs
