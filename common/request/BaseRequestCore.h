// What the request bases of both generations (PXDBaseRequest, KMBaseRequest)
// share: the per-request state and the session road, the runner that sends a
// built request as a data task.
//
// While the generation's data store marks the server unreachable, every run
// answers at once with a made-up status 301, tells the user unless the
// handle type is a silent one, and sends a probe; every completion sets the
// store's network flag from the outcome. A run takes its request off the
// generation's live list when it ends. A request is kept alive by its run
// until the completion has run, and a completion runs exactly once on every
// road (answer, transport error, cancel, offline short-cut).
//
// What differs by generation (the store, the live list, the silent handle
// types, the probe, the completion queue) the generation's base supplies.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/request/AnswerReading.h"
#include "common/request/NonJSONAnswers.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/URLRequest.h"
#include "platform/foundation/URLResponse.h"
#include "platform/foundation/URLSession.h"
#include "platform/foundation/Value.h"

class DataStoreCore;
class RequestManagerCore;
namespace ns {
class Executor;
}

// What a run ended with, as its caller sees it.
struct RequestOutcome {
  std::optional<ns::Data> data;
  ns::URLResponsePtr response;
  ns::ErrorPtr error;

  // The HTTP status; 0 without an HTTP response.
  long statusCode() const;
  // No error and status 200: the only outcome a caller parses as an answer.
  bool isSuccess() const { return !error && statusCode() == 200; }
  // The same run failed for an answer its caller found it could not read.
  RequestOutcome asUnreadable() const { return {data, response, RequestAnswer::unreadableAnswerError()}; }
  // The runner's made-up answer while the network is marked unavailable:
  // nothing went to the server.
  bool isOfflineAnswer() const;
};

class BaseRequestCore : public ns::Object {
 public:
  // A sender's wait may last this much longer than its request's own
  // time-out before it gives up (on the old connection road: past the
  // time-out's idle time, on either thread).
  static constexpr double kMainQueueWaitMargin = 5;

  BaseRequestCore();
  ~BaseRequestCore() override;
  BaseRequestCore(const BaseRequestCore&) = delete;
  BaseRequestCore& operator=(const BaseRequestCore&) = delete;

  // ---- per-request state
  // A message a response checker prepares for device outcomes.
  std::optional<std::string> strDeviceMsg() const;
  void setStrDeviceMsg(std::optional<std::string> text);
  // The server's "errmsg" of the last failed answer.
  std::optional<std::string> errorMessage() const;
  void setErrorMessage(std::optional<std::string> text);
  // The file the request concerns.
  std::optional<std::string> fileName() const;
  void setFileName(std::optional<std::string> name);
  // The user action the request serves ("download", "open"), for its checker.
  std::optional<std::string> requestFlag() const;
  void setRequestFlag(std::optional<std::string> flag);
  // The answer body, for classes that collect it themselves.
  ns::Data receivedData() const;
  void setReceivedData(ns::Data data);
  // The body moved out, the buffer left empty: an answer handed on whole is
  // not copied.
  ns::Data takeReceivedData();
  // Adds a chunk in place: an answer read chunk by chunk is copied once.
  // With the answer's bound (its run reads no further), the buffer grows to
  // halves of the bound, so that the buffer and the copy a growth makes
  // never hold more than the bound between them.
  void appendReceivedData(const ns::Data& chunk, std::int64_t bound = 0);
  // Room for an answer that says its length, when it lies within the bound.
  void reserveReceivedData(std::int64_t length, std::int64_t bound);
  // YES while a class waits for its own blocking exchange.
  bool requestLock() const { return requestLock_.load(); }
  void setRequestLock(bool on) { requestLock_.store(on); }
  bool succeed() const { return succeed_.load(); }
  void setSucceed(bool on) { succeed_.store(on); }
  // The error of a failed blocking exchange, raised again to its caller.
  std::exception_ptr exceptionCache() const;
  void setExceptionCache(std::exception_ptr error);
  // The session of the runner's last run; the task of the last run.
  ns::URLSessionPtr session() const;
  ns::URLSessionDataTaskPtr task() const;
  // The entity tag of the last answer, as the upload requests keep it.
  ns::Dictionary EtagDic() const;
  void setEtagDic(ns::Dictionary tag);

  // Cancels the running task, if any, and clears requestLock.
  virtual void cancelRequest();
  // The class's own handling of a failed exchange (the base: nothing).
  virtual void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                         const ns::URLResponsePtr& response, const ns::ErrorPtr& error) {
    (void)data;
    (void)response;
    (void)error;
  }
  // What an answer of status 200 must be for the request's callers to use
  // it. A run answered otherwise ends as failed, with the body and
  // RequestAnswer::unreadableAnswerError, so that no caller takes it for an
  // empty result and the request's check tells the server's failure.
  // A request its generation's table of non-JSON answers lists reads any
  // body itself (NonJSONAnswers).
  virtual RequestAnswer::Form answerForm() const {
    return NonJSONAnswers::formOf(nonJSONAnswers(), className(), RequestAnswer::Form::JSONOrEmpty);
  }
  // The generation's table of the requests whose 200 may be no JSON.
  virtual NonJSONAnswers::Table nonJSONAnswers() const { return {}; }
  // Into and out of the generation's live-request list.
  void joinLiveList();
  void leaveLiveList();

  // ---- building
  // "http[s]://" ip [":" port] "/" path, then "?" and the pairs
  // (common/helpers/RequestQuery.h; the pair named skipKey left out); port -1 writes
  // no port. In the store's Kestro edition the base before the path is
  // rewritten with its customer entry (not for port -1).
  static std::string requestString(const DataStoreCore& store, std::string_view path, std::int64_t port,
                                   const std::optional<ns::Dictionary>& params, std::string_view ip, bool useHttps,
                                   std::string_view skipKey = {});
  // The cloud edition's configured address behind "https://", then
  // [":" port] "/" path and the pairs; no rewrite.
  static std::string cloudRequestString(std::string_view path, std::int64_t port,
                                        const std::optional<ns::Dictionary>& params);

  // ---- running
  using DataTaskCompletion = std::function<void(std::optional<ns::Data>, ns::URLResponsePtr, ns::ErrorPtr)>;
  // The session road. The handle type names the user action behind a run
  // and decides the offline reaction. Returns the run's task (the previous
  // one, or none, offline).
  ns::URLSessionDataTaskPtr runDataTask(const ns::URLRequest& request, const std::optional<std::string>& handleType,
                                        DataTaskCompletion completionHandler);
  // The same, and `ranOut` once the run has left the live list.
  ns::URLSessionDataTaskPtr runDataTaskThen(const ns::URLRequest& request, const std::optional<std::string>& handleType,
                                            DataTaskCompletion completionHandler, std::function<void()> ranOut);
  // Runs the request on the session road and waits for its outcome. Off the
  // main thread the wait has no bound (completions never need the caller's
  // thread). On the main thread it lasts at most the request's time-out
  // plus kMainQueueWaitMargin: then the task is cancelled, the outcome is a
  // time-out error (-1001) and the late completion is dropped.
  RequestOutcome sendRequestAndWait(const ns::URLRequest& request,
                                    const std::optional<std::string>& handleType = std::nullopt);

  // ---- the network flag
  // The listed transport failures (-1001, -1003, -1004, -1005, -1006, -1011
  // of the URL-loading domain).
  static bool isUnreachableError(const ns::ErrorPtr& error);
  // No error, or any error but the listed ones, sets the flag.
  static void updateNetworkFlag(DataStoreCore& store, const ns::ErrorPtr& error);
  // A probe's outcome: NO only for the listed transport failures while the
  // device has a connection; YES in every other case (then the next request
  // finds out for itself).
  static void updateNetworkFlagFromProbe(DataStoreCore& store, const ns::ErrorPtr& error);
  // Sends a built probe on a session of its own (no delegate queue); its
  // outcome sets the store's flag. Nobody waits for it.
  static void sendProbe(std::shared_ptr<DataStoreCore> store, const ns::URLRequest& probe);
  // The time-out error of the URL-loading domain.
  static ns::ErrorPtr timeoutError();

 protected:
  // ---- what the generation's base supplies
  virtual std::shared_ptr<DataStoreCore> runStore() const = 0;
  virtual RequestManagerCore& liveList() const = 0;
  virtual std::shared_ptr<BaseRequestCore> selfRequest() = 0;
  // Probes the generation's server after an offline answer.
  virtual void probeServer() const = 0;
  // The handle types whose offline run gets no notice; the time-out error
  // goes to all of them but "Thumbnail".
  virtual bool isQuietHandleType(const std::string& type) const;
  // The queue completions run on; none: the session's own.
  virtual std::shared_ptr<ns::Executor> delegateQueue() const { return nullptr; }
  // Just before a run goes out (not offline).
  virtual void beforeRun() {}
  // A run the system cancelled, before its completion.
  virtual void afterCancelledRun(const std::optional<ns::Data>& data, const ns::URLResponsePtr& response,
                                 const ns::ErrorPtr& error) {
    (void)data;
    (void)response;
    (void)error;
  }

  // ---- for the generation's own runners
  // The quiet types both generations have.
  static bool isSharedQuietHandleType(const std::string& type);
  // Offline: the made-up answer, the notice or error the handle type asks
  // for. Returns the error the completion gets.
  ns::ErrorPtr offlineShortCut(const std::optional<std::string>& handleType, ns::URLResponsePtr* response);
  // A new session for one run, with the shared challenge handler.
  ns::URLSessionPtr makeRunSession() const;
  // The run is over: the entries the request had in the live list when the
  // run started go, unless a newer run of it has started meanwhile; an entry
  // made since (the request built again) stays.
  void leaveLiveListAfterRun(const ns::URLSessionDataTaskPtr& runTask, const std::vector<std::uint64_t>& runEntries);
  std::vector<std::uint64_t> liveEntriesAtRunStart() const;
  void setSession(ns::URLSessionPtr session);
  void setTask(ns::URLSessionDataTaskPtr task);

 private:
  mutable std::mutex mutex_;
  std::optional<std::string> strDeviceMsg_;
  std::optional<std::string> errorMessage_;
  std::optional<std::string> fileName_;
  std::optional<std::string> requestFlag_;
  ns::Data receivedData_;
  std::atomic<bool> requestLock_{false};
  std::atomic<bool> succeed_{false};
  std::exception_ptr exceptionCache_;
  ns::URLSessionPtr session_;
  ns::URLSessionDataTaskPtr task_;
  ns::Dictionary etagDic_;
};
