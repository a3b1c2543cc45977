// Bytes of a file: `length` bytes from `offset`.
#pragma once

#include <cstdint>

namespace ns {

struct FileRange {
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
  bool operator==(const FileRange&) const = default;
};

}  // namespace ns
