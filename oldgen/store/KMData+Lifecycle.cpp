// What the life-cycle handlers ask of the old store: the silent sound, the
// cache paths and the resume state of a stopped download.
#include <filesystem>

#include "common/model/FolderStructEntities.h"
#include "common/store/CachePaths.h"
#include "common/store/PXDCoreDataOperator.h"
#include "common/store/ResumeFile.h"
#include "common/store/StoreFiles.h"
#include "common/store/TransferControl.h"
#include "common/transfer/DownloadCompletion.h"
#include "common/transfer/DownloadStageRun.h"
#include "oldgen/store/KMData.h"
#include "oldgen/transfer/KMBackGroudMusicTool.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Sandbox.h"
#include "oldgen/store/KMUserPathManager.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/URLSession.h"

namespace {

// The sound, its holder and the transfer flag change together.
std::recursive_mutex& soundMutex() { return TransferControl::flagMutex(); }

// The user's cache folder as the path manager names it, so that a copy is
// read where the screens that keep it put it (the account's own folder when
// another server's account holds the user's).
std::string userCacheRoot(bool create) { return KMUserPathManager::getFileCacheURLWithForceCreate(create).path(); }

using StoreFiles::fileURLText;

// The path of the record's cache file (its folder made); a record without
// a cache path gets one when asked. Nothing when it has none.
std::optional<std::string> cacheFilePathOfDownload(const std::shared_ptr<DocDownload>& record, bool giveCachePath) {
  if (!record->cachePath() || record->cachePath()->empty()) {
    if (!giveCachePath) return std::nullopt;
    record->setCachePath(KMData::creatFileCachePathFromFileName_docID_cacheType(
        record->docName().value_or(""), record->docID().value_or(""), CachePaths::kDownloadCache));
  }
  auto fileURL = KMData::getAbsolutePathWithRelativePath_pathHandleType(record->cachePath(), 1);
  auto url = fileURL ? ns::URL::URLWithString(*fileURL) : std::nullopt;
  if (!url || !url->isFileURL()) return std::nullopt;
  return url->path();
}

}  // namespace

// ---- the silent sound

void KMData::playBGM() { playHeldBackGroudMusic<KMBackGroudMusicTool>(*this, soundMutex()); }

void KMData::stopBGM() { stopHeldBackGroudMusic(*this, soundMutex()); }

// ---- cache paths and resume state

std::string KMData::creatFileCachePathFromFileName_docID_cacheType(std::string_view fileName, std::string_view docID,
                                                                   std::string_view cacheType) {
  return CachePaths::relativeCachePath(fileName, docID, cacheType);
}

std::optional<std::string> KMData::getAbsolutePathWithRelativePath_pathHandleType(
    const std::optional<std::string>& relativePath, std::int64_t pathHandleType) {
  if (!relativePath) return std::nullopt;
  const std::string root = userCacheRoot(true);
  if (pathHandleType != 1) {
    // Reading: a copy only the caches of earlier versions still hold is
    // found there.
    auto store = sharedInstance();
    return StoreFiles::readingFileURL(root, StoreFiles::legacyCacheRoots(store->sAccount(), store->sEname(),
                                                                    KMUserPathManager::holdsTheUsersEarlierFiles()),
                                      *relativePath);
  }
  const std::string path = CachePaths::pathUnderRoot(root, *relativePath);
  const std::string parent = std::filesystem::path(path).parent_path().string();
  ns::Dictionary attributes{{ns::NSFileProtectionKey, ns::NSFileProtectionComplete}};
  ns::FileManager::defaultManager()->createDirectoryAtPath_withIntermediateDirectories_attributes_error(
      parent, true, attributes, nullptr);
  return fileURLText(path);
}

std::string KMData::storageHostOfDownloadTask(const std::shared_ptr<ns::URLSessionDownloadTask>& task) {
  if (task) {
    if (auto request = task->originalRequest())
      if (auto url = request->URL())
        if (auto host = url->host()) return *host;
  }
  return sharedInstance()->sIpAddress().value_or("");
}

std::optional<std::string> KMData::resumeCacheFilePathOfDownload(const std::shared_ptr<DocDownload>& record,
                                                                 bool giveCachePath) {
  return cacheFilePathOfDownload(record, giveCachePath);
}

void KMData::performOnTreeAndWait(const std::function<void()>& block) {
  auto operatorOfTree = sharedInstance()->coreDataOperator();
  if (auto context = operatorOfTree ? operatorOfTree->managedObjectContext() : nullptr) {
    context->performBlockAndWait(block);
  } else {
    block();
  }
}

void KMData::keepResumeDataOfDownload(const std::shared_ptr<DocDownload>& record, const std::optional<ns::Data>& data,
                                      const std::string& storageHost) {
  // A record deleted meanwhile keeps nothing: no resume file is left in a
  // cleared cache.
  // Data that is not kept takes its partial file with it.
  if (record->isDeleted() || !record->managedObjectContext()) {
    if (data && !data->empty()) DownloadStageRun::dropUnclaimedPartialOf(*data);
    return;
  }
  bool kept = false;
  if (data && !data->empty()) {
    kept = DownloadStageRun::keepResumeDataOrDropPartial(
        cacheFilePathOfDownload(record, true),
        ResumeFileHeader{record->docID().value_or(""), record->rev().value_or(""), storageHost}, *data);
    // The partial went with the state that could not be kept (a full disk):
    // the row counts none of its bytes.
    if (!kept) {
      setProgress(0);
      setTotalLenDownloaded(0);
    }
  } else {
    if (auto path = cacheFilePathOfDownload(record, false)) ResumeFile::clear(*path);
    setProgress(0);
    setTotalLenDownloaded(0);
  }
  // The partial data holds what its resume data counts, also the bytes
  // whose progress had not reached the store yet.
  if (auto bytes = kept ? DownloadCompletion::resumeBytesReceived(
                              std::string_view(reinterpret_cast<const char*>(data->data()), data->size()))
                        : std::nullopt)
    setTotalLenDownloaded(*bytes);
  record->setProgress(static_cast<double>(progress()));
  record->setDownloadedSize(totalLenDownloaded());
}
