// The old download scheduler on the old server: the Wi-Fi-only rule and the
// document the user waits for, the completion notice, and pause all and
// start all of the running section.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "oldgen/screens/preview/OpenFileWithOtherappView.h"
#include "oldgen/screens/transfer/DownloadViewController.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "oldgen/store/KMData.h"
#include "oldgen/transfer/KMDownloader.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/File.h"
#include "platform/foundation/URL.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/uikit/Button.h"
#include "tests/oldgen/transfer/OldDownloadFixture.h"

namespace {

class OldDownloadSchedulerTest : public OldDownloadFixture {
 protected:
  void SetUp() override {
    OldDownloadFixture::SetUp();
    store().setSFlagIsLogin(true);
    store().setIsClearCacheFlag(false);
    DataStoreCore::setFreeDiskSpaceForTesting(std::int64_t{1} << 40);
  }
  void TearDown() override {
    auto overlay = OpenFileWithOtherappView::sharedManager();
    overlay->setIsThirdAppOpen(false);
    overlay->setPreviewItem(nullptr);
    store().setIsCommonOpen(false);
    store().setOpenDocRelation(nullptr);
    store().setSWifiOnly(true);
    kit::Reachability::useMachineNetwork();
    DataStoreCore::setFreeDiskSpaceForTesting(std::nullopt);
    OldDownloadFixture::TearDown();
    TransferViewController::destorySingleton();
  }
  static std::shared_ptr<DownloadViewController> list() {
    return TransferViewController::sharedManager()->downloadController();
  }
  // A record of a file that is not hosted: nothing may ask for it.
  std::shared_ptr<DocDownload> record(const std::string& name, DocDownloadStatus status, std::int64_t downloaded,
                                      std::int64_t size, double date) {
    auto d = insert<DocDownload>();
    d->setDocID(folder_ + "/" + name);
    d->setDocName(name);
    d->setStatus(statusValue(status));
    d->setDownloadedSize(downloaded);
    d->setDataSize(size);
    d->setDownloadDate(ns::Date::dateWithTimeIntervalSince1970(date));
    d->setCachePath("downloadCache/" + name);
    auto relation = insert<DocRelation>();
    relation->setDocID(folder_ + "/" + name);
    d->setDocRelation(relation);
    context_->save();
    return d;
  }
  static void writeCachedFile(const DocDownload& d) {
    const auto path = ns::URL::URLWithString(*KMData::getAbsolutePathWithRelativePath_pathHandleType(d.cachePath(), 1))->path();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_TRUE(ns::File::writeAtomically(path, std::string_view("every byte")));
  }
  static void settle(double seconds = 0) {
    ns::RunLoop::main().drain();
    if (seconds > 0) ns::Clock::advance(seconds);
    ns::RunLoop::main().drain();
  }
};

TEST_F(OldDownloadSchedulerTest, OnMobileDataWithWiFiOnlyTheDocumentTheUserWaitsForGoesOn) {
  enum class Opener { None, App, AppFlagOff, Overlay, OverlayOtherDocument, OverlayNotActive };
  struct Case {
    const char* what;
    Opener opener;
    DocDownloadStatus status;
    DocDownloadStatus after;
  };
  using S = DocDownloadStatus;
  const std::vector<Case> cases = {
      {"nobody waits, downloading", Opener::None, S::Downloading, S::WaitingForWiFi},
      {"nobody waits, waiting for a network", Opener::None, S::WaitingForNetwork, S::WaitingForWiFi},
      {"open in the app, downloading", Opener::App, S::Downloading, S::Downloading},
      {"open in the app, waiting for a network", Opener::App, S::WaitingForNetwork, S::Downloading},
      {"the open screen's record without its open flag", Opener::AppFlagOff, S::Downloading, S::WaitingForWiFi},
      {"handed to another app, downloading", Opener::Overlay, S::Downloading, S::Downloading},
      {"handed to another app, waiting for a network", Opener::Overlay, S::WaitingForNetwork, S::Downloading},
      {"the overlay hands over another document", Opener::OverlayOtherDocument, S::WaitingForNetwork, S::WaitingForWiFi},
      {"the overlay no longer active", Opener::OverlayNotActive, S::Downloading, S::WaitingForWiFi},
  };
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::Cellular);
  store().setSWifiOnly(true);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto d = record("s" + std::to_string(++n) + ".docx", c.status, 0, 3000, 10);
    d->docRelation()->setDocDetail(insert<DocDetail>());
    context_->save();
    auto other = insert<DocRelation>();
    other->setDocID(folder_ + "/other.docx");
    auto overlay = OpenFileWithOtherappView::sharedManager();
    store().setIsCommonOpen(c.opener == Opener::App);
    store().setOpenDocRelation(c.opener == Opener::App || c.opener == Opener::AppFlagOff ? d->docRelation() : nullptr);
    overlay->setIsThirdAppOpen(c.opener == Opener::Overlay || c.opener == Opener::OverlayOtherDocument);
    overlay->setPreviewItem(c.opener == Opener::OverlayOtherDocument ? other
                            : c.opener == Opener::Overlay || c.opener == Opener::OverlayNotActive
                                ? d->docRelation()
                                : nullptr);

    list()->startDownload();
    EXPECT_EQ(d->status(), statusValue(c.after));
    if (c.status == S::WaitingForNetwork && c.after == S::Downloading) {
      // Started: loaded 0.2 s later.
      settle(0.2);
      list()->loadQueue()->sync([] {});
      EXPECT_EQ(list()->loadingDocID(), d->docID());
    }
    list()->setDownloader(nullptr);
    store().setIsCommonOpen(false);
    overlay->setIsThirdAppOpen(false);
    context_->deleteObject(d);
    context_->save();
    settle();
  }
}

TEST_F(OldDownloadSchedulerTest, WaitingRecordsAreFetchedOneAfterTheOtherAndTheNoticeComesOnce) {
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
  const OrgEntry first = corvane().addDownloadFile(folder_, "first.docx", 3000, "rev-1");
  const OrgEntry second = corvane().addDownloadFile(folder_, "second.pdf", 5000, "rev-2");
  auto a = recordOf(first);
  auto b = recordOf(second);
  for (const auto& [d, date] : {std::pair{a, 10.0}, std::pair{b, 20.0}}) {
    d->setStatus(statusValue(DocDownloadStatus::Waiting));
    d->setDownloadDate(ns::Date::dateWithTimeIntervalSince1970(date));
  }
  context_->save();
  const auto before = notices().size();

  list()->startDownload();
  // The list loads the older one and hands it to a downloader that reports
  // to the list.
  EXPECT_EQ(a->status(), statusValue(DocDownloadStatus::Downloading));
  settle(0.2);
  list()->loadQueue()->sync([] {});
  ASSERT_TRUE(list()->downloader());
  EXPECT_EQ(list()->downloader()->downloadFile(), a);
  EXPECT_EQ(list()->downloader()->downloaderDelegate(), std::static_pointer_cast<KMDownloaderDelegate>(list()));
  // Each step waits for its answer; the list's own steps are 0.2 s apart.
  for (int step = 0; step < 200 && b->status() != statusValue(DocDownloadStatus::Finished); ++step) {
    ns::RunLoop::main().runUntilIdle();
    settle(0.2);
    list()->loadQueue()->sync([] {});
  }
  for (const auto& [d, file] : {std::pair{a, first}, std::pair{b, second}}) {
    SCOPED_TRACE(file.name);
    EXPECT_EQ(d->status(), statusValue(DocDownloadStatus::Finished));
    EXPECT_EQ(d->downloadedSize(), d->dataSize());
    const auto path = ns::URL::URLWithString(*KMData::getAbsolutePathWithRelativePath_pathHandleType(d->cachePath(), 1))->path();
    EXPECT_TRUE(corvane().matchesHostedContent(file.docid, path)) << path;
  }
  const auto tickets = vlsp().requestsFor("/file", "osdownload");
  ASSERT_EQ(tickets.size(), 2u);
  EXPECT_EQ(tickets[0].json["docid"].stringValue(), first.docid);
  EXPECT_EQ(tickets[1].json["docid"].stringValue(), second.docid);
  settle(1);
  const auto after = notices();
  ASSERT_EQ(after.size(), before + 1) << testing::PrintToString(after);
  EXPECT_EQ(after.back(), store().getLocalizableStringForKey_withTable("下载完成") + "|笑脸");
}

TEST_F(OldDownloadSchedulerTest, TheCompletionNoticeComesOnlyWhenNothingIsLeftToDownload) {
  using S = DocDownloadStatus;
  struct Case {
    const char* what;
    std::vector<S> left;
    bool clearingCache;
    std::size_t notices;
  };
  const std::vector<Case> cases = {
      {"nothing left", {}, false, 1},
      {"finished, failed and paused records only", {S::Finished, S::Failed, S::Paused}, false, 1},
      {"one waits", {S::Finished, S::Waiting}, false, 0},
      {"one waits for Wi-Fi", {S::WaitingForWiFi}, false, 0},
      {"one waits for a network", {S::WaitingForNetwork}, false, 0},
      {"nothing left, the cache being cleared", {}, true, 0},
  };
  const std::string done = store().getLocalizableStringForKey_withTable("下载完成") + "|笑脸";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::shared_ptr<DocDownload>> made;
    for (std::size_t i = 0; i < c.left.size(); ++i)
      made.push_back(record("n" + std::to_string(i) + ".pdf", c.left[i], 0, 10, 10.0 + i));
    store().setIsClearCacheFlag(c.clearingCache);
    const auto before = notices();
    list()->showDownloadCompleteAlert();
    const auto after = notices();
    ASSERT_EQ(after.size(), before.size() + c.notices);
    if (c.notices) {
      EXPECT_EQ(after.back(), done);
    }
    store().setIsClearCacheFlag(false);
    for (const auto& d : made) context_->deleteObject(d);
    context_->save();
  }
}

TEST_F(OldDownloadSchedulerTest, PauseAllWithoutARunningDownloadFinishesWhatIsWholeAndStartAllWaitsAgain) {
  using S = DocDownloadStatus;
  auto whole = record("whole.pdf", S::WaitingForWiFi, 100, 100, 1);
  writeCachedFile(*whole);
  auto noFile = record("nofile.pdf", S::Waiting, 100, 100, 2);
  auto partial = record("partial.pdf", S::Waiting, 40, 100, 3);
  writeCachedFile(*partial);
  auto paused = record("paused.pdf", S::Paused, 10, 100, 4);
  auto failed = record("failed.pdf", S::Failed, 10, 100, 5);
  list()->refreshDataView();
  auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);

  list()->allHandle(button);
  settle();
  EXPECT_TRUE(button->isSelected());
  EXPECT_EQ(whole->status(), statusValue(S::Finished));
  EXPECT_EQ(noFile->status(), statusValue(S::Paused));
  EXPECT_EQ(partial->status(), statusValue(S::Paused));
  EXPECT_EQ(paused->status(), statusValue(S::Paused));
  EXPECT_EQ(failed->status(), statusValue(S::Failed));
  EXPECT_FALSE(context_->hasChanges());
  // The finished record has left the running section.
  const auto& running = list()->downloadArr()[0];
  EXPECT_EQ(std::count(running.begin(), running.end(), whole), 0);

  // Offline: the start one second later is seen in the head's state alone.
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  list()->allHandle(button);
  settle();
  EXPECT_FALSE(button->isSelected());
  for (const auto& d : {noFile, partial, paused}) EXPECT_EQ(d->status(), statusValue(S::Waiting));
  EXPECT_EQ(failed->status(), statusValue(S::Failed));
  EXPECT_EQ(whole->status(), statusValue(S::Finished));
  settle(1.1);
  EXPECT_EQ(noFile->status(), statusValue(S::WaitingForNetwork));
  EXPECT_EQ(partial->status(), statusValue(S::Waiting));

  // Signed out, start all only turns the paused records back.
  store().setSFlagIsLogin(false);
  list()->allHandle(button);
  settle();
  EXPECT_EQ(noFile->status(), statusValue(S::Paused));
  list()->allHandle(button);
  settle();
  EXPECT_EQ(noFile->status(), statusValue(S::Waiting));
  settle(1.1);
  EXPECT_EQ(partial->status(), statusValue(S::Waiting));
  EXPECT_EQ(noFile->status(), statusValue(S::Waiting));
}

}  // namespace

namespace {

// A row cleared while its start waits its 0.2 s turn starts nothing when
// the turn comes: no ticket for a record that is gone, no downloader, and
// no no-room text for it on a full disk.
TEST_F(OldDownloadSchedulerTest, ARowClearedBeforeItsStartsTurnStartsNothing) {
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
  for (const bool roomy : {true, false}) {
    SCOPED_TRACE(roomy ? "room enough" : "too little room");
    const OrgEntry file = corvane().addDownloadFile(folder_, roomy ? "gone.bin" : "gone-full.bin", 4096, "rev-1");
    auto cleared = recordOf(file);
    cleared->setDataSize(4096);
    context_->save();
    DataStoreCore::setFreeDiskSpaceForTesting(roomy ? std::int64_t{1} << 40 : 0);
    const std::size_t noticesBefore = notices().size();
    store().startLoadDownloadKMData(cleared);
    context_->deleteObject(cleared);
    context_->save();
    settle(0.25);
    list()->loadQueue()->sync([] {});
    settle();
    EXPECT_FALSE(list()->downloader());
    EXPECT_EQ(notices().size(), noticesBefore) << testing::PrintToString(notices());
    EXPECT_EQ(ticketsSent(), 0u);
    EXPECT_FALSE(store().downloadingTask());
  }
}

}  // namespace
