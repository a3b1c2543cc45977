/*
 * Carries one transfer job from its record to a stored result by joining the shared downloader
 * steps to the old store. A factory sets the record, startDownload_fileType has the steps build
 * and send the matching request, and the request comes back to the downloader for a size or with a
 * rendition's bytes. m_ guards the downloader's fields: accessors copy a value out under the lock,
 * and the methods that drive a request or store bytes work on those copies with the lock released.
 * The record must come from a factory, as it has no setter.
 */
#include "oldgen/transfer/KMDownloader.h"

#include "common/model/FolderStructEntities.h"
#include "common/store/DataStoreCore.h"
#include "common/store/PXDCoreDataOperator.h"
#include "common/transfer/DownloaderSteps.h"
#include "oldgen/store/KMData.h"
#include "oldgen/store/KMUserPathManager.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/URLSession.h"

namespace {

// The old store's paths for the shared steps.
class KMDownloaderStore final : public DownloaderStore {
 public:
  DataStoreCore& store() override { return *KMData::sharedInstance(); }
  std::shared_ptr<cd::ManagedObjectContext> treeContext() override {
    return KMData::sharedInstance()->coreDataOperator()->managedObjectContext();
  }
  std::string newCachePath(const std::string& name, const std::string& docID, const std::string& cacheType) override {
    return KMData::creatFileCachePathFromFileName_docID_cacheType(name, docID, cacheType);
  }
  std::optional<std::string> absolutePath(const std::optional<std::string>& cachePath,
                                          std::int64_t handleType) override {
    return KMData::getAbsolutePathWithRelativePath_pathHandleType(cachePath, handleType);
  }
  std::string fileCacheFolder() override { return KMUserPathManager::getFileCacheURLWithForceCreate(true).path(); }
  void deleteFile(const std::optional<std::string>& relativePath) override {
    KMData::deleteFileIfPathIsExist(relativePath);
  }
  void placeSearchRelation(const std::shared_ptr<DocRelation>& relation) override {
    KMData::updateSearchDocRelationFromDocRelation(relation);
  }
};

// Made at the first call, which the language makes thread-safe, then shared by the downloaders.
// KMDownloaderStore adds no fields, so no job's state is kept in it.
DownloaderStore& downloaderStore() {
  static KMDownloaderStore hands;
  return hands;
}

using DownloaderFileAnswers = DownloaderSteps::WeakFileAnswers<KMDownloadRequestDownloaderDelegate, KMDownloader>;

}  // namespace

// The record is written without the lock because no other thread has the object yet. make_shared
// matters: startDownload_fileType calls shared_from_this(), which throws when no shared_ptr owns
// the object.
std::shared_ptr<KMDownloader> KMDownloader::initWithFile(std::shared_ptr<DocDownload> file) {
  auto downloader = std::make_shared<KMDownloader>();
  downloader->downloadFile_ = std::move(file);
  return downloader;
}

std::shared_ptr<KMDownloader> KMDownloader::initWithPreviewFile(std::shared_ptr<DocPreview> file) {
  auto downloader = std::make_shared<KMDownloader>();
  downloader->previewFile_ = std::move(file);
  return downloader;
}

std::shared_ptr<KMDownloader> KMDownloader::initWithThumbnailFile(std::shared_ptr<DocThumbnail> file) {
  auto downloader = std::make_shared<KMDownloader>();
  downloader->thumbnailFile_ = std::move(file);
  return downloader;
}

// ---------------------------------------------------------------- state

std::string KMDownloader::flag() const {
  std::lock_guard lock(m_);
  return flag_;
}

void KMDownloader::setFlag(std::string flag) {
  std::lock_guard lock(m_);
  flag_ = std::move(flag);
}

std::shared_ptr<DocThumbnail> KMDownloader::thumbnailFile() const {
  std::lock_guard lock(m_);
  return thumbnailFile_;
}

std::shared_ptr<DocPreview> KMDownloader::previewFile() const {
  std::lock_guard lock(m_);
  return previewFile_;
}

std::shared_ptr<DocDownload> KMDownloader::downloadFile() const {
  std::lock_guard lock(m_);
  return downloadFile_;
}

std::shared_ptr<ns::Object> KMDownloader::controller() const {
  std::lock_guard lock(m_);
  return controller_;
}

void KMDownloader::setController(std::shared_ptr<ns::Object> controller) {
  std::lock_guard lock(m_);
  controller_ = std::move(controller);
}

std::shared_ptr<KMDownloadRequest> KMDownloader::request() const {
  std::lock_guard lock(m_);
  return request_;
}

// The delegate is held weakly, so this gives null once it has gone, and a caller must test the
// result.
std::shared_ptr<KMDownloaderInProgressDelegate> KMDownloader::downloaderInProgressDelegate() const {
  std::lock_guard lock(m_);
  return downloaderInProgressDelegate_.lock();
}

void KMDownloader::setDownloaderInProgressDelegate(const std::shared_ptr<KMDownloaderInProgressDelegate>& delegate) {
  std::lock_guard lock(m_);
  downloaderInProgressDelegate_ = delegate;
}

std::shared_ptr<KMDownloaderDelegate> KMDownloader::downloaderDelegate() const {
  std::lock_guard lock(m_);
  return downloaderDelegate_.lock();
}

void KMDownloader::setDownloaderDelegate(const std::shared_ptr<KMDownloaderDelegate>& delegate) {
  std::lock_guard lock(m_);
  downloaderDelegate_ = delegate;
}

// ---------------------------------------------------------------- driving

std::shared_ptr<KMPreviewDownloadRequest> KMDownloader::requestPreview() const {
  std::lock_guard lock(m_);
  return requestPreview_;
}

// m_ goes along with both request slots because the steps fill a slot that request() or
// requestPreview() may be reading on another thread.
void KMDownloader::startDownload_fileType(std::string_view mode, const std::optional<std::string>& fileType) {
  DownloaderSteps::sendJob<DownloaderFileAnswers>(shared_from_this(), DownloaderSteps::jobOf(mode, fileType), fileType,
                                                  m_, requestPreview_, request_);
}

// The inner scope frees m_ before requestPreview() locks it again; std::mutex is not recursive, so
// one lock across both would deadlock. The flag is set first, so a cancel made before there is a
// preview request still shows in isCancelled().
void KMDownloader::cancelDownload() {
  {
    std::lock_guard lock(m_);
    cancelled_ = true;
  }
  if (auto preview = requestPreview()) preview->cancelPreviewRequest();
}

bool KMDownloader::isCancelled() const {
  std::lock_guard lock(m_);
  return cancelled_;
}

// A pause before the file request exists is not remembered: the request made later starts with
// isPaused_ false.
void KMDownloader::pauseDownload() {
  if (auto file = request()) file->pauseRequest();
}

void KMDownloader::resumeDownload() {
  if (auto file = request()) file->resumeRequest();
}

// ---------------------------------------------------------------- what arrives of a rendition

void KMDownloader::thumnailFileDidDownload_isSuccess(const std::optional<ns::Data>& data, bool isSuccess) {
  KMData::saveThumbnailToLocalAndShow_withDocThumbnail_withData_withIsSuccess(controller(), thumbnailFile(), data,
                                                                             isSuccess);
}

// Storing runs first, on the calling thread, so the record is settled before the main queue's
// block tells the delegate. The block holds the delegate weakly: a screen closed in between is
// neither kept alive nor called.
void KMDownloader::previewFileDidDownloaded_isSuccess(const std::optional<ns::Data>& data, bool isSuccess) {
  auto relation = DownloaderSteps::storePreview(downloaderStore(), previewFile(), data, isSuccess);
  std::weak_ptr<KMDownloaderDelegate> delegate = downloaderDelegate();
  ns::DispatchQueue::main()->async([delegate, relation] {
    if (auto d = delegate.lock()) d->downloadDidFinishWithFile(relation);
  });
}

// ---------------------------------------------------------------- the file request's answers

std::optional<std::string> KMDownloader::getDownloadFilePath() {
  auto record = downloadFile();
  return DownloaderSteps::newDownloadFileName(record ? record->docName() : std::nullopt);
}

// KMDownloadRequest keeps this figure when its downloader delegate is set, so a size recorded
// later does not reach it. No record, or one without a size, gives 0.
std::int64_t KMDownloader::needTotalLenth() {
  auto record = downloadFile();
  return record ? record->dataSize().value_or(0) : 0;
}

// The step is given the store alone, so downloadFile() plays no part in which file goes.
void KMDownloader::downloadDidCancel() { DownloaderSteps::removeRunningPartialFile(downloaderStore()); }

void KMDownloader::didDownloadFirstBlock(const ns::Data& data) {
  DownloaderSteps::writeFirstBlock(downloaderStore(), downloadFile(), data);
}

void KMDownloader::didDownloadNonFirstBlock(const ns::Data& data) {
  DownloaderSteps::appendBlock(downloaderStore(), downloadFile(), data);
}
