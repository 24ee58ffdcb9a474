// The demo board's listener: Telnet callers on 127.0.0.1 only, each served by one
// Caller, all in one poll loop.
#pragma once

#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "caller.h"
#include "pages.h"

namespace dorv::demobbs {

class BoardServer {
 public:
  explicit BoardServer(BoardOptions options) : options_(std::move(options)) {}
  ~BoardServer();
  BoardServer(const BoardServer&) = delete;
  BoardServer& operator=(const BoardServer&) = delete;

  // Binds 127.0.0.1 on the configured port (0 picks a free one). False with the
  // reason in error when that fails.
  bool listen(std::string& error);
  int port() const { return port_; }
  // Serves callers until stop becomes non-zero.
  void run(const volatile std::sig_atomic_t& stop);

 private:
  void acceptCallers();

  BoardOptions options_;
  int listener_ = -1;
  int port_ = 0;
  int callersSoFar_ = 0;
  std::vector<std::unique_ptr<Caller>> callers_;
};

}  // namespace dorv::demobbs
