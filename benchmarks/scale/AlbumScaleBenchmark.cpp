// Album backup and album-picker uploads as the photo library grows: the
// new generation's engines (or with --generation=old the old one's, against
// an old server) against the local Corvane (corvane-test-server in a process
// of its own, so the figures are the client's alone), at 100, 1,000 and
// 10,000 pictures. Each case and size runs in a fresh process of
// this program: the pictures go into an empty library (timed: "put"), then
//   backup  the photo backup is switched on and backs the library up, from
//           the scan to the last picture confirmed; at the end each picture
//           must be stored exactly once (its record backed up with a file
//           of its own, and the folder on the server holding each name once)
//   picker  the newest pictures (100, or all of a smaller library) are
//           picked and uploaded one after another as the album picker adds
//           them to the upload list
//   put     the put alone, in a process that did nothing before it: its
//           processor and wall time per picture, the process's peak and the
//           put's own (above what was resident before it)
//   launch  a signed-in home whose photo library holds that many pictures,
//           all backed up (their records, and the marks a scan left), is
//           launched (the program itself, in a process of its own, to the
//           end of its album scan): its processor time, wall time and peak
//           resident memory, its own (size 0: an empty home); the kernel's,
//           with the page engine it may start, in the check column
// and prints, per item, the client's processor time and the wall time, and
// the peak resident memory: the put's (the process's up to its end), and the
// case's own from the put's end to the last item (before any check).
//
//   build-release/benchmarks/scale/scale_album [--sizes=100,1000,10000]
//       [--cases=backup,picker,put,launch] [--window=N] [--content-folder=PATH]
//       [--generation=new|old] [--server-holds=N]
//
// --generation=old runs backup and picker on the old generation's engines
// (the old album backup, the old picker's records with their
// "assets-library" URLs, the old upload list's start); put and launch are
// the same for both.
// --window=N times only the first N pictures of each backup (the library
// still holds them all): the cost per picture of a long backup without
// waiting for its end; nothing is then checked for being stored once.
// --server-holds=N starts the server with a folder of N files that backup
// and picker upload into (their names the pictures' own never are): the
// server's processor time per picture (in the srv_cpu_ms column of backup
// and picker, the server's own, read from the kernel) is then that of a
// folder of N and more entries, which a --window shows without uploading
// them all.
// --content-folder=PATH is where the server keeps what is uploaded to it
// (default: the run's temporary folder under /tmp); a case is refused when
// it lacks room for the pictures.
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "benchmarks/FolderRoom.h"
#include "benchmarks/ScratchDir.h"
#include "benchmarks/scale/ThreadStacks.h"
#include "benchmarks/transfer/EngineSignIn.h"
#include "benchmarks/transfer/ServerProcess.h"
#include "benchmarks/transfer/TransferMeasures.h"
#include "common/model/FolderStructEntities.h"
#include "common/router/ModuleRouter.h"
#include "common/transfer/AlbumBackupScan.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "newgen/transfer/PXDAutoSaveObjectUploader.h"
#include "newgen/transfer/PXDPhotoAutoUploadRequest.h"
#include "newgen/transfer/PXDUploadRequest.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "oldgen/store/KMData.h"
#include "oldgen/transfer/KMAutoSaveObjectUploader.h"
#include "oldgen/transfer/KMPhotoAutoUploadRequest.h"
#include "oldgen/transfer/KMUploadRequest.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/photos/AssetsLibrary.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/uikit/Image.h"
#include "shell/Target_PXDTransfer.h"
#include "shell/Target_PXDUpload.h"
#include "tests/app/SignInScripts.h"

extern char** environ;

namespace {

using transfer_measures::processorSeconds;
using transfer_measures::require;
using transfer_measures::ServerProcess;

constexpr std::int64_t kSucceeded = 1;
constexpr std::int64_t kFailed = -1;
// Pictures put into the library by one change.
constexpr int kPutBatch = 100;
constexpr int kPickerPictures = 100;

struct Figures {
  double cpu = 0;
  double wall = 0;
  double serverCpu = 0;  // the server process's, per item
};

// The server's processor time, user and system, from the kernel.
pid_t serverPid = 0;
double serverProcessorSeconds() {
  if (serverPid <= 0) return 0;
  std::ifstream in("/proc/" + std::to_string(serverPid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The fields after the command's name, which may hold spaces: state is
  // the third field, utime and stime the 14th and 15th.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i)
    if (i >= 14) ticks += std::stod(field);
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The processor time the benchmark's own watching of the store took (its
// counts, four a second): not the client's, and taken off its figures. A
// case that waits longer per item would otherwise pay for more of it.
std::atomic<double> watchingSeconds{0};
double threadProcessorSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

rusage usage() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u;
}
double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

struct Clock {
  double cpu = processorSeconds(RUSAGE_SELF) - watchingSeconds.load();
  std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
  rusage began = usage();
  double serverCpu = serverProcessorSeconds();
  Figures per(int items) const {
    // Where the time went (the watching not taken off): the process's own
    // code or the kernel's, and how often its threads gave the processor up.
    const rusage now = usage();
    std::fprintf(stderr, "per item: user %.3f ms, system %.3f ms, %.1f switches given up, %.1f taken\n",
                 (seconds(now.ru_utime) - seconds(began.ru_utime)) * 1e3 / items,
                 (seconds(now.ru_stime) - seconds(began.ru_stime)) * 1e3 / items,
                 static_cast<double>(now.ru_nvcsw - began.ru_nvcsw) / items,
                 static_cast<double>(now.ru_nivcsw - began.ru_nivcsw) / items);
    // The timed span on the monotonic clock, for a profile taken with it
    // (perf record -k CLOCK_MONOTONIC, then perf report --time FROM,TO).
    auto at = [](std::chrono::steady_clock::time_point t) {
      return std::chrono::duration<double>(t.time_since_epoch()).count();
    };
    std::fprintf(stderr, "timed span %.6f,%.6f\n", at(wall), at(std::chrono::steady_clock::now()));
    return {(processorSeconds(RUSAGE_SELF) - watchingSeconds.load() - cpu) / items,
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count() / items,
            (serverProcessorSeconds() - serverCpu) / items};
  }
};

// The process's peak resident memory since it began, or since the last
// startPeak(): the kernel's high-water mark, which startPeak() sets back to
// what is resident now.
double peakMiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}
// What the put freed is handed back first, so that the case's peak is of
// what it holds itself.
void startPeak() {
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
}

// --generation=old: the old engines and store.
bool& oldGeneration() {
  static bool old = false;
  return old;
}

DataStoreCore& engineStore() {
  if (oldGeneration()) return *KMData::sharedInstance();
  return *PXDData::sharedInstance();
}

std::shared_ptr<cd::ManagedObjectContext> treeContext() {
  if (oldGeneration()) return KMData::sharedInstance()->coreDataOperator()->managedObjectContext();
  return PXDData::sharedInstance()->coreDataOperator()->managedObjectContext();
}

// Records of the entity whose status is one of these, as stored: counted on
// a context of its own, so that the watching reads nothing the program's
// own context holds.
std::size_t countWithStatus(const char* entity, std::initializer_list<std::int64_t> statuses) {
  static const auto context = [] {
    auto made = cd::ManagedObjectContext::create(cd::ConcurrencyType::PrivateQueue);
    made->setPersistentStoreCoordinator(treeContext()->persistentStoreCoordinator());
    return made;
  }();
  std::size_t n = 0;
  context->performBlockAndWait([&] {
    const double began = threadProcessorSeconds();
    ns::Array values;
    for (auto s : statuses) values.push_back(ns::Value(static_cast<long long>(s)));
    cd::FetchRequest request(entity);
    request.setPredicate(cd::Expression::keyPath("status").in(values));
    n = context->countForFetchRequest_error(request);
    const double took = threadProcessorSeconds() - began;
    for (double seen = watchingSeconds.load(); !watchingSeconds.compare_exchange_weak(seen, seen + took);) {
    }
  });
  return n;
}

// The stacks of every thread of this process and of the server, on the
// standard error: where a run that stopped moving waits.
// The case's own state, told before the stacks.
std::function<void()> tellState;
void printStacks() {
  if (tellState) tellState();
  scale_stacks::printStacks({getpid(), serverPid});
}

// Runs the main queue until `done`, asked every quarter of a second (each
// ask is a count of the store), failing when nothing moves for longer than
// a request may wait for its answer (the sessions' 60 s), so that one such
// wait is a slow picture in the figures and not a failed run;
// what it reached is told on the standard error every 1,000 items and when
// it fails, with every thread's stack then.
template <class Done, class Progress>
void runUntil(Done done, Progress progress, const char* what) {
  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = processorSeconds(RUSAGE_SELF);
  auto last = progress();
  auto moved = std::chrono::steady_clock::now();
  bool toldStall = false;
  auto seconds = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  while (!done()) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
    while (std::chrono::steady_clock::now() < until)
      ns::RunLoop::main().runMode_beforeDate(ns::Date::date().dateByAddingTimeInterval(0.25));
    const auto now = progress();
    if (now != last) {
      if (now / 1000 != last / 1000)
        std::fprintf(stderr, "progress %zu at %.1f s, %.1f s of processor time\n", static_cast<std::size_t>(now),
                     seconds(), processorSeconds(RUSAGE_SELF) - cpuStart);
      if (toldStall) std::fprintf(stderr, "moved again to %zu at %.1f s\n", static_cast<std::size_t>(now), seconds());
      toldStall = false;
      last = now;
      moved = std::chrono::steady_clock::now();
    }
    // A wait far longer than any step's is told with the stacks as it
    // happens, once, even when it ends well (a request's time-out).
    if (!toldStall && std::chrono::steady_clock::now() - moved >= std::chrono::seconds(20)) {
      toldStall = true;
      std::fprintf(stderr, "no move at %zu for 20 s, at %.1f s\n", static_cast<std::size_t>(now), seconds());
      printStacks();
    }
    if (std::chrono::steady_clock::now() - moved >= std::chrono::seconds(150)) {
      std::fprintf(stderr, "stopped at %zu after %.1f s\n", static_cast<std::size_t>(now), seconds());
      printStacks();
      require(false, what);
    }
  }
}

struct Setup {
  ScratchDir dir;
  std::unique_ptr<ServerProcess> server;
  std::string picture;
  // Where backup and picker upload: the library's root, or the folder of
  // --server-holds.
  std::string uploadFolder;
};

// The library open to the program, and a small photograph's bytes, one file
// for every picture.
void preparePictures(Setup& s) {
  ph::PhotoLibrary::setAuthorizationStatus(ph::AuthorizationStatus::Authorized);
  s.picture = s.dir.file("picture.jpg");
  auto image = ui::Image::imageWithColor(ui::Color::colorWithRed_green_blue_alpha(0.2, 0.5, 0.8, 1), {64, 48}, 1);
  const ns::Data bytes = image->JPEGRepresentation(0.9);
  std::ofstream(s.picture, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                   static_cast<std::streamsize>(bytes.size()));
}

// Where the server keeps its contents (--content-folder); empty: the run's
// own folder.
std::string& contentFolder() {
  static std::string folder;
  return folder;
}

// --server-holds: the entries of the folder uploads go into.
long& serverHolds() {
  static long n = 0;
  return n;
}
constexpr const char* kHeldFolder = "held";

std::string listingOf(const Setup& s, const std::string& docid);

void startAndSignIn(Setup& s) {
  const std::string package = s.dir.file("package");
  const std::string home = s.dir.file("home");
  std::filesystem::create_directories(package);
  std::filesystem::create_directories(home);
  std::filesystem::copy_file(std::string(CORVANE_PACKAGE_DIR) + "/config.plist", package + "/config.plist");
  const char* version = oldGeneration() ? transfer_measures::kOldServerVersion : transfer_measures::kServerVersion;
  std::vector<std::string> arguments = {"--server-version", version, "--password",
                                        transfer_measures::kPassword, "--sign-in-key-file",
                                        package + "/public_key.der", "--keep-connections"};
  const std::string contents = contentFolder().empty() ? ScratchDir::runFolder() : contentFolder();
  // 10,000 small pictures, and the server's copy of each, with room to spare.
  folder_room::require(contents, std::int64_t{256} << 20, "the server's copies of the pictures");
  arguments.insert(arguments.end(), {"--content-folder", contents});
  if (serverHolds() > 0)
    arguments.insert(arguments.end(), {"--scale-folder", std::string(kHeldFolder) + ":" + std::to_string(serverHolds())});
  s.server = std::make_unique<ServerProcess>(arguments);
  require(!s.server->home.empty(), "the server named no library for uploads");
  serverPid = s.server->pid();
  if (oldGeneration()) {
    ns::Sandbox::setHome(home);
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    transfer_measures::signInOldStore(*s.server, package);
    // As the old launch makes them, before any transfer.
    KMPhotoAutoUploadRequest::initWithBody(std::nullopt)->backgroundSession();
    KMUploadRequest::init()->backgroundSession();
  } else {
    transfer_measures::signInEngine(*s.server, package, home);
    Target_PXDTransfer::registerWithRouter();
    Target_PXDUpload::registerWithRouter();
    // As the launch makes them, before any transfer.
    PXDPhotoAutoUploadRequest::initWithBody(std::nullopt)->backgroundSession();
    PXDUploadRequest::init()->backgroundSession();
  }
  preparePictures(s);
  s.uploadFolder = s.server->home;
  if (serverHolds() > 0) {
    auto listed = ns::JSONSerialization::JSONObjectWithData_options_error(listingOf(s, s.server->home));
    require(listed && listed->isDictionary(), "the library's listing is unreadable");
    s.uploadFolder.clear();
    for (const ns::Value& d : (*listed)["dirs"].array())
      if (d["name"].stringValue() == kHeldFolder) s.uploadFolder = d["docid"].stringValue();
    require(!s.uploadFolder.empty(), "the server made no folder of --server-holds");
  }
}

// `count` pictures into the library, kPutBatch a change, each a second
// older than the next.
Figures putPictures(const Setup& s, int count) {
  auto library = ph::PhotoLibrary::sharedPhotoLibrary();
  Clock clock;
  for (int made = 0; made < count; made += kPutBatch) {
    ns::ErrorPtr error;
    const bool ok = library->performChangesAndWait_error(
        [&](ph::ChangeRequest& r) {
          for (int i = made; i < std::min(count, made + kPutBatch); ++i) {
            const std::string id = r.creationRequestForAssetWithResources(ph::AssetMediaType::Image, 0,
                                                                          {{ph::AssetResourceType::Photo, s.picture}});
            ph::AssetProperties p;
            p.creationDate = ns::Date::dateWithTimeIntervalSince1970(1600000000.0 + i);
            p.pixelWidth = 64;
            p.pixelHeight = 48;
            r.setProperties_forAsset(p, id);
          }
        },
        &error);
    require(ok, "the pictures cannot be put into the library");
  }
  return clock.per(count);
}

// A folder's listing on the server, as its answer's text.
std::string listingOf(const Setup& s, const std::string& docid) {
  const std::string answer = s.dir.file("list.json");
  // The old server also asks who is asking.
  const std::string token =
      oldGeneration() ? KMData::sharedInstance()->sTokenId().value_or("") + "&userid=" +
                            KMData::sharedInstance()->sUserId().value_or("")
                      : PXDRequestManager::sharedManager()->tokenID().value_or("");
  const std::string url = "http://127.0.0.1:" + std::to_string(s.server->ports.at("vlsp")) +
                          "/v1/dir?method=list&tokenid=" + token;
  const std::string body = "{\"docid\":\"" + docid + "\",\"attr\":true}";
  const std::string command = "curl -sS --fail -o '" + answer + "' -H 'Content-Type: application/json' --data-binary '" +
                              body + "' '" + url + "'";
  require(std::system(command.c_str()) == 0, "the folder cannot be listed");
  std::ifstream in(answer);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The names of the files in the folder uploads went into, by name.
std::map<std::string, int> filesOnServer(const Setup& s) {
  auto listed = ns::JSONSerialization::JSONObjectWithData_options_error(listingOf(s, s.uploadFolder));
  require(listed && listed->isDictionary(), "the folder's listing is unreadable");
  std::map<std::string, int> names;
  for (const ns::Value& f : (*listed)["files"].array()) ++names[f["name"].stringValue()];
  return names;
}

// Each picture of the library stored once: one backed-up record per
// picture, each with a file of its own, and the folder holding each of
// their names once.
void checkStoredOnce(const Setup& s, int count) {
  auto context = treeContext();
  std::set<std::string> assets, docids;
  std::vector<std::string> names;
  context->performBlockAndWait([&] {
    for (const auto& object : context->executeFetchRequest_error(DocPhotoAutoUpload::fetchRequest())) {
      auto row = std::dynamic_pointer_cast<DocPhotoAutoUpload>(object);
      require(row && row->status() == kSucceeded, "a record is not backed up");
      assets.insert(row->fileUrl().value_or(""));
      docids.insert(row->docID().value_or(""));
      names.push_back(row->docName().value_or(""));
    }
  });
  require(names.size() == static_cast<std::size_t>(count) && assets.size() == names.size() &&
              docids.size() == names.size() && !docids.count(""),
          "the records are not one backed-up file per picture");
  const auto onServer = filesOnServer(s);
  for (const auto& name : names) {
    auto it = onServer.find(name);
    require(it != onServer.end() && it->second == 1, "the folder does not hold " + name + " exactly once");
  }
  std::size_t pictures = 0;
  for (const auto& [name, n] : onServer)
    if (name.size() > 4 && name.substr(name.size() - 4) == ".jpg") pictures += static_cast<std::size_t>(n);
  require(pictures == static_cast<std::size_t>(count), "the folder holds other pictures than the library's");
}

// `peaks`: the put's and the run's own.
void printResult(const char* name, int size, int items, const Figures& put, const Figures& run,
                 std::pair<double, double> peaks, const char* note) {
  std::fprintf(stderr, "%s %d: the store's watching took %.3f ms of processor time per item (taken off)\n", name, size,
               watchingSeconds.load() * 1e3 / items);
  std::printf("RESULT %s %d %d %.6f %.6f %.6f %.6f %.1f %.1f %s %.6f\n", name, size, items, run.cpu, run.wall, put.cpu,
              put.wall, peaks.first, peaks.second, note, run.serverCpu);
  std::fflush(stdout);
}

int runBackup(int size, int window) {
  Setup s;
  startAndSignIn(s);
  const Figures put = putPictures(s, size);
  const double putPeak = peakMiB();
  startPeak();
  DataStoreCore& store = engineStore();
  store.setIsAutoSavePhotoOpen(true);
  store.setIsAutoSaveVideoOpen(false);
  store.setIsAutoSaveWiFiOnly(false);
  std::shared_ptr<AlbumBackupEngine> engine;
  std::function<void()> startBackup;
  if (oldGeneration()) {
    auto old = KMAutoSaveObjectUploader::shareManger();
    engine = old;
    startBackup = [old] { old->checkAlbumForStartBackupType("isAll"); };
  } else {
    auto made = PXDAutoSaveObjectUploader::shareManger();
    engine = made;
    startBackup = [made] { made->checkAlbumForStartBackupType("isAll"); };
  }
  engine->setUploadPathID(s.uploadFolder);
  const int target = window > 0 ? std::min(window, size) : size;
  tellState = [engine] {
    for (const std::int64_t status : {-1, 0, 1, 2, 3, 10, 11})
      std::fprintf(stderr, "records of status %lld: %zu\n", static_cast<long long>(status),
                   countWithStatus("DocPhotoAutoUpload", {status}));
    std::fprintf(stderr, "road in flight %d, cancelled %d, current %s\n", engine->roadInFlight() ? 1 : 0,
                 engine->isCanceled() ? 1 : 0,
                 engine->currentUpload() ? engine->currentUpload()->docName().value_or("?").c_str() : "none");
    std::fflush(stderr);
  };
  Clock clock;
  startBackup();
  auto ended = [] { return countWithStatus("DocPhotoAutoUpload", {kSucceeded, kFailed}); };
  runUntil([&] { return ended() >= static_cast<std::size_t>(target); }, ended, "the backup stopped moving");
  const Figures run = clock.per(target);
  const double runPeak = peakMiB();
  require(countWithStatus("DocPhotoAutoUpload", {kFailed}) == 0, "a picture failed");
  const bool whole = target == size;
  if (whole) {
    // The last one's end settles before the check.
    runUntil([&] { return !engine->roadInFlight(); }, ended, "the backup did not settle");
    checkStoredOnce(s, size);
  }
  printResult(oldGeneration() ? "oldbackup" : "backup", size, target, put, run, {putPeak, runPeak},
              whole ? "stored-once" : "window");
  return 0;
}

int runPicker(int size) {
  Setup s;
  startAndSignIn(s);
  const Figures put = putPictures(s, size);
  const double putPeak = peakMiB();
  startPeak();
  const auto all = ph::PhotoLibrary::sharedPhotoLibrary()->fetchAllAssets();
  const int picked = std::min<int>(kPickerPictures, static_cast<int>(all.size()));
  auto context = treeContext();
  Clock clock;
  // As the picker's finish adds them: a record per picture, saved, then the
  // upload list's start on its queue.
  context->performBlockAndWait([&] {
    for (int i = 0; i < picked; ++i) {
      const ph::Asset& asset = all[all.size() - 1 - static_cast<std::size_t>(i)];
      auto record = std::dynamic_pointer_cast<DocUpload>(
          cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(DocUpload::kEntityName, context));
      record->setDocName(asset.fileName);
      record->setParentDocID(s.uploadFolder);
      // The old picker names the asset by its library URL.
      record->setFileUrl(oldGeneration() ? ph::AssetsLibrary::assetURLOf(asset) : asset.localIdentifier);
      record->setStatus(0);
      record->setUploadDate(ns::Date::date());
      record->setFileDate(asset.creationDate);
      record->setDataSize(static_cast<std::int64_t>(std::filesystem::file_size(asset.path)));
    }
    context->save();
  });
  if (oldGeneration()) {
    TransferViewController::sharedManager()->upQueue()->async([] { KMData::getIsUploadingAndStartUpload(); });
  } else {
    auto queue = ModuleRouter::sharedInstance().PXDTransfer_GetUpQueue();
    require(queue != nullptr, "the upload list has no queue");
    queue->async([] { PXDData::getIsUploadingAndStartUpload(); });
  }
  auto ended = [] { return countWithStatus("DocUpload", {kSucceeded, kFailed}); };
  runUntil([&] { return ended() >= static_cast<std::size_t>(picked); }, ended, "the uploads stopped moving");
  const Figures run = clock.per(picked);
  const double runPeak = peakMiB();
  require(countWithStatus("DocUpload", {kFailed}) == 0, "an upload failed");
  printResult(oldGeneration() ? "oldpicker" : "picker", size, picked, put, run, {putPeak, runPeak}, "-");
  return 0;
}

double residentMiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

int runPut(int size) {
  Setup s;
  const std::string home = s.dir.file("home");
  std::filesystem::create_directories(home);
  ns::Sandbox::setHome(home);
  preparePictures(s);
  startPeak();
  const double before = residentMiB();
  const Figures put = putPictures(s, size);
  const double peak = peakMiB();
  require(ph::PhotoLibrary::sharedPhotoLibrary()->fetchAllAssets().size() == static_cast<std::size_t>(size),
          "the library does not hold every picture");
  printResult("put", size, size, put, put, {peak, peak - before}, "-");
  return 0;
}

// The program in a process of its own (through measured_run, so that the
// peak is its own), with the script; its figures.
transfer_measures::Run runProgram(const std::string& home, const std::string& package, const std::string& script) {
  std::ofstream(home + ".script") << script;
  std::vector<std::string> args = {CORVANE_PROGRAM, "--virtual-clock", "--home",   home,
                                   "--resources",   package,          "--script", home + ".script"};
  // SCALE_RUN_UNDER="heaptrack -o /tmp/x" runs the program under a profiler
  // (its figures are then the profiler's too).
  if (const char* under = std::getenv("SCALE_RUN_UNDER")) {
    std::vector<std::string> words;
    std::istringstream in(under);
    for (std::string w; in >> w;) words.push_back(w);
    args.insert(args.begin(), words.begin(), words.end());
  }
  const std::string program = args.front();
  args.erase(args.begin());
  return transfer_measures::runProgramWith(program, args);
}

int runLaunch(int size) {
  Setup s;
  const std::string package = s.dir.file("package");
  std::filesystem::copy(CORVANE_PACKAGE_DIR, package, std::filesystem::copy_options::recursive);
  s.server = std::make_unique<ServerProcess>(std::vector<std::string>{
      "--server-version", transfer_measures::kServerVersion, "--sign-in-key-file", package + "/public_key.der",
      "--keep-connections"});
  const std::string home = s.dir.file("home");
  namespace fs = std::filesystem;
  fs::create_directories(home + "/Documents");
  require(ns::writeToFile_atomically(ns::Value(ns::Dictionary{{"ip", "127.0.0.1"},
                                                              {"korp", s.server->ports.at("korp")},
                                                              {"vlspformat", s.server->ports.at("vlsp")},
                                                              {"UseHttps", false}}),
                                     home + "/Documents/Data.txt"),
          "the settings cannot be written");
  fs::permissions(home + "/Documents", fs::perms::owner_all, fs::perm_options::replace);
  fs::permissions(home + "/Documents/Data.txt", fs::perms::owner_read | fs::perms::owner_write,
                  fs::perm_options::replace);
  // Signed in, the photo backup switched on: what a person did earlier.
  runProgram(home, package,
             std::string(corvane::test::kNewSignInScript) +
                 "tap 我的\nidle\ntap 设置\nidle\ntap 备份设置\nidle\ntoggle class:Switch#1\npick 确定\nidle\n");
  // The library of that many pictures, and the records of their backup.
  ns::Sandbox::setHome(home);
  preparePictures(s);
  putPictures(s, size);
  const auto pictures = ph::PhotoLibrary::sharedPhotoLibrary()->fetchAllAssets();
  require(pictures.size() == static_cast<std::size_t>(size), "the library does not hold every picture");
  auto context = treeContext();
  context->performBlockAndWait([&] {
    for (int i = 0; i < size; ++i) {
      auto row = std::dynamic_pointer_cast<DocPhotoAutoUpload>(
          cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(DocPhotoAutoUpload::kEntityName,
                                                                                        context));
      row->setDocName("IMG_" + std::to_string(10000 + i) + ".JPG");
      row->setFileUrl(pictures[static_cast<std::size_t>(i)].localIdentifier);
      row->setPropertyType(1);
      row->setStatus(kSucceeded);
      row->setUploadDate(ns::Date::dateWithTimeIntervalSince1970(1600000000.0 + i));
    }
    require(context->save(), "the records cannot be stored");
  });
  // A launch that scans them once: the marks then stand past them, as a
  // finished backup leaves them.
  runProgram(home, package, "idle\n");
  const char* launchScript = std::getenv("SCALE_LAUNCH_SCRIPT");
  const auto run = runProgram(home, package, launchScript ? launchScript : "idle\ndump\n");
  // The program's own peak; the kernel's (with the page engine it started) noted.
  std::printf("RESULT launch %d 1 %.6f %.6f 0 0 0 %.1f kernel_peak=%.1f\n", size, run.cpuSeconds, run.seconds,
              run.ownPeakMiB, run.peakMiB);
  std::fflush(stdout);
  return 0;
}

// This program again for one case, its RESULT line read back.
std::string runChild(const char* self, const std::string& kase, int size, int window) {
  int out[2];
  require(pipe2(out, O_CLOEXEC) == 0, "no pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  std::vector<std::string> args = {self, "--case=" + kase, "--size=" + std::to_string(size),
                                   "--window=" + std::to_string(window), "--content-folder=" + contentFolder(),
                                   std::string("--generation=") + (oldGeneration() ? "old" : "new"),
                                   "--server-holds=" + std::to_string(serverHolds())};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, self, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  require(spawned == 0, "the case cannot be started");
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  const auto at = text.find("RESULT ");
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || at == std::string::npos) return {};
  return text.substr(at, text.find('\n', at) - at);
}

std::vector<std::string> split(const std::string& text, char by) {
  std::vector<std::string> out;
  std::stringstream in(text);
  for (std::string piece; std::getline(in, piece, by);)
    if (!piece.empty()) out.push_back(piece);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  ns::setLogSink([](const std::string&) {});
  std::map<std::string, std::string> options = {
      {"sizes", "100,1000,10000"}, {"cases", "backup,picker,put,launch"}, {"window", "0"}, {"case", ""}, {"size", "0"},
      {"content-folder", ""}, {"generation", "new"}, {"server-holds", "0"}};
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const auto eq = a.find('=');
    if (a.rfind("--", 0) != 0 || eq == std::string::npos || !options.count(a.substr(2, eq - 2))) {
      std::fprintf(stderr,
                   "usage: %s [--sizes=100,1000,10000] [--cases=backup,picker,put,launch] [--window=N]"
                   " [--content-folder=PATH] [--generation=new|old] [--server-holds=N]\n",
                   argv[0]);
      return 2;
    }
    options[a.substr(2, eq - 2)] = a.substr(eq + 1);
  }
  contentFolder() = options["content-folder"];
  oldGeneration() = options["generation"] == "old";
  serverHolds() = std::stol(options["server-holds"]);
  const int window = std::stoi(options["window"]);
  try {
    if (options["case"] == "backup") return runBackup(std::stoi(options["size"]), window);
    if (options["case"] == "picker") return runPicker(std::stoi(options["size"]));
    if (options["case"] == "launch") return runLaunch(std::stoi(options["size"]));
    if (options["case"] == "put") return runPut(std::stoi(options["size"]));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", options["case"].c_str(), e.what());
    return 1;
  }
  std::printf("%-7s %7s %6s %12s %12s %12s %12s %12s %9s %11s  %s\n", "case", "size", "items", "cpu_ms/item",
              "wall_ms/item", "put_cpu_ms", "put_wall_ms", "put_peak_MiB", "peak_MiB", "srv_cpu_ms", "check");
  for (const auto& kase : split(options["cases"], ',')) {
    auto sizes = split(options["sizes"], ',');
    // A launch is set beside that of an empty home.
    if (kase == "launch") sizes.insert(sizes.begin(), "0");
    for (const auto& size : sizes) {
      const std::string line = runChild(argv[0], kase, std::stoi(size), window);
      if (line.empty()) {
        std::printf("%-7s %7s  failed\n", kase.c_str(), size.c_str());
        std::fflush(stdout);
        continue;
      }
      std::istringstream in(line);
      std::string tag, name, note;
      int n = 0, items = 0;
      double cpu = 0, wall = 0, putCpu = 0, putWall = 0, putPeak = 0, peak = 0, serverCpu = 0;
      in >> tag >> name >> n >> items >> cpu >> wall >> putCpu >> putWall >> putPeak >> peak >> note >> serverCpu;
      std::printf("%-7s %7d %6d %12.2f %12.2f %12.3f %12.3f %12.1f %9.1f %11.3f  %s\n", name.c_str(), n, items,
                  cpu * 1e3, wall * 1e3, putCpu * 1e3, putWall * 1e3, putPeak, peak, serverCpu * 1e3, note.c_str());
      std::fflush(stdout);
    }
  }
  return 0;
}
