/*
 * Appends go to an unnamed file until the body is first mapped for reading; from then on its size
 * is fixed, and the mapping, its release and the destructor all rely on that size.
 */
#include "platform/foundation/BodyOnDisk.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/foundation/Memory.h"
#include "platform/foundation/Sandbox.h"

namespace ns {

std::unique_ptr<BodyOnDisk> BodyOnDisk::create() {
  const std::string dir = Sandbox::temporaryDirectory();
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  const int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  return std::unique_ptr<BodyOnDisk>(new BodyOnDisk(fd));
}

BodyOnDisk::~BodyOnDisk() {
  if (mapped_) ::munmap(mapped_, size_);
  ::close(fd_);
}

bool BodyOnDisk::append(const char* data, std::size_t length) {
  // A mapping covers the size it was made with, so growth is refused once it exists.
  if (mapped_) return false;
  while (length > 0) {
    // Writing at size_ lets a partial or interrupted write resume exactly after what was taken.
    const ssize_t n = ::pwrite(fd_, data, length, static_cast<off_t>(size_));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    size_ += static_cast<std::size_t>(n);
    data += n;
    length -= static_cast<std::size_t>(n);
  }
  return true;
}

Data BodyOnDisk::bytes() const {
  Data all(size_);
  for (std::size_t done = 0; done < size_;) {
    const ssize_t n = ::pread(fd_, all.data() + done, size_ - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A failed or short read yields the part read so far, not an error.
      all.resize(done);
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  return all;
}

std::string_view BodyOnDisk::text() {
  // mmap refuses a length of zero.
  if (size_ == 0) return {};
  if (!mapped_) {
    void* at = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd_, 0);
    if (at == MAP_FAILED) return {};
    mapped_ = at;
  }
  return std::string_view(static_cast<const char*>(mapped_), size_);
}

void BodyOnDisk::giveBackText() {
  // The mapping's last page is its own, past the body's end too.
  static const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  // Rounds up to whole pages: 5000 bytes with 4096-byte pages give 8192.
  if (mapped_) discardPages(mapped_, (size_ + page - 1) / page * page);
}

}  // namespace ns
