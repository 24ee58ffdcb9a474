// A transfer's line for tests: it counts lends, gives a set descriptor, reports a count
// of bytes heard and a carrier that the test sets, and keeps what was sent once it was
// taken back. The carrier alone serves an ASCII upload.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "terminal/transfer/carrier_sense.h"
#include "terminal/transfer/transfer_line.h"

namespace dorv {

class FakeCarrier final : public CarrierSense {
 public:
  bool carrierPresent() override { return on; }
  bool on = true;
};

class FakeTransferLine final : public TransferLine {
 public:
  int lend() override {
    ++lent;
    return fd;
  }
  void takeBack() override { ++takenBack; }
  std::optional<uint64_t> received() const override { return heard; }
  bool carrier() override { return carrierOn; }
  void send(std::string_view bytes) override { sent.append(bytes); }

  int fd = 42;
  int lent = 0;
  int takenBack = 0;
  std::optional<uint64_t> heard = 0;
  bool carrierOn = true;
  std::string sent;
};

}  // namespace dorv
