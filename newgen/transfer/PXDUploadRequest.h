// The transport of one file's multipart upload: one operation per step of
// the file service's upload protocol, the two requests that go straight to
// the object storage it designates (a part, and the completion), and the one
// background session that carries the part uploads.
//
// A request object serves one step; the driver makes a new one per step and
// passes it as the task holder so that a stop can cancel its task. The
// background session reports every part to the object that created it (made
// at launch for that purpose), never to the one that started the part. The
// order of the steps and what their answers mean to the record is the
// driver's; the steps, the storage requests and the session's events are
// common/transfer/UploadStepFrame.h, shared with the old generation.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/transfer/StorageRequest.h"
#include "common/transfer/UploadStepFrame.h"
#include "newgen/request/PXDBaseRequest.h"
#include "platform/foundation/URLSession.h"
#include "platform/foundation/Value.h"

class DocUpload;
class PXDFileObjectUploaderDelegate;

class PXDUploadRequest : public PXDBaseRequest, public UploadSessionEvents {
 public:
  // The one background session of part uploads.
  static constexpr const char* kBackgroundSessionIdentifier = "com.talvio.PXDBackgroundSessionUpload";
  // The session's request time-out (the parts' own time-out is 0: this one).
  static constexpr double kBackgroundSessionTimeout = 300;
  // Time-out of every file-service step but "ospartminsize".
  static constexpr double kStepTimeout = 100;
  // A time-out of 0 on a one-task session means the platform's default.
  static constexpr double kOneTaskDefaultTimeout = UploadStepFrame::kOneTaskDefaultTimeout;
  // The error map's follow-up waits this long before the queue goes on.
  static constexpr double kFollowUpDelay = 1;
  // Every this many progress events reach the upload list.
  static constexpr std::uint64_t kProgressRefreshEvery = UploadStepFrame::kProgressRefreshEvery;
  // The new road's session and time-outs.
  static const UploadRoad& road();

  PXDUploadRequest();
  ~PXDUploadRequest() override;
  // The base initialiser; no body.
  static std::shared_ptr<PXDUploadRequest> init();
  // The base initialiser, then dataBody (the "osinitmultiupload" body).
  static std::shared_ptr<PXDUploadRequest> initWithBody(std::optional<ns::Data> body);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDUploadRequest"; }

  // ---- state
  std::optional<ns::Data> dataBody() const;
  void setDataBody(std::optional<ns::Data> body);
  // The task of the step last started with this object as task holder.
  ns::URLSessionTaskPtr taskPartUploadPut() const;
  void setTaskPartUploadPut(ns::URLSessionTaskPtr task);
  // Set by the driver; no operation reads it.
  std::weak_ptr<PXDFileObjectUploaderDelegate> uploadDelegate() const;
  void setUploadDelegate(std::weak_ptr<PXDFileObjectUploaderDelegate> delegate);
  // Cancels taskPartUploadPut, if any.
  void cancelTaskPartUploadPut();

  // ---- the file-service steps (each blocks until its own session answered)
  std::optional<ns::Dictionary> sendPartminsizeRequestWithRequest(const std::shared_ptr<PXDUploadRequest>& request);
  std::optional<ns::Dictionary> sendInitmultiuploadRequestWithRequest(const std::shared_ptr<PXDUploadRequest>& request);
  std::optional<ns::Dictionary> sendUploadpartRequest_withRequest(const ns::Dictionary& body,
                                                                  const std::shared_ptr<PXDUploadRequest>& request);
  // The raw answer (the receive buffer); empty after a failure.
  ns::Data sendPartCompleteRequest_withRequest(const ns::Dictionary& body,
                                               const std::shared_ptr<PXDUploadRequest>& request);
  std::optional<ns::Dictionary> sendFinishedRequest_withRequest(const ns::Dictionary& body,
                                                                const std::shared_ptr<PXDUploadRequest>& request);

  // ---- the storage requests
  // Starts the part's storage upload on the background session and returns;
  // the outcome arrives as the session's events. With a cache file the task
  // sends that file (which survives a relaunch), else the bytes. Returns
  // false when the answer describes no storage request (nothing started).
  bool sendAuthRequest_bodyData_withCacheUrl_withRequest(const ns::Dictionary& answer,
                                                         const std::optional<ns::Data>& body,
                                                         const std::optional<std::string>& cacheFilePath,
                                                         const std::shared_ptr<PXDUploadRequest>& request);
  // The form without a cache file.
  bool sendAuthRequest_bodyData_withRequest(const ns::Dictionary& answer, const ns::Data& body,
                                            const std::shared_ptr<PXDUploadRequest>& request);
  // The storage completion, blocking like a step.
  std::optional<ns::Dictionary> sendPartsFinishRequest_bodyData_withRequest(
      const ns::Dictionary& answer, const ns::Data& body, const std::shared_ptr<PXDUploadRequest>& request);

  // ---- the background session
  // Created at the first call in the process with this object as delegate;
  // every later call, on any object, returns it.
  ns::URLSessionPtr backgroundSession();

  // Its session's events (on PXDData.uploadRequestQueue) are the shared
  // ones (UploadSessionEvents).

  // ---- failures
  // The upload error map.
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;
  // The map's follow-up (main queue, one second later): reloads the upload
  // list, then asks, on the transfer screen's upload queue, for the next
  // waiting upload.
  void delayGetIsUp() override;

 private:
  std::shared_ptr<PXDUploadRequest> selfPtr();
  static PXDUploadRequest* holderOf(const std::shared_ptr<PXDUploadRequest>& request) { return request.get(); }

  // ---- UploadStepHands
  const UploadRoad& uploadRoad() const override { return road(); }
  DataStoreCore& uploadStore() const override;
  std::vector<std::shared_ptr<cd::ManagedObject>> fetchUploadRecords(std::string_view templateName,
                                                                     const ns::Dictionary& variables) override;
  std::string uploadStepURLString(std::string_view step, const ns::Dictionary& extraQuery) const override;
  void joinUploadLiveList() override;
  void leaveUploadLiveList() override;
  void holdUploadTask(ns::URLSessionTaskPtr task) override { setTaskPartUploadPut(std::move(task)); }
  ns::URLSessionTaskPtr heldUploadTask() const override { return taskPartUploadPut(); }
  BaseRequestCore& uploadRequestCore() override { return *this; }
  std::shared_ptr<UploadStepHands> uploadHandsPtr() override { return selfPtr(); }
  void uploadStepFailed(const std::optional<ns::Data>& data, const ns::URLResponsePtr& response,
                        const ns::ErrorPtr& error) override {
    checkDataException_withResponse_withError(data, response, error);
  }
  void uploadAnswerUnusable(const ns::URLResponsePtr& response) override { badServerAnswer(response); }
  std::shared_ptr<ns::URLSessionDelegate> uploadSessionDelegate() override { return selfPtr(); }
  std::shared_ptr<ns::Executor> uploadSessionQueue() const override;
  void partUploadEnded(const std::optional<ns::Dictionary>& etag, const ns::URLSessionTaskPtr& task) override;
  void partBytesSent(std::int64_t bytesSent, std::int64_t totalBytesExpected) override;
  void showUploadProgress(float progress, std::int64_t uploaded, std::int64_t expected, const TransferRun& run) override;

  // An answer the upload cannot go on with (a refusal by status, a 200 that
  // is not the step's answer): told as a failed connection, the record in
  // flight paused, the queue goes on.
  void badServerAnswer(const ns::URLResponsePtr& response);
  ErrorDecision checkWithUploadTable(const std::optional<ns::Data>& data, const ns::URLResponsePtr& response,
                                     const ns::ErrorPtr& error, const RequestTableCheck::Context& context) override;
  void performOnUploadTree(const std::function<void()>& block) override;
  void saveUploadRecords() override;
  void refreshUploadList() override;
  void restartUpload(const std::shared_ptr<DocUpload>& record) override;
  void restartUploadSoon(const std::shared_ptr<DocUpload>& record) override;
  TransferNetState uploadNetState() const override;
  RequestOutcome askFileOfUpload(const std::string& docid) override;

  mutable std::mutex uploadMutex_;
  std::optional<ns::Data> dataBody_;
  ns::URLSessionTaskPtr taskPartUploadPut_;
  std::weak_ptr<PXDFileObjectUploaderDelegate> uploadDelegate_;
};
