// Server trust: whether a certificate chain a server presented may be
// believed for the host it was reached by.
//
// Anchors are the machine's trusted roots plus the certificates the
// application imported. A chain passes only when it leads to an anchor, every
// certificate is valid at the real date (under either clock), and (for a
// server) the leaf names the host. There is no switch that turns any of this off.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/security/Certificate.h"
#include "platform/security/RSA.h"

// The library's types, named without its headers.
struct x509_store_ctx_st;
struct stack_st_X509;

namespace sec {

// The process's trust anchors.
class TrustStore {
 public:
  static TrustStore& shared();
  TrustStore();
  ~TrustStore();
  TrustStore(const TrustStore&) = delete;
  TrustStore& operator=(const TrustStore&) = delete;

  // The machine's trusted roots: the default CA file and CA folder as the TLS
  // library finds them (SSL_CERT_FILE / SSL_CERT_DIR override), read on
  // first use.
  std::vector<Certificate> systemAnchors();
  // Tests replace the machine's roots: with a PEM file (false when it holds
  // no certificate; the roots are then empty) or with certificates.
  bool setSystemAnchorsForTesting(const std::string& pemPath);
  void setSystemAnchorsForTesting(std::vector<Certificate> anchors);

  // Certificates the application trusts besides the machine's roots.
  // importAnchor answers false when the certificate was already imported;
  // removeAnchor false when it was not.
  bool importAnchor(const Certificate& certificate);
  bool removeAnchor(const Certificate& certificate);
  std::vector<Certificate> importedAnchors();

  // System and imported anchors, each once, as one PEM text (for a TLS
  // library that takes its CA list as a blob).
  std::string anchorsPemBundle();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  friend class Trust;
};

enum class TrustResultType {
  Proceed,
  RecoverableTrustFailure,  // untrusted, out of date or for another host: the user may be asked
  FatalTrustFailure,        // a certificate that cannot be read or used at all
};

enum class TrustFailure {
  None,
  UnknownRoot,   // leads to no anchor (self-signed, unknown issuer)
  Expired,       // a certificate's validity ended
  NotYetValid,   // a certificate's validity has not begun
  HostMismatch,  // the leaf does not name the host
  Untrusted,     // any other refusal (bad signature, not for servers, ...)
  Malformed,     // no certificate, or one that cannot be decoded
};

struct TrustResult {
  TrustResultType type = TrustResultType::FatalTrustFailure;
  TrustFailure failure = TrustFailure::Malformed;
  std::string reason;  // for logs and error texts; empty on success
  bool proceed() const { return type == TrustResultType::Proceed; }
};

class Trust {
 public:
  // chain: the server's certificates, leaf first. hostName: the host the
  // server was reached by (name or IP address, "[::1]" accepted); without
  // one only the chain is checked (the basic X.509 policy).
  Trust(std::vector<Certificate> chain, std::optional<std::string> hostName);
  // The same from DER blobs; one that is not a certificate makes the trust
  // fail as malformed.
  static Trust fromDERChain(const std::vector<ns::Data>& chain, std::optional<std::string> hostName);
  // From the TLS library's verification context: its leaf, then the chain
  // the peer sent.
  static Trust fromStoreContext(x509_store_ctx_st* context, std::optional<std::string> hostName);
  // From the TLS library's certificate list (leaf first), e.g. the peer chain
  // of a connection.
  static Trust fromCertificateStack(const stack_st_X509* chain, std::optional<std::string> hostName);

  // Against TrustStore::shared(), or the given store, at the real date.
  TrustResult evaluate() const;
  TrustResult evaluate(TrustStore& store) const;
  // Tests judge at a date of their own, and count the chains the library
  // verified (those not answered by an earlier pass).
  TrustResult evaluateAtDateForTesting(TrustStore& store, const ns::Date& date) const;
  static std::uint64_t chainVerificationsForTesting();
  // Forgets every chain that passed and every certificate read, for an
  // account's end: the next account's servers are judged afresh.
  static void forgetKeptJudgements();

  const std::vector<Certificate>& certificates() const { return chain_; }
  const std::optional<std::string>& hostName() const { return hostName_; }
  // The leaf's key, when it is an RSA key.
  std::optional<PublicKey> copyPublicKey() const;

 private:
  TrustResult evaluateAt(TrustStore& store, std::int64_t at) const;

  std::vector<Certificate> chain_;
  std::optional<std::string> hostName_;
  bool malformed_ = false;
};

}  // namespace sec
