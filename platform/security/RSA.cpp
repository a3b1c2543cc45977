/*
 * Wraps OpenSSL's RSA keys in copyable handles and runs single-block PKCS#1 v1.5 encryption,
 * decryption and signature checks with them. Key material arrives as DER, PEM or PKCS#12, is
 * decoded by the library, and becomes a PublicKey or PrivateKey only once it proves to be an RSA
 * key. The operations borrow the key from such a handle, so they can rely on its type. Library
 * failures come back as an empty optional, empty data or false.
 */
#include "platform/security/RSA.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <cstring>

namespace sec {

// Owns one reference to the library key. Copies of a PublicKey share one Impl through their
// shared_ptr, so the key is freed once, when the last copy goes.
struct PublicKey::Impl {
  EVP_PKEY* key;
  ~Impl() { EVP_PKEY_free(key); }
};

struct PrivateKey::Impl {
  EVP_PKEY* key;
  ~Impl() { EVP_PKEY_free(key); }
};

namespace {

// A failed parse leaves entries on the thread's error queue that a later TLS
// call on the same thread would report as its own.
template <class T>
std::optional<T> failed() {
  ERR_clear_error();
  return std::nullopt;
}

// Null counts as not RSA, so the result of a failed parse can be passed straight in. Keys
// restricted to RSA-PSS have an id of their own and are refused too.
bool isRSA(const EVP_PKEY* key) { return key && EVP_PKEY_get_base_id(key) == EVP_PKEY_RSA; }

// For an RSA key the library's size is the modulus rounded up to whole bytes: 2048 bits give 256.
std::size_t modulusBytes(EVP_PKEY* key) { return static_cast<std::size_t>(EVP_PKEY_get_size(key)); }

}  // namespace

// The key belongs to this call however it ends: it goes into the handle or is freed here, so
// callers must not free it afterwards. Null is accepted and gives nothing.
std::optional<PublicKey> PublicKey::adopt(EVP_PKEY* key) {
  if (!isRSA(key)) {
    EVP_PKEY_free(key);
    return failed<PublicKey>();
  }
  return PublicKey(std::shared_ptr<const Impl>(new Impl{key}));
}

std::optional<PublicKey> PublicKey::fromCertificateDER(ByteView der) {
  const unsigned char* p = der.data();
  X509* cert = d2i_X509(nullptr, &p, static_cast<long>(der.size()));
  // d2i_X509 moves p past what it read. If p stops short of the end, other bytes follow the
  // certificate and the whole input is refused.
  if (cert && p != der.data() + der.size()) {
    X509_free(cert);
    cert = nullptr;
  }
  if (!cert) return failed<PublicKey>();
  EVP_PKEY* key = X509_get_pubkey(cert);  // a new reference
  X509_free(cert);
  return adopt(key);
}

std::optional<PublicKey> PublicKey::fromSubjectPublicKeyInfoDER(ByteView der) {
  const unsigned char* p = der.data();
  EVP_PKEY* key = d2i_PUBKEY(nullptr, &p, static_cast<long>(der.size()));
  if (key && p != der.data() + der.size()) {
    EVP_PKEY_free(key);
    key = nullptr;
  }
  return adopt(key);
}

std::optional<PublicKey> PublicKey::fromPEM(std::string_view pem) {
  BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  if (!bio) return failed<PublicKey>();
  EVP_PKEY* key = nullptr;
  // Each round reads one PEM block. Blocks of other types, and blocks that do not decode, are
  // passed over; the first key found ends the search, even if adopt then refuses it for not being
  // RSA.
  for (;;) {
    char* name = nullptr;
    char* header = nullptr;
    unsigned char* data = nullptr;
    long len = 0;
    if (PEM_read_bio(bio, &name, &header, &data, &len) != 1) break;
    const unsigned char* p = data;
    if (std::strcmp(name, PEM_STRING_X509) == 0 || std::strcmp(name, PEM_STRING_X509_OLD) == 0) {
      if (X509* cert = d2i_X509(nullptr, &p, len)) {
        key = X509_get_pubkey(cert);
        X509_free(cert);
      }
    } else if (std::strcmp(name, PEM_STRING_PUBLIC) == 0) {
      key = d2i_PUBKEY(nullptr, &p, len);
    }
    // PEM_read_bio allocates these three afresh for each block, so they are released before the
    // loop can end or go round again.
    OPENSSL_free(name);
    OPENSSL_free(header);
    OPENSSL_free(data);
    if (key) break;
  }
  BIO_free(bio);
  return adopt(key);
}

std::size_t PublicKey::blockSize() const { return modulusBytes(impl_->key); }

ns::Data PublicKey::subjectPublicKeyInfoDER() const {
  unsigned char* buf = nullptr;
  int len = i2d_PUBKEY(impl_->key, &buf);
  if (len <= 0) {
    ERR_clear_error();
    return {};
  }
  ns::Data out(buf, buf + len);
  OPENSSL_free(buf);
  return out;
}

std::optional<PrivateKey> PrivateKey::fromPEM(std::string_view pem) {
  BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  if (!bio) return failed<PrivateKey>();
  // No pass phrase callback: an encrypted key is refused, never prompted for.
  EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, [](char*, int, int, void*) { return 0; }, nullptr);
  BIO_free(bio);
  if (!isRSA(key)) {
    EVP_PKEY_free(key);
    return failed<PrivateKey>();
  }
  return PrivateKey(std::shared_ptr<const Impl>(new Impl{key}));
}

std::size_t PrivateKey::blockSize() const { return modulusBytes(impl_->key); }

std::optional<PrivateKey> PrivateKey::fromPKCS12(ByteView p12, std::string_view passphrase) {
  const unsigned char* p = p12.data();
  PKCS12* file = d2i_PKCS12(nullptr, &p, static_cast<long>(p12.size()));
  if (!file) return failed<PrivateKey>();
  EVP_PKEY* key = nullptr;
  X509* cert = nullptr;
  STACK_OF(X509)* chain = nullptr;
  // A string_view need not end in a NUL, which PKCS12_parse expects, hence the copy.
  const std::string pass(passphrase);
  const int parsed = PKCS12_parse(file, pass.c_str(), &key, &cert, &chain);
  PKCS12_free(file);
  // Only the private key is wanted; the certificate and the chain are handed over with it and have
  // to be released here.
  X509_free(cert);
  sk_X509_pop_free(chain, X509_free);
  if (parsed != 1 || !isRSA(key)) {
    EVP_PKEY_free(key);
    return failed<PrivateKey>();
  }
  return PrivateKey(std::shared_ptr<const Impl>(new Impl{key}));
}

namespace {

// One encrypt or decrypt call with PKCS#1 v1.5 padding.
template <class Init, class Run>
std::optional<ns::Data> pkcs1Call(EVP_PKEY* key, ByteView in, Init init, Run run) {
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(key, nullptr);
  std::optional<ns::Data> result;
  std::size_t outLen = 0;
  if (ctx && init(ctx) == 1 && EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING) == 1 &&
      run(ctx, nullptr, &outLen, in.data(), in.size()) == 1) {
    ns::Data out(outLen);
    if (run(ctx, out.data(), &outLen, in.data(), in.size()) == 1) {
      out.resize(outLen);
      result = std::move(out);
    }
  }
  EVP_PKEY_CTX_free(ctx);
  if (!result) ERR_clear_error();
  return result;
}

}  // namespace

std::optional<ns::Data> encryptPKCS1v15(const PublicKey& key, ByteView plain) {
  // With a 1024-bit key the limit is 128 - 11 = 117 bytes, so 118 are refused before the library
  // is called.
  if (plain.size() > key.maxPlainLength()) return std::nullopt;
  return pkcs1Call(key.impl_->key, plain, EVP_PKEY_encrypt_init, EVP_PKEY_encrypt);
}

std::optional<ns::Data> decryptPKCS1v15(const PrivateKey& key, ByteView cipher) {
  if (cipher.size() != key.blockSize()) return std::nullopt;
  return pkcs1Call(key.impl_->key, cipher, EVP_PKEY_decrypt_init, EVP_PKEY_decrypt);
}

bool verifyPKCS1v15SHA1(const PublicKey& key, ByteView data, ByteView signature) {
  if (signature.size() != key.blockSize()) return false;
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  // The library answers 1 for a match, 0 for a mismatch and may answer a negative number for an
  // error, so only a comparison with 1 counts as verified.
  const bool verified = ctx && EVP_DigestVerifyInit(ctx, nullptr, EVP_sha1(), nullptr, key.impl_->key) == 1 &&
                        EVP_DigestVerify(ctx, signature.data(), signature.size(), data.data(), data.size()) == 1;
  EVP_MD_CTX_free(ctx);
  if (!verified) ERR_clear_error();
  return verified;
}

}  // namespace sec
