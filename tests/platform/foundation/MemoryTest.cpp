#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <vector>

#include "platform/foundation/Memory.h"
#include "platform/foundation/QuickExit.h"

namespace {

long residentKiB() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

using Picture = std::vector<std::uint8_t>;

// Keeps the compiler from leaving a block out.
Picture* volatile lastPicture = nullptr;

TEST(Memory, FreedPicturesLeaveTheProcessWhileSmallObjectsStay) {
#if defined(CORVANE_LEAK_CHECKS)
  GTEST_SKIP() << "the sanitizer's allocator keeps freed blocks in its quarantine";
#endif
  ns::returnLargeBlocksWhenFreed();
  {
    // A picture larger than the others, decoded and dropped first.
    Picture first(6 << 20, 1);
    lastPicture = &first;
  }
  const long before = residentKiB();
  std::vector<std::unique_ptr<Picture>> pictures;
  std::vector<std::unique_ptr<std::uint64_t>> rows;
  for (int i = 0; i < 24; ++i) {
    pictures.push_back(std::make_unique<Picture>(1 << 20, 1));
    lastPicture = pictures.back().get();
    rows.push_back(std::make_unique<std::uint64_t>(i));
  }
  ASSERT_GE(residentKiB() - before, 20 * 1024) << "the pictures were not made resident";
  pictures.clear();
  EXPECT_LT(residentKiB() - before, 4 * 1024) << "freed pictures stay resident";
  EXPECT_EQ(*rows.back(), 23u);
}

}  // namespace
