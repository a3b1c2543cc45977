// The local test server on cpp-httplib. Every request goes through one
// dispatcher: record, basic-auth rules, faults, routes, files, then 404.
#include "tests/support/TestServer.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <limits>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>

#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

#include "platform/foundation/Base64.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/PeerAnswering.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/URLRequest.h"
#include "platform/foundation/URLSessionCore.h"
#include "tests/support/ServerText.h"
#include "tests/support/TestCertificates.h"

namespace corvane::test {

namespace {

bool pathMatches(const std::string& pattern, const ServerRequest& r) {
  if (pattern.empty()) return true;
  if (pattern.back() == '*') return r.path.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
  return pattern == r.path || (!r.resource.empty() && pattern == r.resource);
}

bool methodMatches(const std::string& pattern, const ServerRequest& r) {
  return pattern.empty() || pattern == r.apiMethod();
}

// Calls back with every accepted connection socket of the server on localPort
// (its peer's port too); the listening socket has no peer and is skipped.
template <class Visit>
void forEachConnectionSocket(int localPort, Visit visit) {
  // Lists the process's own open descriptors through Linux's /proc. The one opendir uses is in the
  // list too, but it is no socket, so getsockname fails on it and the loop goes on.
  DIR* dir = opendir("/proc/self/fd");
  if (!dir) return;
  while (dirent* e = readdir(dir)) {
    if (!std::isdigit(static_cast<unsigned char>(e->d_name[0]))) continue;
    int fd = std::atoi(e->d_name);
    sockaddr_in local{}, peer{};
    socklen_t ll = sizeof local, pl = sizeof peer;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &ll) != 0) continue;
    // An accepted socket shares the listening socket's local port, while a client in this same
    // process has that port as its peer port, so this test picks the server's ends.
    if (local.sin_family != AF_INET || ntohs(local.sin_port) != localPort) continue;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &pl) != 0) continue;
    if (!visit(fd, ntohs(peer.sin_port))) break;
  }
  closedir(dir);
}

// The connection socket of the request, found by its two ports, so that a
// fault can end the connection without an answer.
int connectionSocket(int localPort, int remotePort) {
  // Stays -1 when no descriptor has this pair of ports, for example because the connection is
  // closed already; dropConnection then does nothing.
  int found = -1;
  forEachConnectionSocket(localPort, [&](int fd, int peerPort) {
    if (peerPort != remotePort) return true;
    found = fd;
    return false;
  });
  return found;
}

// The server's real-clock limits are far above anything a test waits for:
// on a busy machine a client may take seconds to send its request, and a
// connection ended by the server's own time-out would fail a correct client.
constexpr time_t kSocketTimeoutSeconds = 120;
// Enough for every connection a test opens at once, even when the accept
// loop is slow to run.
constexpr int kListenBacklog = 1024;

// This connection's request arrived and its answer is not yet written.
thread_local bool tCarrying = false;

// The TLS handshakes a server completed.
struct HandshakeCounts {
  // Atomic because handshakes finish on the connections' own threads while the test reads the
  // counts through tlsHandshakes().
  std::atomic<std::size_t> full{0};
  std::atomic<std::size_t> resumed{0};
};
// This thread's connection (numbered from 1 in accept order) and the
// requests that arrived on it so far.
thread_local std::uint64_t tConnection = 0;
// Raised by preRoute, so the first request on a connection reads 1. It needs no reset: a new
// connection runs on a new thread, where the value starts at 0 again.
thread_local std::uint64_t tRequestsOnConnection = 0;
// How this thread's connection shook hands ("" for none); the handshake runs
// on the connection's own thread.
thread_local const char* tHandshake = "";

// One thread per connection, joined on shutdown: an idle server keeps no
// worker threads, and a held answer never keeps another request waiting.
class ConnectionThreads : public httplib::TaskQueue {
 public:
  ConnectionThreads(std::atomic<std::size_t>& live, std::atomic<std::size_t>& accepted,
                    std::atomic<std::size_t>& carrying)
      : live_(live), accepted_(accepted), carrying_(carrying) {}
  // May follow an earlier shutdown(); the second call finds an empty map and joins nothing.
  ~ConnectionThreads() override { shutdown(); }

  // Called once for each accepted connection.
  void enqueue(std::function<void()> fn) override {
    ++accepted_;
    // Joins the threads that ended since the last connection, so their handles do not pile up. It
    // runs before the lock below because reap() takes the same mutex, which is not recursive.
    reap();
    std::lock_guard<std::mutex> lock(mu_);
    std::uint64_t id = next_++;
    // Raised before the thread exists, so that the thread's own decrement cannot come first and
    // wrap the unsigned count.
    ++live_;
    // The thread starts while the lock is held, so a connection that ends at once cannot put its
    // id in finished_ before its handle is in threads_.
    threads_.emplace(id, std::thread([this, id, fn = std::move(fn)] {
      tConnection = id + 1;
      fn();
      // A connection that ended before its answer was written carries none.
      if (std::exchange(tCarrying, false)) --carrying_;
      // A thread cannot join itself, so it leaves its id for reap() to pick up.
      std::lock_guard<std::mutex> l(mu_);
      finished_.push_back(id);
      --live_;
    }));
  }

  // Takes the threads out under the lock and joins them outside it: an ending thread needs the
  // mutex to report its id, so a join with the mutex held would wait for ever.
  void shutdown() override {
    std::map<std::uint64_t, std::thread> all;
    {
      std::lock_guard<std::mutex> lock(mu_);
      all.swap(threads_);
      finished_.clear();
    }
    for (auto& [id, t] : all) t.join();
  }

 private:
  void reap() {
    std::vector<std::thread> done;
    {
      std::lock_guard<std::mutex> lock(mu_);
      for (auto id : finished_) {
        auto it = threads_.find(id);
        // shutdown() may have taken the handle already; a thread that ends after that swap still
        // adds its id to the list.
        if (it == threads_.end()) continue;
        done.push_back(std::move(it->second));
        threads_.erase(it);
      }
      finished_.clear();
    }
    for (auto& t : done) t.join();
  }

  std::atomic<std::size_t>& live_;
  std::atomic<std::size_t>& accepted_;
  std::atomic<std::size_t>& carrying_;
  std::mutex mu_;
  std::uint64_t next_ = 0;
  std::map<std::uint64_t, std::thread> threads_;
  std::vector<std::uint64_t> finished_;
};

// Headers as the client sent them; the dispatcher hides some from the
// library (see preRoute) and reads the originals back here.
thread_local httplib::Headers tOriginalHeaders;
thread_local std::chrono::steady_clock::time_point tArrived;
// The request this connection's thread works on: none while it holds an
// answer back on purpose (a hold, a fault that gives no answer).
thread_local std::optional<ns::PeerAnswering> tAnswering;

// Holds the request's answer back: the virtual clock may meanwhile move to
// the client's time-out, which it does not while a request is answered.
template <class Wait>
auto holdingBack(Wait wait) {
  // Remembers whether the thread was answering, so that a wait begun without that mark does not
  // leave one behind.
  const bool answering = tAnswering.has_value();
  tAnswering.reset();
  auto result = wait();
  if (answering) tAnswering.emplace();
  return result;
}

// Formats a time as an HTTP date: 0 gives "Thu, 01 Jan 1970 00:00:00 GMT" in the C locale.
// gmtime_r fills the caller's own struct, so two threads can format dates at once.
std::string httpDate(std::time_t t) {
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[64];
  std::strftime(buf, sizeof buf, "%a, %d %b %Y %H:%M:%S GMT", &tm);
  return buf;
}

ns::Data toData(const std::string& s) { return ns::Data(s.begin(), s.end()); }

// Both ends are inclusive offsets and mean something for Part alone: first 0 and last 9 are ten
// bytes.
struct FileRange {
  enum Kind { Whole, Part, Unsatisfiable } kind = Whole;
  std::size_t first = 0, last = 0;
};

// A single byte range of a Range header; several ranges or a form we do not
// read give the whole file, as the header may be ignored.
FileRange parseRange(const std::string& header, std::size_t size) {
  FileRange r;
  std::string v = header;
  v.erase(std::remove_if(v.begin(), v.end(), [](unsigned char c) { return std::isspace(c); }),
          v.end());
  if (v.rfind("bytes=", 0) != 0) return r;
  v = v.substr(6);
  if (v.find(',') != std::string::npos) return r;
  auto dash = v.find('-');
  if (dash == std::string::npos) return r;
  std::string a = v.substr(0, dash), b = v.substr(dash + 1);
  auto digits = [](const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
  };
  // Suffix form, the last n bytes: "bytes=-3" of a 10-byte file gives 7 to 9, and "bytes=-50"
  // gives 0 to 9, still as Part. A count of 0 or an empty file leaves no byte to send and is
  // unsatisfiable.
  if (a.empty()) {
    if (!digits(b)) return r;
    std::size_t n = std::stoull(b);
    if (n == 0 || size == 0) return {FileRange::Unsatisfiable};
    r.kind = FileRange::Part;
    r.first = n >= size ? 0 : size - n;
    r.last = size - 1;
    return r;
  }
  // From here the first position is given: "bytes=4-" of 10 bytes gives 4 to 9, and "bytes=2-100"
  // is clipped to 2 to 9.
  if (!digits(a) || (!b.empty() && !digits(b))) return r;
  std::size_t first = std::stoull(a);
  std::size_t last = b.empty() ? (size ? size - 1 : 0) : std::stoull(b);
  // A range that runs backwards, such as "bytes=5-3", counts as unreadable and gives the whole
  // file.
  if (!b.empty() && last < first) return r;
  // For 10 bytes, "bytes=10-" starts past the end. An empty file leaves here too, so size - 1
  // below cannot wrap around.
  if (first >= size) return {FileRange::Unsatisfiable};
  r.kind = FileRange::Part;
  r.first = first;
  r.last = std::min(last, size - 1);
  return r;
}

}  // namespace

// --- ServerRequest / ServerResponse ----------------------------------------

bool ServerRequest::hasQuery(std::string_view key) const {
  // Tells a key sent without a value from a key not sent at all; queryValue gives an empty string
  // for both.
  return std::any_of(query.begin(), query.end(), [&](const auto& p) { return p.first == key; });
}

std::string ServerRequest::queryValue(std::string_view key) const {
  for (const auto& [k, v] : query)
    if (k == key) return v;
  return {};
}

// Names are compared without case, and the first match wins. An absent header and an empty one
// both give an empty string; hasHeader tells them apart.
std::string ServerRequest::header(std::string_view name) const {
  for (const auto& [k, v] : headers)
    if (ns::equalsIgnoringCase(k, name)) return v;
  return {};
}

bool ServerRequest::hasHeader(std::string_view name) const {
  return std::any_of(headers.begin(), headers.end(),
                     [&](const auto& p) { return ns::equalsIgnoringCase(p.first, name); });
}

// Parses the body anew at each call. For a route whose body goes into a file, body holds just the
// recorded head, so the form is read from that head alone.
QueryList ServerRequest::form() const { return text::parseQuery(body); }

std::string ServerRequest::formValue(std::string_view key) const {
  for (const auto& [k, v] : form())
    if (k == key) return v;
  return {};
}

// Removes all headers of that name, in whatever case, before adding the new one, so the last value
// set wins and the name does not go out twice.
void ServerResponse::setHeader(std::string name, std::string value) {
  headers.erase(std::remove_if(headers.begin(), headers.end(),
                               [&](const auto& p) { return ns::equalsIgnoringCase(p.first, name); }),
                headers.end());
  headers.emplace_back(std::move(name), std::move(value));
}

std::string ServerResponse::header(std::string_view name) const {
  for (const auto& [k, v] : headers)
    if (ns::equalsIgnoringCase(k, name)) return v;
  return {};
}

void ServerResponse::json(const ns::Value& value, int st) { jsonText(text::toJSON(value), st); }

void ServerResponse::jsonText(std::string t, int st) {
  status = st;
  // emit prefers stored content to the text in body; without this, a handler that called stored()
  // first would still send the old bytes.
  content = nullptr;
  body = std::move(t);
  setHeader("Content-Type", "application/json; charset=utf-8");
}

void ServerResponse::bytes(std::string data, std::string contentType, int st) {
  status = st;
  content = nullptr;
  body = std::move(data);
  setHeader("Content-Type", std::move(contentType));
}

void ServerResponse::text(std::string t, std::string contentType, int st) {
  bytes(std::move(t), std::move(contentType), st);
}

void ServerResponse::portalPage(int st) {
  text("<!DOCTYPE html><html><head><title>Sign in to the network</title></head>"
       "<body><form action=\"/login\"><input name=\"user\"></form></body></html>",
       "text/html; charset=utf-8", st);
}

// Answers with a slice of stored content, cut to what exists: for 10 bytes, offset 8 and length 5
// give 2 bytes, and offset 12 gives none. The length is cut after the offset, so the subtraction
// cannot wrap. A null content gives an empty body.
void ServerResponse::stored(ContentRef c, std::uint64_t offset, std::uint64_t length, std::string contentType,
                            int st) {
  status = st;
  body.clear();
  const std::uint64_t size = c ? c->size() : 0;
  contentOffset = std::min(offset, size);
  contentLength = std::min(length, size - contentOffset);
  content = std::move(c);
  setHeader("Content-Type", std::move(contentType));
}

void ServerResponse::error(int st, long errcode, std::string errmsg, ns::Value detail,
                           std::string causemsg) {
  ns::Dictionary d;
  d.set("errcode", ns::Value(static_cast<long long>(errcode)));
  // Has to copy errmsg before the next line moves it away.
  if (causemsg.empty()) causemsg = errmsg;
  d.set("errmsg", ns::Value(std::move(errmsg)));
  d.set("detail", detail.isNil() ? ns::Value(ns::Dictionary{}) : std::move(detail));
  d.set("causemsg", ns::Value(std::move(causemsg)));
  json(ns::Value(std::move(d)), st);
}

// Answers for a hosted file with 200, 206 or 416. The tag and date are set first and stay in all
// three, since stored() and error() replace just the Content-Type.
void serveFile(const ServerRequest& request, ServerResponse& response, const HostedFile& file) {
  response.setHeader("ETag", file.etag);
  response.setHeader("Last-Modified", file.lastModified);
  response.setHeader("Accept-Ranges", "bytes");
  const std::size_t size = file.content ? static_cast<std::size_t>(file.content->size()) : 0;
  std::string range = request.header("Range");
  std::string ifRange = request.header("If-Range");
  // With If-Range the part goes out while the client's copy is still current. When its tag or date
  // differs from the file's, the Range is ignored and the whole new version goes out with 200.
  bool honour = !range.empty() && (ifRange.empty() || ifRange == file.etag || ifRange == file.lastModified);
  FileRange r = honour ? parseRange(range, size) : FileRange{};
  switch (r.kind) {
    case FileRange::Whole:
      response.stored(file.content, 0, size, file.contentType, 200);
      break;
    case FileRange::Part:
      // Both ends count, hence the + 1: 7 to 9 of 10 bytes sends 3 bytes and the header "bytes
      // 7-9/10".
      response.stored(file.content, r.first, r.last - r.first + 1, file.contentType, 206);
      response.setHeader("Content-Range", "bytes " + std::to_string(r.first) + "-" +
                                              std::to_string(r.last) + "/" + std::to_string(size));
      break;
    case FileRange::Unsatisfiable:
      response.error(416, 416000, "Requested range not satisfiable");
      response.setHeader("Content-Range", "bytes */" + std::to_string(size));
      break;
  }
}

// --- Hold state -------------------------------------------------------------

struct TestServer::Hold::State {
  // What a Hold in the test shares with the connection threads it stops. The pattern, afterBytes
  // and only are set before the server can see the state and are read without mu; the flags and
  // counts below are for use under it.
  std::string resource, method;
  std::optional<std::size_t> afterBytes;
  std::function<bool(const ServerRequest&)> only;
  mutable std::mutex mu;
  mutable std::condition_variable cv;
  // The three flags go from false to true and not back, so a used hold cannot be armed again.
  // dropped and serverStopping win over released.
  bool released = false;
  bool dropped = false;
  bool serverStopping = false;
  // Requests that ever reached this hold; it does not go down, unlike waiting, which counts those
  // held now.
  std::size_t caught = 0;
  std::size_t waiting = 0;

  // Waits until the answer may go on; false when it must be dropped.
  bool wait() {
    {
      std::lock_guard<std::mutex> lock(mu);
      ++caught;
      ++waiting;
      cv.notify_all();
    }
    ns::RunLoop::wakeUp();
    bool goesOn;
    {
      std::unique_lock<std::mutex> lock(mu);
      holdingBack([&] {
        // The flags are read in the predicate, so a hold released just before this line lets the
        // request through without a wait.
        cv.wait(lock, [&] { return released || dropped || serverStopping; });
        return true;
      });
      --waiting;
      goesOn = !(dropped || serverStopping);
    }
    ns::RunLoop::wakeUp();
    return goesOn;
  }
  // Sets the flag chosen by a pointer to member and wakes both kinds of waiters on cv: the held
  // requests and a test in waitUntilHeld.
  void set(bool State::*flag) {
    std::lock_guard<std::mutex> lock(mu);
    this->*flag = true;
    cv.notify_all();
  }
};

TestServer::Hold::Hold() = default;
TestServer::Hold::Hold(std::shared_ptr<State> s) : state_(std::move(s)) {}
// A moved-from Hold has no state, so its destructor releases nothing.
TestServer::Hold::Hold(Hold&&) noexcept = default;
TestServer::Hold& TestServer::Hold::operator=(Hold&& o) noexcept {
  if (this != &o) {
    // Lets go what this Hold still holds before it takes the other state; otherwise those requests
    // would wait until the server stops.
    release();
    state_ = std::move(o.state_);
  }
  return *this;
}
TestServer::Hold::~Hold() { release(); }

void TestServer::Hold::release() {
  if (state_) state_->set(&State::released);
}

// Ends the held requests without a full answer: wait() returns false, and its caller shuts the
// connection down or breaks off the body.
void TestServer::Hold::drop() {
  if (state_) state_->set(&State::dropped);
}

std::size_t TestServer::Hold::heldCount() const {
  if (!state_) return 0;
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->waiting;
}

// Goes by the requests caught since the hold was made, so it succeeds even when some were let go
// again. The bound applies to two waits in turn, first for the requests and then for the network
// engine, so a call may take longer than one bound.
bool TestServer::Hold::waitUntilHeld(std::size_t n, std::chrono::milliseconds bound) const {
  if (!state_) return false;
  {
    std::unique_lock<std::mutex> lock(state_->mu);
    if (!state_->cv.wait_for(lock, bound, [&] { return state_->caught >= n; })) return false;
  }
  // The client's transfer may not have reported its last bytes sent yet; that
  // report restarts its time-out, so a test that moves the clock on now would
  // race it.
  return ns::detail::NetworkEngine::shared().settle(bound);
}

// For a test on the main thread that must keep its run loop turning: a helper thread does the
// waiting while the run loop here goes on until it reports. held needs no atomic, because it is
// read after the join.
bool TestServer::Hold::runMainUntilHeld(std::size_t n, std::chrono::milliseconds bound) const {
  std::atomic<bool> done{false};
  std::atomic<bool> givenUp{false};
  bool held = false;
  // The waker looks in slices so that a run loop that throws (the watchdog's
  // report) can end it and join it before the report goes on.
  std::thread waker([&] {
    const auto until = std::chrono::steady_clock::now() + bound;
    while (!givenUp.load()) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      // With a bound of 120 ms the waits are about 50, 50 and 20 ms; between them the thread looks
      // at givenUp.
      if (waitUntilHeld(n, std::min(left, std::chrono::milliseconds(50)))) {
        held = true;
        break;
      }
    }
    // Set before the block is queued: the other way round, the run loop could wake, find done
    // still false and sleep again.
    done = true;
    // Any main-queue block ends the run loop's sleep.
    ns::DispatchQueue::main()->async([] {});
  });
  try {
    ns::RunLoop::main().runUntil([&] { return done.load(); });
  } catch (...) {
    // The thread uses locals of this function, and a joinable std::thread must not be destroyed,
    // so it is joined before the exception leaves.
    givenUp = true;
    waker.join();
    throw;
  }
  waker.join();
  return held;
}

// --- The server -------------------------------------------------------------

struct TestServer::Impl {
  // A fault found by resource and method patterns, as opposed to RouteFault below, which is tied
  // to a row of the route table. matchingFault looks for one kind at a time, so faults of
  // different kinds can act on the same request.
  struct Fault {
    enum Kind { Drop, Fail, Slow, Cut, CutRequest } kind = Drop;
    std::string resource, method;
    int status = 0;
    ns::Value body;
    std::string contentType;  // Fail with a text body: its type ("" for text/plain)
    std::size_t chunk = 0;  // Slow: bytes a chunk; Cut, CutRequest: bytes before the cut
    std::chrono::milliseconds interval{0};
  };
  struct AuthRule {
    // path is a full path, a resource, or a prefix when it ends in a slash; expected is the base64
    // text a client has to send after "Basic".
    std::string path, expected, realm;
  };
  // The answer's way out: whole, or through a provider that can pause.
  struct Pacing {
    std::shared_ptr<Hold::State> hold;
    std::size_t holdAfter = 0;
    // Bytes a write, with a pause of interval between writes; 0 means no such pacing.
    std::size_t chunk = 0;
    std::chrono::milliseconds interval{0};
    std::optional<std::size_t> cutAfter;
  };

  TestServerOptions options;
  std::unique_ptr<httplib::Server> server;
  std::thread listener;
  std::atomic<bool> listenerDone{false};
  std::atomic<std::size_t> liveConnections{0};
  std::atomic<std::size_t> acceptedConnections{0};
  // Connections carrying a request (from its arrival until its answer is
  // ready to go), and the most at one time.
  std::atomic<std::size_t> carrying{0};
  std::atomic<std::size_t> mostCarrying{0};
  HandshakeCounts handshakes;
  int port = 0;
  int listeningSocket = -1;

  // Guards what the test and the connection threads share below. Where a hold's own mutex is
  // needed too, this one is taken first, as in matchingHold and stop(); the other order could
  // deadlock.
  mutable std::mutex mu;
  mutable std::condition_variable recordedCv;
  // Signalled by stop() and clearFaults(). It wakes pauses between chunks and answers withheld by
  // a fault, whose predicates then look again.
  std::condition_variable stopCv;
  bool stopping = false;
  std::vector<ServerRequest> recorded;
  // Number of the last recorded request. clearRequests() does not reset it, so a number names one
  // request for the server's whole life.
  std::uint64_t sequence = 0;
  // Keyed by resource or path and API method; the entry with an empty method serves the methods
  // without one of their own.
  std::map<std::pair<std::string, std::string>, Handler> resourceRoutes, pathRoutes;
  std::map<std::string, HostedFile, std::less<>> files;
  std::uint64_t fileVersion = 0;
  std::time_t lastFileDate = 0;
  std::vector<AuthRule> authRules;
  std::vector<Fault> faults;
  struct RouteFault {
    RouteRule route;
    AnswerFault fault;
    std::function<bool(const ServerRequest&)> only;
  };
  std::vector<RouteFault> routeFaults;
  // Weak, so that a Hold the test has destroyed does not stay alive here; matchingHold removes the
  // expired entries.
  std::vector<std::weak_ptr<Hold::State>> holds;
  RouteTable routes;
  bool strict = false;
  std::string serverVersion;
  std::vector<Violation> violations;
  std::vector<ServerRequest> unexpected;
  std::vector<std::pair<std::string, std::string>> expectedUnrouted;
  std::vector<std::function<void(const ServerRequest&, const ServerResponse&)>> observers;
  std::map<std::uint64_t, std::uint64_t> sentBytes;  // sequence → body bytes written
  std::uint64_t sentTotal = 0;
  // The largest piece of stored content read into memory for one write; bodies sent from memory
  // are not measured.
  std::size_t largestChunk = 0;
  std::vector<std::pair<std::string, std::string>> streamedBodies;

  explicit Impl(TestServerOptions o) : options(std::move(o)) {
    // Read before the table is moved out. An empty table makes the server strict too, since its
    // presence is what counts.
    strict = options.routes.has_value();
    if (options.routes) routes = std::move(*options.routes);
    // Moving the value out leaves the optional engaged, so it is emptied by hand.
    options.routes.reset();
    serverVersion = options.serverVersion;
  }

  void addFault(Fault f) {
    std::lock_guard<std::mutex> lock(mu);
    faults.push_back(std::move(f));
  }

  void addCut(Fault::Kind kind, std::string resource, std::string method, std::size_t bytes) {
    Fault f;
    f.kind = kind;
    f.resource = std::move(resource);
    f.method = std::move(method);
    f.chunk = bytes;
    addFault(std::move(f));
  }

  // Gives the path without the server's prefix, or an empty string when it is not under it. With
  // the prefix "/api", "/api/users" gives "/users", while "/apix/users" and "/api" itself give
  // nothing, because a slash must follow the prefix. Without a prefix the whole path is the
  // resource.
  std::string resourceOf(const std::string& path) const {
    const std::string& p = options.prefix;
    if (p.empty()) return path;
    if (path.size() > p.size() && path.compare(0, p.size(), p) == 0 && path[p.size()] == '/')
      return path.substr(p.size());
    return {};
  }

  // Joins the library's request with the thread-local values preRoute left, so it must run on the
  // connection's own thread. The headers are the originals, including those hidden from the
  // library.
  ServerRequest makeRequest(const httplib::Request& req) {
    ServerRequest r;
    r.httpMethod = req.method;
    r.target = req.target;
    r.path = text::collapseSlashes(req.path);
    r.resource = resourceOf(r.path);
    auto q = req.target.find('?');
    if (q != std::string::npos) r.query = text::parseQuery(req.target.substr(q + 1));
    for (const auto& [k, v] : tOriginalHeaders) r.headers.emplace_back(k, v);
    r.https = options.https;
    r.arrived = tArrived;
    r.connection = tConnection;
    r.onConnection = tRequestsOnConnection;
    r.tlsHandshake = tHandshake;
    return r;
  }

  void takeBody(ServerRequest& r, std::string body) {
    r.body = std::move(body);
    r.bodySize = r.body.size();
    r.json = text::parseJSON(r.body);
  }

  bool receivesBodyInFile(const ServerRequest& r) {
    std::lock_guard<std::mutex> lock(mu);
    return std::any_of(streamedBodies.begin(), streamedBodies.end(), [&](const auto& pattern) {
      return pathMatches(pattern.first, r) && methodMatches(pattern.second, r);
    });
  }

  // Reads the body as it arrives: into a file for the routes that take it
  // so, else into memory.
  void dispatchReading(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
    ServerRequest r = makeRequest(req);
    if (!receivesBodyInFile(r)) {
      std::string body;
      const bool whole = reader([&body](const char* data, std::size_t n) {
        body.append(data, n);
        return true;
      });
      takeBody(r, std::move(body));
      if (!whole) {
        // The client broke off (or the server is stopping) half way through
        // the body: no route may judge or answer what never arrived whole.
        record(r);
        // Shuts the socket down first, so the 500 set for the library has no way to the client.
        dropConnection(req);
        res.status = 500;
        return;
      }
      return handle(req, res, r);
    }
    StoredContent::Writer writer;
    std::string head;
    const auto cut = matchingFault(r, Fault::CutRequest);
    bool wasCut = false;
    const bool read = reader([&](const char* data, std::size_t n) {
      // With a cut at 100 bytes and pieces of 64, the first passes and the second is trimmed to
      // 36, after which false ends the reading. A body of exactly 100 bytes is not cut.
      if (cut && writer.size() + n > cut->chunk) {
        n = static_cast<std::size_t>(cut->chunk - writer.size());
        wasCut = true;
      }
      // Keeps the start of the body, at most kRecordedBodyHead bytes, so the record can show it
      // without the file.
      if (head.size() < ServerRequest::kRecordedBodyHead)
        head.append(data, std::min(n, ServerRequest::kRecordedBodyHead - head.size()));
      return writer.append(data, n) && !wasCut;
    });
    r.bodyContent = writer.finish();
    r.body = std::move(head);
    r.bodySize = writer.size();
    r.bodyInFile = true;
    if (r.bodyContent) r.bodySha256 = writer.sha256();
    if (wasCut) {
      // The route never sees a body that did not arrive whole.
      r.bodyContent = nullptr;
      record(r);
      dropConnection(req);
      res.status = 500;
      return;
    }
    // The file could not be written or the body did not arrive whole; either way the route does
    // not run.
    if (!read || !r.bodyContent) {
      record(r);
      ServerResponse out;
      out.error(500, 500000, "The request body could not be stored");
      return emit(r, out, res, {});
    }
    handle(req, res, r);
  }

  void record(ServerRequest& r) {
    {
      std::lock_guard<std::mutex> lock(mu);
      // Numbers the caller's request too, not just the copy in the record: countSent and
      // noteEmptyAnswer later find the request by this number, so record() has to run before
      // emit().
      r.sequence = ++sequence;
      recorded.push_back(r);
      // The record keeps what describes a body in a file, not the file.
      recorded.back().bodyContent = nullptr;
      recordedCv.notify_all();
    }
    // A test may be spinning the main run loop for this request.
    ns::RunLoop::wakeUp();
  }

  std::shared_ptr<Hold::State> matchingHold(const ServerRequest& r) {
    std::lock_guard<std::mutex> lock(mu);
    // Of the holds still in force the oldest wins, whereas the newest fault does. The filter
    // only() runs with mu held, so it must not call a method of this server that takes the mutex
    // again.
    for (auto it = holds.begin(); it != holds.end();) {
      auto s = it->lock();
      if (!s) {
        it = holds.erase(it);
        continue;
      }
      bool done;
      {
        std::lock_guard<std::mutex> l(s->mu);
        done = s->released || s->dropped;
      }
      if (!done && pathMatches(s->resource, r) && methodMatches(s->method, r) && (!s->only || s->only(r))) return s;
      ++it;
    }
    return nullptr;
  }

  // Needs mu held by the caller. A request without a row in the route table gets no fault; of
  // several faults for the same row, the one added last whose filter agrees wins.
  std::optional<AnswerFault> routeFaultLocked(const ServerRequest& r) const {
    if (routeFaults.empty()) return std::nullopt;
    const RouteRule* row = routes.find(r);
    if (!row) return std::nullopt;
    for (auto it = routeFaults.rbegin(); it != routeFaults.rend(); ++it)
      if (sameRoute(it->route, *row) && (!it->only || it->only(r))) return it->fault;
    return std::nullopt;
  }

  std::optional<AnswerFault> routeFault(const ServerRequest& r) const {
    std::lock_guard<std::mutex> lock(mu);
    return routeFaultLocked(r);
  }

  // Waits while the request's route is faulted to give no answer.
  void withholdAnswer(const ServerRequest& r) {
    std::unique_lock<std::mutex> lock(mu);
    holdingBack([&] {
      // Looks the fault up again after a signal, so the wait ends once clearFaults() has removed
      // it or the server stops.
      stopCv.wait(lock, [&] { return stopping || routeFaultLocked(r) != AnswerFault::NoAnswer; });
      return true;
    });
  }

  // The answer a fault gives in place of the route's; false for the faults
  // that change the route's own answer.
  static bool answerInPlace(AnswerFault fault, ServerResponse& out) {
    // Two of these put an error object under status 200, so a client that looks at the status
    // alone takes them for success.
    switch (fault) {
      case AnswerFault::ErrcodeWithOK: out.error(200, 500001, "server busy"); return true;
      case AnswerFault::EmptyObject: out.json(ns::Value(ns::Dictionary{})); return true;
      case AnswerFault::XmlError:
        out.text("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Error><Code>InternalError</Code>"
                 "<Message>We encountered an internal error. Please try again.</Message></Error>\n",
                 "application/xml");
        return true;
      case AnswerFault::HtmlPage: out.portalPage(); return true;
      case AnswerFault::EmptyBody: out.bytes({}, "application/json"); return true;
      case AnswerFault::AlreadyComplete: out.error(403, 403014, "the file is complete already"); return true;
      case AnswerFault::NoSuchFile: out.error(404, 404006, "file not exist"); return true;
      case AnswerFault::NoSuchFileWithOK: out.error(200, 404006, "file not exist"); return true;
      case AnswerFault::Status500: out.error(500, 500000, "internal error"); return true;
      // Faults such as WithoutETag and CutMidway end here; handle() lets the route answer and then
      // changes the result.
      default: return false;
    }
  }

  // 200 and a body that goes on until the client stops reading (or the
  // server has sent kEndlessAnswerBytes, or stops): the start of a JSON
  // object whose text never closes, so no reader can take it before its end.
  void emitEndless(const ServerRequest& r, httplib::Response& res) {
    res.status = 200;
    // Copied out, since the provider runs after this method has returned and r may be gone by
    // then.
    const std::uint64_t sequence = r.sequence;
    auto filler = std::make_shared<const std::string>(64 * 1024, 'x');
    res.set_chunked_content_provider(
        "application/json", [this, filler, sequence, sent = std::uint64_t{0}](std::size_t, httplib::DataSink& sink) mutable {
          {
            std::lock_guard<std::mutex> lock(mu);
            if (stopping) return false;
          }
          // Returning false breaks the answer off without the closing chunk, so the client cannot
          // take it for complete.
          if (sent >= kEndlessAnswerBytes) return false;
          std::string_view chunk(*filler);
          static constexpr std::string_view kHead = "{\"padding\":\"";
          // The first call sends the 12 bytes of the head and then a filler piece, 65,548 bytes
          // together; later calls send 65,536.
          if (sent == 0) {
            if (!sink.write(kHead.data(), kHead.size())) return false;
            countSent(sequence, kHead.size());
            sent += kHead.size();
          }
          countSent(sequence, chunk.size());
          if (!sink.write(chunk.data(), chunk.size())) {
            uncountSent(sequence, chunk.size());
            return false;
          }
          sent += chunk.size();
          ns::ActivityToken::noteProgress();
          return true;
        });
  }

  std::optional<Fault> matchingFault(const ServerRequest& r, Fault::Kind kind) {
    std::lock_guard<std::mutex> lock(mu);
    // Walks from the end, so a later fault hides an earlier one of the same kind. The copy
    // returned stays valid when the test clears its faults.
    for (auto it = faults.rbegin(); it != faults.rend(); ++it)
      if (it->kind == kind && pathMatches(it->resource, r) && methodMatches(it->method, r)) return *it;
    return std::nullopt;
  }

  const AuthRule* authRuleFor(const ServerRequest& r) {
    std::lock_guard<std::mutex> lock(mu);
    for (const auto& rule : authRules) {
      // A rule path ending in a slash covers what lies below it: "/files/" covers "/files/a" but
      // not "/files". Without the slash, the path or the resource must be equal. The first rule
      // that fits decides.
      bool under = rule.path.back() == '/' && r.path.rfind(rule.path, 0) == 0;
      if (under || rule.path == r.path || (!r.resource.empty() && rule.path == r.resource)) return &rule;
    }
    return nullptr;
  }

  // The route, a hosted file, or the error a server gives for an API it does
  // not offer.
  // `declared`: a fault or a hold of the test caught the request, so an
  // answer of 404 is no surprise.
  void route(const ServerRequest& r, ServerResponse& out, bool declared) {
    // Handler and file are copied under the lock and used after it, so a handler may call the
    // server's methods and the test may remove the route while it runs.
    Handler h;
    std::optional<HostedFile> file;
    {
      std::lock_guard<std::mutex> lock(mu);
      const std::string method = r.apiMethod();
      // The entry for the request's own API method goes before the one for any method. An empty
      // key stands for a path outside the prefix and finds nothing.
      auto find = [&](const auto& table, const std::string& key) -> Handler {
        if (key.empty()) return {};
        if (auto it = table.find({key, method}); it != table.end()) return it->second;
        if (auto it = table.find({key, std::string()}); it != table.end()) return it->second;
        return {};
      };
      // Resources are tried before full paths, and both before hosted files, so a handler on the
      // same path hides a file.
      h = find(resourceRoutes, r.resource);
      if (!h) h = find(pathRoutes, r.path);
      if (!h) {
        if (auto it = files.find(r.path); it != files.end()) file = it->second;
      }
    }
    if (h) {
      h(r, out);
    } else if (file) {
      if (r.httpMethod == "GET" || r.httpMethod == "HEAD")
        serveFile(r, out, *file);
      else
        out.error(405, 405000, "Method not allowed");
    } else {
      out.error(404, 404001, "The API is not supported", {},
                "No resource " + r.path + " with method " + r.apiMethod());
      if (!declared) noteUnexpected(r);
    }
  }

  void noteUnexpected(const ServerRequest& r) {
    {
      // A request announced through expectUnrouted() is left out. The line on stderr appears when
      // the server is not to fail the test, as the destructor then reports nothing.
      std::lock_guard<std::mutex> lock(mu);
      for (const auto& [resource, method] : expectedUnrouted)
        if (pathMatches(resource, r) && methodMatches(method, r)) return;
      unexpected.push_back(r);
      if (!options.failTestOnViolation)
        std::fprintf(stderr, "%s: unexpected request %s %s\n", options.name.c_str(), r.httpMethod.c_str(),
                     r.path.c_str());
    }
    ns::RunLoop::wakeUp();
  }

  // Whether the test set up anything that answers the request.
  bool answeredByTest(const ServerRequest& r) {
    // Looks at handlers, faults and live holds but not at hosted files, which ruleProblemsOf tests
    // by itself.
    std::lock_guard<std::mutex> lock(mu);
    const std::string method = r.apiMethod();
    for (const auto* table : {&resourceRoutes, &pathRoutes}) {
      const std::string& key = table == &resourceRoutes ? r.resource : r.path;
      if (!key.empty() && (table->count({key, method}) || table->count({key, std::string()}))) return true;
    }
    for (const Fault& f : faults)
      if (pathMatches(f.resource, r) && methodMatches(f.method, r)) return true;
    for (const auto& w : holds)
      if (auto h = w.lock(); h && pathMatches(h->resource, r) && methodMatches(h->method, r)) return true;
    return false;
  }

  // What is wrong with the request by its route's rule. A strict server
  // answers nothing without a rule but its hosted files.
  std::vector<std::string> ruleProblemsOf(const ServerRequest& r) {
    // The rule is copied out, so that ruleProblems runs without the lock.
    std::optional<RouteRule> rule;
    std::string version;
    bool isFile;
    {
      std::lock_guard<std::mutex> lock(mu);
      if (const RouteRule* found = routes.find(r)) rule = *found;
      version = serverVersion;
      isFile = files.count(r.path) > 0;
    }
    if (rule) return ruleProblems(*rule, r, version);
    // A strict server refuses a request the test set up an answer for without declaring a rule. A
    // request nobody set up passes here and gets the 404 of route() instead.
    if (strict && !isFile && answeredByTest(r))
      return {"no rule declared for " + (r.resource.empty() ? r.path : r.resource) + " method \"" + r.apiMethod() +
              "\" (CorvaneRoutes.cpp, or TestServer::declareRoute)"};
    return {};
  }

  void noteViolation(const ServerRequest& r, std::vector<std::string> problems) {
    {
      std::lock_guard<std::mutex> lock(mu);
      if (!options.failTestOnViolation) {
        for (const auto& p : problems)
          std::fprintf(stderr, "%s: %s %s refused: %s\n", options.name.c_str(), r.httpMethod.c_str(),
                       r.path.c_str(), p.c_str());
      }
      violations.push_back({r, std::move(problems)});
    }
    ns::RunLoop::wakeUp();
  }

  // The violations and unexpected requests nobody took, as one text.
  std::string unclaimed() {
    std::lock_guard<std::mutex> lock(mu);
    std::string text;
    for (const Violation& v : violations) {
      text += "  refused " + v.request.httpMethod + " " + v.request.path + " method \"" + v.request.apiMethod() + "\":";
      for (const auto& p : v.problems) text += "\n    " + p;
      text += "\n";
    }
    for (const ServerRequest& r : unexpected)
      text += "  unexpected " + r.httpMethod + " " + r.path + " method \"" + r.apiMethod() + "\" (404001)\n";
    return text;
  }

  void dropConnection(const httplib::Request& req) {
    // shutdown() and not close(), because the descriptor belongs to the library, which closes it
    // itself. Closing it here would free the number for another socket while the library still
    // uses it.
    int fd = connectionSocket(req.local_port, req.remote_port);
    if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
  }

  // Waits `interval` unless the server stops first; false when it stops.
  bool pause(std::chrono::milliseconds interval) {
    std::unique_lock<std::mutex> lock(mu);
    // wait_for returns the predicate's value, so a full interval without a stop gives true. A
    // signal from clearFaults() finds stopping false, and the wait goes on.
    return !stopCv.wait_for(lock, interval, [&] { return stopping; });
  }

  void countSent(std::uint64_t sequence, std::uint64_t n) {
    {
      std::lock_guard<std::mutex> lock(mu);
      sentBytes[sequence] += n;
      sentTotal += n;
    }
    ns::RunLoop::wakeUp();
  }

  // Takes back what was counted ahead of a write that then failed; it needs the same number as the
  // countSent before it, or the totals drift.
  void uncountSent(std::uint64_t sequence, std::uint64_t n) {
    std::lock_guard<std::mutex> lock(mu);
    sentBytes[sequence] -= n;
    sentTotal -= n;
  }

  // Marks the record of an answer of 200 "{}" or of 200 without a body.
  void noteEmptyAnswer(std::uint64_t sequence, const ServerResponse& out) {
    // An empty object may hold white space, so bodies of up to 16 bytes are parsed and "{ }"
    // counts as well as "{}". A longer body is ruled out without parsing.
    if (out.status != 200 || out.content || out.body.size() > 16) return;
    const bool noBody = out.body.empty();
    const ns::Value parsed = noBody ? ns::Value() : text::parseJSON(out.body);
    if (!noBody && (!parsed.isDictionary() || !parsed.dictionary().empty())) return;
    std::lock_guard<std::mutex> lock(mu);
    // Starts from the newest record, as the request is a recent one. If the test has cleared the
    // records meanwhile, nothing is marked.
    for (auto it = recorded.rbegin(); it != recorded.rend(); ++it)
      if (it->sequence == sequence) {
        (noBody ? it->answeredNoBody : it->answeredEmptyObject) = true;
        return;
      }
  }

  // Hands an answer to the library, either whole as res.body or through a provider that the
  // library calls for the next piece at a given offset. The pacing decides where that provider
  // waits, trims a piece or breaks off.
  void emit(const ServerRequest& r, const ServerResponse& out, httplib::Response& res, const Pacing& pacing) {
    const std::uint64_t sequence = r.sequence;
    noteEmptyAnswer(sequence, out);
    res.status = out.status;
    std::string contentType;
    for (const auto& [k, v] : out.headers) {
      // Kept aside because the type is set along with the body further down; adding it here as
      // well would send it twice.
      if (ns::equalsIgnoringCase(k, "Content-Type")) {
        contentType = v;
        continue;
      }
      if (ns::equalsIgnoringCase(k, "Content-Length")) continue;
      res.headers.emplace(k, v);
    }
    // An answer that runs on brings its own cut, so the pacing plays no part in it.
    if (out.runOn) return emitRunningOn(r, out, res, contentType);
    // An empty body has nothing to pace, and a provider of no bytes would
    // never finish the answer.
    if ((!out.content && !pacing.hold && pacing.chunk == 0 && !pacing.cutAfter && !out.keptUntilSent) ||
        out.bodySize() == 0) {
      res.body = out.body;
      // A HEAD answer sends no body, so nothing is counted for it.
      if (r.httpMethod != "HEAD") countSent(sequence, out.body.size());
      if (!contentType.empty()) res.set_header("Content-Type", contentType);
      return;
    }
    if (contentType.empty()) contentType = "application/octet-stream";
    // The body's bytes come from memory, or from the stored content one
    // chunk at a time into a buffer of the connection's own.
    auto text = out.content ? nullptr : std::make_shared<const std::string>(out.body);
    ContentRef stored = out.content;
    const std::uint64_t base = out.contentOffset;
    // The provider outlives this call, so it shares ownership of the text and takes the rest by
    // value; started and buffer live on between its calls. The last argument lets go of
    // keptUntilSent once the library is done with the answer.
    res.set_content_provider(
        static_cast<std::size_t>(out.bodySize()), contentType,
        [this, text, stored, base, buffer = std::string(), pacing, sequence, started = false](
            std::size_t offset, std::size_t length, httplib::DataSink& sink) mutable {
          std::size_t n = length;
          if (pacing.chunk) {
            // No pause before the first piece; the later ones wait, and a stopping server ends the
            // answer here.
            if (started && !pause(pacing.interval)) return false;
            n = std::min(n, pacing.chunk);
          }
          // Trims the piece so that an offset lands exactly on holdAfter, which the next line
          // tests for: with a hold at 100 and chunks of 64, the provider sends 64, then 36, then
          // waits at offset 100.
          if (pacing.hold && offset < pacing.holdAfter) n = std::min(n, pacing.holdAfter - offset);
          if (pacing.hold && offset == pacing.holdAfter && !pacing.hold->wait()) return false;
          if (pacing.cutAfter) {
            // Returning false at the cut ends the body short of the length its head promised,
            // which the client sees as a broken transfer.
            if (offset >= *pacing.cutAfter) return false;
            n = std::min(n, *pacing.cutAfter - offset);
          }
          started = true;
          const char* data;
          if (stored) {
            // Reads one chunk at most, so a large file need not be in memory as a whole.
            n = std::min(n, StoredContent::kChunkBytes);
            if (!stored->readInto(base + offset, n, buffer)) return false;
            noteChunk(buffer.size());
            data = buffer.data();
          } else {
            data = text->data() + offset;
          }
          return sendCounted(sequence, sink, data, n);
        },
        [kept = out.keptUntilSent](bool) mutable { kept.reset(); });
  }

  // Counted before the write: a client that has every byte may ask for the
  // count before the write returns here.
  bool sendCounted(std::uint64_t sequence, httplib::DataSink& sink, const char* data, std::size_t n) {
    countSent(sequence, n);
    if (sink.write(data, n)) return true;
    uncountSent(sequence, n);
    return false;
  }

  // The body's bytes, then filler, until the answer's own cut (RunOn).
  void emitRunningOn(const ServerRequest& r, const ServerResponse& out, httplib::Response& res,
                     std::string contentType) {
    if (contentType.empty()) contentType = "application/octet-stream";
    const std::uint64_t sequence = r.sequence;
    const ServerResponse::RunOn runOn = *out.runOn;
    auto text = out.content ? nullptr : std::make_shared<const std::string>(out.body);
    ContentRef stored = out.content;
    const std::uint64_t base = out.contentOffset, own = out.bodySize();
    auto filler = std::make_shared<const std::string>(StoredContent::kChunkBytes, 'z');
    auto produce = [this, text, stored, base, own, filler, runOn, sequence, buffer = std::string()](
                       std::uint64_t offset, httplib::DataSink& sink) mutable {
      {
        std::lock_guard<std::mutex> lock(mu);
        if (stopping) return false;
      }
      // Reached at the cut. Where the end of the connection marks the end of the body, this is an
      // ordinary finish; otherwise false breaks the answer off.
      if (offset >= runOn.cutAfter) {
        if (!runOn.closeDelimited) return false;
        sink.done();
        return true;
      }
      std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(runOn.cutAfter - offset, filler->size()));
      const char* data = filler->data();
      // The answer's own body goes first and the filler after it: with 10 bytes of its own and a
      // cut at 100, the first call sends 10 and the next 90 z's, if a chunk holds that many. The
      // trim keeps one piece from mixing both sources.
      if (offset < own) {
        n = static_cast<std::size_t>(std::min<std::uint64_t>(n, own - offset));
        if (stored) {
          if (!stored->readInto(base + offset, n, buffer)) return false;
          data = buffer.data();
          n = buffer.size();
        } else {
          data = text->data() + offset;
        }
      }
      if (!sendCounted(sequence, sink, data, n)) return false;
      ns::ActivityToken::noteProgress();
      return true;
    };
    // Three ways to frame the body: ended by closing the connection, sent under a length told in
    // the head, or sent in chunks.
    if (runOn.closeDelimited) {
      res.set_header("Connection", "close");
      res.set_content_provider(contentType, [produce](std::size_t offset, httplib::DataSink& sink) mutable {
        return produce(offset, sink);
      });
    } else if (runOn.toldLength) {
      res.set_content_provider(static_cast<std::size_t>(*runOn.toldLength), contentType,
                               [produce](std::size_t offset, std::size_t, httplib::DataSink& sink) mutable {
                                 return produce(offset, sink);
                               });
    } else {
      res.set_chunked_content_provider(contentType, [produce](std::size_t offset, httplib::DataSink& sink) mutable {
        return produce(offset, sink);
      });
    }
  }

  void noteChunk(std::size_t n) {
    std::lock_guard<std::mutex> lock(mu);
    largestChunk = std::max(largestChunk, n);
  }

  void dispatch(const httplib::Request& req, httplib::Response& res) {
    // Marks the thread as answering, for holdingBack. The local struct clears the mark on all ways
    // out, exceptions included, since the thread may go on to the connection's next request.
    tAnswering.emplace();
    struct Answered {
      ~Answered() { tAnswering.reset(); }
    } answered;
    ServerRequest r = makeRequest(req);
    takeBody(r, req.body);
    handle(req, res, r);
  }

  void handle(const httplib::Request& req, httplib::Response& res, ServerRequest& r) {
    // Recorded before any check, so requests that are refused, dropped or held appear in the
    // record as well.
    record(r);
    ServerResponse out;
    if (auto problems = ruleProblemsOf(r); !problems.empty()) {
      // Built before the list of problems is moved into noteViolation.
      std::string cause;
      for (const auto& p : problems) cause += (cause.empty() ? "" : "; ") + p;
      noteViolation(r, std::move(problems));
      out.error(400, kViolationErrcode, "The request breaks the route's rule", {}, cause);
      emit(r, out, res, {});
      return;
    }
    if (const AuthRule* rule = authRuleFor(r)) {
      // The scheme is compared without case, the credentials to the letter: "basic abc" passes
      // when "abc" is expected. A header without a space fails.
      std::string given = r.header("Authorization");
      auto sp = given.find(' ');
      bool ok = sp != std::string::npos && ns::equalsIgnoringCase(given.substr(0, sp), "Basic") &&
                given.substr(sp + 1) == rule->expected;
      if (!ok) {
        out.error(401, 401000, "Authentication required");
        out.setHeader("WWW-Authenticate", "Basic realm=\"" + rule->realm + "\"");
        emit(r, out, res, {});
        return;
      }
    }
    const std::optional<AnswerFault> faulted = routeFault(r);
    if (faulted == AnswerFault::NoAnswer) withholdAnswer(r);
    // A withheld request ends here too: faulted is still NoAnswer after the wait, so its
    // connection is dropped and it gets no late answer.
    if (matchingFault(r, Fault::Drop) || faulted == AnswerFault::Reset || faulted == AnswerFault::NoAnswer) {
      dropConnection(req);
      res.status = 500;
      return;
    }
    if (faulted == AnswerFault::Endless) {
      ServerResponse none;
      observe(r, none);
      return emitEndless(r, res);
    }
    // Taken once, as the request arrives: a test clearing its faults while
    // the answer is made must not change what this request gets.
    const std::optional<Fault> slow = matchingFault(r, Fault::Slow);
    const std::optional<Fault> cut = matchingFault(r, Fault::Cut);
    Pacing pacing;
    bool declared = false;
    if (auto hold = matchingHold(r)) {
      declared = true;
      // A hold with afterBytes stops later, within the body. Without it the request waits here,
      // before its handler runs, so the answer is made after the release.
      if (hold->afterBytes) {
        pacing.hold = hold;
      } else if (!hold->wait()) {
        dropConnection(req);
        res.status = 500;
        return;
      }
    }
    if (faulted && answerInPlace(*faulted, out)) {
      // The fault's answer stands in for the route's.
    } else if (auto fail = matchingFault(r, Fault::Fail)) {
      // Arrays and dictionaries go out as JSON, other values as the text stringValue() gives.
      if (fail->body.isArray() || fail->body.isDictionary())
        out.json(fail->body, fail->status);
      else
        out.text(fail->body.stringValue(),
                 fail->contentType.empty() ? std::string("text/plain; charset=utf-8") : fail->contentType,
                 fail->status);
    } else {
      try {
        const bool paced = slow.has_value() || cut.has_value();
        if (faulted == AnswerFault::RangeIgnored) {
          // The route gets a copy without the range headers and so answers as if the whole file
          // were asked for; r keeps them for the observers.
          ServerRequest whole = r;
          std::erase_if(whole.headers, [](const std::pair<std::string, std::string>& h) {
            return ns::equalsIgnoringCase(h.first, "Range") || ns::equalsIgnoringCase(h.first, "If-Range");
          });
          route(whole, out, true);
        } else {
          // A request caught by a hold, a slow or cut answer or a route fault counts as foreseen,
          // so a 404 for it is not noted as unexpected.
          route(r, out, declared || paced || faulted.has_value());
        }
      } catch (const std::exception& e) {
        // Throws away what the handler had filled in before it failed, so the 500 carries none of
        // its headers.
        out = {};
        out.error(500, 500000, "Handler failed", {}, e.what());
      }
    }
    if (faulted == AnswerFault::WithoutETag)
      std::erase_if(out.headers, [](const auto& h) { return ns::equalsIgnoringCase(h.first, "ETag"); });
    if (faulted == AnswerFault::CutMidway && out.bodySize() < 2) {
      // No half of nothing: the answer's head never arrives either.
      dropConnection(req);
      res.status = 500;
      return;
    }
    // Observers run before the answer goes out, so what they note is there by the time the client
    // has it.
    observe(r, out);
    if (pacing.hold && out.bodySize() == 0) {
      // Nothing to send half of: hold the whole answer.
      if (!pacing.hold->wait()) {
        dropConnection(req);
        res.status = 500;
        return;
      }
      pacing.hold = nullptr;
    }
    if (pacing.hold)
      pacing.holdAfter = static_cast<std::size_t>(std::min<std::uint64_t>(*pacing.hold->afterBytes, out.bodySize()));
    if (slow) {
      // At least 1, because emit reads a chunk of 0 as no pacing at all.
      pacing.chunk = std::max<std::size_t>(1, slow->chunk);
      pacing.interval = slow->interval;
    }
    // A cut at or past the end changes nothing: 100 bytes with a cut at 100 go out whole.
    if (cut && cut->chunk < out.bodySize()) pacing.cutAfter = cut->chunk;
    // Half the body, rounded down: 101 bytes are cut after 50. This replaces the number of a Cut
    // fault on the same request.
    if (faulted == AnswerFault::CutMidway) pacing.cutAfter = static_cast<std::size_t>(out.bodySize() / 2);
    if (r.httpMethod == "HEAD") pacing = {};
    emit(r, out, res, pacing);
  }

  // Runs before the library reads the body: the library would parse form and
  // multipart bodies itself, apply ranges to every answer and compress
  // answers; the tests want raw bodies and answers exactly as routed. The
  // record keeps the headers as sent.
  void preRoute(const httplib::Request& creq) {
    auto& req = const_cast<httplib::Request&>(creq);
    tArrived = std::chrono::steady_clock::now();
    ++tRequestsOnConnection;
    // Copied before the erases below, or the record would lack those headers.
    tOriginalHeaders = req.headers;
    req.ranges.clear();
    req.headers.erase("Content-Type");
    req.headers.erase("Accept-Encoding");
    // A request without a length or chunks has no body; the library would
    // wait for the connection to close.
    if (!req.has_header("Content-Length") && !req.has_header("Transfer-Encoding"))
      req.headers.emplace("Content-Length", "0");
  }

  void observe(const ServerRequest& r, const ServerResponse& out) {
    std::vector<std::function<void(const ServerRequest&, const ServerResponse&)>> all;
    {
      std::lock_guard<std::mutex> lock(mu);
      // The observers are called from a copy without the lock, so they may use the server's
      // methods, even add another observer.
      all = observers;
    }
    for (const auto& o : all) o(r, out);
  }

  // The order matters: first the flags, so that held, paused and endless answers give up; then the
  // accept loop; then the open sockets; last the join. The listener ends after the library has
  // shut down its connection threads, so one still waiting would keep the join from returning.
  void stop() {
    {
      std::lock_guard<std::mutex> lock(mu);
      stopping = true;
      for (auto& w : holds)
        if (auto s = w.lock()) s->set(&Hold::State::serverStopping);
      stopCv.notify_all();
    }
    server->stop();
    // A connection whose client never sends would keep its worker until the
    // (long) read time-out; ending the sockets lets every worker finish now.
    forEachConnectionSocket(port, [](int fd, int) {
      ::shutdown(fd, SHUT_RDWR);
      return true;
    });
    if (listener.joinable()) listener.join();
  }
};

namespace {

// Where a server's TLS context keeps its HandshakeCounts.
int handshakeCountsIndex() {
  // One index for the whole process, drawn on the first call; a static local is initialised once
  // even when two threads get here together.
  static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
  return index;
}

// OpenSSL calls this at many steps of a handshake, and the mask lets through the finished one. A
// context without counters is passed over.
void countHandshake(const SSL* ssl, int where, int) {
  if (!(where & SSL_CB_HANDSHAKE_DONE)) return;
  auto* counters = static_cast<HandshakeCounts*>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), handshakeCountsIndex()));
  if (!counters) return;
  const bool resumed = SSL_session_reused(ssl);
  ++(resumed ? counters->resumed : counters->full);
  tHandshake = resumed ? "resumed" : "full";
}

// Loads a PEM chain and key into the TLS context of the server.
bool setUpTLS(SSL_CTX& ctx, const std::string& certPem, const std::string& keyPem) {
  // The first certificate in the text must be the server's own; those after it are added as its
  // chain.
  BIO* certs = BIO_new_mem_buf(certPem.data(), static_cast<int>(certPem.size()));
  BIO* key = BIO_new_mem_buf(keyPem.data(), static_cast<int>(keyPem.size()));
  bool ok = certs && key;
  if (ok) {
    X509* leaf = PEM_read_bio_X509(certs, nullptr, nullptr, nullptr);
    ok = leaf && SSL_CTX_use_certificate(&ctx, leaf) == 1;
    // SSL_CTX_use_certificate takes a reference of its own, so this one is given back; X509_free
    // accepts null.
    X509_free(leaf);
    while (ok) {
      X509* extra = PEM_read_bio_X509(certs, nullptr, nullptr, nullptr);
      if (!extra) break;
      // On success the context owns the extra certificate, so it is freed here on failure alone.
      if (SSL_CTX_add_extra_chain_cert(&ctx, extra) != 1) {
        X509_free(extra);
        ok = false;
      }
    }
    // The loop ends when reading past the last certificate fails, which leaves an error in
    // OpenSSL's queue. Cleared here, it cannot be taken for the failure of a later call.
    ERR_clear_error();
    EVP_PKEY* pkey = ok ? PEM_read_bio_PrivateKey(key, nullptr, nullptr, nullptr) : nullptr;
    // The check also refuses a key that does not belong to the server's certificate.
    ok = pkey && SSL_CTX_use_PrivateKey(&ctx, pkey) == 1 && SSL_CTX_check_private_key(&ctx) == 1;
    EVP_PKEY_free(pkey);
  }
  BIO_free(certs);
  BIO_free(key);
  return ok;
}

TestCertificate serverCertificate(CertificateKind kind, const std::string& address) {
  CertificateSpec local;
  local.commonName = "localhost";
  local.dnsNames = {"localhost"};
  local.ipAddresses = {"127.0.0.1"};
  switch (kind) {
    case CertificateKind::Valid:
      if (address == "127.0.0.1") return makeLocalServerCertificate();
      // The address has to be among the certificate's IP addresses, or a client that checks the
      // host would refuse it.
      local.ipAddresses.push_back(address);
      return makeLeaf(sharedTestCA(), local);
    case CertificateKind::SelfSigned:
      return makeSelfSigned(local);
    // Signed by the same CA as the valid one, so what does not fit is the host name.
    case CertificateKind::OtherHost: {
      CertificateSpec other;
      other.commonName = "other.corvane.test";
      other.dnsNames = {"other.corvane.test"};
      return makeLeaf(sharedTestCA(), other);
    }
  }
  throw std::logic_error("certificate kind");
}

}  // namespace

TestServer::TestServer(TestServerOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {
  // A client that gave up leaves a closed socket behind a held answer; a
  // write to it must fail, not end the process.
  static std::once_flag ignorePipe;
  std::call_once(ignorePipe, [] { std::signal(SIGPIPE, SIG_IGN); });

  Impl& d = *impl_;
  // Brings the prefix to the form resourceOf and url() count on: "api/v1/" becomes "/api/v1", and
  // "/" becomes empty.
  if (!d.options.prefix.empty() && d.options.prefix.front() != '/') d.options.prefix.insert(0, "/");
  while (!d.options.prefix.empty() && d.options.prefix.back() == '/') d.options.prefix.pop_back();

  if (d.options.https) {
    // When either half is missing, certificate and key are both replaced, since the two must
    // belong together.
    if (d.options.certificatePem.empty() || d.options.privateKeyPem.empty()) {
      TestCertificate c = serverCertificate(d.options.certificate, d.options.address);
      d.options.certificatePem = c.certificatePem();
      d.options.privateKeyPem = c.privateKeyPem();
    }
    std::string cert = d.options.certificatePem, key = d.options.privateKeyPem;
    // counters points into the Impl and is used for as long as connections shake hands. A false
    // from setUpTLS leaves the server invalid, which the check after this block reports.
    d.server = std::make_unique<httplib::SSLServer>([cert, key, counters = &d.handshakes](SSL_CTX& ctx) {
      SSL_CTX_set_ex_data(&ctx, handshakeCountsIndex(), counters);
      SSL_CTX_set_info_callback(&ctx, countHandshake);
      return setUpTLS(ctx, cert, key);
    });
  } else {
    d.server = std::make_unique<httplib::Server>();
  }
  if (!d.server->is_valid()) throw std::runtime_error("TestServer " + d.options.name + ": bad TLS setup");

  d.server->new_task_queue = [&d] { return new ConnectionThreads(d.liveConnections, d.acceptedConnections, d.carrying); };
  // One answer per connection unless asked: nothing idles in a worker. A kept
  // connection waits for its client's next request as long as a read may
  // take; stopping ends it.
  if (d.options.keepsConnections) {
    d.server->set_keep_alive_max_count(std::numeric_limits<std::size_t>::max());
    d.server->set_keep_alive_timeout(kSocketTimeoutSeconds);
  } else {
    d.server->set_keep_alive_max_count(1);
  }
  d.server->set_tcp_nodelay(true);
  d.server->set_read_timeout(kSocketTimeoutSeconds, 0);
  d.server->set_write_timeout(kSocketTimeoutSeconds, 0);
  // This callback replaces the library's default one, so the defaults are applied by hand. The
  // socket kept here is the listening one, needed for the larger backlog.
  d.server->set_socket_options([&d](socket_t sock) {
    httplib::default_socket_options(sock);
    d.listeningSocket = sock;
  });
  d.server->set_pre_routing_handler([&d](const httplib::Request& req, httplib::Response&) {
    if (!std::exchange(tCarrying, true)) {
      const std::size_t now = ++d.carrying;
      // Raises the maximum without a lock: with 3 now and 2 stored it tries to write 3; if another
      // thread has written 4 meanwhile, seen becomes 4 and the loop ends with the higher value
      // kept.
      for (std::size_t seen = d.mostCarrying.load(); seen < now && !d.mostCarrying.compare_exchange_weak(seen, now);) {
      }
    }
    d.preRoute(req);
    return httplib::Server::HandlerResponse::Unhandled;
  });
  // A request is carried until its answer is ready to go: its client cannot
  // have it before then.
  const auto answered = [&d] {
    // The exchange lets this and the cleanup in ConnectionThreads take the connection off the
    // count once between them.
    if (std::exchange(tCarrying, false)) --d.carrying;
  };
  auto handler = [&d, answered](const httplib::Request& req, httplib::Response& res) {
    d.dispatch(req, res);
    answered();
  };
  // The library sends HEAD requests through the Get handlers too. The patterns take any path, so
  // the real choice of route is made in handle().
  d.server->Get(".*", handler);
  // Bodies are read by the dispatcher, which chooses memory or a file.
  auto reading = [&d, answered](const httplib::Request& req, httplib::Response& res,
                                const httplib::ContentReader& reader) {
    d.dispatchReading(req, res, reader);
    answered();
  };
  d.server->Post(".*", reading);
  d.server->Put(".*", reading);
  d.server->Patch(".*", reading);
  d.server->Delete(".*", reading);
  d.server->Options(".*", handler);

  // Cleared so that the message below cannot quote an error left by an earlier call.
  errno = 0;
  d.port = d.server->bind_to_any_port(d.options.address);
  if (d.port <= 0)
    throw std::runtime_error("TestServer " + d.options.name + ": cannot bind " + d.options.address +
                             (errno ? std::string(": ") + std::strerror(errno) : std::string()));
  // The library listens with a small backlog; listening again raises it.
  if (d.listeningSocket >= 0) ::listen(d.listeningSocket, kListenBacklog);
  d.listener = std::thread([&d] {
    d.server->listen_after_bind();
    d.listenerDone = true;
  });
  // stop() only works once the accept loop runs; this is a matter of
  // microseconds after the thread starts.
  while (!d.server->is_running() && !d.listenerDone) std::this_thread::yield();
  if (d.listenerDone) {
    // Destroying a joinable std::thread ends the process, so it is joined before the throw.
    d.listener.join();
    throw std::runtime_error("TestServer " + d.options.name + ": listener ended at once");
  }
}

TestServer::~TestServer() {
  // Stops first, so that no connection thread can add a violation after the text is put together.
  impl_->stop();
  if (!impl_->options.failTestOnViolation) return;
  std::string text = impl_->unclaimed();
  if (!text.empty()) ADD_FAILURE() << "TestServer " << impl_->options.name << ":\n" << text;
}

// Name, scheme, port, address and prefix are settled by the constructor, so these getters read
// them without the lock.
const std::string& TestServer::name() const { return impl_->options.name; }
bool TestServer::https() const { return impl_->options.https; }
int TestServer::port() const { return impl_->port; }
const std::string& TestServer::host() const { return impl_->options.address; }
const std::string& TestServer::prefix() const { return impl_->options.prefix; }

std::string TestServer::baseURL() const {
  return std::string(https() ? "https" : "http") + "://" + host() + ":" + std::to_string(port()) + "/";
}

// resource has to bring its own leading slash. With the prefix "/api", resource "/users", method
// "get" and an extra a of "b c", the URL ends in "/api/users?method=get&a=b%20c".
std::string TestServer::url(std::string_view resource, std::string_view method,
                            const QueryList& extra) const {
  std::string u = baseURL();
  u.pop_back();
  u += prefix();
  u += resource;
  QueryList q;
  if (!method.empty()) q.emplace_back("method", std::string(method));
  q.insert(q.end(), extra.begin(), extra.end());
  char sep = '?';
  const auto& unreserved = ns::URLCharacterSet::URLUnreservedCharacterSet();
  for (const auto& [k, v] : q) {
    u += sep;
    u += ns::percentEncode(k, unreserved) + "=" + ns::percentEncode(v, unreserved);
    sep = '&';
  }
  return u;
}

// Takes a full path and adds a missing leading slash, but neither the prefix nor any encoding.
std::string TestServer::urlForPath(std::string_view path) const {
  std::string u = baseURL();
  u.pop_back();
  if (path.empty() || path.front() != '/') u += '/';
  u += path;
  return u;
}

// A second handler for the same pair of resource and method replaces the first.
void TestServer::on(std::string resource, std::string method, Handler handler) {
  std::lock_guard<std::mutex> lock(impl_->mu);
  impl_->resourceRoutes[{std::move(resource), std::move(method)}] = std::move(handler);
}

void TestServer::onPath(std::string path, std::string method, Handler handler) {
  std::lock_guard<std::mutex> lock(impl_->mu);
  impl_->pathRoutes[{std::move(path), std::move(method)}] = std::move(handler);
}

void TestServer::answerJSON(std::string resource, std::string method, ns::Value value, int status) {
  on(std::move(resource), std::move(method),
     [value = std::move(value), status](const ServerRequest&, ServerResponse& out) { out.json(value, status); });
}

void TestServer::answerError(std::string resource, std::string method, int status, long errcode,
                             std::string errmsg) {
  on(std::move(resource), std::move(method),
     [=](const ServerRequest&, ServerResponse& out) { out.error(status, errcode, errmsg); });
}

// Removes the exact pair from both tables; an empty method takes away the any-method entry and
// leaves the others of that resource.
void TestServer::removeRoute(std::string_view resource, std::string_view method) {
  std::lock_guard<std::mutex> lock(impl_->mu);
  std::pair<std::string, std::string> key{std::string(resource), std::string(method)};
  impl_->resourceRoutes.erase(key);
  impl_->pathRoutes.erase(key);
}

void TestServer::declareRoute(RouteRule rule) {
  std::lock_guard<std::mutex> lock(impl_->mu);
  impl_->routes.add(std::move(rule));
}

bool TestServer::strict() const { return impl_->strict; }

void TestServer::setServerVersion(std::string version) {
  std::lock_guard<std::mutex> lock(impl_->mu);
  impl_->serverVersion = std::move(version);
}

std::string TestServer::serverVersion() const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  return impl_->serverVersion;
}

std::vector<Violation> TestServer::violations() const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  return impl_->violations;
}

// Taking the violations also claims them, as the destructor fails the test for those still in the
// list.
std::vector<Violation> TestServer::takeViolations() {
  std::lock_guard<std::mutex> lock(impl_->mu);
  return std::exchange(impl_->violations, {});
}

std::vector<ServerRequest> TestServer::unexpectedRequests() const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  return impl_->unexpected;
}

std::vector<ServerRequest> TestServer::takeUnexpectedRequests() {
  std::lock_guard<std::mutex> lock(impl_->mu);
  return std::exchange(impl_->unexpected, {});
}

// Such requests still get their 404 but are not kept as unexpected. Those noted before this call
// stay in the list.
void TestServer::expectUnrouted(std::string resource, std::string method) {
  std::lock_guard<std::mutex> lock(impl_->mu);
  impl_->expectedUnrouted.emplace_back(std::move(resource), std::move(method));
}

// The observer is called on connection threads, possibly on several at once, so state it shares
// with the test needs its own lock.
void TestServer::observeAnswers(std::function<void(const ServerRequest&, const ServerResponse&)> observer) {
  std::lock_guard<std::mutex> lock(impl_->mu);
  impl_->observers.push_back(std::move(observer));
}

std::string TestServer::putFile(std::string path, std::string_view content, std::string contentType) {
  return putFile(std::move(path), StoredContent::ofBytes(content), std::move(contentType));
}

std::string TestServer::putFile(std::string path, ContentRef content, std::string contentType) {
  if (path.empty() || path.front() != '/') path.insert(0, "/");
  if (!content) content = StoredContent::ofBytes({});
  // Worked out while path still has its text, which is moved into the map further down.
  std::string u = urlForPath(path);
  std::lock_guard<std::mutex> lock(impl_->mu);
  HostedFile f;
  f.contentType = std::move(contentType);
  // A new version gets a new tag and a later date, even within one second.
  std::time_t now = std::time(nullptr);
  // Two versions put within second 1000 get the dates 1000 and 1001, as HTTP dates count whole
  // seconds. The dates keep rising even when the clock steps back.
  impl_->lastFileDate = std::max(now, impl_->lastFileDate + 1);
  char tag[64];
  // The running number makes the tag new even when the same bytes are put again.
  std::snprintf(tag, sizeof tag, "\"%llu-%016llx\"", static_cast<unsigned long long>(++impl_->fileVersion),
                static_cast<unsigned long long>(content->tag()));
  f.etag = tag;
  f.lastModified = httpDate(impl_->lastFileDate);
  f.content = std::move(content);
  impl_->files[std::move(path)] = std::move(f);
  return u;
}

std::optional<HostedFile> TestServer::file(std::string_view path) const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  auto it = impl_->files.find(path);
  if (it == impl_->files.end()) return std::nullopt;
  return it->second;
}

void TestServer::removeFile(std::string_view path) {
  std::lock_guard<std::mutex> lock(impl_->mu);
  auto it = impl_->files.find(path);
  if (it != impl_->files.end()) impl_->files.erase(it);
}

// Works for POST, PUT, PATCH and DELETE, whose bodies the dispatcher reads itself; GET and OPTIONS
// requests go through dispatch(), with their bodies in memory.
void TestServer::receiveBodiesInFiles(std::string resource, std::string method) {
  std::lock_guard<std::mutex> lock(impl_->mu);
  impl_->streamedBodies.emplace_back(std::move(resource), std::move(method));
}

void TestServer::requireBasicAuth(std::string path, std::string user, std::string password,
                                  std::string realm) {
  std::lock_guard<std::mutex> lock(impl_->mu);
  // Stored in the form a client sends: user "u" with password "p" gives the base64 of "u:p", which
  // is "dTpw".
  impl_->authRules.push_back({std::move(path), ns::base64EncodedString(toData(user + ":" + password)), std::move(realm)});
}

// The returned Hold owns the state and the server keeps a weak reference, so the hold lasts as
// long as the test keeps the object.
TestServer::Hold TestServer::hold(std::string resource, std::string method, std::optional<std::size_t> afterBytes,
                                  std::function<bool(const ServerRequest&)> only) {
  auto s = std::make_shared<Hold::State>();
  s->resource = std::move(resource);
  s->method = std::move(method);
  s->afterBytes = afterBytes;
  s->only = std::move(only);
  std::lock_guard<std::mutex> lock(impl_->mu);
  // stop() has told the holds it knew; without this, a hold made later could keep a request
  // waiting during shutdown.
  if (impl_->stopping) s->serverStopping = true;
  impl_->holds.push_back(s);
  return Hold(s);
}

void TestServer::dropConnections(std::string resource, std::string method) {
  Impl::Fault f;
  f.kind = Impl::Fault::Drop;
  f.resource = std::move(resource);
  f.method = std::move(method);
  impl_->addFault(std::move(f));
}

void TestServer::failWith(std::string resource, std::string method, int status, ns::Value body) {
  failWith(std::move(resource), std::move(method), status, std::move(body), {});
}

// contentType matters for a text body; an array or dictionary goes out with the JSON type.
void TestServer::failWith(std::string resource, std::string method, int status, ns::Value body,
                          std::string contentType) {
  Impl::Fault f;
  f.kind = Impl::Fault::Fail;
  f.resource = std::move(resource);
  f.method = std::move(method);
  f.status = status;
  f.body = std::move(body);
  f.contentType = std::move(contentType);
  impl_->addFault(std::move(f));
}

void TestServer::answerSlowly(std::string resource, std::string method, std::size_t chunkBytes,
                              std::chrono::milliseconds interval) {
  Impl::Fault f;
  f.kind = Impl::Fault::Slow;
  f.resource = std::move(resource);
  f.method = std::move(method);
  f.chunk = chunkBytes;
  f.interval = interval;
  impl_->addFault(std::move(f));
}

void TestServer::cutAnswersAfter(std::string resource, std::string method, std::size_t bytes) {
  impl_->addCut(Impl::Fault::Cut, std::move(resource), std::move(method), bytes);
}

// Acts on routes named by receiveBodiesInFiles(), since the fault is looked up while a body goes
// into a file.
void TestServer::cutRequestsAfter(std::string resource, std::string method, std::size_t bytes) {
  impl_->addCut(Impl::Fault::CutRequest, std::move(resource), std::move(method), bytes);
}

void TestServer::faultRoute(RouteRule route, AnswerFault fault, std::function<bool(const ServerRequest&)> only) {
  std::lock_guard<std::mutex> lock(impl_->mu);
  impl_->routeFaults.push_back({std::move(route), fault, std::move(only)});
}

void TestServer::clearFaults() {
  std::lock_guard<std::mutex> lock(impl_->mu);
  impl_->faults.clear();
  impl_->routeFaults.clear();
  // Wakes the requests that a NoAnswer fault keeps waiting, so they look again and end. Holds stay
  // in force.
  impl_->stopCv.notify_all();
}

std::optional<RouteRule> TestServer::routeOf(const ServerRequest& request) const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  if (const RouteRule* row = impl_->routes.find(request)) return *row;
  return std::nullopt;
}

// An unknown pair fails the test but does not throw; the caller goes on with an empty row.
RouteRule TestServer::routeRow(std::string_view resource, std::string_view method) const {
  for (const RouteRule& row : routeRows())
    if (row.resource == resource && row.method == method) return row;
  ADD_FAILURE() << "no route " << resource << " " << method << " in the server's table";
  return {};
}

std::vector<RouteRule> TestServer::routeRows() const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  return impl_->routes.rows();
}

std::size_t TestServer::requestCountFor(const RouteRule& route) const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  std::size_t n = 0;
  // Looks the recorded requests up in the table as it is now, so a route declared later counts
  // earlier requests too.
  for (const auto& r : impl_->recorded)
    if (const RouteRule* row = impl_->routes.find(r); row && sameRoute(*row, route)) ++n;
  return n;
}

namespace {
// Needs mu held by the caller. True when at least one request reached the route and all that did
// carry the mark; a request recorded but not answered yet makes it false.
template <class Mark>
bool eachAnsweredSo(const std::vector<ServerRequest>& recorded, const RouteTable& routes, const RouteRule& route,
                    Mark mark) {
  bool any = false;
  for (const auto& r : recorded)
    if (const RouteRule* row = routes.find(r); row && sameRoute(*row, route)) {
      if (!mark(r)) return false;
      any = true;
    }
  return any;
}
}  // namespace

bool TestServer::answeredOnlyEmptyObject(const RouteRule& route) const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  return eachAnsweredSo(impl_->recorded, impl_->routes, route, [](const ServerRequest& r) { return r.answeredEmptyObject; });
}

bool TestServer::answeredOnlyNoBody(const RouteRule& route) const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  return eachAnsweredSo(impl_->recorded, impl_->routes, route, [](const ServerRequest& r) { return r.answeredNoBody; });
}

std::size_t TestServer::requestCount() const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  return impl_->recorded.size();
}

std::vector<ServerRequest> TestServer::requests() const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  return impl_->recorded;
}

ServerRequest TestServer::request(std::size_t index) const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  // at() throws std::out_of_range past the end. Indexes start again after clearRequests(), though
  // sequence numbers do not.
  return impl_->recorded.at(index);
}

std::optional<ServerRequest> TestServer::lastRequest() const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  if (impl_->recorded.empty()) return std::nullopt;
  return impl_->recorded.back();
}

std::vector<ServerRequest> TestServer::requestsFor(std::string_view resource, std::string_view method) const {
  std::vector<ServerRequest> out;
  std::string res(resource), m(method);
  std::lock_guard<std::mutex> lock(impl_->mu);
  for (const auto& r : impl_->recorded)
    if (pathMatches(res, r) && methodMatches(m, r)) out.push_back(r);
  return out;
}

void TestServer::clearRequests() {
  std::lock_guard<std::mutex> lock(impl_->mu);
  // Byte counts, violations and unexpected requests are kept.
  impl_->recorded.clear();
}

bool TestServer::waitForRequests(std::size_t n, std::chrono::milliseconds bound) const {
  std::unique_lock<std::mutex> lock(impl_->mu);
  // Counts what was recorded since the start or the last clearRequests(), including requests from
  // before this call.
  return impl_->recordedCv.wait_for(lock, bound, [&] { return impl_->recorded.size() >= n; });
}

// Gives 0 for an unknown number. During a write the count may run ahead of the socket, and it
// falls back when the write fails.
std::uint64_t TestServer::bodyBytesSent(std::uint64_t sequence) const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  auto it = impl_->sentBytes.find(sequence);
  return it == impl_->sentBytes.end() ? 0 : it->second;
}

std::uint64_t TestServer::bodyBytesSent() const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  return impl_->sentTotal;
}

std::size_t TestServer::largestBodyChunk() const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  return impl_->largestChunk;
}

std::size_t TestServer::connectionCount() const { return impl_->acceptedConnections.load(); }

// The peak of connections with a request in work; idle kept connections are left out.
std::size_t TestServer::mostConnectionsAtOnce() const { return impl_->mostCarrying.load(); }

TlsHandshakes TestServer::tlsHandshakes() const {
  return {impl_->handshakes.full.load(), impl_->handshakes.resumed.load()};
}

std::size_t TestServer::threadCount() const {
  // Adds one for the listener while its loop runs. A connection's thread counts until its last
  // step, so the number may fall a moment after the client is done.
  return impl_->liveConnections.load() + (impl_->listenerDone ? 0 : 1);
}

}  // namespace corvane::test
