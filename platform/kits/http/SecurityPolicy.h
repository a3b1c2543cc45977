// Whether the HTTP-client package believes a server: the platform's standard
// evaluation of the server's certificate chain against the trusted roots and
// the application's imported anchors, for the host it was reached by.
//
// Both switches are kept and read back as set, but neither weakens the
// evaluation: a certificate that does not chain to a trusted anchor, or that
// names another host, is refused whatever they say.
#pragma once

#include <memory>
#include <string>

namespace sec {
class Trust;
}

namespace kit {

class SecurityPolicy {
 public:
  static std::shared_ptr<SecurityPolicy> defaultPolicy();

  bool validatesDomainName() const { return validatesDomainName_; }
  void setValidatesDomainName(bool on) { validatesDomainName_ = on; }
  bool allowInvalidCertificates() const { return allowInvalidCertificates_; }
  void setAllowInvalidCertificates(bool on) { allowInvalidCertificates_ = on; }

  bool evaluateServerTrust_forDomain(const sec::Trust& serverTrust, const std::string& domain) const;

 private:
  bool validatesDomainName_ = true;
  bool allowInvalidCertificates_ = false;
};

}  // namespace kit
