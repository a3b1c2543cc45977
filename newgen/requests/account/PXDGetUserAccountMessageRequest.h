// A user's record ("name", "account", ...): POST "/user" method "get" with
// "userid" and "tokenid" in the query on the KORP port, no body. Five forms:
// sent without waiting, sent and waited for (the signed-in user's ids, or
// the object's own for a sign-in not stored yet), built only, and the URL
// alone. A record with "name" writes "name" and "account" into the data
// store. A failure (also a status-200 answer that carries "errcode") gives
// no record, exactly once, and is told to the user by the class's check as
// the form says.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "common/errors/ErrorMapping.h"
#include "common/transfer/JudgedReading.h"
#include "newgen/request/PXDBaseRequest.h"

class PXDGetUserAccountMessageRequest : public PXDBaseRequest {
 public:
  static constexpr double kTimeout = 15;
  static constexpr double kSendTimeout = 7;

  // init: the signed-in user, failures reported.
  PXDGetUserAccountMessageRequest() : isNeedNotice_(true) {}
  explicit PXDGetUserAccountMessageRequest(bool isNeedNotice) : isNeedNotice_(isNeedNotice) {}
  static std::shared_ptr<PXDGetUserAccountMessageRequest> init() {
    return std::make_shared<PXDGetUserAccountMessageRequest>();
  }
  static std::shared_ptr<PXDGetUserAccountMessageRequest> initWithIsNeedNotice(bool isNeedNotice) {
    return std::make_shared<PXDGetUserAccountMessageRequest>(isNeedNotice);
  }
  // A sign-in's own ids; failures of sendRequestNativeSyncNew are not reported.
  static std::shared_ptr<PXDGetUserAccountMessageRequest> initWithUserID_WithTokenID(std::string userid,
                                                                                    std::string tokenid);
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDGetUserAccountMessageRequest"; }

  std::optional<std::string> userid() const;
  void setUserid(std::optional<std::string> userid);
  std::optional<std::string> tokenid() const;
  void setTokenid(std::optional<std::string> tokenid);
  // Whether sendRequestNativeSyncNew reports a failure through the check.
  bool isNeedNotice() const;
  void setIsNeedNotice(bool on);

  // [URL text] with the request manager's ids / with the object's own.
  ns::Array beforeSend() const;
  ns::Array beforeSendParams() const;

  // The record (a dictionary), or nothing on any failure; called exactly
  // once, on the data store's request queue (offline: at once, on the
  // calling thread). Failures are reported.
  void sendAsyncRequestWithCompletion(AnswerCompletion completion) override;
  // The same as the record's judge row read it (whether its check told).
  void sendAsyncReadingWithCompletion(std::function<void(TransferAnswers::Reading)> completion);
  // The same, waited for (the signed-in user's ids; failures reported). On
  // the main thread the wait lasts at most the time-out and its margin.
  std::optional<ns::Dictionary> sendRequestNativeSyncResult();
  // Waited for, with the object's own ids; failures reported only when
  // isNeedNotice.
  std::optional<ns::Dictionary> sendRequestNativeSyncNew();
  // The same as the record's judge row read it (whether its check told).
  TransferAnswers::Reading readRecordNew();
  // The same on a server given for this request (a hand-over's, before the
  // session takes it over); port -1 writes no port. "userid" goes only to a
  // server before 6.0.7 by the version given (that server's); without one,
  // by the stored server's.
  std::optional<ns::Dictionary> sendRequestNativeSyncNewIp_port_useHttps_serverVersion(
      const std::string& ip, std::int64_t port, bool useHttps, const std::optional<std::string>& serverVersion);
  // The request (the manager's ids, 15 seconds); nothing is sent.
  std::optional<ns::URLRequest> getMutableURLRequtest();
  std::optional<ns::URLRequest> sendRequestNativeSync() override { return getMutableURLRequtest(); }

  // The body (or receivedData) parsed; the request leaves the live list.
  // Raises KMRequestProductionException for an answer with "errcode".
  std::optional<ns::Value> afterSend(const std::optional<ns::Data>& data);

  // The check: a connection failure or a server failure (500001) is shown
  // only for requestFlag "userMessage", or "userMessageController" while the
  // data store holds no user record; signed out, 401001 and 401033 show and
  // end nothing.
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;
  // The check's table for the sign-in state and whether connection failures
  // are shown.
  static std::shared_ptr<const ErrorTable> errorTable(bool signedIn, bool showsConnectionFailures);

 private:
  // The record of a finished exchange, the store written; a failure goes to
  // the check when reported.
  std::optional<ns::Dictionary> recordOf(const PXDRequestOutcome& outcome, bool reportsFailure);
  TransferAnswers::Reading readingOf(const PXDRequestOutcome& outcome, bool reportsFailure);
  ns::URLRequest sendingRequest(const ns::Array& url) const;

  mutable std::mutex fieldsMutex_;
  bool isNeedNotice_;
  std::optional<std::string> userid_;
  std::optional<std::string> tokenid_;
};
