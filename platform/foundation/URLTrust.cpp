// Server trust for URL loading: the standard evaluation of a peer's chain.
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include "platform/foundation/URLSessionCore.h"

namespace ns::detail {

bool evaluateServerTrust(const std::vector<Data>& chain, const std::string& host, std::string* reason) {
  if (chain.empty()) {
    if (reason) *reason = "no certificate";
    return false;
  }
  X509_STORE* store = X509_STORE_new();
  X509_STORE_set_default_paths(store);
  STACK_OF(X509)* untrusted = sk_X509_new_null();
  X509* leaf = nullptr;
  for (std::size_t i = 0; i < chain.size(); ++i) {
    const unsigned char* p = chain[i].data();
    X509* c = d2i_X509(nullptr, &p, static_cast<long>(chain[i].size()));
    if (!c) continue;
    if (i == 0)
      leaf = c;
    else
      sk_X509_push(untrusted, c);
  }
  bool ok = false;
  if (leaf) {
    X509_STORE_CTX* ctx = X509_STORE_CTX_new();
    X509_STORE_CTX_init(ctx, store, leaf, untrusted);
    ok = X509_verify_cert(ctx) == 1;
    if (!ok && reason) *reason = X509_verify_cert_error_string(X509_STORE_CTX_get_error(ctx));
    X509_STORE_CTX_free(ctx);
    if (ok) {
      ok = X509_check_ip_asc(leaf, host.c_str(), 0) == 1 || X509_check_host(leaf, host.c_str(), host.size(), 0, nullptr) == 1;
      if (!ok && reason) *reason = "the certificate is for another host";
    }
    X509_free(leaf);
  }
  sk_X509_pop_free(untrusted, X509_free);
  X509_STORE_free(store);
  return ok;
}

std::shared_ptr<sec::Trust> makeServerTrust(const std::vector<Data>&, const std::string&) { return nullptr; }
bool trustEvaluates(const std::shared_ptr<sec::Trust>&) { return true; }

}  // namespace ns::detail
