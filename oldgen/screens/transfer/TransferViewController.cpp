#include "oldgen/screens/transfer/TransferViewController.h"

#include "common/views/PXDNavigationBar.h"
#include "common/helpers/PXDUtil.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/views/SingleAlertView.h"
#include "common/model/FolderStructEntities.h"
#include "common/store/PXDCoreDataOperator.h"
#include "common/store/TreeFetch.h"
#include "common/transfer/TransferClearing.h"
#include "common/transfer/TransferListPage.h"
#include "common/transfer/TransferTabDot.h"
#include "common/transfer/UploadControl.h"
#include "oldgen/screens/transfer/DownloadViewController.h"
#include "oldgen/screens/transfer/UploadViewController.h"
#include "oldgen/store/KMData.h"
#include "common/helpers/UINavigationController+MainNavigation.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TabBar.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/TableViewCell.h"

namespace {

std::string hubText(std::string_view key) { return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key); }

// The hub is the split view's left column on a pad.
double hubWidth() { return ui::isPad() ? 321 : ui::Screen::mainScreen().bounds().width(); }

ui::Color inactiveListTitleColor() { return ui::Color{51 / 255.0, 51 / 255.0, 51 / 255.0, 1}; }

// 20 points in from each side of the list button, on its last line.
ui::Rect underlineFrameBelow(const ui::View& button) {
  return ui::RectMake(button.frame().minX() + 20, button.frame().maxY() - 1, button.frame().width() - 40, 1);
}

bool hasRows(std::string_view fetchName) {
  auto op = KMData::sharedInstance()->coreDataOperator();
  return op && TreeFetch::countTemplate(op->managedObjectContext(), fetchName) > 0;
}

}  // namespace

TransferViewController::TransferViewController()
    : downloadController_(DownloadViewController::init()),
      uploadController_(UploadViewController::init()),
      upQueue_(ns::DispatchQueue::serial("uploading.queue")) {}

namespace {
ns::SharedInstance<TransferViewController>& sharedScreen() {
  static ns::SharedInstance<TransferViewController> instance;
  return instance;
}
}  // namespace

std::shared_ptr<TransferViewController> TransferViewController::sharedManager() {
  return sharedScreen().get([] { return std::make_shared<TransferViewController>(); });
}

void TransferViewController::destorySingleton() { sharedScreen().reset(); }

bool TransferViewController::shouldShowRedByAutoSavePhoto() const {
  auto store = KMData::sharedInstance();
  const bool photos = store->isAutoSavePhotoOpen(), videos = store->isAutoSaveVideoOpen();
  return (photos && hasRows("FETCH_DOCPHOTOAUTOUPLOAD_NEEDUPLOAD")) ||
         (videos && hasRows("FETCH_DOCPHOTOAUTOUPLOAD_VIDEO_NEEDUPLOAD"));
}

std::size_t TransferViewController::getTransferUnCompletedList() const {
  auto op = KMData::sharedInstance()->coreDataOperator();
  if (!op) return 0;
  return TreeFetch::countTemplate(op->managedObjectContext(), "FETCH_DOCDOWNLOAD_LOADARR") +
         TreeFetch::countTemplate(op->managedObjectContext(), "FETCH_DOCUPLOAD_UNUPLOADED");
}

void TransferViewController::isShowFlagOfDownloadAndUpload() {
  auto self = sharedManager();
  ns::DispatchQueue::main()->async([self] { self->evaluateTabDot(); });
}

void TransferViewController::evaluateTabDot() {
  if (auto op = KMData::sharedInstance()->coreDataOperator()) {
    std::weak_ptr<TransferViewController> weak = sharedAs<TransferViewController>();
    dotFollower_.follow(op->managedObjectContext(), [weak] {
      if (auto self = weak.lock()) self->evaluateTabDot();
    });
  }
  transfer_tab::updateTabDot(
      tabBarController(),
      {[this] { return downloadController()->hasUnfinishedDownload() || hasRows("FETCH_DOCUPLOAD_UNUPLOADED"); },
       [this] { return shouldShowRedByAutoSavePhoto(); }});
}

void TransferViewController::viewDidLoad() {
  KMTableViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::whiteColor());
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true);
  initAllView();
  auto self = std::weak_ptr<KMTransMultipleDelegate>(sharedAs<TransferViewController>());
  downloadController_->setMultipleDelegate(self);
  uploadController_->setMultipleDelegate(self);
  downloadController_->setSelectedDownloadIndexPath({});
  uploadController_->setSelectedUploadIndexPath({});
  addChildViewController(downloadController_);
  addChildViewController(uploadController_);
}

void TransferViewController::viewWillAppear(bool animated) {
  KMTableViewController::viewWillAppear(animated);
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true);
  uploadController_->refreshDataView();
  transfer_tab::hideTabDot(tabBarController());
}

void TransferViewController::viewDidDisappear(bool animated) {
  KMTableViewController::viewDidDisappear(animated);
  isShowFlagOfDownloadAndUpload();
}

// ---------------------------------------------------------------- layout and the list switch

void TransferViewController::initAllView() {
  const double width = hubWidth();
  const double height = ui::Screen::mainScreen().bounds().height();
  auto self = sharedAs<TransferViewController>();

  navigationBar_ = KMNavigationBar::initWithWidth(width);
  view()->addSubview(navigationBar_);
  navigationBar_->setTitleView(KMUtil::customLabel_inNavigationBar(hubText("传输"), navigationBar_));
  auto barButton = [&self](const char* title, const char* image, bool isLeft, void (TransferViewController::*action)(),
                           const char* selector) {
    return KMData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
        title ? std::optional<std::string>(hubText(title)) : std::nullopt,
        image ? imageNamedForScreenScale(image) : nullptr, isLeft, self, action, 0, selector);
  };
  selectMenuButton_ = barButton(nullptr, "多选", false, &TransferViewController::multiSelectButtonItemTapped,
                                "multiSelectButtonItemTapped:");
  listCancelButton_ =
      barButton("取消", nullptr, false, &TransferViewController::cancelButtonItemTapped, "cancelButtonItemTapped:");
  selectAllButton_ =
      barButton("全选", nullptr, true, &TransferViewController::selectAllButtonItemTapped, "selectAllButtonItemTapped:");
  selectAllNoButton_ = barButton("全不选", nullptr, true, &TransferViewController::selectAllNoButtonItemTapped,
                                 "selectAllNoButtonItemTapped:");
  navigationBar_->setRightBarButtonItems({selectMenuButton_});

  view()->setFrame(ui::RectMake(0, 0, width, height));
  const double barBottom = navigationBar_->frame().maxY();
  auto listButton = [&](const char* title, double x, ui::Color color, void (TransferViewController::*action)(),
                        const char* selector) {
    return transfer_lists::addHubListButton(*view(), self, ui::RectMake(x, barBottom, width / 2, 44), hubText(title),
                                            color, action, selector);
  };
  downloadListBtn_ = listButton("下载列表", 0, PXDMainColor(), &TransferViewController::clickDownloadBtn, "clickDownloadBtn");
  uploadListBtn_ =
      listButton("上传列表", width / 2, inactiveListTitleColor(), &TransferViewController::clickUploadBtn, "clickUploadBtn");

  auto separator = std::make_shared<ui::ImageView>(ui::RectMake(0, downloadListBtn_->frame().maxY() - 1, width, 1));
  separator->setBackgroundColor(ui::Color::colorWithWhite_alpha(0.95, 1));
  view()->addSubview(separator);
  lineView_ = ui::View::create(underlineFrameBelow(*downloadListBtn_));
  lineView_->setBackgroundColor(PXDMainColor());
  view()->addSubview(lineView_);

  const double tabBarHeight = ui::Application::sharedApplication().statusBarFrame().height() > 20 ? 83 : 49;
  deleteButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  deleteButton_->setFrame(ui::RectMake(5, height - tabBarHeight + 3, width - 10, 43));
  deleteButton_->setTitle_forState(hubText("清除"), ui::ControlState::Normal);
  deleteButton_->setBackgroundImage_forState(KMData::sharedInstance()->GetImageWithColor_andHeight(PXDMainColor(), 44),
                                             ui::ControlState::Normal);
  deleteButton_->layer().cornerRadius = 3;
  deleteButton_->setClipsToBounds(true);
  deleteButton_->addTarget_action_forControlEvents(self, &TransferViewController::deleteList,
                                                   ui::ControlEvents::TouchUpInside, "deleteList:");

  view()->addSubview(downloadController_->view());
}

void TransferViewController::clickDownloadBtn() {
  loadViewIfNeeded();
  uploadListBtn_->setTitleColor_forState(inactiveListTitleColor(), ui::ControlState::Normal);
  downloadListBtn_->setTitleColor_forState(PXDMainColor(), ui::ControlState::Normal);
  lineView_->setFrame(underlineFrameBelow(*downloadListBtn_));
  showList(0);
}

void TransferViewController::clickUploadBtn() {
  loadViewIfNeeded();
  downloadListBtn_->setTitleColor_forState(inactiveListTitleColor(), ui::ControlState::Normal);
  uploadListBtn_->setTitleColor_forState(PXDMainColor(), ui::ControlState::Normal);
  lineView_->setFrame(underlineFrameBelow(*uploadListBtn_));
  showList(1);
}

void TransferViewController::showList(std::int64_t index) {
  std::shared_ptr<ui::ViewController> shown = downloadController_, gone = uploadController_;
  if (index == 1) std::swap(shown, gone);
  gone->view()->removeFromSuperview();
  view()->addSubview(shown->view());
  viewIndex_ = index;
}

// ---------------------------------------------------------------- multi-select mode

void TransferViewController::multiSelectButtonItemTapped() { setIsMultiSelectMode(true); }

void TransferViewController::cancelButtonItemTapped() { setIsMultiSelectMode(false); }

void TransferViewController::setInitMode(bool) { setIsMultiSelectMode(false); }

std::shared_ptr<ui::TableView> TransferViewController::emptyShownSelection() {
  if (viewIndex_ == 0) {
    downloadController_->selectedDownloadIndexPath().clear();
    return downloadController_->tableView();
  }
  if (viewIndex_ == 1) {
    uploadController_->selectedUploadIndexPath().clear();
    return uploadController_->tableView();
  }
  return nullptr;
}

void TransferViewController::setLeftItem(const std::shared_ptr<ui::Button>& item) {
  if (navigationBar_) navigationBar_->setLeftBarButtonItems({item});
}

void TransferViewController::setIsMultiSelectMode(bool on) {
  isMultiSelectMode_ = on;
  // A hub never shown has no controls: only the selection goes.
  if (!isViewLoaded()) {
    emptyShownSelection();
    return;
  }
  auto tabs = tabBarController();
  if (on) {
    downloadListBtn_->setEnabled(false);
    uploadListBtn_->setEnabled(false);
    view()->addSubview(deleteButton_);
    setDeleteButtonTitle(0);
    if (auto table = emptyShownSelection()) {
      table->reloadData();
      table->setEditing_animated(true, true);
    }
    navigationBar_->setRightBarButtonItems({listCancelButton_});
    setLeftItem(selectAllButton_);
    if (tabs) tabs->tabBar()->setHidden(true);
    return;
  }
  downloadListBtn_->setEnabled(true);
  uploadListBtn_->setEnabled(true);
  if (auto table = emptyShownSelection()) {
    table->setEditing_animated(false, true);
    table->reloadData();
  }
  navigationBar_->setRightBarButtonItems({selectMenuButton_});
  navigationBar_->setLeftBarButtonItems({});
  showTabBarUnlessCovered(*this);
  deleteButton_->removeFromSuperview();
}

void TransferViewController::controlTransferViewControlIndex(std::int64_t index) {
  std::size_t selected = 0, total = 0;
  if (index == 0) {
    selected = downloadController_->selectedDownloadIndexPath().size();
    for (const auto& section : downloadController_->downloadArr()) total += section.size();
  } else if (index == 1) {
    selected = uploadController_->selectedUploadIndexPath().size();
    for (const auto& section : uploadController_->uploadArr()) total += section.size();
  } else {
    return;
  }
  setLeftItem(selected == total ? selectAllNoButton_ : selectAllButton_);
  setDeleteButtonTitle(selected);
}

void TransferViewController::setDeleteButtonTitle(std::uint64_t count) {
  if (deleteButton_) TransferClearing::showClearCount(*deleteButton_, count, hubText);
}

void TransferViewController::selectAllButtonItemTapped() {
  if (viewIndex_ == 0) {
    auto& selection = downloadController_->selectedDownloadIndexPath();
    selection.clear();
    auto table = downloadController_->tableView();
    const auto& sections = downloadController_->downloadArr();
    for (std::size_t section = 0; section < sections.size(); ++section)
      for (std::size_t row = 0; row < sections[section].size(); ++row) {
        const ui::IndexPath path = ui::IndexPath::indexPathForRow_inSection(static_cast<std::int64_t>(row),
                                                                            static_cast<std::int64_t>(section));
        if (table) {
          // Chosen rows show no highlight colour.
          if (auto cell = table->cellForRowAtIndexPath(path)) cell->setSelectedBackgroundView(ui::View::create());
          table->selectRowAtIndexPath_animated_scrollPosition(path, true, ui::TableViewScrollPosition::None);
        }
        selection.push_back(sections[section][row]);
      }
    setDeleteButtonTitle(selection.size());
  } else if (viewIndex_ == 1) {
    auto& selection = uploadController_->selectedUploadIndexPath();
    selection.clear();
    const auto& sections = uploadController_->uploadArr();
    if (!sections.empty()) selection.insert(selection.end(), sections[0].begin(), sections[0].end());
    if (sections.size() == 2) selection.insert(selection.end(), sections[1].begin(), sections[1].end());
    // The list marks the chosen rows itself while it draws them.
    auto list = uploadController_;
    ns::DispatchQueue::main()->async([list] {
      if (auto table = list->tableView()) table->reloadData();
    });
    setDeleteButtonTitle(selection.size());
  } else {
    return;
  }
  setLeftItem(selectAllNoButton_);
}

void TransferViewController::selectAllNoButtonItemTapped() {
  setLeftItem(selectAllButton_);
  if (viewIndex_ != 0 && viewIndex_ != 1) return;
  auto table = emptyShownSelection();
  if (table)
    for (const auto& path : table->indexPathsForSelectedRows()) table->deselectRowAtIndexPath_animated(path, true);
  setDeleteButtonTitle(0);
}

bool TransferViewController::getIsOrNotCanDownloadAndUpload(std::int64_t index) const {
  if (index == 0) return TransferClearing::holdsUnfinished(downloadController_->selectedDownloadIndexPath());
  if (index == 1) return TransferClearing::holdsUnfinished(uploadController_->selectedUploadIndexPath());
  return false;
}

// ---------------------------------------------------------------- clearing

void TransferViewController::deleteList() {
  const std::int64_t index = viewIndex_;
  if (index != 0 && index != 1) return;
  std::weak_ptr<TransferViewController> weak = sharedAs<TransferViewController>();
  TransferClearing::askToClear(
      SingleAlertView::sharedAlertView(), hubText(TransferClearing::promptKey(index, getIsOrNotCanDownloadAndUpload(index))),
      ui::isPad(), hubText,
      [weak]() -> std::shared_ptr<ui::TabBar> {
        auto self = weak.lock();
        auto tabs = self ? self->tabBarController() : nullptr;
        return tabs ? tabs->tabBar() : nullptr;
      },
      [weak, index] {
        auto self = weak.lock();
        if (!self) return;
        if (index == 0)
          self->deleteDownloadSelectedIndexPath();
        else
          self->deleteUploadSelectedIndexPath();
        self->setIsMultiSelectMode(false);
      });
}

void TransferViewController::deleteDownloadSelectedIndexPath() {
  auto list = downloadController_;
  auto store = KMData::sharedInstance();
  for (const auto& record : list->selectedDownloadIndexPath()) list->removeDownloadRecord(record);
  store->saveDownloadFileToCoreData();
  store->startDownloadKMData();
  if (auto table = list->tableView()) table->setEditing_animated(false, true);
  // The sections drop the removed records before the table draws again.
  list->refreshDataView();
  ns::DispatchQueue::main()->async([list] { list->refreshDataView(); });
}

void TransferViewController::deleteUploadSelectedIndexPath() {
  auto list = uploadController_;
  auto context = KMData::sharedInstance()->coreDataOperator()->managedObjectContext();
  for (const auto& record : list->selectedUploadIndexPath()) list->removeUploadRecord(record);
  if (context) context->performBlockAndWait([&] { context->save(); });
  if (auto table = list->tableView()) table->setEditing_animated(false, true);
  list->refreshDataView();
  ns::DispatchQueue::main()->async([list] { list->refreshDataView(); });
  upQueue_->async([] { KMData::getIsUploadingAndStartUpload(); });
}

void TransferViewController::updateDownloadFlagInTableView(const std::shared_ptr<DocDownload>& record) {
  auto entry = record ? record->docRelation() : nullptr;
  auto parent = entry ? entry->parent() : nullptr;
  auto folderID = parent ? parent->docID() : std::nullopt;
  if (!folderID) return;
  auto store = KMData::sharedInstance();
  auto marks = store->viewShouldUpdateArr();
  if (UploadControl::addFolderToRefreshList(marks, *folderID)) store->setViewShouldUpdateArr(std::move(marks));
}
