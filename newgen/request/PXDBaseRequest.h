// The base of every new-generation request class: the per-request state, the
// builders of the URL, the JSON body and the HTTP request, and the two
// runners that send a built request as a data task.
//
// A request class builds in beforeSend, returns the built request from
// sendRequestNativeSync (which sends nothing) and leaves sending to a runner.
// While the data store marks the server unreachable, every run answers at
// once with a made-up status 301 and a probe is sent; every completion sets
// the data store's network flag from the outcome.
//
// A request is kept alive by its run until the completion has run. A
// completion runs exactly once on every road (answer, transport error,
// cancel, offline short-cut).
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

#include "common/request/BaseRequestCore.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/URLRequest.h"
#include "platform/foundation/URLResponse.h"
#include "platform/foundation/URLSession.h"
#include "platform/foundation/Value.h"
#include "platform/kits/router/ClassToken.h"

namespace TransferAnswers {
struct Row;
}

namespace ui {
class AlertView;
}

using PXDRequestOutcome = RequestOutcome;

class PXDBaseRequest : public BaseRequestCore, public std::enable_shared_from_this<PXDBaseRequest> {
 public:
  // Request time-outs of the builders and of the probe and configuration
  // requests.
  static constexpr double kDefaultTimeout = 3;

  PXDBaseRequest();
  ~PXDBaseRequest() override;
  PXDBaseRequest(const PXDBaseRequest&) = delete;
  PXDBaseRequest& operator=(const PXDBaseRequest&) = delete;

  static kit::ClassTokenPtr classToken();
  // The request's own class: the live requests of its kind are cancelled by
  // it. A class that takes part in cancelling overrides this.
  virtual kit::ClassTokenPtr requestClass() const { return classToken(); }
  std::string className() const override { return "PXDBaseRequest"; }
  NonJSONAnswers::Table nonJSONAnswers() const override;

  // ---- per-request state: BaseRequestCore's

  // ---- building
  // "openapi_version" of the package's "config": the path prefix.
  static std::string openapiVersion();
  // "http[s]://" address [":" port] "/" path, then "?" and the query pairs
  // (keys and values percent-encoded) without a trailing "&"; no "?" without
  // pairs. Port -1 writes no port. Scheme and address from the request
  // manager. In the Kestro edition the certified address replaces the
  // server's (ports other than -1). With isNew, servers from 6.0.7 on get no
  // "userid" when "tokenid" is there too.
  std::string requestStringWithRequestMethod_port_params_isNew(std::string_view path, std::int64_t port,
                                                              const std::optional<ns::Dictionary>& params,
                                                              bool isNew) const;
  // Whether the stored server (from 6.0.7 on) names the session by its token
  // alone, so "userid" stays out of what is sent to it.
  static bool serverLeavesOutUserID();
  // The same with an explicit address and scheme (before a server is stored).
  std::string requestStringWithRequestMethod_port_params_ip_useHttps_isNew(std::string_view path, std::int64_t port,
                                                                          const std::optional<ns::Dictionary>& params,
                                                                          std::string_view ip, bool useHttps,
                                                                          bool isNew) const;
  // The cloud edition's fixed address (an https base without a trailing
  // "/"), then [":" port] "/" path and the query; no rewrite, no "userid" rule.
  std::string PXC_LoginRequestStringWithRequestMethod_port_params(std::string_view path, std::int64_t port,
                                                                  const std::optional<ns::Dictionary>& params) const;
  // Pretty JSON with sorted keys; nothing for nothing (or for a dictionary
  // that cannot be written).
  static std::optional<ns::Data> bodyDataWithJsonParams(const std::optional<ns::Dictionary>& params);
  // The request: 3-second time-out; method code 0 POST, 1 GET, 2 PUT, any
  // other the default; only the given header fields; the body when given.
  // A text that is not a URL gives a request without one, which fails when
  // it is sent.
  static ns::URLRequest requestWithRequestString_isPOST_headFields_body(const std::string& urlString,
                                                                       std::int64_t isPOST,
                                                                       const std::optional<ns::Dictionary>& headFields,
                                                                       const std::optional<ns::Data>& body);

  // ---- what request classes supply (the base: nothing)
  virtual std::optional<ns::URLRequest> sendRequestNativeSync() { return std::nullopt; }
  virtual std::optional<ns::URLRequest> getURLRequest() { return std::nullopt; }
  // The classes run by the checking runner build their request here.
  virtual std::optional<ns::URLRequest> creatURLRequestWithFlag(const std::optional<std::string>& flag) {
    (void)flag;
    return std::nullopt;
  }
  // The row the checking runner reads the class's answer by: the run's own
  // unless the class has one.
  virtual const ::TransferAnswers::Row& checkedRunRow() const;
  using AnswerCompletion = std::function<void(std::optional<ns::Value> answer)>;
  virtual void sendAsyncRequestWithCompletion(AnswerCompletion completion) { (void)completion; }
  // The class's response checker.
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response, const ns::ErrorPtr& error) override;
  // The download request's own checker.
  virtual void checkDataDownloadException_withError(const std::optional<ns::Data>& data, const ns::ErrorPtr& error);
  // The transport-only check every cancelled run goes through before its
  // completion.
  void checkDataBaseException_withResponse_withError(const std::optional<ns::Data>& data,
                                                     const ns::URLResponsePtr& response, const ns::ErrorPtr& error);
  // Closes the alert as its cancel button would; nothing for none.
  static void dimissAlert(const std::shared_ptr<ui::AlertView>& alert);

  // ---- running
  // The handle type names the user action behind a run and decides the
  // offline reaction; the prevent-view type asks the checking runner for the
  // touch blocker.
  using DataTaskCompletion = std::function<void(std::optional<ns::Data>, ns::URLResponsePtr, ns::ErrorPtr)>;
  using CheckedCompletion = std::function<void(bool success, std::optional<ns::Value> json, std::optional<ns::Data>,
                                               ns::URLResponsePtr, ns::ErrorPtr)>;
  // The plain runner. Completions run on the data store's request queue
  // (offline: at once, on the calling thread). Returns the run's task (the
  // previous one, or none, offline).
  ns::URLSessionDataTaskPtr useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      const ns::URLRequest& request, const std::optional<std::string>& handleType,
      const std::optional<std::string>& preventViewType, DataTaskCompletion completionHandler);
  // The checking runner: the request comes from creatURLRequestWithFlag
  // (the given one when the class builds none); success is status 200 or
  // 201 without an error that the class's judge row (checkedRunRow) reads
  // as the success, with the body parsed as JSON when it parses.
  ns::URLSessionDataTaskPtr useDefineDataTaskWithRequest_isCheck_handleType_preventViewType_completionHandler(
      const ns::URLRequest& request, bool isCheck, const std::optional<std::string>& handleType,
      const std::optional<std::string>& preventViewType, CheckedCompletion completionHandler);

  // Runs the request with the plain runner and waits for its outcome
  // (BaseRequestCore::sendRequestAndWait).
  using BaseRequestCore::sendRequestAndWait;

  // ---- seams the error mapping fills
  // Which checker runs: the base check of cancelled runs, the base mapping
  // a class's checker starts from, or the probe's.
  enum class Checker { BaseCheck, BaseMapping, Probe };
  using ErrorMappingHook = std::function<void(PXDBaseRequest& request, Checker checker,
                                              const std::optional<ns::Data>& data, const ns::URLResponsePtr& response,
                                              const ns::ErrorPtr& error)>;
  // Installed by the data store once the mapping is wired to it; nothing
  // restores the defaults below.
  static void setErrorMappingHook(ErrorMappingHook hook);
  // Runs the installed mapping. Without one: the base check (cancelled runs)
  // shows nothing; the other checkers log the failure.
  void mapFailure(Checker checker, const std::optional<ns::Data>& data, const ns::URLResponsePtr& response,
                  const ns::ErrorPtr& error);

  // ---- shared by the runners and the probe
  // Sets the data store's network flag from a run's error: no error, or any
  // error but the listed transport failures (isUnreachableError), is YES.
  static void updateNetworkFlagWithError(const ns::ErrorPtr& error);

 protected:
  std::shared_ptr<DataStoreCore> runStore() const override;
  RequestManagerCore& liveList() const override;
  std::shared_ptr<BaseRequestCore> selfRequest() override { return shared_from_this(); }
  void probeServer() const override;
  // The shared ones and the recycle bin's.
  bool isQuietHandleType(const std::string& type) const override;
  // Previews complete on a queue of the session's own; the rest on the data
  // store's request queue.
  std::shared_ptr<ns::Executor> delegateQueue() const override;
  // Search requests cancel the live ones of their class and join the list.
  void beforeRun() override;
  // Through the base check.
  void afterCancelledRun(const std::optional<ns::Data>& data, const ns::URLResponsePtr& response,
                         const ns::ErrorPtr& error) override;
};
