// The album backup's steps, its storage requests and its background session.
#include "newgen/transfer/PXDPhotoAutoUploadRequest.h"

#include "common/model/FolderStructEntities.h"
#include "common/router/PXDTransferScreen.h"
#include "common/transfer/UploadSteps.h"
#include "newgen/requests/PXDFileServiceCall.h"
#include "newgen/store/PXDData.h"
#include "newgen/transfer/PXDAutoSaveObjectUploader.h"
#include "newgen/transfer/PXDUploadList.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URLResponse.h"
#include "newgen/transfer/PXDTransferAnswers.h"

// Sends the album backup's file-service steps through UploadStepFrame and its storage requests
// through AlbumBackupRequestFrame. Each step first clears stepFailed_, then blocks; a failed or
// unusable answer sets the flag and goes to the error map. The object a step is called on sends
// it, while the request passed as argument holds the running task, so the two may differ. Body and
// task are guarded by photoMutex_ and the flag is atomic. Objects must be owned by a shared_ptr,
// since selfPtr() depends on it.
PXDPhotoAutoUploadRequest::PXDPhotoAutoUploadRequest() = default;
PXDPhotoAutoUploadRequest::~PXDPhotoAutoUploadRequest() = default;

// Writes the body without the lock because no other thread can know the object yet.
std::shared_ptr<PXDPhotoAutoUploadRequest> PXDPhotoAutoUploadRequest::initWithBody(std::optional<ns::Data> body) {
  auto request = std::make_shared<PXDPhotoAutoUploadRequest>();
  request->dataBody_ = std::move(body);
  return request;
}

kit::ClassTokenPtr PXDPhotoAutoUploadRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDPhotoAutoUploadRequest>("PXDPhotoAutoUploadRequest");
  return token;
}

// Throws std::bad_weak_ptr when no shared_ptr owns the object, for example for one made on the
// stack.
std::shared_ptr<PXDPhotoAutoUploadRequest> PXDPhotoAutoUploadRequest::selfPtr() {
  return std::static_pointer_cast<PXDPhotoAutoUploadRequest>(shared_from_this());
}

const UploadRoad& PXDPhotoAutoUploadRequest::road() {
  // Built once, at the first call, and shared by all requests of this class. The four request
  // time-outs all come from kRequestTimeout, so changing that constant changes them together; only
  // the session's 60 and 360 seconds are set apart.
  static const UploadRoad road = [] {
    UploadRoad r;
    r.sessionIdentifier = kBackgroundSessionIdentifier;
    r.sessionRequestTimeout = kSessionRequestTimeout;
    r.sessionResourceTimeout = kResourceTimeout;
    r.partMinSizeTimeout = kRequestTimeout;
    r.stepTimeout = kRequestTimeout;
    r.storageCompletionTimeout = kRequestTimeout;
    r.partTimeout = kRequestTimeout;
    // Only the address is kept, so the table has to outlive the road. backupAnswers() dereferences
    // it unchecked, so it must not be null.
    r.answers = &PXDTransferAnswers::table();
    return r;
  }();
  return road;
}

std::string PXDPhotoAutoUploadRequest::uploadStepURLString(std::string_view step,
                                                           const ns::Dictionary& extraQuery) const {
  return PXDFileServiceCall::urlString(*this, UploadSteps::kResource, step, extraQuery);
}

// Has no counterpart in this class, as leaveUploadLiveList() does nothing: an ended step stays
// listed until the engine clears the list.
void PXDPhotoAutoUploadRequest::joinUploadLiveList() {
  PXDAutoSaveObjectUploader::shareManger()->addAutoUploadRequest(selfPtr());
}

void PXDPhotoAutoUploadRequest::uploadStepFailed(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response, const ns::ErrorPtr& error) {
  // Set before the map runs, so whatever the map sets off already sees the step as failed.
  stepFailed_ = true;
  checkDataException_withResponse_withError(data, response, error);
}

void PXDPhotoAutoUploadRequest::uploadAnswerUnusable(const ns::URLResponsePtr&) {
  stepFailed_ = true;
  // All three arguments are empty, so the map has no body, status or error to match and decides on
  // their absence.
  checkDataException_withResponse_withError(std::nullopt, nullptr, nullptr);
}

std::optional<ns::Data> PXDPhotoAutoUploadRequest::dataBody() const {
  std::lock_guard lock(photoMutex_);
  return dataBody_;
}

ns::URLSessionTaskPtr PXDPhotoAutoUploadRequest::taskPartUploadPut() const {
  std::lock_guard lock(photoMutex_);
  return taskPartUploadPut_;
}

void PXDPhotoAutoUploadRequest::setTaskPartUploadPut(ns::URLSessionTaskPtr task) {
  std::lock_guard lock(photoMutex_);
  taskPartUploadPut_ = std::move(task);
}

void PXDPhotoAutoUploadRequest::cancelTaskPartUploadPut() {
  // Works on a copy of the pointer taken under the lock and cancels after the lock is released, so
  // a cancel that leads back into setTaskPartUploadPut() cannot block on photoMutex_. The
  // cancelled task stays held.
  if (auto task = taskPartUploadPut()) task->cancel();
}

// ---------------------------------------------------------------- steps

ns::Dictionary PXDPhotoAutoUploadRequest::sendPartminsizeRequestWithRequest(
    const std::shared_ptr<PXDPhotoAutoUploadRequest>& request) {
  beginStep();
  // No answer becomes an empty dictionary, so callers test for emptiness and ask stepFailed()
  // whether the map has run. A null request gives a null holder.
  return UploadStepFrame::sendPartMinSize(*this, holderOf(request)).value_or(ns::Dictionary{});
}

std::optional<ns::Dictionary> PXDPhotoAutoUploadRequest::sendInitmultiuploadRequestWithRequest(
    const std::shared_ptr<PXDPhotoAutoUploadRequest>& request) {
  beginStep();
  // The only step that sends the stored body; the later ones get theirs from the caller.
  return UploadStepFrame::sendInitMultiUpload(*this, dataBody(), holderOf(request));
}

ns::Dictionary PXDPhotoAutoUploadRequest::sendUploadpartRequest_withRequest(
    const ns::Dictionary& body, const std::shared_ptr<PXDPhotoAutoUploadRequest>& request) {
  beginStep();
  return UploadStepFrame::sendUploadPart(*this, body, holderOf(request)).value_or(ns::Dictionary{});
}

ns::Data PXDPhotoAutoUploadRequest::sendPartCompleteRequest_withRequest(
    const ns::Dictionary& body, const std::shared_ptr<PXDPhotoAutoUploadRequest>& request) {
  beginStep();
  // Empty data stands for no answer, so the caller must not take it for a completion to send.
  return UploadStepFrame::sendCompleteUpload(*this, body, holderOf(request)).value_or(ns::Data{});
}

std::optional<ns::Dictionary> PXDPhotoAutoUploadRequest::sendFinishedRequest_withRequest(
    const ns::Dictionary& body, const std::shared_ptr<PXDPhotoAutoUploadRequest>& request) {
  beginStep();
  return UploadStepFrame::sendEndUpload(*this, body, holderOf(request));
}

// ---------------------------------------------------------------- storage

bool PXDPhotoAutoUploadRequest::sendAuthRequest_bodyData_withCacheUrl_withRequest(
    const ns::Dictionary& answer, const std::optional<ns::Data>& body, const std::optional<std::string>& cacheFilePath,
    const std::shared_ptr<PXDPhotoAutoUploadRequest>& request) {
  // Passes an owning pointer, unlike the blocking steps with their raw holder, because the upload
  // goes on after this call returns. There is no beginStep() here, so stepFailed_ keeps the result
  // of the step before.
  return AlbumBackupRequestFrame::sendStoragePart(*this, request ? request : selfPtr(), answer, body, cacheFilePath);
}

std::optional<ns::Dictionary> PXDPhotoAutoUploadRequest::sendPartsFinishRequest_bodyData_withRequest(
    const ns::Dictionary& answer, const ns::Data& body, const std::shared_ptr<PXDPhotoAutoUploadRequest>& request) {
  // Joins the engine's list by hand, as this request does not go through the step methods. With a
  // null request this object is listed, but the holder below is still null.
  PXDAutoSaveObjectUploader::shareManger()->addAutoUploadRequest(request ? request : selfPtr());
  return AlbumBackupRequestFrame::joinAssetParts(*this, holderOf(request), answer, body, stepFailed_);
}

// ---------------------------------------------------------------- session

ns::URLSessionPtr PXDPhotoAutoUploadRequest::backgroundSession() {
  // The lambda captures this without owning it, so it has to run before backupSession() returns.
  // The selfPtr() inside it gives the session an owning pointer to its delegate.
  return AlbumBackupRequestFrame::backupSession<PXDPhotoAutoUploadRequest>(
      [this] { return UploadStepFrame::makeBackgroundSession(road(), selfPtr(), nullptr); });
}

// Uses the same template argument as backgroundSession(), and is static so that asking creates
// neither a request nor a session.
ns::URLSessionPtr PXDPhotoAutoUploadRequest::existingBackgroundSession() {
  return AlbumBackupRequestFrame::existingBackupSession<PXDPhotoAutoUploadRequest>();
}
