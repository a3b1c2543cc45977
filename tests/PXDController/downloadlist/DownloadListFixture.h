// What the download list's suites stand on: a phone or a pad, the signed-in
// store pointed at the local Corvane with its download calls, the transfer
// and download router targets, the transfers tab selected in a tab bar, the
// download list shown in a navigation controller as the hub's list, and the
// store's notices recorded.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "PXDController/PXD_TransferModule/PXDDownloadViewController.h"
#include "PXDController/PXD_TransferModule/PXDTransferViewController.h"
#include "common/model/FolderStructEntities.h"
#include "common/store/TransferSchedule.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/URLSession.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TabBarController.h"
#include "shell/Target_PXDDownload.h"
#include "shell/Target_PXDTransfer.h"
#include "tests/PXDController/TransferListHost.h"
#include "tests/common/views/ViewFixture.h"
#include "tests/newgen/StoreOnTestServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestCorvane.h"
#include "tests/support/TreeRows.h"

namespace downloadlisttest {

using transferlisttest::Device;
using transferlisttest::deviceName;
using transferlisttest::kPad;
using transferlisttest::kPhone;

// The store keeps the database it opened first: one home for the program.
inline corvane::test::TempDir& downloadListHome() {
  // Made on the first call and kept until the program ends. Records therefore outlive a test in
  // the shared database, and TearDown has to delete them.
  static corvane::test::TempDir home;
  return home;
}

using S = DocDownloadStatus;

// Suites call setUpList from their own SetUp, with the device as a fixed choice or a test
// parameter. Much of what it sets belongs to the whole program (store, network, clock, hub, bundle
// path), so TearDown has to put it back for the next test.
class DownloadListBase : public viewtest::ScreenTest {
 protected:
  void setUpList(bool pad) {
    // Home and bundle path come before the first use of the store, which keeps the database it
    // opened first.
    ns::Sandbox::setHome(home_.path());
    ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
    transferlisttest::useDevice(pad);
    store_ = PXDData::sharedInstance();
    store_->setSUserId("u1");
    corvane_.addDownloadResources();
    corvane_.addEntryResources();
    corvane_.addPermissionAndMessageResources();
    corvane::test::pointStoreAtServerSignedInAsAlice(corvane_, *store_, [](const std::string&, const std::string&) {});
    store_->setSFlagIsLogin(true);
    folder_ = corvane_.organisation().librariesOf(corvane_.organisation().userByAccount("alice")->id).at(0).docid;
    Target_PXDTransfer::registerWithRouter();
    Target_PXDDownload::registerWithRouter();
    setNetwork(TransferNetStateAllowed);
    // Also the mark of a set-up that got past the server: while context_ is null, TearDown undoes
    // only the screen and the bundle path.
    context_ = store_->coreDataOperator()->managedObjectContext();
    // The store is one object for the whole program, so values left by an earlier test are cleared
    // before this test's list is made and can read them.
    resetDownloadState();
    // Captures this fixture, so TearDown has to take the presenter out before the fixture is gone.
    // The lock pairs with the one in notices().
    store_->setNoticePresenter([this](const std::string& text, const std::string& image) {
      std::lock_guard lock(noticeMutex_);
      notices_.push_back(text + "|" + image);
    });

    list_ = PXDDownloadViewController::init();
    PXDTransferViewController::sharedManager()->setDownloadController(list_);
    auto host = transferlisttest::hostInTransfersTab(list_, *store_);
    navigation_ = host.navigation;
    tabs_ = host.tabs;
    showWindow(tabs_);
  }
  void TearDown() override {
    // A set-up that stopped early (a server that cannot start) left the
    // rest unmade.
    if (!context_) {
      viewtest::ScreenTest::TearDown();
      return ns::Bundle::setMainBundlePath("");
    }
    // Whatever is still queued fails to start rather than reaching the server.
    PXDData::setFreeDiskSpaceForTesting(0);
    // Stopped twice on purpose of order: first the task that runs now, then, after a second on the
    // test clock has let the 0.2 s start delays fire, whatever those delays started. Only then are
    // the records deleted.
    stopRunningTask();
    ns::Clock::advance(1);
    ns::RunLoop::main().drain();
    stopRunningTask();
    for (const auto& record : context_->executeFetchRequest_error(DocDownload::fetchRequest()))
      context_->deleteObject(record);
    context_->save();
    resetDownloadState();
    // Lifted only now, when the records are gone and nothing queued could start with the disk
    // space restored.
    PXDData::setFreeDiskSpaceForTesting(std::nullopt);
    PXDData::delAllNoWifiLimitTask();
    store_->setNoticePresenter(nullptr);
    store_->setTabBarController(nullptr);
    PXDTransferViewController::destorySingleton();
    kit::Reachability::useMachineNetwork();
    viewtest::ScreenTest::TearDown();
    ns::Bundle::setMainBundlePath("");
  }
  void stopRunningTask() {
    if (auto task = store_->downloadingTask()) {
      // The record is marked paused before the cancel, so whatever handles the task's end finds a
      // paused record and not a running one. The cast gives null when the store's current item is
      // no DocDownload, and then only the task is cancelled.
      if (auto record = std::dynamic_pointer_cast<DocDownload>(store_->docDownload_downloading()))
        record->setStatus(statusValue(S::Paused));
      task->cancel();
      // Cancelling does not end the task at once. Waiting for its end and then draining runs what
      // it queued on the main loop while the records still exist.
      ns::RunLoop::main().runUntil([&] { return task->state() == ns::NSURLSessionTaskStateCompleted; });
      ns::RunLoop::main().drain();
    }
  }
  // Run both before and after a test, so a test neither inherits a running task, a progress count
  // or a folder mark nor leaves one behind.
  void resetDownloadState() {
    store_->setAccountInvalidFlag(false);
    store_->setIsClearCacheFlag(false);
    store_->setIsCommonOpen(false);
    store_->setOpenDocRelation(nullptr);
    store_->setDocDownload_downloading(nullptr);
    store_->setDownloadingTask(nullptr);
    store_->setDataTask_download(nullptr);
    store_->setProgress(0);
    store_->setTotalLenDownloaded(0);
    store_->setTransferFlag(0);
    store_->setViewShouldUpdateArr({});
  }

  // 2 Wi-Fi; 1 cellular with Wi-Fi only on; 0 offline.
  static void setNetwork(TransferNetState net) {
    // The Wi-Fi-only switch is on for each of the three states, which is what makes cellular a
    // limited network here. A value other than the first two tested means no network.
    PXDData::sharedInstance()->setSWifiOnly(true);
    kit::Reachability::setDeviceNetwork(net == TransferNetStateAllowed          ? ns::NetworkKind::WiFi
                                        : net == TransferNetStateCellularLimited ? ns::NetworkKind::Cellular
                                                                                 : ns::NetworkKind::None);
  }

  // A download record with its entry, dated `date` seconds after 1970.
  std::shared_ptr<DocDownload> record(const std::string& docID, const std::string& name, S status, double date,
                                      std::int64_t size = 4096) {
    // Record and entry start with the same name and status, so a test can change one side and
    // watch the list bring the other along. The dates decide the order of rows, and the default
    // size of 4096 is what the rows show as 4 KB.
    auto d = corvane::test::insertRow<DocDownload>(context_);
    d->setDocID(docID);
    d->setDocName(name);
    d->setStatus(statusValue(status));
    d->setDataSize(size);
    d->setDownloadedSize(0);
    d->setProgress(0);
    d->setCacheType(0);
    d->setDownloadDate(ns::Date::dateWithTimeIntervalSince1970(date));
    auto relation = corvane::test::entryRow(context_, docID);
    relation->docDetail()->setDocName(name);
    relation->docDetail()->setDownloadStatus(statusValue(status));
    d->setDocRelation(relation);
    // Saved before it returns, so a later hasChanges() speaks only of what the test or the list
    // did since.
    context_->save();
    return d;
  }
  // A record of a file the local Corvane hosts.
  std::shared_ptr<DocDownload> hostedRecord(const std::string& name, std::uint64_t size, S status, double date) {
    // The id and name come from what the server returned. A row made by record() alone has no file
    // behind it, so only a hosted one can be downloaded to the end.
    const auto file = corvane_.addDownloadFile(folder_, name, size);
    return record(file.docid, file.name, status, date, static_cast<std::int64_t>(size));
  }

  // An unset status reads as -100, so a failed check prints a number and does not throw on an
  // empty optional.
  static std::int64_t statusOf(const std::shared_ptr<DocDownload>& d) { return d->status().value_or(-100); }
  static std::int64_t markOf(const std::shared_ptr<DocDownload>& d) {
    return d->docRelation()->docDetail()->downloadStatus().value_or(-100);
  }
  static std::string cacheFileOf(const std::shared_ptr<DocDownload>& d) {
    // The stored cache path is relative. The absolute form may be a file URL or a plain path; both
    // come back as a plain path for std::filesystem, and a path that cannot be resolved comes back
    // empty.
    auto url = PXDData::getAbsolutePathWithRelativePath_pathHandleType(d->cachePath(), 2);
    if (!url) return {};
    auto parsed = ns::URL::URLWithString(*url);
    return parsed && parsed->isFileURL() ? parsed->path() : *url;
  }

  // The list read again and drawn.
  void refresh() {
    list_->refreshDataView();
    ui::Automation::settle();
  }
  std::int64_t rows(std::int64_t section) { return transferlisttest::rowsIn(*list_->tableView(), section); }
  std::shared_ptr<PXDCategoryCell> cellAt(std::int64_t section, std::int64_t row) {
    return transferlisttest::categoryCellAt(*list_->tableView(), section, row);
  }
  std::vector<std::string> notices() {
    // The copy is made under the lock, so a test can read it while further notices arrive.
    std::lock_guard lock(noticeMutex_);
    return notices_;
  }
  // The 0.2 s start delays and what they queue, run.
  void runStartDelays() {
    // Just past the 0.2 s delay, on the test clock and so without real waiting. One call covers
    // one delay; the tests that start a paused download again call it twice.
    ns::Clock::advance(0.25);
    ns::RunLoop::main().drain();
  }

  corvane::test::TempDir& home_ = downloadListHome();
  // New for each test. Declared before the store and list pointers, it is destroyed after them, so
  // the server is still there while they are let go.
  corvane::test::TestCorvane corvane_;
  std::string folder_;
  std::shared_ptr<PXDData> store_;
  std::shared_ptr<cd::ManagedObjectContext> context_;
  std::shared_ptr<PXDDownloadViewController> list_;
  std::shared_ptr<ui::NavigationController> navigation_;
  std::shared_ptr<ui::TabBarController> tabs_;
  std::mutex noticeMutex_;
  std::vector<std::string> notices_;
};

class DownloadListFixture : public DownloadListBase, public testing::WithParamInterface<Device> {
 protected:
  void SetUp() override { setUpList(GetParam().pad); }
};

}  // namespace downloadlisttest
