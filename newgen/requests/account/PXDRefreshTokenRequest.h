// A user's token refreshed: POST "/auth1" with only "method" "refreshtoken"
// in the query and the body {"tokenid", "expirestype": 2, "userid"}, 3
// seconds. Two uses:
// - keep-alive (sendRequestNativeSync): the request manager's user and token,
//   sent on a session of its own without waiting; the answer of a success is
//   not read, a failure goes to the class's own check;
// - a user and token handed over by another app, checked on the hand-over's
//   server (getMutableURLRequtestUserID_tokenID_ip_port_useHttps, run by
//   runHandOverCheck).
// A status-200 answer that carries "errcode" is a failure, not a success.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "newgen/request/PXDBaseRequest.h"

class PXDRefreshTokenRequest : public PXDBaseRequest {
 public:
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDRefreshTokenRequest"; }

  // The keep-alive the application sends on launch, return to the
  // foreground and entering the background: only while the data store is
  // signed in (sFlagIsLogin). YES when a refresh was sent.
  static bool refreshWhileSignedIn();

  // [URL text, body dictionary] from the request manager's server, KORP
  // port, user and token; registers the request as live.
  ns::Array beforeSend();
  // Sends the refresh on a session of its own and returns nothing at once.
  // Nothing is sent without both a user id and a token id.
  std::optional<ns::URLRequest> sendRequestNativeSync() override;
  // The same request for the given user, token and server (port -1 writes
  // no port), unsent; the request manager's values are not read. Registers
  // the request as live.
  ns::URLRequest getMutableURLRequtestUserID_tokenID_ip_port_useHttps(const std::string& userID,
                                                                     const std::string& tokenID,
                                                                     const std::string& ip, std::int64_t port,
                                                                     bool useHttps);
  // Runs a request of the form above through the data store's runner: a
  // failure (also a 200 answer with "errcode") goes to the check; the
  // completion (request queue, exactly once) gets YES only for a status-200
  // answer with a body and no "errcode".
  void runHandOverCheck(const ns::URLRequest& request, std::function<void(bool tokenValid)> completion);

  // Status 200, no transport error and no "errcode" in the answer.
  static bool isRefreshed(const PXDRequestOutcome& outcome);

  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;

 private:
  ns::URLRequest buildRequest(const std::string& url, const ns::Dictionary& body) const;
};
