// The album backup map on the new generation: the shared frame
// (common/transfer/AlbumBackupRequestFrame) with the new store, engine,
// probe, check and folder re-creation.
#include "common/transfer/AlbumBackupErrorTable.h"
#include "newgen/request/PXDPingRequest.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/store/PXDData.h"
#include "newgen/transfer/PXDAutoSaveObjectUploader.h"
#include "newgen/transfer/PXDPhotoAutoUploadRequest.h"
#include "newgen/transfer/PXDUploadList.h"
#include "newgen/transfer/PXDprepareForAutoSaveTool.h"
#include "common/router/PXDTransferScreen.h"
#include "common/model/FolderStructEntities.h"
#include "platform/foundation/Dispatch.h"

// Routes the backup's failures and delayed follow-ups into the shared frame, handing over the
// request itself as the object through which the frame reaches the store, the engine and the error
// table. Control runs from the request to the frame, back into the overrides below, and from most
// of these to the one PXDAutoSaveObjectUploader. That engine is looked up at each call and not
// stored in the request, so different request objects act on the same backup and the same paused
// flag.
void PXDPhotoAutoUploadRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                          const ns::URLResponsePtr& response,
                                                                          const ns::ErrorPtr& error) {
  AlbumBackupRequestFrame::checkFailure(*this, data, response, error);
}

void PXDPhotoAutoUploadRequest::continuesAutoUpload() { AlbumBackupRequestFrame::continuesAutoUpload(*this); }

void PXDPhotoAutoUploadRequest::delayGetIsUp() { AlbumBackupRequestFrame::delayGetIsUp(*this); }

// Being static, it has no request to offer the frame, so it makes one without a body just to serve
// as the hands. The road number comes from the caller and is passed on unchanged.
void PXDPhotoAutoUploadRequest::endRoadAfterFollowUpDelay(std::uint64_t road) {
  AlbumBackupRequestFrame::endRoadAfterFollowUpDelay(initWithBody(std::nullopt), road);
}

// ---------------------------------------------------------------- hands

DataStoreCore& PXDPhotoAutoUploadRequest::backupStore() const { return *PXDData::sharedInstance(); }

TransferNetState PXDPhotoAutoUploadRequest::backupNetState() const { return PXDData::currentNetState(); }

void PXDPhotoAutoUploadRequest::changeBackupRecordAndSave(const std::function<void()>& change) {
  PXDAutoSaveObjectUploader::changeRecordAndSave(change);
}

// The same singleton serves here as the road and in backupEngine() as the engine. Callers get a
// reference and no ownership, so it is good only while the singleton keeps its object.
AlbumBackupRoad& PXDPhotoAutoUploadRequest::backupRoad() const { return *PXDAutoSaveObjectUploader::shareManger(); }

AlbumBackupEngine& PXDPhotoAutoUploadRequest::backupEngine() const { return *PXDAutoSaveObjectUploader::shareManger(); }

bool PXDPhotoAutoUploadRequest::backupPaused() const { return PXDAutoSaveObjectUploader::shareManger()->isCanceled(); }

std::shared_ptr<ns::DispatchQueue> PXDPhotoAutoUploadRequest::backupQueue() const {
  return PXDAutoSaveObjectUploader::shareManger()->autoSaveQueue();
}

// The engine saves the records in turn on their context.
void PXDPhotoAutoUploadRequest::awaitRecordSaves() { backupEngine().changeAndSave([] {}); }

// A part that ended without an etag is passed on as well: the empty optional reaches the engine
// unchanged.
void PXDPhotoAutoUploadRequest::backupPartEnded(const std::optional<ns::Dictionary>& etag,
                                                const ns::URLSessionTaskPtr& task) {
  PXDAutoSaveObjectUploader::shareManger()->sendEtagAndSendNextPart_inTask(etag, task);
}

// The engine takes the task last, the frame hands it first. Both counts are 64-bit integers, so
// swapping bytesSent and dataSize would still compile.
void PXDPhotoAutoUploadRequest::backupPartBytesSent(const ns::URLSessionTaskPtr& task, std::int64_t bytesSent,
                                                    std::int64_t dataSize) {
  PXDAutoSaveObjectUploader::shareManger()->partUploadDidSendBodyData_ofDataSize(bytesSent, dataSize, task);
}

void PXDPhotoAutoUploadRequest::nextBackupAsset() { PXDAutoSaveObjectUploader::shareManger()->onePhotoUploadFinishWith(nullptr); }

// Pauses the engine only; the screen is changed separately by showBackupPaused().
void PXDPhotoAutoUploadRequest::pauseBackup() { PXDAutoSaveObjectUploader::shareManger()->autoSavePause(); }

void PXDPhotoAutoUploadRequest::showBackupPaused() {
  // The block captures nothing, so it may run after this request is gone. It reads the paused flag
  // when it runs, not when it was queued, so a backup resumed in between is not shown as paused.
  ns::DispatchQueue::main()->async([] {
    // Only while still paused: a network loss sets the flag just for the
    // time it stops the road and shows its own wait.
    if (!PXDAutoSaveObjectUploader::shareManger()->isCanceled()) return;
    // Without an upload list screen there is nothing to update. Image and text get the same status
    // so that they agree.
    if (auto screen = PXDUploadList::screen()) {
      screen->changeStatusImageWith(static_cast<std::int64_t>(DocPhotoAutoUploadStatus::Paused));
      screen->changeAutoSaveStatusTxtWith(static_cast<std::int64_t>(DocPhotoAutoUploadStatus::Paused));
    }
  });
}

// Gives back the decision and does not carry it out here; backupPerformer() supplies the object
// for that.
ErrorDecision PXDPhotoAutoUploadRequest::checkWithBackupTable(const std::optional<ns::Data>& data,
                                                              const ns::URLResponsePtr& response,
                                                              const ns::ErrorPtr& error,
                                                              const RequestTableCheck::Context& context) {
  return PXDRequestTableCheck::check(*this, AlbumBackupErrors::table(), data, response, error, context);
}

std::shared_ptr<ErrorDecisionPerformer> PXDPhotoAutoUploadRequest::backupPerformer() const {
  return PXDRequestTableCheck::performer();
}

// The base class name is a plain literal, so renaming that class would not be noticed here by the
// compiler.
std::vector<std::string> PXDPhotoAutoUploadRequest::backupRequestKinds() const {
  return {className(), "PXDBaseRequest"};
}

// The port is read from the store at each call, so a changed port counts from the next probe on.
std::optional<ns::URLRequest> PXDPhotoAutoUploadRequest::serverProbeRequest() const {
  auto probe =
      PXDPingRequest::initWithPort_withType(static_cast<std::uint64_t>(PXDData::sharedInstance()->sPortKORP()), "korp");
  return probe->sendRequestNativeSync();
}

void PXDPhotoAutoUploadRequest::recreateBackupFolder(std::function<void(bool)> completion) {
  PXDprepareForAutoSaveTool::creatNewFolderCompletion(std::move(completion));
}
