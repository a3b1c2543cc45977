// The server's branding section "corvane": POST "/config" method
// "getoemconfigbysection" on the KORP port, body {"section": "corvane"},
// the builder's 3-second time-out. Its answer says whether the user
// agreement pops up by itself ("autoPopUserAgreement") and gives its text
// ("agreementText"). sendRequestNativeSync only builds; the sign-in screen
// runs it and reads the answer through agreementAfterAnswer.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "newgen/request/PXDBaseRequest.h"

class PXDGetOEMConfigRequest : public PXDBaseRequest {
 public:
  static std::shared_ptr<PXDGetOEMConfigRequest> init() { return std::make_shared<PXDGetOEMConfigRequest>(); }
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDGetOEMConfigRequest"; }

  // The URL text and the body; adds the request to the live-request list.
  ns::Array beforeSend();
  // The built request; nothing is sent.
  std::optional<ns::URLRequest> sendRequestNativeSync() override;
  // The template of the account requests with this class's own codes and
  // texts; the request leaves the live-request list on every way out.
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;

  // What the sign-in goes on with after the answer.
  struct Agreement {
    enum class Step {
      Show,   // show the agreement with text
      GoOn,   // go on with the sign-in without it
      Stop,   // the failure has been shown; the sign-in goes no further
    };
    Step step = Step::GoOn;
    std::string text;
  };
  // A failure that the server's "errcode" 501002 or 400003 calls unsupported
  // goes on without the agreement; any other failure goes through the
  // check and stops. A 200 answer is read, "errcode" or not.
  Agreement agreementAfterAnswer(const std::optional<ns::Data>& data, const ns::URLResponsePtr& response,
                                 const ns::ErrorPtr& error);
  // Runs the built request through the request layer's data task and calls
  // the completion (on the request queue) with agreementAfterAnswer's result.
  void sendWithCompletion(std::function<void(Agreement)> completion);
};
