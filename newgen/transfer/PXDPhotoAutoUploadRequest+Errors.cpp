// The album backup map: the shared table on the one engine, the network way
// of a failed connection before it, and what the rows do to the backup.
#include "common/errors/ErrorTables.h"
#include "common/model/FolderStructEntities.h"
#include "common/transfer/AlbumBackupErrorTable.h"
#include "newgen/request/PXDPingRequest.h"
#include "newgen/request/PXDSessionChallengeHandler.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "common/request/OwnSessionSend.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "newgen/transfer/PXDAutoSaveObjectUploader.h"
#include "newgen/transfer/PXDPhotoAutoUploadRequest.h"
#include "newgen/transfer/PXDprepareForAutoSaveTool.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/kits/reachability/Reachability.h"

namespace {

constexpr std::int64_t kAlbumRowWaiting = static_cast<std::int64_t>(DocPhotoAutoUploadStatus::Waiting);
constexpr std::int64_t kAlbumRowSucceeded = static_cast<std::int64_t>(DocPhotoAutoUploadStatus::Succeeded);
constexpr std::int64_t kAlbumRowPaused = static_cast<std::int64_t>(DocPhotoAutoUploadStatus::Paused);
constexpr std::int64_t kAlbumRowUploading = static_cast<std::int64_t>(DocPhotoAutoUploadStatus::Uploading);
constexpr std::int64_t kAlbumRowWaitingForWiFi = static_cast<std::int64_t>(DocPhotoAutoUploadStatus::WaitingForWiFi);
constexpr std::int64_t kAlbumRowWaitingForNetwork =
    static_cast<std::int64_t>(DocPhotoAutoUploadStatus::WaitingForNetwork);

std::shared_ptr<DocPhotoAutoUpload> albumRowInFlight() { return PXDAutoSaveObjectUploader::shareManger()->currentUpload(); }

void setAlbumRowStatusAndStore(std::int64_t status) {
  auto row = albumRowInFlight();
  if (!row) return;
  PXDData::performOnTreeAndWait([&] { row->setStatus(status); });
  PXDData::sharedInstance()->saveUploadFileToCoreData();
}

// Forgets the row's multipart upload: it starts afresh next time.
void clearAlbumRowMultipart(DocPhotoAutoUpload& row) {
  row.setStatus(kAlbumRowPaused);
  row.setProgress(0.0);
  row.setUploadedSize(0);
  row.setUploadid(std::nullopt);
  row.setRev(std::nullopt);
  row.setPartsMessageDic(std::nullopt);
  row.setMessageDic(ns::Value());
  row.setCurrentPartIndex(std::nullopt);
  row.setDocID(std::nullopt);
}

bool isURLLoadingFailure(const ns::ErrorPtr& error) { return error && error->domain() == ns::NSURLErrorDomain; }

int albumReachability() {
  return static_cast<int>(kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus());
}

}  // namespace

void PXDPhotoAutoUploadRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                          const ns::URLResponsePtr& response,
                                                                          const ns::ErrorPtr& error) {
  // A cancelled step was stopped on purpose (a pause, a network change): it
  // says nothing of the server, and the probe could undo the pause.
  if (error && error->code() == ns::NSURLErrorCancelled) return;
  // A step of a road already stopped or ended: its record is no longer the
  // one in flight, and the next one must not be moved on for it.
  if (!PXDAutoSaveObjectUploader::shareManger()->roadInFlight()) return;
  bool continues = true;
  if (data || error) {
    const auto errcode = PXDRequestTableCheck::errcodeOf(data);
    const long errorCode = error ? error->code() : 0;
    if (errcode || errorCode != 0) continues = mapFailure(data, response, error);
  }
  // The finishing step: a paused backup or a cancelled step goes no further.
  if (PXDAutoSaveObjectUploader::shareManger()->isCanceled()) return;
  if (continues) delayGetIsUp();
}

bool PXDPhotoAutoUploadRequest::mapFailure(const std::optional<ns::Data>& data, const ns::URLResponsePtr& response,
                                           const ns::ErrorPtr& error) {
  const auto errcode = PXDRequestTableCheck::errcodeOf(data);
  const std::int64_t code = errcode ? *errcode : (error ? error->code() : 0);
  const bool urlLoading = isURLLoadingFailure(error);
  auto table = AlbumBackupErrors::table();
  // A platform error brings no message of the server's.
  if (!errcode) setErrorMessage(std::nullopt);
  if (urlLoading && !table->rowForCode(code, false, true)) {
    followNetwork();
    return true;
  }
  PXDRequestTableCheck::Context context;
  auto row = albumRowInFlight();
  context.arguments.set(AlbumBackupErrors::kDocNameArgument, row ? row->docName().value_or("") : std::string());
  ErrorDecision decision = PXDRequestTableCheck::check(*this, table, data, response, error, context);
  bool continues = true;
  carryOutBackupFollowUps(decision.followUps, continues);
  return continues;
}

void PXDPhotoAutoUploadRequest::followNetwork() {
  auto store = PXDData::sharedInstance();
  if (store->isNetChanged()) {
    store->setIsNetChanged(false);
    switch (PXDData::currentNetState()) {
      case TransferNetStateNone: setAlbumRowStatusAndStore(kAlbumRowWaitingForNetwork); break;
      case TransferNetStateCellularLimited: setAlbumRowStatusAndStore(kAlbumRowWaitingForWiFi); break;
      case TransferNetStateAllowed: setAlbumRowStatusAndStore(kAlbumRowUploading); break;
    }
    return;
  }
  // Whether the server is there decides between waiting and pausing.
  auto probe = PXDPingRequest::initWithPort_withType(static_cast<std::uint64_t>(store->sPortKORP()), "korp");
  auto probeRequest = probe->sendRequestNativeSync();
  if (!probeRequest) return;
  std::optional<std::string> text;
  sendOnOwnSessionAndWait(
      *probeRequest, ns::URLSessionConfiguration::defaultSessionConfiguration(),
      PXDSessionChallengeHandler::sharedHandler(), [&text](const PXDRequestOutcome& outcome) -> std::optional<ns::Value> {
        const long probeCode = outcome.error ? outcome.error->code() : 0;
        const bool answered = !outcome.error && outcome.statusCode() == 200;
        if (!answered)
          ns::Log("album backup probe failed: error code " + std::to_string(probeCode) + ", status " +
                  std::to_string(outcome.statusCode()));
        auto result = AlbumBackupErrors::probeOutcome(answered, albumReachability(), probeCode,
                                                      PXDAutoSaveObjectUploader::shareManger()->isCanceled());
        if (result.serverReached) setAlbumRowStatusAndStore(kAlbumRowWaiting);
        text = result.text;
        return std::nullopt;
      });
  if (!text) return;
  // The failed connection's handler: the backup pauses and says why.
  const std::string name = store->getLocalizableStringForKey_withTable("提示");
  const std::string reason = store->getLocalizableStringForKey_withTable(*text);
  ErrorAnswer answer;
  answer.signedIn = store->sFlagIsLogin();
  answer.requestKinds = {className(), "PXDBaseRequest"};
  ErrorChecker checker(AlbumBackupErrors::table(), PXDRequestTableCheck::performer());
  ErrorDecision decision = checker.handle(KMConnectionFailedException(name, reason), answer);
  bool continues = true;
  carryOutBackupFollowUps(decision.followUps, continues);
}

void PXDPhotoAutoUploadRequest::carryOutBackupFollowUps(const std::vector<std::string>& followUps, bool& continues) {
  using AlbumBackupErrors::hasFollowUp;
  auto store = PXDData::sharedInstance();
  if (hasFollowUp(followUps, AlbumBackupErrors::kMarkSucceeded)) setAlbumRowStatusAndStore(kAlbumRowSucceeded);
  if (hasFollowUp(followUps, AlbumBackupErrors::kAbandonAsset)) {
    continues = false;
    continuesAutoUpload();
  }
  if (hasFollowUp(followUps, AlbumBackupErrors::kRecreateFolder) &&
      (store->isAutoSavePhotoOpen() || store->isAutoSaveVideoOpen())) {
    if (auto row = albumRowInFlight()) PXDAutoSaveObjectUploader::changeRecordAndSave([&] { clearAlbumRowMultipart(*row); });
    continues = false;
    // The road stays in flight until the folder is there (or the backup
    // pauses for want of it).
    const std::uint64_t road = PXDAutoSaveObjectUploader::shareManger()->road();
    PXDprepareForAutoSaveTool::creatNewFolderCompletion([road](bool made) {
      if (made) endRoadAfterFollowUpDelay(road);
    });
  }
  if (hasFollowUp(followUps, AlbumBackupErrors::kPauseBackup)) {
    if (auto row = albumRowInFlight()) PXDAutoSaveObjectUploader::changeRecordAndSave([&] { row->setStatus(kAlbumRowPaused); });
    PXDAutoSaveObjectUploader::shareManger()->autoSavePause();
  }
}

void PXDPhotoAutoUploadRequest::continuesAutoUpload() {
  if (auto row = albumRowInFlight()) PXDAutoSaveObjectUploader::changeRecordAndSave([&] { clearAlbumRowMultipart(*row); });
  delayGetIsUp();
}

void PXDPhotoAutoUploadRequest::delayGetIsUp() { endRoadAfterFollowUpDelay(PXDAutoSaveObjectUploader::shareManger()->road()); }

void PXDPhotoAutoUploadRequest::endRoadAfterFollowUpDelay(std::uint64_t road) {
  if (road == 0) return;
  ns::DispatchQueue::main()->after(kFollowUpDelay, [road] {
    auto engine = PXDAutoSaveObjectUploader::shareManger();
    engine->autoSaveQueue()->async([engine, road] {
      // Stopped or ended meanwhile: whoever did that takes the next record.
      if (engine->isRoad(road)) engine->onePhotoUploadFinishWith(nullptr);
    });
  });
}
