// A Corvane service of our own for tests: one HTTP(S) listener on 127.0.0.1
// on a free port, with its own threads, answering as the server interface
// says. Two services (the access-control service and the file service) are
// two instances; TestCorvane.h starts both around a seeded organisation.
//
// Routes are a resource path (after the service's path prefix, the
// "openapi_version" of the client's configuration) and the value of the
// "method" query key. Faults are set per route: hold an answer until the test
// lets it go, drop the connection, answer slowly, answer a fixed status.
//
// A server given a RouteTable (RouteRules.h) is strict: every request it
// answers must match a row of the table, and a request that breaks its row
// (verb, query keys, body keys, the row's own checks) is refused with 400 and
// recorded as a violation. Every server answers a request that nothing
// answers (no route, file or fault) with 404 and errcode 404001, and records
// it as unexpected unless a hold or fault of the test caught it or the test
// declared it (expectUnrouted). When the server ends, violations and
// unexpected requests that the test did not take fail the test.
//
// The server runs on real threads and never reads ns::Clock. A client request
// in flight holds an activity token in the URL-loading layer, so a test waits
// for answers with ns::RunLoop::main().runUntil(...). What the server
// records, holds, refuses and sends wakes the main run loop, so runUntil may
// wait for that too. The waits offered here (waitForRequests,
// Hold::waitUntilHeld) block the calling thread on a condition variable,
// bounded in real time only as a safety net.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/Value.h"
#include "tests/support/AnswerFaults.h"
#include "tests/support/RouteRules.h"
#include "tests/support/StoredContent.h"

namespace corvane::test {

using HeaderList = std::vector<std::pair<std::string, std::string>>;
using QueryList = std::vector<std::pair<std::string, std::string>>;

// One request as the server received it.
struct ServerRequest {
  std::uint64_t sequence = 0;  // 1-based order of arrival on this server
  std::string httpMethod;      // "POST", "GET", "HEAD", ...
  std::string target;          // path and query exactly as sent
  std::string path;            // percent-decoded path, without the query
  std::string resource;        // path after the service's prefix ("" when outside it)
  QueryList query;             // query pairs, percent-decoded, in order
  HeaderList headers;          // as received, in order
  std::string body;            // raw body bytes (multipart and form bodies untouched);
                               // of a body received in a file, its first bytes only
  ns::Value json;              // body parsed as JSON; Nil when empty or not JSON or in a file
  std::uint64_t bodySize = 0;  // bytes of the body, wherever it is
  // A body received in a file (TestServer::receiveBodiesInFiles): its
  // SHA-256 in lower-case hexadecimal, and the file, which the route's
  // handler reads and the record does not keep.
  bool bodyInFile = false;
  std::string bodySha256;
  ContentRef bodyContent;
  // The first bytes of a body in a file that `body` keeps.
  static constexpr std::size_t kRecordedBodyHead = 4096;
  bool https = false;
  // When its head had arrived (its body, if any, follows).
  std::chrono::steady_clock::time_point arrived{};
  // Its connection, numbered from 1 in the order the server accepted them,
  // and its place on it (1: the connection's first request).
  std::uint64_t connection = 0;
  std::uint64_t onConnection = 0;
  // Its connection's TLS handshake: "full", "resumed", or "" for plain HTTP.
  std::string tlsHandshake;
  // The server answered it 200 with the empty object "{}", or with no body.
  bool answeredEmptyObject = false;
  bool answeredNoBody = false;

  // The "method" query key: the operation the route is chosen by.
  std::string apiMethod() const { return queryValue("method"); }
  bool hasQuery(std::string_view key) const;
  // First value of the key, "" when absent.
  std::string queryValue(std::string_view key) const;
  // Case-insensitive; "" when absent.
  std::string header(std::string_view name) const;
  bool hasHeader(std::string_view name) const;
  // An application/x-www-form-urlencoded body, decoded, in order.
  QueryList form() const;
  std::string formValue(std::string_view key) const;
};

// The answer a handler fills. Defaults: 200, no body.
struct ServerResponse {
  int status = 200;
  HeaderList headers;
  std::string body;
  // Set: the body is these bytes of a stored content instead, read and sent
  // in chunks (StoredContent::kChunkBytes), never whole.
  ContentRef content;
  std::uint64_t contentOffset = 0;
  std::uint64_t contentLength = 0;
  // Held until the answer has been sent: what the route frees only once
  // the client has its answer.
  std::shared_ptr<void> keptUntilSent;
  // Set: the body does not end with its bytes, as a storage's that sends on
  // past what was asked: filler follows them until `cutAfter` bytes went in
  // all, when the connection ends (a test's own bound on what a client that
  // never stops reading takes); the head tells `toldLength` (nothing: no
  // length, the body chunked, or with `closeDelimited` not even chunked:
  // the body ends, whole, where the connection does).
  struct RunOn {
    std::optional<std::uint64_t> toldLength;
    std::uint64_t cutAfter = 0;
    bool closeDelimited = false;
  };
  std::optional<RunOn> runOn;

  void setHeader(std::string name, std::string value);  // replaces, case-insensitive
  std::string header(std::string_view name) const;

  // Body helpers; each sets Content-Type and the status.
  void json(const ns::Value& value, int status = 200);
  void jsonText(std::string text, int status = 200);
  void bytes(std::string data, std::string contentType = "application/octet-stream",
             int status = 200);
  void text(std::string text, std::string contentType = "text/plain; charset=utf-8",
            int status = 200);
  // `length` bytes of `content` from `offset` (clamped to its end).
  void stored(ContentRef content, std::uint64_t offset, std::uint64_t length,
              std::string contentType = "application/octet-stream", int status = 200);
  // Bytes of the body, in memory or stored.
  std::uint64_t bodySize() const { return content ? contentLength : body.size(); }
  // What a captive portal or a proxy answers in place of a service: its
  // sign-in page, as text/html with `status`.
  void portalPage(int status = 200);
  // The server's error answer: {"errcode", "errmsg", "detail", "causemsg"}.
  void error(int status, long errcode, std::string errmsg, ns::Value detail = {},
             std::string causemsg = {});
};

using Handler = std::function<void(const ServerRequest&, ServerResponse&)>;

// A file put up for byte-range GETs. The entity tag and the last-modified
// date change whenever the content changes.
struct HostedFile {
  ContentRef content;
  std::string contentType = "application/octet-stream";
  std::string etag;          // quoted strong tag, e.g. "\"3-1f2e…\""
  std::string lastModified;  // HTTP date
};

// Answers `file` for `request` with the range rules: a single "bytes=a-b",
// "bytes=a-" or "bytes=-n" gives 206 with Content-Range; If-Range that does
// not match the current entity tag or date gives the whole file with 200; a
// range that starts past the end gives 416 with "bytes */size". ETag,
// Last-Modified and Accept-Ranges go with every answer.
void serveFile(const ServerRequest& request, ServerResponse& response, const HostedFile& file);

// Server certificates made at run time (TestCertificates.h). A client trusts
// the first kind once it trusts corvane::test::sharedTestCA().
enum class CertificateKind {
  Valid,       // for 127.0.0.1, localhost and the address, signed by the shared test CA
  SelfSigned,  // for 127.0.0.1 and localhost, signed by itself
  OtherHost,   // signed by the shared test CA, but for "other.corvane.test" only
};

struct TestServerOptions {
  std::string name = "server";  // for log lines and failure messages
  bool https = false;
  CertificateKind certificate = CertificateKind::Valid;
  // PEM of the certificate (then any intermediates) and its private key; when
  // empty with https, one of `certificate` kind from the run-time test CA.
  std::string certificatePem{};
  std::string privateKeyPem{};
  // Path prefix of the resources as it appears in URLs ("/api/v1"; "" for
  // none): the client's "openapi_version" after the "/" that follows the port.
  std::string prefix{};
  // Set: the server is strict with these rows (see above).
  std::optional<RouteTable> routes{};
  // The server's version, for the "userid" rule ("" for unknown).
  std::string serverVersion{};
  // Off: violations and unexpected requests are written to standard error as
  // they come, and nothing fails (the server as a program).
  bool failTestOnViolation = true;
  // On: a connection carries one request after another, as a real server's
  // does (keep-alive); off: it ends after one answer.
  bool keepsConnections = false;
  // The address it listens on and that its URLs name: loopback but for a
  // benchmark's own test host in a network namespace of this machine.
  std::string address = "127.0.0.1";
};

// TLS handshakes a server completed, by kind.
struct TlsHandshakes {
  std::size_t full = 0;
  std::size_t resumed = 0;
};

// A request the server refused because it broke its route's rule.
struct Violation {
  ServerRequest request;
  std::vector<std::string> problems;
};

class TestServer {
 public:
  // Starts listening at once; throws std::runtime_error when it cannot.
  explicit TestServer(TestServerOptions options = {});
  // Lets every held answer go, ends slow answers, closes the listener and
  // joins every thread of the server.
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  const std::string& name() const;
  bool https() const;
  int port() const;
  const std::string& host() const;
  const std::string& prefix() const;
  // "http://HOST:PORT/" (or https).
  std::string baseURL() const;
  // baseURL + prefix + resource, then "?method=…" and the extra pairs
  // (percent-encoded) when given: url("/auth1", "getconfig").
  std::string url(std::string_view resource, std::string_view method = {},
                  const QueryList& extra = {}) const;
  // An absolute path on this server, no prefix: urlForPath("/files/a.bin").
  std::string urlForPath(std::string_view path) const;

  // --- Routes -------------------------------------------------------------
  // `resource` is the path after the prefix ("/auth1"); `method` the value of
  // the "method" query key, or "" for any (and for none). An exact method
  // wins over "". A later registration replaces an earlier one.
  void on(std::string resource, std::string method, Handler handler);
  // A route on a full path, prefix or not (the file service's bare "ping").
  void onPath(std::string path, std::string method, Handler handler);
  // Shorthands: always answer this JSON, or this error.
  void answerJSON(std::string resource, std::string method, ns::Value value, int status = 200);
  void answerError(std::string resource, std::string method, int status, long errcode,
                   std::string errmsg);
  void removeRoute(std::string_view resource, std::string_view method);
  // Unrouted requests get 404 with an error body (errcode 404001).

  // --- Route rules and what broke them ------------------------------------
  // Adds a row (a later one for the same route replaces it). A test that
  // talks to a route of its own declares it so.
  void declareRoute(RouteRule rule);
  bool strict() const;
  // The version the "userid" rule goes by.
  void setServerVersion(std::string version);
  std::string serverVersion() const;
  // Requests refused for breaking their rules, in order of arrival; taking
  // them clears them, so that they no longer fail the test.
  std::vector<Violation> violations() const;
  std::vector<Violation> takeViolations();
  // Requests nothing answered, except those the test declared; taking them
  // clears them.
  std::vector<ServerRequest> unexpectedRequests() const;
  std::vector<ServerRequest> takeUnexpectedRequests();
  // Unanswered requests matching the pattern (as for faults) are expected:
  // they get the 404 and fail nothing.
  void expectUnrouted(std::string resource, std::string method = {});
  // Sees every answer a route, a fault or a file gave, on the server's thread.
  void observeAnswers(std::function<void(const ServerRequest&, const ServerResponse&)> observer);

  // Files for byte-range GETs (and HEAD) at an absolute path. Putting new
  // content changes the entity tag and the date. Contents are kept on disk
  // and served in chunks.
  std::string putFile(std::string path, std::string_view content,
                      std::string contentType = "application/octet-stream");
  std::string putFile(std::string path, ContentRef content,
                      std::string contentType = "application/octet-stream");
  std::optional<HostedFile> file(std::string_view path) const;
  void removeFile(std::string_view path);

  // Requests matching the pattern (as for faults) have their bodies written
  // to a file as they arrive, never held whole: for the large bodies of
  // uploads. Their routes' rules should take BodyRule::any().
  void receiveBodiesInFiles(std::string resource, std::string method = {});

  // Requests to `path` (a full path, or a prefix of it ending in "/") need
  // HTTP basic credentials; otherwise 401 with WWW-Authenticate: Basic.
  void requireBasicAuth(std::string path, std::string user, std::string password,
                        std::string realm = "Corvane");

  // --- Faults -------------------------------------------------------------
  // A fault matches a route pattern: `resource` is compared with the request's
  // resource and with its full path (a pattern ending in "*": with the start
  // of the full path); `method` as for routes ("" = any).

  // Holds matching answers while the Hold lives and is not released; the
  // route's handler runs at release. Other requests go on meanwhile. With
  // `afterBytes`, the status, headers and the first bytes of the body go out
  // first and the rest waits (a transfer stopped half way). An answer released
  // after the client gave up is dropped quietly.
  class Hold {
   public:
    Hold();
    Hold(Hold&&) noexcept;
    Hold& operator=(Hold&&) noexcept;
    ~Hold();  // releases
    // Lets every answer held so far, and every later one, go.
    void release();
    // Ends every held connection without (the rest of) an answer.
    void drop();
    // Number of requests waiting on this hold now.
    std::size_t heldCount() const;
    // Blocks until `n` requests have been caught by this hold (in total);
    // false when the real-time bound passes first.
    bool waitUntilHeld(std::size_t n = 1,
                       std::chrono::milliseconds bound = std::chrono::seconds(10)) const;
    // The same wait for a test on the main queue, which meanwhile runs
    // main-queue blocks (the request may need them to be sent) and is woken
    // by the hold itself, not by the run loop's own bound.
    bool runMainUntilHeld(std::size_t n = 1,
                          std::chrono::milliseconds bound = std::chrono::seconds(10)) const;

    struct State;

   private:
    friend class TestServer;
    explicit Hold(std::shared_ptr<State> s);
    std::shared_ptr<State> state_;
  };
  // With `only`, just the matching requests it picks are held: it is asked
  // under the server's lock, at most once for each request, in the order the
  // requests arrive, until the hold is released.
  [[nodiscard]] Hold hold(std::string resource, std::string method = {},
                          std::optional<std::size_t> afterBytes = std::nullopt,
                          std::function<bool(const ServerRequest&)> only = {});

  // Closes matching connections without any answer.
  void dropConnections(std::string resource, std::string method = {});
  // Answers matching requests with this status (and body, JSON when it is a
  // collection), in place of the route.
  void failWith(std::string resource, std::string method, int status, ns::Value body = {});
  // The same with a text body of this media type.
  void failWith(std::string resource, std::string method, int status, ns::Value body, std::string contentType);
  // Sends matching answers in chunks of `chunkBytes` with `interval` (real
  // time) between them.
  void answerSlowly(std::string resource, std::string method, std::size_t chunkBytes,
                    std::chrono::milliseconds interval);
  // Sends the status, the headers and the first `bytes` body bytes of
  // matching answers, then ends the connection: a transfer cut half way.
  // Shorter answers go out whole.
  void cutAnswersAfter(std::string resource, std::string method, std::size_t bytes);
  // Ends the connection of matching requests whose bodies go to files
  // (receiveBodiesInFiles) once `bytes` body bytes arrived: an upload cut
  // half way. The request is recorded with what arrived; no route runs.
  void cutRequestsAfter(std::string resource, std::string method, std::size_t bytes);
  // Answers every request that goes by this row of the server's table
  // (routeOf) with the fault (AnswerFaults.h), whatever its path: the
  // route's own answer changed (no ETag, cut midway, its Range not read) or
  // one in its place. A request never answered waits until clearFaults or
  // the server's end, then loses its connection. With `only`, just the
  // requests of the row it picks (by their bodies, say) are faulted.
  void faultRoute(RouteRule route, AnswerFault fault, std::function<bool(const ServerRequest&)> only = {});
  // Removes every fault set with the six calls above (holds end with their
  // Hold objects), and lets requests that wait for no answer go.
  void clearFaults();

  // --- Recorded requests --------------------------------------------------
  std::size_t requestCount() const;
  std::vector<ServerRequest> requests() const;
  // The i-th request (0-based); throws std::out_of_range.
  ServerRequest request(std::size_t index) const;
  std::optional<ServerRequest> lastRequest() const;
  std::vector<ServerRequest> requestsFor(std::string_view resource,
                                         std::string_view method = {}) const;
  // The row of the server's table a request goes by; nothing for a request
  // no row names (or a server without a table).
  std::optional<RouteRule> routeOf(const ServerRequest& request) const;
  // The rows of the server's table (RouteTable::rows).
  std::vector<RouteRule> routeRows() const;
  // The row of this resource and method (the first, for a route asked
  // several ways); a test fails without one.
  RouteRule routeRow(std::string_view resource, std::string_view method) const;
  // The recorded requests that went by this row.
  std::size_t requestCountFor(const RouteRule& route) const;
  // Some went by this row, and each was answered 200 "{}" (or 200 with no
  // body).
  bool answeredOnlyEmptyObject(const RouteRule& route) const;
  bool answeredOnlyNoBody(const RouteRule& route) const;
  void clearRequests();
  // Blocks until at least `n` requests were recorded (since the last clear);
  // false when the real-time bound passes first.
  bool waitForRequests(std::size_t n,
                       std::chrono::milliseconds bound = std::chrono::seconds(10)) const;

  // Body bytes the server wrote for the request of this sequence number (a
  // held or dropped answer counts what went out), and for all requests.
  std::uint64_t bodyBytesSent(std::uint64_t sequence) const;
  std::uint64_t bodyBytesSent() const;
  // The largest chunk of a stored body the server held in memory at once:
  // what serving a file costs, whatever its size.
  std::size_t largestBodyChunk() const;

  // Threads the server runs now (listener and connection workers), for tests
  // that count the process's threads.
  std::size_t threadCount() const;
  // Connections the server has accepted since it started.
  std::size_t connectionCount() const;
  // The most connections carrying a request at one time since it started:
  // each from its request's arrival (a held one all the while it is held)
  // until its answer is ready to go, or the connection ends without one.
  std::size_t mostConnectionsAtOnce() const;
  // The TLS handshakes completed since it started (nothing without https).
  TlsHandshakes tlsHandshakes() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace corvane::test
