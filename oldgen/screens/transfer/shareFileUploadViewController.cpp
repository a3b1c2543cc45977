/*
 * Shows a file handed in from outside, lets the user rename it and pick a destination, then
 * records it as a waiting upload and starts the queue. The table is drawn from shared state: the
 * file's URL, its name, the destination id and the path text. Choosing a folder or renaming
 * changes that state, and uploadStart() reads it, so it must run before removeViewUpload() clears
 * the destination. A small navigation class at the end holds the screen as its root and pushes the
 * folder levels.
 */
#include "oldgen/screens/transfer/shareFileUploadViewController.h"

#include <filesystem>

#include "common/AppServices.h"
#include "common/views/PXDNavigationBar.h"
#include "common/helpers/PXDUtil.h"
#include "common/helpers/PXUtility.h"
#include "common/views/SingleAlertView.h"
#include "common/browser/DownloadBatch.h"
#include "common/model/FolderStructEntities.h"
#include "common/store/PXDCoreDataOperator.h"
#include "common/store/VirtualRoot.h"
#include "common/transfer/ShareInUploadSteps.h"
#include "oldgen/requests/sharing/KMAuthorityCheckRequest.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "oldgen/screens/transfer/shareFileTableViewController.h"
#include "oldgen/store/KMData.h"
#include "oldgen/store/KMUserPathManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Text.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/uikit/AlertView.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/Window.h"
#include "oldgen/transfer/KMTransferAnswers.h"
#include "common/browser/MoreMenuSteps.h"

namespace {

std::string shareInText(std::string_view key) { return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key); }

// Screens under 580 points high get the tighter layout: 568 counts as small, 667 does not. Row
// heights, header heights and label positions all rest on this one test and have to change
// together.
bool isSmallShareInScreen() { return ui::Screen::mainScreen().bounds().height() < 580; }

const ui::Color kShareInGrey{0.2, 0.2, 0.2, 1};

// The name as handed in: the last component of the URL text, unescaped.
std::string handedInName(const std::string& urlText) {
  // The component is cut out while still escaped, so an escaped slash inside a name cannot be
  // taken for a separator. "my%20plan.pdf" becomes "my plan.pdf"; if decoding yields nothing, the
  // escaped text is used as the name.
  const std::string component = ShareInUploadScreen::escapedLastComponent(urlText);
  return ns::percentDecode(component).value_or(component);
}

std::string lowercaseExtensionOf(const std::string& name) {
  // A leading dot does not start an extension: ".profile" gives an empty string, "Report.PDF"
  // gives "pdf" and "archive.tar.gz" gives "gz".
  const auto dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? std::string() : ns::lowercaseString(name.substr(dot + 1));
}

// The bytes of the file the URL text names; 0 when it is missing.
std::int64_t handedInSize(const std::optional<std::string>& urlText) {
  // No URL, no usable path and a failed size query all give 0, so a caller cannot tell them from
  // an empty file. The error_code form of file_size keeps a missing file from throwing.
  if (!urlText) return 0;
  const auto path = ShareInUploadScreen::filePathOfURLText(*urlText);
  if (!path) return 0;
  std::error_code error;
  const auto bytes = std::filesystem::file_size(*path, error);
  return error ? 0 : static_cast<std::int64_t>(bytes);
}

// Zero is written out here and does not go through readableSize().
std::string shareInSizeText(std::int64_t bytes) { return bytes == 0 ? "0 B" : UtilOperations::readableSize(bytes); }

std::shared_ptr<ui::View> shareInHeader() {
  auto header = ui::View::create();
  header->setBackgroundColor(ui::Color::colorWithWhite_alpha(0.95, 1));
  return header;
}

}  // namespace

// The navigation root and the folder chooser both reach the screen through this one instance. Its
// fields therefore last from one showing to the next, and whatever belongs to a single share has
// to be reset explicitly.
std::shared_ptr<shareFileUploadViewController> shareFileUploadViewController::sharedManger() {
  static ns::SharedInstance<shareFileUploadViewController> instance;
  return instance.get([] { return std::make_shared<shareFileUploadViewController>(); });
}

// ---------------------------------------------------------------- set-up

void shareFileUploadViewController::viewDidLoad() {
  ShareInUploadScreen::viewDidLoad();
  view()->setBackgroundColor(ui::Color::clearColor());
  setNavgationInfo();
  // Name and destination are filled in before the table is created, because row heights and cell
  // texts depend on them.
  setUploadFileInfo();
  creatTableView();
}

void shareFileUploadViewController::setNavgationInfo() {
  if (auto stack = navigationController()) {
    stack->setNavigationBarHidden(true);
    stack->setToolbarHidden(true);
  }
  const bool pad = ui::isPad();
  // The pad shows the screen as a 400 point form without a status bar area; elsewhere the bar
  // spans the screen and includes it. creatTableView() makes the same distinction for the table's
  // top edge.
  navigationBar_ = KMNavigationBar::initWithWidth_isStatus(pad ? 400 : ui::Screen::mainScreen().bounds().width(), !pad);
  auto cancel = KMData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      shareInText("取消"), nullptr, false, sharedAs<shareFileUploadViewController>(),
      &shareFileUploadViewController::removeView, 0, "removeView");
  navigationBar_->setRightBarButtonItems({cancel});
  navigationBar_->setTitleView(UtilOperations::customLabel_inNavigationBar(shareInText("上传"), navigationBar_));
  view()->addSubview(navigationBar_);
}

void shareFileUploadViewController::setDefaultTarget() {
  // Path text and id are set from the same entry, so what the user reads is where the file goes.
  // If the store has no such entry, both stay as they are and the path row remains collapsed.
  if (auto entry = getEntryDoc()) {
    copyInternalSharedLink(entry);
    uploadPathID_ = entry->docID();
  }
}

void shareFileUploadViewController::setUploadFileInfo() {
  setDefaultTarget();
  // Without a URL the earlier name is left untouched.
  if (sharedUrl_) sharedName_ = handedInName(*sharedUrl_);
}

void shareFileUploadViewController::creatTableView() {
  // The table starts below the custom bar: at 44 on the pad, and at 20 + 44 = 64 under a 20 point
  // status bar.
  const double top = ui::isPad() ? 44 : ui::Application::sharedApplication().statusBarFrame().height() + 44;
  const ui::Rect bounds = view()->bounds();
  auto self = sharedAs<shareFileUploadViewController>();
  tableView_ = share_in::formTable(ui::RectMake(0, top, bounds.width(), bounds.height()), self, self);
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
  tableView_->setSeparatorInset({0, 13, 0, 0});
  tableView_->setContentInset({0, 0, 20, 0});
  view()->addSubview(tableView_);
}

void shareFileUploadViewController::viewWillAppear(bool animated) {
  ShareInUploadScreen::viewWillAppear(animated);
  if (auto stack = navigationController()) stack->setNavigationBarHidden(true);
  // Runs again on returning from the folder chooser. A destination that is already set is kept,
  // and the default fills in only after removeViewUpload() has cleared it.
  if (!uploadPathID_) setDefaultTarget();
  // Only an absent name is derived from the URL, so a name the user typed survives a visit to the
  // chooser.
  if (!sharedName_ && sharedUrl_) sharedName_ = handedInName(*sharedUrl_);
  // The path row's height and the wording of the row below it depend on pathName_, which may have
  // changed while another screen was on top.
  if (tableView_) tableView_->reloadData();
}

// ---------------------------------------------------------------- the destination

std::shared_ptr<DocRelation> shareFileUploadViewController::getEntryDoc() {
  // Takes the first entry stored with the document type of the user's own root. The result is null
  // when nothing matches or the match is not a DocRelation, and setDefaultTarget() copes with
  // that.
  auto found = KMData::getFetchResultWithFetchName_withFetchVariables(
      "FETCH_BY_DOCTYPE", ns::Dictionary{{"DOCTYPE", static_cast<long long>(kMyDocumentsRoot)}});
  return found.empty() ? nullptr : std::dynamic_pointer_cast<DocRelation>(found.front());
}

std::string shareFileUploadViewController::displayPathOf(const std::shared_ptr<DocRelation>& folder) {
  // Adds the localized name for the top of the path to the base class's path builder. Being
  // static, it also serves the folder chooser, which formats its path the same way.
  return ShareInUploadScreen::displayPathOf(folder, shareInText("Corvane"));
}

void shareFileUploadViewController::copyInternalSharedLink(const std::shared_ptr<DocRelation>& folder) {
  // Sets the text alone; the caller has to set uploadPathID_ for the same folder.
  pathName_ = displayPathOf(folder);
}

void shareFileUploadViewController::showUploadPathVC() {
  // The chooser always opens at the user's own root, not at the folder currently selected.
  auto root = virtualRootOfType(KMData::sharedInstance()->coreDataOperator()->managedObjectContext(), kMyDocumentsRoot);
  auto stack = navigationController();
  if (!stack) return;
  if (auto top = stack->topViewController()) top->setTitle("");
  stack->pushViewController_animated(shareFileTableViewController::initWithDoc_rootFolderType(root, kMyDocumentsRoot),
                                     true);
}

// ---------------------------------------------------------------- the table

std::int64_t shareFileUploadViewController::numberOfSectionsInTableView(ui::TableView&) { return 3; }

std::int64_t shareFileUploadViewController::tableView_numberOfRowsInSection(ui::TableView&, std::int64_t section) {
  // Section 0 is the file's picture, name and size; section 1 has rename, current path and choose
  // path; section 2 is the upload button.
  return section == 1 ? 3 : 1;
}

double shareFileUploadViewController::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
  if (indexPath.section() == 0) return isSmallShareInScreen() ? 220 : 250;
  // Without a destination the path row shrinks to height 0 but still counts as a row. The
  // choose-path row thus stays at index 2, which the selection handler relies on.
  if (indexPath.section() == 1 && indexPath.row() == 1) return pathName_ ? 60 : 0;
  return 60;
}

double shareFileUploadViewController::tableView_heightForHeaderInSection(ui::TableView&, std::int64_t section) {
  const bool small = isSmallShareInScreen();
  // The smaller header heights on low screens go with the 220 point file row: 220 + 0 + 30 against
  // 250 + 10 + 40 saves 50 points in all.
  if (section == 1) return small ? 0 : 10;
  if (section == 2) return small ? 30 : 40;
  return 0;
}

std::shared_ptr<ui::View> shareFileUploadViewController::tableView_viewForHeaderInSection(ui::TableView&, std::int64_t) {
  return shareInHeader();
}

// Builds new cells on every call. The image and label fields point at the views of the latest
// build, and renameButton() writes straight to fileNameLab_, so they must be reassigned whenever
// the cell is rebuilt.
std::shared_ptr<ui::TableViewCell> shareFileUploadViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  const bool small = isSmallShareInScreen();
  const double width = view()->bounds().width();
  if (indexPath.section() == 0) {
    auto cell = ui::TableViewCell::initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Subtitle, "Cell");
    cell->setBackgroundColor(ui::Color::clearColor());
    // An inset as wide as the view pushes the separator out of sight for this row.
    cell->setSeparatorInset({0, width, 0, 0});
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // Centred by halving the spare width: in a view 320 wide, x is (320 - 80) / 2 = 120. On a
    // small screen the picture spans 40 to 120, and the name label begins right there.
    imgView_ = std::make_shared<ui::ImageView>(ui::RectMake((width - 80) / 2, small ? 40 : 60, 80, 80));
    // The icon follows the name the file was handed in with.
    const std::string handedIn = sharedUrl_ ? handedInName(*sharedUrl_) : std::string();
    imgView_->setImage(KMData::sharedInstance()->iconForType(lowercaseExtensionOf(handedIn)));
    imgView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    cell->contentView()->addSubview(imgView_);
    fileNameLab_ = ui::Label::create(ui::RectMake((width - 260) / 2, small ? 120 : 150, 260, 60));
    fileNameLab_->setText(ns::showingNameOnOneLine(sharedName_.value_or("")));
    fileNameLab_->setNumberOfLines(2);
    fileNameLab_->setLineBreakMode(ui::LineBreakMode::ByTruncatingMiddle);
    fileNameLab_->setFont(ui::Font::systemFontOfSize(19));
    fileNameLab_->setTextAlignment(ui::TextAlignment::Center);
    fileNameLab_->setTextColor(kShareInGrey);
    cell->contentView()->addSubview(fileNameLab_);
    dataSizeLab_ = ui::Label::create(ui::RectMake((width - 120) / 2, small ? 170 : 200, 120, 40));
    // The size is read from disk each time the cell is built, through whatever sharedUrl_ names at
    // that moment.
    sharedSize_ = shareInSizeText(handedInSize(sharedUrl_));
    dataSizeLab_->setText(*sharedSize_);
    dataSizeLab_->setTextAlignment(ui::TextAlignment::Center);
    dataSizeLab_->setTextColor(kShareInGrey);
    cell->contentView()->addSubview(dataSizeLab_);
    return cell;
  }
  if (indexPath.section() == 1) {
    auto cell = ui::TableViewCell::initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Subtitle, "Cell");
    if (indexPath.row() == 1) {
      cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
      pathNameLab_ = ui::Label::create(ui::RectMake(15, 0, width - 40, 60));
      pathNameLab_->setText(shareInText("保存到：") + ns::showingNameOnOneLine(pathName_.value_or("")));
      pathNameLab_->setTextAlignment(ui::TextAlignment::Left);
      pathNameLab_->setNumberOfLines(2);
      pathNameLab_->setLineBreakMode(ui::LineBreakMode::ByTruncatingMiddle);
      pathNameLab_->setFont(ui::Font::systemFontOfSize(small ? 15 : 17));
      pathNameLab_->setTextColor(kShareInGrey);
      cell->contentView()->addSubview(pathNameLab_);
      // Hiding goes together with the height of 0: a cell's subviews are not necessarily clipped
      // to it, so the 60 point label could otherwise show over the next row.
      cell->setHidden(!pathName_);
      return cell;
    }
    // Row 1 has already returned, so this covers rows 0 and 2. Row 2 offers another path once
    // there is a destination, and a first path otherwise.
    const std::string key = indexPath.row() == 0 ? "重命名" : (pathName_ ? "选择其他路径" : "选择上传路径");
    cell->textLabel()->setText(shareInText(key));
    cell->textLabel()->setTextColor(view()->tintColor());
    return cell;
  }
  auto cell = ui::TableViewCell::initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Default, "Cell");
  cell->setBackgroundColor(ui::Color::clearColor());
  cell->setSeparatorInset({0, width, 0, 0});
  // The cell itself takes no selection; the tap is handled by the button inside it.
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  auto upload = ui::Button::buttonWithType(ui::ButtonType::Custom);
  upload->setFrame(ui::RectMake(30, 0, width - 60, 50));
  upload->layer().cornerRadius = 5;
  upload->setClipsToBounds(true);
  upload->setBackgroundImage_forState(
      KMData::sharedInstance()->GetImageWithColor_andHeight(PXOEMMainColor().value_or(PXDefaultMainColor()), 44),
      ui::ControlState::Normal);
  upload->setTitle_forState(shareInText("上传"), ui::ControlState::Normal);
  upload->setTintColor(ui::Color::whiteColor());
  upload->addTarget_action_forControlEvents(sharedAs<shareFileUploadViewController>(),
                                            &shareFileUploadViewController::uploadSharedFile,
                                            ui::ControlEvents::TouchUpInside, "uploadSharedFile");
  cell->contentView()->addSubview(upload);
  (void)tableView;
  return cell;
}

void shareFileUploadViewController::tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath_animated(indexPath, true);
  // Only section 1 reacts to taps, and its row 1 merely displays the path, so it matches neither
  // test below.
  if (indexPath.section() != 1) return;
  if (indexPath.row() == 0) creatRenameView();
  if (indexPath.row() == 2) showUploadPathVC();
}

// ---------------------------------------------------------------- renaming

void shareFileUploadViewController::creatRenameView() {
  // Each opening makes a new dialog, held here and in the store's single slot. It starts with the
  // current name, which may already be a changed one, and refers back to this screen weakly.
  renameView_ = std::make_shared<MyDefineRenameView>();
  KMData::sharedInstance()->setSingleRenameView(renameView_);
  share_in::openRenameDialog(*renameView_, view(),
                             std::weak_ptr<MyDefineRenameViewDelegate>(sharedAs<shareFileUploadViewController>()),
                             sharedName_.value_or(""));
}

void shareFileUploadViewController::setCursor(const std::string& name) {
  if (!renameView_ || !renameView_->tf()) return;
  // A range of length 0 places the caret without selecting any text. The position comes from the
  // base class and depends on the name.
  renameView_->tf()->setSelectedTextRange({ShareInUploadScreen::renameCaretPosition(name), 0});
}

void shareFileUploadViewController::alertMessageShow(const std::string& key) {
  // The key is captured by value because the caller's string may be gone when the delayed block
  // runs. The block does not use this screen, so it does not matter whether the screen is still
  // showing.
  ns::DispatchQueue::main()->after(kToastDelay, [key] {
    KMData::sharedInstance()->createMyDefineViewWithTitle_image(key, "哭脸");
  });
}

void shareFileUploadViewController::renameButton() {
  if (!renameView_) return;
  const auto accepted = share_in::acceptedNewName(*renameView_, [this](const std::string& key) { alertMessageShow(key); });
  // A refused name leaves the dialog open and the old name in place; the reason is reported
  // through the callback.
  if (!accepted) return;
  const std::string& text = *accepted;
  // The label gets the one-line form, while sharedName_ keeps the full text for the upload record.
  // The file on disk is not renamed here.
  if (fileNameLab_) fileNameLab_->setText(ns::showingNameOnOneLine(text));
  sharedName_ = text;
  renameView_->removeMyDefienView();
}

// ---------------------------------------------------------------- uploading

void shareFileUploadViewController::uploadSharedFile() {
  // The order matters: uploadStart() reads the destination that removeViewUpload() clears. It
  // returns no result, so the closing steps below follow whatever it decided.
  uploadStart();
  removeViewUpload();
  auto shown = share_in::presentedScreen(std::static_pointer_cast<ui::ViewController>(shared_from_this()));
  // When the screen was presented, the transfer list is opened only after the dismissal has
  // finished. When it was not, there is nothing to wait for.
  if (shown->presentingViewController()) {
    std::weak_ptr<shareFileUploadViewController> weak = sharedAs<shareFileUploadViewController>();
    shown->dismissViewControllerAnimated_completion(true, [weak] {
      if (auto screen = weak.lock()) screen->showUploadList();
    });
  } else {
    showUploadList();
  }
}

// Works through the checks first and changes data only afterwards: network, destination,
// permission, then the cellular question, the file move and the new record. An early return leaves
// the file where it was and adds no record.
void shareFileUploadViewController::uploadStart() {
  auto store = KMData::sharedInstance();
  store->setShouldShowNotRealNameExpWhenUpload(true);
  // Read once and used twice, so the offline test and the cellular question below judge the same
  // state.
  const auto status = kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus();
  if (status == kit::kNetworkNotReachable) {
    store->createMyDefineViewWithTitle_image("网络连接失败", "哭脸");
    return;
  }
  // Without a destination there is nothing to check or to upload into.
  if (!uploadPathID_ || uploadPathID_->empty() || !sharedUrl_) return;
  auto check = KMAuthorityCheckRequest::initWithGNS_withPerm_withFlag_withDocRelation(uploadPathID_, kUploadPermission,
                                                                                       std::string("upload"), nullptr);
  // The server's error object and an answer without a numeric "result"
  // grant nothing (the check tells the first).
  const std::optional<bool> right = browser::uploadRightOf(
      check->sendRequestNativeSyncResult(KMTransferAnswers::table().row(TransferAnswers::kUploadPermission)));
  // No clear answer ends the upload without a message from here, whereas an explicit refusal is
  // told to the user below.
  if (!right) return;
  if (!*right) {
    store->createMyDefineViewWithTitle_image("上传失败，您的访问权限不足", "哭脸");
    return;
  }
  // Size and modification date are both taken before the move, while the URL still names the file
  // as it was handed in.
  const std::int64_t size = handedInSize(sharedUrl_);

  // Asked before the new record counts as unfinished.
  browser::CellularPromptState state;
  // The unreachable case has already returned, so 1 covers every remaining connection that is not
  // Wi-Fi.
  state.reachability = status == kit::kNetworkReachableViaWiFi ? 2 : 1;
  state.wifiOnly = store->sWifiOnly();
  state.answeredOnce = store->isAlertShowedWhileAppStart();
  state.appearedThisStretch = store->wifiPromptAppeared();
  // The count is passed as a callable, which leaves it to cellularPromptFor() whether the
  // unfinished transfers need counting at all.
  const browser::CellularPrompt prompt = browser::cellularPromptFor(state, [] {
    return static_cast<std::int64_t>(TransferViewController::sharedManager()->getTransferUnCompletedList());
  });

  const auto fileDate = ShareInUploadScreen::modificationDateOf(*sharedUrl_);
  const std::string cacheRoot = KMUserPathManager::getFileCacheURLWithForceCreate(true).path();
  // If the file was moved, the URL has to follow it, because the record inserted below stores this
  // URL. With no result the old URL remains in use.
  if (auto moved =
          ShareInUploadScreen::moveInboxFileIntoCache(*sharedUrl_, cacheRoot, share_in::isNamedByUnfinishedUpload<KMData>))
    sharedUrl_ = *moved;

  auto context = store->coreDataOperator()->managedObjectContext();
  // The record is stored before any question is answered, so the upload is already waiting
  // whichever button is pressed. It carries the name as the user left it.
  share_in::insertWaitingUpload(context, sharedName_, uploadPathID_, size, sharedUrl_, fileDate);

  if (prompt == browser::CellularPrompt::None) {
    startQueue();
    return;
  }
  auto alerts = SingleAlertView::sharedAlertView();
  std::weak_ptr<shareFileUploadViewController> weak = sharedAs<shareFileUploadViewController>();
  // Index 0 is the cancel button, which waits for Wi-Fi, and index 1 goes on over the current
  // network. The setting is stored before startQueue(), which runs after either answer.
  alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
      shareInText("提示"), shareInText(browser::cellularPromptMessage(prompt)), shareInText(browser::kWaitForWifi),
      shareInText(browser::kGoOnTransfer), [weak](const std::shared_ptr<ui::AlertView>&, std::int64_t index) {
        auto store = KMData::sharedInstance();
        if (index == 0) store->setSWifiOnly(true);
        if (index == 1) store->setSWifiOnly(false);
        store->setWifiPromptAppeared(true);
        // The data file is written just for the first answer; later ones find the mark already
        // set.
        if (!store->isAlertShowedWhileAppStart()) {
          store->setIsAlertShowedWhileAppStart(true);
          store->saveDataToFile();
        }
        if (auto screen = weak.lock()) screen->startQueue();
      });
  // Posting the alert lets the current action on the main queue finish first, including the start
  // of the screen's dismissal. The captured pointer keeps the alert object alive until then.
  ns::DispatchQueue::main()->async([alerts] { alerts->show(); });
}

void shareFileUploadViewController::startQueue() {
  auto transfers = TransferViewController::sharedManager();
  // Starting the uploads is handed to the upload queue, so the caller does not wait for it. The
  // flag update on the next line runs right away and may come before that work.
  transfers->upQueue()->async([] { KMData::getIsUploadingAndStartUpload(); });
  transfers->isShowFlagOfDownloadAndUpload();
}

// ---------------------------------------------------------------- closing

void shareFileUploadViewController::showUploadList() {
  // If the transfer tab cannot be selected, there is no list to switch, so nothing more is done.
  if (!share_in::selectTransferTab()) return;
  // The transfer tab shows the list the file went to.
  TransferViewController::sharedManager()->clickUploadBtn();
}

void shareFileUploadViewController::removeViewUpload() {
  // Path text and id are cleared together so they cannot disagree; the next viewWillAppear() then
  // sets the default destination again. Clearing the handed-in URL is left to the application
  // services, if there are any.
  pathName_.reset();
  uploadPathID_.reset();
  if (auto services = AppServices::current()) services->oldVersionClearSharedUrl();
}

void shareFileUploadViewController::removeView() {
  removeViewUpload();
  auto shown = share_in::presentedScreen(std::static_pointer_cast<ui::ViewController>(shared_from_this()));
  // Cancelling closes without animation and without a follow-up step, unlike an upload, which goes
  // on to the transfer list.
  if (shown->presentingViewController()) shown->dismissViewControllerAnimated_completion(false, {});
}

// ---------------------------------------------------------------- the navigation root

std::shared_ptr<shareFileUploadNavigationController>
shareFileUploadNavigationController::initWithNavigationBarClass_toolbarClass(std::nullptr_t, std::nullptr_t) {
  auto navigation = std::make_shared<shareFileUploadNavigationController>();
  // The root is the shared upload screen, not a new one, so a new navigation controller shows the
  // state that screen already holds.
  ShareInUploadScreen::holdAsRoot(*navigation, shareFileUploadViewController::sharedManger());
  return navigation;
}

void shareFileUploadNavigationController::pushFolder_Animated_WithType(const std::shared_ptr<DocRelation>& folder,
                                                                       bool animated, std::int64_t rootFolderType) {
  // Wraps the folder in a chooser level and sends it through the same push that the root chooser
  // uses for its first level.
  pushViewControllerRoot_animated(shareFileTableViewController::initWithDoc_rootFolderType(folder, rootFolderType),
                                  animated);
}

void shareFileUploadNavigationController::pushViewControllerRoot_animated(const ui::ViewControllerPtr& viewController,
                                                                          bool animated) {
  pushViewController_animated(viewController, animated);
}
