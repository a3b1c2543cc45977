// Server trust for URL loading: the standard evaluation of a peer's chain
// against the machine's roots and the certificates the application imported.
#include "platform/security/Trust.h"
#include "platform/foundation/URLSessionCore.h"

namespace ns::detail {

bool evaluateServerTrust(const std::vector<Data>& chain, const std::string& host, std::string* reason) {
  sec::TrustResult result = sec::Trust::fromDERChain(chain, host).evaluate();
  if (!result.proceed() && reason) *reason = result.reason;
  return result.proceed();
}

std::shared_ptr<sec::Trust> makeServerTrust(const std::vector<Data>& chain, const std::string& host) {
  return std::make_shared<sec::Trust>(sec::Trust::fromDERChain(chain, host));
}

bool trustEvaluates(const std::shared_ptr<sec::Trust>& trust) { return trust && trust->evaluate().proceed(); }

}  // namespace ns::detail
