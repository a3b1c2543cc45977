// A bare HTTP/1.1 server (plain or TLS) on 127.0.0.1 for what the local test
// server hides from a test: each request's head exactly as it came (its
// parser drops a field with an empty value) and connections kept open
// between requests (it closes each after one answer), so that a later
// request may travel over a connection an earlier one made. Every request
// gets 200 with the body "ok", unless the test has it dropped: read whole,
// then its connection closed with no answer, or cut at a point of its own.
// One thread per connection.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TestCertificates.h"

namespace urltest {

// How far past the bound under test an endless answer goes before the
// server gives up: far enough that a cut anywhere short of it is the
// client's.
inline constexpr std::size_t kPastTheBound = std::size_t{1} << 20;

class RawHTTPServer {
 public:
  // With a certificate (and its key) the server speaks TLS.
  explicit RawHTTPServer(const corvane::test::TestCertificate* tls = nullptr) {
    // A client that went away must not end the process on the next write.
    std::signal(SIGPIPE, SIG_IGN);
    if (tls) ctx_ = tlsContext(*tls);
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listener_, 8) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
      const std::string reason = std::strerror(errno);
      if (listener_ >= 0) ::close(listener_);
      if (ctx_) SSL_CTX_free(ctx_);
      throw std::runtime_error("raw server: cannot listen on 127.0.0.1: " + reason);
    }
    port_ = ntohs(addr.sin_port);
    acceptor_ = std::thread([this] { acceptLoop(); });
  }
  ~RawHTTPServer() {
    ::shutdown(listener_, SHUT_RDWR);
    acceptor_.join();
    {
      std::lock_guard<std::mutex> lock(m_);
      for (int fd : open_) ::shutdown(fd, SHUT_RDWR);
    }
    for (auto& t : connections_) t.join();
    ::close(listener_);
    if (ctx_) SSL_CTX_free(ctx_);
    for (SSL_CTX* c : formerContexts_) SSL_CTX_free(c);
  }
  RawHTTPServer(const RawHTTPServer&) = delete;
  RawHTTPServer& operator=(const RawHTTPServer&) = delete;

  std::string url(const std::string& path) const {
    return std::string(ctx_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
  }
  int connectionCount() const { return connectionCount_.load(); }
  // From now on it speaks TLS with another certificate and context, as the
  // same server restarted with a new certificate: its open connections go,
  // and a session it gave before is no longer resumed.
  void changeCertificate(const corvane::test::TestCertificate& c) {
    SSL_CTX* next = tlsContext(c);
    std::lock_guard<std::mutex> lock(m_);
    formerContexts_.push_back(ctx_);
    ctx_ = next;
    for (int fd : open_) ::shutdown(fd, SHUT_RDWR);
  }
  // Ends every connection open now, as a server does with idle ones: the
  // next request needs a connection of its own.
  void closeConnections() {
    std::lock_guard<std::mutex> lock(m_);
    for (int fd : open_) ::shutdown(fd, SHUT_RDWR);
  }
  // TLS connections whose handshake resumed a session the server gave.
  int resumedCount() const { return resumedCount_.load(); }
  std::size_t requestCount() const {
    std::lock_guard<std::mutex> lock(m_);
    return heads_.size();
  }
  // Each request's head (request line and fields, CRLF-separated) as sent.
  std::vector<std::string> heads() const {
    std::lock_guard<std::mutex> lock(m_);
    return heads_;
  }
  // For each request, in the order of heads(): the connection it came on
  // (1 for the first one accepted).
  std::vector<int> connectionsOfRequests() const {
    std::lock_guard<std::mutex> lock(m_);
    return connectionOf_;
  }
  // Asked with each request's head once it is read whole: true closes its
  // connection without an answer.
  void dropWhen(std::function<bool(const std::string& head)> rule) {
    std::lock_guard<std::mutex> lock(m_);
    drop_ = std::move(rule);
  }
  // Where the server ends a connection on a request it was told to cut: as
  // the request's first bytes arrive, nothing of it read; once its head was
  // read, its body not; once it was read whole (the connection just closed,
  // or, over TLS, ended with the close alert first): never any answer byte.
  enum class Cut { BeforeRequest, AfterHead, AfterBody, ClosedAfterBody };
  // Cuts the requests numbered so (1 for the first one whose bytes arrive,
  // whatever its connection) at `point`.
  void cutRequests(std::vector<int> numbers, Cut point) {
    std::lock_guard<std::mutex> lock(m_);
    cutNumbers_ = std::move(numbers);
    cutPoint_ = point;
  }
  // Requests whose bytes arrived (also those cut before their head was read).
  int requestsBegun() const { return begun_.load(); }
  // For each request cut, the connection it came on.
  std::vector<int> connectionsOfCuts() const {
    std::lock_guard<std::mutex> lock(m_);
    return cutOn_;
  }
  // Every later answer is a 200 of `bytes` "x" that says no length: its end
  // is the connection's.
  void answerUnsized(std::size_t bytes) { unsized_ = bytes; }
  // Every later answer is `head` (status line and fields, up to the empty
  // line) and then "x" for as long as the client reads, up to `giveUpAfter`
  // bytes: a test of a bound gives one past it, so that a client whose
  // bound broke ends with the whole of it in place of taking the machine.
  void answerEndlessly(std::string head, std::size_t giveUpAfter) {
    std::lock_guard<std::mutex> lock(m_);
    endless_ = std::move(head);
    giveUpAfter_ = giveUpAfter;
  }

  // The value of a field in a head, or nothing when no such line is there
  // (an empty value is an empty text).
  static std::optional<std::string> field(const std::string& head, const std::string& name) {
    std::size_t at = head.find("\r\n");
    while (at != std::string::npos) {
      const std::size_t start = at + 2;
      at = head.find("\r\n", start);
      const std::string line = head.substr(start, at == std::string::npos ? std::string::npos : at - start);
      const std::size_t colon = line.find(':');
      if (colon == std::string::npos || colon != name.size()) continue;
      if (!std::equal(name.begin(), name.end(), line.begin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); }))
        continue;
      std::string value = line.substr(colon + 1);
      value.erase(0, value.find_first_not_of(' '));
      return value;
    }
    return std::nullopt;
  }

 private:
  static SSL_CTX* tlsContext(const corvane::test::TestCertificate& c) {
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    BIO* certBio = BIO_new_mem_buf(c.certificatePem().data(), static_cast<int>(c.certificatePem().size()));
    BIO* keyBio = BIO_new_mem_buf(c.privateKeyPem().data(), static_cast<int>(c.privateKeyPem().size()));
    X509* cert = PEM_read_bio_X509(certBio, nullptr, nullptr, nullptr);
    EVP_PKEY* key = PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr);
    const bool ok = ctx && cert && key && SSL_CTX_use_certificate(ctx, cert) == 1 && SSL_CTX_use_PrivateKey(ctx, key) == 1;
    X509_free(cert);
    EVP_PKEY_free(key);
    BIO_free(certBio);
    BIO_free(keyBio);
    if (!ok) {
      SSL_CTX_free(ctx);
      throw std::runtime_error("raw server: bad certificate");
    }
    return ctx;
  }

  void acceptLoop() {
    for (;;) {
      int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) return;
      const int number = ++connectionCount_;
      std::lock_guard<std::mutex> lock(m_);
      open_.push_back(fd);
      connections_.emplace_back([this, fd, number] { serve(fd, number); });
    }
  }

  void serve(int fd, int number) {
    SSL* ssl = nullptr;
    SSL_CTX* ctx = nullptr;
    {
      std::lock_guard<std::mutex> lock(m_);
      ctx = ctx_;
    }
    if (ctx) {
      ssl = SSL_new(ctx);
      SSL_set_fd(ssl, fd);
      if (SSL_accept(ssl) != 1) {
        SSL_free(ssl);
        ERR_clear_error();
        closeConnection(fd);
        return;
      }
      if (SSL_session_reused(ssl)) ++resumedCount_;
    }
    auto receive = [&](char* buf, int size) {
      return ssl ? SSL_read(ssl, buf, size) : static_cast<int>(::recv(fd, buf, static_cast<std::size_t>(size), 0));
    };
    auto send = [&](const std::string& text) {
      if (ssl) return SSL_write(ssl, text.data(), static_cast<int>(text.size())) > 0;
      return ::send(fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
    };
    std::string pending;
    char chunk[16384];
    auto readMore = [&] {
      int n = receive(chunk, sizeof chunk);
      if (n > 0) pending.append(chunk, static_cast<std::size_t>(n));
      return n > 0;
    };
    bool open = true;
    while (open) {
      // The next request begins with its first bytes (a close alert is none).
      if (pending.empty()) {
        char probe;
        if ((ssl ? SSL_peek(ssl, &probe, 1) : static_cast<int>(::recv(fd, &probe, 1, MSG_PEEK))) <= 0) break;
      }
      const int begun = ++begun_;
      std::optional<Cut> cut;
      {
        std::lock_guard<std::mutex> lock(m_);
        if (std::find(cutNumbers_.begin(), cutNumbers_.end(), begun) != cutNumbers_.end()) {
          cut = cutPoint_;
          cutOn_.push_back(number);
        }
      }
      if (cut == Cut::BeforeRequest) break;
      std::size_t end;
      while (open && (end = pending.find("\r\n\r\n")) == std::string::npos) open = readMore();
      if (!open) break;
      const std::string head = pending.substr(0, end);
      pending.erase(0, end + 4);
      {
        std::lock_guard<std::mutex> lock(m_);
        heads_.push_back(head);
        connectionOf_.push_back(number);
      }
      if (field(head, "Expect").value_or("") == "100-continue") send("HTTP/1.1 100 Continue\r\n\r\n");
      const std::size_t body = std::strtoull(field(head, "Content-Length").value_or("0").c_str(), nullptr, 10);
      if (cut == Cut::AfterHead && body > 0) break;
      while (open && pending.size() < body) open = readMore();
      if (!open) break;
      pending.erase(0, body);
      if (cut == Cut::AfterBody || cut == Cut::AfterHead) break;
      if (cut == Cut::ClosedAfterBody) {
        if (ssl) SSL_shutdown(ssl);
        ::shutdown(fd, SHUT_WR);
        break;
      }
      std::function<bool(const std::string&)> drop;
      {
        std::lock_guard<std::mutex> lock(m_);
        drop = drop_;
      }
      if (drop && drop(head)) break;
      std::string endless;
      std::size_t giveUpAfter = 0;
      {
        std::lock_guard<std::mutex> lock(m_);
        endless = endless_;
        giveUpAfter = giveUpAfter_;
      }
      if (!endless.empty()) {
        const std::string piece(64 * 1024, 'x');
        if (send(endless))
          for (std::size_t sent = 0; sent < giveUpAfter; sent += piece.size())
            if (!send(piece.substr(0, std::min(piece.size(), giveUpAfter - sent)))) break;
        break;
      }
      if (const std::size_t unsized = unsized_.load()) {
        send("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n");
        const std::string piece(64 * 1024, 'x');
        for (std::size_t sent = 0; sent < unsized; sent += piece.size())
          send(piece.substr(0, std::min(piece.size(), unsized - sent)));
        break;
      }
      send("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
    }
    if (ssl) SSL_free(ssl);
    ERR_clear_error();
    closeConnection(fd);
  }

  void closeConnection(int fd) {
    std::lock_guard<std::mutex> lock(m_);
    std::erase(open_, fd);
    ::close(fd);
  }

  SSL_CTX* ctx_ = nullptr;
  std::vector<SSL_CTX*> formerContexts_;
  int listener_ = -1;
  int port_ = 0;
  std::thread acceptor_;
  mutable std::mutex m_;
  std::vector<int> open_;
  std::vector<std::thread> connections_;
  std::vector<std::string> heads_;
  std::vector<int> connectionOf_;
  std::function<bool(const std::string&)> drop_;
  std::atomic<std::size_t> unsized_{0};
  std::string endless_;
  std::size_t giveUpAfter_ = 0;
  std::atomic<int> connectionCount_{0};
  std::atomic<int> begun_{0};
  std::atomic<int> resumedCount_{0};
  std::vector<int> cutNumbers_;
  Cut cutPoint_ = Cut::AfterBody;
  std::vector<int> cutOn_;
};

}  // namespace urltest
