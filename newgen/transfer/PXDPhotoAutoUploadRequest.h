// The album backup's transport: one operation per step of the file
// service's upload protocol, the part and completion requests to the object
// storage, and the backup's own background session, whose events go back to
// the backup engine (PXDAutoSaveObjectUploader).
//
// It is the upload request's twin (PXDUploadRequest): the steps and storage
// requests go through common/transfer/UploadStepFrame, the bodies and the
// parts table are common/transfer/UploadSteps, the part plan common/
// transfer/UploadParts, and the road it serves is the engine's common/
// transfer/AlbumBackupRoad. What differs is said here: every step
// and storage request leaves its time-out to the session (360 s at most for
// a part on the backup session), a step registers in the engine's
// autoUploadRequestArr (not in the request manager), the storage address is
// used as the server gave it, a part request ignores cached data, and the
// error map is the album backup's (common/transfer/AlbumBackupErrorTable).
// The session's events and the map's carrying-out are the backup frame's
// (common/transfer/AlbumBackupRequestFrame), shared with the old request.
#pragma once

#include <atomic>
#include <functional>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/transfer/AlbumBackupRequestFrame.h"
#include "common/transfer/StorageRequest.h"
#include "common/transfer/UploadStepFrame.h"
#include "newgen/request/PXDBaseRequest.h"
#include "platform/foundation/URLSession.h"
#include "platform/foundation/Value.h"

class PXDPhotoAutoUploadRequest : public PXDBaseRequest,
                                  public UploadStepSender,
                                  public AlbumBackupSessionEvents {
 public:
  static constexpr const char* kBackgroundSessionIdentifier = "com.talvio.PXDphotoAutoUpload";
  // The backup session's limits: a part ends after 360 s whatever it does.
  static constexpr double kResourceTimeout = 360;
  static constexpr double kSessionRequestTimeout = 60;
  // Steps and storage requests carry 0: the session's time-out applies.
  static constexpr double kRequestTimeout = 0;
  // The error map's next asset follows this much later.
  static constexpr double kFollowUpDelay = AlbumBackupRequestFrame::kFollowUpDelay;
  // The backup's road through the step frame.
  static const UploadRoad& road();

  PXDPhotoAutoUploadRequest();
  ~PXDPhotoAutoUploadRequest() override;
  // A request of one step; body: the "osinitmultiupload" body.
  static std::shared_ptr<PXDPhotoAutoUploadRequest> initWithBody(std::optional<ns::Data> body);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDPhotoAutoUploadRequest"; }

  std::optional<ns::Data> dataBody() const;
  // The task of the step last started with this object as holder.
  ns::URLSessionTaskPtr taskPartUploadPut() const;
  void setTaskPartUploadPut(ns::URLSessionTaskPtr task);
  void cancelTaskPartUploadPut();

  // ---- the file-service steps (each blocks until its own session answered;
  // a failure has gone to the error map)
  // The answer, or an empty dictionary.
  ns::Dictionary sendPartminsizeRequestWithRequest(const std::shared_ptr<PXDPhotoAutoUploadRequest>& request);
  std::optional<ns::Dictionary> sendInitmultiuploadRequestWithRequest(
      const std::shared_ptr<PXDPhotoAutoUploadRequest>& request);
  // The answer describing the part's storage request, or an empty
  // dictionary (also for an answer that describes none).
  ns::Dictionary sendUploadpartRequest_withRequest(const ns::Dictionary& body,
                                                   const std::shared_ptr<PXDPhotoAutoUploadRequest>& request);
  // The raw answer, or empty data (also for one that cannot be split into
  // the storage completion).
  ns::Data sendPartCompleteRequest_withRequest(const ns::Dictionary& body,
                                               const std::shared_ptr<PXDPhotoAutoUploadRequest>& request);
  std::optional<ns::Dictionary> sendFinishedRequest_withRequest(
      const ns::Dictionary& body, const std::shared_ptr<PXDPhotoAutoUploadRequest>& request);

  // ---- the storage requests
  // Starts the part's upload on the backup session and returns; its end
  // comes back through the session's events. With a cache file the task
  // streams that file, else it sends the body. The task becomes the
  // engine's checkUploadArr. False when nothing could be started.
  bool sendAuthRequest_bodyData_withCacheUrl_withRequest(const ns::Dictionary& answer,
                                                         const std::optional<ns::Data>& body,
                                                         const std::optional<std::string>& cacheFilePath,
                                                         const std::shared_ptr<PXDPhotoAutoUploadRequest>& request);
  // The storage completion, blocking like a step; a join the storage did
  // not make fails the step without the map (the engine tries it again).
  std::optional<ns::Dictionary> sendPartsFinishRequest_bodyData_withRequest(
      const ns::Dictionary& answer, const ns::Data& body, const std::shared_ptr<PXDPhotoAutoUploadRequest>& request);

  // ---- the backup session: made at the first call in the process with
  // this object as its delegate for good; every later call returns it.
  ns::URLSessionPtr backgroundSession();
  // The session when one was made.
  static ns::URLSessionPtr existingBackgroundSession();

  // ---- its events: the shared backup session's (AlbumBackupSessionEvents)

  // ---- failures
  // The album backup map.
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;
  // Puts the row in flight back paused without its multipart upload; the
  // next asset follows a second later.
  void continuesAutoUpload();
  // One second later the engine hears that the asset is done (on its queue).
  void delayGetIsUp();
  // A second later, the road in flight now ends and the next record is
  // taken, unless the road was stopped or ended meanwhile.
  static void endRoadAfterFollowUpDelay(std::uint64_t road);
  // The last step sent through this object failed and went through the map
  // (which has decided what follows).
  bool stepFailed() const { return stepFailed_.load(); }

 private:
  std::shared_ptr<PXDPhotoAutoUploadRequest> selfPtr();
  static UploadStepSender* holderOf(const std::shared_ptr<PXDPhotoAutoUploadRequest>& request) { return request.get(); }
  // A step starts with no failure noted.
  void beginStep() { stepFailed_ = false; }

  // ---- UploadStepSender
  const UploadRoad& uploadRoad() const override { return road(); }
  std::string uploadStepURLString(std::string_view step, const ns::Dictionary& extraQuery) const override;
  // A step joins the engine's list; the engine empties it after each part.
  void joinUploadLiveList() override;
  void leaveUploadLiveList() override {}
  void holdUploadTask(ns::URLSessionTaskPtr task) override { setTaskPartUploadPut(std::move(task)); }
  ns::URLSessionTaskPtr heldUploadTask() const override { return taskPartUploadPut(); }
  BaseRequestCore& uploadRequestCore() override { return *this; }
  void uploadStepFailed(const std::optional<ns::Data>& data, const ns::URLResponsePtr& response,
                        const ns::ErrorPtr& error) override;
  // A success the backup cannot go on with: the map moves it on instead of
  // leaving the asset in flight.
  void uploadAnswerUnusable(const ns::URLResponsePtr& response) override;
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
  StoreGeneration backupGeneration() const override { return StoreGeneration::New; }
  std::shared_ptr<ErrorDecisionPerformer> backupPerformer() const override;
  std::vector<std::string> backupRequestKinds() const override;
  std::optional<ns::URLRequest> serverProbeRequest() const override;
  void recreateBackupFolder(std::function<void(bool)> completion) override;

  mutable std::mutex photoMutex_;
  std::atomic<bool> stepFailed_{false};
  std::optional<ns::Data> dataBody_;
  ns::URLSessionTaskPtr taskPartUploadPut_;
};
