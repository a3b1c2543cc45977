// The album-backup header of the old upload list: how many assets are left,
// what the backup engine is doing, the bytes of the asset in flight, and
// the ring with its state picture and pause button.
#include "common/views/MyDefineProgressView.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/errors/TextPlaceholders.h"
#include "common/model/FolderStructEntities.h"
#include "common/router/RouterObjects.h"
#include "common/transfer/AlbumBackupScan.h"
#include "common/transfer/TransferListPage.h"
#include "common/transfer/UploadList.h"
#include "oldgen/requests/entries/KMConvertPathRequest.h"
#include "oldgen/requests/entries/KMGetInfoByPathRequest.h"
#include "oldgen/screens/browser/yvCategoryTableViewController.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "oldgen/screens/transfer/UploadViewController.h"
#include "oldgen/store/KMData.h"
#include "oldgen/transfer/KMAutoSaveObjectUploader.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"

namespace {

constexpr double kBackupHeaderHeight = 90;
constexpr double kBackupRingSide = 36;
constexpr std::int64_t kBackupRowsToUpload = 2;
constexpr const char* kBackupWaitingForWiFi = "等待Wi-Fi";
const ui::Color kBackupGrey(127 / 255.0, 127 / 255.0, 127 / 255.0, 1);

bool backupOn() {
  auto store = KMData::sharedInstance();
  return store->isAutoSavePhotoOpen() || store->isAutoSaveVideoOpen();
}

std::string backupText(std::string_view key) { return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key); }

// At once on the main thread, else later on the main queue.
void onMainQueue(std::function<void()> block) {
  if (ns::isMainThread())
    block();
  else
    ns::DispatchQueue::main()->async(std::move(block));
}

std::shared_ptr<ui::Label> backupLabel(ui::Rect frame, double fontSize, bool grey) {
  auto label = ui::Label::create(frame);
  label->setFont(ui::Font::systemFontOfSize(fontSize));
  if (grey) label->setTextColor(kBackupGrey);
  return label;
}

}  // namespace

// ---------------------------------------------------------------- building

std::shared_ptr<ui::Button> UploadViewController::headerView() {
  const double width = isViewLoaded() ? view()->bounds().width() : ui::Screen::mainScreen().bounds().width();
  if (headerView_) {
    headerView_->setFrame(backupOn() ? ui::RectMake(0, 0, width, kBackupHeaderHeight) : ui::RectZero);
    return headerView_;
  }
  if (!backupOn()) return nullptr;
  headerView_ = buildAutoSaveHeader(width);
  changeAutoSaveNumberLeft();
  // A paused backup with work left says so from the start.
  if (KMAutoSaveObjectUploader::shareManger()->isCanceled() && getPhotoNeedUploadCount() > 0) {
    changeStatusImageWith(AlbumBackupScan::kPaused);
    changeAutoSaveStatusTxtWith(AlbumBackupScan::kPaused);
  }
  return headerView_;
}

std::shared_ptr<ui::Button> UploadViewController::buildAutoSaveHeader(double width) {
  auto self = sharedAs<UploadViewController>();
  auto header = std::make_shared<ui::Button>(ui::RectMake(0, 0, width, kBackupHeaderHeight));
  header->setBackgroundColor(ui::Color::whiteColor());
  header->setClipsToBounds(true);
  header->addTarget_action_forControlEvents(self, &UploadViewController::openAutoSaveFolder,
                                            ui::ControlEvents::TouchUpInside, "openAutoSaveFolder:");

  const double hairline = 1 / ui::Screen::mainScreen().scale();
  auto line = ui::ImageView::create(ui::RectMake(0, kBackupHeaderHeight - hairline, width, hairline));
  line->setBackgroundColor(ui::Color::colorWithWhite_alpha(0.9, 1));
  header->addSubview(line);

  autoProgress_ = MyDefineProgressView::initWithFrame(ui::RectMake(width - 44, 42, kBackupRingSide, kBackupRingSide));
  autoChangeStatusBtn_ = transfer_lists::addBackupRingButton(*header, autoProgress_, kBackupRingSide, self);
  showStatusImage(AlbumBackupScan::kUploading);

  auto band = backupLabel(ui::RectMake(0, 0, width, 30), 16, false);
  band->setText("    " + backupText("自动备份任务"));
  band->setBackgroundColor(ui::Color(244 / 255.0, 243 / 255.0, 244 / 255.0, 1));
  header->addSubview(band);

  auto folder = ui::ImageView::create(ui::RectMake(18, 44, 32, 32));
  folder->setImage(KMData::sharedInstance()->iconForType("folder"));
  header->addSubview(folder);

  auto labels = transfer_lists::addBackupHeaderLabels(*header, 45, width);
  autoTitleLabel_ = labels.title;
  autoStatusLabel_ = labels.status;
  autoProgressLabel_ = labels.progress;
  return header;
}

void UploadViewController::showAutoSaveHeaderView() {
  transfer_lists::showBackupHeaderLater(sharedAs<UploadViewController>());
}

void UploadViewController::reMoveHeader() {
  headerView_ = nullptr;
  autoProgress_ = nullptr;
  autoChangeStatusBtn_ = nullptr;
  autoTitleLabel_ = nullptr;
  autoStatusLabel_ = nullptr;
  autoProgressLabel_ = nullptr;
  showAutoSaveHeaderView();
}

// ---------------------------------------------------------------- count and states

std::size_t UploadViewController::getPhotoNeedUploadCount() {
  return KMAutoSaveObjectUploader::shareManger()->countOfKind(kBackupRowsToUpload, std::nullopt);
}

void UploadViewController::changeAutoSaveNumberLeft() {
  const std::size_t left = getPhotoNeedUploadCount();
  autoSaveNumberLeft_ = left;
  auto self = sharedAs<UploadViewController>();
  onMainQueue([self, left] {
    if (left == 0) {
      if (self->autoTitleLabel_) self->autoTitleLabel_->setText(backupText("自动备份完成"));
      self->changeStatusImageWith(AlbumBackupScan::kSucceeded);
      self->changeAutoSaveStatusTxtWith(AlbumBackupScan::kSucceeded);
      self->showAutoSaveRing(false);
      return;
    }
    if (self->autoTitleLabel_)
      self->autoTitleLabel_->setText(fillTextPlaceholders(backupText("自动备份（剩余%lu个）"), {std::to_string(left)}));
    self->showAutoSaveRing(true);
  });
}

void UploadViewController::showAutoSaveRing(bool shown) {
  if (!autoProgress_) return;
  autoProgress_->setHidden(!shown);
  autoProgress_->imageView()->setHidden(!shown);
}

void UploadViewController::changeStatusImageWith(std::int64_t status) {
  {
    std::lock_guard lock(progressMutex_);
    backupHeader_.imageStatus = status;
  }
  auto self = sharedAs<UploadViewController>();
  onMainQueue([self, status] { self->showStatusImage(status); });
}

void UploadViewController::changeAutoSaveStatusTxtWith(std::int64_t status) {
  {
    std::lock_guard lock(progressMutex_);
    backupHeader_.textStatus = status;
  }
  auto self = sharedAs<UploadViewController>();
  onMainQueue([self, status] { self->showStatusText(status); });
}

void UploadViewController::showStatusImage(std::int64_t status) {
  if (!autoProgress_) return;
  auto picture = autoProgress_->imageView();
  picture->setHidden(false);
  const auto state = UploadList::headerState(status, kBackupWaitingForWiFi);
  if (!state) return;
  if (state->hidesRing) {
    picture->setImage(nullptr);
    showAutoSaveRing(false);
  } else if (state->ringImage) {
    picture->setImage(imageNamedForScreenScale(state->ringImage));
  }
}

void UploadViewController::showStatusText(std::int64_t status) {
  if (!autoStatusLabel_) return;
  const auto state = UploadList::headerState(status, kBackupWaitingForWiFi);
  if (!state) return;
  if (auto text = UploadList::headerStatusText(*state, backupText)) autoStatusLabel_->setText(*text);
  if (state->textShowsRing) showAutoSaveRing(true);
}

void UploadViewController::updateTextOnHeaderWithUploadedSize_andTotolSize_andStatus(std::int64_t uploaded,
                                                                                     std::int64_t total,
                                                                                     std::int64_t status,
                                                                                     std::optional<TransferRun> run) {
  if (run && !run->goesOn()) return;
  {
    std::lock_guard lock(progressMutex_);
    backupHeader_.uploadedSize = uploaded;
    backupHeader_.totalSize = total;
    backupHeader_.sizesStatus = status;
  }
  const auto shown = UploadList::assetProgressOf(uploaded, total);
  auto self = sharedAs<UploadViewController>();
  // Asked again where the views change: a stop may have shown its own state
  // since.
  ns::DispatchQueue::main()->async([self, shown, run = std::move(run)] {
    if (run && !run->goesOn()) return;
    if (shown.hidden) {
      if (self->autoProgressLabel_) self->autoProgressLabel_->setText("");
      self->showAutoSaveRing(false);
      return;
    }
    self->showAutoSaveRing(true);
    self->changeAutoSaveStatusTxtWith(AlbumBackupScan::kUploading);
    self->changeStatusImageWith(AlbumBackupScan::kUploading);
    if (self->autoProgressLabel_) self->autoProgressLabel_->setText(shown.text);
    if (self->autoProgress_) self->autoProgress_->setProgress_animated(shown.ring, true);
  });
}

UploadViewController::BackupHeader UploadViewController::backupHeader() const {
  std::lock_guard lock(progressMutex_);
  return backupHeader_;
}

void UploadViewController::autoChangeStatus(const std::shared_ptr<ui::Button>&) {
  KMAutoSaveObjectUploader::shareManger()->clickPauseBtn();
}

void UploadViewController::openAutoSaveFolder(const std::shared_ptr<ui::Button>&) {
  auto hub = TransferViewController::sharedManager();
  hub->setMyPhotoVC(nullptr);
  hub->cancelButtonItemTapped();

  auto store = KMData::sharedInstance();
  std::optional<ns::Value> conversion;
  if (auto folderID = KMAutoSaveObjectUploader::shareManger()->uploadPathID())
    conversion = KMConvertPathRequest::initWithGNS(*folderID)->sendRequestNativeSyncResult();
  const auto path = UploadList::backupFolderNamePath(conversion, store->sPName().value_or(""));
  if (path.gone) {
    store->createMyDefineViewWithTitle_image("文件目录不存在", "哭脸");
    return;
  }
  auto lookup = KMGetInfoByPathRequest::initWithNamePath(path.namePath);
  lookup->setRequestFlag(std::string("findMyPhotoFolder"));
  // The lookup tells its own failures, and an answer that names no folder.
  const auto info = lookup->sendRequestNativeSyncForEntry();
  if (!info || !info->isDictionary()) return;
  const ns::Dictionary found = info->dictionary();
  auto relation = store->updateSearchParentDocRelation_withInternalPath(found, path.namePath);
  if (!relation) return;
  const std::string docid = found.get("docid").stringValue();
  std::int64_t rootType = 0;
  const auto roots = KMData::getFetchResultWithFetchName_withFetchVariables(
      "FETCH_BY_DOCID", ns::Dictionary{{"DOCID", KMData::getGNSFromDocid_index(docid, 0)}});
  if (!roots.empty())
    if (auto first = std::dynamic_pointer_cast<DocRelation>(roots.front()))
      if (auto detail = first->docDetail())
        if (auto library = detail->rootFolderDetail()) rootType = library->docType().value_or(0);
  auto folder = yvCategoryTableViewController::initWithDoc_rootFolderType_withHandleType_withInternalFile(
      std::make_shared<RouterRecord>(relation), static_cast<std::int32_t>(rootType), "searchDocument", docid);
  folder->setHidesBottomBarWhenPushed(true);
  if (auto stack = hub->navigationController()) stack->pushViewController_animated(folder, true);
  // The backup engine adds a row here for each asset it uploads.
  hub->setMyPhotoVC(folder);
}
