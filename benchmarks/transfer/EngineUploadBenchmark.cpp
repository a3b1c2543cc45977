// The upload engine's whole upload of a local file against the curl command
// line: part size, new multipart upload, each part asked for and sent from
// its range of the file on the one background upload session, the
// completion, the storage completion and the end, as the upload list starts
// it (a file uploader for a DocUpload record). The local Corvane server
// (corvane-test-server) runs in a process of its own at its part size,
// keeping its connections from request to request as a real server does; curl
// PUTs the same file, whole, as one part of an upload of its own to the same
// storage service. 64 MiB and 1 GiB (and 4 GiB with --with_4gib, see
// below); each iteration runs the engine and curl
// once, in alternating order, on the real clock; the iteration's time is the
// engine's. EngineUploadOldRoad runs the old generation's driver on its own
// road (a server of version 5 in a process of its own, the "com.talvio"
// session) against the new engine's, alternating the same way; there the
// ratio is the new road's time / the old one's and new_… counters are the
// new road's. EngineAlbumBackup and EngineOldAlbumBackup time each
// generation's album backup of a new video of the size, against curl's PUT
// of the same file: the video put into the library (not timed), then the
// scan, its record and the parts to the record backed up. Counters per size
// as the download benchmark's:
//   ratio          median of curl's time / the engine's (1 = as fast as curl)
//   min_ratio      the smallest of those ratios
//   MiB/s          the engine's median throughput (curl_MiB/s: curl's)
//   peak_MiB       the largest peak resident memory of this process during
//                  an engine run (curl_peak_MiB: of the curl process)
//   cpu_s          the engine's median processor time per run
// and the engine's road against the protocol's floor, from the times the
// server noted for each answer (from the request's head to its answer):
//   floor_MiB/s    the size over the floor: the engine's own part PUTs
//                  plus the storage completion (beside curl_MiB/s, curl's
//                  single PUT)
//   floor_ratio    median of the engine's time / its floor (1 = nothing
//                  but the protocol's own transfers)
//   steps_s, parts_s, completion_s
//                  medians of the file-service steps, the part PUTs and the
//                  storage completion as the server timed them
//   own_s          median of what is left: the engine's own time between
//                  them
//   own_ms_per_part, cpu_ms_per_part
//                  own_s and the engine's processor time (median) per part
//                  of the server's part size, to set one size beside another
// (for EngineUploadOldRoad, of the old road; for the album backups the
// steps include the scan's and the folder's).
//
//   build-release/benchmarks/transfer/engine_upload_benchmark [--with_4gib]
//       [--without_1gib] [--content_folder=PATH] [--https] [--address=ADDR]
//       [--server_prefix=WORDS] [--counts_file=PATH] [--last_run_answers=PATH]
//
// --with_4gib adds the 4 GiB rows, by hand only: they write a 4 GiB source;
// --without_1gib leaves the 1 GiB rows out. For a run across a network of
// its own (tools/latency-bench): --https has the servers speak HTTPS with
// a test CA of theirs, which this process and curl trust alone; --address
// has them listen on ADDR; --server_prefix starts each with those words
// before it (e.g. "ip netns exec NAME"); --counts_file is the new road's
// server's --counts-file; --last_run_answers receives the lines its
// --answer-times-file noted during the last engine run of the new road.
//
// Files live in a temporary folder under /tmp, removed at the end, also
// when the set-up or the command line fails. The servers keep what is
// being uploaded in a folder of their own under --content_folder (default:
// that temporary folder); each uploaded file is deleted from the server
// after its run (not timed), so the servers hold about one upload at a time.
// The sources are refused before they are written, and each benchmark
// before it starts, when their folders lack room for them with 2 GiB to
// spare. A memory file system (/dev/shm) as --content_folder is RAM that
// other programs need: give it only for a size it holds many times over.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "benchmarks/FolderRoom.h"
#include "benchmarks/ScratchDir.h"
#include "benchmarks/transfer/EngineSignIn.h"
#include "benchmarks/transfer/ServerProcess.h"
#include "benchmarks/transfer/TransferMeasures.h"
#include "common/model/FolderStructEntities.h"
#include "common/store/DataStoreCore.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "newgen/transfer/PXDAutoSaveObjectUploader.h"
#include "newgen/transfer/PXDFileObjectUploader.h"
#include "newgen/transfer/PXDPhotoAutoUploadRequest.h"
#include "newgen/transfer/PXDUploadRequest.h"
#include "oldgen/requests/account/KMLoginRequest.h"
#include "oldgen/store/KMData.h"
#include "oldgen/transfer/KMAutoSaveObjectUploader.h"
#include "oldgen/transfer/KMFileObjectUploader.h"
#include "oldgen/transfer/KMPhotoAutoUploadRequest.h"
#include "oldgen/transfer/KMUploadRequest.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/photos/PhotoLibrary.h"
#include "shell/Target_PXDTransfer.h"
#include "shell/Target_PXDUpload.h"

namespace {

using transfer_measures::alternateRuns;
using transfer_measures::alternateWithCurl;
using transfer_measures::kAccount;
using transfer_measures::fileSize;
using transfer_measures::kMiB;
using transfer_measures::kPassword;
using transfer_measures::kOldServerVersion;
using transfer_measures::kServerVersion;
using transfer_measures::peakMemoryMiB;
using transfer_measures::processorSeconds;
using transfer_measures::registerBySize;
using transfer_measures::require;
using transfer_measures::resetPeakMemory;
using transfer_measures::Run;
using transfer_measures::runCurlWith;
using transfer_measures::ServerProcess;
using transfer_measures::signInEngine;
using transfer_measures::signInOldStore;
using transfer_measures::writeIncompressibleFile;

constexpr std::int64_t kUploadWaiting = 0;
constexpr std::int64_t kUploadFinished = 1;
constexpr std::int64_t kUploadFailed = -1;
constexpr std::int64_t kUploadPaused = 2;
constexpr std::int64_t kBackupSucceeded = 1;

// The part size the server answers (its default).
constexpr std::int64_t kServerPartSize = 4 * kMiB;

// Seconds of one engine run that the server timed, by kind.
struct Breakdown {
  double steps = 0;
  double parts = 0;
  double completion = 0;
  double floor() const { return parts + completion; }
};

// What a server noted of its answers (--answer-times-file), read on as it
// grows.
class AnswerTimes {
 public:
  explicit AnswerTimes(std::string path) : path_(std::move(path)) {}
  const std::string& path() const { return path_; }
  // How many answers were noted so far, and the last one's line.
  std::size_t count() {
    readOn();
    return noted_.size();
  }
  std::string last() {
    readOn();
    if (noted_.empty()) return "none";
    const Noted& n = noted_.back();
    return n.service + " " + n.path;
  }
  // The answers between the two moments, by kind.
  Breakdown between(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
    readOn();
    const long long a = nanos(from), b = nanos(to);
    Breakdown out;
    for (const Noted& n : noted_) {
      if (n.arrived < a || n.answered > b) continue;
      const double seconds = static_cast<double>(n.answered - n.arrived) / 1e9;
      if (n.service == "vlsp")
        out.steps += seconds;
      else if (n.service == "storage" && n.path.find("/multipart/part-") != std::string::npos)
        out.parts += seconds;
      else if (n.service == "storage" && n.path.find("/multipart/complete") != std::string::npos)
        out.completion += seconds;
    }
    return out;
  }

  // The lines noted between the two moments, written to the file.
  void writeBetween(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to,
                    const std::string& path) {
    readOn();
    const long long a = nanos(from), b = nanos(to);
    std::ofstream out(path, std::ios::trunc);
    for (const Noted& n : noted_)
      if (n.arrived >= a && n.answered <= b) out << n.line << "\n";
    require(static_cast<bool>(out), "cannot write " + path);
  }

 private:
  struct Noted {
    long long arrived = 0, answered = 0;
    std::string service, path;
    std::string line;
  };
  static long long nanos(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
  }
  void readOn() {
    std::ifstream in(path_);
    in.seekg(static_cast<std::streamoff>(offset_));
    std::string line;
    while (std::getline(in, line)) {
      if (in.eof()) break;  // a line still being written
      offset_ += line.size() + 1;
      std::istringstream words(line);
      Noted n;
      std::string httpMethod;
      n.line = line;
      if (words >> n.arrived >> n.answered >> n.service >> httpMethod >> n.path) noted_.push_back(std::move(n));
    }
  }
  std::string path_;
  std::size_t offset_ = 0;
  std::vector<Noted> noted_;
};

struct UploadSetup {
  ScratchDir dir;
  std::unique_ptr<ServerProcess> server;
  std::unique_ptr<AnswerTimes> times;
  std::unique_ptr<AnswerTimes> oldTimes;
  // The breakdown of each engine run of the benchmark running now.
  std::vector<std::pair<double, Breakdown>> breakdowns;
  // The request object made at launch for the background upload session.
  std::shared_ptr<PXDUploadRequest> sessionOwner;
  // The old road: its server and the owner of "com.talvio".
  std::unique_ptr<ServerProcess> oldServer;
  std::shared_ptr<KMUploadRequest> oldSessionOwner;
  std::map<std::int64_t, std::string> sources;  // by size
  // curl's own upload per size: part 1's storage request, PUT again each
  // round (the storage keeps the latest).
  std::map<std::int64_t, ns::Value> curlPart;
  int uploads = 0;
  // The files of the album backups' records already deleted from the
  // servers.
  std::set<std::string> deleted;
  // Where the servers keep what is uploaded to them.
  std::string contentFolder;
  // The new road's server's counts at its end, and where the answers of its
  // last engine run go ("": nowhere).
  std::string countsFile;
  std::string lastRunAnswers;
};

// Made at the first use, gone with endSetup().
UploadSetup*& setupInstance() {
  static UploadSetup* s = nullptr;
  return s;
}

UploadSetup& uploadSetup() {
  if (!setupInstance()) setupInstance() = new UploadSetup;
  return *setupInstance();
}

std::string uploadSourceName(std::int64_t size) { return "upload-" + std::to_string(size / kMiB) + "MiB.bin"; }

// A step of the server's file service sent by curl, not timed: the answer
// as JSON.
ns::Value serviceStep(const ServerProcess& server, const std::string& token, const std::string& resource,
                      const std::string& method, const ns::Dictionary& body) {
  UploadSetup& s = uploadSetup();
  const std::string answer = s.dir.file("step-answer.json");
  const auto& network = transfer_measures::serverNetwork();
  std::string url = network.scheme() + "://" + network.address + ":" + std::to_string(server.ports.at("vlsp")) + "/v1/" + resource +
                    "?method=" + method + "&tokenid=" + token;
  if (method == "osinitmultiupload") url += "&editedrev=";
  runCurlWith({"-sS", "--fail", "-o", answer, "-H", "Content-Type: application/json", "--data-binary",
               ns::JSONSerialization::stringWithJSONObject_options(ns::Value(body)).value_or("{}"), url});
  std::ifstream in(answer);
  std::stringstream text;
  text << in.rdbuf();
  return ns::JSONSerialization::JSONObjectWithData_options_error(text.str()).value_or(ns::Value());
}

ns::Value fileServiceStep(const std::string& method, const ns::Dictionary& body) {
  return serviceStep(*uploadSetup().server, PXDRequestManager::sharedManager()->tokenID().value_or(""), "file", method,
                     body);
}

// The file an engine run uploaded leaves the server (this one keeps no
// recycle bin), so that the server's folder holds no more than the upload
// in flight.
void deleteUploaded(bool oldRoad, const std::optional<std::string>& docid) {
  require(docid.has_value(), "the engine's upload names no file");
  UploadSetup& s = uploadSetup();
  const ServerProcess& server = oldRoad ? *s.oldServer : *s.server;
  // The old server also asks who is asking.
  const std::string token = oldRoad ? KMData::sharedInstance()->sTokenId().value_or("") + "&userid=" +
                                          KMData::sharedInstance()->sUserId().value_or("")
                                    : PXDRequestManager::sharedManager()->tokenID().value_or("");
  serviceStep(server, token, "file", "delete", {{"docid", *docid}});
}

// Refuses a benchmark whose uploads would not fit in the servers' folder:
// the parts of the upload in flight, their join and curl's part.
void requireRoomFor(std::int64_t size) {
  folder_room::require(uploadSetup().contentFolder, 3 * size, "the servers' copies of the uploads");
}

// A server of that version whose sign-in key goes into the package, noting
// its answers' times there.
std::unique_ptr<ServerProcess> startServer(const char* version, const std::string& package, const AnswerTimes& times,
                                           const std::string& countsFile = {}) {
  std::filesystem::create_directories(package);
  std::filesystem::copy_file(std::string(CORVANE_PACKAGE_DIR) + "/config.plist", package + "/config.plist");
  std::vector<std::string> serverArguments = {"--server-version", version, "--password", kPassword,
                                               "--sign-in-key-file", package + "/public_key.der", "--keep-connections",
                                               "--answer-times-file", times.path()};
  serverArguments.insert(serverArguments.end(), {"--content-folder", uploadSetup().contentFolder});
  if (!countsFile.empty()) serverArguments.insert(serverArguments.end(), {"--counts-file", countsFile});
  auto server = std::make_unique<ServerProcess>(serverArguments, package + "/ca.pem");
  require(!server->home.empty(), "the server named no library for uploads");
  return server;
}

// The old store pointed at the old server and signed in, as the old
// sign-in leaves it; then the launch's "com.talvio" session.
void signInOldEngine(const ServerProcess& server, const std::string& package) {
  UploadSetup& s = uploadSetup();
  signInOldStore(server, package);
  s.oldSessionOwner = KMUploadRequest::init();
  s.oldSessionOwner->backgroundSession();
}

void startServerAndSession(const std::vector<std::int64_t>& sizes) {
  UploadSetup& s = uploadSetup();
  const std::string package = s.dir.file("package");
  const std::string sources = s.dir.file("sources");
  const std::string home = s.dir.file("home");
  for (const auto& folder : {sources, home}) std::filesystem::create_directories(folder);
  s.times = std::make_unique<AnswerTimes>(s.dir.file("answer-times.txt"));
  s.oldTimes = std::make_unique<AnswerTimes>(s.dir.file("old-answer-times.txt"));
  s.server = startServer(kServerVersion, package, *s.times, s.countsFile);
  s.oldServer = startServer(kOldServerVersion, s.dir.file("old-package"), *s.oldTimes);
  // Each server's test CA is its own: this process and curl trust both, and
  // nothing else, before the first request.
  if (transfer_measures::serverNetwork().https) {
    const std::string bundle = s.dir.file("trusted.pem");
    {
      std::ofstream out(bundle, std::ios::trunc);
      for (const std::string& ca : {package + "/ca.pem", s.dir.file("old-package") + "/ca.pem"})
        out << std::ifstream(ca).rdbuf();
      require(static_cast<bool>(out), "cannot write " + bundle);
    }
    ::setenv("SSL_CERT_FILE", bundle.c_str(), 1);
    ::setenv("CURL_CA_BUNDLE", bundle.c_str(), 1);
  }
  signInEngine(*s.server, package, home);
  // As the launch does, before any upload.
  s.sessionOwner = PXDUploadRequest::init();
  s.sessionOwner->backgroundSession();
  signInOldEngine(*s.oldServer, s.dir.file("old-package"));
  // The album backup of both generations, as the launch readies it: its
  // routes and sessions, the library open to it, videos only, on any network.
  Target_PXDTransfer::registerWithRouter();
  Target_PXDUpload::registerWithRouter();
  PXDPhotoAutoUploadRequest::initWithBody(std::nullopt)->backgroundSession();
  KMPhotoAutoUploadRequest::initWithBody(std::nullopt)->backgroundSession();
  ph::PhotoLibrary::setAuthorizationStatus(ph::AuthorizationStatus::Authorized);
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
  for (DataStoreCore* store : {static_cast<DataStoreCore*>(PXDData::sharedInstance().get()),
                               static_cast<DataStoreCore*>(KMData::sharedInstance().get())}) {
    store->setIsAutoSavePhotoOpen(false);
    store->setIsAutoSaveVideoOpen(true);
    store->setIsAutoSaveWiFiOnly(false);
  }
  PXDAutoSaveObjectUploader::shareManger()->setUploadPathID(s.server->home);
  KMAutoSaveObjectUploader::shareManger()->setUploadPathID(s.oldServer->home);

  // Each source, and the album backups' copy of it in the library.
  std::int64_t sourceBytes = 0;
  for (std::int64_t size : sizes) sourceBytes += 2 * size;
  folder_room::require(sources, sourceBytes, "the sources");
  for (std::int64_t size : sizes) {
    const std::string path = sources + "/" + uploadSourceName(size);
    writeIncompressibleFile(path, size);
    s.sources[size] = path;
    const ns::Value opened = fileServiceStep(
        "osinitmultiupload", {{"docid", s.server->home},
                              {"length", size},
                              {"name", "curl-" + uploadSourceName(size)},
                              {"client_mtime", 0},
                              {"ondup", 2},
                              {"reqhost", transfer_measures::serverNetwork().address}});
    const ns::Value part = fileServiceStep("osuploadpart", {{"docid", opened["docid"]},
                                                            {"rev", opened["rev"]},
                                                            {"uploadid", opened["uploadid"]},
                                                            {"parts", "1"},
                                                            {"reqhost", transfer_measures::serverNetwork().address},
                                                            {"usehttps", transfer_measures::serverNetwork().https ? 1 : 0}});
    require(part["authrequest"].isArray(), "the server handed curl no part request");
    s.curlPart[size] = part["authrequest"];
  }
}

// A run of the engine, timed, and when it began and ended.
struct Timed {
  Run run;
  std::chrono::steady_clock::time_point start, end;
};

// A run whose server has answered nothing for this long has stopped, not
// slowed: a part's steps take well under a second even on a busy machine.
constexpr auto kStoppedAfter = std::chrono::seconds(60);
// How often the server's answers are read on for that check. Not after
// each item of the main queue: the benchmark's own reading would be
// charged to the engine's processor time (a few per cent of it).
constexpr auto kStopCheckEvery = std::chrono::seconds(1);
// A wait of the run loop without a bound of its own.
constexpr double kUnbounded = 1e10;

// Starts the engine and runs the main queue until `ended` holds, asked
// every `period` seconds and bounded (`late` fails it; so does a server that
// was asked nothing for kStoppedAfter, told with its last answer and where
// `standing` says the run stands): the run's time, processor time and peak
// memory. Then the end settles: both generations keep their records in one
// tree file, and the next upload's start (half a second later) must find
// nothing of this run to start.
template <class Start, class Ended, class Standing>
Timed timeUntilEnded(std::int64_t size, double period, const char* late, AnswerTimes& times, Start start,
                     Ended ended, Standing standing) {
  Timed timed;
  // What the untimed steps wrote (the video's copy in the library, the last
  // run's and curl's uploads on the server's disk) reaches the disk first:
  // left to the kernel, a large one is written back inside this run and
  // slows the engine's commits, more the larger it is.
  ::sync();
  std::size_t answers = times.count();
  // One timer for the whole run wakes the loop each period: a wait bounded
  // by a date would arm a timer at each turn, and each one armed wakes the
  // clock's thread, whose processor time would count as the engine's.
  struct Tick {
    std::shared_ptr<ns::Timer> timer;
    ~Tick() { timer->invalidate(); }
  } tick{ns::Timer::scheduledTimerWithTimeInterval(period, true, [](ns::Timer&) {})};
  resetPeakMemory();
  const double cpuBefore = processorSeconds(RUSAGE_SELF);
  timed.start = std::chrono::steady_clock::now();
  start();
  const auto limit = timed.start + std::chrono::seconds(60 + size / (8 * kMiB));
  auto lastAnswer = timed.start;
  auto lastCheck = timed.start;
  while (!ended()) {
    const auto now = std::chrono::steady_clock::now();
    if (now - lastCheck >= kStopCheckEvery) {
      lastCheck = now;
      if (const std::size_t n = times.count(); n != answers) {
        answers = n;
        lastAnswer = now;
      }
    }
    if (now - lastAnswer >= kStoppedAfter)
      throw std::runtime_error("the run stopped moving: no answer for " +
                               std::to_string(std::chrono::duration_cast<std::chrono::seconds>(now - lastAnswer).count()) +
                               " s after " + times.last() + "; " + standing());
    require(now < limit, late);
    ns::RunLoop::main().runMode_beforeDate(ns::Date::date().dateByAddingTimeInterval(kUnbounded));
  }
  timed.end = std::chrono::steady_clock::now();
  tick.timer->invalidate();
  timed.run.seconds = std::chrono::duration<double>(timed.end - timed.start).count();
  timed.run.cpuSeconds = processorSeconds(RUSAGE_SELF) - cpuBefore;
  timed.run.peakMiB = peakMemoryMiB();
  ns::RunLoop::main().runUntilDate(ns::Date::date().dateByAddingTimeInterval(0.7));
  ns::RunLoop::main().drain();
  return timed;
}

// One upload from the record to the file in the folder, as the upload list
// starts it; the record goes afterwards, once the next upload's start
// (half a second after the end) has found nothing to start.
template <class Start>
Run timeUpload(const std::shared_ptr<cd::ManagedObjectContext>& context, bool oldRoad, const std::string& folder,
               std::int64_t size, AnswerTimes& times, Start startUpload) {
  UploadSetup& s = uploadSetup();
  std::shared_ptr<DocUpload> record;
  // A name of its own: the folder keeps every earlier upload, and a name the
  // server had to change would add the same-name notice to the road.
  const std::string name = "road" + std::to_string(s.uploads + 1) + "-" + uploadSourceName(size);
  context->performBlockAndWait([&] {
    record = std::dynamic_pointer_cast<DocUpload>(cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(
        DocUpload::kEntityName, context));
    record->setDocName(name);
    record->setParentDocID(folder);
    record->setFileUrl("file://" + s.sources.at(size));
    record->setFileDate(ns::Date::date());
    record->setDataSize(size);
    record->setStatus(kUploadWaiting);
    record->setProgress(0);
    record->setUploadedSize(0);
    context->save();
  });
  ++s.uploads;

  // The status changes on the main queue, whose next item ends each wait:
  // a short period would only add the wait's own wake-ups to the run.
  const Timed timed = timeUntilEnded(
      size, 0.5, "the engine's upload did not end in time (1 minute and 1 s per 8 MiB)", times,
      [&] { startUpload(record); },
      [&] {
        const std::int64_t status = record->status().value_or(kUploadWaiting);
        return status == kUploadFinished || status == kUploadFailed || status == kUploadPaused;
      },
      [&] { return "the record at status " + std::to_string(record->status().value_or(kUploadWaiting)) +
                   ", last recorded part " + record->currentPartIndex().value_or("none"); });
  require(record->status() == kUploadFinished, "the engine's upload did not finish");
  require(record->docID().has_value(), "the engine's upload names no file");
  s.breakdowns.emplace_back(timed.run.seconds, times.between(timed.start, timed.end));
  if (!oldRoad && !s.lastRunAnswers.empty()) times.writeBetween(timed.start, timed.end, s.lastRunAnswers);
  deleteUploaded(oldRoad, record->docID());

  context->performBlockAndWait([&] {
    context->deleteObject(record);
    context->save();
  });
  return timed.run;
}

Run runEngineUpload(std::int64_t size) {
  return timeUpload(PXDData::sharedInstance()->coreDataOperator()->managedObjectContext(), false,
                    uploadSetup().server->home,
                    size, *uploadSetup().times, [](const std::shared_ptr<DocUpload>& record) {
                      PXDFileObjectUploader::init()->startUploadWithDocUpload(record);
                    });
}

Run runOldEngineUpload(std::int64_t size) {
  return timeUpload(KMData::sharedInstance()->coreDataOperator()->managedObjectContext(), true,
                    uploadSetup().oldServer->home, size, *uploadSetup().oldTimes,
                    [](const std::shared_ptr<DocUpload>& record) {
                      KMFileObjectUploader::init()->startUploadWithDocUpload(record);
                    });
}

// Backup records of the context that have ended (backed up or failed).
std::size_t endedBackupRecords(const std::shared_ptr<cd::ManagedObjectContext>& context) {
  std::size_t n = 0;
  context->performBlockAndWait([&] {
    cd::FetchRequest request(DocPhotoAutoUpload::kEntityName);
    request.setPredicate(cd::Expression::keyPath("status").in(
        ns::Array{ns::Value(static_cast<long long>(kBackupSucceeded)), ns::Value(static_cast<long long>(kUploadFailed))}));
    n = context->countForFetchRequest_error(request);
  });
  return n;
}

// Whether a backup record of the context has ended since there were
// `before`. Counted only once a save wrote a backup record that has ended
// (the save wakes the main queue), or a second after the last count: a
// count each time the main queue ran would be charged to the engine's
// processor time (a tenth of it).
class BackupEndWatch {
 public:
  BackupEndWatch(std::shared_ptr<cd::ManagedObjectContext> context, std::size_t before)
      : context_(std::move(context)), before_(before), lastCount_(std::chrono::steady_clock::now()) {
    // On the saving thread under the context's lock: it only takes note.
    token_ = context_->addSaveObserver([written = written_](const cd::ManagedObjectContext::SavedChanges& saved) {
      std::vector<std::shared_ptr<DocPhotoAutoUpload>> records;
      for (const auto* objects : {&saved.inserted, &saved.updated})
        for (const auto& o : *objects)
          if (auto record = std::dynamic_pointer_cast<DocPhotoAutoUpload>(o)) records.push_back(std::move(record));
      if (records.empty()) return;
      std::lock_guard lock(written->m);
      if (written->records.empty()) ns::DispatchQueue::main()->async([] {});
      written->records.insert(written->records.end(), records.begin(), records.end());
    });
  }
  ~BackupEndWatch() { context_->removeSaveObserver(token_); }
  BackupEndWatch(const BackupEndWatch&) = delete;
  BackupEndWatch& operator=(const BackupEndWatch&) = delete;

  bool ended() {
    std::vector<std::shared_ptr<DocPhotoAutoUpload>> records;
    {
      std::lock_guard lock(written_->m);
      records.swap(written_->records);
    }
    bool endedWritten = false;
    if (!records.empty())
      context_->performBlockAndWait([&] {
        endedWritten = std::any_of(records.begin(), records.end(), [](const auto& r) {
          const std::int64_t status = r->status().value_or(0);
          return status == kBackupSucceeded || status == kUploadFailed;
        });
      });
    const auto now = std::chrono::steady_clock::now();
    if (!endedWritten && now - lastCount_ < std::chrono::seconds(1)) return false;
    lastCount_ = now;
    return endedBackupRecords(context_) != before_;
  }

 private:
  struct Written {
    std::mutex m;
    std::vector<std::shared_ptr<DocPhotoAutoUpload>> records;
  };
  std::shared_ptr<cd::ManagedObjectContext> context_;
  std::size_t before_;
  std::chrono::steady_clock::time_point lastCount_;
  std::shared_ptr<Written> written_ = std::make_shared<Written>();
  std::uint64_t token_ = 0;
};

// Where the backup records stand: each one's status and last recorded part.
std::string backupStanding(const std::shared_ptr<cd::ManagedObjectContext>& context) {
  std::string out = "backup records:";
  context->performBlockAndWait([&] {
    cd::FetchRequest request(DocPhotoAutoUpload::kEntityName);
    for (const auto& object : context->executeFetchRequest_error(request)) {
      auto record = std::dynamic_pointer_cast<DocPhotoAutoUpload>(object);
      if (!record) continue;
      out += " [status " + std::to_string(record->status().value_or(0)) + ", last recorded part " +
             record->currentPartIndex().value_or("none") + "]";
    }
  });
  return out;
}

// The album backup of one new video of that size, as a person meets it:
// the video is put into the library (not timed, a copy of the source), then
// the engine's scan, its record and the upload to the record backed up;
// the video leaves the library afterwards. Each run's video is made after
// the last scan ended, so that the scan takes it alone.
template <class Scan>
Run timeBackup(const std::shared_ptr<cd::ManagedObjectContext>& context, bool oldRoad, std::int64_t size,
               AnswerTimes& times, Scan scan) {
  UploadSetup& s = uploadSetup();
  auto library = ph::PhotoLibrary::sharedPhotoLibrary();
  std::string id;
  ++s.uploads;
  require(library->performChangesAndWait_error(
              [&](ph::ChangeRequest& r) {
                id = r.creationRequestForAssetWithResources(ph::AssetMediaType::Video, 0,
                                                            {{ph::AssetResourceType::Video, s.sources.at(size)}});
              },
              nullptr),
          "the video cannot be put into the library");
  const std::size_t before = endedBackupRecords(context);
  BackupEndWatch watch(context, before);

  const Timed timed = timeUntilEnded(size, 0.25, "the album backup did not end in time (1 minute and 1 s per 8 MiB)",
                                     times, scan, [&] { return watch.ended(); },
                                     [&] { return backupStanding(context); });
  bool backedUp = false;
  std::vector<std::string> made;
  context->performBlockAndWait([&] {
    cd::FetchRequest request(DocPhotoAutoUpload::kEntityName);
    request.setPredicate(cd::Expression::keyPath("status").in(ns::Array{ns::Value(static_cast<long long>(kBackupSucceeded))}));
    backedUp = context->countForFetchRequest_error(request) == before + 1;
    for (const auto& object : context->executeFetchRequest_error(request))
      if (auto record = std::dynamic_pointer_cast<DocPhotoAutoUpload>(object))
        if (record->docID() && !s.deleted.count(*record->docID())) made.push_back(*record->docID());
  });
  require(backedUp, "the album backup did not back the video up");
  s.breakdowns.emplace_back(timed.run.seconds, times.between(timed.start, timed.end));
  require(made.size() == 1, "the album backup's record names no new file");
  deleteUploaded(oldRoad, made.front());
  s.deleted.insert(made.front());
  require(library->performChangesAndWait_error([&](ph::ChangeRequest& r) { r.deleteAssets({id}); }, nullptr),
          "the video cannot be taken out of the library");
  return timed.run;
}

Run runEngineBackup(std::int64_t size) {
  return timeBackup(PXDData::sharedInstance()->coreDataOperator()->managedObjectContext(), false, size,
                    *uploadSetup().times,
                    [] { PXDAutoSaveObjectUploader::shareManger()->checkAlbumForStartBackupType("isAll"); });
}

Run runOldEngineBackup(std::int64_t size) {
  return timeBackup(KMData::sharedInstance()->coreDataOperator()->managedObjectContext(), true, size,
                    *uploadSetup().oldTimes,
                    [] { KMAutoSaveObjectUploader::shareManger()->checkAlbumForStartBackupType("isAll"); });
}

// curl PUTs the whole file as part 1 of its own upload, with the part
// request's header lines.
Run runCurlUpload(std::int64_t size) {
  UploadSetup& s = uploadSetup();
  const ns::Value& part = s.curlPart.at(size);
  std::vector<std::string> args = {"-sS", "--fail", "-o", "/dev/null", "-H", "Expect:", "-T", s.sources.at(size)};
  for (std::size_t i = 2; i < part.array().size(); ++i) args.insert(args.end(), {"-H", part[i].stringValue()});
  args.push_back(part[1].stringValue());
  require(fileSize(s.sources.at(size)) == size, "the source file changed");
  // As before an engine run: nothing written before it is flushed inside it.
  ::sync();
  return runCurlWith(args);
}

// What one road's engine runs left: each run's time and breakdown, and its
// processor time.
struct RoadRuns {
  std::vector<std::pair<double, Breakdown>> breakdowns;
  std::vector<double> cpuSeconds;
};

// The floor counters of the runs of `ours` (the breakdowns noted meanwhile
// that are not `ours`' are the other road's and left out).
void reportFloor(benchmark::State& state, std::int64_t size, const RoadRuns& ours) {
  if (ours.breakdowns.empty()) return;
  std::vector<double> floors, ratios, steps, parts, completions, own;
  for (const auto& [seconds, b] : ours.breakdowns) {
    floors.push_back(b.floor());
    ratios.push_back(b.floor() > 0 ? seconds / b.floor() : 0);
    steps.push_back(b.steps);
    parts.push_back(b.parts);
    completions.push_back(b.completion);
    own.push_back(seconds - b.steps - b.floor());
  }
  const double floor = transfer_measures::median(floors);
  state.counters["floor_MiB/s"] = floor > 0 ? static_cast<double>(size) / kMiB / floor : 0;
  state.counters["floor_ratio"] = transfer_measures::median(ratios);
  state.counters["steps_s"] = transfer_measures::median(steps);
  state.counters["parts_s"] = transfer_measures::median(parts);
  state.counters["completion_s"] = transfer_measures::median(completions);
  state.counters["own_s"] = transfer_measures::median(own);
  const double partCount = static_cast<double>((size + kServerPartSize - 1) / kServerPartSize);
  state.counters["own_ms_per_part"] = transfer_measures::median(own) * 1000 / partCount;
  state.counters["cpu_ms_per_part"] = transfer_measures::median(ours.cpuSeconds) * 1000 / partCount;
}

// Runs `run` and keeps its breakdown apart.
template <class Body>
Run keepingBreakdown(RoadRuns& into, Body run) {
  UploadSetup& s = uploadSetup();
  s.breakdowns.clear();
  Run r = run();
  into.breakdowns.insert(into.breakdowns.end(), s.breakdowns.begin(), s.breakdowns.end());
  into.cpuSeconds.push_back(r.cpuSeconds);
  s.breakdowns.clear();
  return r;
}

// A road of either generation against curl: the upload list's upload of
// the file, or the album backup of a video of that size.
template <Run (*Engine)(std::int64_t)>
void EngineAgainstCurl(benchmark::State& state) {
  const std::int64_t size = state.range(0) * kMiB;
  try {
    requireRoomFor(size);
    // A first PUT, not counted: the storage takes curl's file.
    runCurlUpload(size);
    RoadRuns ours;
    alternateWithCurl(
        state, size, [&] { return keepingBreakdown(ours, [size] { return Engine(size); }); },
        [size] { return runCurlUpload(size); });
    reportFloor(state, size, ours);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}

void EngineUploadOldRoad(benchmark::State& state) {
  const std::int64_t size = state.range(0) * kMiB;
  try {
    requireRoomFor(size);
    RoadRuns ours, theirs;
    alternateRuns(
        state, size, [&] { return keepingBreakdown(ours, [size] { return runOldEngineUpload(size); }); },
        [&] { return keepingBreakdown(theirs, [size] { return runEngineUpload(size); }); }, "new");
    reportFloor(state, size, ours);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}

// Stops the servers, then removes the scratch folder with the sources in it.
void endSetup() {
  UploadSetup* s = setupInstance();
  if (!s) return;
  s->server.reset();
  s->oldServer.reset();
  delete s;
  setupInstance() = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  // A line per task would bury the table.
  ns::setLogSink([](const std::string&) {});
  // Ours, taken out before the library reads the rest.
  bool withFourGiB = false;
  bool withOneGiB = true;
  std::string contentFolder = ScratchDir::runFolder();
  std::string countsFile, lastRunAnswers;
  auto& network = transfer_measures::serverNetwork();
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto valueOf = [&a](const std::string& flag) -> std::optional<std::string> {
      if (a.rfind(flag + "=", 0) != 0) return std::nullopt;
      return a.substr(flag.size() + 1);
    };
    if (a == "--with_4gib") {
      withFourGiB = true;
    } else if (a == "--without_1gib") {
      withOneGiB = false;
    } else if (a == "--https") {
      network.https = true;
    } else if (auto folder = valueOf("--content_folder")) {
      contentFolder = *folder;
    } else if (auto address = valueOf("--address")) {
      network.address = *address;
    } else if (auto prefix = valueOf("--server_prefix")) {
      std::istringstream words(*prefix);
      network.prefix.clear();
      for (std::string word; words >> word;) network.prefix.push_back(word);
    } else if (auto counts = valueOf("--counts_file")) {
      countsFile = *counts;
    } else if (auto answers = valueOf("--last_run_answers")) {
      lastRunAnswers = *answers;
    } else {
      continue;
    }
    std::copy(argv + i + 1, argv + argc + 1, argv + i);
    --argc;
    --i;
  }
  // The command line first: a wrong one writes no sources.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::vector<std::int64_t> sizes = {64 * kMiB};
  if (withOneGiB) sizes.push_back(1024 * kMiB);
  if (withFourGiB) sizes.push_back(4096 * kMiB);
  if (!std::filesystem::is_directory(contentFolder)) {
    std::fprintf(stderr, "engine_upload_benchmark: no folder %s\n", contentFolder.c_str());
    return 2;
  }
  uploadSetup().contentFolder = contentFolder;
  uploadSetup().countsFile = countsFile;
  uploadSetup().lastRunAnswers = lastRunAnswers;
  try {
    startServerAndSession(sizes);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "engine_upload_benchmark: %s\n", e.what());
    endSetup();
    return 1;
  }
  registerBySize("EngineUpload", EngineAgainstCurl<runEngineUpload>, withFourGiB, withOneGiB);
  registerBySize("EngineUploadOldRoad", EngineUploadOldRoad, withFourGiB, withOneGiB);
  registerBySize("EngineAlbumBackup", EngineAgainstCurl<runEngineBackup>, withFourGiB, withOneGiB);
  registerBySize("EngineOldAlbumBackup", EngineAgainstCurl<runOldEngineBackup>, withFourGiB, withOneGiB);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  endSetup();
  return 0;
}
