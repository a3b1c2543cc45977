// The local server is what every request test trusts: these guard the parts a
// client cannot check for itself (ranges and validators, held and dropped
// answers, clean stops). Spoken to with an independent HTTP client and raw
// sockets, not with our own URL loading.
#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <tuple>

#include "platform/foundation/DispatchCore.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/ServerText.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestServer.h"
#include "tests/support/VerifyingTlsClient.h"

namespace corvane::test {
namespace {

std::size_t processThreads() {
  std::size_t n = 0;
  if (DIR* d = opendir("/proc/self/task")) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') ++n;
    closedir(d);
  }
  return n;
}

// A joined thread can still be listed for a moment while the kernel finishes
// its exit; the count is read again until it matches, bounded in real time.
std::size_t processThreadsSettledAt(std::size_t expected) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  std::size_t n = processThreads();
  while (n != expected && std::chrono::steady_clock::now() < limit) {
    std::this_thread::yield();
    n = processThreads();
  }
  return n;
}

// A bare connection: the test decides when to read and when to hang up.
class RawConnection {
 public:
  explicit RawConnection(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~RawConnection() { close(); }
  bool ok() const { return fd_ >= 0; }
  void send(const std::string& s) { ASSERT_EQ(::send(fd_, s.data(), s.size(), MSG_NOSIGNAL), (ssize_t)s.size()); }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  // Reads until `n` bytes came, the peer closed, or the real-time bound.
  std::string readAtLeast(std::size_t n, int boundMs = 10000) {
    std::string out;
    while (out.size() < n) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, boundMs) <= 0) break;
      char buf[4096];
      ssize_t got = ::recv(fd_, buf, sizeof buf, 0);
      if (got <= 0) {
        closedByPeer_ = true;
        break;
      }
      out.append(buf, static_cast<std::size_t>(got));
    }
    return out;
  }
  std::string readToEnd() { return readAtLeast(SIZE_MAX); }
  bool closedByPeer() const { return closedByPeer_; }

 private:
  int fd_ = -1;
  bool closedByPeer_ = false;
};

std::string body(const std::string& raw) {
  auto p = raw.find("\r\n\r\n");
  return p == std::string::npos ? std::string() : raw.substr(p + 4);
}

TEST(TestServer, RoutesByResourceAndMethodUnderThePrefix) {
  TestServer server({.name = "korp", .prefix = "/api/v1"});
  server.answerJSON("/auth1", "getconfig", ns::Dictionary{{"server_version", "6.0.10"}});
  server.answerJSON("/auth1", "", ns::Dictionary{{"any", true}});
  httplib::Client client("127.0.0.1", server.port());

  struct Case {
    std::string target;
    int status;
    std::string key;  // the key the answer must carry
  } cases[] = {
      {"/api/v1/auth1?method=getconfig", 200, "server_version"},
      {"/api/v1/auth1?method=other", 200, "any"},
      // An empty "openapi_version" makes the client write two slashes.
      {"/api/v1//auth1?method=getconfig", 200, "server_version"},
      {"/auth1?method=getconfig", 404, "errcode"},
      {"/api/v1/dir?method=list", 404, "errcode"},
  };
  for (const auto& c : cases) {
    auto res = client.Post(c.target.c_str());
    ASSERT_TRUE(res) << c.target;
    EXPECT_EQ(res->status, c.status) << c.target;
    ns::Value v = text::parseJSON(res->body);
    EXPECT_FALSE(v[c.key].isNil()) << c.target << ": " << res->body;
  }
  // What nothing answered is recorded, and fails the test unless taken.
  auto unexpected = server.takeUnexpectedRequests();
  ASSERT_EQ(unexpected.size(), 2u);
  EXPECT_EQ(unexpected[0].target, "/auth1?method=getconfig");
  EXPECT_EQ(unexpected[1].target, "/api/v1/dir?method=list");
  server.expectUnrouted("/dir", "list");
  ns::Value notFound = text::parseJSON(client.Post("/api/v1/dir?method=list")->body);
  // Not the code of an offered API that a call may not use (501002).
  EXPECT_EQ(notFound["errcode"].integerValue(), 404001);
  EXPECT_TRUE(notFound["errmsg"].isString());
  EXPECT_TRUE(notFound["detail"].isDictionary());
  EXPECT_TRUE(notFound["causemsg"].isString());
}

TEST(TestServer, RecordsBodiesRawAndQueriesDecoded) {
  TestServer server({.prefix = "/api/v1"});
  server.answerJSON("/file", "", ns::Dictionary{});
  httplib::Client client("127.0.0.1", server.port());
  // A form body larger than the library's own form limit, and a multipart
  // body: both must arrive byte for byte.
  std::string form = "name=" + std::string(20000, 'x') + "&tokenid=a%2Bb";
  ASSERT_TRUE(client.Post("/api/v1/file?method=osbeginupload&tokenid=t%26k", form,
                          "application/x-www-form-urlencoded"));
  std::string multipart = "--B\r\nContent-Disposition: form-data; name=\"f\"; filename=\"a\"\r\n\r\n"
                          "\x01\x02\r\n--B--\r\n";
  ASSERT_TRUE(client.Post("/api/v1/file?method=upload", multipart, "multipart/form-data; boundary=B"));
  ASSERT_TRUE(client.Post("/api/v1/file?method=json", R"({"docid":"gns://A","n":1})", "application/json"));

  auto r = server.requests();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].body, form);
  EXPECT_EQ(r[0].queryValue("tokenid"), "t&k");
  EXPECT_EQ(r[0].formValue("tokenid"), "a+b");
  EXPECT_FALSE(r[0].hasQuery("name"));  // the form stays out of the query
  EXPECT_EQ(r[0].header("content-type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(r[1].body, multipart);
  EXPECT_EQ(r[2].json["docid"].stringValue(), "gns://A");
  EXPECT_EQ(r[2].resource, "/file");
  EXPECT_EQ(r[2].apiMethod(), "json");
  EXPECT_EQ(r[2].sequence, 3u);
}

TEST(TestServer, ByteRangesAndValidators) {
  TestServer server;
  const std::string content = "0123456789";
  server.putFile("/files/a.bin", content);
  HostedFile v1 = *server.file("/files/a.bin");
  httplib::Client client("127.0.0.1", server.port());

  struct Case {
    std::string range, ifRange;
    int status;
    std::string body, contentRange;
  } cases[] = {
      {"", "", 200, content, ""},
      {"bytes=2-5", "", 206, "2345", "bytes 2-5/10"},
      {"bytes=7-", "", 206, "789", "bytes 7-9/10"},
      {"bytes=-3", "", 206, "789", "bytes 7-9/10"},
      {"bytes=8-100", "", 206, "89", "bytes 8-9/10"},
      {"bytes=10-", "", 416, "", "bytes */10"},
      {"bytes=4-", v1.etag, 206, "456789", "bytes 4-9/10"},
      {"bytes=4-", v1.lastModified, 206, "456789", "bytes 4-9/10"},
      {"bytes=4-", "\"stale\"", 200, content, ""},
      {"bytes=4-", "W/" + v1.etag, 200, content, ""},  // weak tags never match
  };
  for (const auto& c : cases) {
    httplib::Headers h;
    if (!c.range.empty()) h.emplace("Range", c.range);
    if (!c.ifRange.empty()) h.emplace("If-Range", c.ifRange);
    auto res = client.Get("/files/a.bin", h);
    ASSERT_TRUE(res) << c.range;
    EXPECT_EQ(res->status, c.status) << c.range << " " << c.ifRange;
    if (c.status != 416) {
      EXPECT_EQ(res->body, c.body) << c.range << " " << c.ifRange;
    }
    EXPECT_EQ(res->get_header_value("Content-Range"), c.contentRange) << c.range << " " << c.ifRange;
    EXPECT_EQ(res->get_header_value("ETag"), v1.etag);
  }

  // New content: new validators, and a resume made against the old ones gets
  // the whole new file, never a splice of two versions.
  server.putFile("/files/a.bin", "abcdefghij");
  HostedFile v2 = *server.file("/files/a.bin");
  EXPECT_NE(v2.etag, v1.etag);
  EXPECT_NE(v2.lastModified, v1.lastModified);
  for (const std::string& old : {v1.etag, v1.lastModified}) {
    auto res = client.Get("/files/a.bin", {{"Range", "bytes=4-"}, {"If-Range", old}});
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body, "abcdefghij");
  }
  auto head = client.Head("/files/a.bin");
  ASSERT_TRUE(head);
  EXPECT_EQ(head->get_header_value("Content-Length"), "10");
  EXPECT_EQ(head->get_header_value("ETag"), v2.etag);
}

TEST(TestServer, HeldAnswerKeepsNoOtherRequestWaitingAndIsHarmlessWhenReleasedLate) {
  TestServer server({.prefix = "/api/v1"});
  server.answerJSON("/dir", "list", ns::Dictionary{{"dirs", ns::Array{}}});
  server.answerJSON("/auth1", "getconfig", ns::Dictionary{{"server_version", "6.0.10"}});
  auto hold = server.hold("/dir", "list");

  RawConnection gaveUp(server.port());
  ASSERT_TRUE(gaveUp.ok());
  gaveUp.send("POST /api/v1/dir?method=list HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n\r\n");
  ASSERT_TRUE(hold.waitUntilHeld(1));

  httplib::Client client("127.0.0.1", server.port());
  auto other = client.Post("/api/v1/auth1?method=getconfig");  // not held
  ASSERT_TRUE(other);
  EXPECT_EQ(other->status, 200);

  gaveUp.close();
  hold.release();
  // The late answer went nowhere; the server still answers, and the route
  // itself is no longer held.
  auto after = client.Post("/api/v1/dir?method=list");
  ASSERT_TRUE(after);
  EXPECT_EQ(after->status, 200);
  EXPECT_EQ(server.requestCount(), 3u);
}

TEST(TestServer, HeldHalfWayThenReleasedOrDropped) {
  TestServer server;
  std::string content(1000, 'z');
  server.putFile("/files/big.bin", content);
  const std::string get = "GET /files/big.bin HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  {
    auto hold = server.hold("/files/big.bin", "", 100);
    RawConnection c(server.port());
    c.send(get);
    ASSERT_TRUE(hold.waitUntilHeld(1));
    std::string raw;
    while (body(raw).size() < 100) {
      std::string more = c.readAtLeast(1);
      if (more.empty()) break;
      raw += more;
    }
    EXPECT_EQ(body(raw).size(), 100u);  // the first part only
    EXPECT_NE(raw.find("Content-Length: 1000"), std::string::npos);
    hold.release();
    while (body(raw).size() < content.size()) {
      std::string more = c.readAtLeast(1);
      if (more.empty()) break;
      raw += more;
    }
    EXPECT_EQ(body(raw), content);
  }
  {
    auto hold = server.hold("/files/big.bin", "", 100);
    RawConnection c(server.port());
    c.send(get);
    ASSERT_TRUE(hold.waitUntilHeld(1));
    hold.drop();
    std::string raw = c.readToEnd();
    EXPECT_TRUE(c.closedByPeer());
    EXPECT_EQ(body(raw).size(), 100u);
  }
}

TEST(TestServer, FaultsDropFailAndBasicAuth) {
  TestServer server({.prefix = "/api/v1"});
  server.answerJSON("/user", "get", ns::Dictionary{{"name", "alice"}});
  server.dropConnections("/user", "get");
  RawConnection c(server.port());
  c.send("POST /api/v1/user?method=get HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n");
  EXPECT_EQ(c.readToEnd(), "");
  EXPECT_TRUE(c.closedByPeer());

  server.clearFaults();
  server.failWith("/user", "", 503, ns::Dictionary{{"errcode", 503000}});
  httplib::Client client("127.0.0.1", server.port());
  auto failed = client.Post("/api/v1/user?method=get");
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->status, 503);
  EXPECT_EQ(text::parseJSON(failed->body)["errcode"].integerValue(), 503000);

  // A slow answer still arrives whole, in the chunks it was cut into.
  server.clearFaults();
  server.answerSlowly("/user", "get", 3, std::chrono::milliseconds(1));
  RawConnection slow(server.port());
  slow.send("POST /api/v1/user?method=get HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n");
  std::string raw = slow.readToEnd();
  EXPECT_EQ(text::parseJSON(body(raw))["name"].stringValue(), "alice");
  EXPECT_NE(raw.find("Content-Length: 16"), std::string::npos) << raw;

  server.clearFaults();
  server.putFile("/secret/a.txt", "s");
  server.requireBasicAuth("/secret/", "u", "p", "Files");
  auto denied = client.Get("/secret/a.txt");
  ASSERT_TRUE(denied);
  EXPECT_EQ(denied->status, 401);
  EXPECT_EQ(denied->get_header_value("WWW-Authenticate"), "Basic realm=\"Files\"");
  client.set_basic_auth("u", "p");
  auto allowed = client.Get("/secret/a.txt");
  ASSERT_TRUE(allowed);
  EXPECT_EQ(allowed->status, 200);
  client.set_basic_auth("u", "wrong");
  EXPECT_EQ(client.Get("/secret/a.txt")->status, 401);
}

TEST(TestServer, StopsWithAnswersHeldAndLeavesNoThreads) {
  const std::size_t before = processThreads();
  TestServer::Hold hold;
  {
    std::optional<RawConnection> a, b;
    TestServer server({.prefix = "/api/v1"});
    hold = server.hold("/dir");
    a.emplace(server.port());
    b.emplace(server.port());
    a->send("POST /api/v1/dir?method=list HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n");
    b->send("POST /api/v1/dir?method=list HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n");
    ASSERT_TRUE(hold.waitUntilHeld(2));
    EXPECT_EQ(server.threadCount(), 3u);  // the listener and two held connections
  }  // the server stops with both answers held and both clients connected
  EXPECT_EQ(processThreadsSettledAt(before), before);
  hold.release();  // after the server is gone: harmless
}

// A body that never arrives whole (the client hangs up, or the server stops
// under a client still sending) is recorded as it came, and no route sees it.
TEST(TestServer, ABodyCutShortReachesNoRoute) {
  TestServer server({.prefix = "/api/v1"});
  std::atomic<int> routed{0};
  server.on("/file", "osinitmultiupload", [&](const ServerRequest&, ServerResponse& out) {
    ++routed;
    out.json(ns::Value(ns::Dictionary{}));
  });
  RawConnection c(server.port());
  ASSERT_TRUE(c.ok());
  c.send("POST /api/v1/file?method=osinitmultiupload HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n{\"docid\":");
  c.close();
  ASSERT_TRUE(server.waitForRequests(1));
  EXPECT_EQ(routed.load(), 0);
  EXPECT_EQ(server.request(0).body, "{\"docid\":");
  EXPECT_TRUE(server.unexpectedRequests().empty());
}

// A server that keeps connections answers a second request on the same
// connection and counts one; by default the connection ends after the first
// answer and the client needs another.
TEST(TestServer, KeepsConnectionsOnlyWhenAskedAndCountsThem) {
  // One whole answer of the one-byte file.
  auto answerOn = [](RawConnection& c) {
    std::string got;
    while (got.find("\r\n\r\nx") == std::string::npos) {
      const std::string more = c.readAtLeast(1);
      if (more.empty()) break;
      got += more;
    }
    return got;
  };
  for (bool keeps : {false, true}) {
    SCOPED_TRACE(keeps ? "keeps connections" : "one answer per connection");
    TestServer server({.keepsConnections = keeps});
    server.putFile("/x", "x");
    const std::string get = "GET /x HTTP/1.1\r\nHost: x\r\n\r\n";
    RawConnection first(server.port());
    first.send(get);
    EXPECT_NE(answerOn(first).find("200 OK"), std::string::npos);
    if (keeps) {
      first.send(get);
      EXPECT_NE(answerOn(first).find("200 OK"), std::string::npos);
      EXPECT_FALSE(first.closedByPeer());
    } else {
      first.readToEnd();
      EXPECT_TRUE(first.closedByPeer());
      RawConnection again(server.port());
      again.send(get);
      EXPECT_NE(answerOn(again).find("200 OK"), std::string::npos);
    }
    EXPECT_EQ(server.requestsFor("/x").size(), 2u);
    EXPECT_EQ(server.connectionCount(), keeps ? 1u : 2u);
  }
}

TEST(TestServer, WaitsForTheNthRequestWithABound) {
  TestServer server;
  server.putFile("/x", "x");
  server.putFile("/y", "y");
  httplib::Client client("127.0.0.1", server.port());
  EXPECT_FALSE(server.waitForRequests(1, std::chrono::milliseconds(1)));
  client.Get("/x");
  client.Get("/y");
  EXPECT_TRUE(server.waitForRequests(2));
  EXPECT_EQ(server.request(1).path, "/y");
  EXPECT_EQ(server.requestsFor("/x").size(), 1u);
  server.clearRequests();
  EXPECT_EQ(server.requestCount(), 0u);
}

// A test spinning the main run loop for what the server records or holds
// (runUntil on a request count, a held count) is woken by the server when it
// happens, not by the watchdog or the silent-network rule long after.
TEST(TestServer, WhatItRecordsOrHoldsWakesTheMainRunLoop) {
  TestServer server;
  server.putFile("/x", "x");
  server.putFile("/held", "h");
  auto hold = server.hold("/held");
  struct Case {
    const char* path;
    std::function<bool()> happened;
  } cases[] = {
      {"/x", [&] { return server.requestsFor("/x").size() == 1; }},
      {"/held", [&] { return hold.heldCount() == 1; }},
  };
  auto& g = ns::detail::global();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    RawConnection connection(server.port());
    ASSERT_TRUE(connection.ok());
    std::thread client([&] {
      {
        // Sent once the main thread sleeps in its wait.
        std::unique_lock<std::mutex> lock(g.m);
        g.lookCv.wait(lock, [&] { return !g.mainActive; });
      }
      connection.send(std::string("GET ") + c.path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    });
    EXPECT_NO_THROW(ns::RunLoop::main().runUntil(c.happened));
    client.join();
    if (hold.heldCount() > 0) hold.release();
    EXPECT_NE(connection.readAtLeast(1).find("HTTP/1.1"), std::string::npos);
  }
}

// The certificate kinds are what the loading tests' -1202 cases rely on: each
// must pass or fail a verifying client for the reason its name gives.
TEST(TestServer, HttpsCertificateKindsVerifyAsNamed) {
  X509_STORE* anchors = X509_STORE_new();
  {
    const std::string& pem = sharedTestCA().certificatePem();
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    X509* ca = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
    X509_STORE_add_cert(anchors, ca);
    X509_free(ca);
    BIO_free(bio);
  }
  struct Case {
    CertificateKind kind;
    bool passes;
  } cases[] = {{CertificateKind::Valid, true},
               {CertificateKind::SelfSigned, false},
               {CertificateKind::OtherHost, false}};
  for (const auto& c : cases) {
    TestServer server({.https = true, .certificate = c.kind, .prefix = "/v1"});
    server.answerJSON("/auth1", "getconfig", ns::Dictionary{{"server_version", "6.0.10"}});
    EXPECT_EQ(server.baseURL().rfind("https://127.0.0.1:", 0), 0u);
    httplib::SSLClient client("127.0.0.1", server.port());
    X509_STORE_up_ref(anchors);  // the client takes one reference
    client.set_ca_cert_store(anchors);
    client.enable_server_certificate_verification(true);
    auto res = client.Post("/v1/auth1?method=getconfig");
    EXPECT_EQ(static_cast<bool>(res), c.passes) << static_cast<int>(c.kind);
    if (res) {
      EXPECT_EQ(res->status, 200);
    }
    // An unverifying client still reaches it: the server itself works.
    httplib::SSLClient lax("127.0.0.1", server.port());
    lax.enable_server_certificate_verification(false);
    auto any = lax.Post("/v1/auth1?method=getconfig");
    ASSERT_TRUE(any);
    EXPECT_TRUE(server.lastRequest()->https);
  }
  X509_STORE_free(anchors);
}


TEST(TestServer, CountsHandshakesNewAndResumedAndNumbersConnections) {
  // 127.0.0.2 as another host's address: the certificate names it too.
  for (const std::string address : {"127.0.0.1", "127.0.0.2"}) {
    SCOPED_TRACE(address);
    TestServer server({.https = true, .keepsConnections = true, .address = address});
    EXPECT_EQ(server.baseURL(), "https://" + address + ":" + std::to_string(server.port()) + "/");
    server.putFile("/x", "x");
    SSL_SESSION* session = nullptr;
    {
      VerifyingTlsClient first(sharedTestCA().certificatePem(), address, server.port());
      ASSERT_TRUE(first.connected());
      EXPECT_FALSE(first.resumed());
      EXPECT_EQ(first.send("GET", "/x"), "HTTP/1.1 200 OK");
      EXPECT_EQ(first.send("GET", "/x"), "HTTP/1.1 200 OK");
      session = first.session();
    }
    {
      VerifyingTlsClient again(sharedTestCA().certificatePem(), address, server.port(), session);
      ASSERT_TRUE(again.connected());
      EXPECT_TRUE(again.resumed());
      EXPECT_EQ(again.send("GET", "/x"), "HTTP/1.1 200 OK");
    }
    SSL_SESSION_free(session);
    ASSERT_TRUE(server.waitForRequests(3, std::chrono::seconds(10)));
    const TlsHandshakes handshakes = server.tlsHandshakes();
    EXPECT_EQ(handshakes.full, 1u);
    EXPECT_EQ(handshakes.resumed, 1u);
    EXPECT_EQ(server.connectionCount(), 2u);
    EXPECT_EQ(server.requestCount(), 3u);
    std::vector<std::tuple<std::uint64_t, std::uint64_t, std::string>> places;
    for (const ServerRequest& r : server.requestsFor("/x")) places.emplace_back(r.connection, r.onConnection, r.tlsHandshake);
    const std::vector<std::tuple<std::uint64_t, std::uint64_t, std::string>> expected = {
        {1, 1, "full"}, {1, 2, "full"}, {2, 1, "resumed"}};
    EXPECT_EQ(places, expected);
  }
}

}  // namespace
}  // namespace corvane::test
