// Whether the modem reports a carrier now: what a transfer asks to learn that the call
// it runs over has ended.
#pragma once

namespace dorv {

class CarrierSense {
 public:
  virtual ~CarrierSense() = default;
  virtual bool carrierPresent() = 0;
};

// Asks a driver (the terminal's SerialDriver).
template <class Driver>
class DriverCarrierSense final : public CarrierSense {
 public:
  explicit DriverCarrierSense(Driver& driver) : driver_(driver) {}
  bool carrierPresent() override { return driver_.carrierPresent(); }

 private:
  Driver& driver_;
};

}  // namespace dorv
