// One transfer of one of three kinds: a document's file for a DocDownload
// record, a preview image for a DocPreview record, or a thumbnail for a
// DocThumbnail record. The downloader makes the matching request, answers
// it, and deals with what comes back: a preview is written into the user's
// cache and its record updated, a thumbnail goes to the data store, which
// stores it and shows it in the asking screen's row.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "common/transfer/DownloaderSteps.h"
#include "newgen/transfer/PXDDownloadRequest.h"
#include "newgen/transfer/PXDPreviewDownloadRequest.h"
#include "platform/foundation/Object.h"

class DocDownload;
class DocPreview;
class DocRelation;
class DocThumbnail;

// The mode words of startDownload_fileType.
inline constexpr std::string_view PXDDownloadModeDownload = DownloaderSteps::kModeDownload;
inline constexpr std::string_view PXDDownloadModePreview = DownloaderSteps::kModePreview;
inline constexpr std::string_view PXDDownloadModeThumbnail = DownloaderSteps::kModeThumbnail;
// The file types of a thumbnail: a picture, a video.
inline constexpr std::string_view PXDDownloadFileTypePicture = DownloaderSteps::kFileTypePicture;
inline constexpr std::string_view PXDDownloadFileTypeVideo = DownloaderSteps::kFileTypeVideo;
inline constexpr std::string_view PXDDownloadFileTypeOnlineVideo = DownloaderSteps::kFileTypeOnlineVideo;

// Told when a preview has been settled (stored or failed).
class PXDDownloaderDelegate {
 public:
  virtual ~PXDDownloaderDelegate() = default;
  virtual void downloadDidFinishWithFile(const std::shared_ptr<DocRelation>& docRelation) = 0;
};

// Told of a file download's progress.
class PXDDownloaderInProgressDelegate {
 public:
  virtual ~PXDDownloaderInProgressDelegate() = default;
  virtual void progressUpdated_downloadedLen(float progress, std::uint64_t downloadedLen, const TransferRun& run) = 0;
  virtual void progressUpdated(float progress) { (void)progress; }
};

class PXDDownloader : public ns::Object,
                      public PXDPreviewDownloadRequestDownloaderDelegate,
                      public PXDDownloadRequestDownloaderDelegate,
                      public std::enable_shared_from_this<PXDDownloader> {
 public:
  // Each sets its one record; nothing is sent yet.
  static std::shared_ptr<PXDDownloader> initWithFile(std::shared_ptr<DocDownload> file);
  static std::shared_ptr<PXDDownloader> initWithPreviewFile(std::shared_ptr<DocPreview> file);
  static std::shared_ptr<PXDDownloader> initWithThumbnailFile(std::shared_ptr<DocThumbnail> file);
  std::string className() const override { return "PXDDownloader"; }

  // ---- state
  std::optional<std::string> flag() const;
  void setFlag(std::optional<std::string> flag);
  std::shared_ptr<DocThumbnail> thumbnailFile() const;
  std::shared_ptr<DocPreview> previewFile() const;
  std::shared_ptr<DocDownload> downloadFile() const;
  // The screen whose row shows the thumbnail.
  std::shared_ptr<ns::Object> controller() const;
  void setController(std::shared_ptr<ns::Object> controller);
  std::shared_ptr<PXDDownloadRequest> request() const;
  std::shared_ptr<PXDPreviewDownloadRequest> requestPreview() const;
  std::shared_ptr<PXDDownloaderInProgressDelegate> downloaderInProgressDelegate() const;
  void setDownloaderInProgressDelegate(const std::shared_ptr<PXDDownloaderInProgressDelegate>& delegate);
  std::shared_ptr<PXDDownloaderDelegate> downloaderDelegate() const;
  void setDownloaderDelegate(const std::shared_ptr<PXDDownloaderDelegate>& delegate);

  // ---- driving
  // Makes and sends the request of the mode; another mode word, or a
  // thumbnail of another file type, sends nothing.
  void startDownload_fileType(std::string_view mode, const std::optional<std::string>& fileType);
  // Marks the preview request cancelled: its good answer is then dropped.
  // A file download is stopped through the store's running task instead.
  void cancelDownload();
  void pauseDownload();
  void resumeDownload();

  // ---- answers to the preview request
  void thumnailFileDidDownload_isSuccess(const std::optional<ns::Data>& data, bool isSuccess) override;
  void previewFileDidDownloaded_isSuccess(const std::optional<ns::Data>& data, bool isSuccess) override;
  // A new file name: a new UUID and the extension of the record's name.
  std::optional<std::string> getDownloadFilePath() override;

  // ---- answers to the file request
  std::int64_t needTotalLenth() override;
  // Removes the running record's partial file and its resume state.
  void downloadDidCancel() override;
  void didDownloadFirstBlock(const ns::Data& data) override;
  void didDownloadNonFirstBlock(const ns::Data& data) override;

 private:
  mutable std::mutex m_;
  std::optional<std::string> flag_;
  std::shared_ptr<DocThumbnail> thumbnailFile_;
  std::shared_ptr<DocPreview> previewFile_;
  std::shared_ptr<DocDownload> downloadFile_;
  std::shared_ptr<ns::Object> controller_;
  std::shared_ptr<PXDDownloadRequest> request_;
  std::shared_ptr<PXDPreviewDownloadRequest> requestPreview_;
  std::weak_ptr<PXDDownloaderInProgressDelegate> downloaderInProgressDelegate_;
  std::weak_ptr<PXDDownloaderDelegate> downloaderDelegate_;
};
