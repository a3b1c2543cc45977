// A TLS client for the local server's own tests: it checks the server's
// certificate against one CA and the address, sends HTTP/1.1 requests one
// after another on its one connection, and can offer the session of an
// earlier connection.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace corvane::test {

class VerifyingTlsClient {
 public:
  VerifyingTlsClient(const std::string& caPem, const std::string& address, int port, SSL_SESSION* offered = nullptr) {
    ctx_ = SSL_CTX_new(TLS_client_method());
    BIO* bio = BIO_new_mem_buf(caPem.data(), static_cast<int>(caPem.size()));
    X509* ca = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
    if (ca) X509_STORE_add_cert(SSL_CTX_get_cert_store(ctx_), ca);
    X509_free(ca);
    BIO_free(bio);
    SSL_CTX_set_verify(ctx_, SSL_VERIFY_PEER, nullptr);
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    inet_pton(AF_INET, address.c_str(), &to.sin_addr);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) return;
    ssl_ = SSL_new(ctx_);
    X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl_), address.c_str());
    if (offered) SSL_set_session(ssl_, offered);
    SSL_set_fd(ssl_, fd_);
    connected_ = SSL_connect(ssl_) == 1 && SSL_get_verify_result(ssl_) == X509_V_OK;
  }
  ~VerifyingTlsClient() {
    // A session ended without its close notice may not be resumed.
    if (connected_) SSL_shutdown(ssl_);
    if (ssl_) SSL_free(ssl_);
    if (fd_ >= 0) ::close(fd_);
    SSL_CTX_free(ctx_);
  }
  VerifyingTlsClient(const VerifyingTlsClient&) = delete;
  VerifyingTlsClient& operator=(const VerifyingTlsClient&) = delete;

  bool connected() const { return connected_; }
  bool resumed() const { return ssl_ && SSL_session_reused(ssl_); }

  // Sends the request (method and target, an empty body) and reads its
  // answer whole, by its Content-Length: the status line ("" when none came).
  std::string send(const std::string& method, const std::string& target) {
    if (!connected_) return "";
    const std::string request = method + " " + target + " HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n";
    if (SSL_write(ssl_, request.data(), static_cast<int>(request.size())) <= 0) return "";
    std::string got;
    char buf[4096];
    for (;;) {
      const auto head = got.find("\r\n\r\n");
      if (head != std::string::npos) {
        const auto length = got.find("Content-Length: ");
        const std::size_t body =
            length != std::string::npos && length < head ? std::strtoul(got.c_str() + length + 16, nullptr, 10) : 0;
        if (got.size() >= head + 4 + body) break;
      }
      const int n = SSL_read(ssl_, buf, sizeof buf);
      if (n <= 0) return "";
      got.append(buf, static_cast<std::size_t>(n));
    }
    return got.substr(0, got.find("\r\n"));
  }

  // The session to offer a later connection (a TLS 1.3 server sends its
  // ticket after the handshake: ask after an answer); the caller frees it.
  SSL_SESSION* session() const { return ssl_ ? SSL_get1_session(ssl_) : nullptr; }

 private:
  SSL_CTX* ctx_ = nullptr;
  SSL* ssl_ = nullptr;
  int fd_ = -1;
  bool connected_ = false;
};

}  // namespace corvane::test
