// The old browser's more menu: a new folder in the folder shown, a photo
// taken or photos and videos from the album uploaded into it (after the
// create permission), and the outside spreadsheet the server may offer.
#include "common/SingleAlertView.h"
#include "common/browser/FolderScreenViews.h"
#include "common/browser/RenameChecks.h"
#include "common/errors/TextPlaceholders.h"
#include "common/model/FolderStructEntities.h"
#include "oldgen/requests/account/KMGetExtAppInfoRequest.h"
#include "oldgen/requests/entries/KMCreateFolderRequest.h"
#include "oldgen/requests/sharing/KMAuthorityCheckRequest.h"
#include "oldgen/screens/browser/yvCategoryTableViewController.h"
#include "oldgen/screens/pickers/yvImagePickerViewController.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/media/CaptureDevice.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Screen.h"

namespace {

constexpr double kLateMessage = 0.6;
constexpr std::int64_t kCreatePermission = 8;
constexpr std::int64_t kMostAssetsPerPick = 100000;

std::string moreText(std::string_view key) { return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key); }

void moreToast(const std::string& key, const char* face) {
  KMData::sharedInstance()->createMyDefineViewWithTitle_image(key, face);
}

int moreNetworkStatus() {
  return static_cast<int>(kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus());
}

// Prepared now, shown by a second step on the main queue.
void moreShowAlert(const std::string& title, const std::optional<std::string>& message, const std::string& cancel,
               const std::optional<std::string>& other, SingleAlertViewCore::Block block) {
  auto alerts = SingleAlertView::sharedAlertView();
  alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
      moreText(title), message, moreText(cancel), other ? std::optional<std::string>(moreText(*other)) : std::nullopt,
      std::move(block));
  ns::DispatchQueue::main()->async([alerts] { alerts->show(); });
}

void moreOpenSettingsWhenPossible() {
  auto& app = ui::Application::sharedApplication();
  if (app.canOpenURL(ui::UIApplicationOpenSettingsURLString)) app.openURL(ui::UIApplicationOpenSettingsURLString);
}

std::string moreApplicationName() {
  auto store = KMData::sharedInstance();
  const ns::Value name = store->OEMConfig().get("KAppName");
  if (name.isString() && !name.string().empty()) return name.string();
  return store->getLocalizableStringForKey_withTable("Corvane");
}

// "无法打开相机" / "无法打开相册" with the way to the settings; "取消" runs
// onCancel.
void moreAccessAlert(const std::string& title, const std::string& messageKey, std::function<void()> onCancel) {
  moreShowAlert(title, fillTextPlaceholders(moreText(messageKey), {moreApplicationName()}), "取消", "去设置",
            [onCancel = std::move(onCancel)](const std::shared_ptr<ui::AlertView>&, std::int64_t index) {
              if (index == 1)
                moreOpenSettingsWhenPossible();
              else if (onCancel)
                onCancel();
            });
}

bool morePhotoAccessRefused() {
  const ph::AuthorizationStatus status = ph::AssetsLibrary::authorizationStatus();
  return status == ph::AuthorizationStatus::Restricted || status == ph::AuthorizationStatus::Denied;
}

}  // namespace

// ---------------------------------------------------------------- the menu

void yvCategoryTableViewController::moreButtonItemTapped(const std::shared_ptr<ui::Button>&) {
  auto store = KMData::sharedInstance();
  if (store->isDeleting()) return;
  // Its answer shapes later menus only.
  store->checkDirozorododuFlag();
  if (browser::foldOpenPullDown(myDefineMenuView_)) return;
  const browser::MoreMenuItems items = browser::moreMenuItems(
      store->enable_dirozorododuFlag(), [](const std::string& key) { return moreText(key); });
  myDefineMenuView_ = std::make_shared<MyDefineView>();
  myDefineMenuView_->creatPullDownMenuImage_title_frame_withSuperView_delegate(
      items.images, items.titles, view()->frame(), view(),
      std::static_pointer_cast<MyDefinePullDownMenuDelegate>(sharedAs<yvCategoryTableViewController>()));
}

void yvCategoryTableViewController::didSelectedButtonMenuItemAtIndex_withBtn(std::int64_t index,
                                                                            const std::shared_ptr<ui::Button>&) {
  switch (index) {
    case 0: {
      std::weak_ptr<yvCategoryTableViewController> weak = sharedAs<yvCategoryTableViewController>();
      auto alerts = SingleAlertView::sharedAlertView();
      alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
          moreText("新建文件夹"), std::nullopt, moreText("取消"), moreText("新建"),
          [weak](const std::shared_ptr<ui::AlertView>& alert, std::int64_t button) {
            if (auto screen = weak.lock()) screen->newFolderChosen(alert, button);
          });
      ns::DispatchQueue::main()->async([alerts] {
        if (auto alert = alerts->alert()) alert->setAlertViewStyle(ui::AlertViewStyle::PlainTextInput);
        alerts->show();
      });
      break;
    }
    case 1:
      if (mayUploadHere()) {
        showCamera();
        KMData::sharedInstance()->setIsTakePhoto(true);
      }
      break;
    case 2:
      if (mayUploadHere()) showAlbum();
      break;
    case 3: {
      if (moreNetworkStatus() == kit::kNetworkNotReachable) {
        moreToast("网络连接失败", "哭脸");
        break;
      }
      auto hud = makeHud(moreText("加载中..."));
      std::weak_ptr<yvCategoryTableViewController> weak = sharedAs<yvCategoryTableViewController>();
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
  myDefineMenuView_.reset();
}

// ---------------------------------------------------------------- new folder

void yvCategoryTableViewController::newFolderChosen(const std::shared_ptr<ui::AlertView>& alert, std::int64_t index) {
  if (index == 0) return;
  auto field = alert ? alert->textFieldAtIndex(0) : nullptr;
  // Taken as typed: surrounding spaces stay.
  const std::string name = field ? field->text() : std::string();
  if (auto refusal =
          browser::newFolderRefusal(name, browser::kOldNewFolderLongestUnits, browser::kOldNewFolderTooLongText)) {
    const browser::NewFolderRefusal late = *refusal;
    ns::DispatchQueue::main()->after(kLateMessage, [late] {
      if (late.asAlert)
        moreShowAlert(browser::kNewFolderFailedTitle, moreText(late.key), "确定", std::nullopt, nullptr);
      else
        moreToast(late.key, "哭脸");
    });
    return;
  }
  std::weak_ptr<yvCategoryTableViewController> weak = sharedAs<yvCategoryTableViewController>();
  ns::DispatchQueue::main()->after(kLateMessage, [weak, name] {
    if (auto screen = weak.lock()) screen->createFolderNamed(name);
  });
}

// The server keeps both when the name is taken ("ondup" 2).
void yvCategoryTableViewController::createFolderNamed(const std::string& name) {
  auto request =
      KMCreateFolderRequest::initWithGNS_folderName(parentDoc_ ? parentDoc_->docID().value_or("") : "", name);
  auto built = request->sendRequestNativeSync();
  if (!built) return;
  std::weak_ptr<yvCategoryTableViewController> weak = sharedAs<yvCategoryTableViewController>();
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::nullopt, std::nullopt,
      [weak, request](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        if (RequestOutcome{data, response, error}.isSuccess()) {
          ns::DispatchQueue::main()->async([weak] {
            if (auto screen = weak.lock()) screen->downRefreshTriggered(nullptr);
          });
          return;
        }
        request->checkDataException_withResponse_withError(data, response, error);
      });
}

// ---------------------------------------------------------------- the spreadsheet

void yvCategoryTableViewController::selectedDirozorododu() {
  auto request = std::make_shared<KMGetExtAppInfoRequest>();
  setGetExtAppInfoRequest(request);
  auto ended = std::make_shared<ns::Semaphore>(0);
  // Only http and https addresses are opened; a cancelled request is not
  // reported.
  request->startWithCompletion([ended] { ended->signal(); });
  ended->wait();
}

// ---------------------------------------------------------------- permission

bool yvCategoryTableViewController::mayUploadHere() {
  auto check = KMAuthorityCheckRequest::initWithGNS_withPerm_withFlag_withDocRelation(
      parentDoc_ ? parentDoc_->docID() : std::nullopt, kCreatePermission, std::string("upload"), nullptr);
  const std::optional<ns::Value> answer = check->sendRequestNativeSyncResult();
  // The check told the user about a failure itself.
  if (!answer || !answer->isDictionary()) return false;
  const ns::Value& result = answer->dictionary().get("result");
  if (!result.isNumber()) return false;
  if (result.integerValue() == 0) return true;
  moreToast("上传失败，您的访问权限不足", "哭脸");
  return false;
}

// ---------------------------------------------------------------- the pickers

void yvCategoryTableViewController::showCamera() {
  auto picker = std::make_shared<yvImagePickerViewController>();
  picker->setSourceType(ui::ImagePickerControllerSourceType::Camera);
  picker->setDelegate(
      std::static_pointer_cast<ui::ImagePickerControllerDelegate>(sharedAs<yvCategoryTableViewController>()));
  picker->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
  KMData::sharedInstance()->setImagePicker(picker);
  presentViewController_animated_completion(picker, true, nullptr);
  std::weak_ptr<ui::ImagePickerController> weakPicker = picker;
  auto dismissPicker = [weakPicker] {
    if (auto shown = weakPicker.lock()) shown->dismissViewControllerAnimated_completion(true, nullptr);
  };
  switch (media::CaptureDevice::authorizationStatusForMediaType(media::kMediaTypeVideo)) {
    case media::AuthorizationStatus::Restricted:
    case media::AuthorizationStatus::Denied:
      moreAccessAlert("无法打开相机", "请在设备的“设置-隐私-相机”选项中，允许%@访问你的相机。", dismissPicker);
      return;
    case media::AuthorizationStatus::NotDetermined:
      media::CaptureDevice::requestAccessForMediaType_completionHandler(
          media::kMediaTypeVideo, [dismissPicker](bool granted) {
            if (!granted) ns::DispatchQueue::main()->async(dismissPicker);
          });
      return;
    default:
      return;
  }
}

void yvCategoryTableViewController::showAlbum() {
  auto picker = std::make_shared<openAssetsPickerController>();
  picker->setMaximumNumberOfSelection(kMostAssetsPerPick);
  picker->setAssetsFilter(AssetsFilter::AllAssets);
  picker->setAssetsPickerDelegate(
      std::static_pointer_cast<openAssetsPickerControllerDelegate>(sharedAs<yvCategoryTableViewController>()));
  picker->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
  picker->setDelegate(
      std::static_pointer_cast<ui::NavigationControllerDelegate>(sharedAs<yvCategoryTableViewController>()));
  KMData::sharedInstance()->setAssetsPickerController(picker);
  std::weak_ptr<yvCategoryTableViewController> weak = sharedAs<yvCategoryTableViewController>();
  ns::DispatchQueue::main()->async([weak, picker] {
    if (auto screen = weak.lock()) screen->presentViewController_animated_completion(picker, true, nullptr);
  });
  if (!morePhotoAccessRefused()) return;
  // The album's content stays covered under its top bar.
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  auto cover = ui::View::create(ui::RectMake(0, 64, screen.width(), screen.height() - 64));
  cover->setBackgroundColor(ui::Color::whiteColor());
  picker->view()->addSubview(cover);
  std::weak_ptr<openAssetsPickerController> weakPicker = picker;
  moreAccessAlert("无法打开相册", "请在设备的“设置-隐私-照片”选项中，允许%@访问你的相册。", [weakPicker] {
    if (auto shown = weakPicker.lock()) shown->dismissViewControllerAnimated_completion(true, nullptr);
  });
}

void yvCategoryTableViewController::navigationController_willShowViewController_animated(
    ui::NavigationController& navigationController, const ui::ViewControllerPtr&, bool) {
  if (!dynamic_cast<openAssetsPickerController*>(&navigationController)) return;
  auto& app = ui::Application::sharedApplication();
  app.setStatusBarHidden(false);
  app.setStatusBarStyle_animated(
      systemMajorVersion() >= 13 ? ui::StatusBarStyle::DarkContent : ui::StatusBarStyle::Default, false);
}

int yvCategoryTableViewController::systemMajorVersion() {
  return std::atoi(ui::Device::currentDevice().systemVersion().c_str());
}
