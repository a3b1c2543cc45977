// A generation's shared store opens its object stores in the home the test
// runs in, as in a process of its own. The store keeps the operators it
// opened while a user is signed in, so one opened in an earlier test's home
// (gone with that test) would otherwise take this test's writes and refuse
// them as a store that moved.
#pragma once

#include <string>

#include "common/store/DataStoreCore.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/TempDir.h"

namespace corvane::test {

template <class Store>
void openSharedStoresHere(Store& store) {
  const bool signedIn = store.sFlagIsLogin();
  store.DataStoreCore::setSFlagIsLogin(false);
  store.coreDataOperator();
  store.universalCoreDataOperator();
  store.DataStoreCore::setSFlagIsLogin(signedIn);
}

// A home of the test's own while the object lives, the shared store's
// object stores, settings and keychain in it: nothing an earlier test kept
// in the process's home decides this one.
template <class Store>
class SharedStoreHome {
 public:
  explicit SharedStoreHome(Store& store) : store_(store), previous_(ns::Sandbox::home()) {
    ns::Sandbox::setHome(home_.path());
    ns::UserDefaults::resetStandardUserDefaults();
    openSharedStoresHere(store);
  }
  // The store goes back to the stores of the home it had.
  ~SharedStoreHome() {
    ns::Sandbox::setHome(previous_);
    ns::UserDefaults::resetStandardUserDefaults();
    openSharedStoresHere(store_);
  }
  const std::string& path() const { return home_.path(); }
  SharedStoreHome(const SharedStoreHome&) = delete;
  SharedStoreHome& operator=(const SharedStoreHome&) = delete;

 private:
  Store& store_;
  TempDir home_;
  std::string previous_;
};

}  // namespace corvane::test
