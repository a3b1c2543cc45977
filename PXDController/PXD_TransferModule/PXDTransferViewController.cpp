#include "PXDController/PXD_TransferModule/PXDTransferViewController.h"

#include <algorithm>

#include "PXDController/PXDScreenHelpers.h"
#include "PXDController/PXD_TransferModule/PXDDownloadViewController.h"
#include "PXDController/PXD_TransferModule/PXDUploadViewController.h"
#include "common/views/PXDNavigationBar.h"
#include "common/helpers/PXDUtil.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/model/FolderStructEntities.h"
#include "common/store/PXDCoreDataOperator.h"
#include "common/store/TreeFetch.h"
#include "common/transfer/TransferListPage.h"
#include "common/transfer/TransferTabDot.h"
#include "common/transfer/VisibleTransferRow.h"
#include "newgen/store/PXDData+Presentation.h"
#include "newgen/store/PXDData.h"
#include "newgen/transfer/PXDAutoSaveObjectUploader.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Color.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/GestureRecognizer.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TabBarController.h"

namespace {

std::shared_ptr<cd::ManagedObjectContext> transferTreeContext() {
  auto op = PXDData::sharedInstance()->coreDataOperator();
  return op ? op->managedObjectContext() : nullptr;
}

ns::SharedInstance<PXDTransferViewController>& transferHubInstance() {
  static ns::SharedInstance<PXDTransferViewController> instance;
  return instance;
}

// The hub is the split view's left column on the pad.
constexpr double kTransferHubPadWidth = 321;
constexpr double kTransferHubPadClearWidth = 311;
constexpr double kTransferTabHeight = 44;

double transferHubWidth() {
  return ui::isPad() ? kTransferHubPadWidth : ui::Screen::mainScreen().bounds().width();
}

ui::Color transferHubInactiveTitleColor() { return pxdscreen::rgb(51, 51, 51); }

}  // namespace

std::shared_ptr<PXDTransferViewController> PXDTransferViewController::sharedManager() {
  // The lists are made once the hub is the shared one, so that a list
  // asking for the hub while it is made gets this one.
  return transferHubInstance().get([] { return std::make_shared<PXDTransferViewController>(); },
                                   [](PXDTransferViewController& hub) { hub.makeLists(); });
}

void PXDTransferViewController::destorySingleton() { transferHubInstance().reset(); }

void PXDTransferViewController::makeLists() {
  downloadController_ = PXDDownloadViewController::init();
  uploadController_ = PXDUploadViewController::init();
  isCellAllowedClicked_ = true;
  upQueue_ = ns::DispatchQueue::serial("PXDUploading.queue");
}

void PXDTransferViewController::attachLists() {
  if (downloadController_) downloadController_->setSelectedDownloadIndexPath({});
  if (uploadController_) uploadController_->setSelectedUploadIndexPath(std::make_shared<UploadSelection>());
  if (downloadController_) addChildViewController(downloadController_);
  if (uploadController_) addChildViewController(uploadController_);
  if (downloadController_) view()->addSubview(downloadController_->view());
}

// ---------------------------------------------------------------- what the engines reach

std::size_t PXDTransferViewController::uploadArrCount() const {
  return uploadController_ ? uploadController_->uploadArr().size() : 0;
}

std::shared_ptr<ns::Object> PXDTransferViewController::downloader() const {
  return downloadController_ ? downloadController_->downloader() : nullptr;
}

void PXDTransferViewController::setDownloader(std::shared_ptr<ns::Object> downloader) {
  if (downloadController_) downloadController_->setDownloader(std::dynamic_pointer_cast<PXDDownloader>(downloader));
}

void PXDTransferViewController::downloadProgressUpdated_downloadedLen(float progress, std::int64_t downloadedLen,
                                                     const TransferRun& run) {
  if (downloadController_)
    downloadController_->progressUpdated_downloadedLen(progress, static_cast<std::uint64_t>(std::max<std::int64_t>(downloadedLen, 0)),
                                                       run);
}

void PXDTransferViewController::downloadDidFinishWithFile(const std::shared_ptr<cd::ManagedObject>& docRelation) {
  if (downloadController_) downloadController_->downloadDidFinishWithFile(std::dynamic_pointer_cast<DocRelation>(docRelation));
}

void PXDTransferViewController::showDownloadCompleteAlert() {
  if (downloadController_) downloadController_->showDownloadCompleteAlert();
}

void PXDTransferViewController::uploadProgressUpdated_totalUploaded_totalExpected(float progress,
                                                                                 std::int64_t totalUploaded,
                                                                                 std::int64_t totalExpected, const TransferRun& run) {
  if (uploadController_)
    uploadController_->uploadProgressUpdated_totalUploaded_totalExpected(progress, totalUploaded, totalExpected, run);
}

void PXDTransferViewController::oneFileFinishUpload(const std::shared_ptr<cd::ManagedObject>& docUpload) {
  if (uploadController_) uploadController_->oneFileFinishUpload(std::dynamic_pointer_cast<DocUpload>(docUpload));
}

void PXDTransferViewController::refreshUploadDataView() {
  if (uploadController_) uploadController_->refreshDataView();
}

std::optional<std::string> PXDTransferViewController::currentCellMainText() const {
  auto cell = uploadController_ ? uploadController_->currentCell() : nullptr;
  if (!cell || !cell->mainTextLabel()) return std::nullopt;
  return cell->mainTextLabel()->text();
}

void PXDTransferViewController::setCurrentCellMainText(const std::string& text) {
  auto cell = uploadController_ ? uploadController_->currentCell() : nullptr;
  if (cell && cell->mainTextLabel()) cell->mainTextLabel()->setText(text);
}

std::shared_ptr<ns::Object> PXDTransferViewController::currentUploader() const {
  return uploadController_ ? uploadController_->currentUploader() : nullptr;
}

void PXDTransferViewController::setCurrentUploader(std::shared_ptr<ns::Object> uploader) {
  if (uploadController_) uploadController_->setCurrentUploader(std::dynamic_pointer_cast<PXDFileObjectUploader>(uploader));
}

// The album-backup header lives on the upload list.
void PXDTransferViewController::updateTextOnHeaderWithUploadedSize_andTotolSize_andStatus(
    std::int64_t uploadedSize, std::int64_t totalSize, std::int64_t status, std::optional<TransferRun> run) {
  if (uploadController_)
    uploadController_->updateTextOnHeaderWithUploadedSize_andTotolSize_andStatus(uploadedSize, totalSize, status,
                                                                                 std::move(run));
}

void PXDTransferViewController::changeStatusImageWith(std::int64_t status) {
  if (uploadController_) uploadController_->changeStatusImageWith(status);
}

void PXDTransferViewController::changeAutoSaveStatusTxtWith(std::int64_t status) {
  if (uploadController_) uploadController_->changeAutoSaveStatusTxtWith(status);
}

void PXDTransferViewController::showAutoSaveProgressRing() {
  if (uploadController_) uploadController_->showAutoSaveProgressRing();
}

// ---------------------------------------------------------------- screen

void PXDTransferViewController::viewDidLoad() {
  PXDTableViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::whiteColor());
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true);
  initAllView();
  attachLists();
}

void PXDTransferViewController::initAllView() {
  const double width = transferHubWidth();
  const double height = ui::Screen::mainScreen().bounds().height();
  auto self = sharedAs<PXDTransferViewController>();

  navigationBar_ = PXDNavigationBar::initWithWidth(width);
  view()->addSubview(navigationBar_);
  navigationBar_->setTitleView(PXDUtil::customLabel_inNavigationBar(pxdscreen::localized("传输"), navigationBar_));

  auto button = [&self](const std::optional<std::string>& title, const char* image, bool isLeft, auto action,
                        const char* selector) {
    return PXDData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
        title ? std::optional<std::string>(pxdscreen::localized(*title)) : std::nullopt,
        image ? imageNamedForScreenScale(image) : nullptr, isLeft, self, action, 0, selector);
  };
  selectMenuButton_ = button(std::nullopt, "多选", false, &PXDTransferViewController::multiSelectButtonItemTapped,
                             "multiSelectButtonItemTapped:");
  listCancelButton_ = button(std::string("取消"), nullptr, false, &PXDTransferViewController::cancelButtonItemTapped,
                             "cancelButtonItemTapped:");
  selectAllButton_ = button(std::string("全选"), nullptr, true, &PXDTransferViewController::selectAllButtonItemTapped,
                            "selectAllButtonItemTapped:");
  selectAllNoButton_ = button(std::string("全不选"), nullptr, true,
                              &PXDTransferViewController::selectAllNoButtonItemTapped, "selectAllNoButtonItemTapped:");
  navigationBar_->setRightBarButtonItems({selectMenuButton_});
  navigationBar_->setLeftBarButtonItems({});

  view()->setFrame(ui::RectMake(0, 0, width, height));
  const double barBottom = navigationBar_->frame().maxY();

  auto tabButton = [&](const std::string& title, double x, ui::Color color, void (PXDTransferViewController::*action)(),
                       const char* selector) {
    return transfer_lists::addHubListButton(*view(), self, ui::RectMake(x, barBottom, width / 2, kTransferTabHeight),
                                            pxdscreen::localized(title), color, action, selector);
  };
  downloadListBtn_ =
      tabButton("下载列表", 0, PXDMainColor(), &PXDTransferViewController::clickDownloadBtn, "clickDownloadBtn");
  uploadListBtn_ = tabButton("上传列表", width / 2, transferHubInactiveTitleColor(),
                             &PXDTransferViewController::clickUploadBtn, "clickUploadBtn");

  separatorView_ = std::make_shared<ui::ImageView>(ui::RectMake(0, downloadListBtn_->frame().maxY() - 1, width, 1));
  separatorView_->setBackgroundColor(ui::Color::colorWithWhite_alpha(0.95, 1));
  separatorView_->setOpaque(true);
  view()->addSubview(separatorView_);

  lineView_ = ui::View::create(underlineFrameBelow(*downloadListBtn_));
  lineView_->setBackgroundColor(PXDMainColor());
  view()->addSubview(lineView_);

  const double tabBarHeight = ui::Application::sharedApplication().statusBarFrame().height() > 20 ? 83 : 49;
  const double clearWidth = ui::isPad() ? kTransferHubPadClearWidth : ui::Screen::mainScreen().bounds().width() - 10;
  deleteButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  deleteButton_->setFrame(ui::RectMake(5, height - tabBarHeight + 3, clearWidth, 43));
  deleteButton_->setTitle_forState(pxdscreen::localized("清除"), ui::ControlState::Normal);
  deleteButton_->setBackgroundImage_forState(PXDData::GetImageWithColor_andHeight(PXDMainColor(), 44),
                                             ui::ControlState::Normal);
  deleteButton_->layer().cornerRadius = 3;
  deleteButton_->setClipsToBounds(true);
  deleteButton_->addTarget_action_forControlEvents(self, &PXDTransferViewController::deleteList,
                                                   ui::ControlEvents::TouchUpInside, "deleteList:");
}

ui::Rect PXDTransferViewController::underlineFrameBelow(const ui::View& tab) {
  return ui::RectMake(tab.frame().minX() + 20, tab.frame().maxY() - 1, tab.frame().width() - 40, 1);
}

void PXDTransferViewController::viewWillAppear(bool animated) {
  PXDTableViewController::viewWillAppear(animated);
  if (auto navigation = navigationController()) {
    navigation->setNavigationBarHidden(true);
    if (auto pop = navigation->interactivePopGestureRecognizer()) {
      pop->setDelegate(std::weak_ptr<ui::GestureRecognizerDelegate>(sharedAs<PXDTransferViewController>()));
      pop->setEnabled(true);
    }
  }
  transfer_tab::hideTabDot(tabBarController());
}

void PXDTransferViewController::viewDidDisappear(bool animated) {
  PXDTableViewController::viewDidDisappear(animated);
  isShowFlagOfDownloadAndUpload();
}

bool PXDTransferViewController::gestureRecognizerShouldBegin(ui::GestureRecognizer&) {
  auto navigation = navigationController();
  if (!navigation) return false;
  auto stack = navigation->viewControllers();
  return stack.size() > 1 && navigation->visibleViewController() != stack.front();
}

// ---------------------------------------------------------------- tab strip

void PXDTransferViewController::clickDownloadBtn() {
  loadViewIfNeeded();
  uploadListBtn_->setTitleColor_forState(transferHubInactiveTitleColor(), ui::ControlState::Normal);
  downloadListBtn_->setTitleColor_forState(PXDMainColor(), ui::ControlState::Normal);
  lineView_->setFrame(underlineFrameBelow(*downloadListBtn_));
  showList(0);
  viewIndex_ = 0;
}

void PXDTransferViewController::clickUploadBtn() {
  loadViewIfNeeded();
  downloadListBtn_->setTitleColor_forState(transferHubInactiveTitleColor(), ui::ControlState::Normal);
  uploadListBtn_->setTitleColor_forState(PXDMainColor(), ui::ControlState::Normal);
  lineView_->setFrame(underlineFrameBelow(*uploadListBtn_));
  showList(1);
  viewIndex_ = 1;
}

void PXDTransferViewController::showList(std::int64_t index) {
  auto shown = index == 0 ? std::static_pointer_cast<ui::ViewController>(downloadController_)
                          : std::static_pointer_cast<ui::ViewController>(uploadController_);
  auto gone = index == 0 ? std::static_pointer_cast<ui::ViewController>(uploadController_)
                         : std::static_pointer_cast<ui::ViewController>(downloadController_);
  if (gone) gone->view()->removeFromSuperview();
  if (shown) view()->addSubview(shown->view());
}

void PXDTransferViewController::addUploadSubview() {
  loadViewIfNeeded();
  if (uploadController_) view()->addSubview(uploadController_->view());
}

void PXDTransferViewController::downloadViewRemoveFromSuperview() {
  if (downloadController_) downloadController_->view()->removeFromSuperview();
}

// ---------------------------------------------------------------- badge

void PXDTransferViewController::isShowFlagOfDownloadAndUpload() {
  auto self = sharedAs<PXDTransferViewController>();
  ns::DispatchQueue::main()->async([self] { self->evaluateTabDot(); });
}

void PXDTransferViewController::evaluateTabDot() {
  std::weak_ptr<PXDTransferViewController> weak = sharedAs<PXDTransferViewController>();
  dotFollower_.follow(transferTreeContext(), [weak] {
    if (auto self = weak.lock()) self->evaluateTabDot();
  });
  transfer_tab::updateTabDot(
      tabBarController(),
      {[this] {
         return downloadController_->hasUnfinishedDownload() ||
                TreeFetch::countTemplate(transferTreeContext(), "FETCH_DOCUPLOAD_UNUPLOADED") > 0;
       },
       [this] { return shouldShowRedByAutoSavePhoto(); }});
}

bool PXDTransferViewController::shouldShowRedByAutoSavePhoto() {
  auto store = PXDData::sharedInstance();
  if (!store->isAutoSavePhotoOpen() && !store->isAutoSaveVideoOpen()) return false;
  return PXDAutoSaveObjectUploader::shareManger()->countOfKind(2, std::nullopt) > 0;
}

std::int64_t PXDTransferViewController::getTransferUnCompletedList() {
  downloadController_->getDownloadList();
  const auto& sections = downloadController_->downloadArr();
  const std::size_t downloads = sections.empty() || !sections[0] ? 0 : sections[0]->size();
  const std::size_t uploads = TreeFetch::countTemplate(transferTreeContext(), "FETCH_DOCUPLOAD_UNUPLOADED");
  return static_cast<std::int64_t>(downloads + uploads);
}

// ---------------------------------------------------------------- thumbnails

void PXDTransferViewController::refreshSubControllerThumbnailOfCell(const std::shared_ptr<DocRelation>& docRelation) {
  if (!docRelation) return;
  std::shared_ptr<ui::TableView> table;
  std::optional<std::pair<ui::IndexPath, std::shared_ptr<DocRelation>>> match;
  if (viewIndex_ == 0 && downloadController_ && (table = downloadController_->tableView()))
    match = transfer_rows::visibleRowOfDocument(*table, downloadController_->downloadArr(), docRelation->docID());
  else if (viewIndex_ == 1 && uploadController_ && (table = uploadController_->tableView()))
    match = transfer_rows::visibleRowOfDocument(*table, uploadController_->uploadArr(), docRelation->docID());
  if (!match) return;
  PXDData::showThumbnailForCell_CollectionCell_withDocRelation(table->cellForRowAtIndexPath(match->first), nullptr,
                                                               match->second);
}
