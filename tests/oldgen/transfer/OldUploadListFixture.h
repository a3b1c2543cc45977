// What the old upload list's suites stand on: the old store signed in as
// alice on an old local Corvane with its upload calls, a phone, and the
// hub's upload list shown as the selected transfer tab of a tab bar the
// store knows.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "common/views/MyDefineProgressView.h"
#include "common/model/FolderStructEntities.h"
#include "common/store/PXDCoreDataOperator.h"
#include "oldgen/screens/browser/yvCategoryCell.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "oldgen/screens/transfer/UploadViewController.h"
#include "oldgen/transfer/KMAutoSaveObjectUploader.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/File.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/URL.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/Window.h"
#include "tests/common/views/ViewFixture.h"
#include "tests/newgen/TreeRecords.h"
#include "tests/oldgen/request/OldRequestFixture.h"
#include "tests/support/TempDir.h"

namespace olduploadlisttest {

using S = DocUploadStatus;

class OldUploadListFixture : public OldRequestFixture {
 protected:
  void SetUp() override {
    OldRequestFixture::SetUp();
    viewtest::usePhone();
    ns::Sandbox::setHome(home_.path());
    corvane().addUploadResources();
    corvane().addEntryResources();
    const std::string alice = corvane().organisation().userByAccount("alice")->id;
    store().setSUserId(alice);
    store().setSTokenId(corvane().signIn("alice"));
    store().setIsIPDisabled(false);
    store().setSWifiOnly(false);
    folder_ = corvane().organisation().librariesOf(alice).at(0).docid;
    context_ = store().coreDataOperator()->managedObjectContext();
    treerecords::clearTree(context_);
    resetUploadState();
    // A hub an earlier suite's engine drew keeps that suite's header.
    TransferViewController::destorySingleton();
    list_ = TransferViewController::sharedManager()->uploadController();
    navigation_ = ui::NavigationController::initWithRootViewController(list_);
    tabs_ = std::make_shared<ui::TabBarController>();
    tabs_->setViewControllers(
        {std::make_shared<ui::ViewController>(), std::make_shared<ui::ViewController>(), navigation_});
    tabs_->setSelectedIndex(2);
    store().setTabBarController(tabs_);
    window_ = ui::Window::create();
    window_->setRootViewController(tabs_);
    window_->makeKeyAndVisible();
    ui::Automation::settle();
  }
  void TearDown() override {
    // A set-up that stopped early (a server that cannot start) left the
    // rest unmade.
    if (!context_) return OldRequestFixture::TearDown();
    ui::Automation::finishAnimations();
    ns::Clock::advance(2);
    drainUploadQueue();
    if (window_) window_->setHidden(true);
    treerecords::clearTree(context_);
    resetUploadState();
    store().setTabBarController(nullptr);
    store().setIsAutoSavePhotoOpen(false);
    store().setIsAutoSaveVideoOpen(false);
    store().setIsClearCacheFlag(false);
    store().setSWifiOnly(true);
    KMAutoSaveObjectUploader::shareManger()->setIsCanceled(false);
    TransferViewController::destorySingleton();
    OldRequestFixture::TearDown();
  }
  void resetUploadState() {
    store().setCurrentDocUpload(nullptr);
    store().setUploadRequestArr({});
    store().setIsUploadCancelled(false);
    store().setUploadProgress(0);
    store().setUploadedLength(0);
  }
  void drainUploadQueue() {
    auto done = std::make_shared<std::atomic<bool>>(false);
    TransferViewController::sharedManager()->upQueue()->async([done] { *done = true; });
    waitFor([done] { return done->load(); });
    ns::RunLoop::main().drain();
  }

  // An upload record of alice's library, dated `date` seconds after 1970,
  // whose source is a file of `size` bytes.
  std::shared_ptr<DocUpload> record(const std::string& name, S status, double date, std::int64_t size = 2048) {
    const std::string path = home_.file("Documents/" + name);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    EXPECT_TRUE(ns::File::writeAtomically(path, ns::File::Bytes(ns::Data(static_cast<std::size_t>(size), 'x'))));
    auto u = treerecords::insert<DocUpload>(context_);
    u->setDocName(name);
    u->setParentDocID(folder_);
    u->setFileUrl(ns::URL::fileURLWithPath(path).absoluteString());
    u->setDataSize(size);
    u->setUploadedSize(0);
    u->setProgress(0);
    u->setStatus(statusValue(status));
    u->setUploadDate(ns::Date::dateWithTimeIntervalSince1970(date));
    context_->save();
    return u;
  }
  std::int64_t statusOf(const std::shared_ptr<DocUpload>& record) {
    std::int64_t status = 0;
    context_->performBlockAndWait([&] { status = record->status().value_or(-100); });
    return status;
  }
  bool isStored(const std::shared_ptr<DocUpload>& record) {
    bool stored = false;
    context_->performBlockAndWait([&] {
      for (const auto& row : context_->executeFetchRequest_error(DocUpload::fetchRequest()))
        if (row == record) stored = true;
    });
    return stored;
  }

  // The list read afresh, as an appearance does.
  void refreshForced() {
    list_->setIsForceRefresh(true);
    list_->refreshDataView();
    ui::Automation::settle();
  }
  std::shared_ptr<yvCategoryCell> cellAt(std::int64_t section, std::int64_t row) {
    return std::dynamic_pointer_cast<yvCategoryCell>(list_->tableView()->cellForRowAtIndexPath({section, row}));
  }
  // A finger on the ring of a running row, which its control button takes;
  // where the row hides its ring (a failed upload) the finger lands on the
  // row at the ring's place.
  void tapControl(std::int64_t row) {
    auto cell = cellAt(0, row);
    ASSERT_TRUE(cell);
    auto ring = cell->progressView();
    if (!ring->isHidden()) return ui::Automation::tap(ring);
    ui::Automation::tapAt(cell, ring->superview()->convertPoint_toView(ring->center(), cell.get()));
  }

  corvane::test::TempDir home_;
  std::string folder_;
  std::shared_ptr<cd::ManagedObjectContext> context_;
  std::shared_ptr<UploadViewController> list_;
  std::shared_ptr<ui::NavigationController> navigation_;
  std::shared_ptr<ui::TabBarController> tabs_;
  std::shared_ptr<ui::Window> window_;
};

}  // namespace olduploadlisttest
