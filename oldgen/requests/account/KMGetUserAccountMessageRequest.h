// The old generation's user record ("name", "account", "mail", ...): POST
// "/user" with "method" "get", "userid" and "tokenid" in the query on the
// KORP port, no body. The request manager's ids in every form but
// sendRequestNativeSyncNew, which sends the object's own (a sign-in not
// stored yet). The three sends wait 7 seconds and write a record's "name"
// and "account" into the old store; the built form has 15 seconds and is
// sent by its caller. The record's judge row reads the answer: a failure,
// also a status-200 answer with "errcode", gives no record and goes to the
// user record's check, which tells a failed connection only where the
// caller's tag asks for it; a 200 that is no record gives none and tells
// nothing. The request never joins the live list itself.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "common/transfer/JudgedReading.h"
#include "oldgen/request/KMBaseRequest.h"

class KMGetUserAccountMessageRequest : public KMBaseRequest {
 public:
  static constexpr double kTimeout = 15;
  static constexpr double kSendTimeout = 7;

  // The signed-in user; isNeedNotice YES.
  static std::shared_ptr<KMGetUserAccountMessageRequest> init() { return initWithIsNeedNotice(true); }
  static std::shared_ptr<KMGetUserAccountMessageRequest> initWithIsNeedNotice(bool isNeedNotice);
  // The given ids; isNeedNotice NO.
  static std::shared_ptr<KMGetUserAccountMessageRequest> initWithUserID_WithTokenID(std::string userid,
                                                                                   std::string tokenid);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMGetUserAccountMessageRequest"; }

  std::optional<std::string> userid() const;
  void setUserid(std::optional<std::string> userid);
  std::optional<std::string> tokenid() const;
  void setTokenid(std::optional<std::string> tokenid);
  // Kept for the caller; nothing here reads it (every failure is checked).
  bool isNeedNotice() const;
  void setIsNeedNotice(bool on);

  // [URL text] with the request manager's ids / with the object's own.
  ns::Array beforeSend() const;
  ns::Array beforeSendParams() const;

  // The request with the manager's ids, 15 seconds; nothing is sent.
  ns::URLRequest getMutableURLRequtest();
  std::optional<ns::URLRequest> sendRequestNativeSync() override { return getMutableURLRequtest(); }
  // Sends with the manager's ids and waits: the record, or nothing.
  std::optional<ns::Dictionary> sendRequestNativeSyncResult();
  // The same with the object's own ids.
  std::optional<ns::Dictionary> sendRequestNativeSyncNew();
  // The same as the record's judge row read it (whether its check told).
  TransferAnswers::Reading readRecordNew();
  // The same, asked of this server rather than the session's (a handed-over
  // sign-in not stored yet).
  std::optional<ns::Dictionary> sendRequestNativeSyncNewIp_port_useHttps(const std::string& ip, std::int64_t port,
                                                                          bool useHttps);
  // Sends with the manager's ids; the completion gets the record or nothing,
  // once, on the run's session queue (offline: at once, on this thread).
  void sendAsyncRequestWithCompletion(AnswerCompletion completion) override;
  // The same as the record's judge row read it (whether its check told).
  void sendAsyncReadingWithCompletion(std::function<void(TransferAnswers::Reading)> completion);

  // The body (or receivedData) parsed; the request leaves the live list.
  // Raises KMRequestProductionException for an answer with "errcode".
  std::optional<ns::Value> afterSend(const std::optional<ns::Data>& data);

  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;

 private:
  ns::URLRequest sendingRequest(const ns::Array& url, double timeout) const;
  std::optional<ns::Dictionary> recordOf(const RequestOutcome& outcome);
  TransferAnswers::Reading readingOf(const RequestOutcome& outcome);

  mutable std::mutex fieldsMutex_;
  bool isNeedNotice_ = true;
  std::optional<std::string> userid_;
  std::optional<std::string> tokenid_;
};
