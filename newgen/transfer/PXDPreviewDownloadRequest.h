// Image renditions of a document from the file service: the small thumbnail
// of a picture or of a video for the lists and the share panels, and the
// large rendition of a picture for the picture viewer. The sends and their
// outcomes are the shared run (common/transfer/RenditionRun.h); this class
// is its new host. A failed large rendition goes through its own error map.
// One request, one send.
//
// Its sessions get no delegate queue: outcomes run on a queue of the
// session's own, neither the main queue nor the store's request queue.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "common/transfer/RenditionRun.h"
#include "newgen/request/PXDBaseRequest.h"

class DocPreview;
class DocThumbnail;

// What the owner of a preview request is told.
class PXDPreviewDownloadRequestDownloaderDelegate {
 public:
  virtual ~PXDPreviewDownloadRequestDownloaderDelegate() = default;
  // A small thumbnail: its bytes and whether they are a thumbnail.
  virtual void thumnailFileDidDownload_isSuccess(const std::optional<ns::Data>& data, bool isSuccess) = 0;
  // The large rendition: its bytes (nothing on failure).
  virtual void previewFileDidDownloaded_isSuccess(const std::optional<ns::Data>& data, bool isSuccess) = 0;
  // A file name; the requests do not ask for it.
  virtual std::optional<std::string> getDownloadFilePath() { return std::nullopt; }
};

class PXDPreviewDownloadRequest : public PXDBaseRequest, public RenditionHost {
 public:
  // The document id the small thumbnails send for a request without one.
  static constexpr const char* kPlaceholderGNS = RenditionRun::kPlaceholderDocID;
  static constexpr double kThumbnailTimeout = RenditionRun::kThumbnailTimeout;
  static constexpr double kPreviewTimeout = RenditionRun::kPreviewTimeout;
  // The record status of a failed rendition.
  static constexpr std::int64_t kFailedStatus = RenditionRun::kFailedStatus;

  PXDPreviewDownloadRequest() = default;
  static std::shared_ptr<PXDPreviewDownloadRequest> initWithGNS_withLoadDocPreview(
      std::optional<std::string> gns, std::shared_ptr<DocPreview> docPreview);
  static std::shared_ptr<PXDPreviewDownloadRequest> initWithGNS_withLoadDocThumbnail(
      std::optional<std::string> gns, std::shared_ptr<DocThumbnail> docThumbnail);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDPreviewDownloadRequest"; }
  // A picture.
  RequestAnswer::Form answerForm() const override { return RequestAnswer::Form::Bytes; }

  const std::optional<std::string>& gns() const { return gns_; }
  std::shared_ptr<DocPreview> docPreview() const;
  void setDocPreview(std::shared_ptr<DocPreview> record);
  std::shared_ptr<DocThumbnail> docThumbnail() const;
  void setDocThumbnail(std::shared_ptr<DocThumbnail> record);
  // Held until the outcome has been reported, so an owner nobody keeps
  // lives as long as its request; then let go.
  std::shared_ptr<PXDPreviewDownloadRequestDownloaderDelegate> requestDelegate() const;
  void setRequestDelegate(std::shared_ptr<PXDPreviewDownloadRequestDownloaderDelegate> delegate);
  bool isCancelPreview() const { return isCancelPreview_.load(); }
  void setIsCancelPreview(bool on) { isCancelPreview_.store(on); }

  // Each returns once the request is started; the outcome reaches the
  // delegate later (at once while the server counts as unreachable).
  void sendRequestGetSmallImageThumbnail();
  void sendRequestGetSmallVideoImageThumbnail();
  void sendImageThumbnailRequestNativeSync();
  // A good answer of the large rendition that arrives afterwards is not
  // reported; failures still are, and the transfer is not stopped.
  void cancelPreviewRequest() { setIsCancelPreview(true); }

  // A share panel's thumbnail: "thumbnail" or "playthumbnail" (any other
  // method sends nothing). The handler gets the picture once, and only a
  // picture: a failure of any kind calls nothing.
  using ShareThumbnailHandler = RenditionRun::ShareThumbnailHandler;
  void getThumbnailForShareMessageWithMethod_completionHandler(std::string_view method, ShareThumbnailHandler handler);

  // The large rendition's error map: the preview record's state for a
  // document that is gone or cannot be rendered, and what the user is told.
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;

 private:
  // ---- the rendition run's host
  std::optional<std::string> renditionDocID() const override { return gns_; }
  std::shared_ptr<DocThumbnail> renditionThumbnail() const override { return docThumbnail(); }
  std::shared_ptr<DocPreview> renditionPreview() const override { return docPreview(); }
  bool previewCancelled() const override { return isCancelPreview(); }
  std::shared_ptr<RenditionHost> renditionHostPtr() override;
  DataStoreCore& renditionStore() override;
  std::shared_ptr<cd::ManagedObjectContext> renditionContext() override;
  ns::URLRequest fileServiceRequest(std::string_view method, const ns::Dictionary& body) override;
  void runDataTask(const ns::URLRequest& request, const std::optional<std::string>& handleType,
                   Completion completion) override;
  void joinLiveRequests() override;
  void leaveLiveRequests() override;
  const TransferAnswers::Table& renditionAnswers() const override;
  bool thumbnailOutOfReach(RenditionKind kind, const ns::ErrorPtr& error) override;
  void mapPreviewFailure(const std::optional<ns::Data>& data, const ns::URLResponsePtr& response,
                         const ns::ErrorPtr& error) override {
    checkDataException_withResponse_withError(data, response, error);
  }
  void tellThumbnail(const std::optional<ns::Data>& data, bool isSuccess) override;
  void tellPreview(const std::optional<ns::Data>& data, bool isSuccess) override;
  void letDelegateGo() override { takeDelegate(); }
  std::shared_ptr<PXDPreviewDownloadRequestDownloaderDelegate> takeDelegate();

  mutable std::mutex m_;
  std::optional<std::string> gns_;
  std::shared_ptr<DocPreview> docPreview_;
  std::shared_ptr<DocThumbnail> docThumbnail_;
  std::shared_ptr<PXDPreviewDownloadRequestDownloaderDelegate> requestDelegate_;
  std::atomic<bool> isCancelPreview_{false};
};
