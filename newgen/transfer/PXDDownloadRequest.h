// The download of one document into the user's cache: the "osdownload"
// ticket, the watermark stage when the server asks for a watermarked copy,
// then a download task on the one background download session.
//
// The running download's state (record, task, progress) lives in the data
// store, not here: the background session reports every task to the one
// object that made it, which is as a rule not the request that started the
// task. Every stage goes on only while the record is downloading (1) and the
// account is valid. The steps both generations share live in
// common/transfer/DownloadSteps.h; this class carries them out.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/transfer/DownloadSessionRun.h"
#include "newgen/request/PXDBaseRequest.h"
#include "platform/foundation/URLSession.h"
#include "platform/foundation/Value.h"

class DocDownload;

// What the downloader answers for the request. Only downloadDidCancel is
// called by the request; the others are the downloader's own protocol.
class PXDDownloadRequestDownloaderDelegate {
 public:
  virtual ~PXDDownloadRequestDownloaderDelegate() = default;
  virtual void downloadDidCancel() {}
  virtual std::int64_t needTotalLenth() { return 0; }
  virtual void didDownloadFirstBlock(const ns::Data& data) { (void)data; }
  virtual std::optional<std::string> getDownloadFilePath() { return std::nullopt; }
  virtual void didDownloadNonFirstBlock(const ns::Data& data) { (void)data; }
  virtual void fileDidDownloaded_withFileType(const std::optional<std::string>& filePath,
                                              const std::optional<std::string>& fileType) {
    (void)filePath;
    (void)fileType;
  }
};

class PXDDownloadRequest : public PXDBaseRequest,
                           public ns::URLSessionDataDelegate,
                           public ns::URLSessionDownloadDelegate,
                           public DownloadSessionHost {
 public:
  // The one background session all document downloads run on.
  static constexpr const char* kBackgroundSessionIdentifier = "com.talvio.PXDbackgroundsessiondownload";
  // Ticket and watermark requests wait this long.
  static constexpr double kStageTimeout = 100;

  // A bare request: the background session's delegate, with no record.
  PXDDownloadRequest();
  ~PXDDownloadRequest() override;
  static std::shared_ptr<PXDDownloadRequest> init();
  static std::shared_ptr<PXDDownloadRequest> initWithDocDownload_withFileType(const std::shared_ptr<DocDownload>& record,
                                                                              const std::optional<std::string>& fileType);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDDownloadRequest"; }

  // ---- state
  std::shared_ptr<DocDownload> docDownload() const { return docDownload_; }
  void setDocDownload(std::shared_ptr<DocDownload> record) { docDownload_ = std::move(record); }
  std::optional<std::string> fileType() const { return fileType_; }
  void setFileType(std::optional<std::string> type) { fileType_ = std::move(type); }
  std::shared_ptr<PXDDownloadRequestDownloaderDelegate> requestDelegate() const { return requestDelegate_; }
  void setRequestDelegate(std::shared_ptr<PXDDownloadRequestDownloaderDelegate> delegate) {
    requestDelegate_ = std::move(delegate);
  }
  void setDownloaderDelegate(std::shared_ptr<PXDDownloadRequestDownloaderDelegate> delegate) {
    setRequestDelegate(std::move(delegate));
  }
  bool isOldServer() const { return isOldServer_; }
  void setIsOldServer(bool on) { isOldServer_ = on; }
  // The parsed ticket answer of the first stage.
  const ns::Dictionary& nodeDic() const { return nodeDic_; }
  void setNodeDic(ns::Dictionary answer) { nodeDic_ = std::move(answer); }
  bool isNeedDownloadWaterMark() const { return isNeedDownloadWaterMark_; }
  void setIsNeedDownloadWaterMark(bool on) { isNeedDownloadWaterMark_ = on; }
  bool isPaused() const { return isPaused_; }
  void setIsPaused(bool on) { isPaused_ = on; }
  bool isDownloadFinish() const { return isDownloadFinish_; }
  void setIsDownloadFinish(bool on) override { isDownloadFinish_ = on; }

  // ---- the ticket stage
  // The ticket's URL string and body (an array of two). Adds the request to
  // the live requests.
  ns::Array beforeSend();
  // Starts the ticket asynchronously; the block is not used. Returns nothing.
  std::optional<ns::Value> sendRequestWithCompletion(std::function<void(std::optional<ns::Value>)> completion);
  // The ticket sent and waited for; no request is handed back.
  std::optional<ns::URLRequest> sendRequestNativeSync() override;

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
  void pauseRequest();
  void resumeRequest();
  void cancelRequest() override;

  // ---- the background session and its callbacks (the session side)
  ns::URLSessionPtr getBackgroundSession();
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
  void URLSession_task_willPerformHTTPRedirection_newRequest_completionHandler(
      const std::shared_ptr<ns::URLSession>& session, const ns::URLSessionTaskPtr& task,
      const ns::HTTPURLResponsePtr& response, const ns::URLRequest& newRequest,
      std::function<void(std::optional<ns::URLRequest>)> completionHandler) override;
  void URLSession_didReceiveChallenge_completionHandler(const std::shared_ptr<ns::URLSession>& session,
                                                        const ns::URLAuthenticationChallenge& challenge,
                                                        ns::ChallengeCompletionHandler completionHandler) override;
  void URLSession_task_didReceiveChallenge_completionHandler(const std::shared_ptr<ns::URLSession>& session,
                                                             const ns::URLSessionTaskPtr& task,
                                                             const ns::URLAuthenticationChallenge& challenge,
                                                             ns::ChallengeCompletionHandler completionHandler) override;
  void URLSessionDidFinishEventsForBackgroundURLSession(const std::shared_ptr<ns::URLSession>& session) override;
  void updateProgress(float progress, const TransferRun& run) override;
  void updateDownloadFlagInTableView(const std::shared_ptr<DocDownload>& record) override;

  // ---- helpers
  // The file of that name in the temporary folder (one component); nothing
  // for no name. Whether it exists is not looked at.
  static std::optional<std::string> gettemp_pathWithDocName(const std::optional<std::string>& docName);
  // Bytes of the file; 0 for a folder or nothing.
  static std::int64_t getFileSize(const std::string& path);

  // ---- the download's error mapping
  void checkDataDownloadException_withResponse_withError(const std::optional<ns::Data>& data,
                                                         const ns::URLResponsePtr& response,
                                                         const ns::ErrorPtr& error);

 private:
  std::shared_ptr<PXDDownloadRequest> selfPtr();
  // The record may go on: present and downloading (or absent), account valid.
  bool recordMayGoOn() const;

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
  ns::Array ticketPair() override;
  ns::URLRequest ticketRequest(const ns::Array& pair, double timeout) override;
  void leaveLiveRequests() override;
  ns::URLSessionPtr stageSession() override;
  std::optional<ns::URLRequest> probeRequest() override;
  ns::URLRequest storageRequest(const std::string& urlString, std::int64_t isPOST, const ns::Dictionary& headFields,
                                const std::optional<ns::Data>& body) override;
  void resetReceiveBuffer() override;
  ns::URLSessionPtr downloadSession() override;
  bool isOverlayDownload(const std::shared_ptr<DocDownload>& record) override;
  void mapStageFailure(const std::optional<ns::Data>& data, const ns::URLResponsePtr& response,
                       const ns::ErrorPtr& error) override;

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
  void keepExpectedSize(std::int64_t size) override;
  void endFileStream() override;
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
  std::shared_ptr<PXDDownloadRequestDownloaderDelegate> requestDelegate_;
  bool isOldServer_ = false;
  ns::Dictionary nodeDic_;
  bool isNeedDownloadWaterMark_ = false;
  std::optional<std::int64_t> announcedCopySize_;
  bool isPaused_ = false;
  bool isDownloadFinish_ = false;
  // The state the error mapping gave the record: final, a later probe
  // only saves and mirrors it.
  std::atomic<std::int64_t> mappedStatus_{-1};
};
