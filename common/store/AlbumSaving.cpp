/*
 * Puts a document's picture into the photo library, from its cached copy when that can be used and
 * through a download otherwise. saveImageByLoad decides by network state and cache, and may ask
 * for the download permission first; continueWithPermission then leads to saveImageForAlbum or
 * loadFileAndSaveData. The latter prepares the download record and marks it as made for saving, a
 * mark saveImageForAlbum tests and clears. The delayed blocks and callbacks hold hands by
 * reference, so it must outlive them.
 */
#include "common/store/AlbumSaving.h"

#include "common/views/SingleAlertView.h"
#include "common/model/FolderStructEntities.h"
#include "common/request/AnswerReading.h"
#include "common/request/BaseRequestCore.h"
#include "common/store/DataStoreCore.h"
#include "common/store/DocRelationHelpers.h"
#include "common/transfer/JudgedReading.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URL.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/uikit/Image.h"

namespace {

using AlbumSaving::kSaveImageHandle;

constexpr double kOutcomeDelay = 0.4;
constexpr std::int64_t kDownloadPermission = 4;
// The handleType of a record downloaded for the album; 0 or no value means an ordinary download.
constexpr std::int64_t kMadeForSaving = 1;
constexpr std::int64_t kReadPath = 2;
// No choice made at the cellular prompt.
constexpr std::int64_t kNoButton = 10;

bool isFinished(const std::shared_ptr<DocDownload>& download) {
  return download && download->status() == static_cast<std::int64_t>(DocDownloadStatus::Finished);
}

bool isMadeForSaving(const std::shared_ptr<DocDownload>& download) {
  return download && download->handleType().value_or(0) == kMadeForSaving;
}

// The cached copy's file, when the record names one.
std::optional<std::string> cachedFilePath(AlbumSavingHands& hands, const std::shared_ptr<DocDownload>& download) {
  if (!download) return std::nullopt;
  auto relative = download->cachePath();
  if (!relative || relative->empty()) return std::nullopt;
  // absolutePath yields a URL string, which is parsed back to a plain path because the file check
  // and the image reading take paths.
  auto url = hands.absolutePath(relative, kReadPath);
  if (!url) return std::nullopt;
  auto parsed = ns::URL::URLWithString(*url);
  if (!parsed) return std::nullopt;
  return parsed->path();
}

// The record alone proves nothing: a file must exist on disk, and a directory at that path counts
// as not cached.
bool isCached(AlbumSavingHands& hands, const std::shared_ptr<DocDownload>& download) {
  auto path = cachedFilePath(hands, download);
  bool isFolder = false;
  return path && ns::FileManager::defaultManager()->fileExistsAtPath_isDirectory(*path, &isFolder) && !isFolder;
}

// The album's outcomes come back on the main queue a little later; all of
// them with the smiling face.
void showOutcomeLater(AlbumSavingHands& hands, std::string key) {
  ns::dispatchAfter(kOutcomeDelay, ns::DispatchQueue::main(),
                    [&hands, key = std::move(key)] { hands.store().createMyDefineViewWithTitle_image(key, "笑脸"); });
}

// Nil and null both become no value, so an answer without a revision matches only a record without
// one.
std::optional<std::string> valueText(const ns::Value& value) {
  if (value.isNil() || value.isNull()) return std::nullopt;
  return value.stringValue();
}

// The record is current: its revision is the server's and its copy is of
// the kind the server requires.
bool cacheIsCurrent(const std::shared_ptr<DocDownload>& download, const std::optional<std::string>& serverRev) {
  return download && serverRev == download->rev() && download->cacheType() == download->currentNeedCacheType();
}

void showNoDownloadRight(AlbumSavingHands& hands, const std::optional<std::string>& docName) {
  DataStoreCore& store = hands.store();
  std::string message = store.getLocalizableStringForKey_withTable("无法执行保存操作，您对文件\"%@\"没有下载权限");
  // A document without a name leaves the quotes in the message empty.
  if (auto at = message.find("%@"); at != std::string::npos) message.replace(at, 2, docName.value_or(""));
  auto alerts = hands.alertView();
  alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
      store.getLocalizableStringForKey_withTable("提示"), message, store.getLocalizableStringForKey_withTable("好"),
      std::nullopt, nullptr);
  ns::DispatchQueue::main()->async([alerts] { alerts->show(); });
}

// The permission answer has come (main queue): the metadata and the facts
// it refreshes, then the cached copy or a download.
void continueWithPermission(AlbumSavingHands& hands, const std::shared_ptr<DocRelation>& relation,
                            const RequestOutcome& outcome, const std::function<void()>& report) {
  // Set when read hands the outcome to the callback, which has then reported the failure itself;
  // the early return below keeps the user from also being told of a missing right. The callback
  // captures locals by reference, so it has to run before this function ends.
  bool checked = false;
  const TransferAnswers::Reading reading = TransferAnswers::read(
      hands.answers().row(TransferAnswers::kSavePermission), outcome, [&hands, &report, &checked](const RequestOutcome&) {
        checked = true;
        hands.store().setCheckFailed(true);
        if (report) report();
      });
  auto detail = relation->docDetail();
  const std::optional<std::string> docName = detail ? detail->docName() : std::nullopt;
  if (checked) return;
  // A 200 that grants nothing (no body, no "result" of 0, the server's
  // error object) is the missing right.
  if (!reading.succeeded()) return showNoDownloadRight(hands, docName);

  auto metadata = hands.metadata(relation->docID().value_or(""), docName);
  if (!metadata) return;
  auto download = relation->docDownload();
  const std::optional<std::string> serverRev = valueText(metadata->get("rev"));
  DocRelationHelpers::refreshEntryFromMetadata(relation, *metadata);
  // An unknown size is asked about as 0.
  if (!hands.hasRoomFor(detail ? detail->dataSize().value_or(0) : 0)) return;
  // All three tests are needed: a file on disk may belong to an unfinished download or to an older
  // revision. With a record at revision 4 and a server at 5, the picture is downloaded again.
  if (isCached(hands, download) && isFinished(download) && cacheIsCurrent(download, serverRev)) {
    AlbumSaving::saveImageForAlbum(hands, relation, false);
    return;
  }
  // With the prompt flag false, the button index has no effect and the Wi-Fi setting stays as it
  // is.
  AlbumSaving::loadFileAndSaveData(hands, relation, kNoButton, *metadata, false, true, kSaveImageHandle);
}

}  // namespace

void AlbumSaving::saveImageByLoad(AlbumSavingHands& hands, const std::shared_ptr<DocRelation>& relation) {
  if (!relation) return;
  auto download = relation->docDownload();
  const bool cached = isCached(hands, download);
  const auto reach = kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus();
  if (reach == kit::kNetworkNotReachable) {
    // Offline there is no server revision to compare with, so a finished copy is saved whatever
    // its age.
    if (isFinished(download) && cached) {
      saveImageForAlbum(hands, relation, false);
    } else {
      hands.store().createMyDefineViewWithTitle_image("网络连接失败", "哭脸");
    }
    return;
  }
  if (reach != kit::kNetworkReachableViaWiFi && reach != kit::kNetworkReachableViaCellular) return;
  // Connected, but the server is marked as unavailable: the finished copy is used at once and the
  // server probed. Without such a copy the permission request is still tried.
  if (isFinished(download) && cached && !hands.store().sIsAvailableNetwork()) {
    saveImageForAlbum(hands, relation, false);
    hands.probeServer();
    return;
  }
  hands.checkDownloadPermission(relation, [&hands, relation](const RequestOutcome& outcome,
                                                             const std::function<void()>& report) {
    // The outcome, the report and the relation are copied into the block, since it runs after this
    // callback has returned.
    ns::DispatchQueue::main()->async(
        [&hands, relation, outcome, report] { continueWithPermission(hands, relation, outcome, report); });
  });
}

void AlbumSaving::loadFileAndSaveData(AlbumSavingHands& hands, const std::shared_ptr<DocRelation>& relation,
                                      std::int64_t buttonIndex, const ns::Dictionary& updateDic,
                                      bool isSetWifiPromptAppearedFlag, bool isLoadSingle,
                                      const std::string& handleType) {
  if (!relation) return;
  DataStoreCore& store = hands.store();
  const bool forSaving = handleType == kSaveImageHandle;
  if ((handleType == "download" || handleType == "mutilDownload") && isSetWifiPromptAppearedFlag) {
    const bool wifiOnlyBefore = store.sWifiOnly();
    // Button 0 restricts transfers to Wi-Fi and 1 lifts that; another index, such as the 10 of
    // kNoButton, leaves the setting alone.
    if (buttonIndex == 0) store.setSWifiOnly(true);
    if (buttonIndex == 1) store.setSWifiOnly(false);
    store.setWifiPromptAppeared(true);
    bool changed = store.sWifiOnly() != wifiOnlyBefore;
    if (!store.isAlertShowedWhileAppStart()) {
      store.setIsAlertShowedWhileAppStart(true);
      changed = true;
    }
    // The user's answer outlives the launch.
    if (changed) store.saveDataToFile();
  }

  const std::optional<std::string> serverRev = valueText(updateDic.get("rev"));
  auto previous = relation->docDownload();
  // This must precede the block below, which writes the server's revision into the record and
  // would make a stale copy look current. A missing record counts as not current, so the call is
  // then made without a path.
  if (!cacheIsCurrent(previous, serverRev)) hands.deleteCachedFile(previous ? previous->cachePath() : std::nullopt);

  auto context = hands.treeContext();
  if (!context) return;
  std::shared_ptr<DocDownload> record;
  context->performBlockAndWait([&] {
    record = relation->docDownload();
    // A record without a status is treated like a missing one and replaced by a new object.
    if (!record || !record->status()) {
      record = std::dynamic_pointer_cast<DocDownload>(
          cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(DocDownload::kEntityName,
                                                                                         context));
    }
    auto detail = relation->docDetail();
    record->setDocID(relation->docID());
    record->setDocName(detail ? detail->docName() : std::nullopt);
    record->setDataSize(detail ? detail->dataSize() : std::nullopt);
    // Progress counted for another revision does not apply to this one; for the same revision the
    // size and progress are kept.
    if (record->rev() != serverRev) {
      record->setDownloadedSize(0);
      record->setProgress(std::nullopt);
    }
    record->setRev(serverRev);
    record->setDownloadDate(ns::Date::date());
    record->setStatus(static_cast<std::int64_t>(DocDownloadStatus::Waiting));
    relation->setDocDownload(record);
    // The detail holds its own copy of the status, so it is updated together with the record.
    if (detail) detail->setDownloadStatus(record->status());
    // An ordinary download leaves an earlier mark in place; saveImageForAlbum is what resets it.
    if (forSaving) record->setHandleType(kMadeForSaving);
    hands.saveDownloads();
  });

  // When this is false, an ordinary download is only recorded as waiting and nothing here starts
  // it.
  if (isLoadSingle) {
    hands.startDownload();
    hands.showTransferFlag();
    if (!forSaving) store.createMyDefineViewWithTitle_image("已添加至下载列表", "笑脸");
  }
  if (forSaving) {
    hands.showTransferFlag();
    // Read after startDownload, so the running download may already be this record; its mark then
    // prevents a hand-over to itself. When nothing runs, handOver is called with null as the
    // running one.
    auto running = hands.fileDownloading();
    // The picture's download runs first, unless another one made for saving runs.
    if (!isMadeForSaving(running)) hands.handOver(running, record);
  }
}

// isNeedLoad true limits the save to a download marked for it; false saves the cached copy
// whatever the mark, as the callers above do.
void AlbumSaving::saveImageForAlbum(AlbumSavingHands& hands, const std::shared_ptr<DocRelation>& relation,
                                    bool isNeedLoad) {
  auto download = relation ? relation->docDownload() : nullptr;
  if (!download) return;
  // A finished download that was not made for saving is left alone.
  if (!isMadeForSaving(download) && isNeedLoad) return;
  if (auto context = hands.treeContext()) {
    context->performBlockAndWait([&] {
      // The mark goes before the outcome is known, so a later call with isNeedLoad true returns
      // early instead of saving the picture again, even when this attempt fails.
      download->setHandleType(0);
      hands.saveDownloads();
    });
  }

  // Free space exactly equal to the reserve is already refused.
  if (DataStoreCore::freeDiskSpaceInBytes() <= kAlbumReserve) {
    showOutcomeLater(hands, "本地存储空间不足，请清理后重新保存");
    return;
  }
  auto path = cachedFilePath(hands, download);
  // A record without a usable path and a file that gives no image end in the same failure message.
  auto image = path ? ui::Image::imageWithContentsOfOwnFile(*path, ns::File::kDocumentPictureLimit) : nullptr;
  if (!image) {
    // Nothing the library could take: said as a failed save, without asking it.
    showOutcomeLater(hands, "保存失败");
    return;
  }
  // The change block keeps its own hold on the image because the library runs it later. The
  // completion handler may arrive on another queue, so the message goes through the delayed call
  // on the main queue.
  ph::PhotoLibrary::sharedPhotoLibrary()->performChanges_completionHandler(
      [image](ph::ChangeRequest& changes) { changes.creationRequestForAssetFromImage(image); },
      [&hands](bool success, ns::ErrorPtr error) {
        ns::Log("success = " + std::to_string(success ? 1 : 0) + ", error = " +
                (error ? std::to_string(error->code()) : std::string("(null)")));
        showSaveOutcomeLater(hands, error);
      });
}

void AlbumSaving::showSaveOutcomeLater(AlbumSavingHands& hands, const ns::ErrorPtr& error) {
  if (!error) return showOutcomeLater(hands, "保存成功");
  // Only an unsupported format gets its own text; other error codes share the general failure
  // message.
  showOutcomeLater(hands, error->code() == ph::error::unsupportedFormat ? "保存失败，系统不支持该图片格式" : "保存失败");
}
