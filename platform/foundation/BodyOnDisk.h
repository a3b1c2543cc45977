// An answer's body kept in a file of its own while it arrives, so that a
// large one never stands in memory whole. The file has no name: it goes
// with the last holder, or with the process.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "platform/foundation/Value.h"

namespace ns {

class BodyOnDisk {
 public:
  // Nothing when no file can be made in the temporary folder.
  static std::unique_ptr<BodyOnDisk> create();
  ~BodyOnDisk();
  BodyOnDisk(const BodyOnDisk&) = delete;
  BodyOnDisk& operator=(const BodyOnDisk&) = delete;

  // False when the file could not take it all (what it took stays).
  bool append(const char* data, std::size_t length);
  std::size_t size() const { return size_; }
  // The whole body in memory.
  Data bytes() const;
  // The body mapped read-only (empty when it cannot be); its pages may be
  // given back at any time (discardPages), and read again from the file.
  std::string_view text();
  // The mapped pages leave memory now, read again from the file if the
  // text is read again.
  void giveBackText();

 private:
  explicit BodyOnDisk(int fd) : fd_(fd) {}
  int fd_;
  std::size_t size_ = 0;
  void* mapped_ = nullptr;
};

}  // namespace ns
