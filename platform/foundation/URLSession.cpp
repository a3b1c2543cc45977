/*
 * Makes sessions and their tasks, turns task events into callbacks on the delegate's queue, and
 * keeps background transfers in records on disk. The state of a session lives in a SessionCore
 * guarded by its mutex, while the URLSession is a facade the core refers to weakly. resume() moves
 * a task from idle to live and posts it to the shared network engine; its events pass through emit
 * and deliver into a Lane, which runs them one by one. finishTask queues the clean-up behind them,
 * and the last live task to end lets a pending invalidation complete.
 */
#include "platform/foundation/URLSession.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <future>
#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/File.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/URLSessionCore.h"
#include "platform/security/Trust.h"

namespace ns {

using detail::SessionCore;
using detail::TaskState;

namespace detail {

// ------------------------------------------------------------------ lane

Lane::Lane(std::shared_ptr<Executor> target, std::deque<Block> first)
    : items_(std::move(first)), target_(std::move(target)) {
  // A lane made with items counts as running at once, so a post made before start() only appends
  // behind them. Without items both flags are false and start() does nothing.
  running_ = waitsForStart_ = !items_.empty();
}

void Lane::start() {
  {
    std::lock_guard<std::mutex> lock(m_);
    // The exchange clears the flag as it reads it, so a second start() cannot put a second runOne
    // in flight and break the one-at-a-time order.
    if (!std::exchange(waitsForStart_, false)) return;
  }
  target_->async([self = shared_from_this()] { self->runOne(); });
}

// Only the post that finds the lane idle schedules a run; the others just append, and the run in
// progress picks their blocks up. running_ changes under the lock, so two posts at once cannot
// both schedule. The executor is called with the lock released, since a block it ran at once would
// need m_ again.
void Lane::post(Block block) {
  bool start = false;
  {
    std::lock_guard<std::mutex> lock(m_);
    items_.push_back(std::move(block));
    if (!running_) running_ = start = true;
  }
  if (start) target_->async([self = shared_from_this()] { self->runOne(); });
}

// Runs one block for each turn on the target queue and then schedules the next turn, so other work
// on that queue can come in between. Must be entered with an item waiting. running_ stays true
// while the block runs: if block A posts B, B is appended, A's end finds it, and B gets the next
// turn.
void Lane::runOne() {
  Block block;
  {
    std::lock_guard<std::mutex> lock(m_);
    block = std::move(items_.front());
    items_.pop_front();
  }
  // A callback that throws ends its own work, not its session's delivery.
  try {
    block();
  } catch (const std::exception& e) {
    ns::Log(std::string("URL session: a callback ended with an exception: ") + e.what());
  } catch (...) {
    ns::Log("URL session: a callback ended with an exception");
  }
  // Frees what the block captured, often a reference to the session, before the next turn is
  // scheduled and outside the lock, because a destructor run here may itself post to this lane.
  block = nullptr;
  bool more;
  {
    std::lock_guard<std::mutex> lock(m_);
    more = !items_.empty();
    if (!more) running_ = false;
  }
  if (more) target_->async([self = shared_from_this()] { self->runOne(); });
}

// ----------------------------------------------------------- delivery

namespace {
std::mutex observerMutex;
std::function<void(const std::string&)> backgroundObserver;

// Copies the observer under the lock and calls the copy later on the main queue, so an observer
// may replace itself through setBackgroundEventsObserver without deadlock.
void tellObserver(const std::string& identifier) {
  std::function<void(const std::string&)> observer;
  {
    std::lock_guard<std::mutex> lock(observerMutex);
    observer = backgroundObserver;
  }
  if (observer) DispatchQueue::main()->async([observer, identifier] { observer(identifier); });
}

Event finishedEventsEvent() {
  // Looks the delegate up when the event runs, not when it is made, so an event that waited in the
  // backlog reaches the delegate of the session object that attached later.
  return [](const URLSessionPtr& s) {
    if (auto d = s->delegate()) d->URLSessionDidFinishEventsForBackgroundURLSession(s);
  };
}
}  // namespace

void emit(TaskState& t, Event e, bool asks) {
  // While an event that asks the delegate something is unanswered, later events of the task wait
  // in gated with their own asks flag. If A asks and B and C follow, A is delivered and raises
  // gateHolds to 1, and B and C are held back in order.
  if (t.gateHolds > 0) {
    t.gated.push_back({std::move(e), asks});
    return;
  }
  t.session->deliver(std::move(e));
  if (asks) ++t.gateHolds;
}

void SessionCore::deliver(Event e) {
  URLSessionPtr s;
  std::shared_ptr<Lane> l;
  bool first = false;
  {
    std::lock_guard<std::mutex> lock(m);
    // The facade and the lane are read under one lock, and a session object that attaches swaps
    // both under the same lock. So an event lands either in the backlog the new object drains or
    // in a lane that runs after it, never between the two.
    s = facade.lock();
    l = lane;
    if (!s) {
      // With its session object gone, an ordinary session drops the event. A background session
      // keeps it for the next object, and only the first event of an empty backlog tells the
      // observer, so a burst of events gives one notice.
      if (!background()) return;
      first = backlog.empty();
      backlog.push_back(std::move(e));
    }
  }
  if (s) {
    // The lane holds the only reference taken here, so the session can end there.
    l->post([e = std::move(e), s = std::move(s)]() { e(s); });
  } else if (first) {
    tellObserver(config.identifier());
  }
}

// Queues the clean-up on the same lane as the task's events, so it runs after the ones already
// posted. The downloaded file is therefore still in place while the delegate's callbacks for it
// run; cleaning up directly would remove it under them.
void SessionCore::finishTask(const std::shared_ptr<URLSessionTask>& task) {
  auto cleanup = [task] {
    TaskState& st = task->internalState();
    removeDownloadFile(st);
    st.session->taskEnded(st.identifier);
    st.keepSession.reset();
    st.activity.reset();
  };
  URLSessionPtr s;
  std::shared_ptr<Lane> l;
  {
    std::lock_guard<std::mutex> lock(m);
    s = facade.lock();
    l = lane;
    if (!s && background()) {
      // Kept for the next session object; nothing here waits for it.
      backlog.push_back([cleanup](const URLSessionPtr&) { cleanup(); });
      // The clean-up may now wait for a long time, so the activity token is given back at once.
      // The second reset, when the clean-up does run, does no harm.
      task->internalState().activity.reset();
      return;
    }
  }
  if (s)
    l->post([cleanup, s = std::move(s)] { cleanup(); });
  else
    cleanup();
}

// Drops the task from the core and checks what its end makes due. carried holds the tasks that the
// attached session object took over: when the last of them ends, the delegate hears once that the
// background events are finished. announce is cleared under the lock, so the same check in session
// creation cannot announce a second time.
void SessionCore::taskEnded(unsigned long id) {
  bool announceNow = false;
  {
    std::lock_guard<std::mutex> lock(m);
    live.erase(id);
    idle.erase(id);
    if (background()) {
      carried.erase(id);
      if (announce && carried.empty() && !facade.expired()) {
        announce = false;
        announceNow = true;
      }
    }
  }
  // Without this a later run would find the record and start the ended task again. The file work
  // is done with the lock released.
  if (background()) forgetTask(*this, id);
  if (announceNow) deliver(finishedEventsEvent());
  checkInvalidation();
}

// Called whenever something that may hold back the invalidation has changed: from taskEnded, and
// after either way of invalidating. It goes on only when invalidation was asked for, was not yet
// done and no live task is left, and it sets invalidated under the lock so that the delegate is
// told once. Tasks that were never resumed sit in idle and do not delay it.
void SessionCore::checkInvalidation() {
  URLSessionPtr s;
  std::shared_ptr<URLSessionDelegate> d;
  {
    std::lock_guard<std::mutex> lock(m);
    if (!invalidating || invalidated || !live.empty()) return;
    invalidated = true;
    s = facade.lock();
    d = delegate;
  }
  if (!s) return;
  // Going through the lane puts this callback behind the events already queued. The delegate is
  // held in the capture for its last call, and the core lets go of it only afterwards.
  deliver([d, self = shared_from_this()](const URLSessionPtr& session) {
    if (d) d->URLSession_didBecomeInvalidWithError(session, nullptr);
    std::lock_guard<std::mutex> lock(self->m);
    self->delegate.reset();
  });
}

namespace {
std::string peerKey(const std::string& host, long port, const Data& leaf) {
  // The leaf bytes come last because they may contain newlines themselves. An accepted leaf counts
  // only for the same host text and port: acceptance for port 443 says nothing about port 8443.
  return host + "\n" + std::to_string(port) + "\n" + std::string(leaf.begin(), leaf.end());
}
}  // namespace

bool SessionCore::acceptedPeer(const std::string& host, long port, const Data& leaf) {
  std::lock_guard<std::mutex> lock(m);
  return acceptedPeers.count(peerKey(host, port, leaf)) != 0;
}

void SessionCore::acceptPeer(const std::string& host, long port, const Data& leaf) {
  std::lock_guard<std::mutex> lock(m);
  acceptedPeers.insert(peerKey(host, port, leaf));
}

// ------------------------------------------------------- resume data

namespace {
// Takes only a name that stays a single path component, because names read from resume data and
// records are appended to the temporary folder. "../x" fails on its slash, and control bytes are
// refused as well.
bool isSafeFileName(const std::string& name) {
  if (name.empty() || name == "." || name == ".." || name.size() > 255) return false;
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7f || c == '/' || c == '\\') return false;
  return true;
}

const char* kURLKey = "NSURLSessionDownloadURL";
const char* kBytesKey = "NSURLSessionResumeBytesReceived";
const char* kTempNameKey = "NSURLSessionResumeInfoTempFileName";
const char* kETagKey = "ResumeEntityTag";
const char* kLastModifiedKey = "ResumeLastModified";
const char* kEntityLengthKey = "ResumeEntityLength";
const char* kHeadersKey = "ResumeRequestHeaders";
const char* kAnswerLimitKey = "ResumeAnswerLengthLimit";
const char* kPartialDeviceKey = "ResumePartialDevice";
const char* kPartialInodeKey = "ResumePartialInode";
const char* kPartialSizeKey = "ResumePartialSize";
const char* kPartialModifiedKey = "ResumePartialModified";

// A text of the resume data; nothing when missing or of another kind.
std::string textAt(const Value& dict, const char* key) { return textOfTextOrBytes(dict[key]).value_or(""); }
}  // namespace

// Tells whether a path still names the very file a download wrote. lstat looks at the entry
// itself, so a symbolic link fails the regular-file test, and a file with a second hard link fails
// on its link count. Device and inode must match; size and modification time are compared only
// when the identity carries them.
bool isOwnPartial(const std::string& path, const PartialIdentity& identity) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) return false;
  if (static_cast<std::uint64_t>(st.st_dev) != identity.device ||
      static_cast<std::uint64_t>(st.st_ino) != identity.inode)
    return false;
  if (identity.size && static_cast<std::uint64_t>(st.st_size) != *identity.size) return false;
  // Seconds and nanoseconds become one number: 5 s and 20 ns give 5000000020.
  const std::int64_t modified = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return !identity.modifiedNanos || modified == *identity.modifiedNanos;
}

// Writes the property list that parseResumeData reads. Optional entries are left out when empty or
// zero, which the reader takes as not known. If no list can be made the result is empty data,
// which the reader refuses, so a failure here shows up as resume data that cannot be used.
Data encodeResumeData(const ResumeInfo& info) {
  Dictionary dict;
  dict.set(kURLKey, textOrBytesValue(info.url));
  dict.set(kBytesKey, Value(static_cast<long long>(info.bytesReceived)));
  dict.set(kTempNameKey, textOrBytesValue(info.tempFileName));
  if (!info.etag.empty()) dict.set(kETagKey, textOrBytesValue(info.etag));
  if (!info.lastModified.empty()) dict.set(kLastModifiedKey, textOrBytesValue(info.lastModified));
  if (info.entityLength > 0) dict.set(kEntityLengthKey, Value(static_cast<long long>(info.entityLength)));
  if (info.answerLimit > 0) dict.set(kAnswerLimitKey, Value(static_cast<long long>(info.answerLimit)));
  if (info.partial) {
    // Kept bit for bit: a device or an inode may use the top bit.
    dict.set(kPartialDeviceKey, Value(static_cast<long long>(info.partial->device)));
    dict.set(kPartialInodeKey, Value(static_cast<long long>(info.partial->inode)));
    if (info.partial->size) dict.set(kPartialSizeKey, Value(static_cast<long long>(*info.partial->size)));
    if (info.partial->modifiedNanos)
      dict.set(kPartialModifiedKey, Value(static_cast<long long>(*info.partial->modifiedNanos)));
  }
  // Resume data ends up in files; credentials stay out of it.
  HTTPHeaderFields fields = info.headers;
  removeCredentialFields(fields);
  Dictionary headers;
  // A name becomes a dictionary key and has to be valid text for a property list, so a field whose
  // name is not is dropped. A value may be kept as bytes instead.
  for (const auto& [n, v] : fields.fields())
    if (PropertyList::isValidPropertyList(Value(n))) headers.set(n, textOrBytesValue(v));
  dict.set(kHeadersKey, Value(std::move(headers)));
  return PropertyList::dataWithPropertyList_format(Value(std::move(dict)), PropertyListFormat::XML).value_or(Data());
}

// The file may be longer than the count recorded but not shorter: for 1000 bytes received, a file
// of 1200 passes and one of 900 does not. Resume data without a file identity always fails here.
bool resumeDataPartialHolds(const ResumeInfo& info) {
  const std::string path = Sandbox::temporaryDirectory() + "/" + info.tempFileName;
  if (!info.partial || !isOwnPartial(path, *info.partial)) return false;
  const auto size = File::ownFileSize(path);
  return size && static_cast<std::int64_t>(*size) >= info.bytesReceived;
}

// Through the bounded property-list reader: resume data comes back from
// files, and damaged data reads as none at all.
std::optional<ResumeInfo> parseResumeData(const Data& data) {
  // Data over 1 MiB is refused before any parsing.
  if (data.empty() || data.size() > (1u << 20)) return std::nullopt;
  auto root = PropertyList::propertyListWithData(std::span<const std::uint8_t>(data.data(), data.size()));
  if (!root || !root->isDictionary()) return std::nullopt;
  const Value& dict = *root;
  ResumeInfo info;
  info.url = textAt(dict, kURLKey);
  info.tempFileName = textAt(dict, kTempNameKey);
  info.etag = textAt(dict, kETagKey);
  info.lastModified = textAt(dict, kLastModifiedKey);
  const Value& bytes = dict[kBytesKey];
  // A missing count, or one that is not an integer, reads as 0. A negative count is kept for now
  // and refused by the check at the end.
  const std::int64_t n = bytes.isInteger() ? bytes.integerValue() : 0;
  info.bytesReceived = n;
  if (const Value& length = dict[kEntityLengthKey]; length.isInteger() && length.integerValue() > 0)
    info.entityLength = length.integerValue();
  if (const Value& limit = dict[kAnswerLimitKey]; limit.isInteger() && limit.integerValue() > 0)
    info.answerLimit = limit.integerValue();
  if (const Value& headers = dict[kHeadersKey]; headers.isDictionary())
    for (const auto& [name, value] : headers.dictionary())
      if (auto text = textOfTextOrBytes(value)) info.headers.set(name, *text);
  // Device and inode are taken only as a pair. With one missing the whole identity is left out,
  // and resumeDataPartialHolds then answers no.
  if (const Value &device = dict[kPartialDeviceKey], &inode = dict[kPartialInodeKey];
      device.isInteger() && inode.isInteger()) {
    PartialIdentity partial;
    partial.device = static_cast<std::uint64_t>(device.integerValue());
    partial.inode = static_cast<std::uint64_t>(inode.integerValue());
    if (const Value& size = dict[kPartialSizeKey]; size.isInteger() && size.integerValue() >= 0)
      partial.size = static_cast<std::uint64_t>(size.integerValue());
    if (const Value& modified = dict[kPartialModifiedKey]; modified.isInteger())
      partial.modifiedNanos = modified.integerValue();
    info.partial = partial;
  }
  // At least one validator is required: without an entity tag or a modification date a server
  // cannot be asked whether the rest still belongs to the bytes already held. The bound of 2^62
  // leaves room to add to the count without overflowing 64 bits.
  if (info.url.empty() || info.url.find('\0') != std::string::npos || !isSafeFileName(info.tempFileName) || n < 0 || n >= (std::int64_t{1} << 62) ||
      (info.etag.empty() && info.lastModified.empty()))
    return std::nullopt;
  return info;
}

// ------------------------------------------------------- background tasks

namespace {

// Gives each identifier one folder name that can be turned back: "a b/c" becomes "a%20b%2Fc". The
// percent sign is escaped as well, so two identifiers cannot meet in one name, and a leading dot
// becomes "%2E", which rules out "." and "..". backgroundSessionIdentifiersWithPendingEvents
// decodes these names, so both must change together.
std::string folderName(const std::string& identifier) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : identifier) {
    if (std::isalnum(c) || c == '-' || c == '_' || (c == '.' && !out.empty())) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string backgroundRoot() { return Sandbox::cachesDirectory() + "/BackgroundSessions"; }

std::string recordPath(const SessionCore& core, unsigned long id) {
  return core.folder + "/" + std::to_string(id) + ".json";
}

// An ended upload's record file, kept for the next upload's record under a
// name no run reads as a task.
std::string spareRecordPath(const SessionCore& core) { return core.folder + "/.spare-record"; }

}  // namespace

// Writes the record from which restoreTasks rebuilds a background task in a later process. Data
// tasks get none, nor do tasks with a completion handler, since a function object cannot outlive
// its process. A failed write is logged and does not stop the task.
void persistTask(TaskState& t) {
  if (!t.session->background() || t.kind == URLSessionTask::Kind::Data || t.hasCompletionHandler()) return;
  const bool upload = t.kind == URLSessionTask::Kind::Upload;
  // Only an upload from a file can be sent again; its record is the one its
  // first run wrote.
  if (upload && (!t.uploadFile || t.carriedOver)) return;
  nlohmann::json j;
  URLRequest req;
  std::string description;
  {
    // current and description can be changed from other threads, so both are copied under the
    // task's lock and the slow file work is done on the copies.
    std::lock_guard<std::mutex> lock(t.m);
    req = t.current;
    description = t.description;
  }
  j["identifier"] = t.identifier;
  j["kind"] = t.kind == URLSessionTask::Kind::Download ? "download" : "upload";
  j["url"] = req.URLString();
  j["method"] = req.HTTPMethod();
  // The record outlives the process: no credential goes into it, and only
  // the owner may read the URL and fields it keeps.
  HTTPHeaderFields fields = req.headerFields();
  removeCredentialFields(fields);
  nlohmann::json headers = nlohmann::json::array();
  for (const auto& [n, v] : fields.fields()) headers.push_back({n, v});
  j["headers"] = headers;
  if (req.answerLengthLimit() > 0) j["answerLengthLimit"] = req.answerLengthLimit();
  if (t.uploadFile) {
    j["uploadFile"] = *t.uploadFile;
    std::error_code sizeError;
    const auto size = std::filesystem::file_size(*t.uploadFile, sizeError);
    // When the size cannot be read the key is left out. A whole-file upload is then restored
    // without a length check, while parseTaskRecord refuses a range that lacks it.
    if (!sizeError) j["uploadLength"] = static_cast<std::uint64_t>(size);
    if (t.uploadRange) {
      // A range of a file that is not the task's own: a later run sends it
      // only from the same version of the file.
      j["uploadOffset"] = t.uploadRange->offset;
      j["uploadRangeLength"] = t.uploadRange->length;
      if (const auto modified = File::ownFileModifiedNanos(*t.uploadFile)) j["uploadModified"] = *modified;
    }
  }
  if (!t.filePath.empty()) {
    j["file"] = std::filesystem::path(t.filePath).filename().string();
    if (t.partial) {
      // Only device and inode are recorded. The file goes on growing while the download runs, so a
      // size or time written now would no longer match it later.
      j["fileDevice"] = t.partial->device;
      j["fileInode"] = t.partial->inode;
    }
  }
  j["etag"] = t.etag;
  j["lastModified"] = t.lastModified;
  j["length"] = t.entityLength;
  j["description"] = description;
  std::error_code ec;
  // Records go only into the program's own folders, never through a link.
  if (!File::ownFolder(detail::backgroundRoot(), true) || !File::ownFolder(t.session->folder, true)) return;
  // A server's validator or a field may be bytes that are no UTF-8: they are
  // kept as near as JSON text allows (a resume that no longer matches starts
  // over), never a reason to stop.
  const std::string text = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  ErrorPtr error;
  // An upload lost with the machine is sent again by whoever made it (its
  // file is scratch as well); a download's record is what its partial file
  // resumes from.
  const auto durability = upload ? File::Durability::Scratch : File::Durability::Synced;
  // An upload's record, one a part, goes into the file the last one left:
  // a new file each time would cost the volume more than the write.
  const std::string path = recordPath(*t.session, t.identifier);
  const bool written =
      upload ? File::writeAtomicallyReusing(path, text, spareRecordPath(*t.session), &error, durability)
             : File::writeAtomically(path, text, &error, File::Access::OwnerOnly, durability);
  if (!written)
    ns::Log("background session: a task record cannot be written: " + error->localizedDescription());
}

// Errors are ignored on purpose: a task may have no record, and then there is nothing to remove.
void forgetTask(SessionCore& core, unsigned long id) {
  std::error_code ec;
  std::filesystem::remove(recordPath(core, id), ec);
}

// The rename takes the record out of the tasks a later run restores and keeps its file for
// persistTask to write over. If the rename fails the record is deleted, so that an ended upload is
// not sent again.
void setUploadRecordAside(SessionCore& core, unsigned long id) {
  const std::string record = recordPath(core, id);
  if (::rename(record.c_str(), spareRecordPath(core).c_str()) != 0) forgetTask(core, id);
}

// One counter serves all sessions, so task identifiers do not repeat between them within a run.
// restoreTasks moves it past the identifiers it finds on disk.
std::atomic<unsigned long>& nextTaskIdentifier() {
  static std::atomic<unsigned long> next{1};
  return next;
}

// Reads what persistTask wrote and treats the text as untrusted. Parsing without exceptions turns
// broken JSON into a value that is no object. The identifier, the URL and a known kind are
// required, an upload also needs its file, and most other entries are skipped when their type is
// wrong.
std::optional<TaskRecord> parseTaskRecord(std::string_view text) {
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) return std::nullopt;
  auto field = [&j](const char* key) -> std::optional<std::string> {
    auto it = j.find(key);
    if (it == j.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
  };
  auto identifier = j.find("identifier");
  auto url = field("url");
  auto kind = field("kind");
  // A missing kind is an empty optional, which differs from both texts, so it is refused here
  // together with unknown kinds.
  if (identifier == j.end() || !identifier->is_number_unsigned() || !url || (kind != "download" && kind != "upload"))
    return std::nullopt;
  TaskRecord r;
  r.identifier = identifier->get<unsigned long>();
  r.kind = kind == "download" ? URLSessionTask::Kind::Download : URLSessionTask::Kind::Upload;
  r.request = URLRequest(*url);
  if (auto method = field("method")) r.request.setHTTPMethod(*method);
  if (auto headers = j.find("headers"); headers != j.end() && headers->is_array())
    for (const auto& h : *headers)
      if (h.is_array() && h.size() == 2 && h[0].is_string() && h[1].is_string())
        r.request.setValue_forHTTPHeaderField(h[1].get<std::string>(), h[0].get<std::string>());
  if (auto limit = j.find("answerLengthLimit"); limit != j.end() && limit->is_number_unsigned())
    r.request.setAnswerLengthLimit(limit->get<std::int64_t>());
  r.uploadFile = field("uploadFile");
  if (r.kind == URLSessionTask::Kind::Upload && !r.uploadFile) return std::nullopt;
  if (auto length = j.find("uploadLength"); length != j.end() && length->is_number_unsigned())
    r.uploadLength = length->get<std::uint64_t>();
  auto offset = j.find("uploadOffset");
  auto rangeLength = j.find("uploadRangeLength");
  if (offset != j.end() || rangeLength != j.end()) {
    auto modified = j.find("uploadModified");
    // A range that cannot be told whole, or of a file version not known,
    // is never sent.
    if (offset == j.end() || !offset->is_number_unsigned() || rangeLength == j.end() ||
        !rangeLength->is_number_unsigned() || modified == j.end() || !modified->is_number_integer() ||
        !r.uploadLength)
      return std::nullopt;
    r.uploadRange = FileRange{offset->get<std::uint64_t>(), rangeLength->get<std::uint64_t>()};
    r.uploadModified = modified->get<std::int64_t>();
  }
  // A name that is no plain file name leaves fileName empty. restoreTasks then looks for no
  // partial file, and the download begins at the first byte.
  if (auto file = field("file"); file && isSafeFileName(*file)) r.fileName = *file;
  if (auto device = j.find("fileDevice"), inode = j.find("fileInode");
      device != j.end() && inode != j.end() && device->is_number_unsigned() && inode->is_number_unsigned())
    r.partial = PartialIdentity{device->get<std::uint64_t>(), inode->get<std::uint64_t>(), std::nullopt, std::nullopt};
  r.etag = field("etag").value_or("");
  r.lastModified = field("lastModified").value_or("");
  r.description = field("description").value_or("");
  if (auto length = j.find("length"); length != j.end() && length->is_number_integer())
    r.entityLength = length->get<std::int64_t>();
  return r;
}

// A record being replaced when its process ended (writeAtomically's
// ".<name>.XXXXXX"): nothing reads it, and the next start removes it.
bool isLeftoverRecordTemporary(const std::string& name) {
  // For ".12.json.Ab3xYz", 15 characters long, the last 12 start at index 3 and open with
  // ".json.". More than 13 characters means at least one stands between the first dot and
  // ".json.".
  return name.size() > 13 && name[0] == '.' && name.compare(name.size() - 12, 6, ".json.") == 0;
}

// Rebuilds the tasks of one background session from its folder and returns them without starting
// them; the caller registers and starts them. Records that cannot be read, or whose upload file
// changed, are deleted so that they are not met again at the next start. A missing folder simply
// gives no tasks, and none is created.
std::vector<std::shared_ptr<URLSessionTask>> restoreTasks(const std::shared_ptr<SessionCore>& core) {
  std::vector<std::shared_ptr<URLSessionTask>> out;
  std::error_code ec;
  if (!File::ownFolder(backgroundRoot(), false) || !File::ownFolder(core->folder, false)) return out;
  for (const auto& entry : std::filesystem::directory_iterator(core->folder, ec)) {
    if (isLeftoverRecordTemporary(entry.path().filename().string())) {
      std::filesystem::remove(entry.path(), ec);
      continue;
    }
    if (entry.path().extension() != ".json") continue;
    auto text = File::readOwnFile(entry.path().string(), File::kRecordLimit);
    auto record = text ? parseTaskRecord(std::string(text->begin(), text->end())) : std::nullopt;
    if (!record) {
      ns::Log("background session: an unreadable task record was removed");
      std::filesystem::remove(entry.path(), ec);
      continue;
    }
    auto s = std::make_unique<TaskState>();
    s->identifier = record->identifier;
    s->kind = record->kind;
    s->session = core;
    s->original = s->current = record->request;
    s->uploadFile = record->uploadFile;
    s->uploadRange = record->uploadRange;
    // A file of another length than the task was made with (cut short by a
    // crash), or for a range another version of it, is never sent in its
    // place.
    if (s->uploadFile && ((record->uploadLength && File::ownFileSize(*s->uploadFile) != *record->uploadLength) ||
                          (record->uploadRange && File::ownFileModifiedNanos(*s->uploadFile) != record->uploadModified))) {
      ns::Log("background session: an upload whose file changed was not carried over");
      std::filesystem::remove(entry.path(), ec);
      continue;
    }
    if (!record->fileName.empty()) {
      std::string path = Sandbox::temporaryDirectory() + "/" + record->fileName;
      // Only the file the task made goes on: its length is what it took in
      // before the end came.
      const auto size =
          record->partial && isOwnPartial(path, *record->partial) ? File::ownFileSize(path) : std::nullopt;
      if (size) {
        s->filePath = path;
        s->fileBytes = static_cast<std::int64_t>(*size);
        s->partial = record->partial;
      } else {
        // Whatever stands there is none of the session's (another file, a
        // link to one or from one): that name goes, what it named stays, and
        // the task starts from the first byte.
        std::filesystem::remove(path, ec);
      }
    }
    s->etag = record->etag;
    s->lastModified = record->lastModified;
    s->entityLength = record->entityLength;
    s->description = record->description;
    // Tells persistTask that an upload already has its record from the first run, so it is not
    // written again from the file as it is now.
    s->carriedOver = true;
    auto& next = nextTaskIdentifier();
    // Raises the counter past the restored identifier and never lowers it: with next at 1, a
    // restored 7 makes it 8, and a restored 3 after that leaves it at 8. A failed exchange reloads
    // cur, so a value set by another thread in between is respected.
    for (unsigned long cur = next.load(); cur <= s->identifier && !next.compare_exchange_weak(cur, s->identifier + 1);) {
    }
    std::shared_ptr<URLSessionTask> task;
    if (s->kind == URLSessionTask::Kind::Download)
      task = std::make_shared<URLSessionDownloadTask>(std::move(s));
    else
      task = std::make_shared<URLSessionUploadTask>(std::move(s));
    task->internalState().self = task;
    out.push_back(task);
  }
  return out;
}

namespace {
// Holds background cores strongly by identifier, which lets their tasks go on with no session
// object around. Where both locks are needed, this mutex is taken before a core's own; the other
// order could deadlock.
struct Registry {
  std::mutex m;
  std::map<std::string, std::shared_ptr<SessionCore>> cores;
};
Registry& registry() {
  // Allocated once and never freed, so threads still running while the process exits do not meet a
  // destroyed map.
  static Registry* r = new Registry;
  return *r;
}
}  // namespace

}  // namespace detail

// ------------------------------------------------------------ configuration

URLSessionConfiguration URLSessionConfiguration::defaultSessionConfiguration() { return {}; }
// Gives the same settings as the default configuration; the two do not differ here.
URLSessionConfiguration URLSessionConfiguration::ephemeralSessionConfiguration() { return {}; }
URLSessionConfiguration URLSessionConfiguration::backgroundSessionConfigurationWithIdentifier(std::string identifier) {
  URLSessionConfiguration c;
  c.identifier_ = std::move(identifier);
  return c;
}

// ------------------------------------------------------------ delegates

void URLSessionDelegate::URLSession_didBecomeInvalidWithError(const std::shared_ptr<URLSession>&, ErrorPtr) {}
void URLSessionDelegate::URLSession_didReceiveChallenge_completionHandler(const std::shared_ptr<URLSession>&,
                                                                          const URLAuthenticationChallenge&,
                                                                          ChallengeCompletionHandler completionHandler) {
  // The default has to answer too, since the challenge stays open until the handler is called. An
  // override takes over that duty.
  completionHandler(NSURLSessionAuthChallengePerformDefaultHandling, nullptr);
}
void URLSessionDelegate::URLSessionDidFinishEventsForBackgroundURLSession(const std::shared_ptr<URLSession>&) {}

void URLSessionTaskDelegate::URLSession_task_willPerformHTTPRedirection_newRequest_completionHandler(
    const std::shared_ptr<URLSession>&, const URLSessionTaskPtr&, const HTTPURLResponsePtr&, const URLRequest& newRequest,
    std::function<void(std::optional<URLRequest>)> completionHandler) {
  // Passing the proposed request on unchanged follows the redirect. An override may pass another
  // request, or nothing to refuse it.
  completionHandler(newRequest);
}
void URLSessionTaskDelegate::URLSession_task_didReceiveChallenge_completionHandler(
    const std::shared_ptr<URLSession>& session, const URLSessionTaskPtr&, const URLAuthenticationChallenge& challenge,
    ChallengeCompletionHandler completionHandler) {
  // Task challenges fall back to the session-level method, so a delegate that overrides only that
  // one gets both kinds.
  URLSession_didReceiveChallenge_completionHandler(session, challenge, std::move(completionHandler));
}
void URLSessionTaskDelegate::URLSession_task_didSendBodyData_totalBytesSent_totalBytesExpectedToSend(
    const std::shared_ptr<URLSession>&, const URLSessionTaskPtr&, std::int64_t, std::int64_t, std::int64_t) {}
void URLSessionTaskDelegate::URLSession_task_didCompleteWithError(const std::shared_ptr<URLSession>&,
                                                                  const URLSessionTaskPtr&, ErrorPtr) {}
void URLSessionDataDelegate::URLSession_dataTask_didReceiveResponse_completionHandler(
    const std::shared_ptr<URLSession>&, const URLSessionDataTaskPtr&, const URLResponsePtr&,
    std::function<void(URLSessionResponseDisposition)> completionHandler) {
  completionHandler(NSURLSessionResponseAllow);
}
void URLSessionDataDelegate::URLSession_dataTask_didReceiveData(const std::shared_ptr<URLSession>&,
                                                                const URLSessionDataTaskPtr&, const Data&) {}
void URLSessionDownloadDelegate::URLSession_downloadTask_didWriteData_totalBytesWritten_totalBytesExpectedToWrite(
    const std::shared_ptr<URLSession>&, const URLSessionDownloadTaskPtr&, std::int64_t, std::int64_t, std::int64_t) {}
void URLSessionDownloadDelegate::URLSession_downloadTask_didResumeAtOffset_expectedTotalBytes(
    const std::shared_ptr<URLSession>&, const URLSessionDownloadTaskPtr&, std::int64_t, std::int64_t) {}

// ------------------------------------------------------------------ tasks

URLSessionTask::URLSessionTask(std::unique_ptr<TaskState> s) : s_(std::move(s)) {}
// Defined here, where TaskState is a complete type, as the unique_ptr needs in order to delete it.
URLSessionTask::~URLSessionTask() = default;

unsigned long URLSessionTask::taskIdentifier() const { return s_->identifier; }
URLSessionTask::Kind URLSessionTask::kind() const { return s_->kind; }
// Read without the lock because it is set while the task is being made. current can change during
// the transfer, so its getter below locks.
std::optional<URLRequest> URLSessionTask::originalRequest() const { return s_->original; }
std::optional<URLRequest> URLSessionTask::currentRequest() const {
  std::lock_guard<std::mutex> lock(s_->m);
  return s_->current;
}
URLResponsePtr URLSessionTask::response() const {
  std::lock_guard<std::mutex> lock(s_->m);
  return s_->response;
}
URLSessionTaskState URLSessionTask::state() const {
  std::lock_guard<std::mutex> lock(s_->m);
  return s_->state;
}
ErrorPtr URLSessionTask::error() const {
  std::lock_guard<std::mutex> lock(s_->m);
  return s_->error;
}
std::int64_t URLSessionTask::countOfBytesReceived() const {
  std::lock_guard<std::mutex> lock(s_->m);
  return s_->bytesReceived;
}
std::int64_t URLSessionTask::countOfBytesSent() const {
  std::lock_guard<std::mutex> lock(s_->m);
  return s_->bytesSent;
}
bool URLSessionTask::uploadFileChangedWhileSent() const {
  std::lock_guard<std::mutex> lock(s_->m);
  return s_->uploadFileChanged;
}
std::int64_t URLSessionTask::countOfBytesExpectedToSend() const {
  std::lock_guard<std::mutex> lock(s_->m);
  return s_->expectedToSend;
}
std::int64_t URLSessionTask::countOfBytesExpectedToReceive() const {
  std::lock_guard<std::mutex> lock(s_->m);
  return s_->expectedToReceive;
}
std::string URLSessionTask::taskDescription() const {
  std::lock_guard<std::mutex> lock(s_->m);
  return s_->description;
}
void URLSessionTask::setTaskDescription(std::string d) {
  std::lock_guard<std::mutex> lock(s_->m);
  s_->description = std::move(d);
}
float URLSessionTask::priority() const {
  std::lock_guard<std::mutex> lock(s_->m);
  return s_->priority;
}
void URLSessionTask::setPriority(float p) {
  std::lock_guard<std::mutex> lock(s_->m);
  s_->priority = p;
}

namespace {

// A task begins its life in flight: it holds its session and an activity
// token until its last event ran.
void begin(const std::shared_ptr<URLSessionTask>& task) {
  TaskState& t = task->internalState();
  SessionCore& core = *t.session;
  URLSessionConfiguration config;
  {
    std::lock_guard<std::mutex> lock(core.m);
    config = core.config;
    // The task moves from idle, which refers to it weakly, to live, which owns it. From here on
    // the core keeps the task alive until taskEnded, even if the caller drops it.
    core.idle.erase(t.identifier);
    core.live[t.identifier] = task;
    // A background task takes no hold on its session object, because it is meant to outlive it;
    // its events then go to the backlog.
    if (!t.keepSession && !core.background()) t.keepSession = core.facade.lock();
  }
  URLRequest req;
  {
    std::lock_guard<std::mutex> lock(t.m);
    req = t.current;
  }
  t.activity = std::make_unique<ActivityToken>("URL task " + std::to_string(t.identifier) + ": " +
                                               req.logDescription());
  TimeInterval timeout = req.timeoutInterval();
  // The request's own time-out wins only if it was set and is above zero. A request set to 0 in a
  // session with 30 s gets 30; if the session has 0 as well, the default of 60 applies.
  if (!req.timeoutIntervalWasSet() || timeout <= 0) timeout = config.timeoutIntervalForRequest();
  if (timeout <= 0) timeout = URLRequest::kDefaultTimeoutInterval;
  t.timeout = timeout;
  t.resourceTimeout = config.timeoutIntervalForResource();
}

}  // namespace

// Starts a task the first time and lifts a suspension after that. The state is checked and changed
// under one lock, so of two resumes at once only one goes on, and a task that is running,
// cancelling or completed is left alone.
void URLSessionTask::resume() {
  auto self = shared_from_this();
  bool first;
  {
    std::lock_guard<std::mutex> lock(s_->m);
    if (s_->state != NSURLSessionTaskStateSuspended) return;
    s_->state = NSURLSessionTaskStateRunning;
    first = !s_->started;
    s_->started = true;
  }
  // Only a task that was suspended after it began comes this way. It is already registered as
  // live, so begin() must not run for it again.
  if (!first) {
    detail::NetworkEngine::shared().post([self] { detail::suspendTask(self, false); });
    return;
  }
  begin(self);
  // The simulated device's network decides before any connection is tried.
  const DeviceSettings device = DeviceSettings::current();
  ErrorPtr offline;
  const std::string url = s_->original.URLString();
  bool sessionAllowsCellular;
  {
    std::lock_guard<std::mutex> lock(s_->session->m);
    sessionAllowsCellular = s_->session->config.allowsCellularAccess();
  }
  // Cellular is refused when either the request or the session forbids it. This matters only while
  // the device's network is overridden, as the next test requires.
  bool cellularRefused = device.network == NetworkKind::Cellular &&
                         (!s_->original.allowsCellularAccess() || !sessionAllowsCellular);
  if (device.networkOverridden && (device.network == NetworkKind::None || cellularRefused))
    offline = detail::urlError(NSURLErrorNotConnectedToInternet, url, "The Internet connection appears to be offline.");
  bool invalidated;
  {
    std::lock_guard<std::mutex> lock(s_->session->m);
    // Checked after begin() has registered the task, so one resumed too late is still a live task
    // that ends with an error instead of being dropped silently. An offline error found above
    // takes precedence.
    invalidated = s_->session->invalidated || s_->session->invalidating;
  }
  if (invalidated && !offline) offline = detail::urlError(NSURLErrorCancelled, url, "The session was invalidated.");
  if (offline) {
    // A task that may not start is ended by cancelTask on the engine, the same path a cancel
    // takes, with this error in place of the usual one. No resume data handler is passed.
    detail::NetworkEngine::shared().post([self, offline] { detail::cancelTask(self, offline, nullptr); });
    return;
  }
  detail::NetworkEngine::shared().post([self] { detail::startTask(self); });
}

void URLSessionTask::suspend() {
  auto self = shared_from_this();
  {
    std::lock_guard<std::mutex> lock(s_->m);
    // Suspending a task that was not resumed yet, or has already ended, changes nothing.
    if (s_->state != NSURLSessionTaskStateRunning) return;
    s_->state = NSURLSessionTaskStateSuspended;
  }
  detail::NetworkEngine::shared().post([self] { detail::suspendTask(self, true); });
}

namespace {
// Shared by the plain cancel and the one that produces resume data. The state becomes Canceling
// under the lock before the engine is told, so a second cancel finds it and does not post again.
void cancelWith(const std::shared_ptr<URLSessionTask>& self, std::function<void(std::optional<Data>)> handler) {
  TaskState& t = self->internalState();
  bool started;
  {
    std::lock_guard<std::mutex> lock(t.m);
    if (t.state == NSURLSessionTaskStateCompleted || t.state == NSURLSessionTaskStateCanceling) {
      // Nothing to resume; the session may be gone already.
      if (handler) DispatchQueue::global()->async([handler] { handler(std::nullopt); });
      return;
    }
    t.state = NSURLSessionTaskStateCanceling;
    started = t.started;
    t.started = true;
  }
  // A task cancelled before it was ever resumed is registered first, so it ends through the same
  // live-task bookkeeping as the others. Setting started above keeps begin() from running twice.
  if (!started) begin(self);
  auto error = detail::urlError(NSURLErrorCancelled, t.original.URLString(), "cancelled");
  detail::NetworkEngine::shared().post(
      [self, error, handler = std::move(handler)] { detail::cancelTask(self, error, handler); });
}
}  // namespace

void URLSessionTask::cancel() { cancelWith(shared_from_this(), nullptr); }

void URLSessionDownloadTask::cancelByProducingResumeData(std::function<void(std::optional<Data>)> completionHandler) {
  // Replaces an empty handler by one that does nothing, so cancelTask still sees a handler and can
  // tell this request from a plain cancel, which passes nullptr.
  if (!completionHandler) completionHandler = [](std::optional<Data>) {};
  cancelWith(shared_from_this(), std::move(completionHandler));
}

// ---------------------------------------------------------------- session

URLSession::URLSession(std::shared_ptr<SessionCore> core) : core_(std::move(core)) {}

URLSession::~URLSession() {
  if (!core_->background()) return;
  // The tasks go on; their events wait for the next session object.
  std::lock_guard<std::mutex> lock(core_->m);
  // Clears the weak reference only if it is this object's. When a newer session object has taken
  // over the identifier, facade already points to that one and stays.
  if (core_->facade.expired()) core_->facade.reset();
}

namespace {
std::shared_ptr<Executor> defaultDelegateQueue() {
  auto q = OperationQueue::create("URL session delegate queue");
  // One operation at a time keeps callbacks in order when the caller names no queue.
  q->setMaxConcurrentOperationCount(1);
  return q;
}
}  // namespace

std::shared_ptr<URLSession> URLSession::sharedSession() {
  static SharedInstance<URLSession> shared;
  return shared.get([] {
    return sessionWithConfiguration_delegate_delegateQueue(URLSessionConfiguration::defaultSessionConfiguration(),
                                                           nullptr, nullptr);
  });
}

std::shared_ptr<URLSession> URLSession::sessionWithConfiguration(const URLSessionConfiguration& configuration) {
  return sessionWithConfiguration_delegate_delegateQueue(configuration, nullptr, nullptr);
}

namespace {
struct CreationHookSlot {
  std::mutex m;
  URLSession::CreationHook hook;
};
CreationHookSlot& creationHookSlot() {
  static CreationHookSlot slot;
  return slot;
}
}  // namespace

void URLSession::setCreationHook(CreationHook hook) {
  auto& slot = creationHookSlot();
  std::lock_guard<std::mutex> lock(slot.m);
  slot.hook = std::move(hook);
}

std::shared_ptr<URLSession> URLSession::sessionWithConfiguration_delegate_delegateQueue(
    const URLSessionConfiguration& configuration, std::shared_ptr<URLSessionDelegate> delegate,
    std::shared_ptr<Executor> delegateQueue) {
  CreationHook hook;
  {
    auto& slot = creationHookSlot();
    std::lock_guard<std::mutex> lock(slot.m);
    // The hook is copied so that it runs with the lock released and may itself create sessions or
    // set another hook.
    hook = slot.hook;
  }
  if (hook) {
    // The arguments are passed without being moved, because a hook that returns null hands the
    // work back and the real session below still needs them.
    if (auto session = hook(configuration, delegate, delegateQueue)) return session;
  }
  return makeSessionWithConfiguration_delegate_delegateQueue(configuration, std::move(delegate),
                                                             std::move(delegateQueue));
}

// Wires a session object to its core. An ordinary session gets a new core each time. A background
// one looks its core up by identifier, restores the tasks on disk if there is none yet, attaches
// itself in place of any earlier object, and only then starts the restored tasks, so that their
// events find a session to go to.
std::shared_ptr<URLSession> URLSession::makeSessionWithConfiguration_delegate_delegateQueue(
    const URLSessionConfiguration& configuration, std::shared_ptr<URLSessionDelegate> delegate,
    std::shared_ptr<Executor> delegateQueue) {
  if (!delegateQueue) delegateQueue = defaultDelegateQueue();
  if (!configuration.isBackground()) {
    auto core = std::make_shared<SessionCore>();
    core->config = configuration;
    core->delegate = std::move(delegate);
    core->queue = delegateQueue;
    core->lane = std::make_shared<detail::Lane>(delegateQueue);
    auto session = std::make_shared<URLSession>(core);
    // The core refers to the session weakly while the session owns the core, so the two do not
    // keep each other alive.
    core->facade = session;
    return session;
  }
  // A background session attaches to the tasks kept under its identifier.
  auto& reg = detail::registry();
  std::shared_ptr<SessionCore> core;
  std::vector<std::shared_ptr<URLSessionTask>> restored;
  {
    std::lock_guard<std::mutex> lock(reg.m);
    auto& slot = reg.cores[configuration.identifier()];
    std::string folder = detail::backgroundRoot() + "/" + detail::folderName(configuration.identifier());
    // The tasks kept are the home's: after a change of home the identifier
    // names the new home's tasks, never the ones kept in a home now gone.
    if (!slot || slot->folder != folder) {
      slot = std::make_shared<SessionCore>();
      slot->config = configuration;
      slot->folder = std::move(folder);
      // Done under the registry lock, so two threads that open the same identifier at once cannot
      // both read the records and start each transfer twice.
      restored = detail::restoreTasks(slot);
    }
    core = slot;
  }
  auto session = std::make_shared<URLSession>(core);
  std::shared_ptr<detail::Lane> lane;
  {
    std::lock_guard<std::mutex> lock(core->m);
    if (!core->facade.expired()) ns::Log("background session: a second session object took over the identifier");
    core->config = configuration;
    core->delegate = std::move(delegate);
    core->queue = delegateQueue;
    // What came while no session object was attached runs first: nothing
    // delivered once this one is attached may overtake it, or a download
    // that ended then could lose its file to its own clean-up.
    const bool hadBacklog = !core->backlog.empty();
    std::deque<Block> first;
    // Each queued event holds the session, so the object lives until its backlog has run even if
    // the caller drops it at once.
    for (auto& e : core->backlog) first.push_back([e = std::move(e), session] { e(session); });
    core->backlog.clear();
    core->lane = lane = std::make_shared<detail::Lane>(delegateQueue, std::move(first));
    core->facade = session;
    core->invalidated = core->invalidating = false;
    core->carried.clear();
    // Tasks still live from an earlier session object count as carried over, as do the restored
    // ones added below. Their common end is what the finished-events callback reports.
    for (const auto& [id, task] : core->live) core->carried.insert(id);
    for (const auto& task : restored) {
      core->live[task->taskIdentifier()] = task;
      core->carried.insert(task->taskIdentifier());
    }
    // A backlog alone also calls for the callback, even when no carried task is left to wait for.
    core->announce = !core->carried.empty() || hadBacklog;
  }
  // The backlog starts only after the lock is released, because its events take the core's lock
  // themselves, for instance to read the delegate.
  lane->start();
  for (const auto& task : restored) {
    {
      std::lock_guard<std::mutex> lock(task->internalState().m);
      // Restored tasks were running when their process ended, so they are marked as started and
      // posted directly. They do not pass through resume() and its network check.
      task->internalState().state = NSURLSessionTaskStateRunning;
      task->internalState().started = true;
    }
    begin(task);
    detail::NetworkEngine::shared().post([task] { detail::startTask(task); });
  }
  bool announceNow = false;
  {
    std::lock_guard<std::mutex> lock(core->m);
    // Covers the case in which no carried task is left, so no taskEnded will make the
    // announcement. Being delivered to the lane, it comes after the backlog put there first.
    if (core->announce && core->carried.empty()) {
      core->announce = false;
      announceNow = true;
    }
  }
  if (announceNow) core->deliver(detail::finishedEventsEvent());
  return session;
}

const URLSessionConfiguration& URLSession::configuration() const { return core_->config; }
std::shared_ptr<URLSessionDelegate> URLSession::delegate() const {
  std::lock_guard<std::mutex> lock(core_->m);
  return core_->delegate;
}
std::shared_ptr<Executor> URLSession::delegateQueue() const {
  std::lock_guard<std::mutex> lock(core_->m);
  return core_->queue;
}
std::string URLSession::sessionDescription() const {
  std::lock_guard<std::mutex> lock(core_->m);
  return core_->description;
}
void URLSession::setSessionDescription(std::string d) {
  std::lock_guard<std::mutex> lock(core_->m);
  core_->description = std::move(d);
}

namespace {
// Makes a task that is known to the session but not started. Request and session are fixed here;
// the callers add a body, file or handler before they return the task, so before their own caller
// can resume it.
template <class T>
std::shared_ptr<T> makeTask(URLSession& session, URLSessionTask::Kind kind, const URLRequest& request) {
  auto s = std::make_unique<TaskState>();
  s->identifier = detail::nextTaskIdentifier()++;
  s->kind = kind;
  s->session = session.core().shared_from_this();
  s->original = s->current = request;
  // An ordinary session stays alive as long as a task made from it does. idle refers to the task
  // weakly, so this forms no cycle: a task dropped without being resumed goes, and its session can
  // follow.
  if (!s->session->background()) s->keepSession = session.shared_from_this();
  auto task = std::make_shared<T>(std::move(s));
  TaskState& t = task->internalState();
  t.self = task;
  std::lock_guard<std::mutex> lock(t.session->m);
  t.session->idle[t.identifier] = task;
  return task;
}
}  // namespace

URLSessionDataTaskPtr URLSession::dataTaskWithRequest(const URLRequest& request) {
  return makeTask<URLSessionDataTask>(*this, URLSessionTask::Kind::Data, request);
}
URLSessionDataTaskPtr URLSession::dataTaskWithRequest_completionHandler(const URLRequest& request,
                                                                        DataTaskCompletionHandler completionHandler) {
  auto task = dataTaskWithRequest(request);
  task->internalState().dataCompletion = std::move(completionHandler);
  return task;
}
URLSessionDataTaskPtr URLSession::dataTaskWithURL(const std::string& url) { return dataTaskWithRequest(URLRequest(url)); }
URLSessionDataTaskPtr URLSession::dataTaskWithURL_completionHandler(const std::string& url,
                                                                    DataTaskCompletionHandler completionHandler) {
  return dataTaskWithRequest_completionHandler(URLRequest(url), std::move(completionHandler));
}

URLSessionUploadTaskPtr URLSession::uploadTaskWithRequest_fromData(const URLRequest& request, Data body) {
  auto task = makeTask<URLSessionUploadTask>(*this, URLSessionTask::Kind::Upload, request);
  task->internalState().uploadData = std::make_shared<const Data>(std::move(body));
  return task;
}
URLSessionUploadTaskPtr URLSession::uploadTaskWithRequest_fromData_completionHandler(
    const URLRequest& request, Data body, DataTaskCompletionHandler completionHandler) {
  auto task = uploadTaskWithRequest_fromData(request, std::move(body));
  task->internalState().dataCompletion = std::move(completionHandler);
  return task;
}
URLSessionUploadTaskPtr URLSession::uploadTaskWithRequest_fromFile(const URLRequest& request,
                                                                   const std::string& filePath) {
  auto task = makeTask<URLSessionUploadTask>(*this, URLSessionTask::Kind::Upload, request);
  task->internalState().uploadFile = filePath;
  return task;
}
URLSessionUploadTaskPtr URLSession::uploadTaskWithRequest_fromFile_range(const URLRequest& request,
                                                                         const std::string& filePath, FileRange range) {
  auto task = uploadTaskWithRequest_fromFile(request, filePath);
  task->internalState().uploadRange = range;
  return task;
}
URLSessionUploadTaskPtr URLSession::uploadTaskWithRequest_fromFile_completionHandler(
    const URLRequest& request, const std::string& filePath, DataTaskCompletionHandler completionHandler) {
  auto task = uploadTaskWithRequest_fromFile(request, filePath);
  task->internalState().dataCompletion = std::move(completionHandler);
  return task;
}

URLSessionDownloadTaskPtr URLSession::downloadTaskWithRequest(const URLRequest& request) {
  return makeTask<URLSessionDownloadTask>(*this, URLSessionTask::Kind::Download, request);
}
URLSessionDownloadTaskPtr URLSession::downloadTaskWithRequest_completionHandler(
    const URLRequest& request, DownloadTaskCompletionHandler completionHandler) {
  auto task = downloadTaskWithRequest(request);
  task->internalState().downloadCompletion = std::move(completionHandler);
  return task;
}
URLSessionDownloadTaskPtr URLSession::downloadTaskWithURL(const std::string& url) {
  return downloadTaskWithRequest(URLRequest(url));
}
URLSessionDownloadTaskPtr URLSession::downloadTaskWithResumeData(const Data& resumeData) {
  auto info = detail::parseResumeData(resumeData);
  URLRequest request(info ? info->url : std::string());
  // These fields lack the credentials, which encodeResumeData removed before the data was stored.
  if (info)
    for (const auto& [n, v] : info->headers.fields()) request.setValue_forHTTPHeaderField(v, n);
  // The rest is bounded as the whole was: an answer that ignores the range
  // asked still ends at the document's end.
  if (info) request.setAnswerLengthLimit(info->answerLimit);
  auto task = downloadTaskWithRequest(request);
  if (info) {
    task->internalState().resumeFrom = std::move(info);
  } else {
    // Unusable resume data fails the task when it starts.
    task->internalState().resumeFrom = detail::ResumeInfo{};
    // parseResumeData cannot return this name, since isSafeFileName refuses bytes below 0x20. The
    // mark therefore cannot be confused with real resume data.
    task->internalState().resumeFrom->tempFileName = "\x01";
  }
  return task;
}
URLSessionDownloadTaskPtr URLSession::downloadTaskWithResumeData_completionHandler(
    const Data& resumeData, DownloadTaskCompletionHandler completionHandler) {
  auto task = downloadTaskWithResumeData(resumeData);
  task->internalState().downloadCompletion = std::move(completionHandler);
  return task;
}

void URLSession::getTasksWithCompletionHandler(
    std::function<void(std::vector<URLSessionDataTaskPtr>, std::vector<URLSessionUploadTaskPtr>,
                       std::vector<URLSessionDownloadTaskPtr>)>
        completionHandler) {
  getAllTasksWithCompletionHandler([completionHandler](std::vector<URLSessionTaskPtr> all) {
    std::vector<URLSessionDataTaskPtr> data;
    std::vector<URLSessionUploadTaskPtr> uploads;
    std::vector<URLSessionDownloadTaskPtr> downloads;
    for (auto& t : all) {
      // The upload type is tried first because on this platform an upload task is also a data
      // task; tested the other way round, uploads would be listed as data tasks.
      if (auto u = std::dynamic_pointer_cast<URLSessionUploadTask>(t))
        uploads.push_back(u);
      else if (auto d = std::dynamic_pointer_cast<URLSessionDataTask>(t))
        data.push_back(d);
      else if (auto dl = std::dynamic_pointer_cast<URLSessionDownloadTask>(t))
        downloads.push_back(dl);
    }
    completionHandler(std::move(data), std::move(uploads), std::move(downloads));
  });
}

// Lists tasks not yet resumed and those in flight. A completed task can stay in live until its
// clean-up has run on the lane, so it is filtered out by state. state() takes the task's lock
// while the core's is held, so code that took the two in the opposite order could deadlock.
std::vector<URLSessionTaskPtr> URLSession::allTasks() const {
  std::vector<URLSessionTaskPtr> tasks;
  {
    std::lock_guard<std::mutex> lock(core_->m);
    for (const auto& [id, weak] : core_->idle)
      if (auto t = weak.lock()) tasks.push_back(t);
    for (const auto& [id, t] : core_->live)
      if (t->state() != NSURLSessionTaskStateCompleted) tasks.push_back(t);
  }
  // The two maps are listed one after the other, so sorting by identifier is what restores the
  // order in which the tasks were made.
  std::sort(tasks.begin(), tasks.end(),
            [](const URLSessionTaskPtr& a, const URLSessionTaskPtr& b) { return a->taskIdentifier() < b->taskIdentifier(); });
  return tasks;
}

void URLSession::getAllTasksWithCompletionHandler(std::function<void(std::vector<URLSessionTaskPtr>)> completionHandler) {
  // The list is taken now, but the handler runs on the delegate queue behind the events already
  // waiting, so a task in it may have ended by then.
  core_->deliver([tasks = allTasks(), completionHandler](const URLSessionPtr&) { completionHandler(tasks); });
}

// Lets the live tasks run to their end. With none left the check below invalidates at once;
// otherwise the last taskEnded does it. Tasks resumed from now on fail, because resume() tests
// invalidating. A second call does nothing.
void URLSession::finishTasksAndInvalidate() {
  {
    std::lock_guard<std::mutex> lock(core_->m);
    if (core_->invalidating) return;
    core_->invalidating = true;
  }
  core_->checkInvalidation();
}

void URLSession::invalidateAndCancel() {
  std::vector<URLSessionTaskPtr> tasks;
  {
    std::lock_guard<std::mutex> lock(core_->m);
    if (core_->invalidating) return;
    core_->invalidating = true;
    // Copied so that the tasks are cancelled with the lock released, while ending tasks may erase
    // themselves from live. Tasks never resumed are not cancelled; they fail if they are resumed
    // later.
    for (const auto& [id, t] : core_->live) tasks.push_back(t);
  }
  for (auto& t : tasks) t->cancel();
  // Needed for a session without live tasks, where no taskEnded will follow to finish the
  // invalidation.
  core_->checkInvalidation();
}

void URLSession::endKeptConnections() {
  sec::Trust::forgetKeptJudgements();
  detail::NetworkEngine::shared().post([] { detail::endKeptConnections(); });
}

std::vector<std::string> URLSession::backgroundSessionIdentifiersWithPendingEvents() {
  std::vector<std::string> out;
  auto& reg = detail::registry();
  std::lock_guard<std::mutex> lock(reg.m);
  for (const auto& [id, core] : reg.cores) {
    std::lock_guard<std::mutex> coreLock(core->m);
    // A core counts when no session object is attached and it still has events waiting or tasks in
    // flight.
    if (core->facade.expired() && (!core->backlog.empty() || !core->live.empty())) out.push_back(id);
  }
  // Sessions of an earlier run that left tasks behind.
  std::error_code ec;
  // The error code overload makes a missing folder an empty listing instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator(detail::backgroundRoot(), ec)) {
    if (!entry.is_directory()) continue;
    bool hasRecords = false;
    for (const auto& f : std::filesystem::directory_iterator(entry.path(), ec))
      if (f.path().extension() == ".json") hasRecords = true;
    if (!hasRecords) continue;
    // Folder names are the identifiers with unsafe characters escaped.
    std::string name = entry.path().filename().string(), id;
    for (std::size_t i = 0; i < name.size(); ++i) {
      // Undoes folderName: in "a%20b" the index stands at 1, the digits "20" become a space, and
      // the index skips them.
      if (name[i] == '%' && i + 2 < name.size()) {
        id += static_cast<char>(std::stoi(name.substr(i + 1, 2), nullptr, 16));
        i += 2;
      } else {
        id += name[i];
      }
    }
    // An identifier that has a core in this run was already judged above by its live state, so its
    // folder must not list it a second time.
    if (!reg.cores.count(id)) out.push_back(id);
  }
  return out;
}

bool URLSession::resumeDataGoesOn(const Data& resumeData) {
  auto info = detail::parseResumeData(resumeData);
  return info && detail::resumeDataPartialHolds(*info);
}

void URLSession::removeUnclaimedPartialDownloads(const std::set<std::string>& claimed) {
  removeUnclaimedPartialDownloads([&claimed] { return claimed; });
}

// Removes partial files from the temporary folder unless a task record, a running holder or the
// caller claims them. It works in two steps: candidates are listed first, then the claims are
// asked for and each candidate is checked again before it goes.
void URLSession::removeUnclaimedPartialDownloads(const std::function<std::set<std::string>()>& claimed) {
  // What the kept task records name goes on with its task, in this run or a
  // later one.
  std::set<std::string> kept;
  std::error_code ec;
  for (const auto& folder : std::filesystem::directory_iterator(detail::backgroundRoot(), ec)) {
    // The entry's own type is read, so a link to a folder elsewhere is not followed.
    if (folder.symlink_status(ec).type() != std::filesystem::file_type::directory) continue;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path(), ec)) {
      if (entry.path().extension() != ".json") continue;
      auto text = File::readOwnFile(entry.path().string(), File::kRecordLimit);
      auto record = text ? detail::parseTaskRecord(std::string(text->begin(), text->end())) : std::nullopt;
      if (record && !record->fileName.empty()) kept.insert(record->fileName);
    }
  }
  const std::string tmp = Sandbox::temporaryDirectory();
  auto& held = detail::heldPartialFiles();
  std::vector<std::filesystem::path> candidates;
  {
    std::lock_guard<std::mutex> lock(held.m);
    for (const auto& entry : std::filesystem::directory_iterator(tmp, ec)) {
      const std::string name = entry.path().filename().string();
      if (!detail::isPartialFileName(name)) continue;
      // The session makes only regular files: anything else in such a
      // place is nobody's, and goes, never what a link names.
      if (entry.symlink_status(ec).type() != std::filesystem::file_type::regular) {
        candidates.push_back(entry.path());
        continue;
      }
      if (kept.count(name) || held.paths.count(entry.path().string())) continue;
      candidates.push_back(entry.path());
    }
  }
  if (candidates.empty()) return;
  // Asked for after the listing and with the lock released. A file claimed since the listing is
  // then still seen as claimed, one made since is no candidate, and the caller's function may take
  // locks of its own.
  const std::set<std::string> claimedNames = claimed();
  std::lock_guard<std::mutex> lock(held.m);
  std::size_t removed = 0;
  for (const auto& path : candidates) {
    // held is checked a second time, because a download may have taken up a candidate while the
    // lock was free. The lock is now kept until the removals are done, so none can be taken up in
    // between.
    if (claimedNames.count(path.filename().string()) || held.paths.count(path.string())) continue;
    std::error_code removeError;
    if (std::filesystem::remove(path, removeError)) ++removed;
  }
  if (removed) ns::Log("URL loading: " + std::to_string(removed) + " partial download files nothing holds were removed");
}

void URLSession::setBackgroundEventsObserver(std::function<void(const std::string& identifier)> observer) {
  std::lock_guard<std::mutex> lock(detail::observerMutex);
  detail::backgroundObserver = std::move(observer);
}

void URLSession::failDownloadWritesForTesting(std::optional<int> posixError, std::int64_t afterBytes) {
  if (posixError)
    detail::setDownloadWriteFault(detail::DownloadWriteFault{*posixError, afterBytes});
  else
    detail::setDownloadWriteFault(std::nullopt);
}

void URLSession::setLongestDownloadForTesting(std::optional<std::int64_t> bytes) {
  // Nothing, zero or a negative number restores the normal bound.
  detail::setLongestDownload(bytes && *bytes > 0 ? *bytes : URLRequest::kLongestDownload);
}

// Puts the background sessions in the state a new process would find: no cores, no live tasks and
// no waiting events, only what is on disk. The next session made with one of the identifiers gets
// a new core and restores its tasks from their records.
void URLSession::simulateRelaunchForTesting() {
  auto& reg = detail::registry();
  std::vector<URLSessionTaskPtr> tasks;
  {
    std::lock_guard<std::mutex> lock(reg.m);
    for (auto& [id, core] : reg.cores) {
      std::lock_guard<std::mutex> coreLock(core->m);
      for (auto& [tid, t] : core->live) tasks.push_back(t);
    }
    reg.cores.clear();
  }
  std::promise<void> done;
  // done is captured by reference, which holds because this call waits below until the block has
  // run. For the same reason it must not be called from the engine's own thread, where the wait
  // would keep the block from running.
  detail::NetworkEngine::shared().post([tasks, &done] {
    for (auto& t : tasks) {
      detail::abandonTask(t);
      auto& core = *t->internalState().session;
      std::lock_guard<std::mutex> lock(core.m);
      // live is emptied directly and not through taskEnded, which would delete the records that
      // the next session is to find.
      core.live.clear();
      core.backlog.clear();
    }
    done.set_value();
  });
  done.get_future().wait();
}

}  // namespace ns
