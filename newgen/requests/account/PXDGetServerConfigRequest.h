// The server's public configuration (the record of PXDServerConfigRecord.h):
// a body-less POST of "/auth1" with only "method" "getconfig", no user and
// no token, so it can be sent before anybody has signed in. It goes to the
// session's KORP port, to a port given at init, or to a server given for
// this request (a sign-in hand-over's, before the session takes it over).
//
// An answer is a configuration only with status 200, no transport error and
// a JSON object without "errcode"; every other outcome is a failure that
// goes to the class's response check, and nothing of it is kept.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/errors/ErrorMapping.h"
#include "common/transfer/JudgedReading.h"
#include "newgen/request/PXDBaseRequest.h"

class PXDGetServerConfigRequest : public PXDBaseRequest {
 public:
  static constexpr double kTimeout = 15;
  // sendRequestNativeSyncNew and the data store's waiting fetch.
  static constexpr double kWaitingTimeout = 7;

  // A request that probes this KORP port; 0 (as after plain construction)
  // means the session's.
  static std::shared_ptr<PXDGetServerConfigRequest> initWithPort(std::uint64_t port);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDGetServerConfigRequest"; }

  std::uint64_t port() const { return port_; }
  // Sends to this address, port and scheme in place of the session's.
  void setServer(std::string ip, std::int64_t korpPort, bool useHttps);

  // [URL text]; registers the request as live (again on every call).
  ns::Array beforeSend();
  // The request, 15 seconds; nothing is sent.
  std::optional<ns::URLRequest> sendRequestNativeSync() override;
  // The same request, for the checking runner.
  std::optional<ns::URLRequest> creatURLRequestWithFlag(const std::optional<std::string>& flag) override;
  // The same request for an explicitly given server (the port field takes
  // no part; -1 writes no port); registers the request as live.
  ns::URLRequest getMutableURLRequtestIp_port_useHttps(const std::string& ip, std::int64_t port, bool useHttps);
  // Sends with 7 seconds and waits: the configuration, or nothing after a
  // failure (the check has run). Never call it on the data store's request
  // queue; on the main thread the wait is bounded by the time-out.
  std::optional<ns::Dictionary> sendRequestNativeSyncNew();

  // The configuration an outcome carries, or nothing: a failure runs the
  // check first; a 200 answer that is no JSON object is nothing, silently.
  std::optional<ns::Dictionary> configurationFromOutcome(const PXDRequestOutcome& outcome);
  // The same for a step the person waits on: a 200 answer that is no
  // configuration is told as well, as the server's failure.
  std::optional<ns::Dictionary> configurationToldFromOutcome(const PXDRequestOutcome& outcome);
  // The same as the configuration's judge row read it (whether the check
  // told), of an outcome or of a send as sendRequestNativeSyncNew's.
  TransferAnswers::Reading readingOf(const PXDRequestOutcome& outcome);
  TransferAnswers::Reading readConfiguration();
  // By the configuration's judge row: status 200, no transport error and no
  // "errcode" in the answer.
  static bool isSuccessfulAnswer(const PXDRequestOutcome& outcome);

  // The given data (or receivedData) parsed; leaves the live list. An answer
  // with "errcode" raises KMRequestProductionException ("causemsg" as
  // reason, {"errorCode": code}). Nothing for data that is no JSON.
  std::optional<ns::Value> afterSend(const std::optional<ns::Data>& data);

  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;

  // The class's rows on the account requests' check.
  static std::shared_ptr<const ErrorTable> table();

 private:
  ns::URLRequest buildRequest(double timeout);

  struct Server {
    std::string ip;
    std::int64_t korpPort = 0;
    bool useHttps = false;
  };
  std::uint64_t port_ = 0;
  std::optional<Server> server_;
};
