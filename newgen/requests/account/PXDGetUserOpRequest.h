// Whether the signed-in user of the cloud edition belongs to a team: a form
// POST of "uuid" and "token" to the cloud account service's
// "/user/getuserop". The answer's "isBelongTeam" (a dictionary for a team
// member) becomes the user-defaults flag "isBelongTeam". Sent on a session
// of its own, whose challenges the request answers, while the caller waits.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/request/CloudTeamQuery.h"
#include "newgen/request/PXDBaseRequest.h"

class PXDGetUserOpRequest : public PXDBaseRequest, public OwnSessionTrustAnswers {
 public:
  // The user-defaults key of the flag.
  static constexpr const char* kBelongTeamKey = CloudTeamQuery::kBelongTeamKey;

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDGetUserOpRequest"; }

  // The cloud account service's base address: "accountService" of the
  // package's cloud server setting (scheme and host, no trailing "/").
  static std::string accountServiceAddress();
  // [URL text].
  ns::Array beforeSend();
  // "uuid=…&token=…" with both values percent-encoded, so that neither can
  // add or change a field.
  static std::string formBody(std::string_view userID, std::string_view tokenID);
  // The built request (3 seconds, the form as its body); nothing is sent.
  std::optional<ns::URLRequest> sendRequestNativeSync() override;
  // The synchronous send (the base's sendRequestNativeSync names the built
  // request): the parsed answer of a 200, nothing after a failure, which
  // shows its toast.
  std::optional<ns::Value> sendRequestNativeSyncResult();
};
