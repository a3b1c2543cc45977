// The album-backup header of the upload list: what the backup engine is
// doing, the bytes of the asset in flight, the ring with its state picture
// and pause button, and the way into the backup folder.
#include <algorithm>

#include "PXDController/PXDScreenHelpers.h"
#include "PXDController/PXD_TransferModule/PXDTransferViewController.h"
#include "PXDController/PXD_TransferModule/PXDUploadViewController.h"
#include "PXDController/PXD_TransferModule/View/PXDMyDefineProgressView.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/errors/TextPlaceholders.h"
#include "common/model/FolderStructEntities.h"
#include "common/router/ModuleRouter.h"
#include "common/router/RouterObjects.h"
#include "common/transfer/TransferListPage.h"
#include "common/transfer/UploadList.h"
#include "newgen/requests/entry/PXDConvertPathRequest.h"
#include "newgen/requests/entry/PXDGetInfoByPathRequest.h"
#include "newgen/store/PXDData.h"
#include "newgen/transfer/PXDAutoSaveObjectUploader.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"

namespace {

constexpr double kAutoSaveHeaderHeight = 60;
constexpr double kAutoSaveRingSide = 36;
// The rows still to upload (fetchRequestDocPhotoArray kind 2).
constexpr std::int64_t kAutoSaveRowsToUpload = 2;
constexpr const char* kAutoSaveWaitingForWiFi = "等待Wi-Fi...";

bool autoSaveBackupOn() {
  auto store = PXDData::sharedInstance();
  return store->isAutoSavePhotoOpen() || store->isAutoSaveVideoOpen();
}

}  // namespace

// ---------------------------------------------------------------- building

std::shared_ptr<ui::Button> PXDUploadViewController::headerView() {
  const double width = listWidth();
  if (headerView_) {
    headerView_->setFrame(autoSaveBackupOn() ? ui::RectMake(0, 0, width, kAutoSaveHeaderHeight) : ui::RectZero);
    return headerView_;
  }
  if (!autoSaveBackupOn()) return nullptr;
  headerView_ = buildAutoSaveHeader(width);
  changeAutoSaveNumberLeft();
  // A paused engine with work left says so from the start.
  if (PXDAutoSaveObjectUploader::shareManger()->isCanceled() && getPhotoNeedUploadCount() > 0) {
    changeStatusImageWith(2);
    changeAutoSaveStatusTxtWith(2);
  }
  return headerView_;
}

std::shared_ptr<ui::Button> PXDUploadViewController::buildAutoSaveHeader(double width) {
  auto self = sharedAs<PXDUploadViewController>();
  auto header = std::make_shared<ui::Button>(ui::RectMake(0, 0, width, kAutoSaveHeaderHeight));
  header->setBackgroundColor(ui::Color::whiteColor());
  header->setClipsToBounds(true);
  header->addTarget_action_forControlEvents(self, &PXDUploadViewController::openAutoSaveFolder,
                                            ui::ControlEvents::TouchUpInside, "openAutoSaveFolder:");

  autoProgress_ = PXDMyDefineProgressView::initWithFrame(
      ui::RectMake(width - 44, 12, kAutoSaveRingSide, kAutoSaveRingSide));
  autoChangeStatusBtn_ = transfer_lists::addBackupRingButton(*header, autoProgress_, kAutoSaveRingSide, self);
  changeStatusImageWith(3);

  auto icon = ui::ImageView::create(ui::RectMake(18, 14, 32, 32));
  icon->setImage(imageNamedForScreenScale("自动备份"));
  header->addSubview(icon);

  auto labels = transfer_lists::addBackupHeaderLabels(*header, 15, width);
  autoTitleLabel_ = labels.title;
  autoStatusLabel_ = labels.status;
  autoProgressLabel_ = labels.progress;
  return header;
}

void PXDUploadViewController::showAutoSaveHeaderView() {
  transfer_lists::showBackupHeaderLater(sharedAs<PXDUploadViewController>());
}

void PXDUploadViewController::reMoveHeader() {
  headerView_ = nullptr;
  autoProgress_ = nullptr;
  autoChangeStatusBtn_ = nullptr;
  autoTitleLabel_ = nullptr;
  autoStatusLabel_ = nullptr;
  autoProgressLabel_ = nullptr;
  showAutoSaveHeaderView();
}

// ---------------------------------------------------------------- states

std::size_t PXDUploadViewController::getPhotoNeedUploadCount() {
  return PXDAutoSaveObjectUploader::shareManger()->countOfKind(kAutoSaveRowsToUpload, std::nullopt);
}

void PXDUploadViewController::changeAutoSaveNumberLeft() {
  const std::size_t left = getPhotoNeedUploadCount();
  auto self = sharedAs<PXDUploadViewController>();
  ns::DispatchQueue::main()->async([self, left] {
    if (left == 0) {
      if (self->autoTitleLabel_) self->autoTitleLabel_->setText(pxdscreen::localized("自动备份完成"));
      self->changeStatusImageWith(1);
      self->changeAutoSaveStatusTxtWith(1);
      return;
    }
    if (self->autoTitleLabel_)
      self->autoTitleLabel_->setText(
          fillTextPlaceholders(pxdscreen::localized("自动备份（剩余%lu个）"), {std::to_string(left)}));
    if (self->autoProgress_) {
      self->autoProgress_->setHidden(false);
      self->autoProgress_->imageView()->setHidden(false);
    }
  });
}

void PXDUploadViewController::changeAutoSaveStatusTxtWith(std::int64_t status) {
  if (!autoStatusLabel_) return;
  const auto state = UploadList::headerState(status, kAutoSaveWaitingForWiFi);
  if (!state) return;
  if (auto text = UploadList::headerStatusText(*state, pxdscreen::localized)) autoStatusLabel_->setText(*text);
  if (state->textShowsRing) showAutoSaveProgressRing();
}

void PXDUploadViewController::showAutoSaveProgressRing() {
  if (!autoProgress_) return;
  autoProgress_->setHidden(false);
  autoProgress_->imageView()->setHidden(false);
}

void PXDUploadViewController::changeStatusImageWith(std::int64_t status) {
  if (!autoProgress_) return;
  auto imageView = autoProgress_->imageView();
  imageView->setHidden(false);
  const auto state = UploadList::headerState(status, kAutoSaveWaitingForWiFi);
  if (!state) return;
  if (state->hidesRing) {
    imageView->setHidden(true);
    autoProgress_->setHidden(true);
  } else if (state->ringImage) {
    imageView->setImage(imageNamedForScreenScale(state->ringImage));
  }
}

void PXDUploadViewController::updateTextOnHeaderWithUploadedSize_andTotolSize_andStatus(std::int64_t uploadedSize,
                                                                                        std::int64_t totalSize,
                                                                                        std::int64_t status,
                                                                                        std::optional<TransferRun> run) {
  (void)status;
  if (run && !run->goesOn()) return;
  auto self = sharedAs<PXDUploadViewController>();
  const auto shown = UploadList::assetProgressOf(uploadedSize, totalSize);
  // Asked again where the views change: a stop may have shown its own state
  // since.
  if (shown.hidden) {
    ns::DispatchQueue::main()->async([self, run = std::move(run)] {
      if (run && !run->goesOn()) return;
      if (self->autoProgressLabel_) self->autoProgressLabel_->setText("");
      if (self->autoProgress_) {
        self->autoProgress_->setHidden(true);
        self->autoProgress_->imageView()->setHidden(true);
      }
    });
    return;
  }
  const std::string text = shown.text;
  const float progress = shown.ring;
  ns::DispatchQueue::main()->async([self, text, progress, run = std::move(run)] {
    if (run && !run->goesOn()) return;
    if (self->autoProgress_) {
      self->autoProgress_->setHidden(false);
      self->autoProgress_->imageView()->setHidden(false);
    }
    self->changeAutoSaveStatusTxtWith(3);
    self->changeStatusImageWith(3);
    if (self->autoProgressLabel_) self->autoProgressLabel_->setText(text);
    if (self->autoProgress_) self->autoProgress_->setProgress_animated(progress, true);
  });
}

// ---------------------------------------------------------------- taps

void PXDUploadViewController::autoChangeStatus(const std::shared_ptr<ui::Button>& button) {
  (void)button;
  PXDAutoSaveObjectUploader::shareManger()->clickPauseBtn();
}

void PXDUploadViewController::openAutoSaveFolder(const std::shared_ptr<ui::Button>& header) {
  (void)header;
  auto hub = PXDTransferViewController::sharedManager();
  hub->setMyPhotoVC(nullptr);
  hub->cancelButtonItemTapped(nullptr);

  auto store = PXDData::sharedInstance();
  std::optional<ns::Value> conversion;
  if (auto folderID = PXDAutoSaveObjectUploader::shareManger()->uploadPathID())
    conversion = PXDConvertPathRequest::initWithGNS(*folderID)->sendRequestNativeSyncResult();
  const auto path = UploadList::backupFolderNamePath(conversion, store->sPName().value_or(""));
  if (path.gone) {
    store->createMyDefineViewWithTitle_image("文件目录不存在", "哭脸");
    return;
  }
  const std::string& namePath = path.namePath;

  auto lookup = PXDGetInfoByPathRequest::initWithNamePath(namePath);
  lookup->setRequestFlag(std::string("findMyPhotoFolder"));
  // An answer that names no folder opens none; the lookup tells it.
  auto found = lookup->sendRequestNativeSyncForEntry();
  if (!found || !found->isDictionary()) return;

  auto list = pxdscreen::listOfResolvedEntry(pxdscreen::resolveLookedUpEntry(found->dictionary(), namePath));
  if (!list) return;
  if (auto navigation = hub->navigationController()) navigation->pushViewController_animated(list, true);
  hub->setMyPhotoVC(list);
}
