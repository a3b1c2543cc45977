// The album backup's steps, its storage requests and its background session.
#include "newgen/transfer/PXDPhotoAutoUploadRequest.h"

#include <filesystem>
#include <system_error>

#include "common/AppServices.h"
#include "common/model/FolderStructEntities.h"
#include "common/router/PXDTransferScreen.h"
#include "common/transfer/TransferSession.h"
#include "common/transfer/UploadSteps.h"
#include "newgen/request/PXDSessionChallengeHandler.h"
#include "newgen/requests/PXDFileServiceCall.h"
#include "common/request/OwnSessionSend.h"
#include "newgen/store/PXDData.h"
#include "newgen/transfer/PXDAutoSaveObjectUploader.h"
#include "newgen/transfer/PXDUploadList.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URLResponse.h"

namespace {

// The storage address exactly as the server gave it, in every edition.
ns::URLRequest photoStorageURLRequest(const StorageRequest& storage, const std::optional<ns::Data>& body,
                                      ns::URLRequestCachePolicy policy) {
  ns::URLRequest request = PXDBaseRequest::requestWithRequestString_isPOST_headFields_body(
      storage.url, storage.methodCode, storage.headFields, body);
  request.setTimeoutInterval(PXDPhotoAutoUploadRequest::kRequestTimeout);
  request.setCachePolicy(policy);
  return request;
}

std::mutex& photoSessionMutex() {
  static std::mutex m;
  return m;
}
ns::URLSessionPtr& photoSession() {
  static ns::URLSessionPtr session;
  return session;
}

bool backupSwitchedOn(const PXDData& store) { return store.isAutoSavePhotoOpen() || store.isAutoSaveVideoOpen(); }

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

std::shared_ptr<PXDPhotoAutoUploadRequest> PXDPhotoAutoUploadRequest::holderOr(
    const std::shared_ptr<PXDPhotoAutoUploadRequest>& request) {
  return request ? request : selfPtr();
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

std::optional<ns::Value> PXDPhotoAutoUploadRequest::sendBackupStep(
    const ns::URLRequest& request, const std::shared_ptr<PXDPhotoAutoUploadRequest>& holder, StepAnswer answer) {
  auto self = selfPtr();
  auto taskHolder = holderOr(holder);
  stepFailed_ = false;
  return sendOnOwnSessionAndWait(
      request, ns::URLSessionConfiguration::defaultSessionConfiguration(), PXDSessionChallengeHandler::sharedHandler(),
      [self, answer](const PXDRequestOutcome& outcome) -> std::optional<ns::Value> {
        if (outcome.error || !UploadSteps::isSuccessStatus(outcome.statusCode())) {
          self->stepFailed_ = true;
          self->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
          return std::nullopt;
        }
        if (answer == StepAnswer::Raw) return ns::Value(outcome.data.value_or(ns::Data{}));
        ns::Value parsed = UploadSteps::answerJSONOf(outcome.data);
        if (parsed.isNil()) return std::nullopt;
        return parsed;
      },
      [taskHolder](const ns::URLSessionDataTaskPtr& task) { taskHolder->setTaskPartUploadPut(task); });
}

std::optional<ns::Dictionary> PXDPhotoAutoUploadRequest::sendBackupFileServiceStep(
    std::string_view step, const std::optional<ns::Data>& body,
    const std::shared_ptr<PXDPhotoAutoUploadRequest>& holder) {
  ns::Dictionary extra;
  if (UploadSteps::sendsEditedRev(step)) extra.set("editedrev", "");
  const std::string url = PXDFileServiceCall::urlString(*this, UploadSteps::kResource, step, extra);
  ns::URLRequest request = PXDBaseRequest::requestWithRequestString_isPOST_headFields_body(url, 0, std::nullopt, body);
  request.setTimeoutInterval(kRequestTimeout);
  PXDAutoSaveObjectUploader::shareManger()->addAutoUploadRequest(holderOr(holder));
  auto answer = UploadSteps::answerDictionaryOf(sendBackupStep(request, holder, StepAnswer::Json));
  if (!answer && !stepFailed_) {
    // A success that is no answer of the file service: the step failed, and
    // the map moves the backup on instead of leaving the asset in flight.
    ns::Log("album backup step answer is not a dictionary");
    stepFailed_ = true;
    checkDataException_withResponse_withError(std::nullopt, nullptr, nullptr);
  }
  return answer;
}

ns::Dictionary PXDPhotoAutoUploadRequest::sendPartminsizeRequestWithRequest(
    const std::shared_ptr<PXDPhotoAutoUploadRequest>& request) {
  return sendBackupFileServiceStep(UploadSteps::kPartMinSize, std::nullopt, request).value_or(ns::Dictionary{});
}

std::optional<ns::Dictionary> PXDPhotoAutoUploadRequest::sendInitmultiuploadRequestWithRequest(
    const std::shared_ptr<PXDPhotoAutoUploadRequest>& request) {
  return sendBackupFileServiceStep(UploadSteps::kInitMultiUpload, dataBody(), request);
}

ns::Dictionary PXDPhotoAutoUploadRequest::sendUploadpartRequest_withRequest(
    const ns::Dictionary& body, const std::shared_ptr<PXDPhotoAutoUploadRequest>& request) {
  auto answer = sendBackupFileServiceStep(UploadSteps::kUploadPart, UploadSteps::stepBodyOf(body), request);
  if (!answer) return {};
  if (!UploadSteps::partStorageRequest(*answer, 0)) {
    // No storage request can be formed: the step failed, and the map moves
    // the backup on instead of leaving the asset waiting for nothing.
    ns::Log("album backup part answer without a storage request");
    checkDataException_withResponse_withError(std::nullopt, nullptr, nullptr);
    return {};
  }
  return *answer;
}

ns::Data PXDPhotoAutoUploadRequest::sendPartCompleteRequest_withRequest(
    const ns::Dictionary& body, const std::shared_ptr<PXDPhotoAutoUploadRequest>& request) {
  const std::string url = PXDFileServiceCall::urlString(*this, UploadSteps::kResource, UploadSteps::kCompleteUpload,
                                                        ns::Dictionary{});
  ns::URLRequest urlRequest =
      PXDBaseRequest::requestWithRequestString_isPOST_headFields_body(url, 0, std::nullopt, UploadSteps::stepBodyOf(body));
  urlRequest.setTimeoutInterval(kRequestTimeout);
  PXDAutoSaveObjectUploader::shareManger()->addAutoUploadRequest(holderOr(request));
  auto raw = sendBackupStep(urlRequest, request, StepAnswer::Raw);
  if (!raw || !raw->isData()) return {};
  auto split = UploadSteps::splitCompletionAnswer(raw->data());
  if (!split || !UploadSteps::completionStorageRequest(split->object, split->body.size())) {
    ns::Log("album backup completion answer without a storage request");
    checkDataException_withResponse_withError(std::nullopt, nullptr, nullptr);
    return {};
  }
  setReceivedData(raw->data());
  return raw->data();
}

std::optional<ns::Dictionary> PXDPhotoAutoUploadRequest::sendFinishedRequest_withRequest(
    const ns::Dictionary& body, const std::shared_ptr<PXDPhotoAutoUploadRequest>& request) {
  return sendBackupFileServiceStep(UploadSteps::kEndUpload, UploadSteps::stepBodyOf(body), request);
}

// ---------------------------------------------------------------- storage

bool PXDPhotoAutoUploadRequest::sendAuthRequest_bodyData_withCacheUrl_withRequest(
    const ns::Dictionary& answer, const std::optional<ns::Data>& body, const std::optional<std::string>& cacheFilePath,
    const std::shared_ptr<PXDPhotoAutoUploadRequest>& request) {
  auto engine = PXDAutoSaveObjectUploader::shareManger();
  auto holder = holderOr(request);
  engine->addAutoUploadRequest(holder);
  std::uint64_t length = body ? body->size() : 0;
  if (cacheFilePath) {
    std::error_code failed;
    const auto size = std::filesystem::file_size(*cacheFilePath, failed);
    if (failed) return false;
    length = static_cast<std::uint64_t>(size);
  }
  auto storage = UploadSteps::partStorageRequest(answer, length);
  if (!storage) return false;
  // The part streams from its file when there is one: one part is never
  // held in memory, and the task survives a relaunch.
  ns::URLRequest urlRequest = photoStorageURLRequest(*storage, cacheFilePath ? std::nullopt : body,
                                                     ns::NSURLRequestReloadIgnoringLocalCacheData);
  auto session = backgroundSession();
  ns::URLSessionTaskPtr task = cacheFilePath
                                   ? session->uploadTaskWithRequest_fromFile(urlRequest, *cacheFilePath)
                                   : session->uploadTaskWithRequest_fromData(urlRequest, body.value_or(ns::Data{}));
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
  auto storage = UploadSteps::completionStorageRequest(answer, body.size());
  if (!storage) return std::nullopt;
  PXDAutoSaveObjectUploader::shareManger()->addAutoUploadRequest(holderOr(request));
  return UploadSteps::answerDictionaryOf(
      sendBackupStep(photoStorageURLRequest(*storage, body, ns::NSURLRequestUseProtocolCachePolicy), request,
                     StepAnswer::Json));
}

// ---------------------------------------------------------------- session

ns::URLSessionPtr PXDPhotoAutoUploadRequest::backgroundSession() {
  std::lock_guard guard(photoSessionMutex());
  if (photoSession()) return photoSession();
  auto configuration = TransferSession::backgroundConfiguration(kBackgroundSessionIdentifier, kSessionRequestTimeout);
  configuration.setTimeoutIntervalForResource(kResourceTimeout);
  photoSession() = ns::URLSession::sessionWithConfiguration_delegate_delegateQueue(configuration, selfPtr(), nullptr);
  return photoSession();
}

ns::URLSessionPtr PXDPhotoAutoUploadRequest::existingBackgroundSession() {
  std::lock_guard guard(photoSessionMutex());
  return photoSession();
}

void PXDPhotoAutoUploadRequest::URLSession_task_didCompleteWithError(const std::shared_ptr<ns::URLSession>&,
                                                                     const ns::URLSessionTaskPtr& task,
                                                                     ns::ErrorPtr error) {
  auto store = PXDData::sharedInstance();
  auto engine = PXDAutoSaveObjectUploader::shareManger();
  if (engine->isCanceled()) {
    ns::DispatchQueue::main()->async([] {
      if (auto screen = PXDUploadList::screen()) {
        screen->changeStatusImageWith(static_cast<std::int64_t>(DocPhotoAutoUploadStatus::Paused));
        screen->changeAutoSaveStatusTxtWith(static_cast<std::int64_t>(DocPhotoAutoUploadStatus::Paused));
      }
    });
    return;
  }
  if (!store->sFlagIsLogin() || !backupSwitchedOn(*store)) {
    // Dropped without a word; the road waits no longer, and a sign-in or
    // the switch takes the record up again.
    engine->stopRoadOfPartTask(task);
    return;
  }
  // The road goes on on its queue, and only for the part it waits for.
  auto self = selfPtr();
  engine->autoSaveQueue()->async([self, engine, task, error] {
    if (!engine->isPartTaskInFlight(task)) return;
    auto response = task ? ns::asHTTPURLResponse(task->response()) : nullptr;
    const long status = response ? response->statusCode() : 0;
    if (!error && UploadSteps::isSuccessStatus(status)) {
      std::optional<ns::Dictionary> etag;
      if (auto value = UploadSteps::etagOf(response->allHeaderFields())) etag = ns::Dictionary{{"Etag", ns::Value(*value)}};
      engine->sendEtagAndSendNextPart_inTask(etag, task);
      return;
    }
    // The ordinary upload's cancel stops this part's failure from being
    // mapped; the road then waits no longer (a later take starts the record
    // again).
    if (PXDData::sharedInstance()->isUploadCancelled()) {
      engine->stopRoad();
      return;
    }
    if (error && error->code() == ns::NSURLErrorCancelled) return;
    self->checkDataException_withResponse_withError(std::nullopt, response, error);
  });
}

void PXDPhotoAutoUploadRequest::URLSession_task_didSendBodyData_totalBytesSent_totalBytesExpectedToSend(
    const std::shared_ptr<ns::URLSession>&, const ns::URLSessionTaskPtr& task, std::int64_t bytesSent, std::int64_t,
    std::int64_t) {
  auto engine = PXDAutoSaveObjectUploader::shareManger();
  // A stopped road's part counts for nothing.
  if (!engine->isPartTaskInFlight(task)) return;
  auto record = engine->currentUpload();
  engine->partUploadDidSendBodyData_ofDataSize(bytesSent, record ? record->dataSize().value_or(0) : 0);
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
  auto services = AppServices::current();
  if (!services || !session) return;
  if (auto handler = services->takeBackgroundSessionCompletionHandler(session->configuration().identifier())) handler();
}
