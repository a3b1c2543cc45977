// What both generations' album backup requests do beyond the step frame: the
// backup session's events (a part's progress and end handed to the engine)
// and the album backup map carried out on the engine's road (the network
// way with its server probe, the rows' follow-ups, the hand-back to the
// engine a second later). A generation's request hands in its store, its
// engine, its probe, its check and its folder re-creation (AlbumBackupHands).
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

#include "common/errors/ErrorMapping.h"
#include "common/request/RequestTableCheck.h"
#include "common/store/TransferSchedule.h"
#include "common/transfer/AlbumBackupRoad.h"
#include "common/transfer/UploadStepFrame.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/URLRequest.h"
#include "platform/foundation/URLResponse.h"
#include "platform/foundation/URLSession.h"
#include "platform/foundation/Value.h"

class AlbumBackupEngine;
class BaseRequestCore;
class DataStoreCore;
class DocPhotoAutoUpload;
namespace ns {
class DispatchQueue;
}

class AlbumBackupHands {
 public:
  virtual ~AlbumBackupHands() = default;
  virtual std::shared_ptr<AlbumBackupHands> backupHandsPtr() = 0;
  // The request itself (its errorMessage).
  virtual BaseRequestCore& backupRequestCore() = 0;

  // ---- the generation's store
  virtual DataStoreCore& backupStore() const = 0;
  // The generation's judge of the road's answers.
  virtual const TransferAnswers::Table& backupAnswers() const = 0;
  virtual TransferNetState backupNetState() const = 0;
  // The change inside the tree context's perform-and-wait, then saved.
  virtual void changeBackupRecordAndSave(const std::function<void()>& change) = 0;

  // ---- its engine
  virtual AlbumBackupRoad& backupRoad() const = 0;
  // The same engine, which counts a step's failures.
  virtual AlbumBackupEngine& backupEngine() const = 0;
  virtual bool backupPaused() const = 0;
  virtual std::shared_ptr<ns::DispatchQueue> backupQueue() const = 0;
  // The part's ETag ({"Etag": value}, or none) and its task.
  virtual void backupPartEnded(const std::optional<ns::Dictionary>& etag, const ns::URLSessionTaskPtr& task) = 0;
  virtual void backupPartBytesSent(const ns::URLSessionTaskPtr& task, std::int64_t bytesSent, std::int64_t dataSize) = 0;
  // The engine goes on with the next asset (onePhotoUploadFinishWith: none).
  virtual void nextBackupAsset() = 0;
  virtual void pauseBackup() = 0;
  // The backup header shows the paused state (from any thread).
  virtual void showBackupPaused() = 0;

  // ---- its map
  virtual ErrorDecision checkWithBackupTable(const std::optional<ns::Data>& data, const ns::URLResponsePtr& response,
                                             const ns::ErrorPtr& error, const RequestTableCheck::Context& context) = 0;
  // The generation's way of carrying a raised error out.
  virtual StoreGeneration backupGeneration() const = 0;
  virtual std::shared_ptr<ErrorDecisionPerformer> backupPerformer() const = 0;
  virtual std::vector<std::string> backupRequestKinds() const = 0;
  // The request of the server probe (its access-control port's ping).
  virtual std::optional<ns::URLRequest> serverProbeRequest() const = 0;
  // The old generation tells a timed-out probe as such over any connection.
  virtual bool probeTimeoutOverAnyConnection() const { return false; }
  // The backup folder made again; the completion says whether it was.
  virtual void recreateBackupFolder(std::function<void(bool)> completion) = 0;
};

// The backup session's events as both generations' backup requests take
// them (on the session's own serial queue): a part's end and progress go to
// the frame below, the rest as every background session answers them.
class AlbumBackupSessionEvents : public AlbumBackupHands, public BackgroundSessionEvents {
 private:
  void partTaskEnded(const ns::URLSessionTaskPtr& task, const ns::ErrorPtr& error) override;
  void partTaskSent(const ns::URLSessionTaskPtr& task, std::int64_t bytesSent, std::int64_t totalBytesExpected) override;
};

namespace AlbumBackupRequestFrame {

// ---- the backup session of a request class: made at the first call in the
// process (by make, with its delegate for good); every later call returns it.
template <class Request>
struct BackupSessionSlot {
  std::mutex mutex;
  ns::URLSessionPtr session;
  static BackupSessionSlot& shared() {
    static BackupSessionSlot slot;
    return slot;
  }
};
template <class Request>
ns::URLSessionPtr backupSession(const std::function<ns::URLSessionPtr()>& make) {
  auto& slot = BackupSessionSlot<Request>::shared();
  std::lock_guard guard(slot.mutex);
  if (!slot.session) slot.session = make();
  return slot.session;
}
// Tests: the session is forgotten, as a relaunch forgets it.
template <class Request>
void forgetBackupSessionForTesting() {
  auto& slot = BackupSessionSlot<Request>::shared();
  std::lock_guard guard(slot.mutex);
  slot.session.reset();
}
// The session when one was made.
template <class Request>
ns::URLSessionPtr existingBackupSession() {
  auto& slot = BackupSessionSlot<Request>::shared();
  std::lock_guard guard(slot.mutex);
  return slot.session;
}

// ---- the engine's steps, each sent on a new request object that is its
// own holder (Request: a generation's album backup request)
void logPartNotStarted();
template <class Request>
struct EngineSteps {
  static std::optional<ns::Dictionary> opening(std::optional<ns::Data> body) {
    auto request = Request::initWithBody(std::move(body));
    return request->sendInitmultiuploadRequestWithRequest(request);
  }
  // A part that cannot be started goes to the map as a failed connection.
  static void startPart(const ns::Dictionary& answer, const std::string& partFile) {
    auto request = Request::initWithBody(std::nullopt);
    if (!request->sendAuthRequest_bodyData_withCacheUrl_withRequest(answer, std::nullopt, partFile, request)) {
      logPartNotStarted();
      request->checkDataException_withResponse_withError(std::nullopt, nullptr, nullptr);
    }
  }
  static void holdPart(AlbumBackupRoad& road, const ns::URLSessionTaskPtr& task) {
    auto request = Request::initWithBody(std::nullopt);
    request->setTaskPartUploadPut(task);
    road.addAutoUploadRequest(request);
  }
  static void openSession() { Request::initWithBody(std::nullopt)->backgroundSession(); }
  static ns::Data completion(const ns::Dictionary& body) {
    auto request = Request::initWithBody(std::nullopt);
    return request->sendPartCompleteRequest_withRequest(body, request);
  }
  static std::optional<ns::Dictionary> end(const ns::Dictionary& body) {
    auto request = Request::initWithBody(std::nullopt);
    return request->sendFinishedRequest_withRequest(body, request);
  }
};

// ---- a part to the storage service
// Starts the part's upload on the request's backup session and returns; its
// end comes back through the session's events. With a cache file the task
// streams that file (only the road's source range of it, when it names
// one), else it sends the body. The holder joins the road's
// step requests and keeps the task, which becomes the one the road waits
// for; a road stopped meanwhile sends nothing. False when no request could
// be built.
template <class Request>
bool sendStoragePart(Request& request, const std::shared_ptr<Request>& holder, const ns::Dictionary& answer,
                     const std::optional<ns::Data>& body, const std::optional<std::string>& cacheFilePath) {
  AlbumBackupRoad& road = static_cast<AlbumBackupHands&>(request).backupRoad();
  road.addAutoUploadRequest(holder);
  std::optional<ns::FileRange> range;
  if (const auto inSource = road.partSourceRange(); inSource && cacheFilePath)
    range = ns::FileRange{inSource->first, inSource->second};
  auto urlRequest = UploadStepFrame::partURLRequest(request, answer, body, cacheFilePath, range);
  if (!urlRequest) return false;
  // The bytes go while the record of the part before reaches the disk (a
  // kill before it landed sends that part once more, and takes this one
  // over after it: UploadStepFrame::sendPart).
  auto session = request.backgroundSession();
  ns::URLSessionTaskPtr task =
      cacheFilePath && range ? session->uploadTaskWithRequest_fromFile_range(*urlRequest, *cacheFilePath, *range)
      : cacheFilePath        ? session->uploadTaskWithRequest_fromFile(*urlRequest, *cacheFilePath)
                             : session->uploadTaskWithRequest_fromData(*urlRequest, body.value_or(ns::Data{}));
  if (auto name = road.partTaskName(); name && name->index > 0)
    task->setTaskDescription(UploadParts::partTaskDescription(*name));
  holder->setTaskPartUploadPut(task);
  if (!road.installPartTask(task)) {
    task->cancel();
    return true;
  }
  task->resume();
  return true;
}

// The storage join of the asset in flight: its answer when that is a JSON
// object. A join the storage did not make sets `failed` and is the
// engine's to take up (it tries again), not the map's.
std::optional<ns::Dictionary> joinAssetParts(UploadStepSender& request, UploadStepSender* holder,
                                             const ns::Dictionary& answer, const ns::Data& body,
                                             std::atomic<bool>& failed);

// The map's hand-back to the engine follows this many seconds later.
inline constexpr double kFollowUpDelay = 1;

// ---- the backup session's events
// A part ended: while paused only the header hears of it; signed out or
// with both backups off the road waits no longer; otherwise, on the
// engine's queue and only for the part the road waits for, a success hands
// the ETag to the engine and a failure (but a cancelled one, or one after
// the ordinary upload's cancel) goes to the map.
void partCompleted(AlbumBackupHands& request, const ns::URLSessionTaskPtr& task, const ns::ErrorPtr& error);
// A part's progress (bytes since the previous event) to the engine, only
// for the part the road waits for.
void partBodySent(AlbumBackupHands& request, const ns::URLSessionTaskPtr& task, std::int64_t bytesSent);

// ---- the map
// A failure of a step or a part: silent when cancelled or when its road is
// no longer in flight; mapped when it has an errcode or an error; then,
// unless the backup is paused or a row chose otherwise, the engine counts
// the failure (AlbumBackupEngine::stepNotMade).
void checkFailure(AlbumBackupHands& request, const std::optional<ns::Data>& data, const ns::URLResponsePtr& response,
                  const ns::ErrorPtr& error);
// A step of the asset in flight answered as its success (the engine
// forgets its failures).
void stepAnswered(AlbumBackupHands& request, std::string_view step);
// The row in flight paused without its multipart upload; the engine goes
// on a second later.
void continuesAutoUpload(AlbumBackupHands& request);
// The engine goes on with the next asset a second later, on its queue.
void delayGetIsUp(AlbumBackupHands& request);
// As delayGetIsUp, for that road only: nothing when it was stopped or
// ended meanwhile (whoever did that takes the next record).
void endRoadAfterFollowUpDelay(const std::shared_ptr<AlbumBackupHands>& request, std::uint64_t road);
// Forgets the row's multipart upload (paused, nothing sent).
void clearMultipart(DocPhotoAutoUpload& row);

}  // namespace AlbumBackupRequestFrame
