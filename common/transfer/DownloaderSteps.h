// What a downloader does with one job, the same in both generations: the
// job a mode word and a file type choose, the name of a new cache file, a
// downloaded file written block by block, a cancelled download's partial
// file removed, and an arrived preview stored in the user's cache with its
// record settled. A generation's downloader supplies its store's paths.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

class DataStoreCore;
class DocDownload;
class DocPreview;
class DocRelation;
namespace cd {
class ManagedObjectContext;
}

class DownloaderStore {
 public:
  virtual ~DownloaderStore() = default;
  virtual DataStoreCore& store() = 0;
  // The document tree's main context; null when it cannot be opened.
  virtual std::shared_ptr<cd::ManagedObjectContext> treeContext() = 0;
  // creatFileCachePathFromFileName:docID:cacheType:.
  virtual std::string newCachePath(const std::string& name, const std::string& docID, const std::string& cacheType) = 0;
  // getAbsolutePathWithRelativePath:pathHandleType: (a file URL's text).
  virtual std::optional<std::string> absolutePath(const std::optional<std::string>& cachePath,
                                                  std::int64_t handleType) = 0;
  // The user's file cache folder, made when missing.
  virtual std::string fileCacheFolder() = 0;
  virtual void deleteFile(const std::optional<std::string>& relativePath) = 0;
  // updateSearchDocRelationFromDocRelation.
  virtual void placeSearchRelation(const std::shared_ptr<DocRelation>& relation) = 0;
};

namespace DownloaderSteps {

// The mode words and the thumbnail file types.
inline constexpr std::string_view kModeDownload = "isDownload";
inline constexpr std::string_view kModePreview = "isPreview";
inline constexpr std::string_view kModeThumbnail = "isThumbnail";
inline constexpr std::string_view kFileTypePicture = "img_normal";
inline constexpr std::string_view kFileTypeVideo = "video_normal";
inline constexpr std::string_view kFileTypeOnlineVideo = "video_online";

enum class Job {
  None,              // another word: nothing is made
  Download,          // the document's file
  Preview,           // the large rendition
  PictureThumbnail,  // a picture's small thumbnail
  VideoThumbnail,    // a video's small thumbnail
  UnsentThumbnail,   // a thumbnail of another file type: made, never sent
};
Job jobOf(std::string_view mode, const std::optional<std::string>& fileType);

// A new cache file name: a new UUID and the extension of the name, as one
// path component.
std::string newDownloadFileName(const std::optional<std::string>& docName);

// The first block goes into a new file of the user's cache, which becomes
// the record's cache path; the next ones are appended to it.
void writeFirstBlock(DownloaderStore& hands, const std::shared_ptr<DocDownload>& record, const ns::Data& data);
void appendBlock(DownloaderStore& hands, const std::shared_ptr<DocDownload>& record, const ns::Data& data);
// The running download's partial file goes.
void removeRunningPartialFile(DownloaderStore& hands);

// An arrived preview (on success): written at the record's cache path (a
// new one of the thumbnail cache when it has none), the record stored (2)
// or failed (3) and saved, and an entry known only from a search placed in
// the tree. Answers the entry to tell the delegate of, success or not.
std::shared_ptr<DocRelation> storePreview(DownloaderStore& hands, const std::shared_ptr<DocPreview>& record,
                                          const std::optional<ns::Data>& data, bool isSuccess);

// The file request holds its delegate strongly and the downloader holds the
// request: the request reaches the downloader through this weak forwarder,
// so neither keeps the other alive for good. The scheduler keeps the file
// downloader while its download runs.
template <class Answers, class Downloader>
class WeakFileAnswers : public Answers {
 public:
  explicit WeakFileAnswers(std::weak_ptr<Downloader> downloader) : downloader_(std::move(downloader)) {}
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
  std::weak_ptr<Downloader> downloader_;
};

// Makes and sends the job's request with the generation's request classes:
// a rendition request, answering the downloader, becomes its requestPreview
// (a thumbnail of another file type is kept but never sent and answers no
// one); the file request, answering through FileAnswers, becomes its
// request.
// The downloader's slots are written under its mutex.
template <class FileAnswers, class Downloader, class PreviewRequest, class FileRequest>
void sendJob(const std::shared_ptr<Downloader>& downloader, Job job, const std::optional<std::string>& fileType,
             std::mutex& slots, std::shared_ptr<PreviewRequest>& requestPreview, std::shared_ptr<FileRequest>& request) {
  auto keepPreview = [&](const std::shared_ptr<PreviewRequest>& made) {
    std::lock_guard lock(slots);
    requestPreview = made;
  };
  if (job == Job::Preview) {
    auto record = downloader->previewFile();
    auto preview = PreviewRequest::initWithGNS_withLoadDocPreview(record ? record->docID() : std::nullopt, record);
    preview->setRequestDelegate(downloader);
    keepPreview(preview);
    preview->sendImageThumbnailRequestNativeSync();
    return;
  }
  if (job == Job::PictureThumbnail || job == Job::VideoThumbnail || job == Job::UnsentThumbnail) {
    auto record = downloader->thumbnailFile();
    auto thumbnail =
        PreviewRequest::initWithGNS_withLoadDocThumbnail(record ? record->docID() : std::nullopt, record);
    keepPreview(thumbnail);
    if (job == Job::UnsentThumbnail) return;
    thumbnail->setRequestDelegate(downloader);
    if (job == Job::PictureThumbnail)
      thumbnail->sendRequestGetSmallImageThumbnail();
    else
      thumbnail->sendRequestGetSmallVideoImageThumbnail();
    return;
  }
  if (job != Job::Download) return;
  auto file = FileRequest::initWithDocDownload_withFileType(downloader->downloadFile(), fileType);
  file->setRequestDelegate(std::make_shared<FileAnswers>(std::weak_ptr<Downloader>(downloader)));
  file->setIsOldServer(false);
  {
    std::lock_guard lock(slots);
    request = file;
  }
  file->sendRequestWithCompletion(nullptr);
}

}  // namespace DownloaderSteps
