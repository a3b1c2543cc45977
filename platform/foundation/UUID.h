// Universally unique identifiers.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace ns {

class UUID {
 public:
  // A new random (version 4) identifier.
  UUID();

  // Upper-case hexadecimal in groups 8-4-4-4-12.
  std::string UUIDString() const;
  const std::array<std::uint8_t, 16>& bytes() const { return bytes_; }

  friend bool operator==(const UUID&, const UUID&) = default;

 private:
  std::array<std::uint8_t, 16> bytes_{};
};

}  // namespace ns
