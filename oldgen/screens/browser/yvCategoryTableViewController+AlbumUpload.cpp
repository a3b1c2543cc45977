// The old browser's uploads from the album picker and the camera: the
// network and the create right checked, the mobile-data prompt, one upload
// record per asset (a camera shot saved into the album "Corvane" first),
// then the upload queue started.
#include <string>

#include "common/views/SingleAlertView.h"
#include "common/browser/DownloadBatch.h"
#include "common/browser/MoreMenuSteps.h"
#include "common/model/FolderStructEntities.h"
#include "common/store/PXDCoreDataOperator.h"
#include "oldgen/screens/browser/yvCategoryTableViewController.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "oldgen/store/KMData.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/photos/AssetsLibrary.h"

namespace {

constexpr const char* kShotAlbum = "Corvane";
constexpr int kOnMobileData = 1;

std::string uploadText(std::string_view key) { return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key); }

int uploadNetworkStatus() {
  return static_cast<int>(kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus());
}

browser::MoreMenuParts uploadParts() { return {KMData::sharedInstance(), SingleAlertView::sharedAlertView()}; }

// The asset as a waiting upload into the folder; nothing for an asset
// whose file is not on the device.
bool uploadAddUploadRecord(const std::shared_ptr<cd::ManagedObjectContext>& context, const ph::LibraryAssetPtr& asset,
                     const std::optional<std::string>& parentID) {
  auto file = asset ? asset->defaultRepresentation() : nullptr;
  auto url = file ? file->url() : std::nullopt;
  if (!url) {
    ns::Log("a picked asset is not on the device: no upload");
    return false;
  }
  auto record = std::dynamic_pointer_cast<DocUpload>(
      cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(DocUpload::kEntityName, context));
  if (!record) return false;
  record->setDocName(file->filename());
  record->setParentDocID(parentID);
  record->setDataSize(file->size());
  record->setFileUrl(*url);
  record->setStatus(static_cast<std::int64_t>(DocUploadStatus::Waiting));
  record->setUploadDate(ns::Date::date());
  const ns::Value date = asset->valueForProperty(ph::kAssetPropertyDate);
  if (date.isDate()) record->setFileDate(date.date());
  return true;
}

bool uploadPhotoAccessRefused() {
  const ph::AuthorizationStatus status = ph::AssetsLibrary::authorizationStatus();
  return status == ph::AuthorizationStatus::Restricted || status == ph::AuthorizationStatus::Denied;
}

void uploadShotNotFoundAlert() {
  browser::showMoreMenuAlert(
      uploadParts(), "无法执行拍摄上传",
      uploadText("可能iCloud照片图库正在同步，请在设备的“设置—照片/相机”选项中关闭iCloud照片图库或稍后再试"), "好",
      std::nullopt, nullptr);
}

}  // namespace

// ---------------------------------------------------------------- both roads

bool yvCategoryTableViewController::startUploadRoad(ui::ViewController& picker) {
  KMData::sharedInstance()->setShouldShowNotRealNameExpWhenUpload(true);
  auto shown = picker.sharedAs<ui::ViewController>();
  if (uploadNetworkStatus() == kit::kNetworkNotReachable) {
    shown->dismissViewControllerAnimated_completion(true, nullptr);
    KMData::sharedInstance()->createMyDefineViewWithTitle_image("网络连接失败", "哭脸");
    return false;
  }
  ns::DispatchQueue::main()->async([shown] { shown->dismissViewControllerAnimated_completion(true, nullptr); });
  return true;
}

void yvCategoryTableViewController::decideOnMobileData(std::function<void()> go) {
  auto store = KMData::sharedInstance();
  browser::CellularPromptState state;
  state.reachability = uploadNetworkStatus() == kOnMobileData ? 1 : 2;
  state.wifiOnly = store->sWifiOnly();
  state.answeredOnce = store->isAlertShowedWhileAppStart();
  state.appearedThisStretch = store->wifiPromptAppeared();
  const browser::CellularPrompt prompt = browser::cellularPromptFor(state, [] {
    return static_cast<std::int64_t>(TransferViewController::sharedManager()->getTransferUnCompletedList());
  });
  if (prompt == browser::CellularPrompt::None) {
    go();
    return;
  }
  const std::string message = uploadText(browser::cellularPromptMessage(prompt));
  browser::showMoreMenuAlert(uploadParts(), "提示", message, "等待Wi-Fi", std::string("继续传输"),
             [go = std::move(go)](const std::shared_ptr<ui::AlertView>&, std::int64_t index) {
               auto store = KMData::sharedInstance();
               // Either answer queues; Wi-Fi-only keeps the upload waiting.
               store->setSWifiOnly(index == 0);
               store->setWifiPromptAppeared(true);
               if (!store->isAlertShowedWhileAppStart()) {
                 store->setIsAlertShowedWhileAppStart(true);
                 store->saveDataToFile();
               }
               go();
             });
}

void yvCategoryTableViewController::queueUploadsAndConfirm() {
  auto transfers = TransferViewController::sharedManager();
  transfers->upQueue()->async([] { KMData::getIsUploadingAndStartUpload(); });
  KMData::sharedInstance()->createMyDefineViewWithTitle_image("已添加到上传列表", "笑脸");
  transfers->isShowFlagOfDownloadAndUpload();
}

// ---------------------------------------------------------------- album

void yvCategoryTableViewController::assetsPickerController_didFinishPickingAssets(
    openAssetsPickerController& picker, const std::vector<ph::LibraryAssetPtr>& assets) {
  if (!startUploadRoad(picker)) return;
  if (assets.empty()) return;
  if (!mayUploadHere()) return;
  std::weak_ptr<yvCategoryTableViewController> weak = sharedAs<yvCategoryTableViewController>();
  decideOnMobileData([weak, assets] {
    auto screen = weak.lock();
    if (!screen) return;
    auto context = KMData::sharedInstance()->coreDataOperator()->managedObjectContext();
    const std::optional<std::string> parentID = screen->parentDoc_ ? screen->parentDoc_->docID() : std::nullopt;
    for (const auto& asset : assets) uploadAddUploadRecord(context, asset, parentID);
    context->save();
    queueUploadsAndConfirm();
  });
}

// ---------------------------------------------------------------- camera

void yvCategoryTableViewController::imagePickerController_didFinishPickingMediaWithInfo(
    ui::ImagePickerController& picker, const ui::ImagePickerMediaInfo& info) {
  if (!startUploadRoad(picker)) return;
  if (!info.originalImage) return;
  ns::Data jpeg = info.originalImage->JPEGRepresentation(1.0);
  if (uploadPhotoAccessRefused()) {
    browser::showAccessAlert(uploadParts(), "无法打开相册", "请在设备的“设置-隐私-照片”选项中，允许%@访问你的相册。",
                             nullptr);
    return;
  }
  saveShotIntoAlbum(std::move(jpeg));
}

void yvCategoryTableViewController::saveShotIntoAlbum(ns::Data jpeg) {
  const bool modern = systemMajorVersion() >= 10;
  auto library = ph::AssetsLibrary::init();
  // Only the first album of that name receives the shot.
  auto firstAlbum = std::make_shared<bool>(true);
  std::weak_ptr<yvCategoryTableViewController> weak = sharedAs<yvCategoryTableViewController>();
  auto writeIntoFirstAlbum = [library, firstAlbum, weak, jpeg, modern] {
    library->enumerateGroupsWithTypes_usingBlock_failureBlock(
        ph::group_type::album,
        [library, firstAlbum, weak, jpeg, modern](ph::AssetsGroupPtr group, bool*) {
          if (!group || !*firstAlbum) return;
          if (group->valueForProperty(ph::kAssetsGroupPropertyName).stringValue() != kShotAlbum) return;
          *firstAlbum = false;
          library->writeImageDataToSavedPhotosAlbum_metadata_completionBlock(
              jpeg, ns::Dictionary{},
              [library, group, weak, modern](std::optional<std::string> url, ns::ErrorPtr error) {
                if (modern && error) return;
                // The library shows a new asset only a moment after it was written.
                ns::DispatchQueue::main()->after(modern ? 2.0 : 1.0, [library, group, weak, url] {
                  library->assetForURL_resultBlock_failureBlock(
                      url.value_or(""),
                      [group, weak](ph::LibraryAssetPtr asset) {
                        if (!asset) {
                          uploadShotNotFoundAlert();
                          return;
                        }
                        group->addAsset(asset);
                        if (auto screen = weak.lock()) screen->uploadWithShoot_ALAsset(std::string(), asset);
                      },
                      [](ns::ErrorPtr) {});
                });
              });
        },
        [](ns::ErrorPtr error) {
          ns::Log("the albums could not be listed: " + (error ? error->localizedDescription() : std::string()));
        });
  };
  if (!modern) {
    library->addAssetsGroupAlbumWithName_resultBlock_failureBlock(
        kShotAlbum, [writeIntoFirstAlbum](ph::AssetsGroupPtr) { writeIntoFirstAlbum(); }, [](ns::ErrorPtr) {});
    return;
  }
  ph::PhotoLibrary::sharedPhotoLibrary()->performChanges_completionHandler(
      [](ph::ChangeRequest& changes) {
        for (const ph::AssetCollection& album : ph::AssetCollection::fetchAssetCollectionsWithType_subtype_options(
                 ph::AssetCollectionType::Album, ph::AssetCollectionSubtype::AlbumRegular))
          if (album.localizedTitle == kShotAlbum) return;
        changes.creationRequestForAssetCollectionWithTitle(kShotAlbum);
      },
      [writeIntoFirstAlbum](bool success, ns::ErrorPtr) {
        if (!success) return;
        ns::DispatchQueue::main()->async(writeIntoFirstAlbum);
      });
}

void yvCategoryTableViewController::uploadWithShoot_ALAsset(const std::string&, const ph::LibraryAssetPtr& asset) {
  if (!mayUploadHere()) return;
  auto context = KMData::sharedInstance()->coreDataOperator()->managedObjectContext();
  if (!uploadAddUploadRecord(context, asset, parentDoc_ ? parentDoc_->docID() : std::nullopt)) return;
  context->save();
  decideOnMobileData([] { queueUploadsAndConfirm(); });
}
