// What the upload list's suites stand on: a phone or a pad, the signed-in
// store pointed at the local Corvane with its upload calls, the transfer
// and upload router targets, the transfers tab selected in a tab bar, and
// the upload list shown in a navigation controller as the hub's list.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PXDController/PXD_TransferModule/PXDTransferViewController.h"
#include "PXDController/PXD_TransferModule/PXDUploadViewController.h"
#include "common/model/FolderStructEntities.h"
#include "common/store/PXDCoreDataOperator.h"
#include "common/store/TransferSchedule.h"
#include "newgen/store/PXDData.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TabBarController.h"
#include "shell/Target_PXDTransfer.h"
#include "shell/Target_PXDUpload.h"
#include "tests/PXDController/TransferListHost.h"
#include "tests/common/views/ViewFixture.h"
#include "tests/newgen/StoreOnTestServer.h"
#include "tests/support/AlbumBackupEngineReset.h"
#include "tests/support/UploadStoreReset.h"
#include "tests/support/WorkLeftForLater.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestCorvane.h"
#include "tests/support/TreeRows.h"

namespace uploadlisttest {

using transferlisttest::Device;
using transferlisttest::deviceName;
using transferlisttest::kPad;
using transferlisttest::kPhone;

// The store keeps the database it opened first: one home for the program.
inline corvane::test::TempDir& uploadListHome() {
  static corvane::test::TempDir home;
  return home;
}

class UploadListFixture : public viewtest::ScreenTest, public testing::WithParamInterface<Device> {
 protected:
  void SetUp() override {
    ns::Sandbox::setHome(home_.path());
    std::filesystem::remove_all(home_.file("files"));
    ASSERT_TRUE(corvane::test::emptyPhotoLibrary());
    ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
    transferlisttest::useDevice(GetParam().pad);
    store_ = PXDData::sharedInstance();
    store_->setSFlagIsLogin(true);
    corvane_.addUploadResources();
    corvane_.addEntryResources();
    corvane_.addPermissionAndMessageResources();
    corvane::test::pointStoreAtServerSignedInAsAlice(corvane_, *store_, [](const std::string&, const std::string&) {});
    // Signed in as alice: the store's user is hers, as the request manager's is.
    const std::string alice = corvane_.organisation().userByAccount("alice")->id;
    store_->setSUserId(alice);
    store_->setSFlagIsLogin(true);
    folder_ = corvane_.organisation().librariesOf(alice).at(0).docid;
    Target_PXDTransfer::registerWithRouter();
    Target_PXDUpload::registerWithRouter();
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    context_ = store_->coreDataOperator()->managedObjectContext();
    resetUploadState();

    list_ = PXDUploadViewController::init();
    PXDTransferViewController::sharedManager()->setUploadController(list_);
    auto host = transferlisttest::hostInTransfersTab(list_, *store_);
    navigation_ = host.navigation;
    tabs_ = host.tabs;
    showWindow(tabs_);
  }
  void TearDown() override {
    drainUploadQueue();
    for (const auto& record : context_->executeFetchRequest_error(DocUpload::fetchRequest()))
      context_->deleteObject(record);
    context_->save();
    resetUploadState();
    // On the emptied store: a start decision finds nothing to start.
    corvane::test::runWorkLeftForLater();
    drainUploadQueue();
    store_->setTabBarController(nullptr);
    store_->setIsAutoSavePhotoOpen(false);
    store_->setIsAutoSaveVideoOpen(false);
    store_->setIsClearCacheFlag(false);
    PXDTransferViewController::destorySingleton();
    kit::Reachability::useMachineNetwork();
    viewtest::ScreenTest::TearDown();
    ns::Bundle::setMainBundlePath("");
  }
  void resetUploadState() { corvane::test::resetUploadStoreState(*store_); }
  void drainUploadQueue() {
    auto done = std::make_shared<std::atomic<bool>>(false);
    PXDTransferViewController::sharedManager()->upQueue()->async([done] { *done = true; });
    ns::RunLoop::main().runUntil([done] { return done->load(); });
    ns::RunLoop::main().drain();
  }

  std::string writeFile(const std::string& path, std::size_t size) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << std::string(size, 'x');
    return path;
  }
  static bool exists(const std::string& path) { return std::filesystem::exists(path); }

  // An upload record of the library, dated `date` seconds after 1970.
  std::shared_ptr<DocUpload> record(const std::string& name, DocUploadStatus status, double date,
                                    std::int64_t size = 2048) {
    auto u = corvane::test::insertRow<DocUpload>(context_);
    u->setDocName(name);
    u->setParentDocID(folder_);
    u->setFileUrl("file://" + home_.file("files/" + name));
    u->setDataSize(size);
    u->setUploadedSize(0);
    u->setProgress(0);
    u->setStatus(statusValue(status));
    u->setUploadDate(ns::Date::dateWithTimeIntervalSince1970(date));
    context_->save();
    return u;
  }

  // The list shown afresh, as an appearance does.
  void refreshForced() {
    list_->setIsForceRefresh(true);
    list_->refreshDataView();
    ui::Automation::settle();
  }
  std::int64_t rows(std::int64_t section) { return transferlisttest::rowsIn(*list_->tableView(), section); }
  std::shared_ptr<PXDCategoryCell> cellAt(std::int64_t section, std::int64_t row) {
    return transferlisttest::categoryCellAt(*list_->tableView(), section, row);
  }
  std::vector<std::string> finishedNames() {
    std::vector<std::string> names;
    for (std::int64_t r = 0; r < rows(1); ++r) names.push_back(cellAt(1, r)->mainTextLabel()->text());
    return names;
  }

  corvane::test::TempDir& home_ = uploadListHome();
  corvane::test::TestCorvane corvane_;
  std::string folder_;
  std::shared_ptr<PXDData> store_;
  std::shared_ptr<cd::ManagedObjectContext> context_;
  std::shared_ptr<PXDUploadViewController> list_;
  std::shared_ptr<ui::NavigationController> navigation_;
  std::shared_ptr<ui::TabBarController> tabs_;
};

}  // namespace uploadlisttest
