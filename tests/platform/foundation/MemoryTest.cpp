#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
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

// The setting is made at the program's start, before its heap holds freed
// blocks that new pictures could be cut from: the test runs in a process of
// its own, not after whatever the tests before it left in the heap.
void picturesComeAndGo() {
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
  const long grown = residentKiB() - before;
  pictures.clear();
  const long left = residentKiB() - before;
  std::fprintf(stderr, "pictures made %ld KiB resident, %ld KiB left once freed, last row %llu\n", grown, left,
               static_cast<unsigned long long>(*rows.back()));
  ns::quickExit(grown >= 20 * 1024 && left < 4 * 1024 && *rows.back() == 23u ? 0 : 1);
}

TEST(Memory, FreedPicturesLeaveTheProcessWhileSmallObjectsStay) {
#if defined(CORVANE_LEAK_CHECKS)
  GTEST_SKIP() << "the sanitizer's allocator keeps freed blocks in its quarantine";
#endif
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(picturesComeAndGo(), testing::ExitedWithCode(0), "pictures made");
}

}  // namespace
