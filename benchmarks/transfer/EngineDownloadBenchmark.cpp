// The download engine's whole download of a document against the curl
// command line: the ticket ("osdownload"), the storage stage on the one
// background download session and the move of the finished file into the
// user's cache, as the download list starts it (a file downloader for a
// DocDownload record). The local Corvane server (corvane-test-server) runs in
// a process of its own, hosting the files from disk; curl fetches the same
// signed storage URL the engine was handed. 64 MiB and 1 GiB; each iteration
// runs the engine and curl once, in alternating order, on the real clock; the
// iteration's time is the engine's. Counters per size:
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
using transfer_measures::kServerVersion;
using transfer_measures::kPassword;

constexpr std::int64_t kDownloading = 1;
constexpr std::int64_t kFinished = 5;
constexpr std::int64_t kFailed = 6;

struct Hosted {
  std::string docID;
  std::string name;
};

struct EngineSetup {
  ScratchDir dir;
  std::unique_ptr<ServerProcess> server;
  std::map<std::int64_t, Hosted> files;  // by size
  // The storage request of the engine's latest ticket, per size.
  std::map<std::int64_t, StorageRequest> storage;
};

EngineSetup& engineSetup() {
  static EngineSetup* s = new EngineSetup;
  return *s;
}

std::string sourceName(std::int64_t size) { return "source-" + std::to_string(size / kMiB) + "MiB.bin"; }

// The application package the engine reads: its configuration and the key
// the server made for this run's sign-in.
void startServerAndSignIn(const std::vector<std::int64_t>& sizes) {
  EngineSetup& s = engineSetup();
  const std::string package = s.dir.file("package");
  const std::string served = s.dir.file("served");
  const std::string home = s.dir.file("home");
  for (const auto& folder : {package, served, home}) std::filesystem::create_directories(folder);
  std::filesystem::copy_file(std::string(CORVANE_PACKAGE_DIR) + "/config.plist", package + "/config.plist");

  std::vector<std::string> args = {"--server-version", kServerVersion, "--password", kPassword,
                                   "--sign-in-key-file", package + "/public_key.der"};
  for (std::int64_t size : sizes) {
    writeIncompressibleFile(served + "/" + sourceName(size), size);
    args.insert(args.end(), {"--host-file", served + "/" + sourceName(size)});
  }
  s.server = std::make_unique<ServerProcess>(args);
  require(s.server->hosted.size() == sizes.size(), "the server hosts not every file");
  for (std::size_t i = 0; i < sizes.size(); ++i) s.files[sizes[i]] = Hosted{s.server->hosted[i], sourceName(sizes[i])};

  signInEngine(*s.server, package, home);
}

template <class T>
std::shared_ptr<T> insertRecord(const std::shared_ptr<cd::ManagedObjectContext>& context) {
  return std::dynamic_pointer_cast<T>(
      cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(T::kEntityName, context));
}

// One download from the ticket to the file in the user's cache, as the
// download list starts it; the record and the file go afterwards.
Run runEngine(std::int64_t size) {
  EngineSetup& s = engineSetup();
  const Hosted& file = s.files.at(size);
  auto store = PXDData::sharedInstance();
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
  auto downloader = PXDDownloader::initWithFile(record);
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
  auto url = PXDData::getAbsolutePathWithRelativePath_pathHandleType(record->cachePath(), 2);
  auto parsed = url ? ns::URL::URLWithString(*url) : std::nullopt;
  require(parsed && fileSize(parsed->path()) == size, "the engine's file is incomplete");
  auto request = downloader->request();
  auto storage = request ? StorageRequests::fromAuthrequest(request->nodeDic().get("authrequest")) : std::nullopt;
  require(storage.has_value(), "the ticket named no storage request");
  s.storage[size] = *storage;

  PXDData::deleteFileIfPathIsExist(record->cachePath());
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
Run runCurlOnStorage(std::int64_t size) {
  EngineSetup& s = engineSetup();
  const StorageRequest& storage = s.storage.at(size);
  const std::string out = s.dir.file("curl-download");
  std::vector<std::string> args = {"-sS", "--fail", "-o", out};
  for (const auto& [name, value] : storage.headFields) args.insert(args.end(), {"-H", name + ": " + value.stringValue()});
  args.push_back(storage.url);
  Run run = runCurlWith(args);
  require(fileSize(out) == size, "curl's download is incomplete");
  std::filesystem::remove(out);
  return run;
}

void EngineAgainstCurl(benchmark::State& state) {
  const std::int64_t size = state.range(0) * kMiB;
  // A first download, not counted, hands curl its storage URL.
  runEngine(size);
  alternateWithCurl(state, size, [size] { return runEngine(size); }, [size] { return runCurlOnStorage(size); });
}

}  // namespace

int main(int argc, char** argv) {
  // A line per task would bury the table.
  ns::setLogSink([](const std::string&) {});
  try {
    startServerAndSignIn({64 * kMiB, 1024 * kMiB});
  } catch (const std::exception& e) {
    std::fprintf(stderr, "engine_download_benchmark: %s\n", e.what());
    return 1;
  }
  registerBySize("EngineDownload", EngineAgainstCurl);
  if (!runRegisteredBenchmarks(argc, argv)) return 1;
  // The folder goes with the server stopped first.
  engineSetup().server.reset();
  delete &engineSetup();
  return 0;
}
