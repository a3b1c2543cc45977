// The old generation's instance of the shared request manager
// (common/request/RequestManagerCore.h): the session the old requests build
// their URLs from, copied in by the old data store's setters, and the old
// requests in flight. The old sign-in screen cancels them all when it is
// presented. It also answers the trust questions of a connection that names
// it as its delegate.
#pragma once

#include "common/request/RequestManagerCore.h"
#include "common/request/SessionChallengeHandler.h"
#include "oldgen/request/KMBaseRequest.h"
#include "platform/foundation/URLConnection.h"
#include "platform/foundation/Value.h"

class KMRequestManager : public GenerationRequestManager<KMRequestManager, KMBaseRequest>,
                         public ns::URLConnectionDataDelegate,
                         public ConnectionTrustAnswers {
 public:
  // An answer whose "exception" is the localised "用户名或密码不正确" raises
  // KMRequestProductionException ("yvLoginProductionException", the localised
  // "密码不正确", {"errorCode": 30305}); any other answer returns quietly.
  void checkError(const ns::Dictionary& answer) const;

 private:
  friend class GenerationRequestManager<KMRequestManager, KMBaseRequest>;
  KMRequestManager() = default;
};
