// The main loop polls the carrier every so many turns and keeps the count itself. A
// part that knows the carrier may soon change (a hang-up sent, a dial ended, a shell
// returned) asks the loop for its next poll to come a given number of turns from now.
#pragma once

namespace dorv {

class CarrierPollRequests {
 public:
  virtual ~CarrierPollRequests() = default;
  // The next poll comes `turns` turns from now, in place of when it was due.
  virtual void pollCarrierAfter(int turns) = 0;
};

}  // namespace dorv
