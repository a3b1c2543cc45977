// What a fresh process has of the settings file and the stores made from
// it: a home of the test's own (the file, the defaults), and neither
// generation's store nor the utility made, until the guard goes. A fixture
// that reads what these read when they are made (the package's OEM
// configuration, the settings file) holds one, so that neither a file nor a
// store an earlier test of the process left is the one it looks at.
#pragma once

#include <string>

#include "common/helpers/PXUtility.h"
#include "common/store/DataStoreCore.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/TempDir.h"

namespace corvane::test {

class FreshStores {
 public:
  FreshStores() : previousHome_(ns::Sandbox::home()) {
    ns::Sandbox::setHome(home_.path());
    ns::UserDefaults::resetStandardUserDefaults();
    forget();
  }
  ~FreshStores() {
    forget();
    ns::Sandbox::setHome(previousHome_);
    ns::UserDefaults::resetStandardUserDefaults();
  }
  FreshStores(const FreshStores&) = delete;
  FreshStores& operator=(const FreshStores&) = delete;

 private:
  static void forget() {
    DataStoreCore::forgetSharedForTesting(StoreGeneration::New);
    DataStoreCore::forgetSharedForTesting(StoreGeneration::Old);
    PXUtility::forgetSharedForTesting();
  }
  TempDir home_;
  std::string previousHome_;
};

}  // namespace corvane::test
