#include "platform/foundation/Memory.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace ns {

void returnLargeBlocksWhenFreed() {
  constexpr int kOwnPagesFrom = 128 * 1024;
  // Setting either bound fixes both: the allocator stops moving them.
  ::mallopt(M_MMAP_THRESHOLD, kOwnPagesFrom);
  ::mallopt(M_TRIM_THRESHOLD, kOwnPagesFrom);
}

void returnFreedPages() { ::malloc_trim(0); }

void discardPages(const void* from, std::size_t length) {
  static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<std::uintptr_t>(from);
  const std::uintptr_t first = (start + page - 1) / page * page, last = (start + length) / page * page;
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

}  // namespace ns
