// The new generation's internal-link screen's world for the fault matrix:
// the sharing screens' fixture on a navigation stack, the store on the
// local Corvane signed in as alice, the internal-link module registered,
// and what the requests' checks show recorded.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "PXDController/PXD_ShareModule/PXD_InternalLinkModule/View/PXDAddVisitorTool.h"
#include "common/views/PXDSingleAlertView.h"
#include "common/views/SingleAlertView.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "platform/kits/reachability/Reachability.h"
#include "shell/Target_InternalLinkModule.h"
#include "tests/PXDController/sharing/SharingScreenTest.h"
#include "tests/common/errors/RecordingPerformer.h"
#include "tests/newgen/StoreOnTestServer.h"
#include "tests/support/TestCorvane.h"

namespace corvane::test {

class NewInternalLinkWorld : public SharingScreenTest {
 public:
  NewInternalLinkWorld() {
    SetUp();
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    server_ = std::make_unique<TestCorvane>();
    server_->addEntryResources();
    server_->addSharingResources();
    pointStoreAtServerSignedInAsAlice(*server_, *PXDData::sharedInstance(),
                                      [this](const std::string& text, const std::string& image) {
                                        std::lock_guard lock(noticeMutex_);
                                        notices_.push_back(text + "|" + image);
                                      });
    PXDRequestTableCheck::setPerformer(performer);
    Target_InternalLinkModule::registerWithRouter();
    showStack();
  }
  ~NewInternalLinkWorld() override {
    PXDAddVisitorTool::shareManger()->removeToolBar();
    PXDAddVisitorTool::shareManger()->setRootVC(nullptr);
    PXDRequestManager::sharedManager()->cancelAllRequests();
    ns::RunLoop::main().drain();
    PXDSingleAlertView::sharedAlertView()->dismiss();
    SingleAlertView::sharedAlertView()->dismiss();
    PXDRequestTableCheck::setPerformer(nullptr);
    PXDData::sharedInstance()->setNoticePresenter(nullptr);
    server_.reset();
    TearDown();
  }
  void TestBody() override {}
  using SharingScreenTest::fixture;
  using SharingScreenTest::settle;
  using SharingScreenTest::stack;
  TestCorvane& server() { return *server_; }
  Organisation& org() { return server_->organisation(); }
  std::vector<std::string> notices() {
    ns::RunLoop::main().drain();
    std::lock_guard lock(noticeMutex_);
    return notices_;
  }
  std::shared_ptr<RecordingPerformer> performer = std::make_shared<RecordingPerformer>();

 private:
  std::unique_ptr<TestCorvane> server_;
  std::mutex noticeMutex_;
  std::vector<std::string> notices_;
};

}  // namespace corvane::test
