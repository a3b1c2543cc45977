// The download engine's whole download of a document against the curl
// command line: the ticket ("osdownload"), the storage stage on the one
// background download session and the move of the finished file into the
// user's cache, as the download list starts it (a file downloader for a
// DocDownload record). The local Corvane server (corvane-test-server) runs in
// a process of its own, hosting the files from disk; curl fetches the same
// signed storage URL the engine was handed. 64 MiB and 1 GiB; each iteration
// runs the engine and curl once, in alternating order, on the real clock; the
// iteration's time is the engine's. EngineDownloadOld runs the old
// generation's downloader the same way, on the old store against a server of
// version 5 in a process of its own. Counters per size:
//   ratio          median of curl's time / the engine's (1 = as fast as curl)
//   min_ratio      the smallest of those ratios
//   MiB/s          the engine's median throughput (curl_MiB/s: curl's)
//   peak_MiB       the largest peak resident memory of this process during
//                  an engine run (curl_peak_MiB: of the curl process)
//   cpu_s          the engine's median processor time per run
//                  (curl_cpu_s: curl's own)
//
//   build-release/benchmarks/transfer/engine_download_benchmark
//
// Files live in a temporary folder under /tmp, removed at the end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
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
#include "common/transfer/StorageRequest.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/account/PXDLoginRequest.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "newgen/transfer/PXDDownloader.h"
#include "oldgen/store/KMData.h"
#include "oldgen/transfer/KMDownloader.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/URL.h"
#include "platform/kits/reachability/Reachability.h"

namespace {

using transfer_measures::kMiB;
using transfer_measures::Run;
using transfer_measures::require;
using transfer_measures::fileSize;
using transfer_measures::writeIncompressibleFile;
using transfer_measures::resetPeakMemory;
using transfer_measures::peakMemoryMiB;
using transfer_measures::processorSeconds;
using transfer_measures::runCurlWith;
using transfer_measures::alternateWithCurl;
using transfer_measures::registerBySize;
using transfer_measures::runRegisteredBenchmarks;
using transfer_measures::ServerProcess;
using transfer_measures::signInEngine;
using transfer_measures::kOldServerVersion;
using transfer_measures::kServerVersion;
using transfer_measures::kPassword;
using transfer_measures::signInOldStore;

constexpr std::int64_t kDownloading = 1;
constexpr std::int64_t kFinished = 5;
constexpr std::int64_t kFailed = 6;

struct Hosted {
  std::string docID;
  std::string name;
};

// One generation's server and what it hosts.
struct Served {
  std::unique_ptr<ServerProcess> server;
  std::map<std::int64_t, Hosted> files;  // by size
  // The storage request of the engine's latest ticket, per size.
  std::map<std::int64_t, StorageRequest> storage;
};

struct EngineSetup {
  ScratchDir dir;
  Served current, old;
};

EngineSetup& engineSetup() {
  static EngineSetup* s = new EngineSetup;
  return *s;
}

std::string sourceName(std::int64_t size) { return "source-" + std::to_string(size / kMiB) + "MiB.bin"; }

// A server of that version hosting the sources, its sign-in key in the
// package (with the application's configuration).
void startServer(Served& served, const char* version, const std::string& package, const std::string& sources,
                 const std::vector<std::int64_t>& sizes) {
  std::filesystem::create_directories(package);
  std::filesystem::copy_file(std::string(CORVANE_PACKAGE_DIR) + "/config.plist", package + "/config.plist");
  std::vector<std::string> args = {"--server-version", version, "--password", kPassword,
                                   "--sign-in-key-file", package + "/public_key.der"};
  for (std::int64_t size : sizes) args.insert(args.end(), {"--host-file", sources + "/" + sourceName(size)});
  served.server = std::make_unique<ServerProcess>(args);
  require(served.server->hosted.size() == sizes.size(), "the server hosts not every file");
  for (std::size_t i = 0; i < sizes.size(); ++i)
    served.files[sizes[i]] = Hosted{served.server->hosted[i], sourceName(sizes[i])};
}

void startServersAndSignIn(const std::vector<std::int64_t>& sizes) {
  EngineSetup& s = engineSetup();
  const std::string sources = s.dir.file("served");
  const std::string home = s.dir.file("home");
  for (const auto& folder : {sources, home}) std::filesystem::create_directories(folder);
  for (std::int64_t size : sizes) writeIncompressibleFile(sources + "/" + sourceName(size), size);
  startServer(s.old, kOldServerVersion, s.dir.file("old-package"), sources, sizes);
  startServer(s.current, kServerVersion, s.dir.file("package"), sources, sizes);
  ns::Sandbox::setHome(home);
  signInOldStore(*s.old.server, s.dir.file("old-package"));
  // The new package last: it stays the application's.
  signInEngine(*s.current.server, s.dir.file("package"), home);
}

template <class T>
std::shared_ptr<T> insertRecord(const std::shared_ptr<cd::ManagedObjectContext>& context) {
  return std::dynamic_pointer_cast<T>(
      cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(T::kEntityName, context));
}

// One download from the ticket to the file in the user's cache, as the
// download list starts it, by that generation's store and downloader; the
// record and the file go afterwards.
template <class Store, class Downloader>
Run runEngine(Served& served, std::int64_t size) {
  const Hosted& file = served.files.at(size);
  auto store = Store::sharedInstance();
  auto context = store->coreDataOperator()->managedObjectContext();
  std::shared_ptr<DocDownload> record;
  context->performBlockAndWait([&] {
    record = insertRecord<DocDownload>(context);
    record->setDocID(file.docID);
    record->setDocName(file.name);
    record->setDataSize(size);
    record->setStatus(kDownloading);
    record->setCacheType(0);
    record->setProgress(0);
    record->setDownloadedSize(0);
    auto relation = insertRecord<DocRelation>(context);
    relation->setDocID(file.docID);
    auto detail = insertRecord<DocDetail>(context);
    detail->setDocName(file.name);
    detail->setDownloadStatus(kDownloading);
    relation->setDocDetail(detail);
    record->setDocRelation(relation);
    context->save();
  });

  resetPeakMemory();
  const double cpuBefore = processorSeconds(RUSAGE_SELF);
  const auto start = std::chrono::steady_clock::now();
  auto downloader = Downloader::initWithFile(record);
  downloader->startDownload_fileType(PXDDownloadModeDownload, std::nullopt);
  ns::RunLoop::main().runUntil([&] {
    const std::int64_t status = record->status().value_or(-1);
    return status == kFinished || status == kFailed;
  });
  Run run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.cpuSeconds = processorSeconds(RUSAGE_SELF) - cpuBefore;
  run.peakMiB = peakMemoryMiB();
  ns::RunLoop::main().drain();

  require(record->status() == kFinished, "the engine's download failed");
  auto url = Store::getAbsolutePathWithRelativePath_pathHandleType(record->cachePath(), 2);
  auto parsed = url ? ns::URL::URLWithString(*url) : std::nullopt;
  require(parsed && fileSize(parsed->path()) == size, "the engine's file is incomplete");
  auto request = downloader->request();
  auto storage = request ? StorageRequests::fromAuthrequest(request->nodeDic().get("authrequest")) : std::nullopt;
  require(storage.has_value(), "the ticket named no storage request");
  served.storage[size] = *storage;

  Store::deleteFileIfPathIsExist(record->cachePath());
  store->setDocDownload_downloading(nullptr);
  store->setDownloadingTask(nullptr);
  context->performBlockAndWait([&] {
    auto relation = record->docRelation();
    if (relation) {
      if (auto detail = relation->docDetail()) context->deleteObject(detail);
      context->deleteObject(relation);
    }
    context->deleteObject(record);
    context->save();
  });
  return run;
}

// curl on the storage URL the engine's latest ticket named, with its header
// fields.
Run runCurlOnStorage(const Served& served, std::int64_t size) {
  const StorageRequest& storage = served.storage.at(size);
  const std::string out = engineSetup().dir.file("curl-download");
  std::vector<std::string> args = {"-sS", "--fail", "-o", out};
  for (const auto& [name, value] : storage.headFields) args.insert(args.end(), {"-H", name + ": " + value.stringValue()});
  args.push_back(storage.url);
  Run run = runCurlWith(args);
  require(fileSize(out) == size, "curl's download is incomplete");
  std::filesystem::remove(out);
  return run;
}

template <class Store, class Downloader>
void EngineAgainstCurl(benchmark::State& state, Served& served) {
  const std::int64_t size = state.range(0) * kMiB;
  try {
    // A first download, not counted, hands curl its storage URL.
    runEngine<Store, Downloader>(served, size);
    alternateWithCurl(
        state, size, [&] { return runEngine<Store, Downloader>(served, size); },
        [&] { return runCurlOnStorage(served, size); });
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}

}  // namespace

int main(int argc, char** argv) {
  // A line per task would bury the table.
  ns::setLogSink([](const std::string&) {});
  try {
    startServersAndSignIn({64 * kMiB, 1024 * kMiB});
  } catch (const std::exception& e) {
    std::fprintf(stderr, "engine_download_benchmark: %s\n", e.what());
    return 1;
  }
  registerBySize("EngineDownload",
                 [](benchmark::State& state) { EngineAgainstCurl<PXDData, PXDDownloader>(state, engineSetup().current); });
  registerBySize("EngineDownloadOld",
                 [](benchmark::State& state) { EngineAgainstCurl<KMData, KMDownloader>(state, engineSetup().old); });
  if (!runRegisteredBenchmarks(argc, argv)) return 1;
  // The folder goes with the servers stopped first.
  engineSetup().current.server.reset();
  engineSetup().old.server.reset();
  delete &engineSetup();
  return 0;
}
