/*
 * Judges a server by building a new trust from its certificates and the given domain; an empty
 * domain is refused before any evaluation.
 */
#include "platform/kits/http/SecurityPolicy.h"

#include "platform/security/Trust.h"

namespace kit {

std::shared_ptr<SecurityPolicy> SecurityPolicy::defaultPolicy() { return std::make_shared<SecurityPolicy>(); }

bool SecurityPolicy::evaluateServerTrust_forDomain(const sec::Trust& serverTrust, const std::string& domain) const {
  if (domain.empty()) return false;
  return sec::Trust(serverTrust.certificates(), domain).evaluate().proceed();
}

}  // namespace kit
