// The new listing request keeps its answer on disk as it would hold it in
// memory (ListingOnDiskChecks.h).
#include <gtest/gtest.h>

#include "tests/newgen/requests/EntryRequestFixture.h"
#include "tests/support/ListingOnDiskChecks.h"

namespace {

using ListingOnDisk = EntryRequestFixture;

TEST_F(ListingOnDisk, EveryAnswerReachesTheCallerAsItWouldFromMemory) {
  const std::string folder = docid("Alice");
  corvane::test::checkListingsOnDisk(vlsp(), folder, corvane::test::listingSendOf<PXDListRequest>(store(), folder));
}

}  // namespace
