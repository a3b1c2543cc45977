// Pause all, start all, deletion, the running list's header and progress of
// the upload list.
#include <algorithm>
#include <functional>

#include "PXDController/PXDScreenHelpers.h"
#include "PXDController/PXD_TransferModule/PXDTransferViewController.h"
#include "PXDController/PXD_TransferModule/PXDUploadViewController.h"
#include "PXDController/PXD_TransferModule/PXDUploadingController.h"
#include "common/transfer/TransferRun.h"
#include "common/screens/ShareInUploadScreen.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/errors/TextPlaceholders.h"
#include "common/model/FolderStructEntities.h"
#include "common/store/PXDCoreDataOperator.h"
#include "common/transfer/UploadControl.h"
#include "common/transfer/UploadList.h"
#include "newgen/store/PXDData.h"
#include "newgen/store/PXDUserPathManager.h"
#include "newgen/transfer/PXDUploadList.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/Text.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TextLayout.h"

namespace {

constexpr double kAllHandleButtonWidth = 120;
constexpr double kUploadHeaderHeight = 30;
constexpr double kStartAfterStartAll = 0.2;
constexpr double kStartAfterRunningDeleted = 0.6;

std::shared_ptr<cd::ManagedObjectContext> uploadControlListContext() {
  auto op = PXDData::sharedInstance()->coreDataOperator();
  return op ? op->managedObjectContext() : nullptr;
}

void startNextUploadOnUpQueue() {
  if (auto queue = PXDTransferViewController::sharedManager()->upQueue())
    queue->async([] { PXDData::getIsUploadingAndStartUpload(); });
}

// Record changes run on the store's main context, then it is saved.
void changeUploadRecordsAndSave(const std::function<void(cd::ManagedObjectContext&)>& change) {
  auto context = uploadControlListContext();
  if (!context) return;
  context->performBlockAndWait([&] {
    change(*context);
    context->save();
  });
}

}  // namespace

PXDUploadViewController::AllAction PXDUploadViewController::allActionOf(const DocUploadArray& records) {
  return UploadList::allActionOf(records);
}

// ---------------------------------------------------------------- headers

std::shared_ptr<ui::View> PXDUploadViewController::getHeaderViewWithSection_type(std::int64_t section,
                                                                                std::int64_t type) {
  const double width = listWidth();
  auto header = std::make_shared<ui::View>(ui::RectMake(0, 0, width, kUploadHeaderHeight));
  header->setBackgroundColor(ui::Color::whiteColor());
  auto title = ui::Label::create(ui::RectMake(20, 0, 220, kUploadHeaderHeight));
  title->setTextAlignment(ui::TextAlignment::Left);
  title->setUserInteractionEnabled(false);
  header->addSubview(title);
  if (section != 0) {
    title->setText(fillTextPlaceholders(pxdscreen::localized("上传完成(%ld)"), {std::to_string(uploadedArr_->size())}));
    return header;
  }
  if (type != 2) {
    header->setBackgroundColor(ui::Color::colorWithWhite_alpha(0.95, 1));
    return header;
  }
  title->setText(fillTextPlaceholders(pxdscreen::localized("正在上传(%ld)"), {std::to_string(uploadingArr_->size())}));
  title->setFont(ui::Font::systemFontOfSize(16));

  const AllAction action = allActionOf(*uploadingArr_);
  if (action == AllAction::None) return header;
  const double x = listWidth() -
                   kAllHandleButtonWidth;
  auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
  button->setFrame(ui::RectMake(x, 0, kAllHandleButtonWidth, kUploadHeaderHeight));
  button->setBackgroundColor(ui::Color::clearColor());
  button->setTag(kAllHandleButtonTag);
  auto font = ui::Font::systemFontOfSize(16);
  button->titleLabel()->setFont(font);
  button->setTitleColor_forState(ui::Color::blackColor(), ui::ControlState::Normal);
  button->setTitleColor_forState(ui::Color::blackColor(), ui::ControlState::Selected);
  button->setTitle_forState(pxdscreen::localized("全部暂停"), ui::ControlState::Normal);
  button->setImage_forState(imageNamedForScreenScale("全部暂停"), ui::ControlState::Normal);
  button->setTitle_forState(pxdscreen::localized("全部开始"), ui::ControlState::Selected);
  button->setImage_forState(imageNamedForScreenScale("全部开始"), ui::ControlState::Selected);
  // Selected: nothing is left to pause, so the button offers to start.
  button->setSelected(action == AllAction::Start);
  const double titleWidth = ui::sizeWithFont(button->currentTitle(), font).width;
  const double titleInset = (kAllHandleButtonWidth - titleWidth) / 2 - 20;
  const double imageInset = (kAllHandleButtonWidth - titleWidth) / 2 - 25;
  button->setTitleEdgeInsets(ui::EdgeInsetsMake(0, titleInset, 0, -titleInset));
  button->setImageEdgeInsets(ui::EdgeInsetsMake(0, imageInset, 0, -imageInset));
  button->addTarget_action_forControlEvents(sharedAs<PXDUploadViewController>(), &PXDUploadViewController::allHandle,
                                            ui::ControlEvents::TouchUpInside, "allHandle:");
  header->addSubview(button);
  return header;
}

// ---------------------------------------------------------------- pause all, start all

void PXDUploadViewController::allHandle(const std::shared_ptr<ui::Button>& button) {
  if (!button) return;
  button->setSelected(!button->isSelected());
  if (button->isSelected())
    allDocUploadPause();
  else
    allDocUploadStart();
}

void PXDUploadViewController::allDocUploadPause() {
  // The uploader's stop also reaches the storage part in flight, which no
  // live request holds; the rest are marked paused below.
  PXDUploadList::newUploader()->pauseUpload(nullptr);
  changeUploadRecordsAndSave([this](cd::ManagedObjectContext&) { UploadList::markAllPaused(*uploadingArr_); });
  auto self = sharedAs<PXDUploadViewController>();
  ns::DispatchQueue::main()->async([self] { self->refreshDataView(); });
}

void PXDUploadViewController::allDocUploadStart() {
  changeUploadRecordsAndSave([this](cd::ManagedObjectContext&) { UploadList::markPausedWaiting(*uploadingArr_); });
  ns::DispatchQueue::main()->after(kStartAfterStartAll, [] { startNextUploadOnUpQueue(); });
}

void PXDUploadViewController::didSelectedBtnToControlProgressWithBtn_withCell(const std::shared_ptr<ui::Button>&,
                                                                              PXDCategoryCell&) {
  switch (allActionOf(*uploadingArr_)) {
    case AllAction::Pause: allDocUploadPause(); break;
    case AllAction::Start: allDocUploadStart(); break;
    case AllAction::None: break;
  }
}

// ---------------------------------------------------------------- deletion

void PXDUploadViewController::tableView_commitEditingStyle_forRowAtIndexPath(ui::TableView&,
                                                                             ui::TableViewCellEditingStyle style,
                                                                             const ui::IndexPath& indexPath) {
  if (style != ui::TableViewCellEditingStyle::Delete) return;
  auto item = selectionItemAt(indexPath);
  if (!item) return;
  auto self = sharedAs<PXDUploadViewController>();
  if (indexPath.section() == 0) {
    allDocUploadPause();
    for (const auto& record : *uploadingArr_) removeUploadRecord(record);
    changeUploadRecordsAndSave([](cd::ManagedObjectContext&) {});
  } else {
    auto record = std::get<std::shared_ptr<DocUpload>>(*item);
    auto& finished = *uploadedArr_;
    finished.erase(std::remove(finished.begin(), finished.end(), record), finished.end());
    const bool running = removeUploadRecord(record);
    changeUploadRecordsAndSave([](cd::ManagedObjectContext&) {});
    if (running)
      ns::DispatchQueue::main()->after(kStartAfterRunningDeleted, [] { startNextUploadOnUpQueue(); });
    else
      startNextUploadOnUpQueue();
  }
  ns::DispatchQueue::main()->async([self] { self->refreshDataView(); });
}

bool PXDUploadViewController::removeUploadRecord(const std::shared_ptr<DocUpload>& record) {
  UploadList::RemovalHands hands;
  hands.pauseInFlight = [](const std::shared_ptr<DocUpload>& r) { PXDUploadList::newUploader()->pauseUpload(r); };
  hands.copyPath = [](const std::optional<std::string>& url) {
    return PXDData::getAbsolutePathWithRelativePath_pathHandleType(url, 2);
  };
  hands.deleteCopy = [](const std::optional<ns::URL>& url) { PXDData::deleteUploadFileIfPathIsExist(url); };
  hands.context = uploadControlListContext();
  hands.appGroup = ShareInUploadScreen::appGroupName(PXDData::sharedInstance()->OEMConfig());
  hands.forgetFileUrl = [](const std::string& url) { PXDData::delNoWifiLimitTask(url); };
  hands.stagingFolder = [] { return PXDUserPathManager::getFileUploadTempURLWithForceCreate(false).path(); };
  return UploadList::removeUploadRecord(record, hands);
}

// ---------------------------------------------------------------- progress

std::string PXDUploadViewController::uploadSizeText(std::int64_t bytes) { return UploadList::sizeText(bytes); }

std::string PXDUploadViewController::uploadProgressText(std::int64_t done, std::int64_t total) {
  return UploadList::progressText(done, total);
}

void PXDUploadViewController::showProgressWithCell_withDocUpload(const std::shared_ptr<PXDCategoryCell>& cell,
                                                                 const std::shared_ptr<DocUpload>& docUpload) {
  if (!cell || !docUpload) return;
  const ShownProgress shown = shownUploadProgress(*PXDData::sharedInstance(), docUpload);
  cell->progressView()->setProgress_animated(static_cast<float>(shown.fraction), true);
  cell->subStoreLabel()->setText(uploadProgressText(shown.bytes, docUpload->dataSize().value_or(0)));
}

void PXDUploadViewController::uploadProgressUpdated_totalUploaded_totalExpected(float progress,
                                                                                std::int64_t totalUploaded,
                                                                                std::int64_t totalExpected, const TransferRun& run) {
  std::string text = uploadProgressText(totalUploaded, totalExpected);
  auto self = sharedAs<PXDUploadViewController>();
  // Asked again where the rows change: a stop may have drawn them since.
  ns::DispatchQueue::main()->async([self, progress, text, run] {
    if (!run.goesOn()) return;
    // Drawn here and now, where the run was asked: a second trip through the
    // main queue would let a stop come between.
    if (self->uploadingController_) self->uploadingController_->showUploadStatus(progress, text);
    if (auto cell = self->currentCell_) {
      cell->progressView()->setProgress_animated(progress, true);
      cell->subStoreLabel()->setText(text);
    }
  });
}

void PXDUploadViewController::oneFileFinishUpload(const std::shared_ptr<DocUpload>&) {
  auto self = sharedAs<PXDUploadViewController>();
  ns::DispatchQueue::main()->async([self] { self->refreshDataView(); });
}

// ---------------------------------------------------------------- offered starts

void PXDUploadViewController::delayStartUpload(const std::shared_ptr<DocUpload>& docUpload) {
  auto self = sharedAs<PXDUploadViewController>();
  if (auto queue = PXDTransferViewController::sharedManager()->upQueue())
    queue->async([self, docUpload] {
      auto uploader = PXDFileObjectUploader::init();
      uploader->setUploadProgressDelegate(self);
      uploader->startUploadWithDocUpload(docUpload);
    });
}

void PXDUploadViewController::delayGetIsUpload() { startNextUploadOnUpQueue(); }

void PXDUploadViewController::changeCellCanNotSelect() { celldidSelect_ = false; }
