// The upload engine's whole upload of a local file against the curl command
// line: part size, new multipart upload, each part asked for, cut into the
// staging file and sent on the one background upload session, the
// completion, the storage completion and the end, as the upload list starts
// it (a file uploader for a DocUpload record). The local Corvane server
// (corvane-test-server) runs in a process of its own at its part size,
// keeping its connections from request to request as a real server does; curl
// PUTs the same file, whole, as one part of an upload of its own to the same
// storage service. 64 MiB and 1 GiB; each iteration runs the engine and curl
// once, in alternating order, on the real clock; the iteration's time is the
// engine's. EngineUploadOldRoad runs the old generation's driver on its own
// road (a server of version 5 in a process of its own, the "com.talvio"
// session) against the new engine's, alternating the same way; there the
// ratio is the new road's time / the old one's and new_… counters are the
// new road's. Counters per size as the download benchmark's:
//   ratio          median of curl's time / the engine's (1 = as fast as curl)
//   min_ratio      the smallest of those ratios
//   MiB/s          the engine's median throughput (curl_MiB/s: curl's)
//   peak_MiB       the largest peak resident memory of this process during
//                  an engine run (curl_peak_MiB: of the curl process)
//   cpu_s          the engine's median processor time per run
//
//   build-release/benchmarks/transfer/engine_upload_benchmark
//
// Files live in a temporary folder under /tmp, removed at the end. The
// servers keep what was uploaded (some 6 GiB by the end, 9 GiB more with
// the old road; --benchmark_filter picks one) until they stop, on
// the memory file system /dev/shm where there is one: the benchmark measures
// the client, whose own writes then have the disk to themselves.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "benchmarks/ScratchDir.h"
#include "benchmarks/transfer/EngineSignIn.h"
#include "benchmarks/transfer/ServerProcess.h"
#include "benchmarks/transfer/TransferMeasures.h"
#include "common/model/FolderStructEntities.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "newgen/transfer/PXDFileObjectUploader.h"
#include "newgen/transfer/PXDUploadRequest.h"
#include "oldgen/requests/account/KMLoginRequest.h"
#include "oldgen/store/KMData.h"
#include "oldgen/transfer/KMFileObjectUploader.h"
#include "oldgen/transfer/KMUploadRequest.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"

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
using transfer_measures::runRegisteredBenchmarks;
using transfer_measures::ServerProcess;
using transfer_measures::signInEngine;
using transfer_measures::signInOldStore;
using transfer_measures::writeIncompressibleFile;

constexpr std::int64_t kUploadWaiting = 0;
constexpr std::int64_t kUploadFinished = 1;
constexpr std::int64_t kUploadFailed = -1;
constexpr std::int64_t kUploadPaused = 2;

constexpr const char* kMemoryFolder = "/dev/shm";

struct UploadSetup {
  ScratchDir dir;
  std::unique_ptr<ServerProcess> server;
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
};

UploadSetup& uploadSetup() {
  static UploadSetup* s = new UploadSetup;
  return *s;
}

std::string uploadSourceName(std::int64_t size) { return "upload-" + std::to_string(size / kMiB) + "MiB.bin"; }

// A file-service step sent by curl, not timed: the answer as JSON.
ns::Value fileServiceStep(const std::string& method, const ns::Dictionary& body) {
  UploadSetup& s = uploadSetup();
  const std::string answer = s.dir.file("step-answer.json");
  std::string url = "http://127.0.0.1:" + std::to_string(s.server->ports.at("vlsp")) + "/v1/file?method=" + method +
                    "&tokenid=" + PXDRequestManager::sharedManager()->tokenID().value_or("");
  if (method == "osinitmultiupload") url += "&editedrev=";
  runCurlWith({"-sS", "--fail", "-o", answer, "-H", "Content-Type: application/json", "--data-binary",
               ns::JSONSerialization::stringWithJSONObject_options(ns::Value(body)).value_or("{}"), url});
  std::ifstream in(answer);
  std::stringstream text;
  text << in.rdbuf();
  return ns::JSONSerialization::JSONObjectWithData_options_error(text.str()).value_or(ns::Value());
}

// A server of that version whose sign-in key goes into the package.
std::unique_ptr<ServerProcess> startServer(const char* version, const std::string& package) {
  std::filesystem::create_directories(package);
  std::filesystem::copy_file(std::string(CORVANE_PACKAGE_DIR) + "/config.plist", package + "/config.plist");
  std::vector<std::string> serverArguments = {"--server-version", version, "--password", kPassword,
                                               "--sign-in-key-file", package + "/public_key.der", "--keep-connections"};
  if (std::filesystem::is_directory(kMemoryFolder))
    serverArguments.insert(serverArguments.end(), {"--content-folder", kMemoryFolder});
  auto server = std::make_unique<ServerProcess>(serverArguments);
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
  s.server = startServer(kServerVersion, package);
  signInEngine(*s.server, package, home);
  // As the launch does, before any upload.
  s.sessionOwner = PXDUploadRequest::init();
  s.sessionOwner->backgroundSession();
  s.oldServer = startServer(kOldServerVersion, s.dir.file("old-package"));
  signInOldEngine(*s.oldServer, s.dir.file("old-package"));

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
                              {"reqhost", "127.0.0.1"}});
    const ns::Value part = fileServiceStep("osuploadpart", {{"docid", opened["docid"]},
                                                            {"rev", opened["rev"]},
                                                            {"uploadid", opened["uploadid"]},
                                                            {"parts", "1"},
                                                            {"reqhost", "127.0.0.1"},
                                                            {"usehttps", 0}});
    require(part["authrequest"].isArray(), "the server handed curl no part request");
    s.curlPart[size] = part["authrequest"];
  }
}

// One upload from the record to the file in the folder, as the upload list
// starts it; the record goes afterwards, once the next upload's start
// (half a second after the end) has found nothing to start.
template <class Start>
Run timeUpload(const std::shared_ptr<cd::ManagedObjectContext>& context, const std::string& folder, std::int64_t size,
               Start startUpload) {
  UploadSetup& s = uploadSetup();
  std::shared_ptr<DocUpload> record;
  context->performBlockAndWait([&] {
    record = std::dynamic_pointer_cast<DocUpload>(cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(
        DocUpload::kEntityName, context));
    record->setDocName(uploadSourceName(size));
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

  resetPeakMemory();
  const double cpuBefore = processorSeconds(RUSAGE_SELF);
  const auto start = std::chrono::steady_clock::now();
  startUpload(record);
  // Bounded: an engine that never ends its upload fails the benchmark
  // rather than holding it.
  const auto limit = start + std::chrono::seconds(60 + size / (8 * kMiB));
  for (;;) {
    const std::int64_t status = record->status().value_or(kUploadWaiting);
    if (status == kUploadFinished || status == kUploadFailed || status == kUploadPaused) break;
    require(std::chrono::steady_clock::now() < limit, "the engine's upload did not end in time (1 minute and 1 s per 8 MiB)");
    ns::RunLoop::main().runMode_beforeDate(ns::Date::date().dateByAddingTimeInterval(0.01));
  }
  Run run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.cpuSeconds = processorSeconds(RUSAGE_SELF) - cpuBefore;
  run.peakMiB = peakMemoryMiB();
  // Both generations keep their records in one tree file: the other road's
  // next record must not meet this road's start of the next upload.
  ns::RunLoop::main().runUntilDate(ns::Date::date().dateByAddingTimeInterval(0.7));
  ns::RunLoop::main().drain();
  require(record->status() == kUploadFinished, "the engine's upload did not finish");
  require(record->docID().has_value(), "the engine's upload names no file");

  context->performBlockAndWait([&] {
    context->deleteObject(record);
    context->save();
  });
  return run;
}

Run runEngineUpload(std::int64_t size) {
  return timeUpload(PXDData::sharedInstance()->coreDataOperator()->managedObjectContext(), uploadSetup().server->home,
                    size, [](const std::shared_ptr<DocUpload>& record) {
                      PXDFileObjectUploader::init()->startUploadWithDocUpload(record);
                    });
}

Run runOldEngineUpload(std::int64_t size) {
  return timeUpload(KMData::sharedInstance()->coreDataOperator()->managedObjectContext(),
                    uploadSetup().oldServer->home, size, [](const std::shared_ptr<DocUpload>& record) {
                      KMFileObjectUploader::init()->startUploadWithDocUpload(record);
                    });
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
  return runCurlWith(args);
}

void EngineUploadAgainstCurl(benchmark::State& state) {
  const std::int64_t size = state.range(0) * kMiB;
  try {
    // A first PUT, not counted: the storage takes curl's file.
    runCurlUpload(size);
    alternateWithCurl(state, size, [size] { return runEngineUpload(size); }, [size] { return runCurlUpload(size); });
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}

void EngineUploadOldRoad(benchmark::State& state) {
  const std::int64_t size = state.range(0) * kMiB;
  try {
    alternateRuns(state, size, [size] { return runOldEngineUpload(size); }, [size] { return runEngineUpload(size); },
                  "new");
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}

}  // namespace

int main(int argc, char** argv) {
  // A line per task would bury the table.
  ns::setLogSink([](const std::string&) {});
  try {
    startServerAndSession({64 * kMiB, 1024 * kMiB});
  } catch (const std::exception& e) {
    std::fprintf(stderr, "engine_upload_benchmark: %s\n", e.what());
    return 1;
  }
  registerBySize("EngineUpload", EngineUploadAgainstCurl);
  registerBySize("EngineUploadOldRoad", EngineUploadOldRoad);
  if (!runRegisteredBenchmarks(argc, argv)) return 1;
  // The folder goes with the servers stopped first.
  uploadSetup().server.reset();
  uploadSetup().oldServer.reset();
  delete &uploadSetup();
  return 0;
}
