// The old generation's image renditions of a document: the small thumbnail
// of a picture or of a video for the lists and the share messages, and the
// large rendition of a picture for the old picture pager. The sends and
// their outcomes are the shared run (common/transfer/RenditionRun.h); this
// class is its old host: the old store, request building and error map.
// One request, one send.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "common/transfer/RenditionRun.h"
#include "oldgen/request/KMBaseRequest.h"

class DocPreview;
class DocThumbnail;

// What the owner of a preview request is told.
class KMPreviewDownloadRequestDownloaderDelegate {
 public:
  virtual ~KMPreviewDownloadRequestDownloaderDelegate() = default;
  // A small thumbnail: its bytes and whether they are a thumbnail.
  virtual void thumnailFileDidDownload_isSuccess(const std::optional<ns::Data>& data, bool isSuccess) = 0;
  // The large rendition: its bytes (nothing on failure).
  virtual void previewFileDidDownloaded_isSuccess(const std::optional<ns::Data>& data, bool isSuccess) = 0;
  // A file name; the requests do not ask for it.
  virtual std::optional<std::string> getDownloadFilePath() { return std::nullopt; }
};

class KMPreviewDownloadRequest : public KMBaseRequest, public RenditionHost {
 public:
  static constexpr const char* kPlaceholderGNS = RenditionRun::kPlaceholderDocID;
  static constexpr double kThumbnailTimeout = RenditionRun::kThumbnailTimeout;
  static constexpr double kPreviewTimeout = RenditionRun::kPreviewTimeout;

  KMPreviewDownloadRequest() = default;
  static std::shared_ptr<KMPreviewDownloadRequest> initWithGNS_withLoadDocPreview(
      std::optional<std::string> gns, std::shared_ptr<DocPreview> docPreview);
  static std::shared_ptr<KMPreviewDownloadRequest> initWithGNS_withLoadDocThumbnail(
      std::optional<std::string> gns, std::shared_ptr<DocThumbnail> docThumbnail);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMPreviewDownloadRequest"; }
  // A picture.
  RequestAnswer::Form answerForm() const override { return RequestAnswer::Form::Bytes; }

  std::shared_ptr<DocPreview> docPreview() const;
  void setDocPreview(std::shared_ptr<DocPreview> record);
  std::shared_ptr<DocThumbnail> docThumbnail() const;
  void setDocThumbnail(std::shared_ptr<DocThumbnail> record);
  // Held until the outcome has been reported, then let go.
  std::shared_ptr<KMPreviewDownloadRequestDownloaderDelegate> requestDelegate() const;
  void setRequestDelegate(std::shared_ptr<KMPreviewDownloadRequestDownloaderDelegate> delegate);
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
  // A share message's thumbnail: "thumbnail" or "playthumbnail" (any other
  // method sends nothing); the handler gets only a picture.
  void getThumbnailForShareMessageWithMethod_completionHandler(std::string_view method,
                                                              RenditionRun::ShareThumbnailHandler handler);
  // The "preview" call's URL string and body (an array of two). Adds the
  // request to the live requests; nothing sends it.
  ns::Array beforeSend();

  // The large rendition's error map: the preview record's state for a
  // document that is gone or cannot be rendered, and what the user is told.
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;

 private:
  std::string fileServiceURL(std::string_view method) const;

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
  std::shared_ptr<KMPreviewDownloadRequestDownloaderDelegate> takeDelegate();

  mutable std::mutex m_;
  std::optional<std::string> gns_;
  std::shared_ptr<DocPreview> docPreview_;
  std::shared_ptr<DocThumbnail> docThumbnail_;
  std::shared_ptr<KMPreviewDownloadRequestDownloaderDelegate> requestDelegate_;
  std::atomic<bool> isCancelPreview_{false};
};
