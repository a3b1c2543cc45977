// Byte counts as short texts ("Empty", "512 bytes", "1.5 MB").
#pragma once

#include <cstdint>
#include <string>

class openFileSizeConverter {
 public:
  std::string convertBytes(std::uint64_t bytes) const;
};
