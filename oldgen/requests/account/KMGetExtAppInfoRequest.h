// The address at which the signed-in user opens the outside web application
// (the online spreadsheet) on the old server: POST "/auth1" method
// "getextappinfo" with the request manager's "userid" and "tokenid" and a
// client-credentials grant for "api_h5login", 3 seconds; the answer's
// "value"."url" is the address.
//
// The class builds the request; its caller runs it, keeps the task, and may
// cancel it. A cancelled request never reaches its check.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/request/ExtAppRun.h"
#include "oldgen/request/KMBaseRequest.h"

class KMGetExtAppInfoRequest : public KMBaseRequest, public ExtAppRun {
 public:
  static std::shared_ptr<KMGetExtAppInfoRequest> init() { return std::make_shared<KMGetExtAppInfoRequest>(); }
  // Both arguments are ignored: the same request as the plain one.
  static std::shared_ptr<KMGetExtAppInfoRequest> initWithPort_withType(std::uint64_t port, const std::string& type);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMGetExtAppInfoRequest"; }

  // [URL text, body dictionary]; the request joins the live list.
  ns::Array beforeSend();
  // The built request; nothing is sent.
  std::optional<ns::URLRequest> sendRequestNativeSync() override;

  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;

  // The caller's run: builds, runs on the session road, keeps the task
  // (none while the network is marked unavailable); a 200 answer's address
  // is opened (http and https only), a failed one goes to the check unless
  // the request was cancelled meanwhile. `finished` runs last, once, on the
  // main queue.
  void startWithCompletion(std::function<void()> finished);
};
