// The old generation's upload request: the older server's upload protocol
// step by step for the upload driver, on the shared frame
// (common/transfer/UploadStepFrame.h) with the old road's session
// ("com.talvio"), time-outs and store. A request object serves one step;
// the driver passes it as the task holder, so that a pause can cancel the
// tasks of every live request (the store's uploadRequestArr). The
// background session reports every part to the request that made it (made
// at launch for that purpose); its events work on the store alone.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "common/transfer/UploadStepFrame.h"
#include "oldgen/request/KMBaseRequest.h"
#include "platform/foundation/URLSession.h"
#include "platform/foundation/Value.h"

// What a part request knows of its driver (KMUploadRequest.uploadDelegate).
class KMFileObjectUploaderDelegate {
 public:
  virtual ~KMFileObjectUploaderDelegate() = default;
  // The part's task has started.
  virtual void setPartsUploadTask(const ns::URLSessionTaskPtr& task) { (void)task; }
};

class KMUploadRequest : public KMBaseRequest, public UploadSessionEvents {
 public:
  static constexpr const char* kBackgroundSessionIdentifier = "com.talvio";
  // The background session's time-out; a part's own 0 is this one.
  static constexpr double kBackgroundSessionTimeout = 360;
  // The map's follow-up waits this long before the queue goes on.
  static constexpr double kFollowUpDelay = 1;

  KMUploadRequest();
  ~KMUploadRequest() override;
  static std::shared_ptr<KMUploadRequest> init();
  static std::shared_ptr<KMUploadRequest> initWithBody(std::optional<ns::Data> body);
  static std::shared_ptr<KMUploadRequest> initWithBoundary_body(std::string boundary, std::optional<ns::Data> body);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMUploadRequest"; }
  // The old road's session and time-outs.
  static const UploadRoad& road();
  // A file-service step's URL text for an old request (the session's ids,
  // then `extraQuery`), on the session's file-service port.
  static std::string fileServiceStepURLString(const KMBaseRequest& request, std::string_view step,
                                              const ns::Dictionary& extraQuery);

  // ---- state
  std::string boundary() const;
  std::optional<ns::Data> dataBody() const;
  ns::URLSessionTaskPtr taskPartUploadPut() const;
  void setTaskPartUploadPut(ns::URLSessionTaskPtr task);
  std::weak_ptr<KMFileObjectUploaderDelegate> uploadDelegate() const;
  void setUploadDelegate(std::weak_ptr<KMFileObjectUploaderDelegate> delegate);

  // ---- the file-service steps (each blocks until its own session answered)
  std::optional<ns::Dictionary> sendPartminsizeRequestWithRequest(const std::shared_ptr<KMUploadRequest>& request);
  std::optional<ns::Dictionary> sendInitmultiuploadRequestWithRequest(const std::shared_ptr<KMUploadRequest>& request);
  std::optional<ns::Dictionary> sendUploadpartRequest_withRequest(const ns::Dictionary& body,
                                                                  const std::shared_ptr<KMUploadRequest>& request);
  // The raw answer; nothing after a failure.
  std::optional<ns::Data> sendPartCompleteRequest_withRequest(const ns::Dictionary& body,
                                                              const std::shared_ptr<KMUploadRequest>& request);
  std::optional<ns::Dictionary> sendFinishedRequest_withRequest(const ns::Dictionary& body,
                                                                const std::shared_ptr<KMUploadRequest>& request);

  // ---- the storage requests
  // Starts the part on the background session and returns; the outcome
  // arrives as the session's events, and the task goes to the holder's
  // uploadDelegate. With a staging file the task sends that file. NO when
  // the answer describes no storage request (nothing started).
  bool sendAuthRequest_bodyData_withCacheUrl_withRequest(const ns::Dictionary& answer,
                                                         const std::optional<ns::Data>& body,
                                                         const std::optional<std::string>& cacheFilePath,
                                                         const std::shared_ptr<KMUploadRequest>& request);
  std::optional<ns::Dictionary> sendPartsFinishRequest_bodyData_withRequest(
      const ns::Dictionary& answer, const ns::Data& body, const std::shared_ptr<KMUploadRequest>& request);

  // ---- the form upload ("upload"), for servers without the multipart
  // steps: the multipart form body (made with the request's boundary) on
  // the connection road, whose own check tells a failure; the failure is
  // then thrown to the caller. The answer (nothing when the run was
  // cancelled); one that names no entry nor an errcode is a failure too.
  static constexpr const char* kFormUploadMethod = "upload";
  using KMBaseRequest::sendRequest;
  std::optional<ns::Value> sendRequest(const ns::Data& body);

  // ---- the background session ("com.talvio"), made at the first call in
  // the process with this object as its delegate
  ns::URLSessionPtr backgroundSession();

  // ---- failures
  // The upload error map.
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;
  // The map's follow-up: reloads the upload list, then asks, on the
  // transfer screen's upload queue, for the next waiting upload.
  void delayGetIsUp() override;

 private:
  std::shared_ptr<KMUploadRequest> selfPtr();
  // An answer the upload cannot go on with: told as a failed connection,
  // the record in flight paused, the queue goes on.
  void badServerAnswer(const ns::URLResponsePtr& response);
  // After every mapped failure but a cancelled one: delayGetIsUp a second
  // later on the main queue.
  void followUp(const ns::ErrorPtr& error);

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
  std::shared_ptr<ns::Executor> uploadSessionQueue() const override { return nullptr; }
  void partUploadEnded(const std::optional<ns::Dictionary>& etag, const ns::URLSessionTaskPtr& task) override;
  void partBytesSent(std::int64_t bytesSent, std::int64_t totalBytesExpected) override;
  void showUploadProgress(float progress, std::int64_t uploaded, std::int64_t expected, const TransferRun& run) override;
  // ---- UploadSessionEvents
  void partEndTaken() override;
  ErrorDecision checkWithUploadTable(const std::optional<ns::Data>& data, const ns::URLResponsePtr& response,
                                     const ns::ErrorPtr& error, const RequestTableCheck::Context& context) override;
  void performOnUploadTree(const std::function<void()>& block) override;
  void saveUploadRecords() override;
  void refreshUploadList() override;
  void restartUpload(const std::shared_ptr<DocUpload>& record) override;
  void restartUploadSoon(const std::shared_ptr<DocUpload>& record) override;
  TransferNetState uploadNetState() const override;
  RequestOutcome askFileOfUpload(const std::string& docid) override;
  // The progress timer stops; the list's rows ignore taps while the map
  // acts.
  void uploadMapEntered() override;
  void uploadMapActing() override;
  void uploadMapEnded() override;

  mutable std::mutex uploadMutex_;
  std::string boundary_;
  std::optional<ns::Data> dataBody_;
  ns::URLSessionTaskPtr taskPartUploadPut_;
  std::weak_ptr<KMFileObjectUploaderDelegate> uploadDelegate_;
};
