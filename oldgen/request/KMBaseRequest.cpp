#include "oldgen/request/KMBaseRequest.h"

#include "oldgen/request/KMNonJSONAnswers.h"

#include "common/helpers/PXUtility.h"
#include "common/helpers/PackageConfig.h"
#include "common/helpers/RequestQuery.h"
#include "common/errors/KMRequestExceptions.h"
#include "common/request/AnswerReading.h"
#include "common/request/RequestTableCheck.h"
#include "common/request/SessionChallengeHandler.h"
#include "oldgen/request/KMErrorTables.h"
#include "oldgen/request/KMPingRequest.h"
#include "oldgen/request/KMRequestManager.h"
#include "oldgen/store/KMData.h"
#include "oldgen/store/KMDataErrorPerformer.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/uikit/AlertView.h"

namespace {

bool deviceIsOffline() {
  return kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus() ==
         kit::kNetworkNotReachable;
}

}  // namespace

KMBaseRequest::KMBaseRequest() : requestQueue_(ns::OperationQueue::create("KMBaseRequest queue")) {}
KMBaseRequest::~KMBaseRequest() = default;

kit::ClassTokenPtr KMBaseRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<KMBaseRequest>("KMBaseRequest");
  return token;
}

ns::URLConnectionPtr KMBaseRequest::connection() const {
  std::lock_guard lock(connectionMutex_);
  return connection_;
}

std::shared_ptr<ns::URLSessionDownloadTask> KMBaseRequest::downloadTask() const {
  std::lock_guard lock(connectionMutex_);
  return downloadTask_;
}

void KMBaseRequest::setDownloadTask(std::shared_ptr<ns::URLSessionDownloadTask> task) {
  std::lock_guard lock(connectionMutex_);
  downloadTask_ = std::move(task);
}

// ---------------------------------------------------------------- building

std::string KMBaseRequest::openapiVersion() { return packageConfigValue("openapi_version").stringValue(); }

std::string KMBaseRequest::requestStringWithRequestMethod_port_params(std::string_view path, std::int64_t port,
                                                                     const std::optional<ns::Dictionary>& params) const {
  auto manager = KMRequestManager::sharedManager();
  return requestStringWithRequestMethod_port_params_ip_useHttps(path, port, params, manager->ipAddress().value_or(""),
                                                                manager->useHttps());
}

std::string KMBaseRequest::requestStringWithRequestMethod_port_params_ip_useHttps(
    std::string_view path, std::int64_t port, const std::optional<ns::Dictionary>& params, std::string_view ip,
    bool useHttps) const {
  return requestString(*KMData::sharedInstance(), path, port, params, ip, useHttps);
}

std::string KMBaseRequest::PXC_LoginRequestStringWithRequestMethod_port_params(
    std::string_view path, std::int64_t port, const std::optional<ns::Dictionary>& params) const {
  return cloudRequestString(path, port, params);
}

std::optional<ns::Data> KMBaseRequest::bodyDataWithJsonParams(const std::optional<ns::Dictionary>& params) {
  return requestJSONBody(params);
}

ns::URLRequest KMBaseRequest::requestWithRequestString_isPOST_headFields_body(
    const std::string& urlString, std::int64_t isPOST, const std::optional<ns::Dictionary>& headFields,
    const std::optional<ns::Data>& body) {
  return PXUtility::requestWithTimeout(kDefaultTimeout, urlString, isPOST, headFields, body);
}

// ---------------------------------------------------------------- entry points

void KMBaseRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>&,
                                                              const ns::URLResponsePtr&, const ns::ErrorPtr&) {}

void KMBaseRequest::checkDataDownloadException_withError(const std::optional<ns::Data>&, const ns::ErrorPtr&) {}

void KMBaseRequest::cancelRequest() {
  if (auto running = connection()) running->cancel();
  BaseRequestCore::cancelRequest();
  endConnectionRun();
}

std::shared_ptr<ui::AlertView> KMBaseRequest::showAlert() const {
  auto alert = ui::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
      KMData::sharedInstance()->getLocalizableStringForKey_withTable("提示"), strDeviceMsg(), {}, std::nullopt, {});
  ns::DispatchQueue::main()->async([alert] {
    alert->show();
    ns::dispatchAfter(3.0, ns::DispatchQueue::main(), [alert] { dimissAlert(alert); });
  });
  return alert;
}

void KMBaseRequest::dimissAlert(const std::shared_ptr<ui::AlertView>& alert) {
  if (alert) alert->dismissWithClickedButtonIndex_animated(alert->cancelButtonIndex(), true);
}

// ---------------------------------------------------------------- the session road

std::shared_ptr<DataStoreCore> KMBaseRequest::runStore() const { return KMData::sharedInstance(); }

RequestManagerCore& KMBaseRequest::liveList() const { return *KMRequestManager::sharedManager(); }

void KMBaseRequest::probeServer() const { KMPingRequest::probeKORPPort(); }

ns::URLSessionDataTaskPtr KMBaseRequest::useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
    const ns::URLRequest& request, const std::optional<std::string>& handleType,
    const std::optional<std::string>& preventViewType, DataTaskCompletion completionHandler) {
  (void)preventViewType;
  const bool online = KMData::sharedInstance()->sIsAvailableNetwork();
  auto task = runDataTask(request, handleType, std::move(completionHandler));
  return online ? task : nullptr;
}

// ---------------------------------------------------------------- the connection road

void KMBaseRequest::sendRequest_jsonParams_isPOST(const std::string& urlString,
                                                  const std::optional<ns::Dictionary>& params, std::int64_t isPOST) {
  if (deviceIsOffline()) throw KMConnectionFailedException();
  sendRequest_isPOST_headFields_body(urlString, isPOST, std::nullopt, bodyDataWithJsonParams(params));
}

void KMBaseRequest::sendRequest_isPOST_headFields_body(const std::string& urlString, std::int64_t isPOST,
                                                       const std::optional<ns::Dictionary>& headFields,
                                                       const std::optional<ns::Data>& body) {
  ns::URLRequest request = requestWithRequestString_isPOST_headFields_body(urlString, isPOST, headFields, body);
  setReceivedData(ns::Data{});
  setRequestLock(true);
  setSucceed(false);
  std::shared_ptr<ns::URLConnectionDelegate> receiver = delegate();
  if (!receiver) receiver = shared_from_this();
  const ns::URLRequest bounded = RequestAnswer::boundedFor(request, answerForm());
  answerBound_.store(RequestAnswer::inMemoryBoundOf(bounded));
  auto started = ns::URLConnection::initWithRequest_delegate_startImmediately(bounded, receiver, false);
  started->setDelegateQueue(requestQueue_);
  {
    std::lock_guard lock(connectionMutex_);
    connection_ = started;
  }
  noteConnectionEvent();
  started->start();
}

void KMBaseRequest::noteConnectionEvent() { lastConnectionEvent_.store(ns::Clock::now()); }

bool KMBaseRequest::waitForConnectionEnd() {
  double bound = kDefaultTimeout;
  if (auto running = connection()) bound = running->originalRequest().timeoutInterval();
  bound += kMainQueueWaitMargin;
  const bool onMain = ns::isMainThread();
  while (requestLock()) {
    const double left = lastConnectionEvent_.load() + bound - ns::Clock::now();
    if (left <= 0) return false;
    if (onMain)
      ns::RunLoop::main().runMode_beforeDate(ns::Date::date().dateByAddingTimeInterval(left));
    else
      connectionEnded_.wait(left);
  }
  return true;
}

std::optional<ns::Data> KMBaseRequest::waitForConnectionAnswer() {
  if (!waitForConnectionEnd()) {
    // Nothing was heard for longer than the time-out: the run ends here as
    // a failed one, told as the connection's failures are.
    if (auto running = connection()) running->cancel();
    ns::Log(className() + ": its connection was silent past its time-out; given up");
    checkDataUploadException_withError(std::nullopt, timeoutError());
    setExceptionCache(std::make_exception_ptr(KMConnectionFailedException()));
    setRequestLock(false);
  }
  liveList().removeRequest(this);
  if (!succeed()) {
    if (auto failure = exceptionCache()) std::rethrow_exception(failure);
    return std::nullopt;
  }
  return takeReceivedData();
}

std::optional<ns::Data> KMBaseRequest::waitForReadableConnectionAnswer() {
  return waitForReadableConnectionAnswer(answerForm());
}

std::optional<ns::Data> KMBaseRequest::waitForReadableConnectionAnswer(RequestAnswer::Form form) {
  std::optional<ns::Data> received = waitForConnectionAnswer();
  // Another status is the connection's own to tell.
  if (exceptionCache() || RequestAnswer::isReadable(received, form)) return received;
  ns::Log(className() + ": its answer of status 200 cannot be read (" +
          std::to_string(received ? received->size() : 0) + " bytes)");
  checkDataUploadException_withError(std::nullopt, RequestAnswer::unreadableAnswerError());
  throw KMConnectionFailedException();
}

void KMBaseRequest::connection_didReceiveResponse(const ns::URLConnectionPtr&, const ns::URLResponsePtr& response) {
  noteConnectionEvent();
  auto http = ns::asHTTPURLResponse(response);
  if (!http) return;
  for (const auto& [name, value] : http->allHeaderFields()) {
    if (ns::lowercaseString(name) == "etag") {
      setEtagDic(ns::Dictionary{{"Etag", value}});
      break;
    }
  }
  reserveReceivedData(http->expectedContentLength(), answerBound_.load());
  const long status = http->statusCode();
  if (!RequestAnswer::isAnswerStatus(status))
    setExceptionCache(std::make_exception_ptr(KMConnectionStatusCodeException::initWithErrorCode(status)));
}

void KMBaseRequest::connection_didReceiveData(const ns::URLConnectionPtr&, const ns::Data& data) {
  noteConnectionEvent();
  checkDataUploadException_withError(data, nullptr);
  appendReceivedData(data, answerBound_.load());
}

void KMBaseRequest::connection_didSendBodyData_totalBytesWritten_totalBytesExpectedToWrite(const ns::URLConnectionPtr&,
                                                                                          std::int64_t, std::int64_t,
                                                                                          std::int64_t) {
  noteConnectionEvent();
}

void KMBaseRequest::connectionDidFinishLoading(const ns::URLConnectionPtr&) {
  setSucceed(true);
  endConnectionRun();
}

void KMBaseRequest::connection_didFailWithError(const ns::URLConnectionPtr&, ns::ErrorPtr error) {
  auto self = shared_from_this();
  std::optional<ns::Data> cut;
  if (RequestAnswer::takeTooLongAsUnreadable(cut, error)) {
    // What came of it is no answer: nobody reads it, nor holds it.
    ns::Log(className() + ": its answer is longer than it reads");
    setReceivedData(std::move(*cut));
  }
  ns::DispatchQueue::main()->async([self, error] {
    if (error && error->domain() == ns::NSURLErrorDomain) {
      self->checkDataUploadException_withError(std::nullopt, error);
      self->setExceptionCache(std::make_exception_ptr(ns::Exception("", "")));
    }
    self->endConnectionRun();
  });
}

void KMBaseRequest::endConnectionRun() {
  {
    // What the connection side wrote is visible before the lock clears.
    std::lock_guard lock(connectionMutex_);
    setRequestLock(false);
  }
  connectionEnded_.signal();
  // Wakes a sender spinning the main run loop.
  ns::DispatchQueue::main()->async([] {});
}

// ---------------------------------------------------------------- the synchronous send

namespace {

PerformerSlot& performerSlot() {
  static PerformerSlot slot([] { return KMDataErrorPerformer::sharedPerformer(); });
  return slot;
}

}  // namespace

std::shared_ptr<ErrorDecisionPerformer> KMBaseRequest::performer() { return performerSlot().get(); }

void KMBaseRequest::setPerformer(std::shared_ptr<ErrorDecisionPerformer> performer) {
  performerSlot().set(std::move(performer));
}

ErrorDecision KMBaseRequest::checkWithTable(std::shared_ptr<const ErrorTable> table, const std::optional<ns::Data>& data,
                                            const ns::URLResponsePtr& response, const ns::ErrorPtr& error,
                                            bool leavesLiveList, const RequestTableCheck::Context& context) {
  RequestTableCheck::Generation generation;
  generation.store = StoreGeneration::Old;
  generation.baseKind = "KMBaseRequest";
  generation.performer = performer();
  if (leavesLiveList) generation.liveList = &liveList();
  generation.markIPDisabled = [] { KMData::sharedInstance()->setIsIPDisabled(true); };
  return RequestTableCheck::check(*this, generation, std::move(table), data, response, error, context);
}

std::optional<ns::Data> KMBaseRequest::sendSynchronousRequest(const ns::URLRequest& request) {
  ns::URLResponsePtr response;
  ns::ErrorPtr error;
  std::optional<ns::Data> data = ns::URLConnection::sendSynchronousRequest_returningResponse_error(
      RequestAnswer::boundedFor(request, answerForm()), &response, &error);
  if (RequestAnswer::takeTooLongAsUnreadable(data, error)) ns::Log(className() + ": its answer is longer than it reads");
  ErrorDecision decision = checkWithTable(KMErrorTables::base(), data, response, error, true);
  // The table's way out may keep the list; the send's does not.
  liveList().removeRequest(this);
  if (decision.outcome == ErrorDecision::Outcome::Success) return data;
  return decision.result;
}

void KMBaseRequest::checkDataUploadException_withError(const std::optional<ns::Data>& data, const ns::ErrorPtr& error) {
  if (!data && !error) return;
  checkWithTable(KMErrorTables::upload(), data, nullptr, error, false);
}

NonJSONAnswers::Table KMBaseRequest::nonJSONAnswers() const { return KMNonJSONAnswers::table(); }
