#include "common/transfer/AlbumBackupRequestFrame.h"

#include "common/model/FolderStructEntities.h"
#include "common/request/BaseRequestCore.h"
#include "common/request/OwnSessionSend.h"
#include "common/request/SessionChallengeHandler.h"
#include "common/store/DataStoreCore.h"
#include "common/transfer/AlbumBackupEngine.h"
#include "common/transfer/AlbumBackupErrorTable.h"
#include "common/transfer/AlbumBackupRoad.h"
#include "common/transfer/CarriedParts.h"
#include "common/transfer/StepRetries.h"
#include "common/transfer/StorageAnswer.h"
#include "common/transfer/TransferAnswers.h"
#include "common/transfer/UploadControl.h"
#include "common/transfer/UploadSteps.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URLSessionTask.h"
#include "platform/kits/reachability/Reachability.h"

namespace AlbumBackupRequestFrame {

namespace {

constexpr std::int64_t kRowWaiting = static_cast<std::int64_t>(DocPhotoAutoUploadStatus::Waiting);
constexpr std::int64_t kRowSucceeded = static_cast<std::int64_t>(DocPhotoAutoUploadStatus::Succeeded);
constexpr std::int64_t kRowPaused = static_cast<std::int64_t>(DocPhotoAutoUploadStatus::Paused);
constexpr std::int64_t kRowUploading = static_cast<std::int64_t>(DocPhotoAutoUploadStatus::Uploading);
constexpr std::int64_t kRowWaitingForWiFi = static_cast<std::int64_t>(DocPhotoAutoUploadStatus::WaitingForWiFi);
constexpr std::int64_t kRowWaitingForNetwork = static_cast<std::int64_t>(DocPhotoAutoUploadStatus::WaitingForNetwork);

bool backupSwitchedOn(const DataStoreCore& store) { return store.isAutoSavePhotoOpen() || store.isAutoSaveVideoOpen(); }

void setRowStatus(AlbumBackupHands& request, std::int64_t status) {
  auto row = request.backupRoad().currentUpload();
  if (!row) return;
  request.changeBackupRecordAndSave([&] { row->setStatus(status); });
}

bool isURLLoadingFailure(const ns::ErrorPtr& error) { return error && error->domain() == ns::NSURLErrorDomain; }

int internetReachability() {
  return static_cast<int>(kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus());
}

void carryOutFollowUps(AlbumBackupHands& request, const std::vector<std::string>& followUps, bool& continues) {
  using AlbumBackupErrors::hasFollowUp;
  const DataStoreCore& store = request.backupStore();
  // "Complete already" settles the asset only once the server shows its
  // file; otherwise it failed, and the next one follows as after any row.
  if (hasFollowUp(followUps, AlbumBackupErrors::kMarkSucceeded) &&
      request.backupEngine().serverShowsBackedUpFile(request.backupRoad().currentUpload())) {
    if (auto row = request.backupRoad().currentUpload()) {
      const std::int64_t size = request.backupEngine().reptSize();
      request.changeBackupRecordAndSave([&] {
        row->setStatus(kRowSucceeded);
        UploadControl::countEveryByte(*row, size);
      });
    }
  }
  if (hasFollowUp(followUps, AlbumBackupErrors::kAbandonAsset)) {
    continues = false;
    continuesAutoUpload(request);
  }
  if (hasFollowUp(followUps, AlbumBackupErrors::kRecreateFolder) && backupSwitchedOn(store)) {
    auto row = request.backupRoad().currentUpload();
    if (row) request.changeBackupRecordAndSave([&] { clearMultipart(*row); });
    continues = false;
    // The road stays in flight until the folder is there (or the backup
    // pauses for want of it); an asset whose folder was made anew already
    // fails instead, so that no server's answer makes it again and again.
    if (request.backupEngine().folderMayBeMadeAnewFor(row)) {
      const std::uint64_t road = request.backupRoad().road();
      auto self = request.backupHandsPtr();
      request.recreateBackupFolder([self, road](bool made) {
        if (made) endRoadAfterFollowUpDelay(self, road);
      });
    }
  }
  if (hasFollowUp(followUps, AlbumBackupErrors::kPauseBackup)) {
    setRowStatus(request, kRowPaused);
    request.pauseBackup();
  }
}

// The network way of a URL-loading error without a row: after a network
// change the row follows the network; otherwise the server probe decides
// between waiting and a failed connection (which pauses).
void followNetwork(AlbumBackupHands& request) {
  DataStoreCore& store = request.backupStore();
  if (store.isNetChanged()) {
    store.setIsNetChanged(false);
    switch (request.backupNetState()) {
      case TransferNetStateNone: setRowStatus(request, kRowWaitingForNetwork); break;
      case TransferNetStateCellularLimited: setRowStatus(request, kRowWaitingForWiFi); break;
      case TransferNetStateAllowed: setRowStatus(request, kRowUploading); break;
    }
    return;
  }
  auto probe = request.serverProbeRequest();
  if (!probe) return;
  std::optional<std::string> text;
  sendOnOwnSessionAndWait(
      *probe, ns::URLSessionConfiguration::defaultSessionConfiguration(), SessionChallengeHandler::sharedHandler(),
      [&text, &request](const RequestOutcome& outcome) -> std::optional<ns::Value> {
        const long probeCode = outcome.error ? outcome.error->code() : 0;
        const bool answered = TransferAnswers::judge(request.backupAnswers(), TransferAnswers::kPing, outcome) ==
                              TransferAnswers::Verdict::Success;
        if (!answered)
          ns::Log("album backup probe failed: error code " + std::to_string(probeCode) + ", status " +
                  std::to_string(outcome.statusCode()));
        auto result = AlbumBackupErrors::probeOutcome(answered, internetReachability(), probeCode,
                                                      request.backupPaused(), request.probeTimeoutOverAnyConnection());
        if (result.serverReached) setRowStatus(request, kRowWaiting);
        text = result.text;
        return std::nullopt;
      });
  if (!text) return;
  // The failed connection's handler: the backup pauses and says why.
  const std::string name = store.getLocalizableStringForKey_withTable("提示");
  const std::string reason = store.getLocalizableStringForKey_withTable(*text);
  ErrorAnswer answer;
  answer.signedIn = store.sFlagIsLogin();
  answer.requestKinds = request.backupRequestKinds();
  ErrorChecker checker(AlbumBackupErrors::table(), request.backupPerformer(), request.backupGeneration());
  ErrorDecision decision = checker.handle(KMConnectionFailedException(name, reason), answer);
  bool continues = true;
  carryOutFollowUps(request, decision.followUps, continues);
}

// The map's steps 5 to 8 on one failure; false when the continuation was
// handed to another operation.
bool mapFailure(AlbumBackupHands& request, const std::optional<ns::Data>& data, const ns::URLResponsePtr& response,
                const ns::ErrorPtr& error) {
  const auto errcode = RequestTableCheck::errcodeOf(data);
  const std::int64_t code = errcode ? *errcode : (error ? error->code() : 0);
  auto table = AlbumBackupErrors::table();
  // A platform error brings no message of the server's.
  if (!errcode) request.backupRequestCore().setErrorMessage(std::nullopt);
  if (isURLLoadingFailure(error) && !table->rowForCode(code, false, true)) {
    followNetwork(request);
    return true;
  }
  RequestTableCheck::Context context;
  auto row = request.backupRoad().currentUpload();
  context.arguments.set(AlbumBackupErrors::kDocNameArgument, row ? row->docName().value_or("") : std::string());
  ErrorDecision decision = request.checkWithBackupTable(data, response, error, context);
  bool continues = true;
  carryOutFollowUps(request, decision.followUps, continues);
  return continues;
}

}  // namespace

void partCompleted(AlbumBackupHands& request, const ns::URLSessionTaskPtr& task, const ns::ErrorPtr& error) {
  // A part an earlier run left is its asset's resume's to take up.
  if (CarriedParts::ended(task, error) == CarriedParts::End::Settled) return;
  AlbumBackupRoad& road = request.backupRoad();
  // Its events come on this queue before its end: any after it are late.
  road.partTaskEnded(task);
  if (request.backupPaused()) {
    request.showBackupPaused();
    return;
  }
  const DataStoreCore& store = request.backupStore();
  if (!store.sFlagIsLogin() || !backupSwitchedOn(store)) {
    // Dropped without a word; the road waits no longer, and a sign-in or
    // the switch takes the record up again.
    road.stopRoadOfPartTask(task);
    return;
  }
  // The road goes on on its queue, and only for the part it waits for.
  auto self = request.backupHandsPtr();
  request.backupQueue()->async([self, task, error] {
    if (!self->backupRoad().isPartTaskInFlight(task)) return;
    auto response = task ? ns::asHTTPURLResponse(task->response()) : nullptr;
    const long status = response ? response->statusCode() : 0;
    if (!error && UploadSteps::isSuccessStatus(status)) {
      // Only the storage's ETag says it stored the part: a page of a portal
      // or a proxy, or a 2xx without one, and the map moves the backup on,
      // the part goes again later.
      if (TransferAnswers::judge(self->backupAnswers(), TransferAnswers::kStoragePart,
                                 {std::nullopt, response, nullptr}) != TransferAnswers::Verdict::Success) {
        ns::Log("album backup part answered without the storage's proof that it stored it");
        StepRetries::InHand inHand(StepRetries::kStoragePart);
        checkFailure(*self, std::nullopt, response, nullptr);
        return;
      }
      stepAnswered(*self, StepRetries::kStoragePart);
      self->backupPartEnded(ns::Dictionary{{"Etag", ns::Value(*UploadSteps::etagOf(response->allHeaderFields()))}},
                            task);
      return;
    }
    if (error && error->code() == ns::NSURLErrorCancelled) return;
    // The engine's judge of a changed source fails the asset.
    if (UploadStepFrame::endsOnChangedSource(task, error)) {
      self->backupPartEnded(std::nullopt, task);
      return;
    }
    StepRetries::InHand inHand(StepRetries::kStoragePart);
    // The ordinary upload's cancel keeps this part's failure from the map.
    // The flag outlives what set it (a sign-out leaves it until the next
    // ordinary upload starts), so the backup still moves on: the part is
    // tried again, counted like any step not made.
    if (self->backupStore().isUploadCancelled()) {
      self->backupEngine().stepNotMade(self->backupRoad().road(), StepRetries::stepInHand());
      return;
    }
    checkFailure(*self, std::nullopt, response, error);
  });
}

void partBodySent(AlbumBackupHands& request, const ns::URLSessionTaskPtr& task, std::int64_t bytesSent) {
  // A stopped road's part counts for nothing.
  if (!request.backupRoad().isPartTaskInFlight(task)) return;
  auto record = request.backupRoad().currentUpload();
  request.backupPartBytesSent(task, bytesSent, record ? record->dataSize().value_or(0) : 0);
}

void checkFailure(AlbumBackupHands& request, const std::optional<ns::Data>& data, const ns::URLResponsePtr& response,
                  const ns::ErrorPtr& error) {
  // A cancelled step was stopped on purpose (a pause, a network change): it
  // says nothing of the server, and the probe could undo the pause.
  if (error && error->code() == ns::NSURLErrorCancelled) return;
  // A step of a road already stopped or ended: its record is no longer the
  // one in flight, and the next one must not be moved on for it.
  if (!request.backupRoad().roadInFlight()) return;
  bool continues = true;
  if (data || error) {
    const auto errcode = RequestTableCheck::errcodeOf(data);
    const long errorCode = error ? error->code() : 0;
    if (errcode || errorCode != 0) continues = mapFailure(request, data, response, error);
  }
  // The finishing step: a paused backup goes no further.
  if (request.backupPaused()) return;
  if (!continues) return;
  // The engine counts the step's failure and tries it again, or gives the
  // asset up.
  request.backupEngine().stepNotMade(request.backupRoad().road(), StepRetries::stepInHand());
}

void stepAnswered(AlbumBackupHands& request, std::string_view step) {
  request.backupEngine().stepAnswered(std::string(step));
}

void clearMultipart(DocPhotoAutoUpload& row) {
  row.setStatus(kRowPaused);
  row.setProgress(0.0);
  row.setUploadedSize(0);
  row.setUploadid(std::nullopt);
  row.setRev(std::nullopt);
  row.setPartsMessageDic(std::nullopt);
  row.setMessageDic(ns::Value());
  row.setCurrentPartIndex(std::nullopt);
  row.setDocID(std::nullopt);
}

void continuesAutoUpload(AlbumBackupHands& request) {
  if (auto row = request.backupRoad().currentUpload()) request.changeBackupRecordAndSave([&] { clearMultipart(*row); });
  delayGetIsUp(request);
}

void delayGetIsUp(AlbumBackupHands& request) {
  endRoadAfterFollowUpDelay(request.backupHandsPtr(), request.backupRoad().road());
}

void endRoadAfterFollowUpDelay(const std::shared_ptr<AlbumBackupHands>& request, std::uint64_t road) {
  if (road == 0 || !request) return;
  ns::DispatchQueue::main()->after(kFollowUpDelay, [request, road] {
    request->backupQueue()->async([request, road] {
      // Stopped or ended meanwhile: whoever did that takes the next record.
      if (request->backupRoad().isRoad(road)) request->nextBackupAsset();
    });
  });
}

std::optional<ns::Dictionary> joinAssetParts(UploadStepSender& request, UploadStepSender* holder,
                                             const ns::Dictionary& answer, const ns::Data& body,
                                             std::atomic<bool>& failed) {
  failed = false;
  auto joined = UploadStepFrame::joinStorage(request, answer, body, holder, [&failed](const RequestOutcome*) {
    failed = true;
  });
  return UploadSteps::answerDictionaryOf(joined);
}

void logPartNotStarted() { ns::Log("album backup: the part's transfer could not be started"); }

}  // namespace AlbumBackupRequestFrame

// ---------------------------------------------------------------- the session's events

void AlbumBackupSessionEvents::partTaskEnded(const ns::URLSessionTaskPtr& task, const ns::ErrorPtr& error) {
  AlbumBackupRequestFrame::partCompleted(*this, task, error);
}

void AlbumBackupSessionEvents::partTaskSent(const ns::URLSessionTaskPtr& task, std::int64_t bytesSent, std::int64_t) {
  AlbumBackupRequestFrame::partBodySent(*this, task, bytesSent);
}
