// Internal to the URL-loading layer: the state of sessions and tasks, and
// the one network worker that runs every transfer on libcurl's multi
// interface. Task logic runs on the worker thread only (commands posted to
// it), so a task's steps never race; the few fields the task's getters read
// are guarded by the task's own lock.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/BodyOnDisk.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/URLSession.h"

namespace ns::detail {

struct Transfer;
struct SessionCore;

// Runs blocks one at a time, in order, on a target queue (a session's
// delegate queue may run several operations at once).
class Lane : public std::enable_shared_from_this<Lane> {
 public:
  explicit Lane(std::shared_ptr<Executor> target) : target_(std::move(target)) {}
  // A lane that runs `first` ahead of whatever is posted to it later, once
  // start() is called.
  Lane(std::shared_ptr<Executor> target, std::deque<Block> first);
  void post(Block block);
  void start();
  const std::shared_ptr<Executor>& target() const { return target_; }

 private:
  void runOne();
  std::mutex m_;
  std::deque<Block> items_;
  bool running_ = false;
  bool waitsForStart_ = false;
  std::shared_ptr<Executor> target_;
};

// A callback for the session's delegate or a completion handler, run with
// the session object it is delivered to.
using Event = std::function<void(const URLSessionPtr&)>;

// Header fields that prove who the user is to one server: they never go to
// another origin and are never written to a file.
inline constexpr const char* kCredentialFields[] = {"Authorization", "Cookie", "Proxy-Authorization"};
void removeCredentialFields(HTTPHeaderFields& fields);

// Which file a download's partial data is: the one its task made, known by
// where it lies on its volume, and, once the task has let it go, how long
// it was and when it was last written then.
struct PartialIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::optional<std::uint64_t> size;
  std::optional<std::int64_t> modifiedNanos;
};
// The file at `path` is that partial: a file of its own (not a link, and no
// other name for it), the same one, as long and as last written as told.
bool isOwnPartial(const std::string& path, const PartialIdentity& identity);

// What a download resumes from.
struct ResumeInfo {
  std::string url;
  std::string tempFileName;  // one name in the temporary folder
  std::int64_t bytesReceived = 0;
  std::string etag;
  std::string lastModified;
  std::int64_t entityLength = -1;  // of the whole entity when the bytes were fetched; -1 unknown
  std::int64_t answerLimit = 0;    // the original request's answerLengthLimit
  HTTPHeaderFields headers;  // of the original request
  std::optional<PartialIdentity> partial;  // nothing: no partial can be its own
};

// Progress reaches the delegate in coalesced events: one once a MiB has
// gathered or the interval has passed since the last (real time: it limits
// a rate, it is no deadline of the program's), and always one at the end.
inline constexpr std::int64_t kProgressEventBytes = 1 << 20;
inline constexpr std::chrono::milliseconds kProgressEventInterval{10};
// A data delegate that falls behind holds its transfer back: nothing more is
// read while more than this is handed to it and not yet delivered, until
// half of it is.
inline constexpr std::int64_t kUndeliveredDataBound = 4 << 20;
// Each read from a connection, and each read of a large body to send, takes
// up to this much.
inline constexpr long kReceiveBufferBytes = 256 << 10;
inline constexpr long kUploadBufferBytes = 512 << 10;

// Bytes of files to send asked to be read ahead so far, by every session
// (tests: each page of a file sent in ranges is asked for once).
std::uint64_t readAheadAdvisedBytes();

std::optional<ResumeInfo> parseResumeData(const Data& data);
Data encodeResumeData(const ResumeInfo& info);
// The partial file the resume data names is there as its task left it,
// with every byte the data counts.
bool resumeDataPartialHolds(const ResumeInfo& info);

struct TaskState {
  TaskState();
  ~TaskState();
  // Fixed at creation.
  unsigned long identifier = 0;
  URLSessionTask::Kind kind = URLSessionTask::Kind::Data;
  std::shared_ptr<SessionCore> session;
  URLRequest original;
  // The bytes sent: the upload's, or the request's own body (shared with
  // it, never a copy).
  std::shared_ptr<const Data> uploadData;
  std::optional<std::string> uploadFile;
  // Only these bytes of the upload's file go, when set.
  std::optional<FileRange> uploadRange;
  DataTaskCompletionHandler dataCompletion;
  DownloadTaskCompletionHandler downloadCompletion;
  std::optional<ResumeInfo> resumeFrom;  // user resume data: refuse on mismatch
  // The host whose connection the task holds, or waits for, within the
  // session's limit per host (worker only).
  std::string connectionHost;
  bool waitingForConnection = false;
  bool carriedOver = false;              // restored background task: restart quietly on mismatch
  std::weak_ptr<URLSessionTask> self;

  bool hasCompletionHandler() const { return dataCompletion || downloadCompletion; }

  // Read by getters from any thread.
  mutable std::mutex m;
  URLSessionTaskState state = NSURLSessionTaskStateSuspended;
  URLRequest current;
  URLResponsePtr response;
  URLResponsePtr withheldResponse;  // arrived while the delegate is still asked
  ErrorPtr error;
  std::int64_t bytesReceived = 0;
  std::int64_t bytesSent = 0;
  std::int64_t expectedToSend = 0;
  std::int64_t expectedToReceive = NSURLSessionTransferSizeUnknown;
  bool uploadFileChanged = false;
  std::string description;
  float priority = NSURLSessionTaskPriorityDefault;
  bool started = false;

  // Worker thread only.
  std::unique_ptr<Transfer> transfer;
  bool finished = false;
  bool userSuspended = false;
  int redirects = 0;
  bool basicAnswered = false;
  std::optional<std::pair<std::string, std::string>> basicCredential;
  // Events wait behind the gate while the delegate is asked something; an
  // event that asks closes the gate again once delivered.
  struct Gated {
    Event event;
    bool asks = false;
  };
  int gateHolds = 0;
  std::deque<Gated> gated;
  Data body;  // the answer of a completion-handler data task
  // The same, for a request that keeps it on disk; bodyInMemory once the
  // file failed it (what it held came back into `body`).
  std::unique_ptr<BodyOnDisk> bodyOnDisk;
  bool bodyInMemory = false;
  Data unsent;  // read for a data delegate, not yet handed to it
  int fd = -1;  // the download's file while it is written
  int writeErrno = 0;  // why the file could not be made or written
  std::string filePath;
  std::int64_t fileBytes = 0;
  std::optional<PartialIdentity> partial;  // of the file at filePath, once made or taken on
  bool partialNotOwn = false;  // the file found at filePath is another: the download starts again
  std::string etag, lastModified;
  std::int64_t entityLength = -1;  // of the whole entity, from its 2xx answer; -1 unknown
  bool fileKept = false;  // the partial file belongs to resume data now
  bool startedOver = false;  // a resume whose answer was not its rest asks anew
  std::function<void(std::optional<Data>)> resumeDataHandler;
  // Coalesced progress: the totals last told to the delegate, and when.
  std::int64_t receivedReported = 0, sentReported = 0;
  std::chrono::steady_clock::time_point receivedReportedAt, sentReportedAt;
  URLSessionPtr keepSession;  // a session with tasks in flight stays alive
  std::unique_ptr<ActivityToken> activity;
  // Time-out on ns::Clock.
  std::uint64_t timeoutEntry = 0;
  TimeInterval timeout = 60;
  TimeInterval resourceTimeout = 0;
  TimeInterval startedAt = 0;
  std::atomic<double> lastActivity{0};

  // Data delegates: bytes handed to didReceiveData events that have not run
  // yet (any thread), the most there ever were, and how often the transfer
  // was held back for it.
  std::atomic<std::int64_t> undelivered{0};
  std::atomic<std::int64_t> undeliveredPeak{0};
  std::atomic<bool> heldBack{false};
  std::atomic<long> holdBacks{0};
  // Tests: runs on the worker each time the transfer is held back.
  std::function<void()> onHoldBack;
};

// Delivers a task's events through its gate (closed while the delegate
// answers a challenge, a response or a redirection) to its session. An event
// that `asks` closes the gate until its answer opens it.
void emit(TaskState& t, Event e, bool asks = false);

struct SessionCore : std::enable_shared_from_this<SessionCore> {
  URLSessionConfiguration config;
  std::mutex m;
  std::shared_ptr<URLSessionDelegate> delegate;
  std::shared_ptr<Executor> queue;
  std::shared_ptr<Lane> lane;
  std::weak_ptr<URLSession> facade;
  std::string description;
  bool invalidated = false;
  bool invalidating = false;
  // Tasks made and not resumed (weak), resumed and not completed (strong).
  std::map<unsigned long, std::weak_ptr<URLSessionTask>> idle;
  std::map<unsigned long, std::shared_ptr<URLSessionTask>> live;

  // Background sessions only.
  std::vector<Event> backlog;      // events while no session object is attached
  bool carriedEvents = false;      // events of carried-over tasks were delivered
  std::string folder;              // where the tasks are kept

  bool background() const { return config.isBackground(); }
  // Runs an event on the attached session's lane, or keeps it for the next
  // session object (background).
  void deliver(Event e);
  // After the task's last event: drops it (its file, its hold on the session).
  void finishTask(const std::shared_ptr<URLSessionTask>& task);
  void taskEnded(unsigned long id);
  std::set<unsigned long> carried;  // tasks of an earlier session object or run
  bool announce = false;            // "all events delivered" is owed
  void checkInvalidation();

  // Servers (host, port and leaf certificate) the delegate accepted: their
  // connections may carry this session's requests without asking again.
  bool acceptedPeer(const std::string& host, long port, const Data& leaf);
  void acceptPeer(const std::string& host, long port, const Data& leaf);
  std::set<std::string> acceptedPeers;

  // Tells this session's requests from another's on a connection they share.
  const std::uint64_t serial = nextSessionSerial();
  static std::uint64_t nextSessionSerial() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
  }
  // Its tasks that hold a connection, by host, and those waiting for one in
  // the order they were resumed (worker only).
  std::map<std::string, long> connectionsInUse;
  std::map<std::string, std::deque<std::weak_ptr<URLSessionTask>>> waitingForConnection;
};

// The network worker.
class NetworkEngine {
 public:
  static NetworkEngine& shared();
  // Runs the command on the worker thread, in order.
  void post(std::function<void()> command);
  // Worker only.
  void add(Transfer* t);
  void remove(Transfer* t);
  void unpause(Transfer* t);
  // Threads the worker has running now (0 or 1).
  long workerThreads();
  // Returns once the worker has been twice round its loop, so that every
  // transfer has reported what its sockets did so far (the bytes it sent,
  // with their activity time); false when the real-time bound passes first.
  // Tests that move the virtual clock past a time-out call it first.
  bool settle(std::chrono::milliseconds bound);

 private:
  NetworkEngine();
  void run();
  struct Impl;
  Impl* impl_;
};

// Worker-thread steps of a task (CurlEngine.cpp / URLSession.cpp).
void startTask(const std::shared_ptr<URLSessionTask>& task);
void cancelTask(const std::shared_ptr<URLSessionTask>& task, ErrorPtr error,
                std::function<void(std::optional<Data>)> resumeDataHandler);
void suspendTask(const std::shared_ptr<URLSessionTask>& task, bool suspend);
// Stops a task silently, keeping its partial file (a process that ends).
void abandonTask(const std::shared_ptr<URLSessionTask>& task);
void removeDownloadFile(TaskState& t);
// Partial files of this process's download tasks, from their creation (or
// the start of a task that goes on with one) until the task's last event.
// Creating one and sweeping the folder both happen under its lock.
struct HeldPartialFiles {
  std::mutex m;
  std::set<std::string> paths;
};
HeldPartialFiles& heldPartialFiles();
void releasePartialFile(const std::string& path);
// Whether a file name is one the engine gives partial files.
bool isPartialFileName(const std::string& name);

ErrorPtr urlError(long code, const std::string& url, const std::string& description = {});
// The bound of a download whose request names none: kLongestDownload, or
// what a test set (URLSession::setLongestDownloadForTesting).
std::int64_t longestDownload();
void setLongestDownload(std::int64_t bytes);
// Tests: download writes fail with this error once the file holds so many
// bytes (URLSession::failDownloadWritesForTesting).
struct DownloadWriteFault {
  int error = 0;
  std::int64_t afterBytes = 0;
};
void setDownloadWriteFault(std::optional<DownloadWriteFault> fault);

// Worker only: the kept connections and TLS sessions go.
void endKeptConnections();
// Standard server-trust evaluation of a chain (DER, leaf first) for a host.
bool evaluateServerTrust(const std::vector<Data>& chain, const std::string& host, std::string* reason);
std::shared_ptr<sec::Trust> makeServerTrust(const std::vector<Data>& chain, const std::string& host);
bool trustEvaluates(const std::shared_ptr<sec::Trust>& trust);

// Background tasks kept in the sandbox.
struct TaskRecord {
  unsigned long identifier = 0;
  URLSessionTask::Kind kind = URLSessionTask::Kind::Download;
  URLRequest request;
  std::optional<std::string> uploadFile;
  std::optional<std::uint64_t> uploadLength;  // of the upload's file when the task was made
  // A range of the file: where it lies, and the file's modification time
  // (nanoseconds) when the task was made.
  std::optional<FileRange> uploadRange;
  std::optional<std::int64_t> uploadModified;
  std::string fileName;  // of the partial file in the temporary folder, or empty
  std::optional<PartialIdentity> partial;  // of that file, as the task made it
  std::string etag, lastModified, description;
  std::int64_t entityLength = -1;  // the document's full length, when known
};
// A task's record as its file holds it; nothing for a record that is damaged
// or not one of ours.
std::optional<TaskRecord> parseTaskRecord(std::string_view text);
void persistTask(TaskState& t);
void forgetTask(SessionCore& core, unsigned long id);
// An ended upload's record: no run sends it again, and its file takes the
// session's next upload record (worker only, as persistTask).
void setUploadRecordAside(SessionCore& core, unsigned long id);
std::vector<std::shared_ptr<URLSessionTask>> restoreTasks(const std::shared_ptr<SessionCore>& core);

}  // namespace ns::detail
