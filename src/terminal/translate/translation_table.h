// The two byte-for-byte translation tables (entry i replaces byte value i) and their
// on/off flags. The serial driver holds them and applies them to every byte received
// and sent; the loader and the editor work on them through these interfaces, so that
// every change acts at once.
#pragma once

#include <array>
#include <cstdint>

namespace dorv {

inline constexpr int translationEntries = 256;

class TranslationTable {
 public:
  virtual ~TranslationTable() = default;
  virtual uint8_t entry(uint8_t from) const = 0;
  virtual void setEntry(uint8_t from, uint8_t to) = 0;

  void makeIdentity() {
    for (int i = 0; i < translationEntries; ++i) setEntry(static_cast<uint8_t>(i), static_cast<uint8_t>(i));
  }
  std::array<uint8_t, translationEntries> entries() const {
    std::array<uint8_t, translationEntries> all{};
    for (int i = 0; i < translationEntries; ++i) all[static_cast<std::size_t>(i)] = entry(static_cast<uint8_t>(i));
    return all;
  }
  void setEntries(const std::array<uint8_t, translationEntries>& all) {
    for (int i = 0; i < translationEntries; ++i) setEntry(static_cast<uint8_t>(i), all[static_cast<std::size_t>(i)]);
  }
};

// A table of its own, the identity to start with.
class ByteTable final : public TranslationTable {
 public:
  ByteTable() { makeIdentity(); }
  uint8_t entry(uint8_t from) const override { return bytes_[from]; }
  void setEntry(uint8_t from, uint8_t to) override { bytes_[from] = to; }

 private:
  std::array<uint8_t, translationEntries> bytes_{};
};

// One of the driver's two tables (the terminal's SerialDriver), read and written
// through the driver's entry calls for that direction.
template <class Driver, uint8_t (Driver::*Read)(uint8_t) const, void (Driver::*Write)(uint8_t, uint8_t)>
class DriverTable final : public TranslationTable {
 public:
  explicit DriverTable(Driver& driver) : driver_(driver) {}
  uint8_t entry(uint8_t from) const override { return (driver_.*Read)(from); }
  void setEntry(uint8_t from, uint8_t to) override { (driver_.*Write)(from, to); }

 private:
  Driver& driver_;
};

// The driver's incoming and outgoing tables.
template <class Driver>
using DriverIncomingTable = DriverTable<Driver, &Driver::incomingEntry, &Driver::setIncomingEntry>;
template <class Driver>
using DriverOutgoingTable = DriverTable<Driver, &Driver::outgoingEntry, &Driver::setOutgoingEntry>;

// Which of the two tables are on.
class TranslationFlags {
 public:
  virtual ~TranslationFlags() = default;
  virtual bool incoming() const = 0;
  virtual bool outgoing() const = 0;
  virtual void setIncoming(bool on) = 0;
  virtual void setOutgoing(bool on) = 0;
};

template <class Driver>
class DriverTranslationFlags final : public TranslationFlags {
 public:
  explicit DriverTranslationFlags(Driver& driver) : driver_(driver) {}
  bool incoming() const override { return driver_.translateIncoming(); }
  bool outgoing() const override { return driver_.translateOutgoing(); }
  void setIncoming(bool on) override { driver_.setTranslateIncoming(on); }
  void setOutgoing(bool on) override { driver_.setTranslateOutgoing(on); }

 private:
  Driver& driver_;
};

}  // namespace dorv
