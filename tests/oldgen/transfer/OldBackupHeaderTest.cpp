// The album-backup header of the old upload list: there only while a backup
// is on, 90 points high; the rows left or the end of the backup; the state
// table the engine drives; the asset's bytes; a paused backup at build; and
// the ring's button, which pauses and resumes the backup behind its guard;
// the header's tap, which opens the backup folder.
#include <regex>

#include "common/transfer/AlbumBackupScan.h"
#include "oldgen/screens/browser/yvCategoryTableViewController.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Text.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Screen.h"
#include "tests/oldgen/transfer/OldUploadListFixture.h"
#include "tests/support/AnswerFaults.h"
#include "tests/support/BackupHeaderAims.h"

namespace olduploadlisttest {
namespace {

class OldBackupHeaderTest : public OldUploadListFixture {
 protected:
  void SetUp() override {
    OldUploadListFixture::SetUp();
    engine_ = KMAutoSaveObjectUploader::shareManger();
    engine_->setIsCanceled(false);
  }
  void TearDown() override {
    if (engine_) engine_->setIsCanceled(false);
    OldUploadListFixture::TearDown();
  }
  void backupRow(DocPhotoAutoUploadStatus status) {
    auto row = treerecords::insert<DocPhotoAutoUpload>(context_);
    row->setDocName("IMG.jpg");
    row->setPropertyType(1);
    row->setStatus(statusValue(status));
    context_->save();
  }
  std::shared_ptr<ui::Button> switchPhotoBackupOn() {
    store().setIsAutoSavePhotoOpen(true);
    // As the backup settings do: the header, then the list, whose empty
    // page goes now that a backup is on.
    list_->showAutoSaveHeaderView();
    list_->refreshDataView();
    ui::Automation::settle();
    return list_->headerView();
  }
  std::string title() { return list_->autoTitleLabel()->text(); }
  std::string status() { return list_->autoStatusLabel()->text(); }
  std::string bytes() { return list_->autoProgressLabel()->text(); }
  bool ringShown() { return !list_->autoProgress()->isHidden(); }
  bool pictureShown() { return !list_->autoProgress()->imageView()->isHidden(); }
  std::string pictureName() {
    auto image = list_->autoProgress()->imageView()->image();
    return image ? image->name() : std::string();
  }
  std::string localized(const char* key) { return store().getLocalizableStringForKey_withTable(key); }

  std::shared_ptr<KMAutoSaveObjectUploader> engine_;
};

TEST_F(OldBackupHeaderTest, ThereOnlyWhileABackupIsOnFirstPreparingThenTheRowsLeft) {
  backupRow(DocPhotoAutoUploadStatus::Waiting);
  backupRow(DocPhotoAutoUploadStatus::Paused);
  backupRow(DocPhotoAutoUploadStatus::Succeeded);
  EXPECT_FALSE(list_->headerView());
  EXPECT_FALSE(list_->tableView()->tableHeaderView());

  auto header = switchPhotoBackupOn();
  ASSERT_TRUE(header);
  EXPECT_EQ(list_->tableView()->tableHeaderView(), header);
  EXPECT_EQ(header->frame(), ui::RectMake(0, 0, ui::Screen::mainScreen().bounds().width(), 90));
  EXPECT_EQ(title(), "自动备份（剩余2个）") << "the succeeded row is not left";
  EXPECT_EQ(status(), "准备中");
  EXPECT_EQ(bytes(), "");
  EXPECT_TRUE(ringShown());
  EXPECT_EQ(pictureName(), "开始");

  store().setIsAutoSavePhotoOpen(false);
  list_->showAutoSaveHeaderView();
  ui::Automation::settle();
  EXPECT_EQ(list_->tableView()->tableHeaderView(), header);
  EXPECT_EQ(header->frame().size.height, 0) << "collapsed";
  store().setIsAutoSaveVideoOpen(true);
  EXPECT_EQ(list_->headerView()->frame().size.height, 90);
  list_->reMoveHeader();
  ui::Automation::settle();
  EXPECT_NE(list_->headerView(), header);
}

TEST_F(OldBackupHeaderTest, NothingLeftSaysDoneWithTheTimeAndHidesTheRing) {
  backupRow(DocPhotoAutoUploadStatus::Succeeded);
  switchPhotoBackupOn();
  EXPECT_EQ(title(), localized("自动备份完成"));
  EXPECT_TRUE(std::regex_match(status(), std::regex(R"(\d{4}/\d{2}/\d{2} \d{2}:\d{2})"))) << status();
  EXPECT_FALSE(ringShown());
  EXPECT_FALSE(pictureShown());
}

TEST_F(OldBackupHeaderTest, APausedBackupWithWorkLeftShowsPausedFromTheStart) {
  backupRow(DocPhotoAutoUploadStatus::Paused);
  engine_->setIsCanceled(true);
  switchPhotoBackupOn();
  EXPECT_EQ(status(), localized("已暂停"));
  EXPECT_EQ(pictureName(), "暂停");
  EXPECT_TRUE(ringShown());
}

// Each code: the status line and the ring's picture; a code outside the
// table leaves both.
TEST_F(OldBackupHeaderTest, EachStateCodeSetsItsTextAndPicture) {
  struct Case {
    std::int64_t code;
    const char* text;     // null: unchanged
    const char* picture;  // null: the ring and its picture hidden
  };
  const Case cases[] = {
      {-1, nullptr, "失败"},        {0, nullptr, "等待"},          {2, "已暂停", "暂停"},
      {3, "正在上传...", "开始"},   {10, "等待Wi-Fi", "等待"},     {11, "等待网络...", "等待"},
      {99, nullptr, "开始"},        {1, nullptr, nullptr},
  };
  backupRow(DocPhotoAutoUploadStatus::Waiting);
  switchPhotoBackupOn();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    list_->changeStatusImageWith(3);
    list_->changeAutoSaveStatusTxtWith(3);
    list_->autoStatusLabel()->setText("before");
    list_->changeStatusImageWith(c.code);
    list_->changeAutoSaveStatusTxtWith(c.code);
    ui::Automation::settle();
    if (c.code == 1)
      EXPECT_TRUE(std::regex_match(status(), std::regex(R"(\d{4}/\d{2}/\d{2} \d{2}:\d{2})"))) << status();
    else
      EXPECT_EQ(status(), c.text ? localized(c.text) : "before");
    EXPECT_EQ(pictureShown(), c.picture != nullptr);
    if (c.picture) {
      EXPECT_EQ(pictureName(), c.picture);
    }
    list_->autoProgress()->setHidden(false);
  }
}

// The asset's bytes by the size rule; more sent than the total shows the
// total twice and a full ring; a total of nothing hides the ring.
TEST_F(OldBackupHeaderTest, TheAssetBytesFollowTheSizeRule) {
  backupRow(DocPhotoAutoUploadStatus::Waiting);
  switchPhotoBackupOn();
  struct Case {
    std::int64_t sent;
    std::int64_t total;
    std::string text;
    float ring;
  };
  const Case cases[] = {
      {1023, 4096, "1023 B/" + ns::formatByteCount(4096), 1023 / 4096.0f},
      {1024, 4096, ns::formatByteCount(1024) + "/" + ns::formatByteCount(4096), 0.25f},
      {9000, 4096, ns::formatByteCount(4096) + "/" + ns::formatByteCount(4096), 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sent);
    list_->updateTextOnHeaderWithUploadedSize_andTotolSize_andStatus(c.sent, c.total, 3);
    ui::Automation::settle();
    EXPECT_EQ(bytes(), c.text);
    EXPECT_FLOAT_EQ(list_->autoProgress()->progress(), c.ring);
    EXPECT_TRUE(ringShown());
    EXPECT_EQ(status(), localized("正在上传..."));
    EXPECT_EQ(pictureName(), "开始");
  }
  list_->updateTextOnHeaderWithUploadedSize_andTotolSize_andStatus(0, 0, 1);
  ui::Automation::settle();
  EXPECT_EQ(bytes(), "");
  EXPECT_FALSE(ringShown());
  EXPECT_FALSE(pictureShown());
}

// The ring's button pauses a running backup and resumes a paused one; taps
// within half a second of an accepted one are ignored, and each ignored tap
// keeps the button deaf for another half second.
TEST_F(OldBackupHeaderTest, TheRingButtonPausesAndResumesBehindItsGuard) {
  backupRow(DocPhotoAutoUploadStatus::Waiting);
  switchPhotoBackupOn();
  // Aimed at the ring, as a person aims: its button takes the finger.
  auto ring = list_->autoProgress();
  ASSERT_TRUE(ring);
  ui::Automation::tap(ring);
  ui::Automation::settle();
  EXPECT_TRUE(engine_->isCanceled());
  EXPECT_EQ(status(), localized("已暂停"));
  EXPECT_EQ(pictureName(), "暂停");

  ns::Clock::advance(0.4);
  ui::Automation::tap(ring);
  EXPECT_TRUE(engine_->isCanceled()) << "ignored within the guard";
  ns::Clock::advance(0.2);
  ui::Automation::tap(ring);
  EXPECT_TRUE(engine_->isCanceled()) << "the ignored tap kept the guard up";
  ns::Clock::advance(1.0);
  ui::Automation::tap(ring);
  EXPECT_FALSE(engine_->isCanceled());
}

// The header as a person aims at it: a finger on the ring pauses the backup
// and opens nothing; anywhere else on the header (its lines, its middle) it
// opens the backup folder and leaves the backup running.
TEST_F(OldBackupHeaderTest, AFingerOnTheRingPausesAndElsewhereOnTheHeaderOpensTheBackupFolder) {
  const std::string alice = corvane().organisation().userByAccount("alice")->id;
  const auto library = corvane().organisation().librariesOf(alice).at(0);
  engine_->setUploadPathID(corvane().organisation().addFolder(library.docid, "我的相册").docid);
  backupRow(DocPhotoAutoUploadStatus::Waiting);
  auto header = switchPhotoBackupOn();
  ASSERT_TRUE(header);
  auto hub = TransferViewController::sharedManager();
  auto hubStack = ui::NavigationController::initWithRootViewController(hub);
  corvane::test::aimAtTheBackupHeader(
      {list_->autoProgress(), list_->autoTitleLabel(), list_->autoStatusLabel(), header}, *hubStack,
      [&] { return engine_->isCanceled(); },
      [](const std::shared_ptr<ui::ViewController>& top) {
        return static_cast<bool>(std::dynamic_pointer_cast<yvCategoryTableViewController>(top));
      },
      [&] { hub->setMyPhotoVC(nullptr); });
  engine_->setUploadPathID(std::nullopt);
}

// A tap on the header leaves the hub's multi-select mode and opens the
// backup folder on the hub's stack as its backup-folder screen; a folder
// the server no longer has is told and nothing opens.
TEST_F(OldBackupHeaderTest, TheHeaderOpensTheBackupFolderAsTheHubsBackupFolderScreen) {
  const std::string alice = corvane().organisation().userByAccount("alice")->id;
  const auto library = corvane().organisation().librariesOf(alice).at(0);
  const std::string album = corvane().organisation().addFolder(library.docid, "我的相册").docid;
  struct Case {
    const char* what;
    std::optional<std::string> folderID;
    std::size_t conversions;
    std::optional<std::string> lookedUp;
    bool opens;
    std::vector<std::string> notices;
  };
  const std::vector<Case> cases = {
      {"the backup folder", album, 1, library.name + "/我的相册", true, {}},
      {"a folder gone from the server", folder_ + "/NOSUCHFOLDER0000000000000000000000", 1, std::nullopt, false,
       {"文件目录不存在|哭脸"}},
      // Not there: the lookup tells that through its own map.
      {"no folder known: the display name's album, not there", std::nullopt, 0, "Nobody/我的相册", false, {}},
  };
  backupRow(DocPhotoAutoUploadStatus::Waiting);
  auto header = switchPhotoBackupOn();
  ASSERT_TRUE(header);
  store().setSPName(std::string("Nobody"));
  // The hub in its tab's stack, as the main interface has it.
  auto hub = TransferViewController::sharedManager();
  auto hubStack = ui::NavigationController::initWithRootViewController(hub);
  ASSERT_EQ(hubStack->viewControllers().size(), 1u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    corvane().vlsp().clearRequests();
    const std::size_t noticesBefore = notices().size();
    engine_->setUploadPathID(c.folderID);
    hub->setMyPhotoVC(std::make_shared<ui::ViewController>());
    hub->setIsMultiSelectMode(true);

    ui::Automation::tap(header);
    ui::Automation::settle();

    EXPECT_FALSE(hub->isMultiSelectMode());
    EXPECT_EQ(corvane().vlsp().requestsFor("/file", "convertpath").size(), c.conversions);
    const auto lookups = corvane().vlsp().requestsFor("/file", "getinfobypath");
    ASSERT_EQ(lookups.size(), c.lookedUp ? 1u : 0u);
    if (c.lookedUp) {
      EXPECT_EQ(lookups[0].json["namepath"].stringValue(), *c.lookedUp);
    }
    const auto shown = notices();
    EXPECT_EQ(std::vector<std::string>(shown.begin() + static_cast<std::ptrdiff_t>(noticesBefore), shown.end()),
              c.notices);
    ASSERT_EQ(hubStack->viewControllers().size(), c.opens ? 2u : 1u);
    if (!c.opens) {
      EXPECT_FALSE(hub->myPhotoVC()) << "the earlier backup-folder screen is forgotten";
      continue;
    }
    auto folder = std::dynamic_pointer_cast<yvCategoryTableViewController>(hubStack->topViewController());
    ASSERT_TRUE(folder);
    EXPECT_EQ(hub->myPhotoVC(), folder);
    EXPECT_TRUE(folder->hidesBottomBarWhenPushed());
    hubStack->popViewControllerAnimated(false);
    ui::Automation::finishAnimations();
  }
  engine_->setUploadPathID(std::nullopt);
  store().setSPName(std::nullopt);
}

// A lookup answered 200 with anything but the folder's own object opens
// nothing and is told by the lookup's map: the server's error object by its
// row, any other body as the server's failure.
TEST_F(OldBackupHeaderTest, ALookupAnswered200WithoutTheFolderOpensNothingAndIsTold) {
  using corvane::test::AnswerFault;
  const std::string alice = corvane().organisation().userByAccount("alice")->id;
  const auto library = corvane().organisation().librariesOf(alice).at(0);
  engine_->setUploadPathID(corvane().organisation().addFolder(library.docid, "我的相册").docid);
  backupRow(DocPhotoAutoUploadStatus::Waiting);
  auto header = switchPhotoBackupOn();
  auto hub = TransferViewController::sharedManager();
  auto hubStack = ui::NavigationController::initWithRootViewController(hub);
  for (const auto& body : corvane::test::bodiesOf200()) {
    SCOPED_TRACE(body.stem);
    const std::size_t noticesBefore = notices().size();
    const std::size_t recordedBefore = performer().recorded().size();
    corvane().vlsp().faultRoute(corvane().vlsp().routeRow("/file", "getinfobypath"), body.fault);
    ui::Automation::tap(header);
    ui::Automation::settle();
    corvane().vlsp().clearFaults();
    EXPECT_FALSE(hub->myPhotoVC());
    EXPECT_EQ(hubStack->viewControllers().size(), 1u);
    std::vector<std::string> told;
    const auto shown = notices();
    for (auto n = shown.begin() + static_cast<std::ptrdiff_t>(noticesBefore); n != shown.end(); ++n)
      told.push_back("notice:" + *n);
    const auto recorded = performer().recorded();
    for (auto call = recorded.begin() + static_cast<std::ptrdiff_t>(recordedBefore); call != recorded.end(); ++call)
      if (call->rfind("alert:", 0) == 0 || call->rfind("notice:", 0) == 0) told.push_back(*call);
    const std::string text = body.fault == AnswerFault::ErrcodeWithOK      ? "无法连接服务器"
                             : body.fault == AnswerFault::NoSuchFileWithOK ? localized("文件目录不存在")
                                                                           : KMData::kAnsweredFailureText;
    EXPECT_EQ(told, std::vector<std::string>{"notice:" + text + "|哭脸"});
  }
  engine_->setUploadPathID(std::nullopt);
}

}  // namespace
}  // namespace olduploadlisttest
