// The file-service steps and the two storage requests of an upload.
#include <filesystem>
#include <system_error>
#include <utility>

#include "common/model/FolderStructEntities.h"

#include "common/transfer/UploadSteps.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/request/PXDSessionChallengeHandler.h"
#include "newgen/requests/PXDFileServiceCall.h"
#include "common/request/OwnSessionSend.h"
#include "newgen/store/PXDData.h"
#include "newgen/transfer/PXDUploadRequest.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"

namespace {

ns::URLRequest uploadStepRequest(const std::string& urlString, const std::optional<ns::Data>& body, double timeout) {
  ns::URLRequest request =
      PXDBaseRequest::requestWithRequestString_isPOST_headFields_body(urlString, 0, std::nullopt, body);
  request.setTimeoutInterval(timeout);
  return request;
}

}  // namespace

std::optional<ns::Value> PXDUploadRequest::sendStep(const ns::URLRequest& request,
                                                     const std::shared_ptr<PXDUploadRequest>& holder,
                                                     StepAnswer answer, const AnswerCheck& usable) {
  auto self = selfPtr();
  auto taskHolder = holder ? holder : self;
  return sendOnOwnSessionAndWait(
      request, ns::URLSessionConfiguration::defaultSessionConfiguration(), PXDSessionChallengeHandler::sharedHandler(),
      [self, answer, usable](const PXDRequestOutcome& outcome) -> std::optional<ns::Value> {
        if (outcome.error || !UploadSteps::isSuccessStatus(outcome.statusCode())) {
          self->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
          return std::nullopt;
        }
        std::optional<ns::Value> result;
        switch (answer) {
          case StepAnswer::Json:
            if (ns::Value parsed = UploadSteps::answerJSONOf(outcome.data); !parsed.isNil()) result = std::move(parsed);
            break;
          case StepAnswer::Raw:
            result = ns::Value(outcome.data.value_or(ns::Data{}));
            break;
        }
        // A 200 the upload cannot go on with (a captive portal's page, an
        // answer without its storage request) fails the step: without the
        // map the record would stay uploading with nothing running.
        if (usable && !(result && usable(*result))) {
          ns::Log("upload step answered without a usable answer: status " + std::to_string(outcome.statusCode()));
          self->badServerAnswer(outcome.response);
          return std::nullopt;
        }
        return result;
      },
      [taskHolder](const ns::URLSessionDataTaskPtr& task) { taskHolder->setTaskPartUploadPut(task); });
}

std::optional<ns::Value> PXDUploadRequest::sendListedStep(const ns::URLRequest& request,
                                                           const std::shared_ptr<PXDUploadRequest>& holder,
                                                           StepAnswer answer, const AnswerCheck& usable) {
  auto manager = PXDRequestManager::sharedManager();
  manager->addRequest(selfPtr());
  auto result = sendStep(request, holder, answer, usable);
  // The run has ended, whatever its outcome (a failure's map may have taken
  // the request off already).
  manager->removeRequest(this);
  return result;
}

std::optional<ns::Dictionary> PXDUploadRequest::sendFileServiceStep(
    std::string_view step, const std::optional<ns::Data>& body, double timeout,
    const std::shared_ptr<PXDUploadRequest>& holder, const std::function<bool(const ns::Dictionary&)>& usable) {
  ns::Dictionary extra;
  if (UploadSteps::sendsEditedRev(step)) extra.set("editedrev", "");
  const std::string url = PXDFileServiceCall::urlString(*this, UploadSteps::kResource, step, extra);
  auto isAnswer = [usable](const ns::Value& answer) {
    return answer.isDictionary() && (!usable || usable(answer.dictionary()));
  };
  return UploadSteps::answerDictionaryOf(
      sendListedStep(uploadStepRequest(url, body, timeout), holder, StepAnswer::Json, isAnswer));
}

std::optional<ns::Dictionary> PXDUploadRequest::sendPartminsizeRequestWithRequest(
    const std::shared_ptr<PXDUploadRequest>& request) {
  // The driver plans nothing on an empty answer.
  return sendFileServiceStep(UploadSteps::kPartMinSize, std::nullopt, kOneTaskDefaultTimeout, request,
                             [](const ns::Dictionary& answer) { return !answer.empty(); });
}

std::optional<ns::Dictionary> PXDUploadRequest::sendInitmultiuploadRequestWithRequest(
    const std::shared_ptr<PXDUploadRequest>& request) {
  return sendFileServiceStep(UploadSteps::kInitMultiUpload, dataBody(), kStepTimeout, request);
}

std::optional<ns::Dictionary> PXDUploadRequest::sendUploadpartRequest_withRequest(
    const ns::Dictionary& body, const std::shared_ptr<PXDUploadRequest>& request) {
  auto describesStorageRequest = [](const ns::Dictionary& answer) {
    return UploadSteps::partStorageRequest(answer, 0).has_value();
  };
  return sendFileServiceStep(UploadSteps::kUploadPart, UploadSteps::stepBodyOf(body), kStepTimeout, request,
                             describesStorageRequest);
}

ns::Data PXDUploadRequest::sendPartCompleteRequest_withRequest(const ns::Dictionary& body,
                                                               const std::shared_ptr<PXDUploadRequest>& request) {
  const std::string url = PXDFileServiceCall::urlString(*this, UploadSteps::kResource, UploadSteps::kCompleteUpload,
                                                        ns::Dictionary{});
  // Only an answer that splits into the storage completion is one.
  auto splits = [](const ns::Value& raw) {
    if (!raw.isData()) return false;
    auto split = UploadSteps::splitCompletionAnswer(raw.data());
    return split && UploadSteps::completionStorageRequest(split->object, split->body.size());
  };
  auto raw = sendListedStep(uploadStepRequest(url, UploadSteps::stepBodyOf(body), kStepTimeout), request,
                            StepAnswer::Raw, splits);
  if (raw && raw->isData()) setReceivedData(raw->data());
  return receivedData();
}

std::optional<ns::Dictionary> PXDUploadRequest::sendFinishedRequest_withRequest(
    const ns::Dictionary& body, const std::shared_ptr<PXDUploadRequest>& request) {
  return sendFileServiceStep(UploadSteps::kEndUpload, UploadSteps::stepBodyOf(body), kStepTimeout, request);
}

ns::URLRequest PXDUploadRequest::storageURLRequest(const StorageRequest& storage, const std::optional<ns::Data>& body,
                                                   double timeout) {
  std::string url = storage.url;
  if (PXDData::sharedInstance()->isKestro())
    if (auto rewritten = PXDData::modifyKestroUrl(url)) url = *rewritten;
  ns::URLRequest request = PXDBaseRequest::requestWithRequestString_isPOST_headFields_body(
      url, storage.methodCode, storage.headFields, body);
  request.setTimeoutInterval(timeout);
  return request;
}

bool PXDUploadRequest::sendAuthRequest_bodyData_withCacheUrl_withRequest(
    const ns::Dictionary& answer, const std::optional<ns::Data>& body, const std::optional<std::string>& cacheFilePath,
    const std::shared_ptr<PXDUploadRequest>& request) {
  std::uint64_t length = body ? body->size() : 0;
  if (cacheFilePath) {
    std::error_code failed;
    const auto size = std::filesystem::file_size(*cacheFilePath, failed);
    if (failed) return false;
    length = static_cast<std::uint64_t>(size);
  }
  auto storage = UploadSteps::partStorageRequest(answer, length);
  if (!storage) return false;
  auto store = PXDData::sharedInstance();
  store->setPutDocUpload(store->currentDocUpload());
  // The part goes from its staging file when there is one: the bytes need
  // not stay in memory, and the task survives a relaunch.
  ns::URLRequest urlRequest = storageURLRequest(*storage, cacheFilePath ? std::nullopt : body, kBackgroundSessionTimeout);
  auto session = backgroundSession();
  ns::URLSessionTaskPtr task = cacheFilePath ? session->uploadTaskWithRequest_fromFile(urlRequest, *cacheFilePath)
                                             : session->uploadTaskWithRequest_fromData(urlRequest, body.value_or(ns::Data{}));
  (request ? request : selfPtr())->setTaskPartUploadPut(task);
  task->resume();
  std::optional<std::string> fileUrl;
  if (auto record = std::dynamic_pointer_cast<DocUpload>(store->currentDocUpload())) fileUrl = record->fileUrl();
  store->setCheckUploadTask(task);
  store->setCheckUploadFileUrl(fileUrl);
  return true;
}

bool PXDUploadRequest::sendAuthRequest_bodyData_withRequest(const ns::Dictionary& answer, const ns::Data& body,
                                                            const std::shared_ptr<PXDUploadRequest>& request) {
  return sendAuthRequest_bodyData_withCacheUrl_withRequest(answer, body, std::nullopt, request);
}

std::optional<ns::Dictionary> PXDUploadRequest::sendPartsFinishRequest_bodyData_withRequest(
    const ns::Dictionary& answer, const ns::Data& body, const std::shared_ptr<PXDUploadRequest>& request) {
  auto storage = UploadSteps::completionStorageRequest(answer, body.size());
  if (!storage) return std::nullopt;
  return UploadSteps::answerDictionaryOf(sendStep(storageURLRequest(*storage, body, kOneTaskDefaultTimeout), request, StepAnswer::Json));
}
