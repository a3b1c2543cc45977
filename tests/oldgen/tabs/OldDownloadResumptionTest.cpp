// The download the previous run left, taken up when the old main interface
// loads: the record kept for a sign-in again, a record left downloading
// (restarted without asking the store), otherwise the list's own start; and
// the list's network, Wi-Fi-only and free-space rules on the way.
#include <gtest/gtest.h>

#include <functional>

#include "oldgen/transfer/KMDownloadRequest.h"
#include "tests/oldgen/tabs/OldTabsFixture.h"
#include "tests/oldgen/transfer/HeldDownloads.h"
#include "tests/support/SessionConnections.h"

namespace {

struct Resumption {
  const char* name;
  // Seeds the tree; answers the record expected to be taken up (or null).
  std::function<std::shared_ptr<DocDownload>()> seed;
  ns::NetworkKind network;
  // Bytes free beyond the record's 1000 remaining ones.
  std::int64_t spare;
  // When the record is loaded: 0.2 s (restarted at once), 0.4 s (through
  // the list's start) or never (0).
  double loadedAfter;
  std::int64_t statusAfter;
  // The download state the entry shows: the scheduler's status steps mark
  // it, restarting a record left downloading and the free-space failure
  // leave it.
  std::optional<std::int64_t> entryStatus;
  // Downloads count as running in the store's transfer flag afterwards.
  bool downloadsRunning = false;
};
void PrintTo(const Resumption& r, std::ostream* out) { *out << r.name; }

constexpr std::int64_t kHundredMiB = 104857600;

// The tabs load against an old server; a record the list starts asks it for
// its ticket, whose answer the server holds, so the record stays the one
// being loaded.
class OldDownloadResumptionTest : public OldTabsFixture, public testing::WithParamInterface<Resumption> {
 public:
  using OldTabsFixture::download;

 protected:
  void SetUp() override {
    OldTabsFixture::SetUp();
    held_ = std::make_unique<HeldDownloads>();
  }
  void TearDown() override {
    held_.reset();
    OldTabsFixture::TearDown();
  }
  HeldDownloads& held() { return *held_; }

 private:
  std::unique_ptr<HeldDownloads> held_;
};

std::shared_ptr<DocDownload> reloginRecord() {
  OldDownloadResumptionTest::download("gns://A/OLDER", 0, 60);
  return OldDownloadResumptionTest::download("gns://A/RELOGIN", 7);
}

std::shared_ptr<DocDownload> albumSave(std::int64_t status) {
  auto record = OldDownloadResumptionTest::download("gns://A/PICTURE", status);
  record->setHandleType(1);
  return record;
}

TEST_P(OldDownloadResumptionTest, TheRecordLeftIsRestartedOrTheListStarts) {
  const Resumption& c = GetParam();
  std::vector<std::string> notices;
  KMData::sharedInstance()->setNoticePresenter(
      [&](const std::string& text, const std::string&) { notices.push_back(text); });
  kit::Reachability::setDeviceNetwork(c.network);
  DataStoreCore::setFreeDiskSpaceForTesting(1000 + c.spare);
  entry("/", 1);
  download("gns://A/DONE", 5, 120);
  auto record = c.seed ? c.seed() : nullptr;
  saveTree();
  KMData::sharedInstance()->setAccountInvalidFlag(true);

  auto initialQueue = downloads()->loadQueue();
  show();
  EXPECT_FALSE(KMData::sharedInstance()->accountInvalidFlag());
  ASSERT_TRUE(downloads()->loadQueue());
  EXPECT_NE(downloads()->loadQueue(), initialQueue);
  EXPECT_EQ(downloads()->loadQueue()->label(), "loading.queue");
  if (record) {
    EXPECT_FALSE(tree()->hasChanges());
  }

  EXPECT_EQ(downloads()->loadingDocID(), "");
  advance(0.15);
  EXPECT_EQ(downloads()->loadingDocID(), "");
  advance(0.1);
  const std::string expected = record && c.loadedAfter > 0 ? record->docID().value_or("") : "";
  EXPECT_EQ(downloads()->loadingDocID(), c.loadedAfter == 0.2 ? expected : "");
  advance(0.2);
  EXPECT_EQ(downloads()->loadingDocID(), expected);
  advance(1);
  EXPECT_EQ(downloads()->loadingDocID(), expected);
  // The record loaded, and only it, asked for its file.
  if (!expected.empty()) {
    ASSERT_TRUE(held().ticket().runMainUntilHeld(1));
  }
  EXPECT_EQ(held().asked(), expected.empty() ? std::vector<std::string>{} : std::vector<std::string>{expected});

  if (record) {
    EXPECT_EQ(record->status(), std::optional<std::int64_t>(c.statusAfter));
    EXPECT_EQ(record->docRelation()->docDetail()->downloadStatus(),
              c.entryStatus);
    EXPECT_FALSE(tree()->hasChanges());
  }
  // Only the record of the sign-in again was taken: the older one waits.
  for (const auto& row : downloads()->getDownLoadingListArrayDocDownload()) {
    if (row->docID() == std::optional<std::string>("gns://A/OLDER")) {
      EXPECT_EQ(row->status(), std::optional<std::int64_t>(0));
    }
  }
  // The documents tab lists the libraries from a server this suite does not
  // run; its connection notice is not the downloads'.
  const std::string listingNotice = KMData::sharedInstance()->getLocalizableStringForKey_withTable("无法连接服务器");
  std::erase(notices, listingNotice);
  EXPECT_EQ(notices.empty(), c.statusAfter != 6) << testing::PrintToString(notices);
  EXPECT_EQ((KMData::sharedInstance()->transferFlag() & 4) != 0, c.downloadsRunning);
  KMData::sharedInstance()->setNoticePresenter(nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OldDownloadResumptionTest,
    testing::Values(
        Resumption{"LeftForASignInAgain", reloginRecord, ns::NetworkKind::WiFi, kHundredMiB + 1, 0.2, 1, 1, false},
        Resumption{"LeftDownloading", [] { return OldDownloadResumptionTest::download("gns://A/RUN", 1); },
                   ns::NetworkKind::WiFi, kHundredMiB + 1, 0.2, 1, std::nullopt, false},
        Resumption{"LeftDownloadingOnCellularWithWiFiOnly",
                   [] { return OldDownloadResumptionTest::download("gns://A/RUN", 1); }, ns::NetworkKind::Cellular,
                   kHundredMiB + 1, 0, 3, std::nullopt, false},
        Resumption{"LeftDownloadingOffline", [] { return OldDownloadResumptionTest::download("gns://A/RUN", 1); },
                   ns::NetworkKind::None, kHundredMiB + 1, 0, 4, std::nullopt, false},
        Resumption{"AnAlbumSaveLeftDownloadingOnCellular", [] { return albumSave(1); }, ns::NetworkKind::Cellular,
                   kHundredMiB + 1, 0.2, 1, std::nullopt, false},
        Resumption{"WaitingForWiFiNowOnWiFi", [] { return OldDownloadResumptionTest::download("gns://A/WAIT", 3); },
                   ns::NetworkKind::WiFi, kHundredMiB + 1, 0.4, 1, 1, true},
        Resumption{"AWaitingRecord", [] { return OldDownloadResumptionTest::download("gns://A/NEXT", 0); },
                   ns::NetworkKind::WiFi, kHundredMiB + 1, 0.4, 1, 1, true},
        Resumption{"AWaitingRecordOnCellularWithWiFiOnly",
                   [] { return OldDownloadResumptionTest::download("gns://A/NEXT", 0); }, ns::NetworkKind::Cellular,
                   kHundredMiB + 1, 0, 3, 3, true},
        Resumption{"AWaitingRecordWithExactlyTheSpareRoom",
                   [] { return OldDownloadResumptionTest::download("gns://A/NEXT", 0); }, ns::NetworkKind::WiFi,
                   kHundredMiB, 0, 6, 1, false},
        Resumption{"Nothing", nullptr, ns::NetworkKind::WiFi, kHundredMiB + 1, 0, 0, std::nullopt, false}),
    [](const testing::TestParamInfo<Resumption>& info) { return std::string(info.param.name); });

TEST_F(OldDownloadResumptionTest, ADownloadRunningWhereItMayTakesTheStoresProgressWhenTheListMovesOn) {
  entry("/", 1);
  auto record = download("gns://A/RUN", 1);
  saveTree();
  show();
  auto store = KMData::sharedInstance();
  store->setProgress(0.5f);
  store->setTotalLenDownloaded(500);
  downloads()->startDownload();
  EXPECT_EQ(record->status(), std::optional<std::int64_t>(1));
  EXPECT_EQ(record->progress(), std::optional<double>(0.5));
  EXPECT_EQ(record->downloadedSize(), std::optional<std::int64_t>(500));
  EXPECT_FALSE(tree()->hasChanges());
  EXPECT_NE(store->transferFlag() & 4, 0u);
}

class OldBackgroundSessionTest : public OldTabsFixture {};

TEST_F(OldBackgroundSessionTest, TheLoadingMakesTheOneBackgroundSessionWithABareRequestAsItsDelegate) {
  show();
  auto later = KMDownloadRequest::init();
  auto session = later->getBackgroundSession();
  ASSERT_TRUE(session);
  EXPECT_EQ(session->configuration().identifier(), KMDownloadRequest::kBackgroundSessionIdentifier);
  EXPECT_TRUE(session->configuration().isBackground());
  EXPECT_EQ(session->configuration().timeoutIntervalForRequest(), 10);
  EXPECT_EQ(session->delegateQueue(), ns::DispatchQueue::main());
  // The bare request of the loading stays the delegate.
  ASSERT_TRUE(std::dynamic_pointer_cast<KMDownloadRequest>(session->delegate()));
  EXPECT_NE(session->delegate(), std::static_pointer_cast<ns::URLSessionDelegate>(later));
  EXPECT_EQ(KMDownloadRequest::init()->getBackgroundSession(), session);
  corvane::test::expectOneConnectionPerHost(session);
}

}  // namespace
