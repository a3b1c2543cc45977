// The transfer screen in the transfers tab (index 2) of a main tab bar with
// its real marks, on a phone or a pad, over the new store signed in, with
// the download, upload and backup records each test puts into the tree.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PXDController/PXD_TransferModule/PXDDownloadViewController.h"
#include "PXDController/PXD_TransferModule/PXDTransferViewController.h"
#include "PXDController/PXD_TransferModule/PXDUploadViewController.h"
#include "common/AppServices.h"
#include "common/views/MainTabBarControllerCore.h"
#include "common/views/PXDNavigationBar.h"
#include "common/views/PXDSingleAlertView.h"
#include "common/model/FolderStructEntities.h"
#include "common/store/TransferSchedule.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TabBar.h"
#include "platform/uikit/Window.h"
#include "tests/common/views/ViewFixture.h"
#include "tests/support/TreeRows.h"

// The main tab bar's shared part with its marks: four plain tabs, the
// transfer screen's stack third.
class TransferHubTabs : public MainTabBarControllerCore {
 public:
  TransferHubTabs() : MainTabBarControllerCore(StoreGeneration::New) {}
  // After construction: the tabs take this bar as their parent.
  static std::shared_ptr<TransferHubTabs> holding(const std::shared_ptr<ui::ViewController>& transferStack) {
    auto tabs = std::make_shared<TransferHubTabs>();
    // The order matters: the transfer stack has index 2, which is showHub()'s default selection
    // and the offset that transferDotShown() adds to the dot's tag.
    tabs->setViewControllers({std::make_shared<ui::ViewController>(), std::make_shared<ui::ViewController>(),
                              transferStack, std::make_shared<ui::ViewController>()});
    return tabs;
  }
  bool isPullDownMenuOpen() const override { return false; }
  void closePullDownMenu() override {}
  // This bar has no number badge, so the factory gives null.
  std::shared_ptr<RedNumberViewCore> makeRedNumberView() const override { return nullptr; }

  // The dot is found by its tag, the base plus the tab's index. Being among the bar's subviews
  // counts as shown; whether the view is hidden is not looked at.
  bool transferDotShown() {
    for (const auto& view : tabBar()->subviews())
      if (view->tag() == kDotTagBase + 2) return true;
    return false;
  }
};

class TransferHubFixture : public testing::Test {
 protected:
  // The store is shared by the whole process, so the account, network and records are set anew and
  // not taken as the last test left them. Tests that loop over devices also call this between
  // rows.
  void SetUp() override {
    store_ = PXDData::sharedInstance();
    store_->setSUserId("u1");
    store_->setSFlagIsLogin(true);
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    clearTransferRecords();
  }

  // Animations and queued main-loop work finish first, while the screen they may refer to is still
  // the shared one. Only then are the window hidden, the services unregistered and the screen
  // dropped.
  void TearDown() override {
    ui::Automation::finishAnimations();
    ns::RunLoop::main().drain();
    // A test that never called showHub() has no window.
    if (window_) window_->setHidden(true);
    AppServices::registerServices(nullptr);
    PXDTransferViewController::destorySingleton();
    store_->setDownloadingTask(nullptr);
    store_->setOpenDocRelation(nullptr);
    store_->setIsAutoSavePhotoOpen(false);
    store_->setIsAutoSaveVideoOpen(false);
    // Undoes the network that SetUp or a test has forced, which would otherwise last into later
    // tests.
    kit::Reachability::useMachineNetwork();
  }

  // The hub shown in its tab bar (the given tab selected) on a phone or a
  // pad of the given screen.
  std::shared_ptr<PXDTransferViewController> showHub(bool pad, double width, double height,
                                                     std::int64_t selected = 2) {
    // The device comes first because the hub takes its column width from it, and asking for the
    // shared screen may create it.
    viewtest::useDevice(pad ? ns::Idiom::Pad : ns::Idiom::Phone, width, height);
    hub_ = PXDTransferViewController::sharedManager();
    stack_ = ui::NavigationController::initWithRootViewController(hub_);
    tabs_ = TransferHubTabs::holding(stack_);
    tabs_->setSelectedIndex(selected);
    // A second call in one test replaces the window, so the earlier one is hidden before its
    // pointer is overwritten.
    if (window_) window_->setHidden(true);
    window_ = ui::Window::create();
    window_->setRootViewController(tabs_);
    window_->makeKeyAndVisible();
    services_ = std::make_shared<viewtest::Services>();
    services_->window = window_;
    AppServices::registerServices(services_);
    // With another tab selected the hub is not on screen and its view might not be loaded yet, so
    // it is loaded explicitly for tests that pass a different index.
    hub_->loadViewIfNeeded();
    ui::Automation::settle();
    return hub_;
  }
  std::shared_ptr<PXDTransferViewController> showPhoneHub() { return showHub(false, 375, 667); }
  std::shared_ptr<PXDTransferViewController> showPadHub() { return showHub(true, 1024, 768); }

  // ---- records
  static std::shared_ptr<cd::ManagedObjectContext> tree() {
    return PXDData::sharedInstance()->coreDataOperator()->managedObjectContext();
  }
  // A download record of an entry in folder "gns://LIB/F".
  static std::shared_ptr<DocDownload> download(const std::string& name, DocDownloadStatus status) {
    // The record and its entry get the same document ID and are linked, so a test can reach the
    // entry through docRelation(). Nothing is saved here; a test that needs the rows in the store
    // calls saveTree().
    auto context = tree();
    auto record = corvane::test::insertRow<DocDownload>(context);
    const std::string docID = "gns://LIB/F/" + name;
    record->setDocID(docID);
    record->setDocName(name);
    record->setStatus(statusValue(status));
    record->setDownloadDate(ns::Date::date());
    auto entry = corvane::test::entryRow(context, docID);
    entry->setParent(folder());
    record->setDocRelation(entry);
    return record;
  }
  // Unlike a download record, this one is given a local file path and no linked entry.
  static std::shared_ptr<DocUpload> upload(const std::string& name, DocUploadStatus status) {
    auto record = corvane::test::insertRow<DocUpload>(tree());
    record->setDocID("gns://LIB/F/" + name);
    record->setDocName(name);
    record->setFileUrl("uploadCache/" + name);
    record->setStatus(statusValue(status));
    record->setUploadDate(ns::Date::date());
    return record;
  }
  static std::shared_ptr<DocRelation> folder() {
    // The pointer is weak, so it does not keep the entry alive between tests. A folder that has
    // been released or deleted is made again, and otherwise all downloads share one parent.
    static std::weak_ptr<DocRelation> made;
    if (auto existing = made.lock(); existing && !existing->isDeleted()) return existing;
    auto entry = corvane::test::entryRow(tree(), "gns://LIB/F");
    made = entry;
    return entry;
  }
  // ASSERT_TRUE needs a function returning void and leaves only this helper. After a failed save
  // the calling test is marked as failed but goes on running.
  static void saveTree() { ASSERT_TRUE(tree()->save()); }
  // Every transfer and backup record gone, for the next row of a table.
  static void clearTransferRecords() {
    // Only the three kinds of transfer record are deleted, with one save at the end. Document
    // entries stay, which is why folder() may find its earlier one again.
    auto context = tree();
    for (const char* entity : {DocDownload::kEntityName, DocUpload::kEntityName, DocPhotoAutoUpload::kEntityName})
      for (const auto& row : context->executeFetchRequest_error(cd::FetchRequest(entity), nullptr))
        context->deleteObject(row);
    saveTree();
  }

  // ---- the lists as their refresh leaves them: the download list's two
  // sections, the upload list's [unfinished, finished]
  void fillDownloadList(const std::vector<std::shared_ptr<DocDownload>>& unfinished,
                        const std::vector<std::shared_ptr<DocDownload>>& finished) {
    // The arrays' contents are replaced and not the arrays themselves. That matters because a
    // selected summary row is the unfinished array's own pointer. The table is not reloaded, so
    // tests that need drawn rows use refreshDataView().
    auto list = hub_->downloadController();
    *list->loadArr() = unfinished;
    *list->loadedArr() = finished;
  }
  void fillUploadList(const std::vector<std::shared_ptr<DocUpload>>& unfinished,
                      const std::vector<std::shared_ptr<DocUpload>>& finished) {
    auto list = hub_->uploadController();
    *list->uploadingArr() = unfinished;
    *list->uploadedArr() = finished;
    // The sections hold the same two array objects, so a later change to either array shows here
    // too. Unfinished must come first.
    list->uploadArr() = {list->uploadingArr(), list->uploadedArr()};
  }

  // Bar items that are not buttons are skipped. An empty result is what normal mode gives, as
  // there is no left button then.
  std::vector<std::string> leftTitles() const {
    std::vector<std::string> titles;
    for (const auto& item : hub_->navigationBar()->leftBarButtonItems())
      if (auto button = std::dynamic_pointer_cast<ui::Button>(item)) titles.push_back(button->currentTitle());
    return titles;
  }
  std::string clearTitle() const { return hub_->deleteButton()->currentTitle(); }

  std::shared_ptr<PXDData> store_;
  // Null until showHub() has run, and the list and title helpers use it unchecked, so a test shows
  // the hub before it fills lists or reads titles.
  std::shared_ptr<PXDTransferViewController> hub_;
  std::shared_ptr<ui::NavigationController> stack_;
  std::shared_ptr<TransferHubTabs> tabs_;
  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<viewtest::Services> services_;
};
