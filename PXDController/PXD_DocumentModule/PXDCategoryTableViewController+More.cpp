// The folder screen's more menu: a new folder in the folder shown, a photo
// taken with the camera or photos and videos from the album uploaded into
// it, and the online spreadsheet the server may offer. An upload that meets
// mobile data waits, parked, for the prompt's "continue".
#include "PXDController/PXD_DocumentModule/PXDCategoryTableViewController.h"

#include <filesystem>

#include "PXDController/PXD_DocumentModule/PXDDocumentTexts.h"
#include "common/views/PXDSingleAlertView.h"
#include "common/browser/FolderScreenViews.h"
#include "common/browser/MoreMenuSteps.h"
#include "common/browser/RenameChecks.h"
#include "common/model/FolderStructEntities.h"
#include "common/router/ModuleRouter.h"
#include "newgen/requests/account/PXDGetExtAppInfoRequest.h"
#include "newgen/requests/entry/PXDCreateFolderRequest.h"
#include "newgen/requests/sharing/PXDAuthorityCheckRequest.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/uikit/AlertView.h"
#include "platform/uikit/Application.h"
#include "newgen/transfer/PXDTransferAnswers.h"

namespace {

constexpr std::int64_t kMostAssetsPerPick = 100000;
// Serves both as the title an existing album must match exactly and as the title of a new one, so
// changing it starts a second album beside the old one.
constexpr const char* kCameraAlbumTitle = "Corvane";

std::string text(const std::string& key) { return pxddocument::localized(key); }

// Read afresh on each call, since the network can change between picking and uploading. The cast
// to int lets callers switch on the kit constants.
int networkStatus() {
  return static_cast<int>(kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus());
}

void toast(const std::string& key, const char* face) {
  PXDData::sharedInstance()->createMyDefineViewWithTitle_image(key, face);
}

browser::MoreMenuParts moreParts() { return {PXDData::sharedInstance(), PXDSingleAlertView::sharedAlertView()}; }

// Prepared now, shown by a second step on the main queue.
void showAlert(const std::string& title, const std::string& message, const std::string& cancel,
               const std::optional<std::string>& other, SingleAlertViewCore::Block block) {
  browser::showMoreMenuAlert(moreParts(), title, message, cancel, other, std::move(block));
}

void photoAccessAlert(std::function<void()> onCancel) {
  // Always queued, even from the main queue. In showAlbum this puts the alert behind the picker's
  // presentation, which was queued just before it.
  ns::DispatchQueue::main()->async([onCancel = std::move(onCancel)] {
    browser::showAccessAlert(moreParts(), "无法打开相册", "请在设备的“设置-隐私-照片”选项中，允许%@访问你的相册。",
                             onCancel);
  });
}

// Only an explicit refusal counts. A user who has not been asked yet is not refused, so the flow
// goes on.
bool photoAccessRefused() {
  const ph::AuthorizationStatus status = ph::PhotoLibrary::authorizationStatus();
  return status == ph::AuthorizationStatus::Restricted || status == ph::AuthorizationStatus::Denied;
}

// Inserts the record but does not save it. Call it inside the context's performBlockAndWait and
// save there afterwards. It returns null when the inserted object is not a DocUpload. The data
// size is not set here.
std::shared_ptr<DocUpload> newUploadRecord(const std::shared_ptr<cd::ManagedObjectContext>& context,
                                           const ph::Asset& asset, const std::optional<std::string>& parentID) {
  auto record = std::dynamic_pointer_cast<DocUpload>(
      cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(DocUpload::kEntityName, context));
  if (!record) return nullptr;
  record->setDocName(asset.fileName);
  record->setParentDocID(parentID);
  // Not a path: this is the photo library's identifier for the asset, the same value that is given
  // to addNoWifiLimitTask for uploads allowed on mobile data.
  record->setFileUrl(asset.localIdentifier);
  record->setStatus(0);
  record->setUploadDate(ns::Date::date());
  record->setFileDate(asset.creationDate);
  return record;
}

// The record's size once the photo library has told it; a size it cannot
// tell is left to the transfer engine.
void fillSizeFromLibrary(const std::shared_ptr<DocUpload>& record, const ph::Asset& asset) {
  // The library can answer long after the caller has saved and returned, so the closure keeps the
  // record alive, goes back through the context's own queue and saves again for this one value.
  auto write = [record](std::int64_t size) {
    auto context = PXDData::sharedInstance()->coreDataOperator()->managedObjectContext();
    context->performBlockAndWait([&] {
      record->setDataSize(size);
      context->save();
    });
  };
  if (asset.mediaType == ph::AssetMediaType::Image) {
    ph::ImageManager::defaultManager()->requestImageDataForAsset_resultHandler(
        asset, [write](std::optional<ns::Data> data) {
          if (data) write(static_cast<std::int64_t>(data->size()));
        });
    return;
  }
  // Anything that is neither image nor video keeps its size unset.
  if (asset.mediaType != ph::AssetMediaType::Video) return;
  // An ordinary video resolves to one file whose length can be read from disk. A high-frame-rate
  // video is commonly delivered as a composition without a single file behind it, so it skips this
  // branch and is measured by its resource below.
  if ((asset.mediaSubtypes & ph::subtype::videoHighFrameRate) == 0) {
    ph::ImageManager::defaultManager()->requestAVAssetForVideo_resultHandler(
        asset, [write](std::shared_ptr<ph::URLAsset> file) {
          if (!file) return;
          // The error_code form keeps file_size from throwing inside a library callback; on
          // failure nothing is written.
          std::error_code error;
          const auto size = std::filesystem::file_size(file->path(), error);
          if (!error) write(static_cast<std::int64_t>(size));
        });
    return;
  }
  // A slow-motion video: the bytes of its video resource, counted as they come.
  for (const ph::AssetResource& resource : ph::AssetResourceManager::assetResourcesForAsset(asset)) {
    if (resource.type != ph::AssetResourceType::Video) continue;
    // Shared by the two handlers, which run after this function has returned. Chunks of 65536,
    // 65536 and 1000 bytes add up to 132072, written once at completion. An error discards the
    // partial sum, so a truncated size is never stored.
    auto total = std::make_shared<std::int64_t>(0);
    ph::AssetResourceManager::defaultManager()->requestDataForAssetResource_options_dataReceivedHandler_completionHandler(
        resource, nullptr, [total](const ns::Data& chunk) { *total += static_cast<std::int64_t>(chunk.size()); },
        [total, write](ns::ErrorPtr error) {
          if (!error) write(*total);
        });
    // Stops at the first video resource; going on would start another count that writes to the
    // same record.
    return;
  }
}

}  // namespace

// ---------------------------------------------------------------- the menu

void PXDCategoryTableViewController::moreButtonItemTapped(const std::shared_ptr<ui::Button>&) {
  auto store = PXDData::sharedInstance();
  if (store->isDeleting()) return;
  // Loaded once per sign-in; its answer shapes later menus only.
  store->checkChaoGiBiaoGe([](bool) {});
  // A tap while the menu is open only folds it. Without this return a second menu would be built
  // over the first.
  if (browser::foldOpenPullDown(myDefineMenuView_)) return;
  const browser::MoreMenuItems items = browser::moreMenuItems(
      store->enable_dirozorododuFlag(), [](const std::string& key) { return text(key); });
  myDefineMenuView_ = std::make_shared<PXDMyDefineView>();
  myDefineMenuView_->creatPullDownMenuImage_title_frame_withSuperView_delegate(
      items.images, items.titles, view()->frame(), view(),
      std::static_pointer_cast<PXDMyDefinePullDownMenuDelegate>(sharedAs<PXDCategoryTableViewController>()));
}

// The index is the position in the list that moreMenuItems built, so the cases here must keep the
// same order as that list. Every case leaves by break, not return, so that the menu reference is
// dropped at the end, for unknown indexes too.
void PXDCategoryTableViewController::didSelectedButtonMenuItemAtIndex_withBtn(std::int64_t index,
                                                                              const std::shared_ptr<ui::Button>&) {
  switch (index) {
    case 0: {
      // The alert may be answered after the user has left the screen. The weak pointer lets the
      // screen go, and the answer is then ignored.
      std::weak_ptr<PXDCategoryTableViewController> weak = sharedAs<PXDCategoryTableViewController>();
      browser::askNewFolderName(moreParts(), [weak](const std::shared_ptr<ui::AlertView>& alert, std::int64_t button) {
        if (auto screen = weak.lock()) screen->newFolderChosen(alert, button);
      });
      break;
    }
    case 1:
    case 2: {
      // Permission is asked before the camera or the album opens, so a user who may not upload
      // here is stopped before picking anything.
      if (!mayUploadHere()) break;
      if (index == 1) {
        showCamera();
        PXDData::sharedInstance()->setIsTakePhoto(true);
      } else {
        showAlbum();
      }
      break;
    }
    case 3:
      if (networkStatus() == kit::kNetworkNotReachable) {
        toast("网络连接失败", "哭脸");
        break;
      }
      hud_ = makeHud(text("加载中..."));
      {
        // Queued so that this handler returns and the HUD can appear before the request starts.
        // The strong reference keeps the screen alive until the block has run.
        auto self = sharedAs<PXDCategoryTableViewController>();
        ns::DispatchQueue::main()->async([self] { self->selectedDirozorododu(); });
      }
      break;
    default:
      break;
  }
  myDefineMenuView_.reset();
}

// ---------------------------------------------------------------- new folder

void PXDCategoryTableViewController::newFolderChosen(const std::shared_ptr<ui::AlertView>& alert, std::int64_t index) {
  // The shared helper judges the button and the typed name, including the length limit passed to
  // it. createFolderNamed runs only when the helper calls back with a name.
  std::weak_ptr<PXDCategoryTableViewController> weak = sharedAs<PXDCategoryTableViewController>();
  browser::newFolderAnswered(moreParts(), alert, index, browser::kNewFolderLongestUnits, browser::kNewFolderTooLongText,
                             [weak](const std::string& name) {
                               if (auto screen = weak.lock()) screen->createFolderNamed(name);
                             });
}

// The server settles a name taken already (it keeps both), so nothing is
// checked here.
void PXDCategoryTableViewController::createFolderNamed(const std::string& name) {
  // The server may answer after the screen is gone; the refresh is then simply skipped.
  std::weak_ptr<PXDCategoryTableViewController> weak = sharedAs<PXDCategoryTableViewController>();
  // The new folder shows through the listing.
  browser::sendNewFolder(
      PXDCreateFolderRequest::initWithGNS_folderName(parentDoc_ ? parentDoc_->docID().value_or("") : "", name),
      PXDTransferAnswers::table().row(TransferAnswers::kFolderCreation), [weak] {
        if (auto screen = weak.lock()) screen->downRefreshTriggered(nullptr);
      });
}

// ---------------------------------------------------------------- the spreadsheet

void PXDCategoryTableViewController::selectedDirozorododu() {
  // Kept in a member so that the request outlives this call. A second call replaces the one held.
  // The completion carries no result and only takes down the HUD that the menu put up.
  getExtAppInfoRequest_ = std::make_shared<PXDGetExtAppInfoRequest>();
  std::weak_ptr<PXDCategoryTableViewController> weak = sharedAs<PXDCategoryTableViewController>();
  getExtAppInfoRequest_->startWithCompletion([weak] {
    if (auto screen = weak.lock()) screen->hudDismiss();
  });
}

// ---------------------------------------------------------------- permission

bool PXDCategoryTableViewController::mayUploadHere() {
  // Called when the menu item is chosen and again just before upload records are written, because
  // picking, or waiting at the mobile-data prompt, can leave a long gap between the two. The
  // parent is passed as nullopt when the screen has none.
  return browser::mayUploadInto<PXDAuthorityCheckRequest>(moreParts(), parentDoc_ ? parentDoc_->docID() : std::nullopt,
                                                     PXDTransferAnswers::table().row(TransferAnswers::kUploadPermission));
}

// ---------------------------------------------------------------- camera

void PXDCategoryTableViewController::showCamera() {
  auto picker = ModuleRouter::sharedInstance().Action_PXDImagePickerViewController();
  if (!picker) return;
  picker->setSourceType(ui::ImagePickerControllerSourceType::Camera);
  picker->setDelegate(std::static_pointer_cast<ui::ImagePickerControllerDelegate>(sharedAs<PXDCategoryTableViewController>()));
  picker->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
  presentViewController_animated_completion(picker, true, nullptr);
  cameraPicker_ = picker;
  browser::checkCameraAccess(moreParts(), picker, true);
}

// The photo travels through the photo library rather than straight to the upload: it is saved as
// an asset, found again by its identifier, checked for iCloud, and only then given to
// startUploadWithPHAsset. Upload records refer to assets by identifier, so an image that was never
// saved would have nothing to point to.
void PXDCategoryTableViewController::imagePickerController_didFinishPickingMediaWithInfo(
    ui::ImagePickerController& picker, const ui::ImagePickerMediaInfo& info) {
  PXDData::sharedInstance()->setShouldShowNotRealNameExpWhenUpload(true);
  picker.dismissViewControllerAnimated_completion(true, nullptr);
  cameraPicker_.reset();
  if (networkStatus() == kit::kNetworkNotReachable) {
    toast("网络连接失败", "哭脸");
    return;
  }
  ui::ImagePtr photo = info.originalImage;
  if (!photo) return;
  if (photoAccessRefused()) {
    photoAccessAlert(nullptr);
    return;
  }
  // Carries the new asset's identifier from the change block to the completion block. Both run
  // after this method has returned, so a local variable would not do.
  auto created = std::make_shared<std::string>();
  std::weak_ptr<PXDCategoryTableViewController> weak = sharedAs<PXDCategoryTableViewController>();
  ph::PhotoLibrary::sharedPhotoLibrary()->performChanges_completionHandler(
      [photo, created](ph::ChangeRequest& changes) {
        // Stays empty until an album with the title is found. For the first photo nothing matches
        // and the album is created within the same change; for later photos the loop finds it and
        // stops. Asset, album and membership therefore succeed or fail together.
        std::string album;
        for (const ph::AssetCollection& collection : ph::AssetCollection::fetchAssetCollectionsWithType_subtype_options(
                 ph::AssetCollectionType::Album, ph::AssetCollectionSubtype::AlbumRegular))
          if (collection.localizedTitle == kCameraAlbumTitle) {
            album = collection.localIdentifier;
            break;
          }
        if (album.empty()) album = changes.creationRequestForAssetCollectionWithTitle(kCameraAlbumTitle);
        *created = changes.creationRequestForAssetFromImage(photo);
        changes.addAssets_toAssetCollection({*created}, album);
      },
      [weak, created](bool success, ns::ErrorPtr error) {
        if (!success) {
          ns::Log("the photo taken was not saved in the photo library: " + (error ? error->localizedDescription() : ""));
          return;
        }
        // The photo this block made, whatever else the albums hold.
        auto asset = ph::PhotoLibrary::sharedPhotoLibrary()->assetWithLocalIdentifier(*created);
        if (!asset) return;
        // The image bytes are ignored. The request is made for its result info, which tells
        // whether the photo is held in iCloud and not on the device.
        ph::ImageManager::defaultManager()->requestImageDataForAsset_options_resultHandler(
            *asset, nullptr, [weak, asset](std::optional<ns::Data>, const ph::ImageResultInfo& result) {
              if (result.inCloud) {
                ns::DispatchQueue::main()->async([] {
                  showAlert("无法执行拍摄上传",
                            text("可能iCloud照片图库正在同步，请在设备的“设置—照片/相机”选项中关闭iCloud照片图库或稍后再试"),
                            "好", std::nullopt, nullptr);
                });
                return;
              }
              // Photo library callbacks are not bound to the main queue, while the next step
              // changes the screen's fields and may show the prompt.
              ns::DispatchQueue::main()->async([weak, asset] {
                if (auto screen = weak.lock()) screen->startUploadWithPHAsset(*asset);
              });
            });
      });
}

// Without a network this ends silently, on Wi-Fi the upload starts at once, and any other status
// parks the asset and shows the prompt. The upload then resumes in transPointViewSelectContinue.
void PXDCategoryTableViewController::startUploadWithPHAsset(const ph::Asset& asset) {
  switch (networkStatus()) {
    case kit::kNetworkNotReachable:
      return;
    case kit::kNetworkReachableViaWiFi:
      uploadWithPHAsset(asset);
      return;
    default:
      // The type the prompt will use, set before it is shown: 0 when the user allows transfers on
      // Wi-Fi only, 1 otherwise.
      setTransType(PXDData::sharedInstance()->sWifiOnly() ? 0 : 1);
      // At most one upload may be parked. transPointViewSelectContinue looks at the album pick
      // first, so an old one left here would be uploaded in place of this photo.
      albumPick_.reset();
      albumAssets_.clear();
      camreaAssets_ = asset;
      showTransPointView();
      return;
  }
}

void PXDCategoryTableViewController::uploadWithPHAsset(const ph::Asset& asset) {
  if (!mayUploadHere()) return;
  auto context = PXDData::sharedInstance()->coreDataOperator()->managedObjectContext();
  const std::optional<std::string> parentID = parentDoc_ ? parentDoc_->docID() : std::nullopt;
  // The call blocks until the block has run, which is what allows the captures by reference. The
  // record has to be created and saved on the context's own queue.
  context->performBlockAndWait([&] {
    if (!newUploadRecord(context, asset, parentID)) return;
    // The permission for mobile data is good for one use: it is tied to this asset's identifier
    // and cleared, so that the next upload has to ask again.
    if (isNoWiFiLimit()) {
      PXDData::addNoWifiLimitTask(asset.localIdentifier);
      setIsNoWiFiLimit(false);
    }
    context->save();
  });
  uploadsAdded();
}

// Both callers save the context first, so the records are already stored when the upload run is
// started on another queue. If that queue is missing, the records stay and the user still gets the
// toast.
void PXDCategoryTableViewController::uploadsAdded() {
  if (auto queue = ModuleRouter::sharedInstance().PXDTransfer_GetUpQueue())
    queue->async([] { PXDData::getIsUploadingAndStartUpload(); });
  else
    ns::Log("the transfer screen's upload queue is not there: the uploads wait for the next start");
  toast("已添加到上传列表", "笑脸");
  ModuleRouter::sharedInstance().PXDTransfer_IsShowFlagOfDownloadAndUpload();
}

// ---------------------------------------------------------------- album

void PXDCategoryTableViewController::showAlbum() {
  auto picker = PXDopenAssetsPickerController::init();
  picker->setMaximumNumberOfSelection(kMostAssetsPerPick);
  picker->setAssetsPickerDelegate(
      std::static_pointer_cast<PXDopenAssetsPickerControllerDelegate>(sharedAs<PXDCategoryTableViewController>()));
  picker->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
  std::weak_ptr<PXDCategoryTableViewController> weak = sharedAs<PXDCategoryTableViewController>();
  // The block owns the picker until it runs, but not the screen: if the screen has gone by then,
  // nothing is presented and the picker is released.
  ns::DispatchQueue::main()->async([weak, picker] {
    if (auto screen = weak.lock()) screen->presentViewController_animated_completion(picker, true, nullptr);
  });
  if (!photoAccessRefused()) return;
  // The album's content stays covered until the user closes it.
  browser::coverRefusedAlbum(*picker->view());
  // The alert's cancel handler must not keep the picker alive. If it was closed some other way in
  // the meantime, cancelling does nothing more.
  std::weak_ptr<PXDopenAssetsPickerController> weakPicker = picker;
  photoAccessAlert([weakPicker] {
    if (auto shown = weakPicker.lock()) shown->dismissViewControllerAnimated_completion(true, nullptr);
  });
}

// Called before a navigation controller shows a screen. It brings the status bar back with dark
// content whatever the previous screen had set.
void PXDCategoryTableViewController::navigationController_willShowViewController_animated(ui::NavigationController&,
                                                                                         const ui::ViewControllerPtr&,
                                                                                         bool) {
  auto& app = ui::Application::sharedApplication();
  app.setStatusBarHidden(false);
  app.setStatusBarStyle(ui::StatusBarStyle::DarkContent);
}

// The picker is dismissed only when the upload really starts. Offline, or under the mobile-data
// prompt, it stays up and the user's choice is not lost.
void PXDCategoryTableViewController::assetsPickerController_didFinishPickingAssets(
    PXDopenAssetsPickerController& picker, const std::vector<ph::Asset>& assets) {
  PXDData::sharedInstance()->setShouldShowNotRealNameExpWhenUpload(true);
  auto shown = picker.sharedAs<PXDopenAssetsPickerController>();
  switch (networkStatus()) {
    case kit::kNetworkNotReachable:
      toast("网络连接失败", "哭脸");
      return;
    case kit::kNetworkReachableViaWiFi:
      startUploadAssetPickerWithController_Assets(shown, assets);
      return;
    default:
      // The picker stays up under the prompt.
      setTransType(PXDData::sharedInstance()->sWifiOnly() ? 0 : 1);
      // A non-null albumPick_ is also the mark that an album upload is parked, which is why the
      // camera's asset is cleared beside it.
      albumPick_ = shown;
      albumAssets_ = assets;
      camreaAssets_.reset();
      showTransPointView();
      return;
  }
}

void PXDCategoryTableViewController::startUploadAssetPickerWithController_Assets(
    const std::shared_ptr<PXDopenAssetsPickerController>& picker, const std::vector<ph::Asset>& assets) {
  // Dismissed before the checks below, so an empty pick or a refused permission still closes the
  // picker.
  if (picker) picker->dismissViewControllerAnimated_completion(true, nullptr);
  if (assets.empty()) return;
  if (!mayUploadHere()) return;
  auto context = PXDData::sharedInstance()->coreDataOperator()->managedObjectContext();
  const std::optional<std::string> parentID = parentDoc_ ? parentDoc_->docID() : std::nullopt;
  // Only assets whose record was really created are kept, so the size step never meets a null
  // record.
  std::vector<std::pair<std::shared_ptr<DocUpload>, ph::Asset>> written;
  context->performBlockAndWait([&] {
    // Read once for the whole batch and cleared after the loop. With three assets, three
    // identifiers are registered and the flag is reset once; clearing it inside the loop would
    // leave the second and third without the permission.
    const bool onMobileData = isNoWiFiLimit();
    for (const ph::Asset& asset : assets) {
      auto record = newUploadRecord(context, asset, parentID);
      if (!record) continue;
      written.emplace_back(record, asset);
      if (onMobileData) PXDData::addNoWifiLimitTask(asset.localIdentifier);
    }
    if (onMobileData) setIsNoWiFiLimit(false);
    context->save();
  });
  // The sizes come from the photo library's own queues.
  for (const auto& [record, asset] : written) fillSizeFromLibrary(record, asset);
  uploadsAdded();
}

// ---------------------------------------------------------------- the mobile-data prompt

void PXDCategoryTableViewController::dropParkedUpload() {
  // The three fields are dropped together, since a leftover in one of them would be taken by the
  // next "continue" for its own upload.
  albumPick_.reset();
  albumAssets_.clear();
  camreaAssets_.reset();
}

// One prompt serves four transfers, and the fields tell which one was waiting: an album pick, then
// a camera photo, then a multi-select download, then a single download. The order matters, because
// entries may still be selected while an upload is parked.
void PXDCategoryTableViewController::transPointViewSelectContinue() {
  cancelBackShadow();
  // Needed only when the setting forbids mobile data; the upload methods use the flag up when they
  // write their records.
  if (PXDData::sharedInstance()->sWifiOnly()) setIsNoWiFiLimit(true);
  if (albumPick_) {
    // Copied out before dropParkedUpload empties the fields. The local pointer keeps the picker
    // alive so that it can be dismissed.
    auto picker = albumPick_;
    auto assets = albumAssets_;
    dropParkedUpload();
    startUploadAssetPickerWithController_Assets(picker, assets);
    return;
  }
  if (camreaAssets_) {
    // Taken by value for the same reason: the reset destroys the asset inside the optional.
    const ph::Asset asset = *camreaAssets_;
    dropParkedUpload();
    uploadWithPHAsset(asset);
    return;
  }
  // With nothing parked, the prompt was raised for a download. The mode is left before the
  // downloads start.
  if (isMultiSelectMode()) {
    setIsMultiSelectMode(false);
    startMutiDownload();
    return;
  }
  if (selectedIndexPath().empty()) return;
  startSingleDownload(getDocRelationFromFetchedResultsArray(selectedIndexPath().front()));
}

// A closed prompt leaves nothing behind for a later "continue".
void PXDCategoryTableViewController::transPointViewSelectCancel() {
  dropParkedUpload();
  PXDTableViewController::transPointViewSelectCancel();
}

// Going off to the network settings abandons the parked upload just as cancelling does; it has to
// be picked again afterwards.
void PXDCategoryTableViewController::transPointViewSelectNetSetting() {
  dropParkedUpload();
  PXDTableViewController::transPointViewSelectNetSetting();
}
