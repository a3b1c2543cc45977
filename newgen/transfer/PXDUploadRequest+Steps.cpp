// The file-service steps and the two storage requests of an upload, on the
// shared frame with the new road's session, time-outs and store.
#include "common/transfer/UploadStepFrame.h"
#include "common/transfer/UploadSteps.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDFileServiceCall.h"
#include "newgen/store/PXDData.h"
#include "newgen/transfer/PXDTransferAnswers.h"
#include "newgen/transfer/PXDUploadRequest.h"

// Built at the first call, which also builds the answer table it points to; both are function
// statics, so the pointer stays valid. The part size query and the storage completion pass 0, the
// platform's default, the other steps 100 seconds, and the session and its parts 300. Designated
// initialisers must keep the order of UploadRoad's fields.
const UploadRoad& PXDUploadRequest::road() {
  static const UploadRoad road{.sessionIdentifier = kBackgroundSessionIdentifier,
                               .sessionRequestTimeout = kBackgroundSessionTimeout,
                               .partMinSizeTimeout = kOneTaskDefaultTimeout,
                               .stepTimeout = kStepTimeout,
                               .storageCompletionTimeout = kOneTaskDefaultTimeout,
                               .partTimeout = kBackgroundSessionTimeout,
                               .answers = &PXDTransferAnswers::table()};
  return road;
}

DataStoreCore& PXDUploadRequest::uploadStore() const { return *PXDData::sharedInstance(); }

std::string PXDUploadRequest::uploadStepURLString(std::string_view step, const ns::Dictionary& extraQuery) const {
  return PXDFileServiceCall::urlString(*this, UploadSteps::kResource, step, extraQuery);
}

// Needs this object to be owned by a shared_ptr, as init makes it: selfPtr throws otherwise.
// Leaving the list passes the bare pointer and has no such need.
void PXDUploadRequest::joinUploadLiveList() { PXDRequestManager::sharedManager()->addRequest(selfPtr()); }

void PXDUploadRequest::leaveUploadLiveList() { PXDRequestManager::sharedManager()->removeRequest(this); }

// This object performs the step, while the request argument holds its task, so cancelling through
// that argument can end the wait. holderOf passes a raw pointer: the caller's shared_ptr has to
// stay alive during the blocking call.
std::optional<ns::Dictionary> PXDUploadRequest::sendPartminsizeRequestWithRequest(
    const std::shared_ptr<PXDUploadRequest>& request) {
  return UploadStepFrame::sendPartMinSize(*this, holderOf(request));
}

std::optional<ns::Dictionary> PXDUploadRequest::sendInitmultiuploadRequestWithRequest(
    const std::shared_ptr<PXDUploadRequest>& request) {
  // The one step whose body comes from dataBody, so it must be set before the call, by
  // initWithBody or setDataBody; the later steps take their body as an argument.
  return UploadStepFrame::sendInitMultiUpload(*this, dataBody(), holderOf(request));
}

std::optional<ns::Dictionary> PXDUploadRequest::sendUploadpartRequest_withRequest(
    const ns::Dictionary& body, const std::shared_ptr<PXDUploadRequest>& request) {
  return UploadStepFrame::sendUploadPart(*this, body, holderOf(request));
}

ns::Data PXDUploadRequest::sendPartCompleteRequest_withRequest(const ns::Dictionary& body,
                                                               const std::shared_ptr<PXDUploadRequest>& request) {
  // The frame's result is not used, because the caller wants the raw bytes: they are read from
  // this object's receive buffer once the blocking call is back.
  UploadStepFrame::sendCompleteUpload(*this, body, holderOf(request));
  return receivedData();
}

std::optional<ns::Dictionary> PXDUploadRequest::sendFinishedRequest_withRequest(
    const ns::Dictionary& body, const std::shared_ptr<PXDUploadRequest>& request) {
  return UploadStepFrame::sendEndUpload(*this, body, holderOf(request));
}

bool PXDUploadRequest::sendAuthRequest_bodyData_withCacheUrl_withRequest(
    const ns::Dictionary& answer, const std::optional<ns::Data>& body, const std::optional<std::string>& cacheFilePath,
    const std::shared_ptr<PXDUploadRequest>& request) {
  // True means that a task was started, not that the part arrived; its outcome comes later through
  // partUploadEnded.
  return UploadStepFrame::sendPart(*this, answer, body, cacheFilePath, holderOf(request)) != nullptr;
}

bool PXDUploadRequest::sendAuthRequest_bodyData_withRequest(const ns::Dictionary& answer, const ns::Data& body,
                                                            const std::shared_ptr<PXDUploadRequest>& request) {
  // No cache path makes the task send the bytes in body.
  return sendAuthRequest_bodyData_withCacheUrl_withRequest(answer, body, std::nullopt, request);
}

std::optional<ns::Dictionary> PXDUploadRequest::sendPartsFinishRequest_bodyData_withRequest(
    const ns::Dictionary& answer, const ns::Data& body, const std::shared_ptr<PXDUploadRequest>& request) {
  // Unlike a part, this storage request blocks and hands its answer back directly.
  return UploadStepFrame::sendStorageCompletion(*this, answer, body, holderOf(request));
}
