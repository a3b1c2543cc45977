#include "oldgen/transfer/KMUploadRequest.h"

#include "common/errors/KMRequestExceptions.h"
#include "common/model/FolderStructEntities.h"
#include "common/request/AnswerReading.h"
#include "common/request/FileServiceCall.h"
#include "common/transfer/UploadErrorTable.h"
#include "common/transfer/UploadSteps.h"
#include "oldgen/request/KMRequestManager.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "oldgen/screens/transfer/UploadViewController.h"
#include "common/store/PXDCoreDataOperator.h"
#include "oldgen/store/KMData.h"
#include "oldgen/transfer/KMFileObjectUploader.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"
#include "oldgen/transfer/KMTransferAnswers.h"

namespace {

std::shared_ptr<UploadViewController> requestUploadList() {
  return TransferViewController::sharedManager()->uploadController();
}

}  // namespace

KMUploadRequest::KMUploadRequest() = default;
KMUploadRequest::~KMUploadRequest() = default;

std::shared_ptr<KMUploadRequest> KMUploadRequest::init() { return std::make_shared<KMUploadRequest>(); }

std::shared_ptr<KMUploadRequest> KMUploadRequest::initWithBody(std::optional<ns::Data> body) {
  auto request = init();
  request->dataBody_ = std::move(body);
  return request;
}

std::shared_ptr<KMUploadRequest> KMUploadRequest::initWithBoundary_body(std::string boundary,
                                                                      std::optional<ns::Data> body) {
  auto request = initWithBody(std::move(body));
  request->boundary_ = std::move(boundary);
  return request;
}

kit::ClassTokenPtr KMUploadRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<KMUploadRequest>("KMUploadRequest");
  return token;
}

const UploadRoad& KMUploadRequest::road() {
  // The steps name no time-out of their own: the one-task session's.
  static const UploadRoad road{.sessionIdentifier = kBackgroundSessionIdentifier,
                               .sessionRequestTimeout = kBackgroundSessionTimeout,
                               .sessionResourceTimeout = kBackgroundSessionTimeout,
                               .partMinSizeTimeout = UploadStepFrame::kOneTaskDefaultTimeout,
                               .stepTimeout = UploadStepFrame::kOneTaskDefaultTimeout,
                               .storageCompletionTimeout = UploadStepFrame::kOneTaskDefaultTimeout,
                               .partTimeout = kBackgroundSessionTimeout,
                               .takesPartSizeRefusal = true,
                               .answers = &KMTransferAnswers::table()};
  return road;
}

std::shared_ptr<KMUploadRequest> KMUploadRequest::selfPtr() {
  return std::static_pointer_cast<KMUploadRequest>(shared_from_this());
}

std::string KMUploadRequest::boundary() const {
  std::lock_guard lock(uploadMutex_);
  return boundary_;
}

std::optional<ns::Data> KMUploadRequest::dataBody() const {
  std::lock_guard lock(uploadMutex_);
  return dataBody_;
}

ns::URLSessionTaskPtr KMUploadRequest::taskPartUploadPut() const {
  std::lock_guard lock(uploadMutex_);
  return taskPartUploadPut_;
}

void KMUploadRequest::setTaskPartUploadPut(ns::URLSessionTaskPtr task) {
  std::lock_guard lock(uploadMutex_);
  taskPartUploadPut_ = std::move(task);
}

std::weak_ptr<KMFileObjectUploaderDelegate> KMUploadRequest::uploadDelegate() const {
  std::lock_guard lock(uploadMutex_);
  return uploadDelegate_;
}

void KMUploadRequest::setUploadDelegate(std::weak_ptr<KMFileObjectUploaderDelegate> delegate) {
  std::lock_guard lock(uploadMutex_);
  uploadDelegate_ = std::move(delegate);
}

// ---------------------------------------------------------------- the steps

DataStoreCore& KMUploadRequest::uploadStore() const { return *KMData::sharedInstance(); }

std::string KMUploadRequest::fileServiceStepURLString(const KMBaseRequest& request, std::string_view step,
                                                      const ns::Dictionary& extraQuery) {
  auto manager = KMRequestManager::sharedManager();
  return FileServiceCall::urlString(
      *manager,
      [&request](std::string_view path, std::int64_t port, const ns::Dictionary& query) {
        return request.requestStringWithRequestMethod_port_params(path, port, query);
      },
      UploadSteps::kResource, step, manager->sPortVLSPFORMAT(), extraQuery);
}

std::string KMUploadRequest::uploadStepURLString(std::string_view step, const ns::Dictionary& extraQuery) const {
  return fileServiceStepURLString(*this, step, extraQuery);
}

void KMUploadRequest::joinUploadLiveList() { KMRequestManager::sharedManager()->addRequest(selfPtr()); }

void KMUploadRequest::leaveUploadLiveList() { KMRequestManager::sharedManager()->removeRequest(this); }

std::optional<ns::Dictionary> KMUploadRequest::sendPartminsizeRequestWithRequest(
    const std::shared_ptr<KMUploadRequest>& request) {
  return UploadStepFrame::sendPartMinSize(*this, request.get());
}

std::optional<ns::Dictionary> KMUploadRequest::sendInitmultiuploadRequestWithRequest(
    const std::shared_ptr<KMUploadRequest>& request) {
  return UploadStepFrame::sendInitMultiUpload(*this, dataBody(), request.get());
}

std::optional<ns::Dictionary> KMUploadRequest::sendUploadpartRequest_withRequest(
    const ns::Dictionary& body, const std::shared_ptr<KMUploadRequest>& request) {
  return UploadStepFrame::sendUploadPart(*this, body, request.get());
}

std::optional<ns::Data> KMUploadRequest::sendPartCompleteRequest_withRequest(
    const ns::Dictionary& body, const std::shared_ptr<KMUploadRequest>& request) {
  return UploadStepFrame::sendCompleteUpload(*this, body, request.get());
}

std::optional<ns::Dictionary> KMUploadRequest::sendFinishedRequest_withRequest(
    const ns::Dictionary& body, const std::shared_ptr<KMUploadRequest>& request) {
  return UploadStepFrame::sendEndUpload(*this, body, request.get());
}

bool KMUploadRequest::sendAuthRequest_bodyData_withCacheUrl_withRequest(
    const ns::Dictionary& answer, const std::optional<ns::Data>& body, const std::optional<std::string>& cacheFilePath,
    const std::shared_ptr<KMUploadRequest>& request) {
  auto task = UploadStepFrame::sendPart(*this, answer, body, cacheFilePath, request.get());
  if (!task) return false;
  const auto& holder = request ? request : selfPtr();
  if (auto driver = holder->uploadDelegate().lock()) driver->setPartsUploadTask(task);
  return true;
}

std::optional<ns::Dictionary> KMUploadRequest::sendPartsFinishRequest_bodyData_withRequest(
    const ns::Dictionary& answer, const ns::Data& body, const std::shared_ptr<KMUploadRequest>& request) {
  return UploadStepFrame::sendStorageCompletion(*this, answer, body, request.get());
}

std::optional<ns::Value> KMUploadRequest::sendRequest(const ns::Data& body) {
  KMRequestManager::sharedManager()->addRequest(selfPtr());
  const std::string url = uploadStepURLString(kFormUploadMethod, {});
  setExceptionCache(nullptr);
  sendRequest_isPOST_headFields_body(url, 0, ns::Dictionary{{"Content-Type", "multipart/form-data;boundary=" + boundary()}},
                                     body);
  auto answer = waitForReadableConnectionAnswer();
  if (!answer) return std::nullopt;
  ns::Value parsed = UploadSteps::answerJSONOf(answer);
  // An errcode was told as the chunk came; any other answer counts only
  // with the entry the form made, and is told as unreadable without it.
  const ns::Dictionary* fields = parsed.isDictionary() ? &parsed.dictionary() : nullptr;
  const ns::Value* docid = fields ? fields->find("docid") : nullptr;
  if (fields && fields->find("errcode")) return parsed;
  if (!docid || !docid->isString() || docid->string().empty()) {
    checkDataUploadException_withError(std::nullopt, RequestAnswer::unreadableAnswerError());
    throw KMConnectionFailedException();
  }
  return parsed;
}

// ---------------------------------------------------------------- the session

ns::URLSessionPtr KMUploadRequest::backgroundSession() { return UploadStepFrame::backgroundSession(*this); }

void KMUploadRequest::partUploadEnded(const std::optional<ns::Dictionary>& etag, const ns::URLSessionTaskPtr& task) {
  auto driver = KMFileObjectUploader::init();
  driver->setUploadProgressDelegate(requestUploadList());
  driver->sendEtagAndSendNextPart_inTask(etag, task);
}

void KMUploadRequest::partBytesSent(std::int64_t bytesSent, std::int64_t totalBytesExpected) {
  KMFileObjectUploader::init()->didSendBodyDataProgress_totalUploaded_totalExpected(0, bytesSent, totalBytesExpected);
}

void KMUploadRequest::showUploadProgress(float progress, std::int64_t uploaded, std::int64_t expected,
                                        const TransferRun& run) {
  requestUploadList()->uploadProgressUpdated_totalUploaded_totalExpected(progress, uploaded, expected, run);
}

void KMUploadRequest::partEndTaken() {
  // Every end but the dropped first one lets the rows be tapped again.
  requestUploadList()->setCellCanNotSelect(false);
}

// ---------------------------------------------------------------- the map

void KMUploadRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                const ns::URLResponsePtr& response,
                                                                const ns::ErrorPtr& error) {
  UploadStepFrame::mapFailure(*this, UploadErrors::oldTable(), data, response, error,
                              UploadStepFrame::mapContextOf(*this));
}

void KMUploadRequest::badServerAnswer(const ns::URLResponsePtr& response) {
  UploadStepFrame::mapUnusableAnswer(*this, UploadErrors::oldTable(), response);
}

ErrorDecision KMUploadRequest::checkWithUploadTable(const std::optional<ns::Data>& data,
                                                    const ns::URLResponsePtr& response, const ns::ErrorPtr& error,
                                                    const RequestTableCheck::Context& context) {
  return checkWithTable(UploadErrors::oldTable(), data, response, error, false, context);
}

void KMUploadRequest::performOnUploadTree(const std::function<void()>& block) {
  auto operatorPtr = KMData::sharedInstance()->coreDataOperator();
  auto context = operatorPtr ? operatorPtr->managedObjectContext() : nullptr;
  if (context) context->performBlockAndWait(block);
}

std::vector<std::shared_ptr<cd::ManagedObject>> KMUploadRequest::fetchUploadRecords(std::string_view templateName,
                                                                                   const ns::Dictionary& variables) {
  return KMData::getFetchResultWithFetchName_withFetchVariables(templateName, variables);
}

void KMUploadRequest::saveUploadRecords() { KMData::sharedInstance()->saveUploadFileToCoreData(); }

void KMUploadRequest::refreshUploadList() { requestUploadList()->refreshDataView(); }

void KMUploadRequest::restartUpload(const std::shared_ptr<DocUpload>& record) {
  auto driver = KMFileObjectUploader::init();
  driver->setUploadProgressDelegate(requestUploadList());
  driver->startUploadWithDocUpload(record);
}

void KMUploadRequest::restartUploadSoon(const std::shared_ptr<DocUpload>& record) {
  auto self = selfPtr();
  TransferViewController::sharedManager()->upQueue()->async([self, record] { self->restartUpload(record); });
}

RequestOutcome KMUploadRequest::askFileOfUpload(const std::string& docid) { return KMData::lookUpUploadedFile(docid); }

TransferNetState KMUploadRequest::uploadNetState() const {
  return static_cast<TransferNetState>(KMData::currentNetState());
}

void KMUploadRequest::uploadMapEntered() {
  auto store = KMData::sharedInstance();
  if (auto timer = store->refreshProgressTimer_upload()) timer->invalidate();
  store->setRefreshProgressTimer_upload(nullptr);
}

void KMUploadRequest::uploadMapActing() { requestUploadList()->setCellCanNotSelect(true); }

void KMUploadRequest::uploadMapEnded() { requestUploadList()->setCellCanNotSelect(false); }

void KMUploadRequest::delayGetIsUp() {
  requestUploadList()->refreshDataView();
  TransferViewController::sharedManager()->upQueue()->async([] { KMData::getIsUploadingAndStartUpload(); });
}
