// The client's processor cost of a TLS handshake on loopback: a full one
// (TLS 1.3, an RSA-2048 server certificate the client checks against its
// anchor) beside one that resumes the session an earlier handshake gave.
// Only the client thread's processor time counts; the server answers on a
// thread of its own.
#include <benchmark/benchmark.h>

#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <ctime>
#include <stdexcept>
#include <thread>

namespace {

double threadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct Loopback {
  EVP_PKEY* key = EVP_RSA_gen(2048);
  X509* cert = X509_new();
  SSL_CTX* server = SSL_CTX_new(TLS_server_method());
  SSL_CTX* client = SSL_CTX_new(TLS_client_method());
  int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  int port = 0;
  std::thread acceptor;

  Loopback() {
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME_add_entry_by_txt(X509_get_subject_name(cert), "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(cert, X509_get_subject_name(cert));
    X509V3_CTX v3;
    X509V3_set_ctx_nodb(&v3);
    X509V3_set_ctx(&v3, cert, cert, nullptr, nullptr, 0);
    if (X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &v3, NID_subject_alt_name, "IP:127.0.0.1")) {
      X509_add_ext(cert, san, -1);
      X509_EXTENSION_free(san);
    }
    X509_sign(cert, key, EVP_sha256());
    if (SSL_CTX_use_certificate(server, cert) != 1 || SSL_CTX_use_PrivateKey(server, key) != 1)
      throw std::runtime_error("server certificate");
    SSL_CTX_set_min_proto_version(client, TLS1_3_VERSION);
    X509_STORE_add_cert(SSL_CTX_get_cert_store(client), cert);
    SSL_CTX_set_verify(client, SSL_VERIFY_PEER, nullptr);
    SSL_CTX_set_session_cache_mode(client, SSL_SESS_CACHE_CLIENT | SSL_SESS_CACHE_NO_INTERNAL_STORE);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listener, 64) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
      throw std::runtime_error("listen");
    port = ntohs(addr.sin_port);
    acceptor = std::thread([this] {
      for (;;) {
        const int fd = ::accept(listener, nullptr, nullptr);
        if (fd < 0) return;
        SSL* ssl = SSL_new(server);
        SSL_set_fd(ssl, fd);
        if (SSL_accept(ssl) == 1) {
          // The tickets go out with the first write; the client's one byte ends it.
          char byte = 0;
          SSL_write(ssl, "x", 1);
          SSL_read(ssl, &byte, 1);
          SSL_shutdown(ssl);
        }
        SSL_free(ssl);
        ::close(fd);
      }
    });
  }
  ~Loopback() {
    ::shutdown(listener, SHUT_RDWR);
    acceptor.join();
    ::close(listener);
    SSL_CTX_free(server);
    SSL_CTX_free(client);
    X509_free(cert);
    EVP_PKEY_free(key);
  }

  // One connection: the handshake (resuming `offered` when given), timed on
  // this thread, then the byte that carries the tickets. Answers the
  // session the server gave.
  SSL_SESSION* connect(SSL_SESSION* offered, double* seconds, bool* resumed) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) throw std::runtime_error("connect");
    SSL* ssl = SSL_new(client);
    SSL_set_fd(ssl, fd);
    X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), "127.0.0.1");
    if (offered) SSL_set_session(ssl, offered);
    const double before = threadSeconds();
    if (SSL_connect(ssl) != 1) throw std::runtime_error("handshake");
    *seconds = threadSeconds() - before;
    *resumed = SSL_session_reused(ssl) == 1;
    char byte = 0;
    SSL_read(ssl, &byte, 1);
    SSL_write(ssl, "y", 1);
    SSL_SESSION* given = SSL_get1_session(ssl);
    // A connection ended without its close alert leaves its session unresumable.
    SSL_shutdown(ssl);
    SSL_free(ssl);
    ::close(fd);
    return given;
  }
};

Loopback& loopback() {
  static Loopback* l = new Loopback;
  return *l;
}

void handshakes(benchmark::State& state, bool resume) {
  Loopback& l = loopback();
  double total = 0, each = 0;
  bool resumed = false;
  SSL_SESSION* session = l.connect(nullptr, &each, &resumed);
  long count = 0, resumedCount = 0;
  for (auto _ : state) {
    SSL_SESSION* next = l.connect(resume ? session : nullptr, &each, &resumed);
    SSL_SESSION_free(session);
    session = next;
    total += each;
    ++count;
    resumedCount += resumed ? 1 : 0;
  }
  SSL_SESSION_free(session);
  state.counters["client_cpu_ms"] = count ? total * 1e3 / static_cast<double>(count) : 0;
  state.counters["resumed"] = static_cast<double>(resumedCount);
  if (resume && resumedCount != count) state.SkipWithError("a handshake was not resumed");
  if (!resume && resumedCount != 0) state.SkipWithError("a full handshake resumed");
}

void BM_FullHandshake(benchmark::State& state) { handshakes(state, false); }
void BM_ResumedHandshake(benchmark::State& state) { handshakes(state, true); }

}  // namespace

BENCHMARK(BM_FullHandshake)->Iterations(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResumedHandshake)->Iterations(400)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
