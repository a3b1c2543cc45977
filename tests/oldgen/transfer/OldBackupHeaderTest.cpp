// The album-backup header of the old upload list: there only while a backup
// is on, 90 points high; the rows left or the end of the backup; the state
// table the engine drives; the asset's bytes; a paused backup at build; and
// the ring's button, which pauses and resumes the backup behind its guard.
#include <regex>

#include "common/transfer/AlbumBackupScan.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Text.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Screen.h"
#include "tests/oldgen/transfer/OldUploadListFixture.h"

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
    engine_->setIsCanceled(false);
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
    list_->showAutoSaveHeaderView();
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
  auto button = list_->autoChangeStatusBtn();
  ASSERT_TRUE(button);
  ui::Automation::tap(button);
  ui::Automation::settle();
  EXPECT_TRUE(engine_->isCanceled());
  EXPECT_EQ(status(), localized("已暂停"));
  EXPECT_EQ(pictureName(), "暂停");

  ns::Clock::advance(0.4);
  ui::Automation::tap(button);
  EXPECT_TRUE(engine_->isCanceled()) << "ignored within the guard";
  ns::Clock::advance(0.2);
  ui::Automation::tap(button);
  EXPECT_TRUE(engine_->isCanceled()) << "the ignored tap kept the guard up";
  ns::Clock::advance(1.0);
  ui::Automation::tap(button);
  EXPECT_FALSE(engine_->isCanceled());
}

}  // namespace
}  // namespace olduploadlisttest
