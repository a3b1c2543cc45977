/*
 * Builds the URLs, bodies and HTTP requests of the request classes and sends them, and tells the
 * shared base which data store, live list, queue and probe to work with. The URL takes its address
 * and scheme from the request manager unless the caller gives them. The plain runner hands the
 * built request to runDataTask; the checking runner creates its own task and judges the answer
 * before it calls the completion. Failures passed to mapFailure go to one process-wide hook, which
 * all requests share under a mutex.
 */
#include "newgen/request/PXDBaseRequest.h"

#include "newgen/request/PXDNonJSONAnswers.h"

#include "common/helpers/PXUtility.h"
#include "common/helpers/PackageConfig.h"
#include "common/helpers/RequestQuery.h"
#include "common/request/AnswerReading.h"
#include "common/transfer/JudgedReading.h"
#include "newgen/request/PXDPingRequest.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/entry/PXDSearchRequest.h"
#include "newgen/requests/metadata/PXDSearchTagSuggestRequest.h"
#include "newgen/store/PXDData.h"
#include "newgen/transfer/PXDTransferAnswers.h"
#include "newgen/transfer/PXDPreviewDownloadRequest.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/URL.h"
#include "platform/uikit/AlertView.h"

namespace {

// Built on first use, so a hook can be installed even while other static objects are still being
// set up.
std::mutex& hookMutex() {
  static std::mutex m;
  return m;
}

// Read or replace it only with hookMutex held; the reference itself gives no protection.
PXDBaseRequest::ErrorMappingHook& installedHook() {
  static PXDBaseRequest::ErrorMappingHook hook;
  return hook;
}

// No parameters, a missing key and a key holding nil all count as no value.
bool hasValue(const std::optional<ns::Dictionary>& params, std::string_view key) {
  if (!params) return false;
  const ns::Value* value = params->find(key);
  return value && !value->isNil();
}

}  // namespace

PXDBaseRequest::PXDBaseRequest() = default;
PXDBaseRequest::~PXDBaseRequest() = default;

kit::ClassTokenPtr PXDBaseRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDBaseRequest>("PXDBaseRequest");
  return token;
}

// ---------------------------------------------------------------- building

std::string PXDBaseRequest::openapiVersion() { return packageConfigValue("openapi_version").stringValue(); }

std::string PXDBaseRequest::requestStringWithRequestMethod_port_params_isNew(std::string_view path, std::int64_t port,
                                                                            const std::optional<ns::Dictionary>& params,
                                                                            bool isNew) const {
  // Address and scheme are read at this moment, so a URL built earlier keeps the server it was
  // built for.
  auto manager = PXDRequestManager::sharedManager();
  return requestStringWithRequestMethod_port_params_ip_useHttps_isNew(path, port, params,
                                                                      manager->ipAddress().value_or(""),
                                                                      manager->useHttps(), isNew);
}

std::string PXDBaseRequest::requestStringWithRequestMethod_port_params_ip_useHttps_isNew(
    std::string_view path, std::int64_t port, const std::optional<ns::Dictionary>& params, std::string_view ip,
    bool useHttps, bool isNew) const {
  auto store = PXDData::sharedInstance();
  // All four conditions must hold. With a "userid" but no "tokenid" the user ID stays, since
  // nothing else would name the session. The stored version is compared last, only when the
  // parameters make it matter.
  bool dropUserID = isNew && hasValue(params, "userid") && hasValue(params, "tokenid") && serverLeavesOutUserID();
  return requestString(*store, path, port, params, ip, useHttps, dropUserID ? "userid" : "");
}

bool PXDBaseRequest::serverLeavesOutUserID() {
  return PXDData::compareVersionIsBiggerFirstNumBer_SecondNumber(PXDData::sharedInstance()->serverVersion(),
                                                                 std::string("6.0.7"));
}

std::string PXDBaseRequest::PXC_LoginRequestStringWithRequestMethod_port_params(
    std::string_view path, std::int64_t port, const std::optional<ns::Dictionary>& params) const {
  return cloudRequestString(path, port, params);
}

std::optional<ns::Data> PXDBaseRequest::bodyDataWithJsonParams(const std::optional<ns::Dictionary>& params) {
  return requestJSONBody(params);
}

ns::URLRequest PXDBaseRequest::requestWithRequestString_isPOST_headFields_body(
    const std::string& urlString, std::int64_t isPOST, const std::optional<ns::Dictionary>& headFields,
    const std::optional<ns::Data>& body) {
  return PXUtility::requestWithTimeout(kDefaultTimeout, urlString, isPOST, headFields, body);
}

// ---------------------------------------------------------------- checkers

void PXDBaseRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>&, const ns::URLResponsePtr&,
                                                               const ns::ErrorPtr&) {}

void PXDBaseRequest::checkDataDownloadException_withError(const std::optional<ns::Data>&, const ns::ErrorPtr&) {}

// Cancelled runs arrive here through afterCancelledRun. The checker kind passed on lets the hook
// tell them from real failures.
void PXDBaseRequest::checkDataBaseException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                   const ns::URLResponsePtr& response,
                                                                   const ns::ErrorPtr& error) {
  mapFailure(Checker::BaseCheck, data, response, error);
}

void PXDBaseRequest::setErrorMappingHook(ErrorMappingHook hook) {
  std::lock_guard lock(hookMutex());
  installedHook() = std::move(hook);
}

void PXDBaseRequest::mapFailure(Checker checker, const std::optional<ns::Data>& data, const ns::URLResponsePtr& response,
                                const ns::ErrorPtr& error) {
  // The hook is copied under the lock and called after it is released. Called under the lock, a
  // hook that led to another mapFailure or to setErrorMappingHook would lock the same mutex twice
  // and hang.
  ErrorMappingHook hook;
  {
    std::lock_guard lock(hookMutex());
    hook = installedHook();
  }
  if (hook) {
    hook(*this, checker, data, response, error);
    return;
  }
  // The base check sees only cancelled runs, which end without a word.
  if (checker == Checker::BaseCheck) return;
  // Put together only to read the status from the response. A plain request with status 500 and no
  // error logs "PXDBaseRequest: failed with status 500".
  PXDRequestOutcome outcome{data, response, error};
  ns::Log(className() + ": failed with status " + std::to_string(outcome.statusCode()) +
          (error ? ", error " + std::to_string(error->code()) : std::string()));
}

void PXDBaseRequest::dimissAlert(const std::shared_ptr<ui::AlertView>& alert) {
  if (alert) alert->dismissWithClickedButtonIndex_animated(alert->cancelButtonIndex(), true);
}

// ---------------------------------------------------------------- running

void PXDBaseRequest::updateNetworkFlagWithError(const ns::ErrorPtr& error) {
  updateNetworkFlag(*PXDData::sharedInstance(), error);
}

std::shared_ptr<DataStoreCore> PXDBaseRequest::runStore() const { return PXDData::sharedInstance(); }

// Hands out a reference and no ownership, so it is good only as long as the shared manager lives.
RequestManagerCore& PXDBaseRequest::liveList() const { return *PXDRequestManager::sharedManager(); }

void PXDBaseRequest::probeServer() const { PXDPingRequest::probeKORPPort(); }

// Types are compared letter for letter, so the spelling here must stay the one callers pass,
// "muti" included.
bool PXDBaseRequest::isQuietHandleType(const std::string& type) const {
  return isSharedQuietHandleType(type) || type == "OpenRecycleCategory" || type == "mutiDeletesRecycle" ||
         type == "mutiRestoreRecycle" || type == "mutiSizeRecycle";
}

void PXDBaseRequest::afterCancelledRun(const std::optional<ns::Data>& data, const ns::URLResponsePtr& response,
                                       const ns::ErrorPtr& error) {
  checkDataBaseException_withResponse_withError(data, response, error);
}

// The cast also matches classes derived from the preview request.
std::shared_ptr<ns::Executor> PXDBaseRequest::delegateQueue() const {
  // Previews complete on a queue of the session's own.
  if (dynamic_cast<const PXDPreviewDownloadRequest*>(this)) return nullptr;
  return PXDData::sharedInstance()->requestQueue();
}

// Does nothing but for the two search requests and classes derived from them. Cancelling comes
// before adding: the other way round, the new request would be among those of its class to be
// cancelled. One lock spans both steps, so no thread that takes it sees the list in between.
void PXDBaseRequest::beforeRun() {
  if (!dynamic_cast<const PXDSearchRequest*>(this) && !dynamic_cast<const PXDSearchTagSuggestRequest*>(this)) return;
  auto manager = PXDRequestManager::sharedManager();
  std::lock_guard lock(manager->requestsLock());
  manager->cancelRequest(requestClass());
  manager->addRequest(shared_from_this());
}

ns::URLSessionDataTaskPtr PXDBaseRequest::useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
    const ns::URLRequest& request, const std::optional<std::string>& handleType,
    const std::optional<std::string>& preventViewType, DataTaskCompletion completionHandler) {
  (void)preventViewType;
  return runDataTask(request, handleType, std::move(completionHandler));
}

// Offline, the completion runs before this returns and neither beforeRun nor
// creatURLRequestWithFlag is called. Online, the order is beforeRun, build, create the task, store
// it, start it.
ns::URLSessionDataTaskPtr PXDBaseRequest::useDefineDataTaskWithRequest_isCheck_handleType_preventViewType_completionHandler(
    const ns::URLRequest& request, bool isCheck, const std::optional<std::string>& handleType,
    const std::optional<std::string>& preventViewType, CheckedCompletion completionHandler) {
  // The completion captures this pointer, which keeps the request alive until the answer is in.
  // The request must already be owned by a shared pointer, or shared_from_this throws.
  auto self = shared_from_this();
  if (preventViewType) PXDData::showPreventViewOnMainView();
  if (!PXDData::sharedInstance()->sIsAvailableNetwork()) {
    ns::URLResponsePtr response;
    // The made-up response comes back through the pointer, the error as the result; checker and
    // completion get the same pair.
    ns::ErrorPtr error = offlineShortCut(handleType, &response);
    if (isCheck) checkDataException_withResponse_withError(std::nullopt, response, error);
    PXDData::removePreventViewFromMainViewWithTime(1);
    if (completionHandler) completionHandler(false, std::nullopt, std::nullopt, response, error);
    // No task was created for this run, hence the null.
    leaveLiveListAfterRun(nullptr, liveEntriesAtRunStart());
    PXDPingRequest::probeKORPPort();
    return task();
  }
  beforeRun();
  ns::URLRequest built = creatURLRequestWithFlag(handleType).value_or(request);
  auto session = makeRunSession();
  // The completion needs the task, yet has to exist before the task does, so it captures this
  // holder, filled in below. The pointer inside is weak because a strong one would let the task
  // and its completion keep each other alive.
  auto runTask = std::make_shared<std::weak_ptr<ns::URLSessionDataTask>>();
  auto dataTask = session->dataTaskWithRequest_completionHandler(
      RequestAnswer::boundedFor(built, answerForm()),
      [self, runTask, runEntries = liveEntriesAtRunStart(), isCheck, completionHandler](
          std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        // Comes first because it may change both data and error, which every later step reads.
        if (RequestAnswer::takeTooLongAsUnreadable(data, error))
          ns::Log(self->className() + ": its answer is longer than it reads");
        long status = PXDRequestOutcome{std::nullopt, response, nullptr}.statusCode();
        // A body the request cannot read is the server's failure, never a
        // success without an object.
        if (!error && RequestAnswer::isUnreadableAnswer(status, data, self->answerForm()))
          error = RequestAnswer::unreadableAnswerError();
        // The error set just above for an unreadable body counts here, so a 200 with such a body
        // takes the other branch. So does a 500 without an error, which passes on a null one.
        if (!error && RequestAnswer::isAnswerStatus(status))
          PXDData::sharedInstance()->setSIsAvailableNetwork(true);
        else
          updateNetworkFlagWithError(error);
        // Read by the class's row (or the run's own): what it takes for no
        // success is told as the class's check tells it, never handed on
        // as a success.
        const TransferAnswers::Reading reading = TransferAnswers::read(
            self->checkedRunRow(), RequestOutcome{data, response, error}, [self, isCheck](const RequestOutcome& failed) {
              // Runs while the answer is being read, so the class's check has spoken before the
              // completion is called.
              if (isCheck) self->checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
            });
        const bool success = reading.succeeded();
        // Parsing has to come before the completion call, which moves the data away. On failure
        // the completion still gets whatever answer the reading holds.
        std::optional<ns::Value> json = success ? RequestAnswer::parse(data) : TransferAnswers::answerOf(reading);
        PXDData::removePreventViewFromMainViewWithTime(1);
        if (completionHandler) completionHandler(success, std::move(json), std::move(data), std::move(response), std::move(error));
        // The request leaves the live list only after its completion has returned. The lock gives
        // null if the task is already gone.
        self->leaveLiveListAfterRun(runTask->lock(), runEntries);
      });
  *runTask = dataTask;
  setTask(dataTask);
  // Starting comes last: the holder and the stored task are both set by then, so even an immediate
  // answer finds them.
  dataTask->resume();
  return dataTask;
}

NonJSONAnswers::Table PXDBaseRequest::nonJSONAnswers() const { return PXDNonJSONAnswers::table(); }

// Returned by reference and read when the answer arrives, so an override must give a row that
// outlives the call, never a local one.
const TransferAnswers::Row& PXDBaseRequest::checkedRunRow() const {
  return PXDTransferAnswers::table().row(TransferAnswers::kCheckedRun);
}
