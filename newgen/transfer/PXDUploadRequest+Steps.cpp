// The file-service steps and the two storage requests of an upload.
#include <filesystem>
#include <system_error>
#include <utility>

#include "common/model/FolderStructEntities.h"

#include "common/transfer/UploadSteps.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/request/PXDSessionChallengeHandler.h"
#include "newgen/requests/PXDFileServiceCall.h"
#include "newgen/requests/account/PXDOwnSessionSend.h"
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
                                                     StepAnswer answer) {
  auto self = selfPtr();
  auto taskHolder = holder ? holder : self;
  return sendOnOwnSessionAndWait(
      request, ns::URLSessionConfiguration::defaultSessionConfiguration(), PXDSessionChallengeHandler::sharedHandler(),
      [self, answer](const PXDRequestOutcome& outcome) -> std::optional<ns::Value> {
        if (outcome.error || !UploadSteps::isSuccessStatus(outcome.statusCode())) {
          self->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
          return std::nullopt;
        }
        switch (answer) {
          case StepAnswer::Json: {
            ns::Value parsed = UploadSteps::answerJSONOf(outcome.data);
            if (parsed.isNil()) return std::nullopt;
            return parsed;
          }
          case StepAnswer::Raw:
            return ns::Value(outcome.data.value_or(ns::Data{}));
        }
        return std::nullopt;
      },
      [taskHolder](const ns::URLSessionDataTaskPtr& task) { taskHolder->setTaskPartUploadPut(task); });
}

std::optional<ns::Dictionary> PXDUploadRequest::sendFileServiceStep(std::string_view step,
                                                                    const std::optional<ns::Data>& body,
                                                                    double timeout,
                                                                    const std::shared_ptr<PXDUploadRequest>& holder) {
  PXDRequestManager::sharedManager()->addRequest(selfPtr());
  ns::Dictionary extra;
  if (UploadSteps::sendsEditedRev(step)) extra.set("editedrev", "");
  const std::string url = PXDFileServiceCall::urlString(*this, UploadSteps::kResource, step, extra);
  return UploadSteps::answerDictionaryOf(sendStep(uploadStepRequest(url, body, timeout), holder, StepAnswer::Json));
}

std::optional<ns::Dictionary> PXDUploadRequest::sendPartminsizeRequestWithRequest(
    const std::shared_ptr<PXDUploadRequest>& request) {
  return sendFileServiceStep(UploadSteps::kPartMinSize, std::nullopt, kOneTaskDefaultTimeout, request);
}

std::optional<ns::Dictionary> PXDUploadRequest::sendInitmultiuploadRequestWithRequest(
    const std::shared_ptr<PXDUploadRequest>& request) {
  return sendFileServiceStep(UploadSteps::kInitMultiUpload, dataBody(), kStepTimeout, request);
}

std::optional<ns::Dictionary> PXDUploadRequest::sendUploadpartRequest_withRequest(
    const ns::Dictionary& body, const std::shared_ptr<PXDUploadRequest>& request) {
  auto answer = sendFileServiceStep(UploadSteps::kUploadPart, UploadSteps::stepBodyOf(body), kStepTimeout, request);
  // An answer that describes no storage request fails the step.
  if (answer && !UploadSteps::partStorageRequest(*answer, 0)) {
    ns::Log("upload part answer without a storage request");
    return std::nullopt;
  }
  return answer;
}

ns::Data PXDUploadRequest::sendPartCompleteRequest_withRequest(const ns::Dictionary& body,
                                                               const std::shared_ptr<PXDUploadRequest>& request) {
  PXDRequestManager::sharedManager()->addRequest(selfPtr());
  const std::string url = PXDFileServiceCall::urlString(*this, UploadSteps::kResource, UploadSteps::kCompleteUpload,
                                                        ns::Dictionary{});
  auto raw = sendStep(uploadStepRequest(url, UploadSteps::stepBodyOf(body), kStepTimeout), request, StepAnswer::Raw);
  if (raw && raw->isData()) {
    // An answer that cannot be split into the storage completion fails the
    // step: the buffer stays as it was.
    if (auto split = UploadSteps::splitCompletionAnswer(raw->data());
        split && UploadSteps::completionStorageRequest(split->object, split->body.size())) {
      setReceivedData(raw->data());
    } else {
      ns::Log("upload completion answer without a storage request");
    }
  }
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
