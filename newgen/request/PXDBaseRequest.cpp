#include "newgen/request/PXDBaseRequest.h"

#include "common/PXUtility.h"
#include "common/PackageConfig.h"
#include "common/RequestQuery.h"
#include "newgen/request/PXDPingRequest.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/request/PXDSessionChallengeHandler.h"
#include "newgen/requests/entry/PXDSearchRequest.h"
#include "newgen/requests/metadata/PXDSearchTagSuggestRequest.h"
#include "newgen/store/PXDData.h"
#include "newgen/transfer/PXDPreviewDownloadRequest.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/URL.h"
#include "platform/uikit/AlertView.h"

namespace {

constexpr const char* kFailureImage = "哭脸";

std::mutex& hookMutex() {
  static std::mutex m;
  return m;
}

PXDBaseRequest::ErrorMappingHook& installedHook() {
  static PXDBaseRequest::ErrorMappingHook hook;
  return hook;
}

// The handle types whose offline run gets no notice; the time-out error goes
// to all of them but "Thumbnail".
bool isQuietHandleType(const std::string& type) {
  static const char* const kQuiet[] = {"OpenCategory",     "OpenRecycleCategory", "Thumbnail",        "mutiDeletes",
                                       "mutiDeletesRecycle", "mutiRestoreRecycle", "mutiSizeRecycle", "singleMutiCopys",
                                       "singleCopy",       "mutiCopys",           "singleMove",       "singleMutiMoves",
                                       "mutiMoves",        "getMessage"};
  for (const char* quiet : kQuiet) {
    if (type == quiet) return true;
  }
  return false;
}

ns::ErrorPtr timeoutError() { return ns::Error::errorWithDomain_code_userInfo(ns::NSURLErrorDomain, ns::NSURLErrorTimedOut); }

// "?" and the pairs, without the trailing "&" (and without "?" when there
// are none).
std::string queryString(const std::optional<ns::Dictionary>& params, bool dropUserID) {
  return requestQueryString(params, dropUserID ? "userid" : "");
}

bool hasValue(const std::optional<ns::Dictionary>& params, std::string_view key) {
  if (!params) return false;
  const ns::Value* value = params->find(key);
  return value && !value->isNil();
}

}  // namespace

long PXDRequestOutcome::statusCode() const {
  auto http = ns::asHTTPURLResponse(response);
  return http ? http->statusCode() : 0;
}

PXDBaseRequest::PXDBaseRequest() = default;
PXDBaseRequest::~PXDBaseRequest() = default;

kit::ClassTokenPtr PXDBaseRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDBaseRequest>("PXDBaseRequest");
  return token;
}

// ---------------------------------------------------------------- state

std::optional<std::string> PXDBaseRequest::strDeviceMsg() const {
  std::lock_guard lock(mutex_);
  return strDeviceMsg_;
}
void PXDBaseRequest::setStrDeviceMsg(std::optional<std::string> text) {
  std::lock_guard lock(mutex_);
  strDeviceMsg_ = std::move(text);
}
std::optional<std::string> PXDBaseRequest::errorMessage() const {
  std::lock_guard lock(mutex_);
  return errorMessage_;
}
void PXDBaseRequest::setErrorMessage(std::optional<std::string> text) {
  std::lock_guard lock(mutex_);
  errorMessage_ = std::move(text);
}
std::optional<std::string> PXDBaseRequest::fileName() const {
  std::lock_guard lock(mutex_);
  return fileName_;
}
void PXDBaseRequest::setFileName(std::optional<std::string> name) {
  std::lock_guard lock(mutex_);
  fileName_ = std::move(name);
}
std::optional<std::string> PXDBaseRequest::requestFlag() const {
  std::lock_guard lock(mutex_);
  return requestFlag_;
}
void PXDBaseRequest::setRequestFlag(std::optional<std::string> flag) {
  std::lock_guard lock(mutex_);
  requestFlag_ = std::move(flag);
}
ns::Data PXDBaseRequest::receivedData() const {
  std::lock_guard lock(mutex_);
  return receivedData_;
}
void PXDBaseRequest::setReceivedData(ns::Data data) {
  std::lock_guard lock(mutex_);
  receivedData_ = std::move(data);
}
std::exception_ptr PXDBaseRequest::exceptionCache() const {
  std::lock_guard lock(mutex_);
  return exceptionCache_;
}
void PXDBaseRequest::setExceptionCache(std::exception_ptr error) {
  std::lock_guard lock(mutex_);
  exceptionCache_ = std::move(error);
}
ns::URLSessionPtr PXDBaseRequest::session() const {
  std::lock_guard lock(mutex_);
  return session_;
}
void PXDBaseRequest::setSession(ns::URLSessionPtr session) {
  std::lock_guard lock(mutex_);
  session_ = std::move(session);
}
ns::URLSessionDataTaskPtr PXDBaseRequest::task() const {
  std::lock_guard lock(mutex_);
  return task_;
}
void PXDBaseRequest::setTask(ns::URLSessionDataTaskPtr task) {
  std::lock_guard lock(mutex_);
  task_ = std::move(task);
}
ns::Dictionary PXDBaseRequest::EtagDic() const {
  std::lock_guard lock(mutex_);
  return etagDic_;
}
void PXDBaseRequest::setEtagDic(ns::Dictionary tag) {
  std::lock_guard lock(mutex_);
  etagDic_ = std::move(tag);
}

// ---------------------------------------------------------------- building

std::string PXDBaseRequest::openapiVersion() { return packageConfigValue("openapi_version").stringValue(); }

std::string PXDBaseRequest::requestStringWithRequestMethod_port_params_isNew(std::string_view path, std::int64_t port,
                                                                            const std::optional<ns::Dictionary>& params,
                                                                            bool isNew) const {
  auto manager = PXDRequestManager::sharedManager();
  return requestStringWithRequestMethod_port_params_ip_useHttps_isNew(path, port, params,
                                                                      manager->ipAddress().value_or(""),
                                                                      manager->useHttps(), isNew);
}

std::string PXDBaseRequest::requestStringWithRequestMethod_port_params_ip_useHttps_isNew(
    std::string_view path, std::int64_t port, const std::optional<ns::Dictionary>& params, std::string_view ip,
    bool useHttps, bool isNew) const {
  std::string base = useHttps ? "https://" : "http://";
  base += ip;
  if (port != -1) {
    base += ":" + std::to_string(port) + "/";
    if (PXDData::sharedInstance()->isKestro()) {
      if (auto rewritten = PXDData::modifyKestroUrl(base)) base = *rewritten;
    }
  } else {
    base += "/";
  }
  base += path;
  bool dropUserID = isNew && hasValue(params, "userid") && hasValue(params, "tokenid") &&
                    PXDData::compareVersionIsBiggerFirstNumBer_SecondNumber(PXDData::sharedInstance()->serverVersion(),
                                                                            std::string("6.0.7"));
  return base + queryString(params, dropUserID);
}

std::string PXDBaseRequest::PXC_LoginRequestStringWithRequestMethod_port_params(
    std::string_view path, std::int64_t port, const std::optional<ns::Dictionary>& params) const {
  std::string base = "https://" + cloudServerSetting().get("address").stringValue();
  if (port != -1) base += ":" + std::to_string(port);
  base += "/";
  base += path;
  return base + queryString(params, false);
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
  PXDRequestOutcome outcome{data, response, error};
  ns::Log(className() + ": failed with status " + std::to_string(outcome.statusCode()) +
          (error ? ", error " + std::to_string(error->code()) : std::string()));
}

void PXDBaseRequest::cancelRequest() {
  if (auto running = task()) running->cancel();
  setRequestLock(false);
}

void PXDBaseRequest::dimissAlert(const std::shared_ptr<ui::AlertView>& alert) {
  if (alert) alert->dismissWithClickedButtonIndex_animated(alert->cancelButtonIndex(), true);
}

// ---------------------------------------------------------------- running

bool PXDBaseRequest::isUnreachableError(const ns::ErrorPtr& error) {
  if (!error || error->domain() != ns::NSURLErrorDomain) return false;
  switch (error->code()) {
    case ns::NSURLErrorTimedOut:
    case ns::NSURLErrorCannotFindHost:
    case ns::NSURLErrorCannotConnectToHost:
    case ns::NSURLErrorNetworkConnectionLost:
    case ns::NSURLErrorDNSLookupFailed:
    case ns::NSURLErrorBadServerResponse:
      return true;
    default:
      return false;
  }
}

void PXDBaseRequest::updateNetworkFlagWithError(const ns::ErrorPtr& error) {
  PXDData::sharedInstance()->setSIsAvailableNetwork(!isUnreachableError(error));
}

std::shared_ptr<ns::Executor> PXDBaseRequest::delegateQueue() const {
  // Previews complete on a queue of the session's own.
  if (dynamic_cast<const PXDPreviewDownloadRequest*>(this)) return nullptr;
  return PXDData::sharedInstance()->requestQueue();
}

void PXDBaseRequest::registerIfSearch() {
  if (!dynamic_cast<const PXDSearchRequest*>(this) && !dynamic_cast<const PXDSearchTagSuggestRequest*>(this)) return;
  auto manager = PXDRequestManager::sharedManager();
  std::lock_guard lock(manager->requestsLock());
  manager->cancelRequest(requestClass());
  manager->addRequest(shared_from_this());
}

std::vector<std::uint64_t> PXDBaseRequest::liveEntriesAtRunStart() const {
  return PXDRequestManager::sharedManager()->entriesOf(this);
}

void PXDBaseRequest::leaveLiveListAfterRun(const ns::URLSessionDataTaskPtr& runTask,
                                           const std::vector<std::uint64_t>& runEntries) {
  auto manager = PXDRequestManager::sharedManager();
  std::lock_guard lock(manager->requestsLock());
  auto current = task();
  // A newer run of the same request is still in flight: it stays listed.
  if (current && current != runTask && current->state() != ns::NSURLSessionTaskStateCompleted) return;
  manager->removeEntries(runEntries);
}

ns::ErrorPtr PXDBaseRequest::offlineShortCut(const std::optional<std::string>& handleType,
                                             ns::URLResponsePtr* response) {
  *response = std::make_shared<ns::HTTPURLResponse>("", 301, "", ns::HTTPHeaderFields());
  auto store = PXDData::sharedInstance();
  if (!handleType || !isQuietHandleType(*handleType)) {
    store->createMyDefineViewWithTitle_image("无法连接服务器", kFailureImage);
    return nullptr;
  }
  // Batch deletes show no further alert once one is up.
  if (*handleType == "mutiDeletes") store->setIsAlertAppeared(true);
  return *handleType == "Thumbnail" ? nullptr : timeoutError();
}

ns::URLSessionDataTaskPtr PXDBaseRequest::useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
    const ns::URLRequest& request, const std::optional<std::string>& handleType,
    const std::optional<std::string>& preventViewType, DataTaskCompletion completionHandler) {
  (void)preventViewType;
  auto self = shared_from_this();
  if (!PXDData::sharedInstance()->sIsAvailableNetwork()) {
    ns::URLResponsePtr response;
    ns::ErrorPtr error = offlineShortCut(handleType, &response);
    if (completionHandler) completionHandler(std::nullopt, response, error);
    leaveLiveListAfterRun(nullptr, liveEntriesAtRunStart());
    PXDPingRequest::probeKORPPort();
    return task();
  }
  registerIfSearch();
  auto session = ns::URLSession::sessionWithConfiguration_delegate_delegateQueue(
      ns::URLSessionConfiguration::defaultSessionConfiguration(), PXDSessionChallengeHandler::sharedHandler(),
      delegateQueue());
  setSession(session);
  auto runTask = std::make_shared<std::weak_ptr<ns::URLSessionDataTask>>();
  auto dataTask = session->dataTaskWithRequest_completionHandler(
      request, [self, runTask, runEntries = liveEntriesAtRunStart(), completionHandler](
                   std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        updateNetworkFlagWithError(error);
        if (error && error->code() == ns::NSURLErrorCancelled) {
          self->checkDataBaseException_withResponse_withError(data, response, error);
        }
        if (completionHandler) completionHandler(std::move(data), std::move(response), std::move(error));
        self->leaveLiveListAfterRun(runTask->lock(), runEntries);
      });
  *runTask = dataTask;
  setTask(dataTask);
  dataTask->resume();
  return dataTask;
}

ns::URLSessionDataTaskPtr PXDBaseRequest::useDefineDataTaskWithRequest_isCheck_handleType_preventViewType_completionHandler(
    const ns::URLRequest& request, bool isCheck, const std::optional<std::string>& handleType,
    const std::optional<std::string>& preventViewType, CheckedCompletion completionHandler) {
  auto self = shared_from_this();
  if (preventViewType) PXDData::showPreventViewOnMainView();
  if (!PXDData::sharedInstance()->sIsAvailableNetwork()) {
    ns::URLResponsePtr response;
    ns::ErrorPtr error = offlineShortCut(handleType, &response);
    if (isCheck) checkDataException_withResponse_withError(std::nullopt, response, error);
    PXDData::removePreventViewFromMainViewWithTime(1);
    if (completionHandler) completionHandler(false, std::nullopt, std::nullopt, response, error);
    leaveLiveListAfterRun(nullptr, liveEntriesAtRunStart());
    PXDPingRequest::probeKORPPort();
    return task();
  }
  registerIfSearch();
  ns::URLRequest built = creatURLRequestWithFlag(handleType).value_or(request);
  auto session = ns::URLSession::sessionWithConfiguration_delegate_delegateQueue(
      ns::URLSessionConfiguration::defaultSessionConfiguration(), PXDSessionChallengeHandler::sharedHandler(),
      delegateQueue());
  auto runTask = std::make_shared<std::weak_ptr<ns::URLSessionDataTask>>();
  auto dataTask = session->dataTaskWithRequest_completionHandler(
      built, [self, runTask, runEntries = liveEntriesAtRunStart(), isCheck, completionHandler](
                 std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        bool success = true;
        std::optional<ns::Value> json;
        long status = PXDRequestOutcome{std::nullopt, response, nullptr}.statusCode();
        if (!error && (status == 200 || status == 201)) {
          PXDData::sharedInstance()->setSIsAvailableNetwork(true);
          // A body that is not JSON is still a success, without an object.
          if (data) json = ns::JSONSerialization::JSONObjectWithData_options_error(std::span<const std::uint8_t>(*data));
        } else {
          updateNetworkFlagWithError(error);
          success = false;
          if (isCheck) self->checkDataException_withResponse_withError(data, response, error);
        }
        PXDData::removePreventViewFromMainViewWithTime(1);
        if (completionHandler) completionHandler(success, std::move(json), std::move(data), std::move(response), std::move(error));
        self->leaveLiveListAfterRun(runTask->lock(), runEntries);
      });
  *runTask = dataTask;
  setTask(dataTask);
  dataTask->resume();
  return dataTask;
}

PXDRequestOutcome PXDBaseRequest::sendRequestAndWait(const ns::URLRequest& request,
                                                     const std::optional<std::string>& handleType) {
  struct Wait {
    std::mutex m;
    bool finished = false;
    PXDRequestOutcome outcome;
    ns::Semaphore done;
  };
  auto wait = std::make_shared<Wait>();
  auto runTask = useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      request, handleType, std::nullopt,
      [wait](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        {
          std::lock_guard lock(wait->m);
          // The waiter gave up: this completion comes too late.
          if (wait->finished) return;
          wait->finished = true;
          wait->outcome = {std::move(data), std::move(response), std::move(error)};
        }
        wait->done.signal();
      });
  if (!ns::isMainThread()) {
    wait->done.wait();
  } else if (!wait->done.wait(request.timeoutInterval() + kMainQueueWaitMargin)) {
    bool gaveUp = false;
    {
      std::lock_guard lock(wait->m);
      if (!wait->finished) {
        wait->finished = true;
        wait->outcome = {std::nullopt, nullptr, timeoutError()};
        gaveUp = true;
      }
    }
    if (gaveUp && runTask) runTask->cancel();
  }
  std::lock_guard lock(wait->m);
  return wait->outcome;
}
