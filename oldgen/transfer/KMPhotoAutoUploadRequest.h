// The old generation's album backup transport: the upload protocol's steps
// on the shared step frame (common/transfer/UploadStepFrame), the parts on
// the one backup session "com.talvio.photoAutoUpload", and that session's
// events and the album backup map on the shared backup frame (common/
// transfer/AlbumBackupRequestFrame), over the old store and the old engine
// (KMAutoSaveObjectUploader). A request object serves one step; the engine
// passes it as the task holder and lists it in autoUploadRequestArr, so that
// a pause cancels every step and part. Every step and storage request leaves
// its time-out to its session, the storage address is used as the server
// gave it, a part ignores cached data, and the map's probe is KMPingRequest.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/transfer/AlbumBackupRequestFrame.h"
#include "common/transfer/UploadStepFrame.h"
#include "oldgen/request/KMBaseRequest.h"
#include "platform/foundation/URLSession.h"
#include "platform/foundation/Value.h"

class KMPhotoAutoUploadRequest : public KMBaseRequest,
                                 public UploadStepSender,
                                 public AlbumBackupSessionEvents {
 public:
  static constexpr const char* kBackgroundSessionIdentifier = "com.talvio.photoAutoUpload";
  static constexpr double kResourceTimeout = 360;
  static constexpr double kSessionRequestTimeout = 60;
  // Steps and storage requests carry 0: their session's time-out applies.
  static constexpr double kRequestTimeout = 0;
  static constexpr double kFollowUpDelay = AlbumBackupRequestFrame::kFollowUpDelay;
  static const UploadRoad& road();

  KMPhotoAutoUploadRequest();
  ~KMPhotoAutoUploadRequest() override;
  // A request of one step; body: the "osinitmultiupload" body.
  static std::shared_ptr<KMPhotoAutoUploadRequest> initWithBody(std::optional<ns::Data> body);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMPhotoAutoUploadRequest"; }

  std::optional<ns::Data> dataBody() const;
  // The task of the step last started with this object as holder.
  ns::URLSessionTaskPtr taskPartUploadPut() const;
  void setTaskPartUploadPut(ns::URLSessionTaskPtr task);

  // ---- the file-service steps (each blocks until its own session
  // answered; a failure has gone to the map and gives nothing)
  std::optional<ns::Dictionary> sendPartminsizeRequestWithRequest(const std::shared_ptr<KMPhotoAutoUploadRequest>& request);
  std::optional<ns::Dictionary> sendInitmultiuploadRequestWithRequest(
      const std::shared_ptr<KMPhotoAutoUploadRequest>& request);
  std::optional<ns::Dictionary> sendUploadpartRequest_withRequest(
      const ns::Dictionary& body, const std::shared_ptr<KMPhotoAutoUploadRequest>& request);
  // The raw answer; empty after a failure.
  ns::Data sendPartCompleteRequest_withRequest(const ns::Dictionary& body,
                                               const std::shared_ptr<KMPhotoAutoUploadRequest>& request);
  std::optional<ns::Dictionary> sendFinishedRequest_withRequest(
      const ns::Dictionary& body, const std::shared_ptr<KMPhotoAutoUploadRequest>& request);

  // ---- the storage requests
  // Starts the part on the backup session and returns; its end comes back
  // through the session's events. With a cache file the task streams that
  // file, else it sends the bytes. The task becomes the engine's
  // checkUploadArr. NO when nothing could be started.
  bool sendAuthRequest_bodyData_withCacheUrl_withRequest(const ns::Dictionary& answer,
                                                         const std::optional<ns::Data>& body,
                                                         const std::optional<std::string>& cacheFilePath,
                                                         const std::shared_ptr<KMPhotoAutoUploadRequest>& request);
  // The storage completion, blocking like a step; a join the storage did
  // not make fails the step without the map (the engine tries it again).
  std::optional<ns::Dictionary> sendPartsFinishRequest_bodyData_withRequest(
      const ns::Dictionary& answer, const ns::Data& body, const std::shared_ptr<KMPhotoAutoUploadRequest>& request);
  // The storage completion sent through this object failed and went
  // through the map (which has decided what follows).
  bool stepFailed() const { return stepFailed_.load(); }

  // ---- the backup session: made at the first call in the process with
  // this object as its delegate for good; every later call returns it.
  ns::URLSessionPtr backgroundSession();
  static ns::URLSessionPtr existingBackgroundSession();

  // ---- its events: the shared backup session's (AlbumBackupSessionEvents)

  // ---- failures
  // The album backup map.
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;
  // The row in flight paused without its multipart upload; the next asset
  // follows a second later.
  void continuesAutoUpload();
  // One second later the engine goes on with the next asset (on its queue).
  void delayGetIsUp();

 private:
  std::shared_ptr<KMPhotoAutoUploadRequest> selfPtr();
  static UploadStepSender* holderOf(const std::shared_ptr<KMPhotoAutoUploadRequest>& request) { return request.get(); }

  // ---- UploadStepSender
  const UploadRoad& uploadRoad() const override { return road(); }
  std::string uploadStepURLString(std::string_view step, const ns::Dictionary& extraQuery) const override;
  void joinUploadLiveList() override;
  void leaveUploadLiveList() override {}
  void holdUploadTask(ns::URLSessionTaskPtr task) override { setTaskPartUploadPut(std::move(task)); }
  ns::URLSessionTaskPtr heldUploadTask() const override { return taskPartUploadPut(); }
  BaseRequestCore& uploadRequestCore() override { return *this; }
  void uploadStepFailed(const std::optional<ns::Data>& data, const ns::URLResponsePtr& response,
                        const ns::ErrorPtr& error) override {
    stepFailed_ = true;
    checkDataException_withResponse_withError(data, response, error);
  }
  // A success the backup cannot go on with: the map moves it on.
  void uploadAnswerUnusable(const ns::URLResponsePtr&) override {
    stepFailed_ = true;
    checkDataException_withResponse_withError(std::nullopt, nullptr, nullptr);
  }
  void uploadStepAnswered(std::string_view step) override { AlbumBackupRequestFrame::stepAnswered(*this, step); }
  void awaitRecordSaves() override;

  // ---- AlbumBackupHands
  std::shared_ptr<AlbumBackupHands> backupHandsPtr() override { return selfPtr(); }
  BaseRequestCore& backupRequestCore() override { return *this; }
  DataStoreCore& backupStore() const override;
  const TransferAnswers::Table& backupAnswers() const override { return *road().answers; }
  TransferNetState backupNetState() const override;
  void changeBackupRecordAndSave(const std::function<void()>& change) override;
  AlbumBackupRoad& backupRoad() const override;
  AlbumBackupEngine& backupEngine() const override;
  bool backupPaused() const override;
  std::shared_ptr<ns::DispatchQueue> backupQueue() const override;
  void backupPartEnded(const std::optional<ns::Dictionary>& etag, const ns::URLSessionTaskPtr& task) override;
  void backupPartBytesSent(const ns::URLSessionTaskPtr& task, std::int64_t bytesSent, std::int64_t dataSize) override;
  void nextBackupAsset() override;
  void pauseBackup() override;
  void showBackupPaused() override;
  ErrorDecision checkWithBackupTable(const std::optional<ns::Data>& data, const ns::URLResponsePtr& response,
                                     const ns::ErrorPtr& error, const RequestTableCheck::Context& context) override;
  StoreGeneration backupGeneration() const override { return StoreGeneration::Old; }
  std::shared_ptr<ErrorDecisionPerformer> backupPerformer() const override;
  std::vector<std::string> backupRequestKinds() const override;
  std::optional<ns::URLRequest> serverProbeRequest() const override;
  bool probeTimeoutOverAnyConnection() const override { return true; }
  void recreateBackupFolder(std::function<void(bool)> completion) override;

  mutable std::mutex photoMutex_;
  std::atomic<bool> stepFailed_{false};
  std::optional<ns::Data> dataBody_;
  ns::URLSessionTaskPtr taskPartUploadPut_;
};
