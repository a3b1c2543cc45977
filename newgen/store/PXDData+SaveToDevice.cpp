// Saving a picture of the tree into the device's photo album: the
// permission and metadata checks, the cached copy when it is current, or a
// download made for saving that lands in the album when it finishes.
#include "common/PXDSingleAlertView.h"
#include "common/PXDUtil.h"
#include "common/model/FolderStructEntities.h"
#include "common/router/ModuleRouter.h"
#include "common/store/DocRelationHelpers.h"
#include "common/request/AnswerReading.h"
#include "newgen/requests/sharing/PXDAuthorityCheckRequest.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "newgen/store/PXDData+Private.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/FileManager.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/uikit/Image.h"

namespace {

using pxdstore::treeContext;

// The album write needs more than this many bytes free.
constexpr std::int64_t kAlbumReserve = 104857600;
constexpr double kOutcomeDelay = 0.4;
constexpr const char* kSaveImageHandle = "downloadForSaveImage";
constexpr std::int64_t kDownloadPermission = 4;
constexpr std::int64_t kMadeForSaving = 1;
constexpr std::int64_t kReadPath = 2;

bool isFinished(const std::shared_ptr<DocDownload>& download) {
  return download && download->status() == static_cast<std::int64_t>(DocDownloadStatus::Finished);
}

bool isMadeForSaving(const std::shared_ptr<DocDownload>& download) {
  return download && download->handleType().value_or(0) == kMadeForSaving;
}

// The cached copy's file, when the record names one.
std::optional<std::string> cachedFilePath(const std::shared_ptr<DocDownload>& download) {
  if (!download) return std::nullopt;
  auto relative = download->cachePath();
  if (!relative || relative->empty()) return std::nullopt;
  auto url = PXDData::getAbsolutePathWithRelativePath_pathHandleType(relative, kReadPath);
  if (!url) return std::nullopt;
  auto parsed = ns::URL::URLWithString(*url);
  if (!parsed) return std::nullopt;
  return parsed->path();
}

bool isCached(const std::shared_ptr<DocDownload>& download) {
  auto path = cachedFilePath(download);
  bool isFolder = false;
  return path && ns::FileManager::defaultManager()->fileExistsAtPath_isDirectory(*path, &isFolder) && !isFolder;
}

// The album's outcomes come back on the main queue a little later; all of
// them with the smiling face.
void showOutcomeLater(std::string key) {
  ns::dispatchAfter(kOutcomeDelay, ns::DispatchQueue::main(),
                    [key = std::move(key)] { PXDData::sharedInstance()->createMyDefineViewWithTitle_image(key, "笑脸"); });
}

void showSaveOutcomeLater(const ns::ErrorPtr& error) {
  if (!error) return showOutcomeLater("保存成功");
  showOutcomeLater(error->code() == ph::error::unsupportedFormat ? "保存失败，系统不支持该图片格式" : "保存失败");
}

std::optional<std::string> valueText(const ns::Value& value) {
  if (value.isNil() || value.isNull()) return std::nullopt;
  return value.stringValue();
}

// The record is current: its revision is the server's and its copy is of
// the kind the server requires.
bool cacheIsCurrent(const std::shared_ptr<DocDownload>& download, const std::optional<std::string>& serverRev) {
  return download && serverRev == download->rev() && download->cacheType() == download->currentNeedCacheType();
}

void showNoDownloadRight(const std::optional<std::string>& docName) {
  auto store = PXDData::sharedInstance();
  std::string message = store->getLocalizableStringForKey_withTable("无法执行保存操作，您对文件\"%@\"没有下载权限");
  if (auto at = message.find("%@"); at != std::string::npos) message.replace(at, 2, docName.value_or(""));
  auto alerts = PXDSingleAlertView::sharedAlertView();
  alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
      store->getLocalizableStringForKey_withTable("提示"), message, store->getLocalizableStringForKey_withTable("好"),
      std::nullopt, nullptr);
  ns::DispatchQueue::main()->async([alerts] { alerts->show(); });
}

// The permission answer has come (main queue): the metadata, the facts it
// refreshes, the free space, then the cached copy or a download.
void continueWithPermission(const std::shared_ptr<PXDAuthorityCheckRequest>& request,
                            const std::shared_ptr<DocRelation>& relation, const PXDRequestOutcome& outcome) {
  auto store = PXDData::sharedInstance();
  if (!outcome.isSuccess()) {
    store->setCheckFailed(true);
    request->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
    return;
  }
  auto detail = relation->docDetail();
  const std::optional<std::string> docName = detail ? detail->docName() : std::nullopt;
  auto answer = RequestAnswer::parse(outcome.data);
  const ns::Value& result = answer && answer->isDictionary() ? answer->dictionary().get("result") : ns::Value();
  if (!result.isNumber() || result.integerValue() != 0) return showNoDownloadRight(docName);

  auto metadata = PXDData::getObjectMetadataMessage_WithRequestFlag_withFileName(relation->docID().value_or(""),
                                                                                 kSaveImageHandle, docName);
  if (!metadata) return;
  auto download = relation->docDownload();
  const std::optional<std::string> serverRev = valueText(metadata->get("rev"));
  DocRelationHelpers::refreshEntryFromMetadata(relation, *metadata);
  if (!PXDUtil::isDiskEnough(detail ? detail->dataSize().value_or(0) : 0)) return;
  if (isCached(download) && isFinished(download) && cacheIsCurrent(download, serverRev)) {
    PXDData::saveImageForAlbum_isNeedLoad(relation, false);
    return;
  }
  PXDData::loadFileAndSaveData_buttonIndex_updateDic_isSetWifiPromptAppearedFlag_isLoadSingle_handleType(
      relation, 10, *metadata, false, true, kSaveImageHandle);
}

}  // namespace

void PXDData::saveImageByLoad(const std::shared_ptr<DocRelation>& relation) {
  if (!relation) return;
  auto store = sharedInstance();
  auto download = relation->docDownload();
  const bool cached = isCached(download);
  const auto reach = kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus();
  if (reach == kit::kNetworkNotReachable) {
    if (isFinished(download) && cached) {
      saveImageForAlbum_isNeedLoad(relation, false);
    } else {
      store->createMyDefineViewWithTitle_image("网络连接失败", "哭脸");
    }
    return;
  }
  if (reach != kit::kNetworkReachableViaWiFi && reach != kit::kNetworkReachableViaCellular) return;
  if (isFinished(download) && cached && !store->sIsAvailableNetwork()) {
    saveImageForAlbum_isNeedLoad(relation, false);
    pingServerToCheckNetworAndkMethodBlock_isNeedNotice_isNeedPingServer(nullptr, false, true);
    return;
  }
  auto request = PXDAuthorityCheckRequest::initWithGNS_withPerm_withFlag_withDocRelation(
      relation->docID().value_or(""), kDownloadPermission, std::string(kSaveImageHandle), relation);
  auto built = request->getMutableURLRequtest();
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::nullopt, std::nullopt,
      [request, relation](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        PXDRequestOutcome outcome{std::move(data), std::move(response), std::move(error)};
        ns::DispatchQueue::main()->async(
            [request, relation, outcome] { continueWithPermission(request, relation, outcome); });
      });
}

void PXDData::loadFileAndSaveData_buttonIndex_updateDic_isSetWifiPromptAppearedFlag_isLoadSingle_handleType(
    const std::shared_ptr<DocRelation>& relation, std::int64_t buttonIndex, const ns::Dictionary& updateDic,
    bool isSetWifiPromptAppearedFlag, bool isLoadSingle, const std::string& handleType) {
  if (!relation) return;
  auto store = sharedInstance();
  const bool forSaving = handleType == kSaveImageHandle;
  if ((handleType == "download" || handleType == "mutilDownload") && isSetWifiPromptAppearedFlag) {
    const bool wifiOnlyBefore = store->sWifiOnly();
    if (buttonIndex == 0) store->setSWifiOnly(true);
    if (buttonIndex == 1) store->setSWifiOnly(false);
    store->setWifiPromptAppeared(true);
    bool changed = store->sWifiOnly() != wifiOnlyBefore;
    if (!store->isAlertShowedWhileAppStart()) {
      store->setIsAlertShowedWhileAppStart(true);
      changed = true;
    }
    // The user's answer outlives the launch.
    if (changed) store->saveDataToFile();
  }

  const std::optional<std::string> serverRev = valueText(updateDic.get("rev"));
  auto previous = relation->docDownload();
  if (!cacheIsCurrent(previous, serverRev)) deleteFileIfPathIsExist(previous ? previous->cachePath() : std::nullopt);

  auto context = treeContext();
  std::shared_ptr<DocDownload> record;
  context->performBlockAndWait([&] {
    record = relation->docDownload();
    if (!record || !record->status()) {
      record = std::dynamic_pointer_cast<DocDownload>(
          cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(DocDownload::kEntityName,
                                                                                         context));
    }
    auto detail = relation->docDetail();
    record->setDocID(relation->docID());
    record->setDocName(detail ? detail->docName() : std::nullopt);
    record->setDataSize(detail ? detail->dataSize() : std::nullopt);
    if (record->rev() != serverRev) {
      record->setDownloadedSize(0);
      record->setProgress(std::nullopt);
    }
    record->setRev(serverRev);
    record->setDownloadDate(ns::Date::date());
    record->setStatus(static_cast<std::int64_t>(DocDownloadStatus::Waiting));
    relation->setDocDownload(record);
    if (detail) detail->setDownloadStatus(record->status());
    if (forSaving) record->setHandleType(kMadeForSaving);
    store->saveDownloadFileToCoreData();
  });

  ModuleRouter& router = ModuleRouter::sharedInstance();
  if (isLoadSingle) {
    store->startDownloadKMData();
    router.PXDTransfer_IsShowFlagOfDownloadAndUpload();
    if (!forSaving) store->createMyDefineViewWithTitle_image("已添加至下载列表", "笑脸");
  }
  if (forSaving) {
    router.PXDTransfer_IsShowFlagOfDownloadAndUpload();
    auto running = std::dynamic_pointer_cast<DocDownload>(router.PXDDownload_IsFileDownloading());
    // The picture's download runs first, unless another one made for saving runs.
    if (!isMadeForSaving(running))
      store->pauseDownloading_withDownloading_todocDownload_withNeedRemoveRightView(
          static_cast<std::int64_t>(DocDownloadStatus::Waiting), running, record, false);
  }
}

void PXDData::saveImageForAlbum_isNeedLoad(const std::shared_ptr<DocRelation>& relation, bool isNeedLoad) {
  auto download = relation ? relation->docDownload() : nullptr;
  if (!download) return;
  // A finished download that was not made for saving is left alone.
  if (!isMadeForSaving(download) && isNeedLoad) return;
  auto context = treeContext();
  context->performBlockAndWait([&] {
    download->setHandleType(0);
    context->save();
  });

  if (freeDiskSpaceInBytes() <= kAlbumReserve) {
    showOutcomeLater("本地存储空间不足，请清理后重新保存");
    return;
  }
  auto path = cachedFilePath(download);
  auto image = path ? ui::Image::imageWithContentsOfFile(*path) : nullptr;
  if (!image) {
    // Nothing the library could take: said as a failed save, without asking it.
    showOutcomeLater("保存失败");
    return;
  }
  ph::PhotoLibrary::sharedPhotoLibrary()->performChanges_completionHandler(
      [image](ph::ChangeRequest& changes) { changes.creationRequestForAssetFromImage(image); },
      [](bool, ns::ErrorPtr error) { showSaveOutcomeLater(error); });
}

void PXDData::image_didFinishSavingWithError_contextInfo(const std::shared_ptr<ui::Image>&, const ns::ErrorPtr& error,
                                                         void*) {
  showSaveOutcomeLater(error);
}
