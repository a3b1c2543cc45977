// The base of the old generation's request classes: the per-request state
// (BaseRequestCore's and the connection's), the builders of the URL, the JSON
// body and the HTTP request over the old request manager's session, the entry
// points a request class fills in, and the three roads a request travels:
//
// - the session road, the shared runner (common/request/BaseRequestCore.h)
//   over the old data store's network flag, with the old silent handle types
//   and the old ping as its probe;
// - the connection road: a URL connection whose events arrive on the
//   request's own queue while the sender waits for it to end;
// - the synchronous send, whose failures the old base mapping turns into
//   messages and sign-outs through the old data store.
//
// A request leaves the old manager's live list when its run ends, on every
// road.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/request/BaseRequestCore.h"
#include "common/request/BaseRequestConverter.h"
#include "common/request/RequestTableCheck.h"
#include "common/request/SessionChallengeHandler.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/URLConnection.h"
#include "platform/foundation/URLRequest.h"
#include "platform/foundation/URLResponse.h"
#include "platform/foundation/Value.h"
#include "platform/kits/router/ClassToken.h"

namespace ns {
class OperationQueue;
class URLSessionDownloadTask;
}  // namespace ns
namespace ui {
class AlertView;
}
struct ErrorDecision;
struct ErrorTable;
class ErrorDecisionPerformer;

class KMBaseRequest : public BaseRequestCore,
                      public ns::URLConnectionDataDelegate,
                      public ConnectionTrustAnswers,
                      public std::enable_shared_from_this<KMBaseRequest> {
 public:
  // The builder's time-out.
  static constexpr double kDefaultTimeout = 3;

  KMBaseRequest();
  ~KMBaseRequest() override;
  KMBaseRequest(const KMBaseRequest&) = delete;
  KMBaseRequest& operator=(const KMBaseRequest&) = delete;

  static kit::ClassTokenPtr classToken();
  // The request's own class, for the manager's cancelRequest.
  virtual kit::ClassTokenPtr requestClass() const { return classToken(); }
  std::string className() const override { return "KMBaseRequest"; }
  NonJSONAnswers::Table nonJSONAnswers() const override;

  // ---- the connection's state
  // Where the connection's events run; made with the request.
  std::shared_ptr<ns::OperationQueue> requestQueue() const { return requestQueue_; }
  ns::URLConnectionPtr connection() const;
  // Held for the download classes; no base operation uses it.
  std::shared_ptr<ns::URLSessionDownloadTask> downloadTask() const;
  void setDownloadTask(std::shared_ptr<ns::URLSessionDownloadTask> task);
  // When set (not owned), the connection reports to it instead of the request.
  std::shared_ptr<ns::URLConnectionDataDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<ns::URLConnectionDataDelegate>& delegate) { delegate_ = delegate; }

  // ---- building
  // "openapi_version" of the package's "config", read afresh: the path prefix.
  static std::string openapiVersion();
  // "http[s]://" address [":" port] "/" path, then the percent-encoded
  // query; port -1 writes no port. Address and scheme from the old request
  // manager; in the Kestro edition the base before the path is rewritten by
  // the old store's customer entry (not for port -1).
  std::string requestStringWithRequestMethod_port_params(std::string_view path, std::int64_t port,
                                                         const std::optional<ns::Dictionary>& params) const;
  // The same with an explicit address and scheme.
  std::string requestStringWithRequestMethod_port_params_ip_useHttps(std::string_view path, std::int64_t port,
                                                                     const std::optional<ns::Dictionary>& params,
                                                                     std::string_view ip, bool useHttps) const;
  // The cloud edition's configured address (its own scheme, no trailing
  // "/"), then [":" port] "/" path and the query; no rewrite.
  std::string PXC_LoginRequestStringWithRequestMethod_port_params(std::string_view path, std::int64_t port,
                                                                  const std::optional<ns::Dictionary>& params) const;
  // Pretty JSON with sorted keys; nothing for nothing.
  static std::optional<ns::Data> bodyDataWithJsonParams(const std::optional<ns::Dictionary>& params);
  // The request with the builder's 3-second time-out; method code 0 POST,
  // 1 GET, 2 PUT, any other the default; only the given header fields; the
  // body when given.
  static ns::URLRequest requestWithRequestString_isPOST_headFields_body(const std::string& urlString,
                                                                       std::int64_t isPOST,
                                                                       const std::optional<ns::Dictionary>& headFields,
                                                                       const std::optional<ns::Data>& body);

  // ---- what request classes supply (the base: nothing)
  using Conversion = BaseRequestConverter::Conversion;
  virtual std::optional<ns::Value> sendRequest() { return std::nullopt; }
  virtual std::optional<ns::URLRequest> sendRequestNativeSync() { return std::nullopt; }
  virtual std::optional<ns::Value> sendRequestWithCompletion(const Conversion& completion) {
    (void)completion;
    return std::nullopt;
  }
  virtual std::optional<ns::Value> sendRequestNativeSyncWithCompletion(const Conversion& completion) {
    (void)completion;
    return std::nullopt;
  }
  using AnswerCompletion = std::function<void(std::optional<ns::Value> answer)>;
  virtual void sendAsyncRequestWithCompletion(AnswerCompletion completion) { (void)completion; }
  virtual std::optional<ns::Value> sendOldRequestWithCompletion(const Conversion& completion) {
    (void)completion;
    return std::nullopt;
  }
  // The class's handling of a failed answer.
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response, const ns::ErrorPtr& error) override;
  virtual void checkDataDownloadException_withError(const std::optional<ns::Data>& data, const ns::ErrorPtr& error);
  // Stops the connection and the task, and clears requestLock: a sender
  // waiting for the connection returns without a result.
  void cancelRequest() override;
  // An alert titled with the looked-up "提示" and strDeviceMsg, without
  // buttons, shown from the main queue and closed 3 seconds later.
  std::shared_ptr<ui::AlertView> showAlert() const;
  // Closes the alert as its cancel button would; nothing for none.
  static void dimissAlert(const std::shared_ptr<ui::AlertView>& alert);

  // ---- the session road
  // Completions run on the run's own session queue (offline: at once, on the
  // calling thread). The view type has no effect. Returns the started task,
  // or none when answered offline.
  ns::URLSessionDataTaskPtr useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      const ns::URLRequest& request, const std::optional<std::string>& handleType,
      const std::optional<std::string>& preventViewType, DataTaskCompletion completionHandler);

  // ---- the connection road
  // Throws KMConnectionFailedException, before anything of the request
  // changes, when the device has no internet connection; otherwise starts
  // the connection with the parameters as the JSON body.
  void sendRequest_jsonParams_isPOST(const std::string& urlString, const std::optional<ns::Dictionary>& params,
                                     std::int64_t isPOST);
  // Starts a connection: receivedData emptied, requestLock YES, succeed NO
  // (exceptionCache is kept); its events go to the delegate, or the request,
  // on requestQueue. Returns at once.
  void sendRequest_isPOST_headFields_body(const std::string& urlString, std::int64_t isPOST,
                                          const std::optional<ns::Dictionary>& headFields,
                                          const std::optional<ns::Data>& body);
  // The sender's wait: until the connection has ended (requestLock NO). On
  // the main thread the main queue runs meanwhile. The request's time-out is
  // idle time: the wait lasts while the connection hears of its answer or
  // sends its body, and gives up once it has heard nothing for the time-out
  // plus kMainQueueWaitMargin (its events cannot reach the request); then
  // the connection is cancelled and a connection failure is told and
  // recorded. Then: the recorded failure is thrown when the run did not
  // succeed; no result when it was cancelled; otherwise receivedData, moved
  // out (the buffer is left empty: the answer is not copied). The request
  // leaves the live list. A delegate that takes the connection's
  // events takes its end too: the request then hears nothing.
  std::optional<ns::Data> waitForConnectionAnswer();
  // waitForConnectionAnswer, with the answer read as every request reads
  // its own: a 200 whose body is not the form answerForm names is a failed
  // run, told by the connection's check and thrown.
  std::optional<ns::Data> waitForReadableConnectionAnswer();
  // The same, read in `form` (a request whose waited road reads a body the
  // connection send tells).
  std::optional<ns::Data> waitForReadableConnectionAnswer(RequestAnswer::Form form);

  // The connection's events (the request's own, unless delegate is set). A
  // failure for an answer longer than the request reads is told as an
  // answer that cannot be read, and what came of it is let go.
  void connection_didReceiveResponse(const ns::URLConnectionPtr& connection, const ns::URLResponsePtr& response) override;
  void connection_didReceiveData(const ns::URLConnectionPtr& connection, const ns::Data& data) override;
  void connection_didSendBodyData_totalBytesWritten_totalBytesExpectedToWrite(const ns::URLConnectionPtr& connection,
                                                                             std::int64_t bytesWritten,
                                                                             std::int64_t totalBytesWritten,
                                                                             std::int64_t totalBytesExpected) override;
  void connectionDidFinishLoading(const ns::URLConnectionPtr& connection) override;
  void connection_didFailWithError(const ns::URLConnectionPtr& connection, ns::ErrorPtr error) override;

  // ---- the synchronous send and the upload check
  // Sends on the calling thread and returns the answer, or maps the failure
  // through the old base mapping (messages, sign-outs) and returns what it
  // gives: nothing, or the error answer itself for the rows that return it.
  // The request leaves the live list.
  std::optional<ns::Data> sendSynchronousRequest(const ns::URLRequest& request);
  // A chunk of the connection's answer, or its transport failure, through
  // the old upload table.
  void checkDataUploadException_withError(const std::optional<ns::Data>& data, const ns::ErrorPtr& error);
  // The performer the old mappings use: the old store's unless one is set
  // (nothing restores the store's).
  static std::shared_ptr<ErrorDecisionPerformer> performer();
  static void setPerformer(std::shared_ptr<ErrorDecisionPerformer> performer);
  // The old mapping of one exchange through a table, carried out through the
  // performer (the context's, when it names one); errorMessage and
  // strDeviceMsg follow the decision.
  ErrorDecision checkWithTable(std::shared_ptr<const ErrorTable> table, const std::optional<ns::Data>& data,
                               const ns::URLResponsePtr& response, const ns::ErrorPtr& error, bool leavesLiveList,
                               const RequestTableCheck::Context& context = {});

 protected:
  std::shared_ptr<DataStoreCore> runStore() const override;
  RequestManagerCore& liveList() const override;
  std::shared_ptr<BaseRequestCore> selfRequest() override { return shared_from_this(); }
  void probeServer() const override;

 private:
  // The connection has ended one way or another.
  void endConnectionRun();
  // The connection was heard from: its idle time starts again.
  void noteConnectionEvent();
  // Until the run has ended (true) or has been idle past its bound (false).
  bool waitForConnectionEnd();

  std::shared_ptr<ns::OperationQueue> requestQueue_;
  mutable std::mutex connectionMutex_;
  ns::URLConnectionPtr connection_;
  std::shared_ptr<ns::URLSessionDownloadTask> downloadTask_;
  std::weak_ptr<ns::URLConnectionDataDelegate> delegate_;
  // Signalled at each end of a run; a sender off the main thread waits on
  // it, seen by the process clock.
  ns::Semaphore connectionEnded_;
  // Process-clock time of the run's start or its latest event.
  std::atomic<double> lastConnectionEvent_{0};
  // The most of the run's answer held in memory.
  std::atomic<std::int64_t> answerBound_{0};
};
