// The store keeps the database it opened first for the whole process: it is
// opened in the process's own home before any test, never in the home of a
// test that goes with its test.
#include <gtest/gtest.h>

#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"

namespace {

class StoreOpenedFirst : public testing::Environment {
 public:
  void SetUp() override { PXDData::sharedInstance()->coreDataOperator()->managedObjectContext(); }
};

[[maybe_unused]] testing::Environment* const kStoreOpenedFirst =
    testing::AddGlobalTestEnvironment(new StoreOpenedFirst);

}  // namespace
