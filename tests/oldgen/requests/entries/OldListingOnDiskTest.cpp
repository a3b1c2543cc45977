// The old listing request keeps its answer on disk as it would hold it in
// memory (ListingOnDiskChecks.h).
#include <gtest/gtest.h>

#include "oldgen/requests/entries/KMListRequest.h"
#include "tests/oldgen/requests/entries/ListingFixture.h"
#include "tests/support/ListingOnDiskChecks.h"

namespace {

TEST_F(ListingFixture, EveryAnswerKeptOnDiskReachesTheCallerAsItWouldFromMemory) {
  const std::string folder = docid("Alice");
  corvane::test::checkListingsOnDisk(vlsp(), folder, corvane::test::listingSendOf<KMListRequest>(store(), folder));
}

}  // namespace
