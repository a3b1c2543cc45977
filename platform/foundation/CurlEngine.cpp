// The network worker: one thread runs libcurl's multi handle for every
// session, and every step of a task (start, answer, redirect, challenge,
// time-out, cancel, completion) runs here as a command, in order.
#include <curl/curl.h>
#include <openssl/async.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/foundation/DispatchCore.h"
#include "platform/foundation/File.h"
#include "platform/foundation/FileReadInterruption.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/URLSessionCore.h"

namespace ns::detail {

// The process's kept connections, one cache of libcurl's for every session:
// a session's request may ride a connection another session's request
// made, but only once this session's delegate has been asked about the
// connection's certificate and the certificate still passes the trust
// evaluation (onPrerequest). HTTP/1.1 carries one request at a time, so a
// cancel or an invalidation ends only the requests of its own session: the
// connection under a cut request goes with it, idle ones stay. Everything
// that uses it runs on the worker, except the end of a transfer whose last
// holder lets it go elsewhere, hence the locks.
struct ConnectionPool {
  CURLSH* share = curl_share_init();
  std::recursive_mutex locks[CURL_LOCK_DATA_LAST];

  ConnectionPool() {
    curl_share_setopt(share, CURLSHOPT_LOCKFUNC, lock);
    curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, unlock);
    curl_share_setopt(share, CURLSHOPT_USERDATA, this);
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
  }
  ~ConnectionPool() { curl_share_cleanup(share); }
  ConnectionPool(const ConnectionPool&) = delete;
  ConnectionPool& operator=(const ConnectionPool&) = delete;

  static void lock(CURL*, curl_lock_data data, curl_lock_access, void* user) {
    static_cast<ConnectionPool*>(user)->locks[data].lock();
  }
  static void unlock(CURL*, curl_lock_data data, void* user) { static_cast<ConnectionPool*>(user)->locks[data].unlock(); }
};

std::uint64_t nextTransferSerial() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

struct Transfer {
  // Tells this transfer from a later one at the same address.
  const std::uint64_t serial = nextTransferSerial();
  std::shared_ptr<URLSessionTask> task;
  // Outlives the handle, which the destructor cleans up first.
  std::shared_ptr<ConnectionPool> connections;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string url, scheme, host;
  long port = 0;
  // The answer being read.
  long status = 0;
  std::string version;
  HTTPHeaderFields fields;
  enum class Why { None, Redirect, Basic } why = Why::None;
  bool answerAccepted = false;
  Data held;  // body of a redirect or a 401 that may still be delivered
  bool writeFailed = false;
  // A resumed download asked for the rest and was told there is none: its
  // partial file is the whole entity (its body goes nowhere), or it starts
  // again from the first byte (also when the rest came under another
  // validator, or another range came than the one asked).
  bool keptWhole = false;
  bool startOver = false;
  // The most a data task reads into memory, or a download's whole entity
  // may hold (0: none).
  std::int64_t answerLimit = 0;
  // The most of this answer's body read (-1: no bound), whether a range
  // asked set it, and what was read so far; an answer that runs past it is
  // cut there and refused.
  std::int64_t bodyBound = -1;
  bool boundByRange = false;
  std::int64_t bodyRead = 0;
  bool answerTooLong = false;
  // A resumed download the server answered with an error: the task fails
  // and its partial file stays for the next resume.
  bool resumeRefusedByServer = false;
  // Body to send.
  const Data* source = nullptr;
  std::size_t sourcePos = 0;
  // A body from a file: read where the library asks, straight into its
  // buffer, never past the size told; not handed to processes we start.
  int in = -1;
  std::string inPath;
  curl_off_t inPos = 0;
  curl_off_t sendSize = 0;
  // The file ended before the size told: it was cut short while sent.
  bool inRanShort = false;
  // Where the bytes sent begin in the file, and what the file was when
  // opened (its size and modification time), to tell a change at the end.
  curl_off_t inBase = 0;
  off_t inSize = 0;
  timespec inModified{};
  curl_off_t lastSent = 0;
  // Peer certificate check.
  std::vector<Data> chain;
  bool verifyRan = false;
  bool verifyOk = false;
  std::string verifyReason;
  // Stopped before the request went out: the session's delegate has not yet
  // decided on this peer (its chain is in `chain`).
  bool awaitingTrust = false;
  // The handshake of a new connection waits, paused in the peer check, until
  // the worker has judged the chain (and the delegate answered, where asked).
  bool peerPending = false;
  bool peerRefused = false;
  // How often the request went out (the library's own resends included), and
  // whether it may go more than once; a resend it may not make was stopped.
  int sends = 0;
  bool mayGoTwice = false;
  bool resendRefused = false;
  // The chain of the TLS session offered for resumption (a resumed handshake
  // carries none), and whether it was judged once the server resumed.
  std::vector<Data> resumedChain;
  bool resumeJudged = false;
  // The sockets this transfer opened (the connection it made is one of them).
  std::vector<int> opened;
  char errorText[CURL_ERROR_SIZE] = {};

  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
    if (headers) curl_slist_free_all(headers);
    if (in >= 0) ::close(in);
  }
};

namespace {

// Closes finished files on a thread of its own: a file system may write a
// whole file out when it is closed, and the network worker must not wait.
void closeOffWorker(int fd) {
  struct Closer {
    std::mutex m;
    std::deque<int> fds;
    bool running = false;
  };
  static Closer* closer = new Closer;
  {
    std::lock_guard<std::mutex> lock(closer->m);
    closer->fds.push_back(fd);
    if (closer->running) return;
    closer->running = true;
  }
  std::thread([] {
    for (;;) {
      int next;
      {
        std::lock_guard<std::mutex> lock(closer->m);
        if (closer->fds.empty()) {
          closer->running = false;
          return;
        }
        next = closer->fds.front();
        closer->fds.pop_front();
      }
      ::close(next);
    }
  }).detach();
}

void closeDownloadFile(TaskState& t) {
  if (t.fd < 0) return;
  closeOffWorker(t.fd);
  t.fd = -1;
}

}  // namespace

TaskState::TaskState() = default;
TaskState::~TaskState() { closeDownloadFile(*this); }

// ------------------------------------------------------------------ engine

struct NetworkEngine::Impl {
  std::mutex m;
  std::deque<std::function<void()>> commands;
  bool running = false;
  std::atomic<long> threads{0};
  CURLM* multi = nullptr;
  std::map<CURL*, Transfer*> transfers;  // worker only
};

NetworkEngine& NetworkEngine::shared() {
  // Never destroyed: a transfer may still run while the process exits.
  static NetworkEngine* engine = new NetworkEngine;
  return *engine;
}

NetworkEngine::NetworkEngine() : impl_(new Impl) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  impl_->multi = curl_multi_init();
  curl_multi_setopt(impl_->multi, CURLMOPT_MAXCONNECTS, 16L);
}

long NetworkEngine::workerThreads() { return impl_->threads.load(); }

void NetworkEngine::post(std::function<void()> command) {
  bool start = false;
  {
    std::lock_guard<std::mutex> lock(impl_->m);
    impl_->commands.push_back(std::move(command));
    if (!impl_->running) {
      impl_->running = true;
      start = true;
    }
  }
  if (start) {
    ++impl_->threads;
    std::thread([this] { run(); }).detach();
  } else {
    curl_multi_wakeup(impl_->multi);
  }
}

void NetworkEngine::add(Transfer* t) {
  impl_->transfers[t->easy] = t;
  curl_multi_add_handle(impl_->multi, t->easy);
}

namespace {
SSL* sslOf(CURL* easy);
}  // namespace

void NetworkEngine::remove(Transfer* t) {
  if (!impl_->transfers.erase(t->easy)) return;
  // A transfer ended (timed out, cancelled) while its handshake waits for the
  // peer's judgement: the handshake's job is paused on a stack of its own,
  // which only its end gives back. Refused, it runs to its end here, before
  // its connection goes.
  if (t->peerPending) {
    t->peerPending = false;
    t->peerRefused = true;
    t->verifyOk = false;
    if (SSL* ssl = sslOf(t->easy)) {
      ERR_set_mark();
      SSL_do_handshake(ssl);
      ERR_pop_to_mark();
    }
  }
  curl_multi_remove_handle(impl_->multi, t->easy);
}

void NetworkEngine::unpause(Transfer* t) { curl_easy_pause(t->easy, CURLPAUSE_CONT); }

namespace {
void finishTransfer(Transfer* tr, CURLcode code);
bool reportDueEvents(Transfer* tr);
}  // namespace

bool NetworkEngine::settle(std::chrono::milliseconds bound) {
  struct Pass {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
  };
  auto pass = std::make_shared<Pass>();
  // The second round starts only after a whole pass of the loop that began
  // once the first round ran.
  post([this, pass] {
    post([pass] {
      std::lock_guard<std::mutex> lock(pass->m);
      pass->done = true;
      pass->cv.notify_all();
    });
  });
  std::unique_lock<std::mutex> lock(pass->m);
  return pass->cv.wait_for(lock, bound, [&] { return pass->done; });
}

void NetworkEngine::run() {
  Impl& d = *impl_;
  // Requests in a row (the steps of an upload) leave the worker idle for a
  // moment between them: it stays that long rather than a thread per request.
  constexpr auto kIdleLinger = std::chrono::seconds(2);
  std::optional<std::chrono::steady_clock::time_point> idleSince;
  for (;;) {
    std::deque<std::function<void()>> commands;
    bool idle;
    {
      std::lock_guard<std::mutex> lock(d.m);
      commands.swap(d.commands);
      idle = commands.empty() && d.transfers.empty();
      // The thread ends when nothing came for a while; the next command starts another.
      if (idle) {
        const auto now = std::chrono::steady_clock::now();
        if (!idleSince) idleSince = now;
        if (now - *idleSince >= kIdleLinger) {
          d.running = false;
          --d.threads;
          return;
        }
      } else {
        idleSince.reset();
      }
    }
    if (idle) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          kIdleLinger - (std::chrono::steady_clock::now() - *idleSince));
      curl_multi_poll(d.multi, nullptr, 0, static_cast<int>(std::max<long long>(left.count(), 1)), nullptr);
      continue;
    }
    for (auto& c : commands) c();
    commands.clear();
    int still = 0;
    curl_multi_perform(d.multi, &still);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(d.multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      auto it = d.transfers.find(msg->easy_handle);
      if (it == d.transfers.end()) continue;
      Transfer* tr = it->second;
      CURLcode code = msg->data.result;
      remove(tr);
      finishTransfer(tr, code);
    }
    // What this pass read goes to data delegates now; progress held back by
    // coalescing goes once its interval has passed, even when no more comes.
    bool progressHeld = false;
    for (const auto& [easy, tr] : d.transfers) progressHeld = reportDueEvents(tr) || progressHeld;
    {
      std::lock_guard<std::mutex> lock(d.m);
      if (!d.commands.empty() || d.transfers.empty()) continue;
    }
    const int waitMs = progressHeld ? static_cast<int>(kProgressEventInterval.count()) : 1000;
    curl_multi_poll(d.multi, nullptr, 0, waitMs, nullptr);
  }
}

// ------------------------------------------------------------------ helpers

void removeCredentialFields(HTTPHeaderFields& fields) {
  for (const char* name : kCredentialFields) fields.remove(name);
}

ErrorPtr urlError(long code, const std::string& url, const std::string& description) {
  Dictionary info;
  if (!url.empty()) info.set(NSURLErrorFailingURLStringErrorKey, Value(url));
  if (!description.empty()) info.set(NSLocalizedDescriptionKey, Value(description));
  return std::make_shared<Error>(NSURLErrorDomain, code, std::move(info));
}

namespace {

std::mutex& writeFaultMutex() {
  static std::mutex m;
  return m;
}
std::optional<DownloadWriteFault>& writeFault() {
  static std::optional<DownloadWriteFault> fault;
  return fault;
}

// The download's file could not be written: the error says why, as the
// system's own (a full disk, a read-only one) under NSUnderlyingError.
ErrorPtr writeError(const TaskState& t, const std::string& url) {
  Dictionary info;
  if (!url.empty()) info.set(NSURLErrorFailingURLStringErrorKey, Value(url));
  info.set(NSLocalizedDescriptionKey, Value("The downloaded file cannot be written."));
  if (t.writeErrno != 0)
    info.set(NSUnderlyingErrorKey, Value(Dictionary{{"domain", NSPOSIXErrorDomain}, {"code", t.writeErrno}}));
  return std::make_shared<Error>(NSURLErrorDomain, NSURLErrorCannotWriteToFile, std::move(info));
}

}  // namespace

void setDownloadWriteFault(std::optional<DownloadWriteFault> fault) {
  std::lock_guard lock(writeFaultMutex());
  writeFault() = fault;
}

namespace {
std::atomic<std::int64_t> longestDownloadBytes{URLRequest::kLongestDownload};
}  // namespace

std::int64_t longestDownload() { return longestDownloadBytes.load(); }

void setLongestDownload(std::int64_t bytes) { longestDownloadBytes.store(bytes); }

namespace {

std::string trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return std::string(s);
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && equalsIgnoringCase(s.substr(0, prefix.size()), prefix);
}

URLRequest currentRequest(TaskState& t) {
  std::lock_guard<std::mutex> lock(t.m);
  return t.current;
}

void touch(TaskState& t) {
  t.lastActivity.store(Clock::now());
  ActivityToken::noteProgress();
}

long mapCurlCode(CURLcode code) {
  switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL: return NSURLErrorUnsupportedURL;
    case CURLE_URL_MALFORMAT: return NSURLErrorBadURL;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST: return NSURLErrorCannotFindHost;
    case CURLE_COULDNT_CONNECT: return NSURLErrorCannotConnectToHost;
    case CURLE_OPERATION_TIMEDOUT: return NSURLErrorTimedOut;
    case CURLE_WEIRD_SERVER_REPLY: return NSURLErrorBadServerResponse;
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM: return NSURLErrorNetworkConnectionLost;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH: return NSURLErrorServerCertificateUntrusted;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE: return NSURLErrorSecureConnectionFailed;
    case CURLE_TOO_MANY_REDIRECTS: return NSURLErrorHTTPTooManyRedirects;
    case CURLE_BAD_CONTENT_ENCODING: return NSURLErrorCannotDecodeContentData;
    case CURLE_FILESIZE_EXCEEDED: return NSURLErrorDataLengthExceedsMaximum;
    case CURLE_READ_ERROR: return NSURLErrorFileDoesNotExist;
    case CURLE_WRITE_ERROR: return NSURLErrorCannotWriteToFile;
    case CURLE_ABORTED_BY_CALLBACK: return NSURLErrorCancelled;
    default: return NSURLErrorUnknown;
  }
}

// --------------------------------------------------------------- time-out

void checkTimeout(const std::shared_ptr<URLSessionTask>& task);

void armTimeout(TaskState& t, TimeInterval deadline) {
  std::weak_ptr<URLSessionTask> weak = t.self;
  auto& g = global();
  std::lock_guard<std::mutex> lock(g.m);
  if (t.timeoutEntry) cancelLocked(t.timeoutEntry);
  Entry e;
  e.fire = [weak] {
    NetworkEngine::shared().post([weak] {
      if (auto task = weak.lock()) checkTimeout(task);
    });
  };
  t.timeoutEntry = scheduleLocked(deadline, std::move(e));
}

void disarmTimeout(TaskState& t) {
  if (!t.timeoutEntry) return;
  auto& g = global();
  std::lock_guard<std::mutex> lock(g.m);
  cancelLocked(t.timeoutEntry);
  t.timeoutEntry = 0;
}

// ------------------------------------------------------------- completion

void startAttempt(const std::shared_ptr<URLSessionTask>& task);
void complete(const std::shared_ptr<URLSessionTask>& task, ErrorPtr error);
void reportWritten(const std::shared_ptr<URLSessionTask>& task, bool final);
void reportSent(const std::shared_ptr<URLSessionTask>& task, bool final);
void passDataOn(const std::shared_ptr<URLSessionTask>& task);
void giveUpConnection(TaskState& t);

bool canResume(TaskState& t) {
  if (t.kind != URLSessionTask::Kind::Download || t.filePath.empty()) return false;
  if (t.etag.empty() && t.lastModified.empty()) return false;
  URLRequest req = currentRequest(t);
  return req.HTTPMethod() == "GET";
}

std::optional<Data> makeResumeData(TaskState& t) {
  if (!canResume(t)) return std::nullopt;
  ResumeInfo info;
  URLRequest req = currentRequest(t);
  info.url = req.URLString();
  info.tempFileName = std::filesystem::path(t.filePath).filename().string();
  info.bytesReceived = t.fileBytes;
  info.etag = t.etag;
  info.lastModified = t.lastModified;
  info.entityLength = t.entityLength;
  info.answerLimit = req.answerLengthLimit();
  info.headers = req.headerFields();
  info.headers.remove("Range");
  info.headers.remove("If-Range");
  // The file as the task leaves it: a resume goes on only in that one.
  if (auto now = t.partial ? File::ownFileVersion(t.filePath) : std::nullopt;
      now && now->device == t.partial->device && now->inode == t.partial->inode)
    info.partial = PartialIdentity{now->device, now->inode, now->size, now->modifiedNanos};
  t.fileKept = true;
  return encodeResumeData(info);
}

}  // namespace

namespace {
constexpr std::string_view kPartialPrefix = "download-";
constexpr std::string_view kPartialSuffix = ".tmp";
}  // namespace

HeldPartialFiles& heldPartialFiles() {
  static HeldPartialFiles* held = new HeldPartialFiles;
  return *held;
}

void releasePartialFile(const std::string& path) {
  if (path.empty()) return;
  auto& held = heldPartialFiles();
  std::lock_guard<std::mutex> lock(held.m);
  held.paths.erase(path);
}

bool isPartialFileName(const std::string& name) {
  return name.size() > kPartialPrefix.size() + kPartialSuffix.size() && name.starts_with(kPartialPrefix) &&
         name.ends_with(kPartialSuffix);
}

void removeDownloadFile(TaskState& t) {
  closeDownloadFile(t);
  if (!t.filePath.empty() && !t.fileKept) ::unlink(t.filePath.c_str());
  releasePartialFile(t.filePath);
}

namespace {

void complete(const std::shared_ptr<URLSessionTask>& task, ErrorPtr error) {
  TaskState& t = task->internalState();
  if (t.finished) return;
  // A success waits for the delegate's answers; a failure ends at once.
  if (!error && t.gateHolds > 0) return;
  t.finished = true;
  disarmTimeout(t);
  giveUpConnection(t);
  if (t.transfer) {
    NetworkEngine::shared().remove(t.transfer.get());
    t.transfer.reset();
  }
  // An ended upload is never sent again by a later run, not even when the
  // process ends before its events are delivered: by then its file may hold
  // other bytes (the next part, cut while this one's event runs).
  if (t.kind == URLSessionTask::Kind::Upload && t.session->background()) setUploadRecordAside(*t.session, t.identifier);
  // Data read goes the way of the events before it: to the delegate, or,
  // behind a gate that a failure closes for good, nowhere.
  passDataOn(task);
  if (!error) {
    t.gated.clear();
  } else {
    t.gateHolds = 0;
    t.gated.clear();
  }
  // The last of the coalesced progress goes before the task's end.
  reportSent(task, true);
  reportWritten(task, true);
  closeDownloadFile(t);
  // Resume data for a cancel that asked for it, and for a download that
  // failed on the way.
  std::optional<Data> resumeData;
  if (error && t.kind == URLSessionTask::Kind::Download &&
      (t.resumeDataHandler || error->code() != NSURLErrorCancelled))
    resumeData = makeResumeData(t);
  if (error && resumeData) error->mutableUserInfo().set(NSURLSessionDownloadTaskResumeData, Value(*resumeData));
  if (t.resumeDataHandler) {
    auto handler = std::move(t.resumeDataHandler);
    t.session->deliver([handler, resumeData](const URLSessionPtr&) { handler(resumeData); });
  }

  URLResponsePtr response;
  {
    std::lock_guard<std::mutex> lock(t.m);
    t.state = NSURLSessionTaskStateCompleted;
    t.error = error;
    response = t.response;
  }
  const std::string location = error ? std::string() : t.filePath;
  {
    std::string line = currentRequest(t).logDescription();
    if (auto http = asHTTPURLResponse(response)) line += " " + std::to_string(http->statusCode());
    if (error) line += " error " + std::to_string(error->code());
    ns::Log("URL task " + std::to_string(t.identifier) + ": " + line);
  }

  if (t.kind == URLSessionTask::Kind::Download) {
    if (t.downloadCompletion) {
      auto handler = std::move(t.downloadCompletion);
      t.session->deliver([handler, location, response, error](const URLSessionPtr&) {
        handler(location.empty() ? std::nullopt : std::optional<std::string>(location), response, error);
      });
    } else {
      t.session->deliver([task, location, error](const URLSessionPtr& s) {
        auto d = std::dynamic_pointer_cast<URLSessionDownloadDelegate>(s->delegate());
        auto dt = std::static_pointer_cast<URLSessionDownloadTask>(task);
        if (d && !location.empty()) d->URLSession_downloadTask_didFinishDownloadingToURL(s, dt, location);
        if (d) d->URLSession_task_didCompleteWithError(s, task, error);
        else if (auto td = std::dynamic_pointer_cast<URLSessionTaskDelegate>(s->delegate()))
          td->URLSession_task_didCompleteWithError(s, task, error);
      });
    }
  } else if (t.dataCompletion) {
    auto handler = std::move(t.dataCompletion);
    std::optional<Data> body;
    std::shared_ptr<BodyOnDisk> onDisk = std::move(t.bodyOnDisk);
    if (!error && onDisk) {
      // The response carries the body; a copy, as the task's may be read.
      if (auto http = asHTTPURLResponse(response)) {
        auto carrying = std::make_shared<HTTPURLResponse>(*http);
        carrying->setBodyOnDisk(std::move(onDisk));
        response = std::move(carrying);
      } else {
        body = onDisk->bytes();
      }
    } else if (!error) {
      body = std::move(t.body);
    }
    t.session->deliver([handler, body = std::move(body), response, error](const URLSessionPtr&) mutable {
      handler(std::move(body), response, error);
    });
  } else {
    t.session->deliver([task, error](const URLSessionPtr& s) {
      if (auto d = std::dynamic_pointer_cast<URLSessionTaskDelegate>(s->delegate()))
        d->URLSession_task_didCompleteWithError(s, task, error);
    });
  }
  // Last: the downloaded file goes, the task lets its session go.
  t.session->finishTask(task);
}

void openGate(const std::shared_ptr<URLSessionTask>& task) {
  TaskState& t = task->internalState();
  if (t.finished || t.gateHolds == 0) return;
  if (--t.gateHolds > 0) return;
  {
    std::lock_guard<std::mutex> lock(t.m);
    if (t.withheldResponse) t.response = std::move(t.withheldResponse);
  }
  while (!t.gated.empty() && t.gateHolds == 0) {
    TaskState::Gated g = std::move(t.gated.front());
    t.gated.pop_front();
    emit(t, std::move(g.event), g.asks);
  }
  if (t.gateHolds == 0 && !t.transfer) complete(task, nullptr);
}

// Asks the delegate; `answer` runs on the worker with the task and the
// disposition. A delegate may keep the completion handler as long as it
// likes, and its session holds the delegate: neither the handler nor the
// answer holds the task, or the three would keep each other.
void askChallenge(const std::shared_ptr<URLSessionTask>& task, std::shared_ptr<URLProtectionSpace> space,
                  long failures, URLResponsePtr failureResponse,
                  std::function<void(const std::shared_ptr<URLSessionTask>&, URLSessionAuthChallengeDisposition,
                                     URLCredentialPtr)>
                      answer) {
  TaskState& t = task->internalState();
  std::weak_ptr<URLSessionTask> weak = task;
  auto answered = std::make_shared<std::atomic<bool>>(false);
  ChallengeCompletionHandler handler = [weak, answered, answer](URLSessionAuthChallengeDisposition d,
                                                                URLCredentialPtr c) {
    if (answered->exchange(true)) {
      ns::Log("URL task: a challenge was answered twice; the second answer is ignored");
      return;
    }
    NetworkEngine::shared().post([weak, answer, d, c] {
      auto task = weak.lock();
      if (!task || task->internalState().finished) return;
      answer(task, d, c);
    });
  };
  auto challenge = std::make_shared<URLAuthenticationChallenge>(std::move(space), failures, std::move(failureResponse));
  ++t.gateHolds;
  t.session->deliver([task, challenge, handler](const URLSessionPtr& s) {
    auto delegate = s->delegate();
    if (auto td = std::dynamic_pointer_cast<URLSessionTaskDelegate>(delegate))
      td->URLSession_task_didReceiveChallenge_completionHandler(s, task, *challenge, handler);
    else if (delegate)
      delegate->URLSession_didReceiveChallenge_completionHandler(s, *challenge, handler);
    else
      handler(NSURLSessionAuthChallengePerformDefaultHandling, nullptr);
  });
}

bool hasDelegate(TaskState& t) {
  std::lock_guard<std::mutex> lock(t.session->m);
  return t.session->delegate != nullptr;
}

bool delegateDecidesOnResponses(TaskState& t) {
  std::shared_ptr<URLSessionDelegate> delegate;
  {
    std::lock_guard<std::mutex> lock(t.session->m);
    delegate = t.session->delegate;
  }
  auto d = std::dynamic_pointer_cast<URLSessionDataDelegate>(delegate);
  return d && d->decidesOnResponses();
}

// ---------------------------------------------------------- the answer

// A fresh download writes the file it creates, once: a file system that sees
// a file truncated and written again writes it all out when it is closed.
bool openDownloadFile(TaskState& t, bool append) {
  if (t.fd >= 0) return true;
  if (!append && !t.filePath.empty()) {
    // Starting over: a new file, not the old one emptied.
    ::unlink(t.filePath.c_str());
    releasePartialFile(t.filePath);
    t.filePath.clear();
  }
  if (t.filePath.empty()) {
    std::string dir = Sandbox::temporaryDirectory();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::string tmpl = dir + "/" + std::string(kPartialPrefix) + "XXXXXX" + std::string(kPartialSuffix);
    auto& held = heldPartialFiles();
    std::lock_guard<std::mutex> lock(held.m);
    int fd = ::mkostemps(tmpl.data(), static_cast<int>(kPartialSuffix.size()), O_CLOEXEC);
    if (fd < 0) {
      t.writeErrno = errno;
      return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
      t.writeErrno = errno;
      ::unlink(tmpl.c_str());
      ::close(fd);
      return false;
    }
    held.paths.insert(tmpl);
    t.fd = fd;
    t.filePath = tmpl;
    t.fileBytes = 0;
    t.partial = PartialIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                                std::nullopt, std::nullopt};
    return true;
  }
  // Appending to the partial file of an earlier attempt: whatever lies past
  // the resumed offset goes. Only a regular file in its own place, opened
  // without waiting: never what a link there names, and only the very file
  // the task made, with no other name.
  int fd = ::open(t.filePath.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) {
    t.writeErrno = errno;
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 || !t.partial ||
      static_cast<std::uint64_t>(st.st_dev) != t.partial->device ||
      static_cast<std::uint64_t>(st.st_ino) != t.partial->inode) {
    ::close(fd);
    t.partialNotOwn = true;
    return false;
  }
  const off_t offset = static_cast<off_t>(t.fileBytes);
  if ((st.st_size > offset && ::ftruncate(fd, offset) != 0) || ::lseek(fd, offset, SEEK_SET) != offset) {
    ::close(fd);
    return false;
  }
  t.fd = fd;
  return true;
}

bool writeDownload(TaskState& t, const void* data, std::size_t len) {
  const char* p = static_cast<const char*>(data);
  {
    std::lock_guard lock(writeFaultMutex());
    if (const auto& fault = writeFault(); fault && t.fd >= 0 && ::lseek(t.fd, 0, SEEK_CUR) + static_cast<off_t>(len) >
                                                                      static_cast<off_t>(fault->afterBytes)) {
      t.writeErrno = fault->error;
      return false;
    }
  }
  while (len > 0) {
    if (t.fd < 0) return false;
    ssize_t n = ::write(t.fd, p, len);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      t.writeErrno = n < 0 ? errno : ENOSPC;
      return false;
    }
    p += n;
    len -= static_cast<std::size_t>(n);
  }
  return true;
}

std::int64_t contentRangeStart(const HTTPHeaderFields& f) {
  auto v = f.value("Content-Range");
  if (!v) return -1;
  std::string s = trim(*v);
  if (!startsWithNoCase(s, "bytes ")) return -1;
  s = s.substr(6);
  auto dash = s.find('-');
  if (dash == std::string::npos || dash == 0) return -1;
  std::int64_t n = 0;
  for (std::size_t i = 0; i < dash; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return -1;
    // No offset of ours is that large: a server's run of digits cannot wrap.
    if (n > (std::numeric_limits<std::int64_t>::max() - 9) / 10) return -1;
    n = n * 10 + (s[i] - '0');
  }
  return n;
}

// The entity's length a Content-Range names ("bytes a-b/N", "bytes */N");
// -1 when it names none.
std::int64_t contentRangeTotal(const HTTPHeaderFields& f) {
  auto v = f.value("Content-Range");
  if (!v) return -1;
  const std::string s = trim(*v);
  const auto slash = s.rfind('/');
  if (!startsWithNoCase(s, "bytes ") || slash == std::string::npos || slash + 1 == s.size()) return -1;
  std::int64_t n = 0;
  for (std::size_t i = slash + 1; i < s.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return -1;
    if (n > (std::numeric_limits<std::int64_t>::max() - 9) / 10) return -1;
    n = n * 10 + (s[i] - '0');
  }
  return n;
}

// Whether an answer's validators are those the kept bytes were fetched
// under (a validator the answer leaves out counts as the same).
bool sameValidators(const TaskState& t, const HTTPHeaderFields& f) {
  if (auto etag = f.value("ETag"); etag && !t.etag.empty() && trim(*etag) != t.etag) return false;
  if (auto date = f.value("Last-Modified"); date && t.etag.empty() && trim(*date) != t.lastModified) return false;
  return true;
}

// A 416 to the rest of a resumed download: its partial file is the whole
// entity when it is as long as the entity was when its first answer came
// (as long as the answer says, when that length is not known here), the
// answer names no other length, and the validators it gives are those the
// bytes were fetched under (the If-Range sent held them).
bool partialFileIsWhole(const TaskState& t, const HTTPHeaderFields& f) {
  const std::int64_t total = contentRangeTotal(f);
  const std::int64_t whole = t.entityLength > 0 ? t.entityLength : total;
  if (whole <= 0 || t.fileBytes != whole) return false;
  if (total >= 0 && total != whole) return false;
  return sameValidators(t, f);
}

// The first and last byte a 206's Content-Range names ("bytes a-b/N").
std::optional<std::pair<std::int64_t, std::int64_t>> contentRangeSpan(const HTTPHeaderFields& f) {
  const std::int64_t first = contentRangeStart(f);
  auto v = f.value("Content-Range");
  if (first < 0 || !v) return std::nullopt;
  const std::string s = trim(*v);
  const auto dash = s.find('-');
  const auto slash = s.find('/', dash);
  if (dash == std::string::npos || slash == std::string::npos || slash == dash + 1) return std::nullopt;
  std::int64_t last = 0;
  for (std::size_t i = dash + 1; i < slash; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return std::nullopt;
    if (last > (std::numeric_limits<std::int64_t>::max() - 9) / 10) return std::nullopt;
    last = last * 10 + (s[i] - '0');
  }
  if (last < first) return std::nullopt;
  return std::make_pair(first, last);
}

// The one closed range a request's Range field asks ("bytes=a-b"); none
// for an open one, several, or another unit.
std::optional<std::pair<std::int64_t, std::int64_t>> askedClosedRange(const std::optional<std::string>& v) {
  if (!v) return std::nullopt;
  std::string s = trim(*v);
  if (!startsWithNoCase(s, "bytes=")) return std::nullopt;
  s = trim(s.substr(6));
  const auto dash = s.find('-');
  if (dash == std::string::npos || dash == 0 || dash + 1 == s.size()) return std::nullopt;
  std::int64_t bounds[2] = {0, 0};
  const std::string_view parts[2] = {std::string_view(s).substr(0, dash), std::string_view(s).substr(dash + 1)};
  for (int k = 0; k < 2; ++k) {
    for (char c : parts[k]) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
      if (bounds[k] > (std::numeric_limits<std::int64_t>::max() - 9) / 10) return std::nullopt;
      bounds[k] = bounds[k] * 10 + (c - '0');
    }
  }
  if (bounds[1] < bounds[0]) return std::nullopt;
  return std::make_pair(bounds[0], bounds[1]);
}

// Sets how much of the answer's body the transfer reads: what a data task
// holds in memory; for a download's 2xx, what is left of the entity's
// length (the request's bound, the length the kept bytes came from); for a
// 206, its own range; for a 200 or 206 to one closed range asked, that
// range. True when the answer says it is longer than the bound it is read
// to, unless a range asked sets that bound: a 200 that runs past it is read
// up to it, for its start may be of use.
bool bindBody(const TaskState& t, Transfer& tr, std::int64_t bytesKept, std::int64_t said) {
  std::int64_t hard = -1, range = -1;
  auto lower = [](std::int64_t& bound, std::int64_t b) {
    b = std::max<std::int64_t>(b, 0);
    if (bound < 0 || b < bound) bound = b;
  };
  const bool ok = tr.status >= 200 && tr.status < 300;
  if (t.kind != URLSessionTask::Kind::Download) {
    if (tr.answerLimit > 0) lower(hard, tr.answerLimit);
  } else if (ok) {
    if (tr.answerLimit > 0) lower(hard, tr.answerLimit - bytesKept);
    if (bytesKept > 0 && t.entityLength > 0) lower(hard, t.entityLength - bytesKept);
  }
  if (tr.status == 206)
    if (auto span = contentRangeSpan(tr.fields)) lower(hard, span->second - span->first + 1);
  if (tr.status == 200 || tr.status == 206) {
    std::optional<std::string> field;
    {
      std::lock_guard<std::mutex> lock(t.m);
      field = t.current.valueForHTTPHeaderField("Range");
    }
    if (auto asked = askedClosedRange(field)) {
      if (tr.status == 206)
        lower(hard, asked->second - asked->first + 1);
      else
        lower(range, asked->second + 1);
    }
  }
  tr.bodyBound = hard;
  tr.boundByRange = false;
  if (range >= 0 && (hard < 0 || range < hard)) {
    tr.bodyBound = range;
    tr.boundByRange = true;
  }
  return said >= 0 && !tr.boundByRange && hard >= 0 && said > hard;
}

void deliverBody(const std::shared_ptr<URLSessionTask>& task, const char* data, std::size_t len);

// The final answer of the task (not a redirect or a challenge). False stops
// the transfer (a resume that starts again or that the server refused, a
// file that cannot be written).
bool acceptAnswer(const std::shared_ptr<URLSessionTask>& task, Transfer* tr) {
  TaskState& t = task->internalState();
  auto response = std::make_shared<HTTPURLResponse>(tr->url, tr->status, tr->version, tr->fields);
  std::int64_t expected = response->expectedContentLength();
  // Said to be longer than the request reads: not one byte of it is read.
  auto saidTooLong = [&](std::int64_t bytesKept) {
    if (!bindBody(t, *tr, bytesKept, expected)) return false;
    {
      std::lock_guard<std::mutex> lock(t.m);
      t.response = response;
      t.expectedToReceive = expected;
    }
    tr->answerTooLong = true;
    return true;
  };
  if (t.kind != URLSessionTask::Kind::Download && saidTooLong(0)) return false;
  if (t.kind == URLSessionTask::Kind::Download) {
    const bool resuming = t.resumeFrom || t.carriedOver;
    const std::int64_t offset = t.fileBytes;
    bool append = false;
    if (resuming && offset > 0) {
      if (tr->status == 206 && contentRangeStart(tr->fields) == offset) {
        // The rest of another entity cannot follow the bytes kept, nor the
        // rest of one of another length than they were fetched from.
        const std::int64_t total = contentRangeTotal(tr->fields);
        if (!sameValidators(t, tr->fields) || (t.entityLength > 0 && total >= 0 && total != t.entityLength)) {
          tr->startOver = true;
          return false;
        }
        append = true;
      } else if (tr->status == 416) {
        // Its body is no part of the entity: the bytes kept are all of it,
        // or the download begins again.
        if (!partialFileIsWhole(t, tr->fields)) {
          tr->startOver = true;
          return false;
        }
        tr->keptWhole = true;
      } else if (tr->status == 206) {
        // Another range than the one asked for: no rest of ours, and no
        // sign that the file changed.
        tr->startOver = true;
        return false;
      } else if (tr->status < 200 || tr->status >= 300) {
        // A failure of the server says nothing of the bytes kept: they wait
        // for the next resume, and the answer is the task's.
        {
          std::lock_guard<std::mutex> lock(t.m);
          t.response = response;
        }
        tr->resumeRefusedByServer = true;
        return false;
      }
      // Any other 2xx is the whole entity as it is now (the validator failed
      // or the range was ignored): it is the download, from its first byte.
      // The bytes kept stay where the resume data names them: a page of a
      // portal or a proxy answers so too, and the holder of the resume data
      // decides on them once this body is in.
      if (!append && !tr->keptWhole && t.resumeFrom && !t.filePath.empty()) {
        releasePartialFile(t.filePath);
        t.filePath.clear();
      }
    }
    if (tr->keptWhole) {
      // The task's answer is the entity the bytes kept are.
      HTTPHeaderFields f = tr->fields;
      for (const char* name : {"Content-Range", "Content-Type", "Content-Length"}) f.remove(name);
      f.set("Content-Length", std::to_string(offset));
      if (!t.etag.empty()) f.set("ETag", t.etag);
      if (!t.lastModified.empty()) f.set("Last-Modified", t.lastModified);
      response = std::make_shared<HTTPURLResponse>(tr->url, 200, tr->version, f);
      expected = offset;
      std::lock_guard<std::mutex> lock(t.m);
      t.bytesReceived = offset;
      t.receivedReported = offset;
    } else if (tr->status >= 200 && tr->status < 300) {
      t.etag = response->valueForHTTPHeaderField("ETag").value_or("");
      t.lastModified = response->valueForHTTPHeaderField("Last-Modified").value_or("");
      const std::int64_t total = contentRangeTotal(tr->fields);
      if (tr->status == 206)
        t.entityLength = total;
      else
        t.entityLength = expected;
    }
    if (!tr->keptWhole && saidTooLong(append ? offset : 0)) return false;
    if (!tr->keptWhole && !openDownloadFile(t, append)) {
      // Bytes kept in a file that is not the task's own are no rest of it.
      if (std::exchange(t.partialNotOwn, false))
        tr->startOver = true;
      else
        tr->writeFailed = true;
      return false;
    }
    if (append && expected >= 0) expected += offset;
    {
      std::lock_guard<std::mutex> lock(t.m);
      if (append) t.bytesReceived = offset;
      t.receivedReported = t.bytesReceived;
    }
    t.receivedReportedAt = std::chrono::steady_clock::now();
    // A resume that started again from the first byte tells so, at offset 0:
    // its answer is to a whole ask now, not one in place of the rest.
    const bool startedOver = std::exchange(t.startedOver, false) && tr->status >= 200 && tr->status < 300;
    if (append || startedOver) {
      if (!t.downloadCompletion) {
        auto dt = std::static_pointer_cast<URLSessionDownloadTask>(task);
        const std::int64_t from = append ? offset : 0;
        emit(t, [dt, offset = from, expected](const URLSessionPtr& s) {
          if (auto d = std::dynamic_pointer_cast<URLSessionDownloadDelegate>(s->delegate()))
            d->URLSession_downloadTask_didResumeAtOffset_expectedTotalBytes(s, dt, offset, expected);
        });
      }
    }
  }
  // The task's response describes the whole entity, as a fresh download would.
  URLResponsePtr visible = response;
  if (tr->status == 206 && t.kind == URLSessionTask::Kind::Download && (t.resumeFrom || t.carriedOver)) {
    HTTPHeaderFields f = tr->fields;
    if (expected >= 0) f.set("Content-Length", std::to_string(expected));
    visible = std::make_shared<HTTPURLResponse>(tr->url, 200, tr->version, f);
  }
  {
    std::lock_guard<std::mutex> lock(t.m);
    // While the delegate has not allowed the connection, the answer is not yet the task's.
    if (t.gateHolds > 0)
      t.withheldResponse = visible;
    else
      t.response = visible;
    t.expectedToReceive = expected;
  }
  // An answer read into memory takes the room it says it needs at once (its
  // length is within the bound by now), never a buffer grown past it.
  if (t.dataCompletion && !t.original.answerKeptOnDisk() && expected > 0 && t.body.empty() && tr->status != 204 &&
      tr->status != 304) {
    std::lock_guard<std::mutex> lock(t.m);
    if (t.current.HTTPMethod() != "HEAD") t.body.reserve(static_cast<std::size_t>(expected));
  }
  // A download's record keeps the validator it resumes with; an upload's
  // was written once, when it started.
  if (t.kind == URLSessionTask::Kind::Download) persistTask(t);
  tr->answerAccepted = true;
  if (t.kind != URLSessionTask::Kind::Download && !t.dataCompletion && delegateDecidesOnResponses(t)) {
    // The data delegate decides whether the answer is wanted.
    auto dt = std::static_pointer_cast<URLSessionDataTask>(task);
    std::weak_ptr<URLSessionTask> weak = task;
    auto answered = std::make_shared<std::atomic<bool>>(false);
    std::function<void(URLSessionResponseDisposition)> handler = [weak, answered](URLSessionResponseDisposition d) {
      if (answered->exchange(true)) return;
      NetworkEngine::shared().post([weak, d] {
        auto task = weak.lock();
        if (!task || task->internalState().finished) return;
        if (d == NSURLSessionResponseCancel) {
          complete(task, urlError(NSURLErrorCancelled, currentRequest(task->internalState()).URLString(), "cancelled"));
        } else {
          openGate(task);
        }
      });
    };
    emit(
        t,
        [dt, visible, handler](const URLSessionPtr& s) {
          if (auto d = std::dynamic_pointer_cast<URLSessionDataDelegate>(s->delegate()))
            d->URLSession_dataTask_didReceiveResponse_completionHandler(s, dt, visible, handler);
          else
            handler(NSURLSessionResponseAllow);
        },
        true);
  }
  return true;
}

// How many bytes a progress event is due for, 0 for none: at the end, or once
// a MiB has gathered or the interval has passed since the last event.
std::int64_t progressDue(std::int64_t total, std::int64_t& reported, std::chrono::steady_clock::time_point& reportedAt,
                         bool final) {
  const std::int64_t n = total - reported;
  if (n <= 0) return 0;
  const auto now = std::chrono::steady_clock::now();
  if (!final && n < kProgressEventBytes && now - reportedAt < kProgressEventInterval) return 0;
  reported = total;
  reportedAt = now;
  return n;
}

// Tells a download's delegate what was written since its last event.
void reportWritten(const std::shared_ptr<URLSessionTask>& task, bool final) {
  TaskState& t = task->internalState();
  if (t.kind != URLSessionTask::Kind::Download || t.downloadCompletion) return;
  std::int64_t total, expected;
  {
    std::lock_guard<std::mutex> lock(t.m);
    total = t.bytesReceived;
    expected = t.expectedToReceive;
  }
  const std::int64_t n = progressDue(total, t.receivedReported, t.receivedReportedAt, final);
  if (n == 0) return;
  auto dt = std::static_pointer_cast<URLSessionDownloadTask>(task);
  emit(t, [dt, n, total, expected](const URLSessionPtr& s) {
    if (auto d = std::dynamic_pointer_cast<URLSessionDownloadDelegate>(s->delegate()))
      d->URLSession_downloadTask_didWriteData_totalBytesWritten_totalBytesExpectedToWrite(s, dt, n, total, expected);
  });
}

// The same for the bytes of the body sent.
void reportSent(const std::shared_ptr<URLSessionTask>& task, bool final) {
  TaskState& t = task->internalState();
  std::int64_t total, expected;
  {
    std::lock_guard<std::mutex> lock(t.m);
    total = t.bytesSent;
    expected = t.expectedToSend;
  }
  const std::int64_t n = progressDue(total, t.sentReported, t.sentReportedAt, final);
  if (n == 0) return;
  emit(t, [task, n, total, expected](const URLSessionPtr& s) {
    if (auto d = std::dynamic_pointer_cast<URLSessionTaskDelegate>(s->delegate()))
      d->URLSession_task_didSendBodyData_totalBytesSent_totalBytesExpectedToSend(s, task, n, total, expected);
  });
}

// Worker, after each pass of the loop: the data read for a data delegate,
// and progress whose interval has passed; true while some is held back.
bool reportDueEvents(Transfer* tr) {
  auto& task = tr->task;
  TaskState& t = task->internalState();
  if (t.finished) return false;
  passDataOn(task);
  reportWritten(task, false);
  reportSent(task, false);
  if (t.kind == URLSessionTask::Kind::Download && !t.downloadCompletion) {
    std::lock_guard<std::mutex> lock(t.m);
    if (t.bytesReceived > t.receivedReported) return true;
  }
  std::lock_guard<std::mutex> lock(t.m);
  return t.bytesSent > t.sentReported;
}

void resumeHeldBack(const std::shared_ptr<URLSessionTask>& task);

// A chunk on its way to a data delegate, counted as undelivered until its
// event has run or has been dropped.
struct UndeliveredChunk {
  Data bytes;
  std::shared_ptr<URLSessionTask> task;
  UndeliveredChunk(Data data, std::shared_ptr<URLSessionTask> owner) : bytes(std::move(data)), task(std::move(owner)) {
    TaskState& t = task->internalState();
    const auto len = static_cast<std::int64_t>(bytes.size());
    const std::int64_t now = t.undelivered.fetch_add(len) + len;
    if (now > t.undeliveredPeak.load()) t.undeliveredPeak.store(now);
  }
  UndeliveredChunk(const UndeliveredChunk&) = delete;
  UndeliveredChunk& operator=(const UndeliveredChunk&) = delete;
  ~UndeliveredChunk() {
    TaskState& t = task->internalState();
    const auto n = static_cast<std::int64_t>(bytes.size());
    const std::int64_t left = t.undelivered.fetch_sub(n) - n;
    if (left <= kUndeliveredDataBound / 2 && t.heldBack.load()) {
      std::weak_ptr<URLSessionTask> weak = task;
      NetworkEngine::shared().post([weak] {
        if (auto owner = weak.lock()) resumeHeldBack(owner);
      });
    }
  }
};

// What the data delegate has not been handed yet goes in one event.
void passDataOn(const std::shared_ptr<URLSessionTask>& task) {
  TaskState& t = task->internalState();
  if (t.unsent.empty()) return;
  auto dt = std::static_pointer_cast<URLSessionDataTask>(task);
  auto chunk = std::make_shared<UndeliveredChunk>(std::move(t.unsent), task);
  t.unsent = Data();
  emit(t, [dt, chunk](const URLSessionPtr& s) {
    if (auto d = std::dynamic_pointer_cast<URLSessionDataDelegate>(s->delegate()))
      d->URLSession_dataTask_didReceiveData(s, dt, chunk->bytes);
  });
}

// A body its request keeps on disk goes to its file; false when it stays in
// memory (no file could be made, or the file failed it: what it held comes
// back into memory, and the rest of the body follows it there).
bool keptOnDisk(TaskState& t, const char* data, std::size_t len) {
  if (!t.original.answerKeptOnDisk() || t.bodyInMemory) return false;
  if (!t.bodyOnDisk && !(t.bodyOnDisk = BodyOnDisk::create())) {
    t.bodyInMemory = true;
    return false;
  }
  if (t.bodyOnDisk->append(data, len)) return true;
  t.body = t.bodyOnDisk->bytes();
  t.bodyOnDisk.reset();
  t.bodyInMemory = true;
  return false;
}

void deliverBody(const std::shared_ptr<URLSessionTask>& task, const char* data, std::size_t len) {
  TaskState& t = task->internalState();
  {
    std::lock_guard<std::mutex> lock(t.m);
    t.bytesReceived += static_cast<std::int64_t>(len);
  }
  if (t.kind == URLSessionTask::Kind::Download) {
    t.fileBytes += static_cast<std::int64_t>(len);
    reportWritten(task, false);
  } else if (t.dataCompletion) {
    if (!keptOnDisk(t, data, len)) t.body.insert(t.body.end(), data, data + len);
  } else {
    // The library hands bytes over in small pieces: a pass's pieces go in
    // one event.
    t.unsent.insert(t.unsent.end(), data, data + len);
    if (static_cast<long>(t.unsent.size()) >= kReceiveBufferBytes) passDataOn(task);
  }
}

// A data delegate is behind: the transfer reads no more until it has caught
// up (the bytes of this call stay with the library). False when it caught
// up meanwhile.
bool holdBack(TaskState& t) {
  t.heldBack.store(true);
  if (t.undelivered.load() <= kUndeliveredDataBound / 2) {
    t.heldBack.store(false);
    return false;
  }
  ++t.holdBacks;
  if (t.onHoldBack) t.onHoldBack();
  return true;
}

void resumeHeldBack(const std::shared_ptr<URLSessionTask>& task) {
  TaskState& t = task->internalState();
  if (t.finished || !t.heldBack.load() || t.undelivered.load() > kUndeliveredDataBound / 2) return;
  t.heldBack.store(false);
  if (t.transfer && !t.userSuspended) curl_easy_pause(t.transfer->easy, CURLPAUSE_CONT);
}

bool isBasicChallenge(const HTTPHeaderFields& f, std::string* realm) {
  for (const auto& [name, value] : f.fields()) {
    if (!equalsIgnoringCase(name, "WWW-Authenticate")) continue;
    std::string v = trim(value);
    if (!startsWithNoCase(v, "Basic")) continue;
    auto r = v.find("realm=");
    if (r != std::string::npos) {
      std::string rest = v.substr(r + 6);
      if (!rest.empty() && rest.front() == '"') {
        auto end = rest.find('"', 1);
        *realm = rest.substr(1, end == std::string::npos ? std::string::npos : end - 1);
      } else {
        *realm = rest.substr(0, rest.find(','));
      }
    }
    return true;
  }
  return false;
}

// All answer headers are in: decide what the answer is.
bool headersComplete(Transfer* tr) {
  auto& task = tr->task;
  TaskState& t = task->internalState();
  touch(t);
  const long s = tr->status;
  if ((s == 301 || s == 302 || s == 303 || s == 307 || s == 308) && tr->fields.contains("Location")) {
    tr->why = Transfer::Why::Redirect;
    return true;
  }
  std::string realm;
  if (s == 401 && !t.basicAnswered && isBasicChallenge(tr->fields, &realm) && hasDelegate(t)) {
    tr->why = Transfer::Why::Basic;
    return true;
  }
  tr->why = Transfer::Why::None;
  return acceptAnswer(task, tr);
}

// ------------------------------------------------------------ callbacks

std::size_t onHeader(char* buffer, std::size_t size, std::size_t n, void* user) {
  auto* tr = static_cast<Transfer*>(user);
  const std::size_t len = size * n;
  std::string_view line(buffer, len);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.substr(0, 5) == "HTTP/") {
    tr->fields = HTTPHeaderFields();
    auto sp = line.find(' ');
    tr->version = std::string(line.substr(0, sp));
    tr->status = sp == std::string_view::npos ? 0 : std::atol(std::string(line.substr(sp + 1, 3)).c_str());
    return len;
  }
  if (line.empty()) {
    if (tr->status >= 100 && tr->status < 200) {
      tr->status = 0;
      return len;
    }
    return headersComplete(tr) ? len : 0;
  }
  auto colon = line.find(':');
  if (colon != std::string_view::npos) tr->fields.add(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
  return len;
}

std::size_t onWrite(char* data, std::size_t size, std::size_t n, void* user) {
  auto* tr = static_cast<Transfer*>(user);
  const std::size_t len = size * n;
  TaskState& t = tr->task->internalState();
  touch(t);
  if (tr->why != Transfer::Why::None) {
    // The body of a redirect or a challenge is held in memory too.
    if (static_cast<std::int64_t>(tr->held.size() + len) > URLRequest::kLongestAnswerInMemory) {
      tr->bodyBound = URLRequest::kLongestAnswerInMemory;
      tr->answerTooLong = true;
      return 0;
    }
    tr->held.insert(tr->held.end(), data, data + len);
    return len;
  }
  if (!tr->answerAccepted) return 0;
  if (tr->keptWhole) return len;
  if (tr->bodyBound >= 0 && tr->bodyRead + static_cast<std::int64_t>(len) > tr->bodyBound) {
    // Its length was not said, or was not the truth: read no further. A
    // data delegate gets what lies within the bound (a reader of parts may
    // use the part it asked for), a file nothing more.
    const auto within = static_cast<std::size_t>(tr->bodyBound - tr->bodyRead);
    if (t.kind != URLSessionTask::Kind::Download && within > 0) deliverBody(tr->task, data, within);
    tr->bodyRead = tr->bodyBound;
    tr->answerTooLong = true;
    return 0;
  }
  if (t.kind == URLSessionTask::Kind::Download) {
    if (!writeDownload(t, data, len)) {
      tr->writeFailed = true;
      return 0;
    }
  } else if (!t.dataCompletion && t.undelivered.load() > kUndeliveredDataBound && holdBack(t)) {
    return CURL_WRITEFUNC_PAUSE;
  }
  tr->bodyRead += static_cast<std::int64_t>(len);
  deliverBody(tr->task, data, len);
  return len;
}

std::size_t onRead(char* buffer, std::size_t size, std::size_t n, void* user) {
  auto* tr = static_cast<Transfer*>(user);
  const std::size_t want = size * n;
  if (tr->in >= 0) {
    const auto take = static_cast<std::size_t>(std::min<curl_off_t>(static_cast<curl_off_t>(want), tr->sendSize - tr->inPos));
    if (take == 0) return 0;
    ssize_t got;
    do got = ::pread(tr->in, buffer, take, static_cast<off_t>(tr->inBase + tr->inPos));
    while (got < 0 && errno == EINTR);
    if (got < 0) return CURL_READFUNC_ABORT;
    // Ending the body here would leave the server waiting for the rest of
    // the length told, and the request with it: the request ends now.
    if (got == 0) {
      tr->inRanShort = true;
      return CURL_READFUNC_ABORT;
    }
    const bool first = tr->inPos == 0;
    tr->inPos += got;
    if (first) fileReadTookFirstChunk(tr->inPath);
    return static_cast<std::size_t>(got);
  }
  if (!tr->source) return 0;
  std::size_t left = tr->source->size() - tr->sourcePos;
  std::size_t take = std::min(left, want);
  std::copy_n(tr->source->data() + tr->sourcePos, take, buffer);
  tr->sourcePos += take;
  return take;
}

int onSeek(void* user, curl_off_t offset, int origin) {
  auto* tr = static_cast<Transfer*>(user);
  if (origin != SEEK_SET) return CURL_SEEKFUNC_CANTSEEK;
  if (tr->in >= 0) {
    if (offset < 0 || offset > tr->sendSize) return CURL_SEEKFUNC_FAIL;
    tr->inPos = offset;
    return CURL_SEEKFUNC_OK;
  }
  if (!tr->source || offset < 0 || static_cast<std::size_t>(offset) > tr->source->size()) return CURL_SEEKFUNC_FAIL;
  tr->sourcePos = static_cast<std::size_t>(offset);
  return CURL_SEEKFUNC_OK;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t ulnow) {
  auto* tr = static_cast<Transfer*>(user);
  if (ulnow <= tr->lastSent) return 0;
  tr->lastSent = ulnow;
  TaskState& t = tr->task->internalState();
  touch(t);
  {
    std::lock_guard<std::mutex> lock(t.m);
    t.bytesSent = ulnow;
  }
  reportSent(tr->task, false);
  return 0;
}

void appendDER(std::vector<Data>& chain, X509* cert) {
  unsigned char* der = nullptr;
  int len = i2d_X509(cert, &der);
  if (len > 0) chain.emplace_back(der, der + len);
  OPENSSL_free(der);
}

int checkPeer(X509_STORE_CTX* ctx, Transfer* tr);

// The TLS library's check of the peer: what fails in it (memory running
// out) fails this connection, never the process.
int onVerifyPeer(X509_STORE_CTX* ctx, void* arg) {
  auto* tr = static_cast<Transfer*>(arg);
  try {
    return checkPeer(ctx, tr);
  } catch (const std::exception& e) {
    tr->verifyRan = true;
    tr->verifyOk = false;
    tr->verifyReason = std::string("the certificate could not be checked: ") + e.what();
    X509_STORE_CTX_set_error(ctx, X509_V_ERR_OUT_OF_MEM);
    return 0;
  }
}

void judgePeer(const std::weak_ptr<URLSessionTask>& weak, Transfer* tr, std::uint64_t serial);

// Inside the handshake's job (a small stack of the TLS library's): the
// handshake pauses, its connection open, while the worker judges the peer
// in `tr->chain` and asks the session's delegate; each pass of the worker's
// loop comes back here until the answer is in.
void awaitPeerJudgement(Transfer* tr) {
  tr->peerPending = true;
  tr->verifyOk = false;
  tr->verifyReason = "the handshake ended before the certificate was judged";
  NetworkEngine::shared().post([weak = std::weak_ptr<URLSessionTask>(tr->task), tr, serial = tr->serial] {
    judgePeer(weak, tr, serial);
  });
  while (tr->peerPending)
    if (ASYNC_pause_job() != 1) break;
}

// ------------------------------------------------------ TLS sessions

// The TLS sessions the process may resume, by scheme, host and port: the
// newest a server gave, with the chain of the handshake it came from (a
// resumed handshake carries no certificate). Worker only, but for the lock.
struct KeptTLSSession {
  SSL_SESSION* session = nullptr;
  std::vector<Data> chain;
  std::uint64_t used = 0;
};
struct KeptTLSSessions {
  std::mutex m;
  std::map<std::string, KeptTLSSession> byPeer;
  std::uint64_t clock = 0;
  static constexpr std::size_t kMost = 64;
};
KeptTLSSessions& keptTLSSessions() {
  static KeptTLSSessions* kept = new KeptTLSSessions;
  return *kept;
}

std::string peerKeyOf(const Transfer& tr) { return tr.scheme + "://" + tr.host + ":" + std::to_string(tr.port); }

// The socket of the connection the transfer made, told by its local port
// (the library names no socket while a transfer runs); -1 when it made none.
int socketOf(Transfer& tr) {
  long port = 0;
  if (curl_easy_getinfo(tr.easy, CURLINFO_LOCAL_PORT, &port) != CURLE_OK || port <= 0) return -1;
  for (int fd : tr.opened) {
    sockaddr_storage a{};
    socklen_t len = sizeof a;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) continue;
    const long local = a.ss_family == AF_INET    ? ntohs(reinterpret_cast<sockaddr_in*>(&a)->sin_port)
                       : a.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&a)->sin6_port)
                                                 : 0;
    if (local == port) return fd;
  }
  return -1;
}

curl_socket_t onOpenSocket(void* user, curlsocktype, curl_sockaddr* address) {
  const int fd = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
  if (fd >= 0) static_cast<Transfer*>(user)->opened.push_back(fd);
  return fd >= 0 ? fd : CURL_SOCKET_BAD;
}

// What a connection's TLS context knows of its peer: freed with the context
// (which may outlive the transfer that made it: `tr` goes once its
// handshake is over).
struct TLSPeer {
  std::string key;
  std::vector<Data> chain;
  Transfer* tr = nullptr;
  bool started = false;  // a later handshake (a renegotiation) offers nothing
  // The sessions whose requests the connection carried, each once its
  // certificate passed for it, and its socket (worker only).
  std::set<std::uint64_t> sessions;
  int fd = -1;
};
constexpr std::size_t kSessionsJudgedPerConnection = 256;

// The peers of the open TLS connections: a session about to send to a
// server a kept connection reaches has its delegate asked about that
// connection's certificate first, so that the connection carries the
// request rather than being given up for the question (startAttempt).
struct OpenTLSPeers {
  std::mutex m;
  std::set<TLSPeer*> peers;
};
OpenTLSPeers& openTLSPeers() {
  static auto* open = new OpenTLSPeers;
  return *open;
}
void freeTLSPeer(void*, void* ptr, CRYPTO_EX_DATA*, int, long, void*) {
  auto* peer = static_cast<TLSPeer*>(ptr);
  if (!peer) return;
  {
    auto& open = openTLSPeers();
    std::lock_guard<std::mutex> lock(open.m);
    open.peers.erase(peer);
  }
  delete peer;
}
// Whether the peer has not ended the connection (a kept connection the
// server closed is given up by the library when next taken).
bool stillOpen(int fd) {
  pollfd p{fd, POLLIN | POLLRDHUP, 0};
  return ::poll(&p, 1, 0) >= 0 && !(p.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL));
}
// The chain of an open connection to `key` that has carried a request.
std::vector<Data> openPeerChain(const std::string& key) {
  auto& open = openTLSPeers();
  std::lock_guard<std::mutex> lock(open.m);
  for (const TLSPeer* peer : open.peers)
    if (peer->key == key && !peer->sessions.empty() && !peer->chain.empty() && peer->fd >= 0 && stillOpen(peer->fd))
      return peer->chain;
  return {};
}
int tlsPeerIndex() {
  static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, freeTLSPeer);
  return index;
}
TLSPeer* tlsPeerOf(const SSL* ssl) {
  return static_cast<TLSPeer*>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), tlsPeerIndex()));
}

// A session the server gave (after the handshake, or later on the
// connection) is kept for the next connection to that server.
int onNewTLSSession(SSL* ssl, SSL_SESSION* session) {
  TLSPeer* peer = tlsPeerOf(ssl);
  if (!peer || !SSL_SESSION_is_resumable(session)) return 0;
  std::vector<Data> chain;
  const STACK_OF(X509)* sent = SSL_get_peer_cert_chain(ssl);
  for (int i = 0; sent && i < sk_X509_num(sent); ++i) appendDER(chain, sk_X509_value(sent, i));
  if (chain.empty()) chain = peer->chain;
  if (chain.empty()) return 0;
  auto& kept = keptTLSSessions();
  std::lock_guard<std::mutex> lock(kept.m);
  auto& entry = kept.byPeer[peer->key];
  if (entry.session) SSL_SESSION_free(entry.session);
  entry.session = session;
  entry.chain = std::move(chain);
  entry.used = ++kept.clock;
  if (kept.byPeer.size() > KeptTLSSessions::kMost) {
    auto oldest = std::min_element(kept.byPeer.begin(), kept.byPeer.end(),
                                   [](const auto& a, const auto& b) { return a.second.used < b.second.used; });
    SSL_SESSION_free(oldest->second.session);
    kept.byPeer.erase(oldest);
  }
  return 1;
}

// The handshake of a new connection starts: where the process keeps a TLS
// session of this server whose chain still passes the trust evaluation, the
// session is offered. The session's delegate is asked only once the server
// has chosen: about the kept chain as soon as the server's hello says it
// resumed (the handshake paused), about the chain it sent when it did not
// (checkPeer), so one connection asks one question, about the certificate
// it carries.
void onTLSInfo(const SSL* ssl, int where, int) {
  if (!ASYNC_get_current_job()) return;
  TLSPeer* peer = tlsPeerOf(ssl);
  if (!peer || !peer->tr) return;
  Transfer* tr = peer->tr;
  if (!(where & SSL_CB_HANDSHAKE_START)) {
    if (!(where & SSL_CB_LOOP) || tr->resumedChain.empty() || tr->resumeJudged ||
        !SSL_session_reused(const_cast<SSL*>(ssl)))
      return;
    tr->resumeJudged = true;
    tr->chain = tr->resumedChain;
    tr->verifyRan = true;
    // A refused or failing peer is stopped before anything is sent
    // (onPrerequest), told as a full handshake's would be.
    awaitPeerJudgement(tr);
    return;
  }
  if (std::exchange(peer->started, true)) return;
  SSL_SESSION* session = nullptr;
  std::vector<Data> chain;
  {
    auto& kept = keptTLSSessions();
    std::lock_guard<std::mutex> lock(kept.m);
    auto it = kept.byPeer.find(peer->key);
    if (it == kept.byPeer.end() || !SSL_SESSION_is_resumable(it->second.session)) return;
    session = it->second.session;
    SSL_SESSION_up_ref(session);
    chain = it->second.chain;
    it->second.used = ++kept.clock;
  }
  std::string reason;
  if (evaluateServerTrust(chain, tr->host, &reason)) {
    SSL_set_session(const_cast<SSL*>(ssl), session);
    tr->resumedChain = chain;
    peer->chain = std::move(chain);
  }
  SSL_SESSION_free(session);
}

int checkPeer(X509_STORE_CTX* ctx, Transfer* tr) {
  // A peer the delegate refused before the handshake is not asked about again.
  if (tr->peerRefused) {
    X509_STORE_CTX_set_error(ctx, X509_V_ERR_CERT_UNTRUSTED);
    return 0;
  }
  tr->chain.clear();
  X509* leaf = X509_STORE_CTX_get0_cert(ctx);
  if (leaf) appendDER(tr->chain, leaf);
  if (STACK_OF(X509)* rest = X509_STORE_CTX_get0_untrusted(ctx)) {
    for (int i = 0; i < sk_X509_num(rest); ++i) {
      X509* c = sk_X509_value(rest, i);
      if (c != leaf && X509_cmp(c, leaf) != 0) appendDER(tr->chain, c);
    }
  }
  tr->verifyRan = true;
  if (ASYNC_get_current_job()) {
    awaitPeerJudgement(tr);
  } else {
    tr->verifyOk = evaluateServerTrust(tr->chain, tr->host, &tr->verifyReason);
  }
  if (!tr->verifyOk || tr->peerRefused) {
    X509_STORE_CTX_set_error(ctx, X509_V_ERR_CERT_UNTRUSTED);
    return 0;
  }
  if (SSL* ssl = static_cast<SSL*>(X509_STORE_CTX_get_ex_data(ctx, SSL_get_ex_data_X509_STORE_CTX_idx())))
    if (TLSPeer* peer = tlsPeerOf(ssl)) peer->chain = tr->chain;
  return 1;
}

// The TLS connection of the transfer (none for plain HTTP).
SSL* sslOf(CURL* easy) {
  const curl_tlssessioninfo* info = nullptr;
  if (curl_easy_getinfo(easy, CURLINFO_TLS_SSL_PTR, &info) != CURLE_OK || !info ||
      info->backend != CURLSSLBACKEND_OPENSSL || !info->internals)
    return nullptr;
  return static_cast<SSL*>(info->internals);
}

// The chain the peer of the transfer's connection sent, leaf first (a
// connection made now or one reused from another transfer).
std::vector<Data> peerChainOf(CURL* easy) {
  std::vector<Data> out;
  SSL* ssl = sslOf(easy);
  const STACK_OF(X509)* sent = ssl ? SSL_get_peer_cert_chain(ssl) : nullptr;
  for (int i = 0; sent && i < sk_X509_num(sent); ++i) appendDER(out, sk_X509_value(sent, i));
  return out;
}

// The connection is up (made or reused), nothing is sent yet: a session
// with a delegate sends only to a peer its delegate has accepted (as a rule
// during the handshake, see checkPeer, or before the attempt, for a kept
// connection, see startAttempt; where neither could be, the attempt stops
// here and the delegate is asked). A connection kept from an earlier
// request, this session's or another's, carries no handshake: its
// certificate goes through the trust evaluation again, once for each
// session it serves, so that neither a kept connection nor another
// session's answer is a way around it.
//
// Every time the request goes out, it passes here first: also when the
// library sends it again by itself, on a fresh connection, because a reused
// one died before any byte of the answer came (it retries such a request
// whatever its method, the body rewound). The server may have carried out
// what reached it, so a request that may not go twice is stopped at its
// second pass, before anything of it is sent, and told as the lost
// connection; an idempotent one may go once more, and no more.
int onPrerequest(void* user, char*, char*, int, int) {
  auto* tr = static_cast<Transfer*>(user);
  if (tr->scheme == "https") {
    SSL* ssl = sslOf(tr->easy);
    // The handshake is over: reads and writes run without the job, and the
    // connection's context no longer knows this transfer.
    TLSPeer* peer = ssl ? tlsPeerOf(ssl) : nullptr;
    if (ssl) {
      SSL_clear_mode(ssl, SSL_MODE_ASYNC);
      if (peer && peer->tr == tr) peer->tr = nullptr;
    }
    // A resumed session whose kept chain was refused or failed in the handshake.
    if (tr->peerRefused || (tr->resumeJudged && !tr->verifyOk)) return CURL_PREREQFUNC_ABORT;
    SessionCore& session = *tr->task->internalState().session;
    // A resumed handshake carries no certificate: the connection's is that
    // of the session offered.
    std::vector<Data> chain = peer && !peer->chain.empty() ? peer->chain : peerChainOf(tr->easy);
    if (chain.empty() && ssl && SSL_session_reused(ssl)) chain = tr->resumedChain;
    // This transfer's own handshake judged the peer (verifyRan); a kept
    // connection's is judged here.
    if (!tr->verifyRan && !(peer && peer->sessions.count(session.serial))) {
      tr->chain = chain;
      tr->verifyRan = true;
      tr->verifyOk = evaluateServerTrust(chain, tr->host, &tr->verifyReason);
      if (!tr->verifyOk) return CURL_PREREQFUNC_ABORT;
    }
    if (hasDelegate(tr->task->internalState()) &&
        (chain.empty() || !session.acceptedPeer(tr->host, tr->port, chain.front()))) {
      tr->chain = std::move(chain);
      tr->awaitingTrust = true;
      return CURL_PREREQFUNC_ABORT;
    }
    if (peer) {
      // A long-lived connection forgets the sessions it served, rather than
      // growing with them: each is judged again when it comes back.
      if (peer->sessions.size() >= kSessionsJudgedPerConnection) peer->sessions.clear();
      peer->sessions.insert(session.serial);
      if (peer->fd < 0) peer->fd = socketOf(*tr);
    }
  }
  if (++tr->sends > (tr->mayGoTwice ? 2 : 1)) {
    tr->resendRefused = true;
    return CURL_PREREQFUNC_ABORT;
  }
  return CURL_PREREQFUNC_OK;
}

// Asks the session's delegate about the peer `chain` leads with; `answer`
// runs on the worker, told whether the delegate accepted it. An accepted peer
// is remembered by the session.
void askPeerTrust(const std::shared_ptr<URLSessionTask>& task, const std::vector<Data>& chain, const std::string& host,
                  long port, const std::string& scheme,
                  std::function<void(const std::shared_ptr<URLSessionTask>&, bool accepted)> answer) {
  auto trust = makeServerTrust(chain, host);
  auto space =
      std::make_shared<URLProtectionSpace>(host, port, scheme, "", NSURLAuthenticationMethodServerTrust, trust);
  const Data leaf = chain.empty() ? Data() : chain.front();
  askChallenge(task, space, 0, nullptr,
               [host, port, leaf, answer](const std::shared_ptr<URLSessionTask>& task,
                                          URLSessionAuthChallengeDisposition d, URLCredentialPtr c) {
                 TaskState& st = task->internalState();
                 --st.gateHolds;
                 const bool refused = leaf.empty() || d == NSURLSessionAuthChallengeCancelAuthenticationChallenge ||
                                      d == NSURLSessionAuthChallengeRejectProtectionSpace ||
                                      (d == NSURLSessionAuthChallengeUseCredential && c && c->serverTrust() &&
                                       !trustEvaluates(c->serverTrust()));
                 if (!refused) st.session->acceptPeer(host, port, leaf);
                 answer(task, !refused);
               });
}

// Once the delegate accepted the peer, the attempt starts (again).
void attemptOnceAccepted(const std::shared_ptr<URLSessionTask>& task, bool accepted) {
  if (accepted) return startAttempt(task);
  complete(task, urlError(NSURLErrorServerCertificateUntrusted, currentRequest(task->internalState()).URLString(),
                          "The certificate for this server is not trusted."));
}

// The peer a stopped attempt reached.
void askServerTrust(const std::shared_ptr<URLSessionTask>& task, std::unique_ptr<Transfer> tr) {
  askPeerTrust(task, tr->chain, tr->host, tr->port, tr->scheme, attemptOnceAccepted);
}

// Worker, while a new connection's handshake waits in checkPeer: the chain
// goes through the standard trust evaluation and, where it passes and the
// session has a delegate that has not accepted this peer yet, the delegate
// is asked. The handshake goes on at the next pass of the loop.
void judgePeer(const std::weak_ptr<URLSessionTask>& weak, Transfer* tr, std::uint64_t serial) {
  auto task = weak.lock();
  if (!task) return;
  TaskState& t = task->internalState();
  if (t.finished || t.transfer.get() != tr || tr->serial != serial || !tr->peerPending) return;
  tr->verifyOk = evaluateServerTrust(tr->chain, tr->host, &tr->verifyReason);
  if (!tr->verifyOk || tr->chain.empty() || tr->scheme != "https" || !hasDelegate(t) ||
      t.session->acceptedPeer(tr->host, tr->port, tr->chain.front())) {
    tr->peerPending = false;
    return;
  }
  askPeerTrust(task, tr->chain, tr->host, tr->port, tr->scheme,
               [tr, serial](const std::shared_ptr<URLSessionTask>& task, bool accepted) {
                 if (task->internalState().transfer.get() != tr || tr->serial != serial) return;
                 tr->peerRefused = !accepted;
                 tr->peerPending = false;
               });
}

// A callback of the transfer library: an exception (memory running out)
// may not cross it, and fails only the transfer.
template <auto Fn, auto kFailed>
struct Guarded;
template <class R, class... A, R (*Fn)(A...), auto kFailed>
struct Guarded<Fn, kFailed> {
  static R call(A... a) noexcept {
    try {
      return Fn(a...);
    } catch (...) {
      return static_cast<R>(kFailed);
    }
  }
};

CURLcode onSslContext(CURL*, void* sslctx, void* arg) {
  auto* ctx = static_cast<SSL_CTX*>(sslctx);
  SSL_CTX_set_cert_verify_callback(ctx, onVerifyPeer, arg);
  // The handshake as a job that can pause for the trust question (checkPeer,
  // onTLSInfo); without one, no session is resumed.
  if (!ASYNC_is_capable()) return CURLE_OK;
  SSL_CTX_set_mode(ctx, SSL_MODE_ASYNC);
  auto* tr = static_cast<Transfer*>(arg);
  auto peer = std::make_unique<TLSPeer>();
  peer->key = peerKeyOf(*tr);
  peer->tr = tr;
  {
    auto& open = openTLSPeers();
    std::lock_guard<std::mutex> lock(open.m);
    open.peers.insert(peer.get());
  }
  if (SSL_CTX_set_ex_data(ctx, tlsPeerIndex(), peer.get()) != 1) {
    auto& open = openTLSPeers();
    std::lock_guard<std::mutex> lock(open.m);
    open.peers.erase(peer.get());
    return CURLE_OK;
  }
  peer.release();
  SSL_CTX_set_session_cache_mode(ctx, SSL_SESS_CACHE_CLIENT | SSL_SESS_CACHE_NO_INTERNAL_STORE);
  SSL_CTX_sess_set_new_cb(ctx, (Guarded<onNewTLSSession, 0>::call));
  SSL_CTX_set_info_callback(ctx, (Guarded<onTLSInfo, 0>::call));
  return CURLE_OK;
}

// ------------------------------------------------------------ attempts

struct ParsedURL {
  std::string scheme, host;
  long port = 0;
};

std::optional<ParsedURL> parseURL(const std::string& url) {
  CURLU* u = curl_url();
  std::optional<ParsedURL> out;
  if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
    char *scheme = nullptr, *host = nullptr, *port = nullptr;
    if (curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) {
      ParsedURL p;
      p.scheme = scheme;
      p.host = host;
      if (p.host.size() > 2 && p.host.front() == '[') p.host = p.host.substr(1, p.host.size() - 2);
      p.port = std::atol(port);
      out = p;
    }
    curl_free(scheme);
    curl_free(host);
    curl_free(port);
  }
  curl_url_cleanup(u);
  return out;
}

bool sameOrigin(const std::string& a, const std::string& b) {
  auto x = parseURL(a);
  auto y = parseURL(b);
  return x && y && equalsIgnoringCase(x->scheme, y->scheme) && equalsIgnoringCase(x->host, y->host) &&
         x->port == y->port;
}

void dropCredentials(URLRequest& request) {
  for (const char* name : kCredentialFields) request.setValue_forHTTPHeaderField(std::nullopt, name);
}

constexpr long kLongestIdleConnectionSeconds = 4;

// The cache new transfers take (worker only; never destroyed, a transfer may
// still run while the process exits). One ended goes once the last transfer
// holding it has: its connections close on the worker.
std::shared_ptr<ConnectionPool> newConnectionPool() {
  return std::shared_ptr<ConnectionPool>(new ConnectionPool, [](ConnectionPool* pool) {
    NetworkEngine::shared().post([pool] { delete pool; });
  });
}
std::shared_ptr<ConnectionPool>& processConnections() {
  static auto* pool = new std::shared_ptr<ConnectionPool>(newConnectionPool());
  return *pool;
}

}  // namespace

void endKeptConnections() {
  processConnections() = newConnectionPool();
  auto& kept = keptTLSSessions();
  std::lock_guard<std::mutex> lock(kept.m);
  for (auto& [key, entry] : kept.byPeer) SSL_SESSION_free(entry.session);
  kept.byPeer.clear();
}

namespace {

// Methods HTTP lets a client send again: the server may have carried out
// any other request whose connection dies before the answer.
bool isIdempotent(const std::string& method) {
  return method == "GET" || method == "HEAD" || method == "PUT" || method == "DELETE" || method == "OPTIONS" ||
         method == "TRACE";
}

// What was last asked to be read ahead: a file's next range, once its
// part went, is asked for again by the next part (or its retry) only
// where it was not: each page of the page cache walked once, not twice.
struct ReadAhead {
  dev_t device = 0;
  ino_t inode = 0;
  std::uint64_t from = 0, to = 0;
};
std::mutex& readAheadMutex() {
  static std::mutex m;
  return m;
}
ReadAhead& lastReadAhead() {
  static ReadAhead r;
  return r;
}
std::atomic<std::uint64_t>& readAheadAdvised() {
  static std::atomic<std::uint64_t> n{0};
  return n;
}
}  // namespace

std::uint64_t readAheadAdvisedBytes() { return readAheadAdvised().load(); }

namespace {

void adviseReadAhead(int fd, const struct stat& st, std::uint64_t offset, std::uint64_t length) {
  std::uint64_t from = offset;
  const std::uint64_t to = offset + length;
  {
    std::lock_guard<std::mutex> lock(readAheadMutex());
    ReadAhead& last = lastReadAhead();
    // A start inside what was asked already goes on from its end.
    std::uint64_t end = to;
    if (last.device == st.st_dev && last.inode == st.st_ino && last.from <= from && from < last.to) {
      from = std::min(last.to, to);
      end = std::max(last.to, to);
    }
    last = ReadAhead{st.st_dev, st.st_ino, offset, end};
  }
  if (from >= to) return;
  readAheadAdvised() += to - from;
  ::posix_fadvise(fd, static_cast<off_t>(from), static_cast<off_t>(to - from), POSIX_FADV_WILLNEED);
}

void startAttempt(const std::shared_ptr<URLSessionTask>& task) {
  TaskState& t = task->internalState();
  if (t.finished) return;
  URLRequest req = currentRequest(t);
  auto parsed = parseURL(req.URLString());
  if (!parsed) {
    complete(task, urlError(NSURLErrorBadURL, req.URLString(), "unsupported URL"));
    return;
  }
  std::string scheme = parsed->scheme;
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  if (scheme != "http" && scheme != "https") {
    complete(task, urlError(NSURLErrorUnsupportedURL, req.URLString(), "unsupported URL"));
    return;
  }
  // A kept connection to this server may carry the request: the session's
  // delegate is asked about its certificate now, while the connection
  // waits, rather than the connection given up for the question once the
  // request has taken it.
  if (scheme == "https" && hasDelegate(t)) {
    std::vector<Data> kept = openPeerChain(scheme + "://" + parsed->host + ":" + std::to_string(parsed->port));
    if (!kept.empty() && !t.session->acceptedPeer(parsed->host, parsed->port, kept.front()) &&
        evaluateServerTrust(kept, parsed->host, nullptr))
      return askPeerTrust(task, kept, parsed->host, parsed->port, scheme, attemptOnceAccepted);
  }
  auto tr = std::make_unique<Transfer>();
  tr->task = task;
  tr->url = req.URLString();
  if (t.kind == URLSessionTask::Kind::Download) {
    tr->answerLimit = req.answerLengthLimit() > 0 ? req.answerLengthLimit() : longestDownload();
  } else {
    const std::int64_t asked = req.answerLengthLimit();
    tr->answerLimit = asked > 0 ? std::min(asked, URLRequest::kLongestAnswerInMemory) : URLRequest::kLongestAnswerInMemory;
  }
  tr->scheme = scheme;
  tr->host = parsed->host;
  tr->port = parsed->port;
  tr->connections = processConnections();
  CURL* e = tr->easy = curl_easy_init();
  curl_easy_setopt(e, CURLOPT_SHARE, tr->connections->share);
  // Any method rides the kept connections; onPrerequest sees to it that a
  // request that may not go twice never does. A connection idle for longer
  // than servers commonly keep one (a few seconds at the least) is not
  // taken: its server may be closing it as the request goes, and a request
  // that may not go twice would be told as lost for nothing.
  tr->mayGoTwice = isIdempotent(req.HTTPMethod());
  curl_easy_setopt(e, CURLOPT_MAXAGE_CONN, kLongestIdleConnectionSeconds);
  curl_easy_setopt(e, CURLOPT_URL, req.URLString().c_str());
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, tr->errorText);
  curl_easy_setopt(e, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, (Guarded<onHeader, 0>::call));
  curl_easy_setopt(e, CURLOPT_HEADERDATA, tr.get());
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, (Guarded<onWrite, 0>::call));
  curl_easy_setopt(e, CURLOPT_WRITEDATA, tr.get());
  curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, (Guarded<onProgress, 1>::call));
  curl_easy_setopt(e, CURLOPT_XFERINFODATA, tr.get());
  curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  // Time-outs are ours, on ns::Clock; curl's own stay out of the way.
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, 0L);
  curl_easy_setopt(e, CURLOPT_TIMEOUT, 0L);
  // Every new connection's peer goes through the standard trust evaluation.
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  // TLS sessions are resumed through the process's own cache (onTLSInfo),
  // where a resumed session's chain is checked as a new one's would be.
  curl_easy_setopt(e, CURLOPT_SSL_SESSIONID_CACHE, 0L);
  curl_easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, (Guarded<onSslContext, CURLE_ABORTED_BY_CALLBACK>::call));
  curl_easy_setopt(e, CURLOPT_SSL_CTX_DATA, tr.get());
  curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, (Guarded<onPrerequest, CURL_PREREQFUNC_ABORT>::call));
  curl_easy_setopt(e, CURLOPT_PREREQDATA, tr.get());
  curl_easy_setopt(e, CURLOPT_OPENSOCKETFUNCTION, (Guarded<onOpenSocket, CURL_SOCKET_BAD>::call));
  curl_easy_setopt(e, CURLOPT_OPENSOCKETDATA, tr.get());
  curl_easy_setopt(e, CURLOPT_CAINFO, nullptr);
  curl_easy_setopt(e, CURLOPT_CAPATH, nullptr);

  // Header fields: the session's, then the request's over them.
  HTTPHeaderFields fields;
  {
    std::lock_guard<std::mutex> lock(t.session->m);
    fields = HTTPHeaderFields::fromDictionary(t.session->config.HTTPAdditionalHeaders());
  }
  // The session's credentials are for the server the task was made for.
  if (!sameOrigin(t.original.URLString(), req.URLString())) removeCredentialFields(fields);
  for (const auto& [n, v] : req.headerFields().fields()) fields.set(n, v);
  if (t.kind == URLSessionTask::Kind::Download && t.fileBytes > 0 && (t.resumeFrom || t.carriedOver) &&
      (!t.etag.empty() || !t.lastModified.empty())) {
    fields.set("Range", "bytes=" + std::to_string(t.fileBytes) + "-");
    fields.set("If-Range", !t.etag.empty() ? t.etag : t.lastModified);
  }
  // "Name;" sends a field with an empty value, "Name:" keeps the library's
  // own field of that name out: unless the request asks for one, no Expect
  // goes out and no body waits for "100 Continue".
  if (fields.value("Expect").value_or("").empty()) {
    fields.remove("Expect");
    tr->headers = curl_slist_append(tr->headers, "Expect:");
  }
  for (const auto& [n, v] : fields.fields()) {
    // The library takes each field as one C line: a NUL would cut it short
    // and a line break would add a field of its own.
    if ((n + v).find_first_of(std::string_view("\0\r\n", 3)) != std::string::npos) {
      ns::Log("URL task " + std::to_string(t.identifier) + ": a header field holds a NUL or a line break; the request is not sent");
      complete(task, urlError(NSURLErrorBadURL, req.URLString(), "A header field of the request holds a NUL or a line break."));
      return;
    }
    tr->headers = curl_slist_append(tr->headers, (n + (v.empty() ? ";" : ": " + v)).c_str());
  }
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, tr->headers);

  // Method and body.
  const std::string& method = req.HTTPMethod();
  bool hasBody = false;
  if (t.uploadData) {
    tr->source = t.uploadData.get();
    tr->sendSize = static_cast<curl_off_t>(t.uploadData->size());
    hasBody = true;
  } else if (t.uploadFile || req.HTTPBodyFile()) {
    const std::string& path = t.uploadFile ? *t.uploadFile : *req.HTTPBodyFile();
    // A range is of a file the program reads where it lies, never through
    // a link put in its place.
    tr->in = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (t.uploadFile && t.uploadRange ? O_NOFOLLOW : 0));
    // A pipe in its place is refused, not waited on; the length told is the
    // opened file's, whatever stands at the path by then.
    struct stat st {};
    if (tr->in < 0 || ::fstat(tr->in, &st) != 0 || !S_ISREG(st.st_mode)) {
      complete(task, urlError(NSURLErrorFileDoesNotExist, req.URLString(), "The file to send does not exist."));
      return;
    }
    tr->inPath = path;
    tr->sendSize = static_cast<curl_off_t>(st.st_size);
    tr->inSize = st.st_size;
    tr->inModified = st.st_mtim;
    if (t.uploadFile && t.uploadRange) {
      if (t.uploadRange->offset + t.uploadRange->length > static_cast<std::uint64_t>(st.st_size)) {
        complete(task, urlError(NSURLErrorFileDoesNotExist, req.URLString(), "The file to send is shorter than its part."));
        return;
      }
      tr->inBase = static_cast<curl_off_t>(t.uploadRange->offset);
      tr->sendSize = static_cast<curl_off_t>(t.uploadRange->length);
      // The range is read from the disk while the connection takes it, and
      // the range after it (a file's next part, as a rule) while this one
      // goes: neither waits on the disk a read at a time.
      adviseReadAhead(tr->in, st, t.uploadRange->offset, 2 * t.uploadRange->length);
    }
    hasBody = true;
  } else if (req.HTTPBody()) {
    t.uploadData = req.sharedHTTPBody();
    tr->source = t.uploadData.get();
    tr->sendSize = static_cast<curl_off_t>(t.uploadData->size());
    hasBody = true;
  }
  if (method == "HEAD") {
    curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
  } else if (method == "GET" && !hasBody) {
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  } else {
    if (hasBody || method == "POST") {
      curl_easy_setopt(e, CURLOPT_POST, 1L);
      curl_easy_setopt(e, CURLOPT_READFUNCTION, (Guarded<onRead, CURL_READFUNC_ABORT>::call));
      curl_easy_setopt(e, CURLOPT_READDATA, tr.get());
      curl_easy_setopt(e, CURLOPT_SEEKFUNCTION, (Guarded<onSeek, CURL_SEEKFUNC_FAIL>::call));
      curl_easy_setopt(e, CURLOPT_SEEKDATA, tr.get());
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, hasBody ? tr->sendSize : curl_off_t(0));
    }
    if (method != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
  }
  if (hasBody && tr->sendSize > kUploadBufferBytes) curl_easy_setopt(e, CURLOPT_UPLOAD_BUFFERSIZE, kUploadBufferBytes);
  {
    std::lock_guard<std::mutex> lock(t.m);
    t.expectedToSend = hasBody ? static_cast<std::int64_t>(tr->sendSize) : 0;
    t.bytesSent = 0;
  }
  t.sentReported = 0;
  t.sentReportedAt = std::chrono::steady_clock::now();
  if (t.basicCredential) {
    curl_easy_setopt(e, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
    curl_easy_setopt(e, CURLOPT_USERNAME, t.basicCredential->first.c_str());
    curl_easy_setopt(e, CURLOPT_PASSWORD, t.basicCredential->second.c_str());
  }
  curl_easy_setopt(e, CURLOPT_PRIVATE, tr.get());
  Transfer* raw = tr.get();
  t.transfer = std::move(tr);
  touch(t);
  NetworkEngine::shared().add(raw);
  if (t.userSuspended) curl_easy_pause(raw->easy, CURLPAUSE_ALL);
}

// The answer was a redirection: follow it, with the delegate's consent.
void handleRedirect(const std::shared_ptr<URLSessionTask>& task, std::unique_ptr<Transfer> tr) {
  TaskState& t = task->internalState();
  char* location = nullptr;
  curl_easy_getinfo(tr->easy, CURLINFO_REDIRECT_URL, &location);
  auto response = std::make_shared<HTTPURLResponse>(tr->url, tr->status, tr->version, tr->fields);
  if (!location || ++t.redirects > 16) {
    complete(task, urlError(NSURLErrorHTTPTooManyRedirects, tr->url, "too many HTTP redirects"));
    return;
  }
  URLRequest next = currentRequest(t);
  next.setURLString(location);
  if (!sameOrigin(tr->url, next.URLString())) dropCredentials(next);
  const long s = tr->status;
  if ((s == 303 && next.HTTPMethod() != "HEAD") || ((s == 301 || s == 302) && next.HTTPMethod() == "POST")) {
    next.setHTTPMethod("GET");
    next.setHTTPBody(std::nullopt);
    next.setValue_forHTTPHeaderField(std::nullopt, "Content-Type");
    next.setValue_forHTTPHeaderField(std::nullopt, "Content-Length");
    t.uploadData.reset();
    t.uploadFile.reset();
  }
  auto held = std::shared_ptr<Transfer>(tr.release());
  // A delegate may keep the handler as long as it likes: what it holds
  // leads to no task, which comes with the call.
  held->task.reset();
  auto follow = [held](const std::shared_ptr<URLSessionTask>& task, std::optional<URLRequest> chosen) {
    Transfer* tr = held.get();
    TaskState& st = task->internalState();
    if (chosen) {
      auto from = parseURL(tr->url);
      auto to = parseURL(chosen->URLString());
      if (from && to && equalsIgnoringCase(from->scheme, "https") && !equalsIgnoringCase(to->scheme, "https")) {
        complete(task, urlError(NSURLErrorAppTransportSecurityRequiresSecureConnection, chosen->URLString(),
                                "A redirection from HTTPS to an insecure address is refused."));
        return;
      }
      URLRequest following = *chosen;
      // A password, a token or a cookie given for one server does not go to
      // another, whoever chose the redirection.
      if (!sameOrigin(tr->url, following.URLString())) {
        st.basicCredential.reset();
        st.basicAnswered = false;
        dropCredentials(following);
      }
      {
        std::lock_guard<std::mutex> lock(st.m);
        st.current = std::move(following);
      }
      startAttempt(task);
      return;
    }
    // Not followed: the redirection is the answer.
    if (acceptAnswer(task, tr) && !tr->held.empty()) {
      if (st.kind == URLSessionTask::Kind::Download) writeDownload(st, tr->held.data(), tr->held.size());
      deliverBody(task, reinterpret_cast<const char*>(tr->held.data()), tr->held.size());
    }
    complete(task, nullptr);
  };
  if (!hasDelegate(t)) {
    follow(task, next);
    return;
  }
  std::weak_ptr<URLSessionTask> weak = task;
  auto answered = std::make_shared<std::atomic<bool>>(false);
  std::function<void(std::optional<URLRequest>)> handler = [weak, answered, follow](std::optional<URLRequest> r) {
    if (answered->exchange(true)) return;
    NetworkEngine::shared().post([weak, follow, r] {
      auto task = weak.lock();
      if (!task || task->internalState().finished) return;
      --task->internalState().gateHolds;
      follow(task, r);
    });
  };
  emit(
      t,
      [task, response, next, handler](const URLSessionPtr& s) {
        if (auto d = std::dynamic_pointer_cast<URLSessionTaskDelegate>(s->delegate()))
          d->URLSession_task_willPerformHTTPRedirection_newRequest_completionHandler(s, task, response, next, handler);
        else
          handler(next);
      },
      true);
}

void handleBasic(const std::shared_ptr<URLSessionTask>& task, std::unique_ptr<Transfer> tr) {
  std::string realm;
  isBasicChallenge(tr->fields, &realm);
  auto response = std::make_shared<HTTPURLResponse>(tr->url, tr->status, tr->version, tr->fields);
  auto space = std::make_shared<URLProtectionSpace>(tr->host, tr->port, tr->scheme, realm,
                                                    NSURLAuthenticationMethodHTTPBasic);
  auto held = std::shared_ptr<Transfer>(tr.release());
  // The answer keeps the 401 answer for default handling; the task comes
  // with the call, for the delegate may keep the answer as long as it likes.
  held->task.reset();
  askChallenge(task, space, 0, response, [held](const std::shared_ptr<URLSessionTask>& task,
                                                URLSessionAuthChallengeDisposition d, URLCredentialPtr c) {
    TaskState& st = task->internalState();
    st.basicAnswered = true;
    --st.gateHolds;
    if (d == NSURLSessionAuthChallengeCancelAuthenticationChallenge) {
      complete(task, urlError(NSURLErrorCancelled, held->url, "cancelled"));
      return;
    }
    if (d == NSURLSessionAuthChallengeUseCredential && c && !c->user().empty()) {
      st.basicCredential = std::make_pair(c->user(), c->password());
      startAttempt(task);
      return;
    }
    // Default handling: the 401 answer is the answer.
    held->why = Transfer::Why::None;
    if (acceptAnswer(task, held.get())) {
      if (st.kind == URLSessionTask::Kind::Download) writeDownload(st, held->held.data(), held->held.size());
      if (!held->held.empty()) deliverBody(task, reinterpret_cast<const char*>(held->held.data()), held->held.size());
      complete(task, nullptr);
    } else {
      complete(task, writeError(st, held->url));
    }
  });
}

void finishTransfer(Transfer* raw, CURLcode code) {
  auto task = raw->task;
  TaskState& t = task->internalState();
  if (t.transfer.get() != raw) return;
  std::unique_ptr<Transfer> tr = std::move(t.transfer);
  if (tr->in >= 0) {
    struct stat st {};
    const bool changed = tr->inRanShort || ::fstat(tr->in, &st) != 0 || st.st_size != tr->inSize ||
                         st.st_mtim.tv_sec != tr->inModified.tv_sec || st.st_mtim.tv_nsec != tr->inModified.tv_nsec;
    if (changed) {
      std::lock_guard<std::mutex> lock(t.m);
      t.uploadFileChanged = true;
    }
    ::close(tr->in);
    tr->in = -1;
  }
  if (t.finished) return;
  // The last bytes sent may have gone after the library's last progress call.
  curl_off_t sent = 0;
  if (curl_easy_getinfo(tr->easy, CURLINFO_SIZE_UPLOAD_T, &sent) == CURLE_OK && sent > tr->lastSent) {
    tr->lastSent = sent;
    std::lock_guard<std::mutex> lock(t.m);
    t.bytesSent = sent;
  }
  reportSent(task, true);
  const std::string url = tr->url;
  if (tr->awaitingTrust) return askServerTrust(task, std::move(tr));
  if (tr->writeFailed) {
    complete(task, writeError(task->internalState(), url));
    return;
  }
  if (tr->inRanShort) {
    complete(task, urlError(NSURLErrorFileDoesNotExist, url, "The file to send was cut short while it was sent."));
    return;
  }
  if (tr->answerTooLong) {
    ns::Log("URL task " + std::to_string(t.identifier) + ": its answer runs past the " +
            std::to_string(tr->bodyBound) + " bytes " + (tr->boundByRange ? "of the range asked" : "its request reads") +
            "; refused");
    // What a cut download wrote is no part of its entity: no resume data
    // names it, and it goes with the task.
    if (t.kind == URLSessionTask::Kind::Download) {
      t.etag.clear();
      t.lastModified.clear();
    }
    complete(task, urlError(NSURLErrorDataLengthExceedsMaximum, url,
                            tr->boundByRange ? "The answer runs past the range asked."
                                             : "The answer exceeds the maximum length read."));
    return;
  }
  if (tr->resumeRefusedByServer) {
    complete(task, urlError(NSURLErrorBadServerResponse, url,
                            "The server answered the resumed download with status " + std::to_string(tr->status) +
                                "; its partial data is kept."));
    return;
  }
  if (tr->startOver) {
    ::unlink(t.filePath.c_str());
    releasePartialFile(t.filePath);
    t.filePath.clear();
    t.fileBytes = 0;
    t.etag.clear();
    t.lastModified.clear();
    t.entityLength = -1;
    t.startedOver = true;
    persistTask(t);
    ns::Log("URL task " + std::to_string(t.identifier) +
            ": the answer to a resumed download is not the rest of its bytes; it starts again from the first byte");
    startAttempt(task);
    return;
  }
  if (code == CURLE_OK) {
    if (tr->why == Transfer::Why::Redirect) return handleRedirect(task, std::move(tr));
    if (tr->why == Transfer::Why::Basic) return handleBasic(task, std::move(tr));
    if (!tr->answerAccepted) {
      complete(task, urlError(NSURLErrorBadServerResponse, url, "bad server response"));
      return;
    }
    complete(task, nullptr);
    return;
  }
  if (tr->resendRefused) {
    ns::Log("URL task " + std::to_string(t.identifier) +
            ": its connection died before any answer came; the request is not sent again");
    complete(task, urlError(NSURLErrorNetworkConnectionLost, url, "The network connection was lost."));
    return;
  }
  if (tr->peerRefused) {
    complete(task, urlError(NSURLErrorServerCertificateUntrusted, url, "The certificate for this server is not trusted."));
    return;
  }
  if (tr->verifyRan && !tr->verifyOk) {
    ErrorPtr err = urlError(NSURLErrorServerCertificateUntrusted, url,
                            "The certificate for this server is not trusted: " + tr->verifyReason);
    if (!hasDelegate(t)) {
      complete(task, err);
      return;
    }
    // The delegate sees the failing trust; no answer can make it pass.
    auto trust = makeServerTrust(tr->chain, tr->host);
    auto space = std::make_shared<URLProtectionSpace>(tr->host, tr->port, tr->scheme, "",
                                                      NSURLAuthenticationMethodServerTrust, trust);
    askChallenge(task, space, 0, nullptr,
                 [err](const std::shared_ptr<URLSessionTask>& task, URLSessionAuthChallengeDisposition,
                       URLCredentialPtr) { complete(task, err); });
    return;
  }
  long mapped = mapCurlCode(code);
  if (code == CURLE_WRITE_ERROR && !tr->answerAccepted) mapped = NSURLErrorBadServerResponse;
  complete(task, urlError(mapped, url, std::string(curl_easy_strerror(code))));
}

void checkTimeout(const std::shared_ptr<URLSessionTask>& task) {
  TaskState& t = task->internalState();
  if (t.finished) return;
  t.timeoutEntry = 0;
  const TimeInterval now = Clock::now();
  // A transfer waiting for its user, its delegate or its connection is not idle.
  if (t.userSuspended || t.heldBack.load() || t.waitingForConnection) touch(t);
  TimeInterval deadline = t.lastActivity.load() + t.timeout;
  if (t.resourceTimeout > 0) deadline = std::min(deadline, t.startedAt + t.resourceTimeout);
  if (now + 1e-9 >= deadline) {
    complete(task, urlError(NSURLErrorTimedOut, currentRequest(t).URLString(), "The request timed out."));
    return;
  }
  armTimeout(t, deadline);
}

}  // namespace

// ------------------------------------------------------------ task entry

namespace {

// Scheme, host and port of the address the task was made for (never
// empty: an empty name is a task that holds nothing).
std::string hostKeyOf(const URLRequest& request) {
  auto url = URL::URLWithString(request.URLString());
  if (!url) return "unreadable " + request.URLString();
  std::string key = url->scheme().value_or("") + "://" + url->host().value_or("");
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key + ":" + std::to_string(url->port().value_or(0));
}

// Whether the task may open its connection now: at most the session's
// connections per host run at once, the rest wait their turn.
bool takeConnection(const std::shared_ptr<URLSessionTask>& task) {
  TaskState& t = task->internalState();
  SessionCore& session = *t.session;
  const long most = session.config.HTTPMaximumConnectionsPerHost();
  if (t.waitingForConnection || !t.connectionHost.empty()) return !t.waitingForConnection;
  t.connectionHost = hostKeyOf(t.original);
  if (most > 0 && session.connectionsInUse[t.connectionHost] >= most) {
    t.waitingForConnection = true;
    session.waitingForConnection[t.connectionHost].push_back(task);
    return false;
  }
  ++session.connectionsInUse[t.connectionHost];
  return true;
}

// The task's connection (or its place in the line) is given up: the next
// task waiting for that host starts.
void giveUpConnection(TaskState& t) {
  if (t.connectionHost.empty() || !t.session) return;
  SessionCore& session = *t.session;
  const std::string host = std::exchange(t.connectionHost, {});
  auto& line = session.waitingForConnection[host];
  if (std::exchange(t.waitingForConnection, false)) {
    std::erase_if(line, [&](const std::weak_ptr<URLSessionTask>& w) {
      auto other = w.lock();
      return !other || &other->internalState() == &t;
    });
  } else if (--session.connectionsInUse[host] <= 0) {
    session.connectionsInUse.erase(host);
  }
  while (!line.empty()) {
    auto next = line.front().lock();
    line.pop_front();
    if (!next || next->internalState().finished) continue;
    next->internalState().waitingForConnection = false;
    ++session.connectionsInUse[host];
    NetworkEngine::shared().post([next] {
      if (next->internalState().finished) return;
      touch(next->internalState());
      startAttempt(next);
    });
    break;
  }
  if (line.empty()) session.waitingForConnection.erase(host);
}

}  // namespace

void startTask(const std::shared_ptr<URLSessionTask>& task) {
  TaskState& t = task->internalState();
  if (t.finished) return;
  t.startedAt = Clock::now();
  touch(t);
  armTimeout(t, t.startedAt + t.timeout);
  if (t.resumeFrom) {
    // The partial file of the resume data, which must still be there whole,
    // as it was left.
    const std::string path = Sandbox::temporaryDirectory() + "/" + t.resumeFrom->tempFileName;
    if (!resumeDataPartialHolds(*t.resumeFrom)) {
      complete(task, urlError(NSURLErrorCannotOpenFile, t.resumeFrom->url,
                              "The download cannot be resumed: its partial file is gone or is not its own."));
      return;
    }
    t.filePath = path;
    t.partial = t.resumeFrom->partial;
    t.fileBytes = t.resumeFrom->bytesReceived;
    t.etag = t.resumeFrom->etag;
    t.lastModified = t.resumeFrom->lastModified;
    t.entityLength = t.resumeFrom->entityLength;
  }
  if (!t.filePath.empty()) {
    auto& held = heldPartialFiles();
    std::lock_guard<std::mutex> lock(held.m);
    held.paths.insert(t.filePath);
  }
  if (t.session->background()) persistTask(t);
  if (takeConnection(task)) startAttempt(task);
}

void cancelTask(const std::shared_ptr<URLSessionTask>& task, ErrorPtr error,
                std::function<void(std::optional<Data>)> resumeDataHandler) {
  TaskState& t = task->internalState();
  if (t.finished) {
    if (resumeDataHandler) DispatchQueue::global()->async([resumeDataHandler] { resumeDataHandler(std::nullopt); });
    return;
  }
  t.resumeDataHandler = std::move(resumeDataHandler);
  complete(task, std::move(error));
}

void abandonTask(const std::shared_ptr<URLSessionTask>& task) {
  TaskState& t = task->internalState();
  if (t.finished) return;
  t.finished = true;
  disarmTimeout(t);
  giveUpConnection(t);
  if (t.transfer) {
    NetworkEngine::shared().remove(t.transfer.get());
    t.transfer.reset();
  }
  closeDownloadFile(t);
  t.fileKept = true;
  // The file is the next run's now, through the task's record.
  releasePartialFile(t.filePath);
  t.gated.clear();
  t.keepSession.reset();
  t.activity.reset();
}

void suspendTask(const std::shared_ptr<URLSessionTask>& task, bool suspend) {
  TaskState& t = task->internalState();
  if (t.finished) return;
  t.userSuspended = suspend;
  touch(t);
  // A transfer held back for its data delegate goes on once that caught up.
  if (t.transfer && (suspend || !t.heldBack.load()))
    curl_easy_pause(t.transfer->easy, suspend ? CURLPAUSE_ALL : CURLPAUSE_CONT);
}

}  // namespace ns::detail
