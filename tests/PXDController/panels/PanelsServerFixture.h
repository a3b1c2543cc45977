// The panels' fixture with the local Corvane: the new store signed in as
// alice over its entry calls on Wi-Fi, the store's notices written down.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "newgen/request/PXDRequestManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kits/reachability/Reachability.h"
#include "tests/PXDController/panels/PanelsFixture.h"
#include "tests/newgen/StoreOnTestServer.h"
#include "tests/support/TestCorvane.h"

// Runs a local server for each test and points the process-wide store at it. The store outlives
// the fixture, so TearDown has to undo what SetUp tied to it. Notices may arrive on another thread
// and are kept under a mutex.
class PanelsServerFixture : public PanelsFixture {
 protected:
  void SetUp() override {
    PanelsFixture::SetUp();
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    server_ = std::make_unique<corvane::test::TestCorvane>();
    server_->addEntryResources();
    corvane::test::pointStoreAtServerSignedInAsAlice(*server_, *store, [this](const std::string& t, const std::string& i) {
      std::lock_guard lock(noticeMutex_);
      notices_.push_back(t + "|" + i);
    });
  }
  void TearDown() override {
    // Requests are cancelled and the presenter, which captures this fixture, is dropped before the
    // server goes. Otherwise a late answer could call into a destroyed object.
    PXDRequestManager::sharedManager()->cancelAllRequests();
    store->setNoticePresenter(nullptr);
    server_.reset();
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    PanelsFixture::TearDown();
  }

  corvane::test::Organisation& org() { return server_->organisation(); }
  std::vector<std::string> notices() {
    // Runs what waits on the main loop before taking the lock. A notice delivered by the drain
    // takes the same mutex, which is not recursive.
    ns::RunLoop::main().drain();
    std::lock_guard lock(noticeMutex_);
    return notices_;
  }

  std::unique_ptr<corvane::test::TestCorvane> server_;

 private:
  std::mutex noticeMutex_;
  std::vector<std::string> notices_;
};
