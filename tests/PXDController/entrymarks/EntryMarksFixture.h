// What the tags and watermark screens' suites stand on: the package's texts,
// the signed-in store on the local Corvane with its entry, tag and watermark
// calls, the store's own performer (alerts show on screen, notices are
// written down) and a navigation stack on a phone to push the screens on.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/views/PXDSingleAlertView.h"
#include "common/model/FolderStructEntities.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/ListAutomation.h"
#include "platform/uikit/NavigationController.h"
#include "tests/common/views/ViewFixture.h"
#include "tests/newgen/StoreOnTestServer.h"
#include "tests/newgen/TreeRecords.h"
#include "tests/support/TestCorvane.h"

class EntryMarksFixture : public viewtest::ScreenTest {
 protected:
  void SetUp() override {
    ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    store = PXDData::sharedInstance();
    store->setIsAlertAppeared(false);
    context = store->coreDataOperator()->managedObjectContext();
    server_ = std::make_unique<corvane::test::TestCorvane>();
    server_->addEntryResources();
    server_->addLockAndTagResources();
    corvane::test::pointStoreAtServerSignedInAsAlice(*server_, *store, [this](const std::string& t, const std::string&) {
      std::lock_guard lock(noticeMutex_);
      notices_.push_back(t);
    });
    PXDRequestTableCheck::setPerformer(nullptr);
    viewtest::ScreenTest::SetUp();
    stack = ui::NavigationController::initWithRootViewController(std::make_shared<ui::ViewController>());
    showWindow(stack);
  }
  void TearDown() override {
    ui::Automation::finishAnimations();
    PXDSingleAlertView::sharedAlertView()->dismiss();
    ui::Automation::finishAnimations();
    PXDRequestManager::sharedManager()->cancelAllRequests();
    ns::RunLoop::main().drain();
    store->setNoticePresenter(nullptr);
    store->setIsAddDocumentTagsClickedNotice(false);
    server_.reset();
    viewtest::ScreenTest::TearDown();
    ns::Bundle::setMainBundlePath("");
  }

  corvane::test::TestCorvane& server() { return *server_; }
  corvane::test::Organisation& org() { return server_->organisation(); }
  corvane::test::TestServer& vlsp() { return server_->vlsp(); }
  std::string aliceLibrary() {
    for (const auto& lib : org().librariesOf(org().userByAccount("alice")->id))
      if (lib.name == "Alice") return lib.docid;
    ADD_FAILURE() << "no library Alice";
    return {};
  }
  // A record of the tree for the entry at this name path, named by its
  // last component.
  std::shared_ptr<DocRelation> entryRecord(const std::string& namePath) {
    auto entry = org().entryAtNamePath(namePath);
    EXPECT_TRUE(entry) << namePath;
    if (!entry) return nullptr;
    return treerecords::node(context, entry->docid, entry->name, entry->size(), nullptr);
  }
  std::string docid(const std::string& namePath) {
    auto entry = org().entryAtNamePath(namePath);
    EXPECT_TRUE(entry) << namePath;
    return entry ? entry->docid : std::string();
  }

  // Pushes the screen as the browser does and lets it appear.
  void push(const std::shared_ptr<ui::ViewController>& screen) {
    stack->pushViewController_animated(screen, false);
    settle();
  }
  bool onTop(const std::shared_ptr<ui::ViewController>& screen) const { return stack->topViewController() == screen; }

  static void settle() {
    ui::Automation::finishAnimations();
    ns::RunLoop::main().drain();
    ui::Automation::settle();
  }
  // Runs the main queue (answers come over the network) until `done`.
  static void runUntil(const std::function<bool()>& done) {
    ns::RunLoop::main().runUntil([&] {
      ui::Automation::settle();
      return done();
    });
    settle();
  }
  static bool shows(const std::string& text) { return ui::Automation::findOrNull(ui::ViewQuery::text(text)) != nullptr; }
  static bool alertUp() { return !ui::ListAutomation::alertButtonTitles().empty(); }

  std::vector<std::string> notices() {
    ns::RunLoop::main().drain();
    std::lock_guard lock(noticeMutex_);
    return notices_;
  }

  std::shared_ptr<PXDData> store;
  std::shared_ptr<cd::ManagedObjectContext> context;
  std::shared_ptr<ui::NavigationController> stack;

 private:
  std::unique_ptr<corvane::test::TestCorvane> server_;
  std::mutex noticeMutex_;
  std::vector<std::string> notices_;
};
