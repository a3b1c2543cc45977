// The old generation's download of one document into the user's cache: the
// "osdownload" ticket, the watermark stage when the server asks for a
// watermarked copy, then a task on the one background download session.
// The stages are the shared run (common/transfer/DownloadStageRun.h); this
// class is its old host: the old store, request building and error table,
// and the old screens.
//
// The background session is made once per process by the first request
// that asks (the launch's bare request), which stays its delegate; its
// events are the shared session run's (common/transfer/DownloadSessionRun.h)
// on the old store, lists and screens.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/transfer/DownloadSessionRun.h"
#include "oldgen/request/KMBaseRequest.h"
#include "platform/foundation/URLSession.h"
#include "platform/foundation/Value.h"

class DocDownload;

// What the downloader answers for the request. Only downloadDidCancel and
// needTotalLenth are asked by the request.
class KMDownloadRequestDownloaderDelegate {
 public:
  virtual ~KMDownloadRequestDownloaderDelegate() = default;
  virtual void downloadDidCancel() {}
  virtual std::int64_t needTotalLenth() { return 0; }
  virtual void didDownloadFirstBlock(const ns::Data& data) { (void)data; }
  virtual std::optional<std::string> getDownloadFilePath() { return std::nullopt; }
  virtual void didDownloadNonFirstBlock(const ns::Data& data) { (void)data; }
};

class KMDownloadRequest : public KMBaseRequest,
                          public ns::URLSessionDownloadDelegate,
                          public DownloadSessionHost {
 public:
  static constexpr const char* kBackgroundSessionIdentifier = "com.talvio.backgroundsessiondownload";
  // The old stages wait this long: the ticket, the watermark stage, the
  // storage request.
  static constexpr double kTicketTimeout = 15;
  static constexpr double kWatermarkTimeout = 2;
  static constexpr double kStorageTimeout = 15;

  KMDownloadRequest();
  ~KMDownloadRequest() override;
  // A bare request: the background session's delegate, with no record.
  static std::shared_ptr<KMDownloadRequest> init();
  static std::shared_ptr<KMDownloadRequest> initWithDocDownload_withFileType(const std::shared_ptr<DocDownload>& record,
                                                                             const std::optional<std::string>& fileType);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMDownloadRequest"; }

  // ---- state
  std::shared_ptr<DocDownload> docDownload() const { return docDownload_; }
  void setDocDownload(std::shared_ptr<DocDownload> record) { docDownload_ = std::move(record); }
  std::optional<std::string> fileType() const { return fileType_; }
  void setFileType(std::optional<std::string> type) { fileType_ = std::move(type); }
  std::shared_ptr<KMDownloadRequestDownloaderDelegate> requestDelegate() const { return requestDelegate_; }
  void setRequestDelegate(std::shared_ptr<KMDownloadRequestDownloaderDelegate> delegate) {
    requestDelegate_ = std::move(delegate);
  }
  // Also keeps the delegate's total size.
  void setDownloaderDelegate(std::shared_ptr<KMDownloadRequestDownloaderDelegate> delegate);
  std::int64_t totalLenth() const { return totalLenth_; }
  bool isOldServer() const { return isOldServer_; }
  void setIsOldServer(bool on) { isOldServer_ = on; }
  const ns::Dictionary& nodeDic() const { return nodeDic_; }
  void setNodeDic(ns::Dictionary answer) { nodeDic_ = std::move(answer); }
  bool isNeedDownloadWaterMark() const { return isNeedDownloadWaterMark_; }
  void setIsNeedDownloadWaterMark(bool on) { isNeedDownloadWaterMark_ = on; }
  bool isPaused() const { return isPaused_; }
  bool isDownloadFinish() const { return isDownloadFinish_; }
  void setIsDownloadFinish(bool on) override { isDownloadFinish_ = on; }
  std::int64_t blockSn() const { return blockSn_; }
  void setBlockSn(std::int64_t sn) { blockSn_ = sn; }

  // ---- the ticket stage
  // The ticket's URL string and body (an array of two). Adds the request to
  // the live requests.
  ns::Array beforeSend();
  // Starts the ticket asynchronously; the block is not used. Returns nothing.
  std::optional<ns::Value> sendRequestWithCompletion(const Conversion& completion) override;

  // ---- failed stages
  void checkDownloadStateAndChangeDownloadState_withError_withData_withResponse(
      const std::shared_ptr<DocDownload>& record, const ns::ErrorPtr& error, const std::optional<ns::Data>& data,
      const ns::URLResponsePtr& response);
  void sendPingRequest(const std::shared_ptr<DocDownload>& record);

  // ---- the watermark and storage stages
  void sendAuthDownloadRequest(const ns::Dictionary& answer);
  void sendRequest_download_isPOST_headFields_body(const std::string& urlString, std::int64_t isPOST,
                                                   const ns::Dictionary& headFields,
                                                   const std::optional<ns::Data>& body);

  // ---- control
  void pauseRequest() { isPaused_ = true; }
  void resumeRequest() { isPaused_ = false; }
  void cancelRequest() override;

  // The one background download session: events on the main queue,
  // 10-second request time-out, one connection per host, reloading past
  // any local cache. Made with the store's first ask; tasks of an earlier
  // run go back to their records or go.
  std::shared_ptr<ns::URLSession> getBackgroundSession();

  // ---- the background session's events (its delegate's side)
  void URLSession_downloadTask_didWriteData_totalBytesWritten_totalBytesExpectedToWrite(
      const std::shared_ptr<ns::URLSession>& session, const ns::URLSessionDownloadTaskPtr& downloadTask,
      std::int64_t bytesWritten, std::int64_t totalBytesWritten, std::int64_t totalBytesExpectedToWrite) override;
  void URLSession_downloadTask_didResumeAtOffset_expectedTotalBytes(const std::shared_ptr<ns::URLSession>& session,
                                                                    const ns::URLSessionDownloadTaskPtr& downloadTask,
                                                                    std::int64_t fileOffset,
                                                                    std::int64_t expectedTotalBytes) override;
  void URLSession_downloadTask_didFinishDownloadingToURL(const std::shared_ptr<ns::URLSession>& session,
                                                         const ns::URLSessionDownloadTaskPtr& downloadTask,
                                                         const std::string& location) override;
  void URLSession_task_didCompleteWithError(const std::shared_ptr<ns::URLSession>& session,
                                            const ns::URLSessionTaskPtr& task, ns::ErrorPtr error) override;
  void URLSessionDidFinishEventsForBackgroundURLSession(const std::shared_ptr<ns::URLSession>& session) override;
  // The download list, the open screen and the overlay hear the progress.
  void updateProgress(float progress, const TransferRun& run) override;
  // The folder of the record's entry reloads when its list shows next.
  void updateDownloadFlagInTableView(const std::shared_ptr<DocDownload>& record) override;

  // ---- helpers
  static std::optional<std::string> gettemp_pathWithDocName(const std::optional<std::string>& docName);
  static std::int64_t getFileSize(const std::string& path);

  // ---- the download's error mapping
  void checkDataDownloadException_withResponse_withError(const std::optional<ns::Data>& data,
                                                         const ns::URLResponsePtr& response,
                                                         const ns::ErrorPtr& error);

 private:
  std::shared_ptr<KMDownloadRequest> selfPtr();

  // ---- the stage run's host
  std::shared_ptr<DocDownload> stageRecord() const override { return docDownload_; }
  void keepTicketAnswer(const ns::Dictionary& answer) override { nodeDic_ = answer; }
  bool watermarkSent() const override { return isNeedDownloadWaterMark_; }
  void setWatermarkSent(bool on) override { isNeedDownloadWaterMark_ = on; }
  std::optional<std::int64_t> announcedCopySize() const override { return announcedCopySize_; }
  void setAnnouncedCopySize(std::optional<std::int64_t> size) override { announcedCopySize_ = size; }
  std::int64_t mappedStatus() const override { return mappedStatus_.load(); }
  std::shared_ptr<DownloadStageHost> stageHostPtr() override;
  const TransferAnswers::Table& stageAnswers() const override;
  DataStoreCore& stageStore() override;
  const DownloadStageTimes& stageTimes() const override;
  void performOnTree(const std::function<void()>& block) override;
  void saveRecords() override;
  void startNextDownload() override;
  std::optional<std::string> cacheFileOf(const std::shared_ptr<DocDownload>& record) override;
  std::string absolutePathOf(const std::string& relativePath) override;
  std::string newCachePathOf(const std::shared_ptr<DocDownload>& record) override;
  void deleteCachedFile(const std::optional<std::string>& relativePath) override;
  ns::Array ticketPair() override { return beforeSend(); }
  ns::URLRequest ticketRequest(const ns::Array& pair, double timeout) override;
  void leaveLiveRequests() override;
  ns::URLSessionPtr stageSession() override;
  std::optional<ns::URLRequest> probeRequest() override;
  ns::URLRequest storageRequest(const std::string& urlString, std::int64_t isPOST, const ns::Dictionary& headFields,
                                const std::optional<ns::Data>& body) override;
  void resetReceiveBuffer() override;
  ns::URLSessionPtr downloadSession() override { return getBackgroundSession(); }
  bool isOverlayDownload(const std::shared_ptr<DocDownload>& record) override;
  void mapStageFailure(const std::optional<ns::Data>& data, const ns::URLResponsePtr& response,
                       const ns::ErrorPtr& error) override {
    checkDataDownloadException_withResponse_withError(data, response, error);
  }
  void setMappedStatus(std::int64_t status) override { mappedStatus_.store(status); }
  ErrorDecision checkDownloadTable(const std::optional<ns::Data>& data, const ns::URLResponsePtr& response,
                                   const ns::ErrorPtr& error) override;
  void removeOverlayView() override;
  void endOverlayOpen() override;
  void showAtOpenScreen(const std::string& text) override;
  void showFailureNotice(const std::string& text) override;

  // ---- the session run's host
  std::shared_ptr<cd::ManagedObjectContext> treeContext() override;
  std::vector<std::shared_ptr<cd::ManagedObject>> downloadsOfDocID(const std::string& docID) override;
  std::shared_ptr<DocDownload> listRunningRecord() override;
  std::shared_ptr<DocRelation> relationForDownload(const std::shared_ptr<DocDownload>& record) override;
  void placeSearchRelation(const std::shared_ptr<DocRelation>& relation) override;
  std::optional<std::string> readLocationOf(const std::shared_ptr<DocDownload>& record) override;
  void saveDownloads() override;
  void saveForAlbum(const std::shared_ptr<DocRelation>& relation) override;
  void keepResumeData(const std::shared_ptr<DocDownload>& record, const std::optional<ns::Data>& data,
                      const std::string& storageHost) override;
  std::string storageHostOf(const ns::URLSessionDownloadTaskPtr& task) override;
  void refreshDownloadList() override;
  std::optional<std::string> overlayDocID() override;
  bool overlayWaits() override;
  void closeOverlayNow() override;
  void finishedAtOpenScreen(const std::shared_ptr<DocRelation>& relation) override;
  void finishedAtOverlay(const std::shared_ptr<DocRelation>& relation) override;
  void finishedAtList(const std::shared_ptr<DocRelation>& relation) override;
  void showDownloadCompleteAlert() override;
  void cancelReceiver() override { cancelRequest(); }

  std::shared_ptr<DocDownload> docDownload_;
  std::optional<std::string> fileType_;
  std::shared_ptr<KMDownloadRequestDownloaderDelegate> requestDelegate_;
  std::int64_t totalLenth_ = 0;
  std::int64_t blockSn_ = 0;
  bool isOldServer_ = false;
  ns::Dictionary nodeDic_;
  bool isNeedDownloadWaterMark_ = false;
  std::optional<std::int64_t> announcedCopySize_;
  bool isPaused_ = false;
  bool isDownloadFinish_ = false;
  std::atomic<std::int64_t> mappedStatus_{-1};
};
