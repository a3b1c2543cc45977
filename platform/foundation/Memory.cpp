#include "platform/foundation/Memory.h"

#include <malloc.h>

namespace ns {

void returnLargeBlocksWhenFreed() {
  constexpr int kOwnPagesFrom = 128 * 1024;
  // Setting either bound fixes both: the allocator stops moving them.
  ::mallopt(M_MMAP_THRESHOLD, kOwnPagesFrom);
  ::mallopt(M_TRIM_THRESHOLD, kOwnPagesFrom);
}

void returnFreedPages() { ::malloc_trim(0); }

}  // namespace ns
