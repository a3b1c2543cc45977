#include "platform/security/Certificate.h"

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cstring>
#include <ctime>

#include "platform/security/LastKept.h"

namespace sec {

namespace {

std::string oneLine(const X509_NAME* name) {
  BIO* bio = BIO_new(BIO_s_mem());
  if (!bio) return {};
  X509_NAME_print_ex(bio, name, 0, XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB);
  char* text = nullptr;
  long len = BIO_get_mem_data(bio, &text);
  std::string out(text, static_cast<std::size_t>(len > 0 ? len : 0));
  BIO_free(bio);
  return out;
}

std::string entryText(const X509_NAME* name, int nid) {
  int index = X509_NAME_get_index_by_NID(name, nid, -1);
  if (index < 0) return {};
  const ASN1_STRING* value = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, index));
  unsigned char* utf8 = nullptr;
  int len = ASN1_STRING_to_UTF8(&utf8, value);
  if (len < 0) return {};
  std::string out(reinterpret_cast<char*>(utf8), static_cast<std::size_t>(len));
  OPENSSL_free(utf8);
  return out;
}

ns::Date dateOf(const ASN1_TIME* t) {
  struct tm tm {};
  if (!t || ASN1_TIME_to_tm(t, &tm) != 1) return {};
  return ns::Date::dateWithTimeIntervalSince1970(static_cast<double>(timegm(&tm)));
}

// The certificates read last: a server's chain comes again with each of its
// handshakes, and decoding one (its key included) costs far more than
// finding it here. What a certificate says follows from its bytes alone.
LastKept<Certificate, 16>& readCertificates() {
  static auto* kept = new LastKept<Certificate, 16>();
  return *kept;
}

bool sameBytes(const Certificate& c, ByteView der) {
  const ns::Data& bytes = c.derData();
  return bytes.size() == der.size() && std::equal(bytes.begin(), bytes.end(), der.begin());
}

}  // namespace

void Certificate::forgetReadCertificates() { readCertificates().forget(); }

std::optional<Certificate> Certificate::fromDER(ByteView der) {
  if (auto kept = readCertificates().find([der](const Certificate& c) { return sameBytes(c, der); })) return kept;
  const unsigned char* p = der.data();
  X509* x = d2i_X509(nullptr, &p, static_cast<long>(der.size()));
  if (!x || p != der.data() + der.size()) {
    X509_free(x);
    ERR_clear_error();
    return std::nullopt;
  }
  Certificate cert;
  cert.der_.assign(der.begin(), der.end());
  const X509_NAME* subject = X509_get_subject_name(x);
  cert.subject_ = oneLine(subject);
  cert.issuer_ = oneLine(X509_get_issuer_name(x));
  for (int nid : {NID_commonName, NID_organizationalUnitName, NID_organizationName}) {
    cert.summary_ = entryText(subject, nid);
    if (!cert.summary_.empty()) break;
  }
  if (cert.summary_.empty()) cert.summary_ = cert.subject_;
  cert.notBefore_ = dateOf(X509_get0_notBefore(x));
  cert.notAfter_ = dateOf(X509_get0_notAfter(x));
  X509_free(x);
  readCertificates().keep(cert, [&cert](const Certificate& c) { return c.derData() == cert.derData(); });
  return cert;
}

std::vector<Certificate> Certificate::allFromPEM(std::string_view pem) {
  std::vector<Certificate> out;
  BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  if (!bio) return out;
  // Reads "CERTIFICATE" and "TRUSTED CERTIFICATE" blocks; the trust settings
  // of the latter are not kept: being listed is what makes an anchor.
  while (X509* x = PEM_read_bio_X509_AUX(bio, nullptr, nullptr, nullptr)) {
    unsigned char* der = nullptr;
    int len = i2d_X509(x, &der);
    X509_free(x);
    if (len <= 0) continue;
    if (auto cert = fromDER(ByteView(der, static_cast<std::size_t>(len)))) out.push_back(std::move(*cert));
    OPENSSL_free(der);
  }
  BIO_free(bio);
  ERR_clear_error();  // the end of the text reads as "no start line"
  return out;
}

std::optional<Certificate> Certificate::fromPEM(std::string_view pem) {
  auto all = allFromPEM(pem);
  if (all.empty()) return std::nullopt;
  return std::move(all.front());
}

std::string Certificate::pem() const {
  const unsigned char* p = der_.data();
  X509* x = d2i_X509(nullptr, &p, static_cast<long>(der_.size()));
  BIO* bio = BIO_new(BIO_s_mem());
  std::string out;
  if (x && bio && PEM_write_bio_X509(bio, x) == 1) {
    char* text = nullptr;
    long len = BIO_get_mem_data(bio, &text);
    out.assign(text, static_cast<std::size_t>(len > 0 ? len : 0));
  }
  BIO_free(bio);
  X509_free(x);
  return out;
}

}  // namespace sec
