/*
 * Ties one transfer record to the shared DownloaderSteps, with PXDData as the store behind them.
 * An init function stores the record, startDownload_fileType has the shared step make and send a
 * request, and the results come back through the answer methods at the end. Preview data and file
 * blocks are passed on with the matching record and the store adapter, while thumbnail data goes
 * straight to PXDData. The mutex guards the fields: methods copy a pointer out through a getter
 * and then work on the copy, so calls into a request or the store run without the lock.
 */
#include "newgen/transfer/PXDDownloader.h"

#include "common/model/FolderStructEntities.h"
#include "common/store/DataStoreCore.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "newgen/store/PXDUserPathManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/coredata/ManagedObjectContext.h"

namespace {

// The new store's paths for the shared steps.
class PXDDownloaderStore final : public DownloaderStore {
 public:
  DataStoreCore& store() override { return *PXDData::sharedInstance(); }
  std::shared_ptr<cd::ManagedObjectContext> treeContext() override {
    return PXDData::sharedInstance()->coreDataOperator()->managedObjectContext();
  }
  std::string newCachePath(const std::string& name, const std::string& docID, const std::string& cacheType) override {
    return PXDData::creatFileCachePathFromFileName_docID_cacheType(name, docID, cacheType);
  }
  std::optional<std::string> absolutePath(const std::optional<std::string>& cachePath,
                                          std::int64_t handleType) override {
    return PXDData::getAbsolutePathWithRelativePath_pathHandleType(cachePath, handleType);
  }
  std::string fileCacheFolder() override { return PXDUserPathManager::getFileCacheURLWithForceCreate(true).path(); }
  void deleteFile(const std::optional<std::string>& relativePath) override {
    PXDData::deleteFileIfPathIsExist(relativePath);
  }
  void placeSearchRelation(const std::shared_ptr<DocRelation>& relation) override {
    PXDData::updateSearchDocRelationFromDocRelation(relation);
  }
};

DownloaderStore& downloaderStore() {
  // Built on the first call, which C++ makes thread-safe, and shared by all downloaders; that
  // works because the adapter has no fields of its own.
  static PXDDownloaderStore hands;
  return hands;
}

using DownloaderFileAnswers = DownloaderSteps::WeakFileAnswers<PXDDownloadRequestDownloaderDelegate, PXDDownloader>;

}  // namespace

// The object has to be owned by a shared_ptr, because startDownload_fileType calls
// shared_from_this, which throws std::bad_weak_ptr otherwise. The field is set without the lock
// since no other thread can know the object yet.
std::shared_ptr<PXDDownloader> PXDDownloader::initWithFile(std::shared_ptr<DocDownload> file) {
  auto downloader = std::make_shared<PXDDownloader>();
  downloader->downloadFile_ = std::move(file);
  return downloader;
}

std::shared_ptr<PXDDownloader> PXDDownloader::initWithPreviewFile(std::shared_ptr<DocPreview> file) {
  auto downloader = std::make_shared<PXDDownloader>();
  downloader->previewFile_ = std::move(file);
  return downloader;
}

std::shared_ptr<PXDDownloader> PXDDownloader::initWithThumbnailFile(std::shared_ptr<DocThumbnail> file) {
  auto downloader = std::make_shared<PXDDownloader>();
  downloader->thumbnailFile_ = std::move(file);
  return downloader;
}

// ---------------------------------------------------------------- state

std::optional<std::string> PXDDownloader::flag() const {
  std::lock_guard lock(m_);
  return flag_;
}

void PXDDownloader::setFlag(std::optional<std::string> flag) {
  std::lock_guard lock(m_);
  flag_ = std::move(flag);
}

std::shared_ptr<DocThumbnail> PXDDownloader::thumbnailFile() const {
  std::lock_guard lock(m_);
  return thumbnailFile_;
}

std::shared_ptr<DocPreview> PXDDownloader::previewFile() const {
  std::lock_guard lock(m_);
  return previewFile_;
}

std::shared_ptr<DocDownload> PXDDownloader::downloadFile() const {
  std::lock_guard lock(m_);
  return downloadFile_;
}

std::shared_ptr<ns::Object> PXDDownloader::controller() const {
  std::lock_guard lock(m_);
  return controller_;
}

void PXDDownloader::setController(std::shared_ptr<ns::Object> controller) {
  std::lock_guard lock(m_);
  controller_ = std::move(controller);
}

std::shared_ptr<PXDDownloadRequest> PXDDownloader::request() const {
  std::lock_guard lock(m_);
  return request_;
}

std::shared_ptr<PXDPreviewDownloadRequest> PXDDownloader::requestPreview() const {
  std::lock_guard lock(m_);
  return requestPreview_;
}

std::shared_ptr<PXDDownloaderInProgressDelegate> PXDDownloader::downloaderInProgressDelegate() const {
  std::lock_guard lock(m_);
  // Gives null when no delegate was set or its owner has released it, so callers test the result
  // before using it.
  return downloaderInProgressDelegate_.lock();
}

void PXDDownloader::setDownloaderInProgressDelegate(const std::shared_ptr<PXDDownloaderInProgressDelegate>& delegate) {
  std::lock_guard lock(m_);
  downloaderInProgressDelegate_ = delegate;
}

std::shared_ptr<PXDDownloaderDelegate> PXDDownloader::downloaderDelegate() const {
  std::lock_guard lock(m_);
  return downloaderDelegate_.lock();
}

void PXDDownloader::setDownloaderDelegate(const std::shared_ptr<PXDDownloaderDelegate>& delegate) {
  std::lock_guard lock(m_);
  // Held weakly: the downloader doesn't keep its delegate alive, and a delegate that owns the
  // downloader forms no cycle with it.
  downloaderDelegate_ = delegate;
}

// ---------------------------------------------------------------- driving

void PXDDownloader::startDownload_fileType(std::string_view mode, const std::optional<std::string>& fileType) {
  // The mutex and both request fields go along by reference. This is the one place in the class
  // where those fields are handed out for writing; cancel, pause and resume find their request
  // there and do nothing while it is null.
  DownloaderSteps::sendJob<DownloaderFileAnswers>(shared_from_this(), DownloaderSteps::jobOf(mode, fileType), fileType,
                                                  m_, requestPreview_, request_);
}

void PXDDownloader::cancelDownload() {
  if (auto preview = requestPreview()) preview->cancelPreviewRequest();
}

void PXDDownloader::pauseDownload() {
  if (auto file = request()) file->pauseRequest();
}

void PXDDownloader::resumeDownload() {
  if (auto file = request()) file->resumeRequest();
}

// ---------------------------------------------------------------- the preview request's answers

void PXDDownloader::thumnailFileDidDownload_isSuccess(const std::optional<ns::Data>& data, bool isSuccess) {
  PXDData::saveThumbnailToLocalAndShow_withDocThumbnail_withData_withIsSuccess(controller(), thumbnailFile(), data,
                                                                              isSuccess);
}

void PXDDownloader::previewFileDidDownloaded_isSuccess(const std::optional<ns::Data>& data, bool isSuccess) {
  // Runs on the calling thread before the delegate's call is queued, so the storing step is over
  // by the time the delegate hears of it. A failed download takes the same path, and the delegate
  // is told then too.
  auto relation = DownloaderSteps::storePreview(downloaderStore(), previewFile(), data, isSuccess);
  // Weak again, so the queued block doesn't prolong the delegate's life; if it is gone when the
  // main queue gets there, the call is dropped.
  std::weak_ptr<PXDDownloaderDelegate> delegate = downloaderDelegate();
  ns::DispatchQueue::main()->async([delegate, relation] {
    if (auto d = delegate.lock()) d->downloadDidFinishWithFile(relation);
  });
}

std::optional<std::string> PXDDownloader::getDownloadFilePath() {
  auto record = downloadFile();
  return DownloaderSteps::newDownloadFileName(record ? record->docName() : std::nullopt);
}

// ---------------------------------------------------------------- the file request's answers

std::int64_t PXDDownloader::needTotalLenth() {
  auto record = downloadFile();
  // Zero stands for a missing record and a missing size as well as a real size of zero: a record
  // of 2048 bytes gives 2048, one without a size gives 0.
  return record ? record->dataSize().value_or(0) : 0;
}

void PXDDownloader::downloadDidCancel() { DownloaderSteps::removeRunningPartialFile(downloaderStore()); }

void PXDDownloader::didDownloadFirstBlock(const ns::Data& data) {
  DownloaderSteps::writeFirstBlock(downloaderStore(), downloadFile(), data);
}

void PXDDownloader::didDownloadNonFirstBlock(const ns::Data& data) {
  // Relies on the first block having gone through didDownloadFirstBlock. The record is set only in
  // initWithFile, so both steps work with the same one.
  DownloaderSteps::appendBlock(downloaderStore(), downloadFile(), data);
}
