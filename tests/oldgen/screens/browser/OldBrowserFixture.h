// What the old browser's suites stand on: the application package, the old
// store signed in as alice on a local Corvane of a version the old
// generation serves (entry and browsing calls), Wi-Fi, an empty tree, and a
// documents tab of the old generation the browsers are pushed on.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/model/FolderStructEntities.h"
#include "common/router/RouterObjects.h"
#include "common/store/PXDCoreDataOperator.h"
#include "common/store/VirtualRoot.h"
#include "oldgen/request/KMBaseRequest.h"
#include "oldgen/request/KMRequestManager.h"
#include "oldgen/screens/browser/yvCategoryCell.h"
#include "oldgen/screens/browser/yvCategoryTableViewController.h"
#include "oldgen/screens/main/MainNavigationController.h"
#include "oldgen/screens/transfer/DownloadViewController.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URLSessionTask.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/hud/ProgressHUD.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/uikit/Automation.h"
#include "tests/common/errors/RecordingPerformer.h"
#include "tests/common/views/ViewFixture.h"
#include "tests/newgen/TreeRecords.h"
#include "tests/support/TestCorvane.h"
#include "tests/support/media/TestMedia.h"

namespace oldbrowsertest {

class OldBrowserFixture : public viewtest::ScreenTest {
 protected:
  void SetUp() override {
    ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
    viewtest::ScreenTest::SetUp();
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    ns::UserDefaults::standardUserDefaults()->removeObjectForKey("viewMode");
    ns::UserDefaults::standardUserDefaults()->removeObjectForKey("sortMethod");
    store = KMData::sharedInstance();
    context = store->coreDataOperator()->managedObjectContext();
    treerecords::clearTree(context);
    server_ = std::make_unique<corvane::test::TestCorvane>(corvane::test::oldGenerationServer());
    server_->addEntryResources();
    server_->addBrowsingResources();
    store->setSIpAddress(std::string("127.0.0.1"));
    store->setSUseHttps(server_->options().https);
    store->setSPortKORP(server_->korp().port());
    store->setSPortVLSPFORMAT(server_->vlsp().port());
    store->setSIsAvailableNetwork(true);
    store->setSFlagIsLogin(true);
    store->setNoticePresenter([this](const std::string& text, const std::string& image) {
      std::lock_guard lock(noticeMutex_);
      notices_.push_back(text + "|" + image);
    });
    auto manager = KMRequestManager::sharedManager();
    manager->setUserID(server_->organisation().userByAccount("alice")->id);
    manager->setTokenID(server_->signIn("alice"));
    KMBaseRequest::setPerformer(performer);
  }
  void TearDown() override {
    ui::Automation::finishAnimations();
    stopDownloads();
    KMRequestManager::sharedManager()->cancelAllRequests();
    ns::RunLoop::main().drain();
    KMBaseRequest::setPerformer(nullptr);
    store->setNoticePresenter(nullptr);
    store->setSIsAvailableNetwork(true);
    server_.reset();
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    viewtest::ScreenTest::TearDown();
    ns::Bundle::setMainBundlePath("");
  }

  // The download list's fetch stopped (its tasks cancelled and ended) and
  // every download record gone, so no download outlives the case that
  // queued it.
  void stopDownloads() {
    ns::RunLoop::main().drain();
    if (auto list = TransferViewController::sharedManager()->downloadController()) {
      list->loadQueue()->sync([] {});
      list->setDownloader(nullptr);
    }
    if (auto ticket = store->dataTask_download()) {
      ticket->cancel();
      ns::RunLoop::main().runUntil([&] { return ticket->state() == ns::NSURLSessionTaskStateCompleted; });
    }
    if (auto task = store->downloadingTask()) {
      if (auto record = std::dynamic_pointer_cast<DocDownload>(store->docDownload_downloading())) record->setStatus(2);
      task->cancel();
      ns::RunLoop::main().runUntil([&] { return task->state() == ns::NSURLSessionTaskStateCompleted; });
    }
    store->setDocDownload_downloading(nullptr);
    store->setDownloadingTask(nullptr);
    store->setDataTask_download(nullptr);
    for (const auto& row : KMData::getFetchResultWithFetchName_withFetchVariables("FETCH_DOCDOWNLOAD_ALL", std::nullopt))
      if (auto record = std::dynamic_pointer_cast<DocDownload>(row)) {
        if (auto relation = record->docRelation()) relation->setDocDownload(nullptr);
        context->deleteObject(record);
      }
    context->save();
    ns::RunLoop::main().drain();
  }

  corvane::test::TestCorvane& server() { return *server_; }
  corvane::test::Organisation& org() { return server_->organisation(); }
  // The play addresses answer, every audio and video file of the folder
  // with real media: an online player opened here plays.
  void serveMediaOf(const std::string& namePath) {
    server().addPlayAddressResources();
    for (const auto& e : org().entriesUnder(docid(namePath))) {
      const auto dot = e.name.rfind('.');
      const std::string ext = dot == std::string::npos ? "" : e.name.substr(dot);
      if (e.isFolder || (ext != ".mp4" && ext != ".mp3" && ext != ".amr")) continue;
      server().setPlayMedia(e.docid, corvane::test::testMedia({.seconds = 20, .video = ext == ".mp4", .audio = true}));
    }
  }
  std::string docid(const std::string& namePath) {
    auto e = org().entryAtNamePath(namePath);
    EXPECT_TRUE(e) << namePath;
    return e ? e->docid : std::string();
  }
  std::vector<std::string> notices() {
    ns::RunLoop::main().drain();
    std::lock_guard lock(noticeMutex_);
    return notices_;
  }
  // What the request checks told the user (network flags left out).
  std::vector<std::string> reports() {
    std::vector<std::string> shown;
    for (const auto& call : performer->calls)
      if (call.rfind("network:", 0) != 0) shown.push_back(call);
    return shown;
  }

  // A browser of the folder on a documents tab of its own, as the tab's
  // navigation controller pushes one.
  std::shared_ptr<yvCategoryTableViewController> open(const std::shared_ptr<DocRelation>& folder, std::int32_t type,
                                                      const std::string& handleType,
                                                      std::optional<std::string> internalFile = std::nullopt) {
    tab = std::make_shared<MainNavigationController>();
    tab->setViewControllers({std::make_shared<ui::ViewController>()});
    showWindow(tab);
    tab->pushFolder_Animated_WithType_withHandleType_withInternalFile(std::make_shared<RouterRecord>(folder), false,
                                                                      type, handleType, std::move(internalFile));
    ui::Automation::settle();
    return top();
  }
  std::shared_ptr<yvCategoryTableViewController> openTopLevel() {
    return open(virtualRootOfType(context, 1), 1, "normalDocument");
  }
  // The top level listed, then each named row tapped as a person does; the
  // last folder's browser, listed.
  std::shared_ptr<yvCategoryTableViewController> openByTaps(const std::vector<std::string>& names) {
    auto screen = openTopLevel();
    waitForListing(screen);
    for (const std::string& name : names) {
      ui::Automation::tap(ui::ViewQuery::text(name));
      ui::Automation::finishAnimations();
      screen = top();
      waitForListing(screen);
    }
    return screen;
  }
  std::shared_ptr<yvCategoryTableViewController> top() {
    return tab ? std::dynamic_pointer_cast<yvCategoryTableViewController>(tab->topViewController()) : nullptr;
  }
  // Until no request is in flight and the main queue is empty.
  static void idle() { ui::Automation::settleTransfers(); }
  // The store's record of the document id, when it has one.
  static std::shared_ptr<DocRelation> cached(const std::string& docID) {
    auto found = KMData::getFetchResultWithFetchName_withFetchVariables("FETCH_BY_DOCID", ns::Dictionary{{"DOCID", docID}});
    return found.empty() ? nullptr : std::dynamic_pointer_cast<DocRelation>(found.front());
  }
  // Until the browser's listing has ended (its reload ran).
  static void waitForListing(const std::shared_ptr<yvCategoryTableViewController>& screen) {
    ASSERT_TRUE(screen);
    ns::RunLoop::main().runUntil([&] { return screen->isViewLoaded() && screen->isNotRefresh(); });
    ui::Automation::settle();
  }
  static bool overlayShows(const std::shared_ptr<yvCategoryTableViewController>& screen) {
    for (const auto& v : screen->view()->subviews())
      if (auto hud = std::dynamic_pointer_cast<kit::ProgressHUD>(v); hud && !hud->isHidden() && hud->alpha() > 0)
        return true;
    return false;
  }
  // The names of a folder level's rows, in order.
  static std::vector<std::string> names(const std::shared_ptr<yvCategoryTableViewController>& screen) {
    std::vector<std::string> out;
    for (const auto& e : screen->fetchedResultsArray().entries) out.push_back(e->docDetail()->docName().value_or(""));
    return out;
  }
  // What the list shows in a row.
  static std::string rowText(const std::shared_ptr<yvCategoryTableViewController>& screen, const ui::IndexPath& path) {
    auto row = std::dynamic_pointer_cast<yvCategoryCell>(screen->tableView()->cellForRowAtIndexPath(path));
    return row ? row->mainTextLabel()->text() : std::string();
  }

  std::shared_ptr<KMData> store;
  std::shared_ptr<cd::ManagedObjectContext> context;
  std::shared_ptr<RecordingPerformer> performer = std::make_shared<RecordingPerformer>();
  std::shared_ptr<MainNavigationController> tab;

 private:
  std::unique_ptr<corvane::test::TestCorvane> server_;
  std::mutex noticeMutex_;
  std::vector<std::string> notices_;
};

}  // namespace oldbrowsertest
