// The address at which the signed-in user opens the outside web application
// (the online spreadsheet) with the user's own rights: POST "/auth1" method
// "getextappinfo" with a client-credentials grant for "api_h5login"; the
// answer's "value"."url" is the address.
//
// The class builds the request; its caller runs it, keeps the task, and may
// cancel it. A cancelled request never reaches its checker.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/request/ExtAppRun.h"
#include "newgen/request/PXDBaseRequest.h"

class PXDGetExtAppInfoRequest : public PXDBaseRequest, public ExtAppRun {
 public:
  PXDGetExtAppInfoRequest() = default;
  // Both arguments are ignored: the same request as the plain one.
  static std::shared_ptr<PXDGetExtAppInfoRequest> initWithPort_withType(std::uint64_t port, const std::string& type);
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDGetExtAppInfoRequest"; }

  // Registers the request as live; [URL text, body dictionary].
  ns::Array beforeSend();
  // The built request (3 seconds); nothing is sent.
  std::optional<ns::URLRequest> sendRequestNativeSync() override;
  // A failed answer's message and session consequences.
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;

  // The caller's whole run: builds, runs on the data store's runner, keeps
  // the task; a 200 answer's address is opened (http and https only), a
  // failed one goes to the checker unless the request was cancelled
  // meanwhile. `finished` runs last, once, on the main queue (the caller
  // hides its overlay there).
  void startWithCompletion(std::function<void()> finished);
};
