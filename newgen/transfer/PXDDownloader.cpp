#include "newgen/transfer/PXDDownloader.h"

#include "common/model/FolderStructEntities.h"
#include "common/store/CachePaths.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "newgen/store/PXDUserPathManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/File.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/UUID.h"

namespace {

// Preview record states the downloader sets.
constexpr std::int64_t kPreviewStored = 2;
constexpr std::int64_t kPreviewNotWritten = 3;
// Handle type of a path resolved for writing (its folder is made).
constexpr std::int64_t kPathForWriting = 1;

std::optional<std::string> downloaderFilePathOf(const std::optional<std::string>& fileURLText) {
  if (!fileURLText) return std::nullopt;
  auto url = ns::URL::URLWithString(*fileURLText);
  if (!url || !url->isFileURL()) return std::nullopt;
  return url->path();
}

// The file request holds its delegate strongly and the downloader holds the
// request: the request reaches the downloader through this weak forwarder,
// so neither keeps the other alive for good. The scheduler keeps the file
// downloader while its download runs.
class DownloaderFileAnswers : public PXDDownloadRequestDownloaderDelegate {
 public:
  explicit DownloaderFileAnswers(std::weak_ptr<PXDDownloader> downloader) : downloader_(std::move(downloader)) {}
  void downloadDidCancel() override {
    if (auto d = downloader_.lock()) d->downloadDidCancel();
  }
  std::int64_t needTotalLenth() override {
    auto d = downloader_.lock();
    return d ? d->needTotalLenth() : 0;
  }
  void didDownloadFirstBlock(const ns::Data& data) override {
    if (auto d = downloader_.lock()) d->didDownloadFirstBlock(data);
  }
  std::optional<std::string> getDownloadFilePath() override {
    auto d = downloader_.lock();
    return d ? d->getDownloadFilePath() : std::nullopt;
  }
  void didDownloadNonFirstBlock(const ns::Data& data) override {
    if (auto d = downloader_.lock()) d->didDownloadNonFirstBlock(data);
  }

 private:
  std::weak_ptr<PXDDownloader> downloader_;
};

}  // namespace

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
  downloaderDelegate_ = delegate;
}

// ---------------------------------------------------------------- driving

void PXDDownloader::startDownload_fileType(std::string_view mode, const std::optional<std::string>& fileType) {
  auto self = shared_from_this();
  if (mode == PXDDownloadModePreview) {
    auto record = previewFile();
    auto preview = PXDPreviewDownloadRequest::initWithGNS_withLoadDocPreview(record ? record->docID() : std::nullopt,
                                                                            record);
    preview->setRequestDelegate(self);
    {
      std::lock_guard lock(m_);
      requestPreview_ = preview;
    }
    preview->sendImageThumbnailRequestNativeSync();
  } else if (mode == PXDDownloadModeThumbnail) {
    const bool picture = fileType == PXDDownloadFileTypePicture;
    const bool video = fileType == PXDDownloadFileTypeVideo || fileType == PXDDownloadFileTypeOnlineVideo;
    auto record = thumbnailFile();
    auto thumbnail = PXDPreviewDownloadRequest::initWithGNS_withLoadDocThumbnail(
        record ? record->docID() : std::nullopt, record);
    thumbnail->setRequestDelegate(self);
    {
      std::lock_guard lock(m_);
      requestPreview_ = thumbnail;
    }
    if (picture) {
      thumbnail->sendRequestGetSmallImageThumbnail();
    } else if (video) {
      thumbnail->sendRequestGetSmallVideoImageThumbnail();
    } else {
      // Nothing is sent, so nothing will answer: the request lets go.
      thumbnail->setRequestDelegate(nullptr);
    }
  } else if (mode == PXDDownloadModeDownload) {
    auto file = PXDDownloadRequest::initWithDocDownload_withFileType(downloadFile(), fileType);
    file->setRequestDelegate(std::make_shared<DownloaderFileAnswers>(weak_from_this()));
    file->setIsOldServer(false);
    {
      std::lock_guard lock(m_);
      request_ = file;
    }
    file->sendRequestWithCompletion(nullptr);
  }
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
  auto record = previewFile();
  std::shared_ptr<DocRelation> searchHit;
  if (isSuccess && record) {
    auto context = PXDData::sharedInstance()->coreDataOperator()->managedObjectContext();
    context->performBlockAndWait([&] {
      if (!record->cachePath() || record->cachePath()->empty()) {
        record->setCachePath(PXDData::creatFileCachePathFromFileName_docID_cacheType(
            record->docName().value_or(""), record->docID().value_or(""), CachePaths::kThumbnailCache));
      }
      auto path = downloaderFilePathOf(
          PXDData::getAbsolutePathWithRelativePath_pathHandleType(record->cachePath(), kPathForWriting));
      const ns::Data bytes = data.value_or(ns::Data{});
      const bool written = path && ns::File::writeAtomically(*path, ns::File::Bytes(bytes.data(), bytes.size()));
      record->setStatus(written ? kPreviewStored : kPreviewNotWritten);
      context->save();
      auto relation = record->docRelation();
      if (relation && !relation->parent()) searchHit = relation;
    });
  }
  // An entry reached through search gets its place in the tree.
  if (searchHit) PXDData::updateSearchDocRelationFromDocRelation(searchHit);
  auto relation = record ? record->docRelation() : nullptr;
  std::weak_ptr<PXDDownloaderDelegate> delegate = downloaderDelegate();
  ns::DispatchQueue::main()->async([delegate, relation] {
    if (auto d = delegate.lock()) d->downloadDidFinishWithFile(relation);
  });
}

std::string PXDDownloader::newDownloadFileName() const {
  auto record = downloadFile();
  const std::string name = record ? record->docName().value_or("") : std::string();
  const auto dot = name.rfind('.');
  const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
  // One component, whatever the server named the document.
  return CachePaths::pathComponent(ns::UUID().UUIDString() + "." + extension);
}

std::optional<std::string> PXDDownloader::getDownloadFilePath() { return newDownloadFileName(); }

// ---------------------------------------------------------------- the file request's answers

std::int64_t PXDDownloader::needTotalLenth() {
  auto record = downloadFile();
  return record ? record->dataSize().value_or(0) : 0;
}

void PXDDownloader::downloadDidCancel() {
  auto running = std::dynamic_pointer_cast<DocDownload>(PXDData::sharedInstance()->docDownload_downloading());
  if (!running) return;
  // The partial data or the resume state, whichever the running record left.
  PXDData::deleteFileIfPathIsExist(running->cachePath());
}

void PXDDownloader::didDownloadFirstBlock(const ns::Data& data) {
  auto record = downloadFile();
  if (!record) return;
  const std::string name = newDownloadFileName();
  const std::string path = PXDUserPathManager::getFileCacheURLWithForceCreate(true).path() + "/" + name;
  if (!ns::File::writeAtomically(path, ns::File::Bytes(data.data(), data.size()))) {
    ns::Log("downloader: the first block could not be written");
    return;
  }
  // Relative to the user's cache, where the next blocks resolve it.
  record->setCachePath(name);
}

void PXDDownloader::didDownloadNonFirstBlock(const ns::Data& data) {
  auto record = downloadFile();
  if (!record) return;
  auto path = downloaderFilePathOf(
      PXDData::getAbsolutePathWithRelativePath_pathHandleType(record->cachePath(), kPathForWriting));
  if (!path || !ns::File::append(*path, ns::File::Bytes(data.data(), data.size())))
    ns::Log("downloader: a block could not be appended");
}
