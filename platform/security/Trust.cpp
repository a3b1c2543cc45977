/*
 * Decides whether a certificate chain is to be trusted for a host at a date, using OpenSSL's
 * verifier. A TrustStore gathers the machine's anchors and the imported ones under one mutex and
 * hands out a ready library store with a generation number that changes with the anchors. A Trust
 * holds the chain, and evaluateAt takes it through the decoding checks, a lookup among recently
 * passed chains, the library's verification and the host name check. Passes are remembered for the
 * whole process under generation, host and exact certificates, so a repeated question can be
 * answered without verifying again.
 */
#include "platform/security/Trust.h"

#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <mutex>
#include <set>

#include "platform/foundation/Date.h"
#include "platform/security/LastKept.h"

namespace sec {

namespace {

namespace fs = std::filesystem;

struct X509Free {
  void operator()(X509* x) const { X509_free(x); }
};
using X509Ptr = std::unique_ptr<X509, X509Free>;

// Null when the bytes do not decode. The library's error entries are left on the thread's queue
// then, and the callers clear them.
X509Ptr parse(const Certificate& cert) {
  const unsigned char* p = cert.derData().data();
  return X509Ptr(d2i_X509(nullptr, &p, static_cast<long>(cert.derData().size())));
}

// Goes through DER, so the result is independent of x, which stays the caller's. The library
// allocates the buffer because der starts out null, and it is released with OPENSSL_free after
// fromDER has read it.
std::optional<Certificate> certificateOf(X509* x) {
  unsigned char* der = nullptr;
  int len = i2d_X509(x, &der);
  if (len <= 0) {
    ERR_clear_error();
    return std::nullopt;
  }
  auto cert = Certificate::fromDER(ByteView(der, static_cast<std::size_t>(len)));
  OPENSSL_free(der);
  return cert;
}

// A file that cannot be opened reads as empty text, so a missing CA file simply adds no anchors.
std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Certificates are the same when their DER bytes are. The caller passes one set to several calls,
// so duplicates are dropped across sources too and the first occurrence keeps its place.
void appendUnique(std::vector<Certificate>& out, std::set<ns::Data>& seen, std::vector<Certificate> more) {
  for (auto& cert : more)
    if (seen.insert(cert.derData()).second) out.push_back(std::move(cert));
}

// A variable that is set but empty counts as unset and gives the fallback.
std::string fromEnvironment(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  return value && *value ? value : fallback;
}

// "1a2b3c4d.0": how the library names the certificates of a CA folder.
bool isHashName(const std::string& name) {
  auto dot = name.find('.');
  // The dot must follow exactly eight characters and something must follow the dot. "1a2b3c4d.0"
  // passes; "1a2b3c4d." fails here, and "1a2b3c4d.r0", the form used for revocation lists, fails
  // in the loop because 'r' is no digit.
  if (dot != 8 || dot + 1 == name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    bool ok = i < 8 ? std::isxdigit(static_cast<unsigned char>(c)) && !std::isupper(static_cast<unsigned char>(c))
                    : i == 8 || std::isdigit(static_cast<unsigned char>(c));
    if (!ok) return false;
  }
  return true;
}

// The roots the TLS library itself would trust: its CA file and the
// certificates of its CA folders, which it finds by subject hash names.
std::vector<Certificate> loadMachineAnchors() {
  std::vector<Certificate> out;
  std::set<ns::Data> seen;
  const std::string file = fromEnvironment(X509_get_default_cert_file_env(), X509_get_default_cert_file());
  if (!file.empty()) appendUnique(out, seen, Certificate::allFromPEM(readText(file)));

  const std::string dirs = fromEnvironment(X509_get_default_cert_dir_env(), X509_get_default_cert_dir());
  std::size_t start = 0;
  // Splits the folder list at colons: "/a::/b" gives "/a", an empty part that is skipped, and
  // "/b". The <= lets the last part through, and start = end + 1 then moves past the size and ends
  // the loop.
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const std::string dir = dirs.substr(start, end - start);
    start = end + 1;
    if (dir.empty()) continue;
    std::error_code ec;
    std::vector<std::string> names;
    // With an error code in place of exceptions, a folder that is missing or cannot be read ends
    // the loop and the next folder still gets its turn.
    for (fs::directory_iterator it(dir, ec), last; !ec && it != last; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      if (isHashName(name)) names.push_back(name);
    }
    // Directory order is unspecified; sorting keeps the order of the anchors, and of the PEM
    // bundle made from them, the same from run to run.
    std::sort(names.begin(), names.end());
    for (const auto& name : names) appendUnique(out, seen, Certificate::allFromPEM(readText(dir + "/" + name)));
  }
  return out;
}

struct TrustVerdict {
  TrustResultType type;
  TrustFailure failure;
};

// Maps the library's error to the platform's terms. Only certificates that cannot be processed are
// fatal; a code not listed here becomes a recoverable Untrusted, so a new library error still
// counts as a failure.
TrustVerdict verdictFor(int error) {
  using T = TrustResultType;
  using F = TrustFailure;
  switch (error) {
    case X509_V_ERR_CERT_HAS_EXPIRED:
    case X509_V_ERR_CRL_HAS_EXPIRED:
      return {T::RecoverableTrustFailure, F::Expired};
    case X509_V_ERR_CERT_NOT_YET_VALID:
    case X509_V_ERR_CRL_NOT_YET_VALID:
      return {T::RecoverableTrustFailure, F::NotYetValid};
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_CERT_UNTRUSTED:
      return {T::RecoverableTrustFailure, F::UnknownRoot};
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
      return {T::RecoverableTrustFailure, F::HostMismatch};
    case X509_V_ERR_UNABLE_TO_DECODE_ISSUER_PUBLIC_KEY:
    case X509_V_ERR_UNABLE_TO_DECRYPT_CERT_SIGNATURE:
    case X509_V_ERR_ERROR_IN_CERT_NOT_BEFORE_FIELD:
    case X509_V_ERR_ERROR_IN_CERT_NOT_AFTER_FIELD:
    case X509_V_ERR_INVALID_EXTENSION:
    case X509_V_ERR_UNSUPPORTED_SIGNATURE_ALGORITHM:
      return {T::FatalTrustFailure, F::Malformed};
    default:
      return {T::RecoverableTrustFailure, F::Untrusted};
  }
}

TrustResult failure(TrustResultType type, TrustFailure kind, std::string reason) {
  return TrustResult{type, kind, std::move(reason)};
}

// Bracketed IPv6 literals and a final root dot are how a host may appear in
// a URL; neither is part of the name the certificate carries.
std::string bareHost(std::string host) {
  // "[::1]" becomes "::1" and "example.com." becomes "example.com". The size checks leave a lone
  // "." as it is.
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  if (host.size() > 1 && host.back() == '.') host.pop_back();
  return host;
}

bool isIPAddress(const std::string& host) {
  // Sized for IPv6, 16 bytes, which also holds the 4 bytes of an IPv4 address.
  unsigned char buf[sizeof(in6_addr)];
  return inet_pton(AF_INET, host.c_str(), buf) == 1 || inet_pton(AF_INET6, host.c_str(), buf) == 1;
}

bool leafNamesHost(X509* leaf, const std::string& host) {
  // A host with a NUL inside is refused first, because the address functions read a C string and
  // would see only the part before it.
  if (host.empty() || host.find('\0') != std::string::npos) return false;
  // An address is compared with the certificate's IP address entries, a name with its host names.
  // The flag allows "*.example.com" but not a wildcard within a label, such as "w*.example.com".
  int rc = isIPAddress(host)
               ? X509_check_ip_asc(leaf, host.c_str(), 0)
               : X509_check_host(leaf, host.data(), host.size(), X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS, nullptr);
  return rc == 1;
}

// Every store and every change of its anchors gets a number of its own, so a
// verdict reached under some anchors is never taken for others.
std::uint64_t nextAnchorsGeneration() {
  // The first number handed out is 1, so the 0 that a fresh PassedChain starts with belongs to no
  // store.
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

std::optional<time_t> secondsOf(const ASN1_TIME* t) {
  struct tm tm {};
  // The null check matters: ASN1_TIME_to_tm takes null to mean the current time and would succeed.
  // The fields are in UTC, hence timegm and not mktime, which would apply the local zone.
  if (!t || ASN1_TIME_to_tm(t, &tm) != 1) return std::nullopt;
  return timegm(&tm);
}

// Counts the verifications really run; an answer taken from a kept pass does not add to it, which
// lets a test tell the two apart.
std::atomic<std::uint64_t> chainVerifications{0};

// Chains that passed, so that a server's chain met again (each session's
// question, each kept connection judged again) is not verified again. One
// stands only for the same certificates, host and anchors, only while every
// certificate of the chain it was verified through is valid at the date
// asked, and only for a while: nothing else a verification reads changes.
// Failures are never kept.
struct PassedChain {
  std::uint64_t anchors = 0;
  std::optional<std::string> host;
  // The certificates as they were presented, while the two dates below come from the chain the
  // library built, which can include an anchor the peer never sent.
  std::vector<ns::Data> chain;
  time_t validFrom = 0, validUntil = 0;
  // The date the evaluation was asked about, in seconds since 1970, which under the testing entry
  // point need not be the present.
  time_t judgedAt = 0;
};

constexpr time_t kPassedChainLongest = 300;

// The order counts as well: the same certificates in another order are no match, which costs only
// another verification.
bool sameChain(const std::vector<ns::Data>& kept, const std::vector<Certificate>& chain) {
  if (kept.size() != chain.size()) return false;
  for (std::size_t i = 0; i < kept.size(); ++i)
    if (kept[i] != chain[i].derData()) return false;
  return true;
}

// Allocated once and never destroyed, so threads still evaluating while the process exits do not
// meet a destroyed object.
LastKept<PassedChain, 32>& passedChains() {
  static auto* kept = new LastKept<PassedChain, 32>();
  return *kept;
}

// Whether a pass of this chain, host and anchors stands at the date.
bool passStands(std::uint64_t anchors, const std::optional<std::string>& host, const std::vector<Certificate>& chain,
                time_t at) {
  return passedChains().holds([&](const PassedChain& p) {
    // The age runs from judgedAt: a pass judged at 1000 stands up to 1299 and no longer at 1300. A
    // date before judgedAt never matches; otherwise the negative difference would count as fresh.
    return p.anchors == anchors && p.host == host && sameChain(p.chain, chain) && at >= p.validFrom &&
           at <= p.validUntil && at >= p.judgedAt && at - p.judgedAt < kPassedChainLongest;
  });
}

void keepPass(PassedChain passed) {
  const auto sameKey = [&passed](const PassedChain& p) {
    return p.anchors == passed.anchors && p.host == passed.host && p.chain == passed.chain;
  };
  passedChains().keep(std::move(passed), sameKey);
}

}  // namespace

// --- TrustStore ----------------------------------------------------------

struct TrustStore::Impl {
  std::mutex mutex;
  bool systemLoaded = false;
  std::vector<Certificate> system;
  std::vector<Certificate> imported;
  // Built from the anchors when first needed, dropped when they change.
  std::shared_ptr<X509_STORE> store;
  std::optional<std::string> bundle;
  std::uint64_t generation = nextAnchorsGeneration();

  // The machine's anchors are read from disk on first need only, not when the store is made.
  void ensureSystem() {
    if (systemLoaded) return;
    system = loadMachineAnchors();
    systemLoaded = true;
  }

  // Must follow every change to system or imported. Without the new generation, passes reached
  // under the old anchors would still be found. An evaluation already running keeps its old store
  // alive through its own shared_ptr and records its pass under the old number.
  void changed() {
    store.reset();
    bundle.reset();
    generation = nextAnchorsGeneration();
  }

  std::vector<Certificate> anchors() {
    ensureSystem();
    std::vector<Certificate> out;
    std::set<ns::Data> seen;
    appendUnique(out, seen, system);
    appendUnique(out, seen, imported);
    return out;
  }

  // The anchors as one library store, with the generation they are of.
  std::shared_ptr<X509_STORE> snapshot(std::uint64_t* of = nullptr) {
    std::lock_guard<std::mutex> lock(mutex);
    // Read under the same lock as the store, so the number and the anchors handed out belong
    // together.
    if (of) *of = generation;
    if (store) return store;
    std::shared_ptr<X509_STORE> built(X509_STORE_new(), X509_STORE_free);
    if (!built) return nullptr;
    for (const auto& cert : anchors()) {
      // An anchor the library cannot decode is left out and the rest are still used.
      X509Ptr x = parse(cert);
      if (!x) continue;
      // The library fills a certificate's extension cache on first use and
      // some of its checks read that cache unlocked; filling it now, before
      // any thread shares the store, leaves them nothing to race on.
      X509_check_purpose(x.get(), -1, 0);
      X509_STORE_add_cert(built.get(), x.get());  // takes its own reference
    }
    ERR_clear_error();
    store = built;
    return store;
  }
};

TrustStore& TrustStore::shared() {
  static TrustStore* store = new TrustStore();
  return *store;
}

TrustStore::TrustStore() : impl_(std::make_unique<Impl>()) {}
TrustStore::~TrustStore() = default;

std::vector<Certificate> TrustStore::systemAnchors() {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->ensureSystem();
  return impl_->system;
}

bool TrustStore::setSystemAnchorsForTesting(const std::string& pemPath) {
  auto anchors = Certificate::allFromPEM(readText(pemPath));
  // Noted before the list is moved away. The system anchors are replaced even when the file yields
  // none, and false is then the only sign of it.
  bool any = !anchors.empty();
  setSystemAnchorsForTesting(std::move(anchors));
  return any;
}

void TrustStore::setSystemAnchorsForTesting(std::vector<Certificate> anchors) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->system = std::move(anchors);
  // Marks the list as loaded, or a later ensureSystem would overwrite it with the machine's
  // anchors.
  impl_->systemLoaded = true;
  impl_->changed();
}

// False when the certificate was imported before; the store and its generation then stay as they
// are, and so do the kept passes. One that is also a system anchor is accepted here, and anchors()
// merges the two.
bool TrustStore::importAnchor(const Certificate& certificate) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  for (const auto& c : impl_->imported)
    if (c == certificate) return false;
  impl_->imported.push_back(certificate);
  impl_->changed();
  return true;
}

// Touches imported anchors only: a certificate that is also among the system anchors stays trusted
// after its removal here.
bool TrustStore::removeAnchor(const Certificate& certificate) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  auto before = impl_->imported.size();
  std::erase(impl_->imported, certificate);
  if (impl_->imported.size() == before) return false;
  impl_->changed();
  return true;
}

std::vector<Certificate> TrustStore::importedAnchors() {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->imported;
}

std::string TrustStore::anchorsPemBundle() {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  // An empty optional means not built yet, so the empty text of a store without anchors is cached
  // like any other.
  if (!impl_->bundle) {
    std::string text;
    for (const auto& cert : impl_->anchors()) text += cert.pem();
    impl_->bundle = std::move(text);
  }
  return *impl_->bundle;
}

// --- Trust ---------------------------------------------------------------

Trust::Trust(std::vector<Certificate> chain, std::optional<std::string> hostName)
    : chain_(std::move(chain)), hostName_(std::move(hostName)) {}

// A certificate that does not decode is not just dropped: the flag makes evaluateAt fail the whole
// chain as malformed, where a silently shortened one might have passed or failed for another
// reason.
Trust Trust::fromDERChain(const std::vector<ns::Data>& chain, std::optional<std::string> hostName) {
  Trust trust({}, std::move(hostName));
  for (const auto& der : chain) {
    if (auto cert = Certificate::fromDER(der))
      trust.chain_.push_back(std::move(*cert));
    else
      trust.malformed_ = true;
  }
  return trust;
}

Trust Trust::fromCertificateStack(const stack_st_X509* chain, std::optional<std::string> hostName) {
  Trust trust({}, std::move(hostName));
  // A null stack gives an empty chain, which evaluateAt answers with "no certificate". The stack
  // and its certificates stay the caller's.
  for (int i = 0; chain && i < sk_X509_num(chain); ++i) {
    if (auto cert = certificateOf(sk_X509_value(chain, i)))
      trust.chain_.push_back(std::move(*cert));
    else
      trust.malformed_ = true;
  }
  return trust;
}

Trust Trust::fromStoreContext(x509_store_ctx_st* context, std::optional<std::string> hostName) {
  Trust trust({}, std::move(hostName));
  // The get0 functions lend their results, so neither the leaf nor the list below is freed here.
  X509* leaf = context ? X509_STORE_CTX_get0_cert(context) : nullptr;
  if (!leaf) return trust;
  if (auto cert = certificateOf(leaf))
    trust.chain_.push_back(std::move(*cert));
  else
    trust.malformed_ = true;
  // The peer's list usually repeats the leaf first.
  STACK_OF(X509)* sent = X509_STORE_CTX_get0_untrusted(context);
  for (int i = 0; sent && i < sk_X509_num(sent); ++i) {
    X509* x = sk_X509_value(sent, i);
    // Skips the leaf wherever it occurs in the list, as it was already placed first.
    if (X509_cmp(x, leaf) == 0) continue;
    if (auto cert = certificateOf(x))
      trust.chain_.push_back(std::move(*cert));
    else
      trust.malformed_ = true;
  }
  return trust;
}

std::optional<PublicKey> Trust::copyPublicKey() const {
  if (chain_.empty()) return std::nullopt;
  return chain_.front().publicKey();
}

TrustResult Trust::evaluate() const { return evaluate(TrustStore::shared()); }

// The real date, also under the virtual clock: a peer's certificate is
// issued and expires in the world's time, not the process's.
TrustResult Trust::evaluate(TrustStore& trustStore) const {
  return evaluateAt(trustStore, static_cast<time_t>(ns::Date::realDate().timeIntervalSince1970()));
}

TrustResult Trust::evaluateAtDateForTesting(TrustStore& trustStore, const ns::Date& date) const {
  return evaluateAt(trustStore, static_cast<time_t>(date.timeIntervalSince1970()));
}

std::uint64_t Trust::chainVerificationsForTesting() { return chainVerifications.load(); }

// Empties both caches, the passed chains here and the certificates kept by Certificate, so the
// next evaluation starts from nothing.
void Trust::forgetKeptJudgements() {
  passedChains().forget();
  Certificate::forgetReadCertificates();
}

TrustResult Trust::evaluateAt(TrustStore& trustStore, std::int64_t at) const {
  using T = TrustResultType;
  if (malformed_) return failure(T::FatalTrustFailure, TrustFailure::Malformed, "a certificate cannot be decoded");
  if (chain_.empty()) return failure(T::FatalTrustFailure, TrustFailure::Malformed, "no certificate");
  std::uint64_t anchors = 0;
  std::shared_ptr<X509_STORE> store = trustStore.impl_->snapshot(&anchors);
  // Placed after the checks for malformed and empty chains and before the decoding, which a kept
  // pass makes needless.
  if (store && passStands(anchors, hostName_, chain_, at))
    return TrustResult{T::Proceed, TrustFailure::None, {}};

  // Owns the decoded certificates until the function returns; the stack and the context below only
  // borrow them, so it has to outlive both.
  std::vector<X509Ptr> parsed;
  for (const auto& cert : chain_) {
    parsed.push_back(parse(cert));
    if (!parsed.back()) {
      ERR_clear_error();
      return failure(T::FatalTrustFailure, TrustFailure::Malformed, "a certificate cannot be decoded");
    }
  }
  STACK_OF(X509)* untrusted = sk_X509_new_null();
  X509_STORE_CTX* ctx = X509_STORE_CTX_new();
  // Either allocation may have succeeded alone. Both free functions accept null, so one cleanup
  // serves every case.
  if (!store || !untrusted || !ctx) {
    sk_X509_free(untrusted);
    X509_STORE_CTX_free(ctx);
    ERR_clear_error();
    return failure(T::FatalTrustFailure, TrustFailure::Untrusted, "out of memory");
  }
  // Starts at 1 because the leaf, parsed[0], goes to the context by itself. These are only
  // candidates for building the path and carry no trust of their own.
  for (std::size_t i = 1; i < parsed.size(); ++i) sk_X509_push(untrusted, parsed[i].get());

  TrustResult result{T::Proceed, TrustFailure::None, {}};
  if (X509_STORE_CTX_init(ctx, store.get(), parsed[0].get(), untrusted) != 1) {
    result = failure(T::FatalTrustFailure, TrustFailure::Untrusted, "verification cannot start");
  } else {
    // A server is checked under the TLS server rules; without a host, as a
    // plain certificate.
    X509_STORE_CTX_set_default(ctx, hostName_ ? "ssl_server" : "default");
    X509_VERIFY_PARAM* param = X509_STORE_CTX_get0_param(ctx);
    X509_VERIFY_PARAM_set_time(param, static_cast<time_t>(at));
    // Every anchor is trusted as such, as the platform does with certificates
    // the application imported, whether or not it is a self-signed root.
    X509_VERIFY_PARAM_set_flags(param, X509_V_FLAG_PARTIAL_CHAIN);
    ++chainVerifications;
    if (X509_verify_cert(ctx) != 1) {
      int error = X509_STORE_CTX_get_error(ctx);
      int depth = X509_STORE_CTX_get_error_depth(ctx);
      TrustVerdict v = verdictFor(error);
      std::string reason = X509_verify_cert_error_string(error);
      // Depth 0 is the leaf. The path can run past what was sent, for example to an anchor at
      // depth 2 when two certificates came; no name is added then.
      if (depth >= 0 && static_cast<std::size_t>(depth) < chain_.size())
        reason += " (\"" + chain_[static_cast<std::size_t>(depth)].subjectSummary() + "\")";
      result = failure(v.type, v.failure, std::move(reason));
    } else if (hostName_ && !leafNamesHost(parsed[0].get(), bareHost(*hostName_))) {
      result = failure(T::RecoverableTrustFailure, TrustFailure::HostMismatch,
                       "certificate \"" + chain_[0].subjectSummary() + "\" is not for host \"" + *hostName_ + "\"");
    } else if (STACK_OF(X509)* verified = X509_STORE_CTX_get0_chain(ctx)) {
      PassedChain passed;
      passed.anchors = anchors;
      passed.host = hostName_;
      passed.judgedAt = at;
      // Starts with the widest window and narrows it with each certificate. A leaf valid from 100
      // to 500 under an issuer valid from 200 to 900 leaves 200 to 500.
      passed.validFrom = std::numeric_limits<time_t>::min();
      passed.validUntil = std::numeric_limits<time_t>::max();
      bool dated = sk_X509_num(verified) > 0;
      for (int i = 0; dated && i < sk_X509_num(verified); ++i) {
        X509* x = sk_X509_value(verified, i);
        const auto from = secondsOf(X509_get0_notBefore(x)), until = secondsOf(X509_get0_notAfter(x));
        // If a date cannot be read, the result is still Proceed, but the pass is not kept, since
        // nothing would say when it ends.
        dated = from && until;
        if (!dated) break;
        passed.validFrom = std::max(passed.validFrom, *from);
        passed.validUntil = std::min(passed.validUntil, *until);
      }
      if (dated) {
        // The presented chain is stored, not the verified one, because that is what passStands
        // will compare next time.
        for (const auto& cert : chain_) passed.chain.push_back(cert.derData());
        keepPass(std::move(passed));
      }
    }
  }
  X509_STORE_CTX_free(ctx);
  sk_X509_free(untrusted);  // the certificates stay owned by parsed
  ERR_clear_error();
  return result;
}

}  // namespace sec
