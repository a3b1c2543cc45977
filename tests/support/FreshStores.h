// What a fresh process has of the settings file and the stores made from
// it: a home of the test's own (the file, the defaults), and neither
// generation's store nor the utility made, until the guard goes. A fixture
// that reads what these read when they are made (the package's OEM
// configuration, the settings file) holds one, so that neither a file nor a
// store an earlier test of the process left is the one it looks at.
#pragma once

#include "common/helpers/PXUtility.h"
#include "common/store/DataStoreCore.h"
#include "tests/support/HomeOfItsOwn.h"

namespace corvane::test {

class FreshStores {
 public:
  FreshStores() { forget(); }
  // The stores go before the home they were made in.
  ~FreshStores() { forget(); }
  FreshStores(const FreshStores&) = delete;
  FreshStores& operator=(const FreshStores&) = delete;

 private:
  static void forget() {
    DataStoreCore::forgetSharedForTesting(StoreGeneration::New);
    DataStoreCore::forgetSharedForTesting(StoreGeneration::Old);
    PXUtility::forgetSharedForTesting();
  }
  HomeOfItsOwn home_;
};

}  // namespace corvane::test
