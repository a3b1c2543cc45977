// The old browser's more menu: a new folder in the folder shown, a photo
// taken or photos and videos from the album uploaded into it (after the
// create permission), and the outside spreadsheet the server may offer.
#include "common/views/SingleAlertView.h"
#include "common/browser/FolderScreenViews.h"
#include "common/browser/MoreMenuSteps.h"
#include "common/browser/RenameChecks.h"
#include "common/model/FolderStructEntities.h"
#include "oldgen/requests/account/KMGetExtAppInfoRequest.h"
#include "oldgen/requests/entries/KMCreateFolderRequest.h"
#include "oldgen/requests/sharing/KMAuthorityCheckRequest.h"
#include "oldgen/screens/browser/yvCategoryTableViewController.h"
#include "oldgen/screens/pickers/yvImagePickerViewController.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "oldgen/transfer/KMTransferAnswers.h"

namespace {

constexpr std::int64_t kMostAssetsPerPick = 100000;

std::string moreText(std::string_view key) { return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key); }

void moreToast(const std::string& key, const char* face) {
  KMData::sharedInstance()->createMyDefineViewWithTitle_image(key, face);
}

int moreNetworkStatus() {
  return static_cast<int>(kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus());
}

// Bundles the store and the shared alert that the common menu steps need, so that those steps do
// not depend on KMData directly.
browser::MoreMenuParts moreParts() { return {KMData::sharedInstance(), SingleAlertView::sharedAlertView()}; }

// An undecided status is not a refusal: the system can still ask the user, so showAlbum then goes
// on without its cover and alert.
bool morePhotoAccessRefused() {
  const ph::AuthorizationStatus status = ph::AssetsLibrary::authorizationStatus();
  return status == ph::AuthorizationStatus::Restricted || status == ph::AuthorizationStatus::Denied;
}

}  // namespace

// ---------------------------------------------------------------- the menu

void yvCategoryTableViewController::moreButtonItemTapped(const std::shared_ptr<ui::Button>&) {
  auto store = KMData::sharedInstance();
  // No menu opens while a deletion is running.
  if (store->isDeleting()) return;
  // Its answer shapes later menus only.
  store->checkDirozorododuFlag();
  // A second tap on the button folds the open menu and stops here. After a choice
  // myDefineMenuView_ is empty, so the next tap builds a new menu.
  if (browser::foldOpenPullDown(myDefineMenuView_)) return;
  // The position of an item in these lists comes back as the index that
  // didSelectedButtonMenuItemAtIndex_withBtn switches on, so the order here and the cases there
  // must change together: 0 new folder, 1 camera, 2 album, 3 the spreadsheet.
  const browser::MoreMenuItems items = browser::moreMenuItems(
      store->enable_dirozorododuFlag(), [](const std::string& key) { return moreText(key); });
  myDefineMenuView_ = std::make_shared<MyDefineView>();
  myDefineMenuView_->creatPullDownMenuImage_title_frame_withSuperView_delegate(
      items.images, items.titles, view()->frame(), view(),
      std::static_pointer_cast<MyDefinePullDownMenuDelegate>(sharedAs<yvCategoryTableViewController>()));
}

// Every case leaves the switch with break and not return, so that the menu is released at the end
// whatever was chosen, even for an index without a case.
void yvCategoryTableViewController::didSelectedButtonMenuItemAtIndex_withBtn(std::int64_t index,
                                                                            const std::shared_ptr<ui::Button>&) {
  switch (index) {
    case 0: {
      // The alert can stay open longer than the screen, so its answer reaches the screen only if
      // it still exists.
      std::weak_ptr<yvCategoryTableViewController> weak = sharedAs<yvCategoryTableViewController>();
      browser::askNewFolderName(moreParts(), [weak](const std::shared_ptr<ui::AlertView>& alert, std::int64_t button) {
        if (auto screen = weak.lock()) screen->newFolderChosen(alert, button);
      });
      break;
    }
    case 1:
      // The permission is settled before the camera opens, and the photo flag is set only when it
      // was granted.
      if (mayUploadHere()) {
        showCamera();
        KMData::sharedInstance()->setIsTakePhoto(true);
      }
      break;
    case 2:
      if (mayUploadHere()) showAlbum();
      break;
    case 3: {
      // Without a network neither the overlay nor the request is started.
      if (moreNetworkStatus() == kit::kNetworkNotReachable) {
        moreToast("网络连接失败", "哭脸");
        break;
      }
      auto hud = makeHud(moreText("加载中..."));
      std::weak_ptr<yvCategoryTableViewController> weak = sharedAs<yvCategoryTableViewController>();
      // The overlay runs the block away from the main thread and stays up until the block returns.
      // That is why selectedDirozorododu waits for its request: if it returned at once, the
      // overlay would vanish while the request was still running.
      ns::DispatchQueue::main()->async([hud, weak] {
        hud->showWhileExecuting_animated(
            [weak] {
              if (auto screen = weak.lock()) screen->selectedDirozorododu();
            },
            true);
      });
      break;
    }
    default:
      break;
  }
  // Dropping the menu makes the next tap on the more button open a new one instead of trying to
  // fold this one.
  myDefineMenuView_.reset();
}

// ---------------------------------------------------------------- new folder

void yvCategoryTableViewController::newFolderChosen(const std::shared_ptr<ui::AlertView>& alert, std::int64_t index) {
  // The shared step judges the button and the typed name against the old browser's own length
  // limit, and calls back with a name to create. The screen is held weakly because that may happen
  // after it has closed.
  std::weak_ptr<yvCategoryTableViewController> weak = sharedAs<yvCategoryTableViewController>();
  browser::newFolderAnswered(moreParts(), alert, index, browser::kOldNewFolderLongestUnits,
                             browser::kOldNewFolderTooLongText, [weak](const std::string& name) {
                               if (auto screen = weak.lock()) screen->createFolderNamed(name);
                             });
}

// The server keeps both when the name is taken ("ondup" 2).
void yvCategoryTableViewController::createFolderNamed(const std::string& name) {
  std::weak_ptr<yvCategoryTableViewController> weak = sharedAs<yvCategoryTableViewController>();
  // Without a parent document, or with one that has no docID, an empty string is sent as the
  // parent.
  browser::sendNewFolder(
      KMCreateFolderRequest::initWithGNS_folderName(parentDoc_ ? parentDoc_->docID().value_or("") : "", name),
      KMTransferAnswers::table().row(TransferAnswers::kFolderCreation), [weak] {
        // The folder is listed again from the server instead of a row being added here, so the new
        // folder appears under the name the server gave it.
        if (auto screen = weak.lock()) screen->downRefreshTriggered(nullptr);
      });
}

// ---------------------------------------------------------------- the spreadsheet

void yvCategoryTableViewController::selectedDirozorododu() {
  // Blocks the calling thread until the request has ended, so it must not be called on the main
  // thread. The request is stored on the screen before it starts, so it can be reached there while
  // it runs.
  auto request = std::make_shared<KMGetExtAppInfoRequest>();
  setGetExtAppInfoRequest(request);
  auto ended = std::make_shared<ns::Semaphore>(0);
  // Only http and https addresses are opened; a cancelled request is not
  // reported.
  request->startWithCompletion([ended] { ended->signal(); });
  // The wait has no time limit: it relies on the completion being called for every outcome,
  // failure and cancelling included.
  ended->wait();
}

// ---------------------------------------------------------------- permission

bool yvCategoryTableViewController::mayUploadHere() {
  // The answer is returned directly, so the callers can open a picker right after it. A folder
  // without a docID is passed as an empty optional here, while createFolderNamed sends an empty
  // string.
  return browser::mayUploadInto<KMAuthorityCheckRequest>(moreParts(), parentDoc_ ? parentDoc_->docID() : std::nullopt,
                                                     KMTransferAnswers::table().row(TransferAnswers::kUploadPermission));
}

// ---------------------------------------------------------------- the pickers

void yvCategoryTableViewController::showCamera() {
  auto picker = std::make_shared<yvImagePickerViewController>();
  picker->setSourceType(ui::ImagePickerControllerSourceType::Camera);
  picker->setDelegate(
      std::static_pointer_cast<ui::ImagePickerControllerDelegate>(sharedAs<yvCategoryTableViewController>()));
  picker->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
  // The store keeps the picker as well, so it can be reached from outside this screen.
  KMData::sharedInstance()->setImagePicker(picker);
  presentViewController_animated_completion(picker, true, nullptr);
  // Comes after the presentation and is given the picker, so the check can act on a camera that is
  // already up.
  browser::checkCameraAccess(moreParts(), picker, false);
}

void yvCategoryTableViewController::showAlbum() {
  auto picker = std::make_shared<openAssetsPickerController>();
  picker->setMaximumNumberOfSelection(kMostAssetsPerPick);
  picker->setAssetsFilter(AssetsFilter::AllAssets);
  // The picker has two delegates, both this screen: this one receives the chosen assets, and the
  // one set by setDelegate below receives the navigation callbacks that set the status bar.
  picker->setAssetsPickerDelegate(
      std::static_pointer_cast<openAssetsPickerControllerDelegate>(sharedAs<yvCategoryTableViewController>()));
  picker->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
  picker->setDelegate(
      std::static_pointer_cast<ui::NavigationControllerDelegate>(sharedAs<yvCategoryTableViewController>()));
  KMData::sharedInstance()->setAssetsPickerController(picker);
  std::weak_ptr<yvCategoryTableViewController> weak = sharedAs<yvCategoryTableViewController>();
  // Only queued, so on the main thread the cover and the access alert below are prepared before
  // the picker appears.
  ns::DispatchQueue::main()->async([weak, picker] {
    if (auto screen = weak.lock()) screen->presentViewController_animated_completion(picker, true, nullptr);
  });
  if (!morePhotoAccessRefused()) return;
  // The album's content stays covered under its top bar.
  browser::coverRefusedAlbum(*picker->view());
  // The alert must not keep the picker alive; if the picker has already gone, the button does
  // nothing more.
  std::weak_ptr<openAssetsPickerController> weakPicker = picker;
  browser::showAccessAlert(moreParts(), "无法打开相册", "请在设备的“设置-隐私-照片”选项中，允许%@访问你的相册。", [weakPicker] {
    if (auto shown = weakPicker.lock()) shown->dismissViewControllerAnimated_completion(true, nullptr);
  });
}

void yvCategoryTableViewController::navigationController_willShowViewController_animated(
    ui::NavigationController& navigationController, const ui::ViewControllerPtr&, bool) {
  // In UIKit the camera picker is a navigation controller too and reports to its delegate in the
  // same way. The cast lets only the album picker change the status bar.
  if (!dynamic_cast<openAssetsPickerController*>(&navigationController)) return;
  auto& app = ui::Application::sharedApplication();
  app.setStatusBarHidden(false);
  // DarkContent exists from iOS 13 on, where Default follows the light or dark appearance. Before
  // that, Default itself means dark text.
  app.setStatusBarStyle_animated(
      systemMajorVersion() >= 13 ? ui::StatusBarStyle::DarkContent : ui::StatusBarStyle::Default, false);
}

// atoi stops at the first character that is not a digit, so "12.4.1" gives 12 and "13.0" gives 13.
// Text that does not start with a number gives 0 and counts as an old system.
int yvCategoryTableViewController::systemMajorVersion() {
  return std::atoi(ui::Device::currentDevice().systemVersion().c_str());
}
