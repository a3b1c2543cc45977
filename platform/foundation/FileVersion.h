// One version of a file at a path: where it lies on its volume (device and
// inode), its length, its last modification and its last change of state,
// which no one can set back. A write, a file put in its place or a change
// of length makes another.
#pragma once

#include <cstdint>
#include <string>

namespace ns {

struct FileVersion {
  std::string path;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modifiedNanos = 0;
  std::int64_t changedNanos = 0;
  bool operator==(const FileVersion&) const = default;
};

}  // namespace ns
