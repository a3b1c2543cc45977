/*
 * Builds X.509 certificates and their keys in memory with OpenSSL and hands them out as PEM and
 * DER. CA, leaf and self-signed requests all run through one maker, which generates a key, fills
 * in the certificate, signs it with the issuer's key or its own, and serializes the result. An
 * issuer comes in as a finished certificate object and is parsed back from its PEM, so no OpenSSL
 * handle is shared between calls. Failed steps surface as std::runtime_error. The CA and the
 * password pair are made once per process, while other certificates are made anew on each call.
 */
#include "tests/support/TestCertificates.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace corvane::test {

namespace {

// The release function is a template argument, so the deleter has no state and each handle type is
// tied to its own OpenSSL free call.
template <class T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* p) const { Free(p); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;

// Reports the oldest entry of the thread's OpenSSL error queue, then empties the queue so that a
// later failure does not show leftovers of this one.
[[noreturn]] void fail(const std::string& what) {
  unsigned long code = ERR_get_error();
  char text[256] = "";
  if (code) ERR_error_string_n(code, text, sizeof text);
  ERR_clear_error();
  throw std::runtime_error("test certificate: " + what + (code ? std::string(": ") + text : ""));
}

// Passes the value through, so a null pointer or a zero result can be caught in the middle of an
// expression.
template <class T>
T check(T value, const char* what) {
  if (!value) fail(what);
  return value;
}

// For calls that report success as exactly 1; zero and negative results both throw.
void checkOne(int rc, const char* what) {
  if (rc != 1) fail(what);
}

std::string bioText(BIO* bio) {
  char* data = nullptr;
  // The pointer leads into memory the BIO still owns, so the text has to be copied out before the
  // BIO is freed.
  long len = BIO_get_mem_data(bio, &data);
  return std::string(data, static_cast<std::size_t>(std::max(len, 0L)));
}

template <class Write>
std::string pemOf(Write write) {
  BioPtr bio(check(BIO_new(BIO_s_mem()), "memory buffer"));
  checkOne(write(bio.get()), "PEM output");
  return bioText(bio.get());
}

KeyPtr newKey(const CertificateSpec& spec) {
  // rsaBits counts for RSA alone; an EC key is P-256 whatever the spec says.
  EVP_PKEY* key = spec.keyKind == KeyKind::RSA
                      ? EVP_RSA_gen(static_cast<unsigned int>(spec.rsaBits))
                      : EVP_EC_gen("P-256");
  return KeyPtr(check(key, "key generation"));
}

KeyPtr keyFromPem(const std::string& pem) {
  // The memory BIO reads the string in place without copying it, so pem has to outlive the BIO.
  BioPtr bio(check(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), "memory buffer"));
  return KeyPtr(check(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr), "issuer key"));
}

CertPtr certFromPem(const std::string& pem) {
  BioPtr bio(check(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), "memory buffer"));
  return CertPtr(check(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr), "issuer certificate"));
}

// Builds an extension from OpenSSL's configuration text. The context names both certificates
// because values such as "hash" and "keyid:always" are worked out from them.
void addExtension(X509* cert, X509* issuer, int nid, const std::string& value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = check(X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str()), "extension");
  // X509_add_ext adds a copy, so the extension is freed here in either case, before the check can
  // throw.
  int rc = X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
  checkOne(rc, "adding an extension");
}

void setRandomSerial(X509* cert) {
  unsigned char bytes[8];
  checkOne(RAND_bytes(bytes, sizeof bytes), "serial number");
  // The bytes are read with the first as the highest, so this one decides the sign: 0xff becomes
  // 0x7f and 0x00 becomes 0x01.
  bytes[0] &= 0x7f;  // positive
  bytes[0] |= 0x01;  // and never zero
  BIGNUM* bn = check(BN_bin2bn(bytes, sizeof bytes, nullptr), "serial number");
  // Writes into the serial the certificate already owns, so the result must not be freed; the big
  // number is released before the check can throw.
  ASN1_INTEGER* serial = BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert));
  BN_free(bn);
  check(serial, "serial number");
}

// Real dates, as a server's certificate has: issued now (a few minutes back,
// for the seconds the encoding drops), valid for a year.
time_t defaultNotBefore() { return std::time(nullptr) - 5 * 60; }

time_t defaultNotAfter() { return std::time(nullptr) + 365 * 24 * 3600; }

std::string altNames(const CertificateSpec& spec) {
  std::string out;
  for (const auto& dns : spec.dnsNames) out += (out.empty() ? "" : ",") + std::string("DNS:") + dns;
  for (const auto& ip : spec.ipAddresses) out += (out.empty() ? "" : ",") + std::string("IP:") + ip;
  return out;
}

}  // namespace

// A friend of TestCertificate, so it can fill the private fields that the class offers no setters
// for.
struct CertificateMaker {
  // issuer null: self-signed.
  static TestCertificate make(const std::string& commonName, bool isCA, const CertificateSpec& spec,
                              const TestCertificate* issuer) {
    KeyPtr key = newKey(spec);
    KeyPtr issuerKey = issuer ? keyFromPem(issuer->privateKeyPem()) : nullptr;
    CertPtr issuerCert = issuer ? certFromPem(issuer->certificatePem()) : nullptr;

    CertPtr cert(check(X509_new(), "certificate"));
    checkOne(X509_set_version(cert.get(), X509_VERSION_3), "version");
    setRandomSerial(cert.get());
    // Each end falls back to its default separately. With only notAfter set, to an hour ago, the
    // default start of five minutes ago would lie after the end, so an expired certificate needs
    // notBefore set too.
    time_t notBefore = spec.notBefore ? static_cast<time_t>(spec.notBefore->timeIntervalSince1970())
                                      : defaultNotBefore();
    time_t notAfter = spec.notAfter ? static_cast<time_t>(spec.notAfter->timeIntervalSince1970())
                                    : defaultNotAfter();
    check(ASN1_TIME_set(X509_getm_notBefore(cert.get()), notBefore), "validity");
    check(ASN1_TIME_set(X509_getm_notAfter(cert.get()), notAfter), "validity");

    X509_NAME* name = X509_get_subject_name(cert.get());
    auto addName = [&](const char* field, const std::string& value) {
      checkOne(X509_NAME_add_entry_by_txt(name, field, MBSTRING_UTF8,
                                          reinterpret_cast<const unsigned char*>(value.c_str()), -1, -1, 0),
               "subject");
    };
    addName("O", "Corvane Tests");
    addName("CN", commonName);
    // The name is copied, so a self-signed certificate's subject must be complete by now.
    checkOne(X509_set_issuer_name(cert.get(), issuerCert ? X509_get_subject_name(issuerCert.get()) : name),
             "issuer");
    checkOne(X509_set_pubkey(cert.get(), key.get()), "public key");

    X509* signer = issuerCert ? issuerCert.get() : cert.get();
    // "hash" digests the public key, which must be set already. This identifier goes in before the
    // authority one, because for a self-signed certificate "keyid:always" looks it up in this same
    // certificate.
    addExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    addExtension(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
    if (isCA) {
      addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
      addExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
      addExtension(cert.get(), signer, NID_basic_constraints, "CA:FALSE");
      // An EC key signs but does not encipher, so keyEncipherment is listed for RSA alone.
      addExtension(cert.get(), signer, NID_key_usage,
                   spec.keyKind == KeyKind::RSA ? "critical,digitalSignature,keyEncipherment"
                                                : "critical,digitalSignature");
      addExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
    }
    if (std::string alt = altNames(spec); !alt.empty())
      addExtension(cert.get(), signer, NID_subject_alt_name, alt);

    // The signature covers every field above, so nothing may change after it. X509_sign returns
    // the signature's length, not 1, hence the different check.
    if (X509_sign(cert.get(), issuerKey ? issuerKey.get() : key.get(), EVP_sha256()) <= 0) fail("signing");

    TestCertificate out;
    out.certificatePem_ = pemOf([&](BIO* b) { return PEM_write_bio_X509(b, cert.get()); });
    unsigned char* der = nullptr;
    // Given a null pointer, i2d_X509 allocates the buffer itself; it is copied and then released
    // with OPENSSL_free.
    int len = i2d_X509(cert.get(), &der);
    if (len <= 0) fail("DER output");
    out.certificateDer_.assign(der, der + len);
    OPENSSL_free(der);
    out.privateKeyPem_ = pemOf([&](BIO* b) {
      return PEM_write_bio_PrivateKey(b, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    });
    out.publicKeyPem_ = pemOf([&](BIO* b) { return PEM_write_bio_PUBKEY(b, key.get()); });
    return out;
  }
};

void TestCertificate::writePem(const std::string& certificatePath, const std::string& privateKeyPath) const {
  auto write = [](const std::string& path, const std::string& text, mode_t mode) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    // The mode given to open applies to a new file only and is narrowed by the umask; fchmod also
    // brings an existing file to that mode before any text is written. A short write counts as a
    // failure.
    bool ok = fd >= 0 && ::fchmod(fd, mode) == 0 &&
              ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (fd >= 0) ok = (::close(fd) == 0) && ok;
    if (!ok) throw std::runtime_error("test certificate: cannot write " + path);
  };
  write(privateKeyPath, privateKeyPem_, 0600);
  write(certificatePath, certificatePem_, 0644);
}

// The common name comes from the argument; the one inside spec is not used for a CA.
TestCertificate makeCA(const std::string& commonName, const TestCertificate* issuer, CertificateSpec spec) {
  return CertificateMaker::make(commonName, true, spec, issuer);
}

TestCertificate makeLeaf(const TestCertificate& ca, const CertificateSpec& spec) {
  return CertificateMaker::make(spec.commonName, false, spec, &ca);
}

TestCertificate makeSelfSigned(const CertificateSpec& spec) {
  return CertificateMaker::make(spec.commonName, false, spec, nullptr);
}

const TestCertificate& sharedTestCA() {
  static std::once_flag once;
  // Never deleted, so the CA stays usable while other statics are destroyed. If making it throws,
  // call_once leaves the flag open and the next call tries again.
  static TestCertificate* ca = nullptr;
  std::call_once(once, [] { ca = new TestCertificate(makeCA()); });
  return *ca;
}

const TestCertificate& sharedPasswordKeyPair() {
  static const TestCertificate pair = [] {
    CertificateSpec spec;
    spec.commonName = "Corvane password key";
    spec.keyKind = KeyKind::RSA;
    spec.rsaBits = 1024;
    return makeSelfSigned(spec);
  }();
  return pair;
}

// Each call makes a new key and certificate, all signed by the one shared CA, so a client that
// trusts that CA accepts each of them.
TestCertificate makeLocalServerCertificate() {
  CertificateSpec spec;
  spec.commonName = "localhost";
  spec.dnsNames = {"localhost"};
  spec.ipAddresses = {"127.0.0.1"};
  return makeLeaf(sharedTestCA(), spec);
}

namespace {

// The caller owns the returned key and has to free it.
EVP_PKEY* keyOfPair(const TestCertificate& pair) {
  BIO* bio = BIO_new_mem_buf(pair.privateKeyPem().data(), static_cast<int>(pair.privateKeyPem().size()));
  EVP_PKEY* key = bio ? PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr) : nullptr;
  BIO_free(bio);
  if (!key) throw std::runtime_error("the test pair's key does not read");
  return key;
}

}  // namespace

ns::Data pkcs12Of(const TestCertificate& pair, const std::string& passphrase) {
  EVP_PKEY* key = keyOfPair(pair);
  // d2i_X509 moves the pointer it is given, so it gets a local copy.
  const unsigned char* p = pair.certificateDer().data();
  X509* cert = d2i_X509(nullptr, &p, static_cast<long>(pair.certificateDer().size()));
  // The zeros pick OpenSSL's default algorithms and iteration counts. A null certificate leads to
  // a null file and then to length -1, so one check after the releases covers each step.
  PKCS12* file = cert ? PKCS12_create(passphrase.c_str(), "test identity", key, cert, nullptr, 0, 0, 0, 0, 0) : nullptr;
  unsigned char* buf = nullptr;
  const int len = file ? i2d_PKCS12(file, &buf) : -1;
  PKCS12_free(file);
  X509_free(cert);
  EVP_PKEY_free(key);
  if (len <= 0) throw std::runtime_error("the test pair does not make a PKCS#12 file");
  ns::Data out(buf, buf + len);
  OPENSSL_free(buf);
  return out;
}

ns::Data signSHA1(const TestCertificate& pair, const ns::Data& data) {
  EVP_PKEY* key = keyOfPair(pair);
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  std::size_t len = 0;
  ns::Data out;
  // The first EVP_DigestSign has no buffer and only reports the room needed, 128 bytes for a
  // 1024-bit RSA key; the second writes the signature and sets the length used.
  if (ctx && EVP_DigestSignInit(ctx, nullptr, EVP_sha1(), nullptr, key) == 1 &&
      EVP_DigestSign(ctx, nullptr, &len, data.data(), data.size()) == 1) {
    out.resize(len);
    if (EVP_DigestSign(ctx, out.data(), &len, data.data(), data.size()) != 1) out.clear();
    out.resize(len);
  }
  EVP_MD_CTX_free(ctx);
  EVP_PKEY_free(key);
  if (out.empty()) throw std::runtime_error("the test pair does not sign");
  return out;
}

}  // namespace corvane::test
