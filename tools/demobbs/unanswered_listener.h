// A port on 127.0.0.1 that is listened on but never answers: its queue of waiting
// connections is kept full by connections of its own and none is ever taken, so a
// caller's connection attempt hangs until the caller gives up. A dialling modem reports
// "NO CARRIER" for it, as for a board whose phone rings and rings.
#pragma once

#include <string>
#include <vector>

namespace dorv::demobbs {

class UnansweredListener {
 public:
  UnansweredListener() = default;
  ~UnansweredListener();
  UnansweredListener(const UnansweredListener&) = delete;
  UnansweredListener& operator=(const UnansweredListener&) = delete;

  // port 0 picks a free one. False with the reason in error.
  bool listen(int port, std::string& error);
  int port() const { return port_; }

 private:
  int listener_ = -1;
  std::vector<int> fillers_;
  int port_ = 0;
};

}  // namespace dorv::demobbs
