// One transfer job of the old generation: a document's file for a
// DocDownload record, or what comes back of a preview (DocPreview) or a
// thumbnail (DocThumbnail). The downloader makes the file request, answers
// it, and deals with what arrives: a preview is written into the user's
// cache and its record settled, a thumbnail goes to the data store, which
// stores it and shows it in the asking screen's row. The steps are the
// shared ones (common/transfer/DownloaderSteps.h) on the old store.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "oldgen/transfer/KMDownloadRequest.h"
#include "oldgen/transfer/KMDownloaderDelegate.h"
#include "oldgen/transfer/KMPreviewDownloadRequest.h"
#include "platform/foundation/Object.h"

class DocDownload;
class DocPreview;
class DocRelation;
class DocThumbnail;

class KMDownloader : public ns::Object,
                     public KMDownloadRequestDownloaderDelegate,
                     public KMPreviewDownloadRequestDownloaderDelegate,
                     public std::enable_shared_from_this<KMDownloader> {
 public:
  // Tagged only (the list's tag for the record it loads).
  explicit KMDownloader(std::string docID = {}) : flag_(std::move(docID)) {}
  static std::shared_ptr<KMDownloader> initWithDocID(std::string docID) {
    return std::make_shared<KMDownloader>(std::move(docID));
  }
  // Each sets its one record; nothing is sent yet.
  static std::shared_ptr<KMDownloader> initWithFile(std::shared_ptr<DocDownload> file);
  static std::shared_ptr<KMDownloader> initWithPreviewFile(std::shared_ptr<DocPreview> file);
  static std::shared_ptr<KMDownloader> initWithThumbnailFile(std::shared_ptr<DocThumbnail> file);
  std::string className() const override { return "KMDownloader"; }

  // ---- state
  // The tag: the download list sets the record's document id.
  std::string flag() const;
  void setFlag(std::string flag);
  std::string docID() const { return flag(); }
  std::shared_ptr<DocThumbnail> thumbnailFile() const;
  std::shared_ptr<DocPreview> previewFile() const;
  std::shared_ptr<DocDownload> downloadFile() const;
  // The screen whose row shows the thumbnail.
  std::shared_ptr<ns::Object> controller() const;
  void setController(std::shared_ptr<ns::Object> controller);
  std::shared_ptr<KMDownloadRequest> request() const;
  // The rendition request of a preview or a thumbnail, once sent.
  std::shared_ptr<KMPreviewDownloadRequest> requestPreview() const;
  std::shared_ptr<KMDownloaderInProgressDelegate> downloaderInProgressDelegate() const;
  void setDownloaderInProgressDelegate(const std::shared_ptr<KMDownloaderInProgressDelegate>& delegate);
  std::shared_ptr<KMDownloaderDelegate> downloaderDelegate() const;
  void setDownloaderDelegate(const std::shared_ptr<KMDownloaderDelegate>& delegate);

  // ---- driving
  // "isDownload" makes and sends the file request of the record (kept in
  // request()); "isPreview" the large rendition of the preview record and
  // "isThumbnail" the small one of a picture ("img_normal") or a video
  // ("video_online", "video_normal") of the thumbnail record (kept in
  // requestPreview(); the request holds the downloader until it answers);
  // another word, or a thumbnail of another file type, sends nothing.
  void startDownload_fileType(std::string_view mode, const std::optional<std::string>& fileType);
  // A preview or thumbnail still to come is dropped. A file download is
  // left running: the list stops it through the store.
  void cancelDownload();
  bool isCancelled() const;
  void pauseDownload();
  void resumeDownload();
  void startPreviewDownload() {}

  // ---- what arrives of a preview or a thumbnail
  void thumnailFileDidDownload_isSuccess(const std::optional<ns::Data>& data, bool isSuccess) override;
  // Success: written at the preview's cache path and its record settled.
  // Either way the delegate hears of it once, on the main queue.
  void previewFileDidDownloaded_isSuccess(const std::optional<ns::Data>& data, bool isSuccess) override;

  // ---- answers to the file request
  // A new file name: a new UUID and the extension of the record's name.
  std::optional<std::string> getDownloadFilePath() override;
  std::int64_t needTotalLenth() override;
  // Removes the running record's partial file.
  void downloadDidCancel() override;
  void didDownloadFirstBlock(const ns::Data& data) override;
  void didDownloadNonFirstBlock(const ns::Data& data) override;

 private:
  mutable std::mutex m_;
  std::string flag_;
  std::shared_ptr<DocThumbnail> thumbnailFile_;
  std::shared_ptr<DocPreview> previewFile_;
  std::shared_ptr<DocDownload> downloadFile_;
  std::shared_ptr<ns::Object> controller_;
  std::shared_ptr<KMDownloadRequest> request_;
  std::shared_ptr<KMPreviewDownloadRequest> requestPreview_;
  std::weak_ptr<KMDownloaderInProgressDelegate> downloaderInProgressDelegate_;
  std::weak_ptr<KMDownloaderDelegate> downloaderDelegate_;
  bool cancelled_ = false;
};
