// The frame of the upload requests of both generations: the five
// file-service steps, each on a one-task session of its own while the caller
// waits; the two storage requests (a part on the background session, the
// completion like a step); the one background session of part uploads and
// its events. A generation's request class hands in what differs (its
// session and time-outs, its store, how it writes a step's URL, its error
// map, its driver and list) through UploadStepHands; everything else is here.
// The album backup requests send their steps and storage requests through
// the same frame (UploadStepSender); their parts, session events and map are
// the backup engine's.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/request/RequestTableCheck.h"
#include "common/store/TransferSchedule.h"
#include "common/transfer/CarriedParts.h"
#include "common/transfer/StorageRequest.h"
#include "common/transfer/TransferAnswers.h"
#include "common/transfer/TransferRun.h"
#include "common/transfer/UploadParts.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/URLResponse.h"
#include "platform/foundation/URLSession.h"
#include "platform/foundation/Value.h"

class BaseRequestCore;
class DataStoreCore;
class DocUpload;
struct ErrorDecision;
struct RequestOutcome;
struct ErrorTable;
namespace cd {
class ManagedObject;
}
namespace ns {
class Executor;
}

// The constants a generation's upload road differs by.
struct UploadRoad {
  // The background session of part uploads and its time-outs (0: the
  // platform's own).
  std::string sessionIdentifier;
  double sessionRequestTimeout = 0;
  double sessionResourceTimeout = 0;
  // "ospartminsize", every other file-service step, and the storage
  // completion. A one-task session reads 0 as its own 60 seconds.
  double partMinSizeTimeout = 0;
  double stepTimeout = 0;
  double storageCompletionTimeout = 0;
  // A part's own time-out on the background session.
  double partTimeout = 0;
  // The part-size step refused with 501002 (the server has no multipart
  // upload) hands the driver that answer, for its form upload, and no map
  // runs; otherwise it fails like any step.
  bool takesPartSizeRefusal = false;
  // The generation's judge of every answer the road's requests get.
  const TransferAnswers::Table* answers = nullptr;
};

namespace UploadStepFrame {
// The errcode of a server without the multipart steps.
inline constexpr std::int64_t kNoMultipartUpload = 501002;
// A one-task session's time-out when a request names 0.
inline constexpr double kOneTaskDefaultTimeout = 60;
// Every this many progress events of a part reach the upload list.
inline constexpr std::uint64_t kProgressRefreshEvery = 5;
}  // namespace UploadStepFrame

// What a file-service step and a storage request need of their request.
class UploadStepSender {
 public:
  virtual ~UploadStepSender() = default;

  virtual const UploadRoad& uploadRoad() const = 0;
  // A file-service step's URL text (the session's ids, then `extraQuery`).
  virtual std::string uploadStepURLString(std::string_view step, const ns::Dictionary& extraQuery) const = 0;
  // The request in the generation's live-request list while its step runs.
  virtual void joinUploadLiveList() = 0;
  virtual void leaveUploadLiveList() = 0;
  // The task of the step last sent with this object as its holder.
  virtual void holdUploadTask(ns::URLSessionTaskPtr task) = 0;
  virtual ns::URLSessionTaskPtr heldUploadTask() const = 0;
  // The request itself (its receive buffer and ETag dictionary).
  virtual BaseRequestCore& uploadRequestCore() = 0;
  // The error map: a failed exchange, and a success the upload cannot go on
  // with (told as a failed connection).
  virtual void uploadStepFailed(const std::optional<ns::Data>& data, const ns::URLResponsePtr& response,
                                const ns::ErrorPtr& error) = 0;
  virtual void uploadAnswerUnusable(const ns::URLResponsePtr& response) = 0;
  // The step answered as its success (its earlier failures are forgotten).
  virtual void uploadStepAnswered(std::string_view step) { (void)step; }
  // The address a storage request goes to (the server's, unless an edition
  // rewrites it).
  virtual std::string storageAddressOf(const std::string& url) const { return url; }
  // Returns once every record save the road asked for so far has landed on
  // the disk (the saves of the parts' records go in turn, unwaited): before
  // the completion, which stands on every part's record. A part's bytes do
  // not wait for the record of the part before it.
  virtual void awaitRecordSaves() {}
};

class UploadStepHands : public UploadStepSender {
 public:
  // The store whose upload members the steps and events read and write.
  virtual DataStoreCore& uploadStore() const = 0;
  // A named fetch template of the generation's document tree, run on its
  // main context.
  virtual std::vector<std::shared_ptr<cd::ManagedObject>> fetchUploadRecords(std::string_view templateName,
                                                                             const ns::Dictionary& variables) = 0;
  virtual std::shared_ptr<UploadStepHands> uploadHandsPtr() = 0;
  // The edition's rewrite of the store.
  std::string storageAddressOf(const std::string& url) const override;
  // The step's failures counted for the upload in flight are forgotten.
  void uploadStepAnswered(std::string_view step) override;
  // The saves go on the tree's context, in turn: one more turn there.
  void awaitRecordSaves() override;

  // ---- the background session
  // The session's delegate (the request that made it) and its queue (null:
  // the platform's own serial queue).
  virtual std::shared_ptr<ns::URLSessionDelegate> uploadSessionDelegate() = 0;
  virtual std::shared_ptr<ns::Executor> uploadSessionQueue() const = 0;
  // A fresh driver records the part (its ETag, {"Etag": value}, or none)
  // and goes on.
  virtual void partUploadEnded(const std::optional<ns::Dictionary>& etag, const ns::URLSessionTaskPtr& task) = 0;
  // A fresh driver adds the bytes to the upload's progress.
  virtual void partBytesSent(std::int64_t bytesSent, std::int64_t totalBytesExpected) = 0;
  // The upload list shows the progress.
  virtual void showUploadProgress(float progress, std::int64_t uploaded, std::int64_t expected, const TransferRun& run) = 0;

  // ---- the error map
  // The generation's check of a failure through the upload table (its
  // performer shows what the decision says).
  virtual ErrorDecision checkWithUploadTable(const std::optional<ns::Data>& data, const ns::URLResponsePtr& response,
                                             const ns::ErrorPtr& error, const RequestTableCheck::Context& context) = 0;
  // The tree context's perform-and-wait, and the save of the upload records.
  virtual void performOnUploadTree(const std::function<void()>& block) = 0;
  virtual void saveUploadRecords() = 0;
  // The upload list reloads (from any thread).
  virtual void refreshUploadList() = 0;
  // A fresh driver starts the record again at once; the second form on the
  // transfer screen's upload queue.
  virtual void restartUpload(const std::shared_ptr<DocUpload>& record) = 0;
  virtual void restartUploadSoon(const std::shared_ptr<DocUpload>& record) = 0;
  virtual TransferNetState uploadNetState() const = 0;
  // The server's answer on the file an upload made (its metadata), waited
  // for: asked before a "complete already" (403014) finishes the record.
  virtual RequestOutcome askFileOfUpload(const std::string& docid) = 0;
  // Before anything else, and once the map acts (the cancelled flag was
  // clear); the map's end, when the queue goes on.
  virtual void uploadMapEntered() {}
  virtual void uploadMapActing() {}
  virtual void uploadMapEnded() {}
  // The map's follow-up: the list reloads and the next waiting upload
  // starts on the transfer screen's upload queue.
  virtual void delayGetIsUp() = 0;
};

namespace UploadStepFrame {

// ---- the file-service steps (each blocks until its own session answered)
// The task goes to `holder` (the request itself when none).
std::optional<ns::Dictionary> sendPartMinSize(UploadStepSender& request, UploadStepSender* holder);
std::optional<ns::Dictionary> sendInitMultiUpload(UploadStepSender& request, const std::optional<ns::Data>& body,
                                                  UploadStepSender* holder);
// `beforeOutcome`, when given, runs before the outcome is handled (its
// failure taken up or its answer read).
std::optional<ns::Dictionary> sendUploadPart(UploadStepSender& request, const ns::Dictionary& body,
                                             UploadStepSender* holder,
                                             const std::function<void()>& beforeOutcome = nullptr);
// The raw answer, also kept by the request; nothing after a failure.
std::optional<ns::Data> sendCompleteUpload(UploadStepSender& request, const ns::Dictionary& body,
                                           UploadStepSender* holder);
std::optional<ns::Dictionary> sendEndUpload(UploadStepSender& request, const ns::Dictionary& body,
                                            UploadStepSender* holder);

// ---- the storage requests
// Starts the part on the background session and returns; the outcome comes
// as the session's events. A staging file, when given, is what the task
// sends, else the bytes. The store's putDocUpload becomes the upload in
// flight and its check pair the task with the record's fileUrl. The task
// carries `name` in its description, when given. Returns the task; none
// when the answer describes no storage request or the file cannot be read
// (nothing started).
// With `range`, only those bytes of the file go. `recordFileUrl` is the
// record's fileUrl as the caller read it before the record's save began
// (a read of the record waits out a save in progress); read here when not
// given. The bytes do not wait for the records' saves.
ns::URLSessionTaskPtr sendPart(UploadStepHands& request, const ns::Dictionary& answer,
                               const std::optional<ns::Data>& body, const std::optional<std::string>& stagingFile,
                               UploadStepSender* holder,
                               const std::optional<UploadParts::PartTaskName>& name = std::nullopt,
                               const std::optional<ns::FileRange>& range = std::nullopt,
                               const std::optional<std::string>& recordFileUrl = std::nullopt);
// A part's storage request: from the staging file when given (its body is
// left to the task; only `range` of it when given), else with the bytes;
// none when the answer describes no storage request or the file cannot be
// read.
std::optional<ns::URLRequest> partURLRequest(const UploadStepSender& request, const ns::Dictionary& answer,
                                             const std::optional<ns::Data>& body,
                                             const std::optional<std::string>& stagingFile,
                                             const std::optional<ns::FileRange>& range = std::nullopt);
// The storage completion, blocking like a step: its answer (Nil when it is
// not JSON) when the storage says it joined the parts (a 2xx whose body is
// its completion result: no page of a portal or a proxy, no error document,
// not empty). Otherwise `failed` has the outcome (none when the answer
// describes no request) and nothing is returned.
std::optional<ns::Value> joinStorage(UploadStepSender& request, const ns::Dictionary& answer, const ns::Data& body,
                                     UploadStepSender* holder, const std::function<void(const RequestOutcome*)>& failed);
// joinStorage with its answer when that is a JSON object; a join not made
// goes to the request's map (as an unusable answer when it was a 2xx).
std::optional<ns::Dictionary> sendStorageCompletion(UploadStepSender& request, const ns::Dictionary& answer,
                                                    const ns::Data& body, UploadStepSender* holder);
// The storage completion of a file's upload: YES when the storage joined
// the parts. Otherwise mapJoinFailure has taken the failure up.
bool joinParts(UploadStepHands& request, const ns::Dictionary& answer, const ns::Data& body,
               UploadStepSender* holder);

// ---- the background session and its events
// Made once per store, at the first call, with that request as delegate.
ns::URLSessionPtr backgroundSession(UploadStepHands& request);
// A background session of the road's identifier and time-outs.
ns::URLSessionPtr makeBackgroundSession(const UploadRoad& road, std::shared_ptr<ns::URLSessionDelegate> delegate,
                                        std::shared_ptr<ns::Executor> queue);
// ---- parts an earlier run left on the background session (CarriedParts)
// Whether the record has one that has not ended.
bool hasCarriedParts(const DocUpload& record);
// The resume of the record in flight at part `index` (CarriedParts::takeOver);
// a part taken over becomes the store's check task, for the put record.
std::optional<CarriedParts::TakeOver> takeOverCarriedPart(DataStoreCore& store, const std::shared_ptr<DocUpload>& record,
                                                          std::uint64_t index, bool keepRunningLater = false);

// A part ended. A part an earlier run left that the upload did not take
// over is settled, and the storage's proof of it goes into its record at
// once when it is the record's next part. Otherwise the first end after a
// launch belongs to a part of the earlier run and is
// dropped; a part of another record than the one in
// flight, or a failed part the upload no longer waits for, is left alone;
// a failed part that read a changed source (endsOnChangedSource) goes to
// the driver as its end, whose judge fails the source; a refusal by status
// alone is an unusable answer; a transport failure goes to the map. NO for
// the dropped first end.
bool partCompleted(UploadStepHands& request, const ns::URLSessionTaskPtr& task, const ns::ErrorPtr& error);
// Whether a part that failed read its source while that changed (cut short
// under it, or another version by its end) and was not stopped on purpose:
// its end is the changed source's, whatever the transport made of it.
bool endsOnChangedSource(const ns::URLSessionTaskPtr& task, const ns::ErrorPtr& error);
// Each event to the driver; every fifth to the list.
void partBodySent(UploadStepHands& request, const ns::URLSessionTaskPtr& task, std::int64_t bytesSent,
                  std::int64_t totalBytesExpected);
// The session's completion handler kept by the application, run once.
void backgroundEventsFinished(const std::shared_ptr<ns::URLSession>& session);

// ---- the error map
// The map seconds after which the queue goes on.
inline constexpr double kFollowUpDelay = 1;
// A failed step: silent after a stop (the cancelled flag, cleared);
// a transport failure no row names, after a network change, makes the
// record follow the network (allowed: uploading again at once; cellular
// only: 10; none: 11); any other failure goes through the table, whose
// follow-ups act on the record in flight. Then, unless cancelled, the
// queue goes on a second later.
void mapFailure(UploadStepHands& request, std::shared_ptr<const ErrorTable> table, const std::optional<ns::Data>& data,
                const ns::URLResponsePtr& response, const ns::ErrorPtr& error,
                const RequestTableCheck::Context& context);
// An answer the upload cannot go on with: told as a failed connection, the
// record in flight paused, the queue goes on.
void mapUnusableAnswer(UploadStepHands& request, std::shared_ptr<const ErrorTable> table,
                       const ns::URLResponsePtr& response);
// A join the storage did not make: silent after a stop; a transport
// failure after a network change makes the record follow the network.
// Otherwise the upload stays in flight and starts again a little later (it
// resumes at the join), with a wait that doubles each time; once the join
// failed UploadParts::kJoinAttempts times the failure is told as the table
// tells it (a transport failure's own text, any other answer the failed
// connection's), the record fails and is saved. The queue goes on a second
// later.
void mapJoinFailure(UploadStepHands& request, const ns::URLResponsePtr& response, const ns::ErrorPtr& error);
// The failed joins counted for the upload in flight (StepRetries) are
// forgotten.
void forgetJoinFailures(UploadStepHands& request);
// What a mapped row does to the record in flight, the part uploads and
// the list.
void carryOutFollowUps(UploadStepHands& request, const std::vector<std::string>& followUps);
// The record in flight's name and the real-name flag, as the table reads them.
RequestTableCheck::Context mapContextOf(UploadStepHands& request);

}  // namespace UploadStepFrame

// A background transfer session's events that every transfer request
// answers alike: challenges go to the application's handler, the end of
// the session's events to the completion the application kept for it; a
// part's end and progress go to the request's own frame.
class BackgroundSessionEvents : public ns::URLSessionDataDelegate {
 public:
  // A part's answer is read at its end.
  bool decidesOnResponses() const override { return false; }
  void URLSession_task_didCompleteWithError(const std::shared_ptr<ns::URLSession>& session,
                                            const ns::URLSessionTaskPtr& task, ns::ErrorPtr error) override;
  void URLSession_task_didSendBodyData_totalBytesSent_totalBytesExpectedToSend(
      const std::shared_ptr<ns::URLSession>& session, const ns::URLSessionTaskPtr& task, std::int64_t bytesSent,
      std::int64_t totalBytesSent, std::int64_t totalBytesExpectedToSend) override;
  void URLSession_didReceiveChallenge_completionHandler(const std::shared_ptr<ns::URLSession>& session,
                                                        const ns::URLAuthenticationChallenge& challenge,
                                                        ns::ChallengeCompletionHandler completionHandler) override;
  void URLSession_task_didReceiveChallenge_completionHandler(const std::shared_ptr<ns::URLSession>& session,
                                                             const ns::URLSessionTaskPtr& task,
                                                             const ns::URLAuthenticationChallenge& challenge,
                                                             ns::ChallengeCompletionHandler completionHandler) override;
  void URLSessionDidFinishEventsForBackgroundURLSession(const std::shared_ptr<ns::URLSession>& session) override;

 protected:
  virtual void partTaskEnded(const ns::URLSessionTaskPtr& task, const ns::ErrorPtr& error) = 0;
  // bytesSent: since the previous event.
  virtual void partTaskSent(const ns::URLSessionTaskPtr& task, std::int64_t bytesSent,
                            std::int64_t totalBytesExpected) = 0;
};

// The part uploads' session events of both generations' upload requests.
class UploadSessionEvents : public BackgroundSessionEvents, public UploadStepHands {
 protected:
  // A part's end the frame took (every one but the dropped first after a
  // launch).
  virtual void partEndTaken() {}

 private:
  void partTaskEnded(const ns::URLSessionTaskPtr& task, const ns::ErrorPtr& error) override;
  void partTaskSent(const ns::URLSessionTaskPtr& task, std::int64_t bytesSent, std::int64_t totalBytesExpected) override;
};
