// The new listing request keeps its answer on disk as it would hold it in
// memory (ListingOnDiskChecks.h).
#include <gtest/gtest.h>

#include "tests/newgen/requests/EntryRequestFixture.h"
#include "tests/support/ListingOnDiskChecks.h"

namespace {

using ListingOnDisk = EntryRequestFixture;

TEST_F(ListingOnDisk, EveryAnswerReachesTheCallerAsItWouldFromMemory) {
  const std::string folder = docid("Alice");
  corvane::test::checkListingsOnDisk(vlsp(), folder, [&](bool onDisk) {
    store().setSIsAvailableNetwork(true);
    auto request = PXDListRequest::initWithGNS(folder);
    auto built = request->sendRequestNativeSync();
    EXPECT_TRUE(built);
    built->setAnswerKeptOnDisk(onDisk);
    return request->sendRequestAndWait(*built);
  });
}

}  // namespace
