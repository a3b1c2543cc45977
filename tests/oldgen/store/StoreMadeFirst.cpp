// The old store is made once per process, at launch, with the program's
// package: what it reads when made (the file-type icons) never depends on
// the package of whichever test happens to ask for it first.
#include <gtest/gtest.h>

#include "oldgen/store/KMData.h"
#include "platform/foundation/Bundle.h"

namespace {

class StoreMadeFirst : public testing::Environment {
 public:
  void SetUp() override {
    ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
    KMData::sharedInstance();
    ns::Bundle::setMainBundlePath("");
  }
};

[[maybe_unused]] testing::Environment* const kStoreMadeFirst = testing::AddGlobalTestEnvironment(new StoreMadeFirst);

}  // namespace
