// A new sign-in image code from the old server: POST "/auth1" method
// "getvcode" on the KORP port with {"uuid"} and no session, 7 seconds. The
// answer names the code ("uuid") and carries its picture as Base64 text
// ("vcode"). Only sent asynchronously; a failure is told by the class's own
// check and reaches the completion as an absent answer.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "oldgen/request/KMBaseRequest.h"

class KMGetVcodeRequest : public KMBaseRequest {
 public:
  static constexpr double kTimeout = 7;

  static std::shared_ptr<KMGetVcodeRequest> initWithUUID(std::string uuid);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMGetVcodeRequest"; }

  std::string uuid() const;
  void setUuid(std::string uuid);

  // [URL text, body dictionary {"uuid"}]; the request joins the live list.
  ns::Array beforeSend();
  // The parsed answer of a status-200 exchange (as it came), or nothing on
  // every failure; called exactly once, on the run's session queue
  // (offline: at once, on the calling thread). The request has left the
  // live list by then.
  void sendAsyncRequestWithCompletion(AnswerCompletion completion) override;

  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;

 private:
  mutable std::mutex uuidMutex_;
  std::string uuid_;
};
