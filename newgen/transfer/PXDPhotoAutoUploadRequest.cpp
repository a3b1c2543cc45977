// The album backup's steps, its storage requests and its background session.
#include "newgen/transfer/PXDPhotoAutoUploadRequest.h"

#include "common/model/FolderStructEntities.h"
#include "common/router/PXDTransferScreen.h"
#include "common/transfer/UploadSteps.h"
#include "newgen/request/PXDSessionChallengeHandler.h"
#include "newgen/requests/PXDFileServiceCall.h"
#include "newgen/store/PXDData.h"
#include "newgen/transfer/PXDAutoSaveObjectUploader.h"
#include "newgen/transfer/PXDUploadList.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URLResponse.h"

namespace {

std::mutex& photoSessionMutex() {
  static std::mutex m;
  return m;
}
ns::URLSessionPtr& photoSession() {
  static ns::URLSessionPtr session;
  return session;
}

}  // namespace

PXDPhotoAutoUploadRequest::PXDPhotoAutoUploadRequest() = default;
PXDPhotoAutoUploadRequest::~PXDPhotoAutoUploadRequest() = default;

std::shared_ptr<PXDPhotoAutoUploadRequest> PXDPhotoAutoUploadRequest::initWithBody(std::optional<ns::Data> body) {
  auto request = std::make_shared<PXDPhotoAutoUploadRequest>();
  request->dataBody_ = std::move(body);
  return request;
}

kit::ClassTokenPtr PXDPhotoAutoUploadRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDPhotoAutoUploadRequest>("PXDPhotoAutoUploadRequest");
  return token;
}

std::shared_ptr<PXDPhotoAutoUploadRequest> PXDPhotoAutoUploadRequest::selfPtr() {
  return std::static_pointer_cast<PXDPhotoAutoUploadRequest>(shared_from_this());
}

const UploadRoad& PXDPhotoAutoUploadRequest::road() {
  static const UploadRoad road = [] {
    UploadRoad r;
    r.sessionIdentifier = kBackgroundSessionIdentifier;
    r.sessionRequestTimeout = kSessionRequestTimeout;
    r.sessionResourceTimeout = kResourceTimeout;
    r.partMinSizeTimeout = kRequestTimeout;
    r.stepTimeout = kRequestTimeout;
    r.storageCompletionTimeout = kRequestTimeout;
    r.partTimeout = kRequestTimeout;
    // The engine plans an empty part-size answer with the default size.
    r.takesEmptyPartSizeAnswer = true;
    return r;
  }();
  return road;
}

std::string PXDPhotoAutoUploadRequest::uploadStepURLString(std::string_view step,
                                                           const ns::Dictionary& extraQuery) const {
  return PXDFileServiceCall::urlString(*this, UploadSteps::kResource, step, extraQuery);
}

void PXDPhotoAutoUploadRequest::joinUploadLiveList() {
  PXDAutoSaveObjectUploader::shareManger()->addAutoUploadRequest(selfPtr());
}

void PXDPhotoAutoUploadRequest::uploadStepFailed(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response, const ns::ErrorPtr& error) {
  stepFailed_ = true;
  checkDataException_withResponse_withError(data, response, error);
}

void PXDPhotoAutoUploadRequest::uploadAnswerUnusable(const ns::URLResponsePtr&) {
  stepFailed_ = true;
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
  if (auto task = taskPartUploadPut()) task->cancel();
}

// ---------------------------------------------------------------- steps

ns::Dictionary PXDPhotoAutoUploadRequest::sendPartminsizeRequestWithRequest(
    const std::shared_ptr<PXDPhotoAutoUploadRequest>& request) {
  beginStep();
  return UploadStepFrame::sendPartMinSize(*this, holderOf(request)).value_or(ns::Dictionary{});
}

std::optional<ns::Dictionary> PXDPhotoAutoUploadRequest::sendInitmultiuploadRequestWithRequest(
    const std::shared_ptr<PXDPhotoAutoUploadRequest>& request) {
  beginStep();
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
  auto engine = PXDAutoSaveObjectUploader::shareManger();
  auto holder = request ? request : selfPtr();
  engine->addAutoUploadRequest(holder);
  auto urlRequest = UploadStepFrame::partURLRequest(*this, answer, body, cacheFilePath);
  if (!urlRequest) return false;
  urlRequest->setCachePolicy(ns::NSURLRequestReloadIgnoringLocalCacheData);
  auto session = backgroundSession();
  ns::URLSessionTaskPtr task = cacheFilePath
                                   ? session->uploadTaskWithRequest_fromFile(*urlRequest, *cacheFilePath)
                                   : session->uploadTaskWithRequest_fromData(*urlRequest, body.value_or(ns::Data{}));
  holder->setTaskPartUploadPut(task);
  // Waited for before it can end; a road stopped meanwhile sends nothing.
  if (!engine->installPartTask(task)) {
    task->cancel();
    return true;
  }
  task->resume();
  return true;
}

std::optional<ns::Dictionary> PXDPhotoAutoUploadRequest::sendPartsFinishRequest_bodyData_withRequest(
    const ns::Dictionary& answer, const ns::Data& body, const std::shared_ptr<PXDPhotoAutoUploadRequest>& request) {
  if (!UploadSteps::completionStorageRequest(answer, body.size())) return std::nullopt;
  beginStep();
  PXDAutoSaveObjectUploader::shareManger()->addAutoUploadRequest(request ? request : selfPtr());
  return UploadStepFrame::sendStorageCompletion(*this, answer, body, holderOf(request));
}

// ---------------------------------------------------------------- session

ns::URLSessionPtr PXDPhotoAutoUploadRequest::backgroundSession() {
  std::lock_guard guard(photoSessionMutex());
  if (photoSession()) return photoSession();
  photoSession() = UploadStepFrame::makeBackgroundSession(road(), selfPtr(), nullptr);
  return photoSession();
}

ns::URLSessionPtr PXDPhotoAutoUploadRequest::existingBackgroundSession() {
  std::lock_guard guard(photoSessionMutex());
  return photoSession();
}

void PXDPhotoAutoUploadRequest::URLSession_task_didCompleteWithError(const std::shared_ptr<ns::URLSession>&,
                                                                     const ns::URLSessionTaskPtr& task,
                                                                     ns::ErrorPtr error) {
  AlbumBackupRequestFrame::partCompleted(*this, task, error);
}

void PXDPhotoAutoUploadRequest::URLSession_task_didSendBodyData_totalBytesSent_totalBytesExpectedToSend(
    const std::shared_ptr<ns::URLSession>&, const ns::URLSessionTaskPtr& task, std::int64_t bytesSent, std::int64_t,
    std::int64_t) {
  AlbumBackupRequestFrame::partBodySent(*this, task, bytesSent);
}

void PXDPhotoAutoUploadRequest::URLSession_didReceiveChallenge_completionHandler(
    const std::shared_ptr<ns::URLSession>& session, const ns::URLAuthenticationChallenge& challenge,
    ns::ChallengeCompletionHandler completionHandler) {
  PXDSessionChallengeHandler::sharedHandler()->URLSession_didReceiveChallenge_completionHandler(session, challenge,
                                                                                              completionHandler);
}

void PXDPhotoAutoUploadRequest::URLSession_task_didReceiveChallenge_completionHandler(
    const std::shared_ptr<ns::URLSession>& session, const ns::URLSessionTaskPtr&,
    const ns::URLAuthenticationChallenge& challenge, ns::ChallengeCompletionHandler completionHandler) {
  PXDSessionChallengeHandler::sharedHandler()->URLSession_didReceiveChallenge_completionHandler(session, challenge,
                                                                                              completionHandler);
}

void PXDPhotoAutoUploadRequest::URLSessionDidFinishEventsForBackgroundURLSession(
    const std::shared_ptr<ns::URLSession>& session) {
  UploadStepFrame::backgroundEventsFinished(session);
}
