#include "common/request/BaseRequestCore.h"

#include <utility>

#include "common/helpers/PackageConfig.h"
#include "common/helpers/RequestQuery.h"

#include "common/request/ListRequestConverter.h"
#include "common/request/RequestManagerCore.h"
#include "common/request/SessionChallengeHandler.h"
#include "common/store/DataStoreCore.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/kits/reachability/Reachability.h"

namespace {

constexpr const char* kFailureImage = "哭脸";

// A body kept on disk stays there only for a listing read straight off it;
// any other answer is read back into memory, as it came.
void readBackUnlessListing(std::optional<ns::Data>& data, ns::URLResponsePtr& response, const ns::ErrorPtr& error,
                           RequestAnswer::Form form) {
  auto http = ns::asHTTPURLResponse(response);
  if (!http || !http->bodyOnDisk()) return;
  const std::shared_ptr<ns::BodyOnDisk> body = http->bodyOnDisk();
  if (!error && http->statusCode() == 200 && RequestAnswer::readsRows(form) && ListedRows::readOffDisk(*body))
    return;
  auto plain = std::make_shared<ns::HTTPURLResponse>(*http);
  plain->setBodyOnDisk(nullptr);
  response = std::move(plain);
  if (!error) data = body->bytes();
}

}  // namespace

long RequestOutcome::statusCode() const {
  auto http = ns::asHTTPURLResponse(response);
  return http ? http->statusCode() : 0;
}

bool RequestOutcome::isOfflineAnswer() const {
  // Every answer that came from a server names the address it came from.
  return !data && statusCode() == 301 && response->URLString().empty();
}

BaseRequestCore::BaseRequestCore() = default;
BaseRequestCore::~BaseRequestCore() = default;

// ---------------------------------------------------------------- state

std::optional<std::string> BaseRequestCore::strDeviceMsg() const {
  std::lock_guard lock(mutex_);
  return strDeviceMsg_;
}
void BaseRequestCore::setStrDeviceMsg(std::optional<std::string> text) {
  std::lock_guard lock(mutex_);
  strDeviceMsg_ = std::move(text);
}
std::optional<std::string> BaseRequestCore::errorMessage() const {
  std::lock_guard lock(mutex_);
  return errorMessage_;
}
void BaseRequestCore::setErrorMessage(std::optional<std::string> text) {
  std::lock_guard lock(mutex_);
  errorMessage_ = std::move(text);
}
std::optional<std::string> BaseRequestCore::fileName() const {
  std::lock_guard lock(mutex_);
  return fileName_;
}
void BaseRequestCore::setFileName(std::optional<std::string> name) {
  std::lock_guard lock(mutex_);
  fileName_ = std::move(name);
}
std::optional<std::string> BaseRequestCore::requestFlag() const {
  std::lock_guard lock(mutex_);
  return requestFlag_;
}
void BaseRequestCore::setRequestFlag(std::optional<std::string> flag) {
  std::lock_guard lock(mutex_);
  requestFlag_ = std::move(flag);
}
ns::Data BaseRequestCore::receivedData() const {
  std::lock_guard lock(mutex_);
  return receivedData_;
}
ns::Data BaseRequestCore::takeReceivedData() {
  std::lock_guard lock(mutex_);
  return std::exchange(receivedData_, ns::Data{});
}
void BaseRequestCore::setReceivedData(ns::Data data) {
  std::lock_guard lock(mutex_);
  receivedData_ = std::move(data);
}
void BaseRequestCore::appendReceivedData(const ns::Data& chunk, std::int64_t bound) {
  std::lock_guard lock(mutex_);
  const std::size_t needed = receivedData_.size() + chunk.size();
  if (needed > receivedData_.capacity() && bound > 0 && needed <= static_cast<std::uint64_t>(bound)) {
    // The smallest of bound, bound/2, bound/4 ... that holds the answer so
    // far: the last growth copies half the bound into the whole of it.
    auto room = static_cast<std::size_t>(bound);
    while (room / 2 >= needed) room /= 2;
    receivedData_.reserve(room);
  }
  receivedData_.insert(receivedData_.end(), chunk.begin(), chunk.end());
}
void BaseRequestCore::reserveReceivedData(std::int64_t length, std::int64_t bound) {
  if (length <= 0 || bound <= 0 || length > bound) return;
  std::lock_guard lock(mutex_);
  receivedData_.reserve(static_cast<std::size_t>(length));
}
std::exception_ptr BaseRequestCore::exceptionCache() const {
  std::lock_guard lock(mutex_);
  return exceptionCache_;
}
void BaseRequestCore::setExceptionCache(std::exception_ptr error) {
  std::lock_guard lock(mutex_);
  exceptionCache_ = std::move(error);
}
ns::URLSessionPtr BaseRequestCore::session() const {
  std::lock_guard lock(mutex_);
  return session_;
}
void BaseRequestCore::setSession(ns::URLSessionPtr session) {
  std::lock_guard lock(mutex_);
  session_ = std::move(session);
}
ns::URLSessionDataTaskPtr BaseRequestCore::task() const {
  std::lock_guard lock(mutex_);
  return task_;
}
void BaseRequestCore::setTask(ns::URLSessionDataTaskPtr task) {
  std::lock_guard lock(mutex_);
  task_ = std::move(task);
}
ns::Dictionary BaseRequestCore::EtagDic() const {
  std::lock_guard lock(mutex_);
  return etagDic_;
}
void BaseRequestCore::setEtagDic(ns::Dictionary tag) {
  std::lock_guard lock(mutex_);
  etagDic_ = std::move(tag);
}

void BaseRequestCore::cancelRequest() {
  if (auto running = task()) running->cancel();
  setRequestLock(false);
}

// ---------------------------------------------------------------- building

std::string BaseRequestCore::requestString(const DataStoreCore& store, std::string_view path, std::int64_t port,
                                           const std::optional<ns::Dictionary>& params, std::string_view ip,
                                           bool useHttps, std::string_view skipKey) {
  std::string base = useHttps ? "https://" : "http://";
  base += ip;
  if (port != -1) {
    base += ":" + std::to_string(port) + "/";
    if (store.isKestro()) {
      if (auto rewritten = store.modifyKestroUrl(base)) base = *rewritten;
    }
  } else {
    base += "/";
  }
  base += path;
  return base + requestQueryString(params, skipKey);
}

std::string BaseRequestCore::cloudRequestString(std::string_view path, std::int64_t port,
                                                const std::optional<ns::Dictionary>& params) {
  std::string base = "https://" + cloudServerSetting().get("address").stringValue();
  if (port != -1) base += ":" + std::to_string(port);
  base += "/";
  base += path;
  return base + requestQueryString(params);
}

// ---------------------------------------------------------------- the network flag

ns::ErrorPtr BaseRequestCore::timeoutError() {
  return ns::Error::errorWithDomain_code_userInfo(ns::NSURLErrorDomain, ns::NSURLErrorTimedOut);
}

bool BaseRequestCore::isUnreachableError(const ns::ErrorPtr& error) {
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

void BaseRequestCore::updateNetworkFlag(DataStoreCore& store, const ns::ErrorPtr& error) {
  store.setSIsAvailableNetwork(!isUnreachableError(error));
}

void BaseRequestCore::updateNetworkFlagFromProbe(DataStoreCore& store, const ns::ErrorPtr& error) {
  bool connected =
      kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus() != kit::kNetworkNotReachable;
  store.setSIsAvailableNetwork(!(connected && isUnreachableError(error)));
}

void BaseRequestCore::sendProbe(std::shared_ptr<DataStoreCore> store, const ns::URLRequest& probe) {
  auto session = ns::URLSession::sessionWithConfiguration_delegate_delegateQueue(
      ns::URLSessionConfiguration::defaultSessionConfiguration(), SessionChallengeHandler::sharedHandler(), nullptr);
  auto task = session->dataTaskWithRequest_completionHandler(
      probe, [store](std::optional<ns::Data>, ns::URLResponsePtr, ns::ErrorPtr error) {
        updateNetworkFlagFromProbe(*store, error);
      });
  task->resume();
}

// ---------------------------------------------------------------- running

bool BaseRequestCore::isSharedQuietHandleType(const std::string& type) {
  static const char* const kQuiet[] = {"OpenCategory",    "Thumbnail", "mutiDeletes",     "singleMutiCopys",
                                       "singleCopy",      "mutiCopys", "singleMove",      "singleMutiMoves",
                                       "mutiMoves",       "getMessage"};
  for (const char* quiet : kQuiet) {
    if (type == quiet) return true;
  }
  return false;
}

bool BaseRequestCore::isQuietHandleType(const std::string& type) const { return isSharedQuietHandleType(type); }

ns::ErrorPtr BaseRequestCore::offlineShortCut(const std::optional<std::string>& handleType,
                                              ns::URLResponsePtr* response) {
  *response = std::make_shared<ns::HTTPURLResponse>("", 301, "", ns::HTTPHeaderFields());
  auto store = runStore();
  if (!handleType || !isQuietHandleType(*handleType)) {
    store->createMyDefineViewWithTitle_image("无法连接服务器", kFailureImage);
    return nullptr;
  }
  // Batch deletes show no further alert once one is up.
  if (*handleType == "mutiDeletes") store->setIsAlertAppeared(true);
  return *handleType == "Thumbnail" ? nullptr : timeoutError();
}

ns::URLSessionPtr BaseRequestCore::makeRunSession() const {
  return ns::URLSession::sessionWithConfiguration_delegate_delegateQueue(
      ns::URLSessionConfiguration::defaultSessionConfiguration(), SessionChallengeHandler::sharedHandler(),
      delegateQueue());
}

std::vector<std::uint64_t> BaseRequestCore::liveEntriesAtRunStart() const { return liveList().entriesOf(this); }

void BaseRequestCore::leaveLiveListAfterRun(const ns::URLSessionDataTaskPtr& runTask,
                                            const std::vector<std::uint64_t>& runEntries) {
  RequestManagerCore& manager = liveList();
  std::lock_guard lock(manager.requestsLock());
  auto current = task();
  // A newer run of the same request is still in flight: it stays listed.
  if (current && current != runTask && current->state() != ns::NSURLSessionTaskStateCompleted) return;
  manager.removeEntries(runEntries);
}

ns::URLSessionDataTaskPtr BaseRequestCore::runDataTask(const ns::URLRequest& request,
                                                       const std::optional<std::string>& handleType,
                                                       DataTaskCompletion completionHandler) {
  return runDataTaskThen(request, handleType, std::move(completionHandler), nullptr);
}

ns::URLSessionDataTaskPtr BaseRequestCore::runDataTaskThen(const ns::URLRequest& request,
                                                           const std::optional<std::string>& handleType,
                                                           DataTaskCompletion completionHandler,
                                                           std::function<void()> ranOut) {
  auto self = selfRequest();
  auto store = runStore();
  if (!store->sIsAvailableNetwork()) {
    ns::URLResponsePtr response;
    ns::ErrorPtr error = offlineShortCut(handleType, &response);
    if (completionHandler) completionHandler(std::nullopt, response, error);
    leaveLiveListAfterRun(nullptr, liveEntriesAtRunStart());
    if (ranOut) ranOut();
    probeServer();
    return task();
  }
  beforeRun();
  auto session = makeRunSession();
  setSession(session);
  auto runTask = std::make_shared<std::weak_ptr<ns::URLSessionDataTask>>();
  auto dataTask = session->dataTaskWithRequest_completionHandler(
      RequestAnswer::boundedFor(request, answerForm()),
      [self, store, runTask, runEntries = liveEntriesAtRunStart(), completionHandler, ranOut](
          std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        if (RequestAnswer::takeTooLongAsUnreadable(data, error))
          ns::Log(self->className() + ": its answer is longer than it reads");
        readBackUnlessListing(data, response, error, self->answerForm());
        const bool onDisk = response && response->bodyOnDisk();
        if (const long status = RequestOutcome{std::nullopt, response, nullptr}.statusCode();
            !error && !onDisk && RequestAnswer::isUnreadableAnswer(status, data, self->answerForm())) {
          ns::Log(self->className() + ": its answer of status " + std::to_string(status) + " cannot be read (" +
                  std::to_string(data ? data->size() : 0) + " bytes)");
          error = RequestAnswer::unreadableAnswerError();
        }
        updateNetworkFlag(*store, error);
        if (error && error->code() == ns::NSURLErrorCancelled) self->afterCancelledRun(data, response, error);
        if (completionHandler) completionHandler(std::move(data), std::move(response), std::move(error));
        self->leaveLiveListAfterRun(runTask->lock(), runEntries);
        if (ranOut) ranOut();
      });
  *runTask = dataTask;
  setTask(dataTask);
  dataTask->resume();
  return dataTask;
}

RequestOutcome BaseRequestCore::sendRequestAndWait(const ns::URLRequest& request,
                                                   const std::optional<std::string>& handleType) {
  struct Wait {
    std::mutex m;
    bool finished = false;
    RequestOutcome outcome;
    ns::Semaphore done;
  };
  auto wait = std::make_shared<Wait>();
  // The waiter is released last, once the run has left the live list: what
  // it reads of the list then is the run's end.
  auto runTask = runDataTaskThen(
      request, handleType,
      [wait](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        std::lock_guard lock(wait->m);
        // The waiter gave up: this completion comes too late.
        if (wait->finished) return;
        wait->finished = true;
        wait->outcome = {std::move(data), std::move(response), std::move(error)};
      },
      [wait] { wait->done.signal(); });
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

void BaseRequestCore::joinLiveList() { liveList().addLiveRequest(selfRequest()); }

void BaseRequestCore::leaveLiveList() { liveList().removeRequest(this); }
