/*
 * Turns files received from sharing into waiting upload records. The shared screen holds file URLs
 * and display names in two lists matched by index, along with the destination's ID and path;
 * table, renaming and upload all work on these. Uploading checks destination and network, may ask
 * about cellular data, then checks the permission, moves and records the files and wakes the
 * transfer queue. Both ways of closing reset the destination, but only cancelling deletes the
 * received files. The navigation controller at the end holds the screen as its root and pushes
 * folder levels above it.
 */
#include "PXDController/PXD_CommomModule/PXD_ThirdUploadModule/PXDshareFileUploadViewController.h"

#include <filesystem>

#include "PXDController/PXD_CommomModule/PXD_ThirdUploadModule/PXDshareFileTableViewController.h"
#include "PXDController/PXD_CommomModule/PXD_ThirdUploadModule/View/PXDshareFileUploadCell.h"
#include "common/AppServices.h"
#include "common/views/PXDNavigationBar.h"
#include "common/helpers/PXDUtil.h"
#include "common/helpers/UINavigationController+MainNavigation.h"
#include "common/model/FolderStructEntities.h"
#include "common/router/ModuleRouter.h"
#include "common/store/CachePaths.h"
#include "newgen/requests/sharing/PXDAuthorityCheckRequest.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData+Presentation.h"
#include "newgen/store/PXDData.h"
#include "newgen/store/PXDUserPathManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/File.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/URL.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/media/VideoFrame.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/GraphicsContext.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/Window.h"
#include "common/store/VirtualRoot.h"
#include "common/transfer/ShareInUploadSteps.h"
#include "newgen/transfer/PXDTransferAnswers.h"
#include "common/browser/MoreMenuSteps.h"

namespace shareinupload {

std::string localized(std::string_view key) {
  return PXDData::sharedInstance()->getLocalizableStringForKey_withTable(key);
}

// A screen 568 points high counts as small and gets the path in 15-point type instead of 17.
bool isSmallScreen() { return ui::Screen::mainScreen().bounds().height() < 580; }

// "Photo.JPG" gives "jpg", while "README" and ".profile" give an empty string: a dot in first
// place does not start an extension.
std::string lowercaseExtension(const std::string& name) {
  const auto dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? std::string() : ns::lowercaseString(name.substr(dot + 1));
}

std::string thumbnailFolder() {
  return ns::Sandbox::cachesDirectory() + "/" + PXDshareFileUploadViewController::kThumbnailFolder;
}

// A tenth of the picture in each direction.
ui::ImagePtr tenthOf(const ui::ImagePtr& image) {
  if (!image) return nullptr;
  const ui::Size size = image->size();
  // The size in points stays the same and the scale of 0.1 does the shrinking: 3000 by 2000 points
  // are drawn into 300 by 200 pixels.
  ui::GraphicsBeginImageContextWithOptions(size, false, 0.1);
  ui::drawImageInRect(*image, ui::RectMake(0, 0, size.width, size.height));
  auto out = ui::GraphicsGetImageFromCurrentImageContext();
  ui::GraphicsEndImageContext();
  return out;
}

// The centred square of the picture, after a JPEG round at quality 0.8.
ui::ImagePtr centredSquare(const ui::ImagePtr& image) {
  if (!image) return nullptr;
  // Decoding at scale 1.0 makes a point equal a pixel, so the size read below is the pixel size
  // that the crop is worked out from.
  auto jpeg = ui::Image::imageWithData(image->JPEGRepresentation(0.8), 1.0);
  if (!jpeg) return nullptr;
  const double w = jpeg->size().width, h = jpeg->size().height;
  // A picture of 400 by 300 gives a square of side 300 at x 50, y 0; one of 300 by 400 gives the
  // same side at x 0, y 50.
  const ui::Rect square = w >= h ? ui::RectMake((w - h) / 2, 0, h, h) : ui::RectMake(0, (h - w) / 2, w, w);
  return PXDData::cut_ImageFromImage_inRect(jpeg, square);
}

}  // namespace shareinupload

namespace sui = shareinupload;

// The folder chooser, the navigation root and the code that hands files in must all reach the same
// lists and destination, so they go through this one instance.
std::shared_ptr<PXDshareFileUploadViewController> PXDshareFileUploadViewController::sharedManger() {
  static ns::SharedInstance<PXDshareFileUploadViewController> instance;
  return instance.get([] { return std::make_shared<PXDshareFileUploadViewController>(); });
}

// This name goes into the test of which files count as received, which guards the list, the
// thumbnails and the upload, and it goes along when files are deleted.
std::string PXDshareFileUploadViewController::appGroup() const {
  return ShareInUploadScreen::appGroupName(PXDData::sharedInstance()->OEMConfig());
}

// ---------------------------------------------------------------- set-up

void PXDshareFileUploadViewController::viewDidLoad() {
  ShareInUploadScreen::viewDidLoad();
  isAppearFlag_ = true;
  view()->setBackgroundColor(ui::Color::whiteColor());
  // The order counts: on the iPad the table is placed under the bar made here, and the destination
  // set next is what the table's first rows show.
  setNavgationInfo();
  setUploadFileInfo();
  creatTableView();
  auto self = sharedAs<PXDshareFileUploadViewController>();
  std::weak_ptr<PXDshareFileUploadViewController> weak = self;
  ns::NotificationCenter::defaultCenter()->addObserver(self, kRemoveNotification, [weak](const ns::Notification&) {
    if (auto screen = weak.lock()) screen->removeView();
  });
}

void PXDshareFileUploadViewController::setNavgationInfo() {
  if (auto stack = navigationController()) {
    stack->setNavigationBarHidden(true);
    stack->setToolbarHidden(true);
  }
  // The form is 400 points wide on the iPad, and creatTableView uses the same number for the
  // table; the two must be changed together.
  const double width = ui::isPad() ? 400 : ui::Screen::mainScreen().bounds().width();
  navigationBar_ = PXDNavigationBar::initWithWidth_isStatus(width, true);
  auto self = sharedAs<PXDshareFileUploadViewController>();
  auto left = PXDData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      sui::localized("取消"), nullptr, true, self, &PXDshareFileUploadViewController::cancel, 0, "cancel");
  auto right = PXDData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      sui::localized("上传"), nullptr, false, self, &PXDshareFileUploadViewController::uploadSharedFile, 0,
      "uploadSharedFile");
  navigationBar_->setLeftBarButtonItems({left});
  navigationBar_->setRightBarButtonItems({right});
  navigationBar_->setTitleView(PXDUtil::customLabel_inNavigationBar(sui::localized("文档"), navigationBar_));
  view()->addSubview(navigationBar_);
}

// Preselects the entry folder as the destination. When none is found, path and ID stay as they
// were, and with no ID uploadStart sends the user to the chooser.
void PXDshareFileUploadViewController::setUploadFileInfo() {
  if (auto entry = getEntryDoc()) {
    copyInternalSharedLink(entry);
    uploadPathID_ = entry->docID();
  }
}

void PXDshareFileUploadViewController::creatTableView() {
  ui::Rect frame;
  if (ui::isPad()) {
    frame = ui::RectMake(0, navigationBar_ ? navigationBar_->frame().maxY() : 64, 400, 540);
  } else {
    // This navigation controller is never shown; it is made to read the height of a standard bar.
    // With a status bar of 20 points and a bar of 44 the table starts at 64 and fills the rest of
    // the screen.
    auto probe = std::make_shared<ui::NavigationController>();
    const double top = ui::Application::sharedApplication().statusBarFrame().height() +
                       probe->navigationBar()->frame().height();
    const ui::Rect screen = ui::Screen::mainScreen().bounds();
    frame = ui::RectMake(0, top, view()->bounds().width(), screen.height() - top);
  }
  auto self = sharedAs<PXDshareFileUploadViewController>();
  tableView_ = share_in::formTable(frame, self, self);
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  view()->addSubview(tableView_);
}

void PXDshareFileUploadViewController::viewWillAppear(bool animated) {
  ShareInUploadScreen::viewWillAppear(animated);
  if (auto stack = navigationController()) stack->setNavigationBarHidden(true);
  if (navigationBar_) {
    // setNavgationInfo adds a new bar on each call, so the old one has to go first or the two
    // would lie on top of each other.
    navigationBar_->removeFromSuperview();
    setNavgationInfo();
  }
  // The shared screen outlives its closing, which empties the ID, so the next showing picks the
  // default folder again. A folder the user has just chosen is kept.
  if (!uploadPathID_) setUploadFileInfo();
  // Files are dropped while the names still match them by index, and only then are missing names
  // filled in.
  dropFilesNotReceived();
  if (!sharedNameAry_) sharedNameAry_.emplace();
  nameFilesWithoutName();
  if (tableView_) tableView_->reloadData();
}

// "a%20b.pdf" is shown as "a b.pdf"; a name that cannot be decoded is shown in its escaped form.
std::string PXDshareFileUploadViewController::displayNameOf(const std::string& fileURLText) {
  const std::string component = ShareInUploadScreen::escapedLastComponent(fileURLText);
  return ns::percentDecode(component).value_or(component);
}

// nullopt is allowed and gives a file section without rows. Before the first viewWillAppear there
// is no list of names yet, so naming waits until then.
void PXDshareFileUploadViewController::setSharedUrlAry(std::optional<std::vector<std::string>> list) {
  sharedUrlAry_ = std::move(list);
  nameFilesWithoutName();
  if (tableView_) tableView_->reloadData();
}

// Names go with the files one by one; files added after the names were
// made (handed in while the screen is open) get theirs at the end.
void PXDshareFileUploadViewController::nameFilesWithoutName() {
  if (!sharedNameAry_ || !sharedUrlAry_) return;
  // With three files and two names just the third file gets one, so names the user has already
  // changed are kept.
  for (std::size_t i = sharedNameAry_->size(); i < sharedUrlAry_->size(); ++i)
    sharedNameAry_->push_back(displayNameOf((*sharedUrlAry_)[i]));
}

// Files the screen may not touch leave the list (with their names, when
// the names go with the list one by one).
void PXDshareFileUploadViewController::dropFilesNotReceived() {
  if (!sharedUrlAry_) return;
  const std::string group = appGroup();
  // Settled before anything is dropped. With lists of different lengths an index would not tell
  // which name belongs to which file, so the names are then left as they are.
  const bool withNames = sharedNameAry_ && sharedNameAry_->size() == sharedUrlAry_->size();
  std::vector<std::string> kept, keptNames;
  for (std::size_t i = 0; i < sharedUrlAry_->size(); ++i) {
    if (!ShareInUploadScreen::isReceivedFile((*sharedUrlAry_)[i], group)) continue;
    kept.push_back((*sharedUrlAry_)[i]);
    if (withNames) keptNames.push_back((*sharedNameAry_)[i]);
  }
  if (kept.size() == sharedUrlAry_->size()) return;
  sharedUrlAry_ = std::move(kept);
  if (withNames) sharedNameAry_ = std::move(keptNames);
}

// ---------------------------------------------------------------- destination

std::shared_ptr<DocRelation> PXDshareFileUploadViewController::getEntryDoc() {
  // The first record found is taken; an empty result, or a record that is not a DocRelation, gives
  // null.
  auto found = PXDData::getFetchResultWithFetchName_withFetchVariables("FETCH_BY_DOCTYPE", ns::Dictionary{{"DOCTYPE", 1}});
  return found.empty() ? nullptr : std::dynamic_pointer_cast<DocRelation>(found.front());
}

std::string PXDshareFileUploadViewController::displayPathOf(const std::shared_ptr<DocRelation>& folder) {
  return ShareInUploadScreen::displayPathOf(folder, sui::localized("Corvane"));
}

void PXDshareFileUploadViewController::copyInternalSharedLink(const std::shared_ptr<DocRelation>& folder) {
  pathName_ = displayPathOf(folder);
}

void PXDshareFileUploadViewController::showUploadPathVC() {
  // The chooser starts at the virtual root of type 1, and the same 1 goes along as the root folder
  // type that each level hands on to the next.
  auto root = virtualRootOfType(PXDData::sharedInstance()->coreDataOperator()->managedObjectContext(), 1);
  auto stack = navigationController();
  if (!stack) return;
  // The back button of the level pushed below takes its text from this title, so emptying it keeps
  // the screen's name off that button.
  if (auto top = stack->topViewController()) top->setTitle("");
  stack->pushViewController_animated(PXDshareFileTableViewController::initWithDoc_rootFolderType(root, 1), true);
}

// ---------------------------------------------------------------- table

std::int64_t PXDshareFileUploadViewController::numberOfSectionsInTableView(ui::TableView&) { return 2; }

std::int64_t PXDshareFileUploadViewController::tableView_numberOfRowsInSection(ui::TableView&, std::int64_t section) {
  // The two fixed rows are the current destination and the way to another one. The file rows
  // follow in section 1, one for each URL, and none when there is no list.
  if (section == 0) return 2;
  return sharedUrlAry_ ? static_cast<std::int64_t>(sharedUrlAry_->size()) : 0;
}

double PXDshareFileUploadViewController::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return kRowHeight;
}

double PXDshareFileUploadViewController::tableView_heightForHeaderInSection(ui::TableView&, std::int64_t) {
  return kHeaderHeight;
}

std::shared_ptr<ui::View> PXDshareFileUploadViewController::tableView_viewForHeaderInSection(ui::TableView&,
                                                                                           std::int64_t section) {
  auto label = ui::Label::create(ui::RectMake(0, 0, view()->bounds().width(), kHeaderHeight));
  label->setBackgroundColor(ui::Color::colorWithWhite_alpha(0.95, 1));
  label->setTextColor(ui::Color(142 / 255.0, 142 / 255.0, 142 / 255.0, 1));
  label->setFont(ui::Font::systemFontOfSize(16));
  label->setText("    " + sui::localized(section == 0 ? "目标位置" : "文件"));
  return label;
}

std::shared_ptr<ui::TableViewCell> PXDshareFileUploadViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  const double width = view()->bounds().width();
  if (indexPath.section() == 0 && indexPath.row() == 0) {
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, "originalPathCellIdentifier");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // Without a path this row stays blank, and the row below it offers to choose a path instead of
    // another path.
    if (pathName_) {
      pathNameLab_ = ui::Label::create(ui::RectMake(15, 0, width - 40, kRowHeight));
      pathNameLab_->setText(sui::localized("保存到：") + *pathName_);
      pathNameLab_->setTextAlignment(ui::TextAlignment::Left);
      pathNameLab_->setNumberOfLines(2);
      pathNameLab_->setLineBreakMode(ui::LineBreakMode::ByTruncatingMiddle);
      pathNameLab_->setFont(ui::Font::systemFontOfSize(sui::isSmallScreen() ? 15 : 17));
      pathNameLab_->setTextColor(ui::Color::colorWithWhite_alpha(0.2, 1));
      cell->contentView()->addSubview(pathNameLab_);
      auto line = ui::Label::create(ui::RectMake(15, 59, width - 15, 1));
      line->setBackgroundColor(ui::Color::colorWithWhite_alpha(0.95, 1));
      cell->contentView()->addSubview(line);
    }
    return cell;
  }
  if (indexPath.section() == 0) {
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, "otherPathCellIdentifier");
    cell->textLabel()->setText(sui::localized(pathName_ ? "选择其他路径" : "选择上传路径"));
    cell->textLabel()->setTextColor(view()->tintColor());
    return cell;
  }
  // The destination rows above are built anew each time, but file rows are reused, so everything
  // that depends on the row has to be set again below.
  auto cell = std::dynamic_pointer_cast<PXDshareFileUploadCell>(
      tableView.dequeueReusableCellWithIdentifier(PXDshareFileUploadCell::kIdentifier));
  if (!cell) cell = PXDshareFileUploadCell::loadFromInterface();
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  // The screen holds the table, which holds its cells; a strong pointer in the cell's block would
  // close that ring and keep them all alive.
  std::weak_ptr<PXDshareFileUploadViewController> weak = sharedAs<PXDshareFileUploadViewController>();
  cell->setTapRenameBlock([weak](const std::shared_ptr<ui::Button>& button) {
    if (auto screen = weak.lock(); screen && button) screen->creatRenameView(button->tag());
  });
  const auto row = static_cast<std::size_t>(indexPath.row());
  // The row travels in the button's tag and comes back as the index given to creatRenameView. It
  // is right only as long as the rows keep their places.
  cell->renameBtn()->setTag(indexPath.row());
  cell->renameBtn()->setTitle_forState(sui::localized("重命名"), ui::ControlState::Normal);
  // value_or returns a temporary here, which the const reference keeps alive to the end of the
  // method. A row without a name shows an empty text.
  const auto& names = sharedNameAry_.value_or(std::vector<std::string>{});
  cell->nameLbl()->setText(ns::showingNameOnOneLine(row < names.size() ? names[row] : std::string()));
  if (sharedUrlAry_ && row < sharedUrlAry_->size()) setThumbnail_with((*sharedUrlAry_)[row], cell);
  return cell;
}

void PXDshareFileUploadViewController::tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                                                         const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath_animated(indexPath, true);
  if (indexPath.section() == 0 && indexPath.row() == 1) showUploadPathVC();
}

// ---------------------------------------------------------------- thumbnails

void PXDshareFileUploadViewController::setThumbnail_with(const std::string& fileURLText,
                                                         const std::shared_ptr<PXDshareFileUploadCell>& cell) {
  // A stored thumbnail is shown at once. Otherwise the icon for the file type goes in first, and a
  // background block makes the square, shows it and stores it for the next time the row is built.
  auto files = ns::FileManager::defaultManager();
  const std::string folder = sui::thumbnailFolder();
  if (!files->fileExistsAtPath(folder))
    files->createDirectoryAtPath_withIntermediateDirectories_attributes_error(folder, true, {});
  const std::string component = ShareInUploadScreen::escapedLastComponent(fileURLText);
  const std::string thumbnail = folder + "/" + CachePaths::pathComponent(component);
  if (files->fileExistsAtPath(thumbnail)) {
    // A stored file that gives no image does not end the method; the thumbnail is made again from
    // the source.
    if (auto image = ui::Image::imageWithContentsOfOwnFile(thumbnail)) {
      cell->fileImageView()->setImage(image);
      return;
    }
  }
  auto store = PXDData::sharedInstance();
  cell->fileImageView()->setImage(store->iconForType(sui::lowercaseExtension(component)));
  // Only received files are read.
  if (!ShareInUploadScreen::isReceivedFile(fileURLText, appGroup())) return;
  const auto source = ShareInUploadScreen::filePathOfURLText(fileURLText);
  if (!source) return;
  const std::string kind = PXDData::getFileTypeFromName(component).value_or("");
  // The cell may be gone before the background work ends, so the block holds it weakly and takes
  // copies of the strings, which would not outlive this call.
  std::weak_ptr<PXDshareFileUploadCell> weakCell = cell;
  ns::DispatchQueue::global(ns::QueuePriority::High)->async([kind, path = *source, thumbnail, weakCell] {
    ui::ImagePtr picture;
    if (kind == "video_online" || kind == "video_normal") {
      picture = media::firstFrameOfVideoAtPath(path);
    } else if (kind == "img_normal") {
      if (auto data = ns::File::readOwnFile(path, ns::File::kDocumentPictureLimit)) picture = sui::tenthOf(ui::Image::imageWithData(*data));
    }
    auto square = sui::centredSquare(picture);
    // A file of another kind, or a picture that could not be read, leaves the icon in place and
    // writes nothing to the thumbnail folder.
    if (!square) return;
    // The view is changed on the main queue, while encoding and writing the JPEG below stay on
    // this background queue and do not hold up scrolling.
    ns::DispatchQueue::main()->async([weakCell, square] {
      if (auto target = weakCell.lock()) target->fileImageView()->setImage(square);
    });
    ns::FileManager::defaultManager()->createFileAtPath_contents_attributes(thumbnail, square->JPEGRepresentation(0.8));
  });
}

// ---------------------------------------------------------------- renaming

void PXDshareFileUploadViewController::creatRenameView(std::int64_t index) {
  const auto& names = sharedNameAry_.value_or(std::vector<std::string>{});
  // The index comes from a button's tag and the list may have changed since the row was drawn;
  // without a name at that place no dialog opens.
  if (index < 0 || static_cast<std::size_t>(index) >= names.size()) return;
  auto store = PXDData::sharedInstance();
  renameView_ = PXDMyDefineRenameView::init();
  store->setSingleRenameView(renameView_);
  share_in::openRenameDialog(*renameView_, view(),
                             std::weak_ptr<PXDMyDefineRenameViewDelegate>(sharedAs<PXDshareFileUploadViewController>()),
                             names[static_cast<std::size_t>(index)]);
  // Kept for renameButton, which runs later, when the dialog is confirmed, and gets no index of
  // its own.
  selectIdx_ = index;
}

void PXDshareFileUploadViewController::alertMessageShow(const std::string& key) {
  // The block captures the key alone, so the message appears even when the screen has closed
  // during the delay.
  ns::DispatchQueue::main()->after(kToastDelay, [key] {
    PXDData::sharedInstance()->createMyDefineViewWithTitle_image(key, "哭脸");
  });
}

void PXDshareFileUploadViewController::renameButton() {
  if (!renameView_) return;
  // Messages about a name go through alertMessageShow. Without an accepted name the method returns
  // and does not remove the dialog.
  const auto accepted = share_in::acceptedNewName(*renameView_, [this](const std::string& key) { alertMessageShow(key); });
  if (!accepted) return;
  const std::string& text = *accepted;
  // The index is tested again, because the list may have become shorter while the dialog was open.
  if (!sharedNameAry_ || selectIdx_ < 0 || static_cast<std::size_t>(selectIdx_) >= sharedNameAry_->size()) return;
  (*sharedNameAry_)[static_cast<std::size_t>(selectIdx_)] = text;
  // Files are in section 1, so the index in the list is also the row. Only that row is drawn
  // again.
  if (tableView_)
    tableView_->reloadRowsAtIndexPaths_withRowAnimation({ui::IndexPath(1, selectIdx_)}, ui::TableViewRowAnimation::None);
  renameView_->removeMyDefienView();
}

// ---------------------------------------------------------------- uploading

void PXDshareFileUploadViewController::uploadSharedFile() { uploadStart(); }

void PXDshareFileUploadViewController::uploadStart() {
  // Clears the exemption that an earlier attempt may have set, so that consent to cellular data
  // counts for one upload only.
  isNoWiFiLimit_ = false;
  auto store = PXDData::sharedInstance();
  store->setShouldShowNotRealNameExpWhenUpload(true);
  // Nothing is sent to a destination nobody chose.
  if (!uploadPathID_ || uploadPathID_->empty()) {
    showUploadPathVC();
    return;
  }
  // Wi-Fi goes straight on. Cellular stops at the panel, and startUpload then runs only when the
  // user continues there. Without a network the screen stays open with its lists, so the user can
  // try again.
  switch (kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus()) {
    case kit::kNetworkNotReachable:
      store->createMyDefineViewWithTitle_image("网络连接失败", "哭脸");
      return;
    case kit::kNetworkReachableViaWiFi:
      startUpload();
      return;
    case kit::kNetworkReachableViaCellular:
      transType_ = store->sWifiOnly() ? 0 : 1;
      showTransPointView();
      return;
  }
}

void PXDshareFileUploadViewController::showTransPointView() {
  auto window = ui::Application::sharedApplication().keyWindow();
  if (!window) return;
  // The shade is made once and kept for later showings, while the panel is made anew each time
  // because its type depends on the current setting.
  if (!backShadow_) {
    backShadow_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    backShadow_->setFrame(ui::Screen::mainScreen().bounds());
    backShadow_->setBackgroundColor(ui::Color::blackColor());
    backShadow_->setAlpha(0.2);
  }
  // The shade is added before the panel, so it lies over the screen but under the panel.
  window->addSubview(backShadow_);
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  pointView_ = PXDTransPointView::initWithFrame_type_discharge(
      ui::RectMake((screen.width() - PXDTransPointView::kWidth) / 2, (screen.height() - PXDTransPointView::kHeight) / 2,
                   PXDTransPointView::kWidth, PXDTransPointView::kHeight),
      transType_, "");
  pointView_->layer().cornerRadius = 6;
  pointView_->setClipsToBounds(true);
  pointView_->setDelegate(std::weak_ptr<PXDTransPointViewDelegate>(sharedAs<PXDshareFileUploadViewController>()));
  window->addSubview(pointView_);
  // The animation holds its own pointer to the panel, because cancelBackShadow may reset
  // pointView_ before the half second is over.
  auto panel = pointView_;
  // The panel starts at 70 percent of its size and springs to full size in the animation below.
  panel->setTransform(ui::AffineTransform::scale(0.7, 0.7));
  ui::View::animateWithDuration_delay_usingSpringWithDamping_initialSpringVelocity_options_animations_completion(
      0.5, 0, 0.5, 0.3, ui::ViewAnimationOptions{}, [panel] { panel->setTransform(ui::AffineTransform::identity()); },
      nullptr);
}

// May be called with no panel open, as both ways of closing the screen do. The shade leaves the
// window but is kept for the next time.
void PXDshareFileUploadViewController::cancelBackShadow() {
  if (pointView_) pointView_->removeFromSuperview();
  pointView_.reset();
  if (backShadow_) backShadow_->removeFromSuperview();
}

void PXDshareFileUploadViewController::transPointViewSelectCancel() { cancelBackShadow(); }

void PXDshareFileUploadViewController::transPointViewSelectContinue() {
  // Under the Wi-Fi-only setting, continuing exempts the files of this upload and leaves the
  // setting itself alone. With the setting off there is nothing to lift. The flag must be set
  // before startUpload, which reads it for each file.
  if (PXDData::sharedInstance()->sWifiOnly()) isNoWiFiLimit_ = true;
  cancelBackShadow();
  startUpload();
}

void PXDshareFileUploadViewController::transPointViewSelectNetSetting() {
  // Going to the settings uploads nothing; the lists and the destination stay, and the user has to
  // press upload again.
  cancelBackShadow();
  ui::Application::sharedApplication().openURL(ui::UIApplicationOpenSettingsURLString);
}

void PXDshareFileUploadViewController::startUpload() {
  // No file is read or moved before the permission is known. Whatever the answer, the method ends
  // in removePresentView, which closes the screen.
  auto store = PXDData::sharedInstance();
  auto check = PXDAuthorityCheckRequest::initWithGNS_withPerm_withFlag_withDocRelation(uploadPathID_, kUploadPermission,
                                                                                       std::string("upload"), nullptr);
  // The answer is used on the next lines, so the calling thread waits here until the request
  // returns.
  std::optional<ns::Value> answer =
      check->sendRequestNativeSyncResult(PXDTransferAnswers::table().row(TransferAnswers::kUploadPermission));
  // There are three cases: true starts the upload, false brings the message about missing
  // permission, and an empty value means that no right could be read from the answer.
  const std::optional<bool> right = browser::uploadRightOf(answer);
  // An answer without a numeric "result" grants nothing.
  if (answer && !right) store->createMyDefineViewWithTitle_image("无法连接服务器", "哭脸");
  if (right && !*right) {
    store->createMyDefineViewWithTitle_image("上传失败，您的访问权限不足", "哭脸");
  } else if (right) {
    auto context = store->coreDataOperator()->managedObjectContext();
    const std::string cacheRoot = PXDUserPathManager::getFileCacheURLWithForceCreate(true).path();
    const std::string group = appGroup();
    // The loop works on copies, so it does not depend on the members staying unchanged, and a
    // missing list becomes an empty one.
    const auto urls = sharedUrlAry_.value_or(std::vector<std::string>{});
    const auto names = sharedNameAry_.value_or(std::vector<std::string>{});
    for (std::size_t i = 0; i < urls.size(); ++i) {
      const std::string& text = urls[i];
      // Files from anywhere else are not ours to read or move.
      if (!ShareInUploadScreen::isReceivedFile(text, group)) continue;
      // Size and date are taken before the move, because afterwards the URL text may name a place
      // the file has left. A size that cannot be read is recorded as 0.
      std::int64_t size = 0;
      auto files = ns::FileManager::defaultManager();
      if (auto path = ShareInUploadScreen::filePathOfURLText(text); path && files->fileExistsAtPath(*path)) {
        std::error_code error;
        const auto bytes = std::filesystem::file_size(*path, error);
        if (!error) size = static_cast<std::int64_t>(bytes);
      }
      const auto fileDate = ShareInUploadScreen::modificationDateOf(text);
      auto moved = ShareInUploadScreen::moveInboxFileIntoCache(text, cacheRoot, share_in::isNamedByUnfinishedUpload<PXDData>);
      // An Inbox file that could not be moved has no record to point at.
      if (const auto path = ShareInUploadScreen::filePathOfURLText(text);
          !moved && path && CachePaths::isPathInside(*path, ShareInUploadScreen::inboxDirectory()))
        continue;
      // A moved file is recorded under its new place; a received file that stayed where it was is
      // recorded under the text it came with.
      const std::string source = moved.value_or(text);
      // The name comes from the list, with any change the user made. A file beyond the end of the
      // names gets the one derived from its URL.
      share_in::insertWaitingUpload(context, i < names.size() ? names[i] : displayNameOf(text), uploadPathID_, size,
                                    source, fileDate, [&] {
                                      // The exemption from the Wi-Fi limit is entered under the
                                      // same source string that is passed for the record, so the
                                      // two must not drift apart.
                                      if (isNoWiFiLimit_) PXDData::addNoWifiLimitTask(source);
                                    });
    }
    isNoWiFiLimit_ = false;
    if (auto queue = ModuleRouter::sharedInstance().PXDTransfer_GetUpQueue()) {
      // Queued after the loop, so the start comes when all files have been gone through. The flag
      // call follows on the main queue once the start has returned.
      queue->async([] {
        PXDData::getIsUploadingAndStartUpload();
        ns::DispatchQueue::main()->async([] { ModuleRouter::sharedInstance().PXDTransfer_IsShowFlagOfDownloadAndUpload(); });
      });
    } else {
      ns::Log("The transfer hub's upload queue is not available: the uploads wait for the next start");
    }
  }
  removePresentView();
}

// ---------------------------------------------------------------- closing

void PXDshareFileUploadViewController::removeViewUpload() {
  // Resets what belongs to one upload. The list of files is left to the callers, because
  // cancelling still needs it in order to delete them.
  isNoWiFiLimit_ = false;
  pathName_.reset();
  uploadPathID_.reset();
  isAppearFlag_ = false;
  if (auto services = AppServices::current()) services->newVersionClearSharedUrlAry();
}

void PXDshareFileUploadViewController::showUploadList() {
  // The steps below run only when the transfer tab could be selected. They take the download view
  // away before the upload view is added.
  if (!share_in::selectTransferTab()) return;
  auto& router = ModuleRouter::sharedInstance();
  router.PXDDownload_ViewRemoveFromSuperview();
  router.PXDTransfer_AddUploadSubview();
  router.PXDTransfer_ClickUploadBtn();
}

void PXDshareFileUploadViewController::removePresentView() {
  cancelBackShadow();
  // The thumbnails serve one showing of the screen: the whole folder goes here, and
  // setThumbnail_with makes it again when it is missing.
  ns::FileManager::defaultManager()->removeItemAtPath_error(sui::thumbnailFolder());
  removeViewUpload();
  auto shown = share_in::presentedScreen(std::static_pointer_cast<ui::ViewController>(shared_from_this()));
  if (shown->presentingViewController()) {
    // The list is emptied but the files stay on disk, unlike in removeView, because a waiting
    // upload may point at a file that was not moved.
    if (sharedUrlAry_) sharedUrlAry_->clear();
    std::weak_ptr<PXDshareFileUploadViewController> weak = sharedAs<PXDshareFileUploadViewController>();
    // The upload list is opened from the completion, when the screen has gone. If nothing was
    // presented there is no dismissal to wait for, and it opens at once.
    shown->dismissViewControllerAnimated_completion(true, [weak] {
      if (auto screen = weak.lock()) screen->showUploadList();
    });
  } else {
    showUploadList();
  }
}

void PXDshareFileUploadViewController::cancel() { removeView(); }

void PXDshareFileUploadViewController::removeView() {
  // Runs for the cancel button and for the removal notification. Here the received files are given
  // up, not uploaded.
  cancelBackShadow();
  removeViewUpload();
  if (sharedUrlAry_) {
    // Deleting needs the URLs, so it has to come before the list is cleared. After a finished
    // upload that emptied the list there is nothing left here to delete.
    ShareInUploadScreen::deleteReceivedFiles(*sharedUrlAry_, appGroup());
    sharedUrlAry_->clear();
  }
  auto shown = share_in::presentedScreen(std::static_pointer_cast<ui::ViewController>(shared_from_this()));
  if (shown->presentingViewController()) shown->dismissViewControllerAnimated_completion(true, {});
}

// ---------------------------------------------------------------- the navigation root

std::shared_ptr<PXDshareFileUploadNavigationController> PXDshareFileUploadNavigationController::init() {
  auto navigation = std::make_shared<PXDshareFileUploadNavigationController>();
  // The root is the shared screen, not a new one, so files handed to it beforehand are shown by
  // this controller.
  ShareInUploadScreen::holdAsRoot(*navigation, PXDshareFileUploadViewController::sharedManger());
  return navigation;
}

void PXDshareFileUploadNavigationController::viewDidLoad() {
  ui::NavigationController::viewDidLoad();
  // The screen is its root already when it was made through init.
  auto screen = PXDshareFileUploadViewController::sharedManger();
  // Serves a controller that was made without init. The test for an empty stack keeps the screen
  // from being set as root a second time.
  if (viewControllers().empty()) ShareInUploadScreen::holdAsRoot(*this, screen);
}

void PXDshareFileUploadNavigationController::pushFolder_Animated_WithType(const std::shared_ptr<DocRelation>& folder,
                                                                          bool animated, std::int64_t rootFolderType) {
  // Each opened folder becomes a new level on the stack, so going back leads through its parent
  // folders to the upload screen.
  pushViewControllerRoot_animated(PXDshareFileTableViewController::initWithDoc_rootFolderType(folder, rootFolderType),
                                  animated);
}

void PXDshareFileUploadNavigationController::pushViewControllerRoot_animated(const ui::ViewControllerPtr& viewController,
                                                                             bool animated) {
  pushViewController_animated(viewController, animated);
}
