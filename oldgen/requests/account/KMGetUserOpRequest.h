// Whether the signed-in user of the cloud edition belongs to a team, asked
// by the old generation: a form POST of "uuid" and "token" (the request
// manager's user id and token id) to the cloud account service's
// "/user/getuserop", 3 seconds. The answer's "isBelongTeam" becomes the
// user-defaults flag "isBelongTeam". Sent on a session of its own, whose
// challenges the request answers, while the caller waits.
#pragma once

#include <optional>
#include <string>

#include "common/request/CloudTeamQuery.h"
#include "oldgen/request/KMBaseRequest.h"

class KMGetUserOpRequest : public KMBaseRequest, public OwnSessionTrustAnswers {
 public:
  static constexpr const char* kBelongTeamKey = CloudTeamQuery::kBelongTeamKey;

  static std::shared_ptr<KMGetUserOpRequest> init() { return std::make_shared<KMGetUserOpRequest>(); }

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMGetUserOpRequest"; }

  // [URL text].
  ns::Array beforeSend();
  // The built request, the form as its body; nothing is sent.
  std::optional<ns::URLRequest> sendRequestNativeSync() override;
  // Sends and waits: the parsed answer of a 200; nothing after a failure,
  // which shows one toast with the error's text.
  std::optional<ns::Value> sendRequestNativeSyncResult();
};
