// The album-backup header of the upload list on a phone and a pad: there
// only while backup is on, its title with the rows left, the state texts and
// pictures the engine sets, the asset's bytes (shown every fifth progress
// event of the engine), the pause button, and the way into the backup
// folder when the folder is gone.
#include <filesystem>
#include <optional>
#include <regex>

#include "PXDController/PXD_TransferModule/View/PXDMyDefineProgressView.h"
#include "newgen/transfer/PXDAutoSaveObjectUploader.h"
#include "newgen/transfer/PXDPhotoAutoUploadRequest.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/File.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/URLSession.h"
#include "platform/foundation/URLSessionTask.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Screen.h"
#include "shell/Target_PXDAutoSave.h"
#include "shell/Target_PXDDocumentModule.h"
#include "tests/PXDController/uploadlist/UploadListFixture.h"
#include "tests/support/BackupHeaderAims.h"
#include "tests/support/AnswerFaults.h"
#include "tests/support/BackupStopRows.h"

namespace uploadlisttest {
namespace {

class AutoSaveHeaderTest : public UploadListFixture {
 protected:
  void SetUp() override {
    UploadListFixture::SetUp();
    engine_ = PXDAutoSaveObjectUploader::shareManger();
    engine_->setIsCanceled(false);
    engine_->setUploadedLength(0);
    engine_->setUploadRefreshCount(0);
    engine_->setUploadPathID(std::nullopt);
    store_->setNoticePresenter([this](const std::string& text, const std::string& image) {
      notices_.push_back(text + "|" + image);
    });
  }
  void TearDown() override {
    engine_->stopRoad();
    for (const auto& row : context_->executeFetchRequest_error(DocPhotoAutoUpload::fetchRequest()))
      context_->deleteObject(row);
    context_->save();
    engine_->setIsCanceled(false);
    engine_->setUploadPathID(std::nullopt);
    UploadListFixture::TearDown();
  }

  // A photo of the backup in a state.
  std::shared_ptr<DocPhotoAutoUpload> backupRow(DocPhotoAutoUploadStatus status) {
    auto row = corvane::test::insertRow<DocPhotoAutoUpload>(context_);
    row->setDocName("IMG.jpg");
    row->setPropertyType(1);
    row->setStatus(statusValue(status));
    context_->save();
    return row;
  }
  // Photo backup switched on, the header shown as the settings screen asks.
  std::shared_ptr<ui::Button> switchPhotoBackupOn() {
    store_->setIsAutoSavePhotoOpen(true);
    // As the backup settings do: the header, then the list, whose empty
    // page goes now that a backup is on.
    list_->showAutoSaveHeaderView();
    list_->refreshDataView();
    ui::Automation::settle();
    return list_->headerView();
  }
  static double expectedWidth(bool pad) { return pad ? 321 : ui::Screen::mainScreen().bounds().width(); }
  std::string title() { return list_->autoTitleLabel()->text(); }
  std::string status() { return list_->autoStatusLabel()->text(); }
  std::string bytes() { return list_->autoProgressLabel()->text(); }
  bool ringShown() { return !list_->autoProgress()->isHidden(); }
  bool pictureShown() { return !list_->autoProgress()->imageView()->isHidden(); }
  std::string pictureName() {
    auto image = list_->autoProgress()->imageView()->image();
    return image ? image->name() : std::string();
  }

  std::shared_ptr<PXDAutoSaveObjectUploader> engine_;
  std::vector<std::string> notices_;
};

TEST_P(AutoSaveHeaderTest, ThereOnlyWhileBackupIsOnFirstPreparingThenTheRowsLeft) {
  backupRow(DocPhotoAutoUploadStatus::Waiting);
  backupRow(DocPhotoAutoUploadStatus::Failed);
  backupRow(DocPhotoAutoUploadStatus::Succeeded);
  EXPECT_FALSE(list_->headerView());
  EXPECT_FALSE(list_->tableView()->tableHeaderView());

  store_->setIsAutoSavePhotoOpen(true);
  auto header = list_->headerView();
  ASSERT_TRUE(header);
  // Before the count arrives from the main queue.
  EXPECT_EQ(title(), "自动备份");
  EXPECT_EQ(status(), "准备中");
  EXPECT_EQ(bytes(), "");
  list_->showAutoSaveHeaderView();
  ui::Automation::settle();
  EXPECT_EQ(list_->tableView()->tableHeaderView(), header);
  EXPECT_EQ(header->frame(), ui::RectMake(0, 0, expectedWidth(GetParam().pad), 60));
  EXPECT_EQ(title(), "自动备份（剩余1个）") << "neither the succeeded nor the failed row is left";
  EXPECT_EQ(status(), "准备中");
  EXPECT_TRUE(ringShown());

  // Switched off: the same header collapses; on again: it is back.
  store_->setIsAutoSavePhotoOpen(false);
  list_->showAutoSaveHeaderView();
  ui::Automation::settle();
  EXPECT_EQ(list_->tableView()->tableHeaderView(), header);
  EXPECT_EQ(header->frame().size.height, 0);
  store_->setIsAutoSaveVideoOpen(true);
  EXPECT_EQ(list_->headerView()->frame().size.height, 60);

  // Removed: a new one, fresh texts.
  list_->reMoveHeader();
  ui::Automation::settle();
  EXPECT_NE(list_->headerView(), header);
}

TEST_P(AutoSaveHeaderTest, NothingLeftSaysDoneWithTheTimeAndHidesTheRing) {
  backupRow(DocPhotoAutoUploadStatus::Succeeded);
  switchPhotoBackupOn();
  EXPECT_EQ(title(), "自动备份完成");
  EXPECT_TRUE(std::regex_match(status(), std::regex(R"(\d{4}/\d{2}/\d{2} \d{2}:\d{2})"))) << status();
  EXPECT_FALSE(ringShown());
  EXPECT_FALSE(pictureShown());
}

TEST_P(AutoSaveHeaderTest, APausedEngineWithWorkLeftShowsPausedFromTheStart) {
  backupRow(DocPhotoAutoUploadStatus::Paused);
  engine_->setIsCanceled(true);
  switchPhotoBackupOn();
  EXPECT_EQ(status(), "已暂停");
  EXPECT_EQ(title(), "自动备份（剩余1个）");
  EXPECT_TRUE(ringShown());
}

// The package supplies the state pictures; a test package holds them here.
class AutoSaveHeaderStates : public AutoSaveHeaderTest {
 protected:
  void SetUp() override {
    AutoSaveHeaderTest::SetUp();
    for (const char* name : {"失败", "等待", "暂停", "开始", "自动备份"}) {
      const ns::Data png = ui::Image::imageWithColor(ui::Color::blackColor(), {2, 2}, 1)->PNGRepresentation();
      ns::File::writeAtomically(pictures_.file(std::string(name) + ".png"), ns::File::Bytes(png.data(), png.size()));
    }
    ns::Bundle::setMainBundlePath(pictures_.path());
  }
  corvane::test::TempDir pictures_;
};

TEST_P(AutoSaveHeaderStates, EachStateSetsItsTextAndPictureAndOthersChangeNothing) {
  struct State {
    std::int64_t code;
    const char* text;     // nullptr: unchanged
    const char* picture;  // nullptr: unchanged; "": hidden
  };
  const State states[] = {
      {-1, nullptr, "失败"}, {0, nullptr, "等待"}, {2, "已暂停", "暂停"}, {3, "正在上传...", "开始"},
      {10, "等待Wi-Fi...", "等待"}, {11, "等待网络...", "等待"}, {4, nullptr, nullptr}, {9, nullptr, nullptr},
  };
  backupRow(DocPhotoAutoUploadStatus::Waiting);
  switchPhotoBackupOn();
  EXPECT_EQ(pictureName(), "开始") << "a new header shows the uploading picture";
  for (const State& s : states) {
    SCOPED_TRACE(s.code);
    list_->changeAutoSaveStatusTxtWith(11);
    list_->changeStatusImageWith(-1);
    // Hidden before: every state shows the picture again.
    list_->autoProgress()->imageView()->setHidden(true);
    list_->changeAutoSaveStatusTxtWith(s.code);
    list_->changeStatusImageWith(s.code);
    EXPECT_EQ(status(), s.text ? s.text : "等待网络...");
    EXPECT_EQ(pictureName(), s.picture ? s.picture : "失败");
    EXPECT_TRUE(pictureShown());
  }
  // Finished: no picture and no ring.
  list_->changeStatusImageWith(1);
  EXPECT_FALSE(pictureShown());
  EXPECT_FALSE(ringShown());
}

TEST_P(AutoSaveHeaderTest, BytesOfTheAssetInFlight) {
  struct Case {
    std::int64_t uploaded, total;
    std::string text;
    float ring;
    bool shown;
  };
  const Case cases[] = {
      {512, 1023, "512 B/1023 B", 512.0f / 1023.0f, true},
      {1023, 1024, "1023 B/" + ns::formatByteCount(1024), 1023.0f / 1024.0f, true},
      {3000000, 2048, ns::formatByteCount(2048) + "/" + ns::formatByteCount(2048), 1.0f, true},
      {100, 0, "", 0, false},
  };
  backupRow(DocPhotoAutoUploadStatus::Uploading);
  switchPhotoBackupOn();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.total);
    list_->autoStatusLabel()->setText("");
    list_->updateTextOnHeaderWithUploadedSize_andTotolSize_andStatus(c.uploaded, c.total, 7);
    ui::Automation::settle();
    EXPECT_EQ(bytes(), c.text);
    EXPECT_EQ(ringShown(), c.shown);
    EXPECT_EQ(pictureShown(), c.shown);
    if (!c.shown) continue;
    EXPECT_FLOAT_EQ(list_->autoProgress()->progress(), c.ring);
    EXPECT_EQ(status(), "正在上传...");
  }
}

TEST_P(AutoSaveHeaderTest, TheEnginesProgressReachesTheHeaderEveryFifthEvent) {
  auto row = backupRow(DocPhotoAutoUploadStatus::Uploading);
  switchPhotoBackupOn();
  const std::int64_t size = 100000;
  // The part transfer the road waits for (never started).
  auto session = PXDPhotoAutoUploadRequest::initWithBody(std::nullopt)->backgroundSession();
  auto part = session->uploadTaskWithRequest_fromData(ns::URLRequest(std::string("https://127.0.0.1:9/part")),
                                                      ns::Data(10, 'x'));
  engine_->beginRoad(row);
  ASSERT_TRUE(engine_->installPartTask(part));
  auto send = [&](int events) {
    for (int i = 0; i < events; ++i) engine_->partUploadDidSendBodyData_ofDataSize(1000, size, part);
    ui::Automation::settle();
  };
  send(4);
  EXPECT_EQ(bytes(), "");
  EXPECT_EQ(engine_->uploadedLength(), 4000);
  EXPECT_FLOAT_EQ(engine_->uploadProgress(), 0.04f);
  send(1);
  EXPECT_EQ(bytes(), ns::formatByteCount(5000) + "/" + ns::formatByteCount(size));
  EXPECT_EQ(engine_->uploadRefreshCount(), 0u);
  // The count runs on (a new part or asset does not reset it).
  send(3);
  EXPECT_EQ(bytes(), ns::formatByteCount(5000) + "/" + ns::formatByteCount(size));
  send(2);
  EXPECT_EQ(bytes(), ns::formatByteCount(10000) + "/" + ns::formatByteCount(size));

  // Signed out, or with both backups off, the events count for nothing.
  store_->setSFlagIsLogin(false);
  send(5);
  store_->setSFlagIsLogin(true);
  store_->setIsAutoSavePhotoOpen(false);
  send(5);
  EXPECT_EQ(engine_->uploadedLength(), 10000);
  EXPECT_EQ(engine_->uploadRefreshCount(), 0u);

  // Nor do those of a part the road no longer waits for.
  store_->setIsAutoSavePhotoOpen(true);
  engine_->stopRoad();
  send(5);
  EXPECT_EQ(engine_->uploadedLength(), 10000);
  EXPECT_EQ(engine_->uploadRefreshCount(), 0u);
  EXPECT_EQ(bytes(), ns::formatByteCount(10000) + "/" + ns::formatByteCount(size));
  part->cancel();
}

TEST_P(AutoSaveHeaderTest, TheRingsButtonPausesAndResumesTheBackup) {
  backupRow(DocPhotoAutoUploadStatus::Waiting);
  switchPhotoBackupOn();
  ui::Automation::tap(list_->autoProgress());
  EXPECT_TRUE(engine_->isCanceled());
  // Taps close behind an accepted one are ignored.
  ui::Automation::tap(list_->autoProgress());
  EXPECT_TRUE(engine_->isCanceled());
  ns::Clock::advance(1.1);
  ui::Automation::settle();
  ui::Automation::tap(list_->autoProgress());
  EXPECT_FALSE(engine_->isCanceled());
  ns::Clock::advance(1.1);
  ui::Automation::settle();
}

TEST_P(AutoSaveHeaderTest, ABackupFolderGoneFromTheServerIsToldAndNothingOpens) {
  backupRow(DocPhotoAutoUploadStatus::Waiting);
  auto header = switchPhotoBackupOn();
  engine_->setUploadPathID(folder_ + "/NOSUCHFOLDER0000000000000000000000");
  const std::size_t screens = navigation_->viewControllers().size();
  ui::Automation::tap(header);
  ui::Automation::settle();
  EXPECT_EQ(corvane_.vlsp().requestsFor("/file", "convertpath").size(), 1u);
  EXPECT_TRUE(corvane_.vlsp().requestsFor("/file", "getinfobypath").empty());
  EXPECT_EQ(notices_, std::vector<std::string>{"文件目录不存在|哭脸"});
  EXPECT_EQ(navigation_->viewControllers().size(), screens);
}

TEST_P(AutoSaveHeaderTest, WithoutTheFoldersPathTheDisplayNamesAlbumIsLookedUp) {
  backupRow(DocPhotoAutoUploadStatus::Waiting);
  auto header = switchPhotoBackupOn();
  store_->setSPName(std::string("Alice"));
  const std::size_t screens = navigation_->viewControllers().size();
  ui::Automation::tap(header);
  ui::Automation::settle();
  auto lookups = corvane_.vlsp().requestsFor("/file", "getinfobypath");
  ASSERT_EQ(lookups.size(), 1u);
  EXPECT_EQ(lookups[0].json["namepath"].stringValue(), "Alice/我的相册");
  // Not there: the lookup's own message, and the list stays.
  EXPECT_EQ(notices_, std::vector<std::string>{"文件目录不存在|哭脸"});
  EXPECT_EQ(navigation_->viewControllers().size(), screens);
}

// A part's progress events that were still on their way when the road
// stopped (the events already handed to the header, waiting on the main
// queue) change nothing the stop showed: not the state, not the bytes, not
// the ring, whatever stopped the road.
TEST_P(AutoSaveHeaderTest, AStoppedPartsLateProgressLeavesTheHeaderAsTheStopShowedIt) {
  using corvane::test::BackupStop;
  Target_PXDAutoSave::registerWithRouter();
  ph::PhotoLibrary::setAuthorizationStatus(ph::AuthorizationStatus::Authorized);
  store_->setIsAutoSaveVideoOpen(true);
  switchPhotoBackupOn();
  auto session = PXDPhotoAutoUploadRequest::initWithBody(std::nullopt)->backgroundSession();
  auto asset = [&](const std::string& name, std::size_t size, double date) {
    const std::string path = writeFile(home_.file("files/" + name), size);
    std::string id;
    EXPECT_TRUE(ph::PhotoLibrary::sharedPhotoLibrary()->performChangesAndWait_error(
        [&](ph::ChangeRequest& r) {
          id = r.creationRequestForAssetWithResources(ph::AssetMediaType::Video, 0,
                                                      {{ph::AssetResourceType::Video, path}});
        },
        nullptr));
    auto row = backupRow(DocPhotoAutoUploadStatus::Waiting);
    row->setFileUrl(id);
    row->setDocName(name);
    row->setPropertyType(2);
    row->setParentDocID(folder_);
    row->setUploadDate(ns::Date::dateWithTimeIntervalSince1970(date));
    context_->save();
    return row;
  };
  for (const auto& row : corvane::test::kBackupStopRows) {
    SCOPED_TRACE(row.name);
    // Three parts: the second is held with a part still to come.
    auto record = asset(std::string("STOP-") + row.name + ".MOV", 10000000, 1760000500.0);
    auto next = asset(std::string("NEXT-") + row.name + ".MOV", 5000000, 1760000600.0);
    store_->setIsAutoSaveWiFiOnly(false);
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::Cellular);
    engine_->setUploadPathID(folder_);
    std::optional<corvane::test::TestServer::Hold> nextAsk;
    {
      auto held = corvane_.holdUploadPart(2);
      engine_->readyToUploadNext();
      ASSERT_TRUE(held.runMainUntilHeld());
      const auto inFlight = engine_->checkUploadArr();
      ASSERT_EQ(inFlight.size(), 1u);
      ASSERT_TRUE(corvane::test::deliverLateProgressEvents(
          session, inFlight.front(), static_cast<int>(AlbumBackupRoad::kHeaderRefreshEvery), 200000));
      const std::string bytesBefore = bytes();
      const float ringBefore = list_->autoProgress()->progress();

      // The next asset's road waits at its first part's ask, so that none
      // of its own bytes move the header.
      switch (row.way) {
        case BackupStop::WiFiOnly:
          store_->setIsAutoSaveWiFiOnly(true);
          engine_->pauseUploadWhenWiFiOnly();
          break;
        case BackupStop::MobileWithWiFiOnly: FAIL() << "not a stop of this table";
        case BackupStop::PauseButton: ui::Automation::tap(list_->autoProgress()); break;
        case BackupStop::NetworkLost: {
          kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
          auto monitor = kit::Reachability::reachabilityForInternetConnection();
          ns::Notification n;
          n.objectRef = monitor;
          n.object = monitor.get();
          engine_->handleNetChangeWith(n);
          break;
        }
        case BackupStop::SignOut: store_->accountInvalidAndLogout(); break;
        case BackupStop::NextAsset: {
          nextAsk.emplace(corvane_.holdUploadStartAt(corvane::test::TestCorvane::UploadStartStep::FirstAsk));
          record->setStatus(statusValue(DocPhotoAutoUploadStatus::Failed));
          context_->save();
          // The asset's road ends where its end begins (the take itself
          // runs on the engine's queue and needs the main queue).
          engine_->stopRoad();
          engine_->onePhotoUploadFinishWith(nullptr);
          ns::RunLoop::main().runUntil([&] { return engine_->isRoadOf(next); });
          ASSERT_TRUE(engine_->isRoadOf(next));
          break;
        }
      }
      ui::Automation::settle();
      // The state as the header itself shows the stop's code.
      const std::string statusShown = status();
      const std::string pictureShownNow = pictureName();
      list_->changeAutoSaveStatusTxtWith(row.headerStatus);
      list_->changeStatusImageWith(row.headerStatus);
      EXPECT_EQ(statusShown, status());
      EXPECT_EQ(pictureShownNow, pictureName());
      EXPECT_EQ(bytes(), bytesBefore);
      EXPECT_FLOAT_EQ(list_->autoProgress()->progress(), ringBefore);

      engine_->stopRoad();
      held.drop();
      if (nextAsk) nextAsk->drop();
    }
    // Nothing of this row's roads goes on into the next.
    auto idle = std::make_shared<std::atomic<bool>>(false);
    engine_->autoSaveQueue()->async([idle] { *idle = true; });
    ns::RunLoop::main().runUntil([idle] { return idle->load(); });
    engine_->stopRoad();
    nextAsk.reset();
    ns::Clock::advance(PXDPhotoAutoUploadRequest::kFollowUpDelay + 1);
    ui::Automation::settle();
    engine_->setIsCanceled(false);
    store_->setAccountInvalidFlag(false);
    store_->setSFlagIsLogin(true);
    for (const auto& object : context_->executeFetchRequest_error(DocPhotoAutoUpload::fetchRequest()))
      context_->deleteObject(object);
    context_->save();
  }
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
}

INSTANTIATE_TEST_SUITE_P(Devices, AutoSaveHeaderTest, testing::Values(kPhone, kPad), deviceName);
INSTANTIATE_TEST_SUITE_P(Devices, AutoSaveHeaderStates, testing::Values(kPhone, kPad), deviceName);

}  // namespace
}  // namespace uploadlisttest

namespace uploadlisttest {
namespace {

class AutoSaveFolderOpening : public AutoSaveHeaderTest {
 protected:
  void SetUp() override {
    AutoSaveHeaderTest::SetUp();
    Target_PXDDocumentModule::registerWithRouter();
  }
};

TEST_P(AutoSaveFolderOpening, TheHeaderOpensTheBackupFolderOverTheTransfersTab) {
  const auto& org = corvane_.organisation();
  const auto library = org.librariesOf(org.userByAccount("alice")->id).at(0);
  const auto album = corvane_.organisation().addFolder(library.docid, "我的相册");
  engine_->setUploadPathID(album.docid);
  backupRow(DocPhotoAutoUploadStatus::Waiting);
  auto header = switchPhotoBackupOn();
  // The hub in its tab's stack, as the main interface has it.
  auto hub = PXDTransferViewController::sharedManager();
  auto hubStack = ui::NavigationController::initWithRootViewController(hub);
  ASSERT_EQ(hubStack->viewControllers().size(), 1u);

  ui::Automation::tap(header);
  ui::Automation::settle();
  auto lookups = corvane_.vlsp().requestsFor("/file", "getinfobypath");
  ASSERT_EQ(lookups.size(), 1u);
  EXPECT_EQ(lookups[0].json["namepath"].stringValue(), library.name + "/我的相册");
  EXPECT_TRUE(notices_.empty());
  ASSERT_TRUE(hub->myPhotoVC());
  EXPECT_TRUE(hub->myPhotoVC()->hidesBottomBarWhenPushed());
  // Pushed on the hub's own stack.
  ASSERT_EQ(hubStack->viewControllers().size(), 2u);
  EXPECT_EQ(hubStack->topViewController(), hub->myPhotoVC());
}

// The header as a person aims at it: a finger on the ring pauses the backup
// and opens nothing; anywhere else on the header (its lines, its middle) it
// opens the backup folder and leaves the backup running.
TEST_P(AutoSaveFolderOpening, AFingerOnTheRingPausesAndElsewhereOnTheHeaderOpensTheBackupFolder) {
  const auto& org = corvane_.organisation();
  const auto library = org.librariesOf(org.userByAccount("alice")->id).at(0);
  engine_->setUploadPathID(corvane_.organisation().addFolder(library.docid, "我的相册").docid);
  backupRow(DocPhotoAutoUploadStatus::Waiting);
  auto header = switchPhotoBackupOn();
  ASSERT_TRUE(header);
  auto hub = PXDTransferViewController::sharedManager();
  auto hubStack = ui::NavigationController::initWithRootViewController(hub);
  corvane::test::aimAtTheBackupHeader(
      {list_->autoProgress(), list_->autoTitleLabel(), list_->autoStatusLabel(), header}, *hubStack,
      [&] { return engine_->isCanceled(); },
      [&](const std::shared_ptr<ui::ViewController>& top) { return hub->myPhotoVC() && top == hub->myPhotoVC(); },
      [&] { hub->setMyPhotoVC(nullptr); });
  engine_->setUploadPathID(std::nullopt);
}

// A lookup answered 200 with anything but the folder's own object opens
// nothing and is told: the server's error object by the lookup's rows, any
// other body as the server's failure.
TEST_P(AutoSaveFolderOpening, ALookupAnswered200WithoutTheFolderOpensNothingAndIsTold) {
  using corvane::test::AnswerFault;
  const auto& org = corvane_.organisation();
  const auto library = org.librariesOf(org.userByAccount("alice")->id).at(0);
  engine_->setUploadPathID(corvane_.organisation().addFolder(library.docid, "我的相册").docid);
  backupRow(DocPhotoAutoUploadStatus::Waiting);
  auto header = switchPhotoBackupOn();
  auto hub = PXDTransferViewController::sharedManager();
  auto hubStack = ui::NavigationController::initWithRootViewController(hub);
  for (const auto& body : corvane::test::bodiesOf200()) {
    SCOPED_TRACE(body.stem);
    notices_.clear();
    corvane_.vlsp().clearRequests();
    corvane_.vlsp().faultRoute(corvane_.vlsp().routeRow("/file", "getinfobypath"), body.fault);
    ui::Automation::tap(header);
    ui::Automation::settle();
    corvane_.vlsp().clearFaults();
    EXPECT_EQ(corvane_.vlsp().requestsFor("/file", "getinfobypath").size(), 1u);
    EXPECT_FALSE(hub->myPhotoVC());
    EXPECT_EQ(hubStack->viewControllers().size(), 1u);
    const std::string told = body.fault == AnswerFault::ErrcodeWithOK      ? "无法连接服务器"
                             : body.fault == AnswerFault::NoSuchFileWithOK ? "文件目录不存在"
                                                                           : PXDData::kAnsweredFailureText;
    EXPECT_EQ(notices_, std::vector<std::string>{told + "|哭脸"});
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, AutoSaveFolderOpening, testing::Values(kPhone, kPad), deviceName);

}  // namespace
}  // namespace uploadlisttest
