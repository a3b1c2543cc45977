// The corvane program ended by SIGKILL in the middle of an upload's parts, or
// once the server took its end, and launched again on the same home: the
// storage counts, per part, what the relaunch sent, the done record counts
// every byte, and nothing half-written is left in the home.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/foundation/PropertyList.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/foundation/Sandbox.h"
#include "platform/uikit/Image.h"
#include "tests/app/SignInScripts.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestCorvane.h"
#include "tests/support/UploadFaultRows.h"

extern char** environ;

namespace {

using corvane::test::TestCorvane;
using Clock = std::chrono::steady_clock;

// Every wait on the child has this bound of real time; a busy machine's
// launch and sign-in take a few seconds.
constexpr auto kBound = std::chrono::seconds(90);
constexpr std::int64_t kPart = 4194304;

enum class Road { NewShareIn, NewAlbumBackup, OldShareIn, OldAlbumBackup };
enum class KillAt {
  PartHeldThenDropped,      // part 2 at the storage unanswered; the storage drops it after the kill
  PartHeldThenTaken,        // the same, but the storage takes it once the sender has gone
  AfterPartAnswerRecorded,  // part 2 answered and recorded, part 3 being asked for
  NextPartWhileRecordCommits,  // part 2 answered, its record's commit held by a lock on the store, part 3 at the storage
  AtJoin,                   // every part answered, the storage's join unanswered
  AtEndAnswer,              // the end taken by the server once the sender has gone: the file whole there, its answer never heard
};
struct KillRow {
  Road road;
  KillAt at;
};

const char* nameOf(Road road) {
  switch (road) {
    case Road::NewShareIn: return "NewShareIn";
    case Road::NewAlbumBackup: return "NewAlbumBackup";
    case Road::OldShareIn: return "OldShareIn";
    case Road::OldAlbumBackup: return "OldAlbumBackup";
  }
  return "";
}
const char* nameOf(KillAt at) {
  switch (at) {
    case KillAt::PartHeldThenDropped: return "PartHeldThenDropped";
    case KillAt::PartHeldThenTaken: return "PartHeldThenTaken";
    case KillAt::AfterPartAnswerRecorded: return "AfterPartAnswerRecorded";
    case KillAt::NextPartWhileRecordCommits: return "NextPartWhileRecordCommits";
    case KillAt::AtJoin: return "AtJoin";
    case KillAt::AtEndAnswer: return "AtEndAnswer";
  }
  return "";
}
void PrintTo(const KillRow& row, std::ostream* os) { *os << nameOf(row.road) << "/" << nameOf(row.at); }

bool isOld(Road road) { return road == Road::OldShareIn || road == Road::OldAlbumBackup; }
bool isBackup(Road road) { return road == Road::NewAlbumBackup || road == Road::OldAlbumBackup; }

// The requests for parts 1 to 3 the relaunch sends: an unacknowledged part
// once, an acknowledged one never, but for an acknowledged part whose record
// never reached the disk: once (the same bytes again). A part carried by
// the session is taken over, never sent anew.
std::array<std::size_t, 3> partsAfterRelaunch(KillAt at) {
  switch (at) {
    case KillAt::PartHeldThenDropped:
    case KillAt::PartHeldThenTaken:
    case KillAt::NextPartWhileRecordCommits: return {0, 1, 1};
    case KillAt::AfterPartAnswerRecorded: return {0, 0, 1};
    case KillAt::AtJoin:
    case KillAt::AtEndAnswer: return {0, 0, 0};
  }
  return {};
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A write lock on a store file, as another writer holds it, until it goes:
// the store's readers go on, its writers wait.
class StoreWriteLock {
 public:
  explicit StoreWriteLock(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
      held_ = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  ~StoreWriteLock() {
    if (held_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
  }
  StoreWriteLock(const StoreWriteLock&) = delete;
  StoreWriteLock& operator=(const StoreWriteLock&) = delete;
  bool held() const { return held_; }

 private:
  sqlite3* db_ = nullptr;
  bool held_ = false;
};

// One run of the program, its output in files; a run still there when the
// fixture goes is killed.
class Child {
 public:
  Child(const std::vector<std::string>& args, const std::vector<std::string>& extraEnvironment,
        const std::string& out, const std::string& err)
      : out_(out), err_(err) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> argStore = args, envStore = extraEnvironment;
    for (char** e = environ; *e; ++e) envStore.emplace_back(*e);
    std::vector<char*> argv, envp;
    for (auto& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    exited_ = std::async(std::launch::async, [pid = pid_] {
      int status = 0;
      return pid > 0 && ::waitpid(pid, &status, 0) == pid ? status : -1;
    }).share();
  }
  ~Child() { kill(); }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return pid_ > 0; }
  bool ended() const { return exited_.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }
  // Ends it as the system ends a process: nothing of it runs any more.
  void kill() {
    if (!ended()) ::kill(pid_, SIGKILL);
    exited_.wait();
  }
  // Its exit status once it ended by itself within the bound; else it is
  // killed and nothing is returned.
  std::optional<int> exitWithin(std::chrono::seconds bound) {
    if (exited_.wait_for(bound) != std::future_status::ready) {
      kill();
      return std::nullopt;
    }
    const int status = exited_.get();
    return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
  }
  std::string printed() const { return readFile(out_); }
  std::string logged() const { return readFile(err_); }

 private:
  pid_t pid_ = -1;
  std::shared_future<int> exited_;
  std::string out_, err_;
};

// The program's home, package and server for one road's upload.
class KilledUploadBase : public testing::Test {
 protected:
  virtual Road road() const = 0;

  void SetUp() override {
    const Road road = this->road();
    source = dir.file(isBackup(road) ? "killed.png" : "killed.bin");
    corvane::test::TestCorvaneOptions options = isOld(road) ? corvane::test::oldGenerationServer()
                                                            : corvane::test::TestCorvaneOptions{};
    options.https = true;
    server = std::make_unique<TestCorvane>(options);
    const auto& keys = corvane::test::sharedPasswordKeyPair();
    server->addSigningInClientResources(keys.privateKeyPem());
    server->addUploadResources();
    std::filesystem::copy(CORVANE_RESOURCES_DIR, package, std::filesystem::copy_options::recursive);
    std::ofstream(package + "/public_key.der", std::ios::binary)
        .write(reinterpret_cast<const char*>(keys.certificateDer().data()),
               static_cast<std::streamsize>(keys.certificateDer().size()));
    std::ofstream(ca) << corvane::test::sharedTestCA().certificatePem();
    namespace fs = std::filesystem;
    fs::create_directories(home + "/Documents");
    fs::permissions(home, fs::perms::owner_all, fs::perm_options::replace);
    fs::permissions(home + "/Documents", fs::perms::owner_all, fs::perm_options::replace);
    ASSERT_TRUE(ns::writeToFile_atomically(ns::Value(ns::Dictionary{{"ip", "127.0.0.1"},
                                                                    {"korp", server->korp().port()},
                                                                    {"vlspformat", server->vlsp().port()},
                                                                    {"UseHttps", true}}),
                                           home + "/Documents/Data.txt"));
  }

  // The program on the test's home, on the virtual clock, with the script.
  std::unique_ptr<Child> launch(const std::string& script) {
    const std::string n = std::to_string(++runs);
    const std::string scriptFile = dir.file("run-" + n + ".txt");
    std::ofstream(scriptFile) << script;
    auto child = std::make_unique<Child>(
        std::vector<std::string>{CORVANE_PROGRAM, "--home", home, "--virtual-clock", "--resources", package, "--script",
                                 scriptFile},
        std::vector<std::string>{"SSL_CERT_FILE=" + ca}, dir.file("out-" + n + ".txt"), dir.file("err-" + n + ".txt"));
    EXPECT_TRUE(child->started());
    return child;
  }
  // A run that must end by itself, successfully.
  void runToEnd(const std::string& script) {
    auto child = launch(script);
    const auto status = child->exitWithin(kBound);
    ASSERT_EQ(status, std::optional<int>(0)) << child->logged() << child->printed();
    lastPrinted = child->printed();
  }

  // Waits until the hold caught a request while the child runs on.
  ::testing::AssertionResult heldWhileRunning(const corvane::test::TestServer::Hold& hold, Child& child) {
    const auto until = Clock::now() + kBound;
    while (!hold.waitUntilHeld(1, std::chrono::milliseconds(200))) {
      if (child.ended())
        return ::testing::AssertionFailure() << "the program ended first\n" << child.logged() << child.printed();
      if (Clock::now() > until) return ::testing::AssertionFailure() << "nothing was held\n" << child.logged();
    }
    return ::testing::AssertionSuccess();
  }

  // Columns of the upload record, as the program's own store holds it on
  // disk, each as its text (nothing for NULL); nothing while no store holds
  // the record. `where` receives the store's path.
  std::optional<std::vector<std::optional<std::string>>> recordColumns(const std::string& uploadid,
                                                                       const std::string& columns,
                                                                       std::string* where = nullptr) {
    namespace fs = std::filesystem;
    const char* table = isBackup(road()) ? "DocPhotoAutoUpload" : "DocUpload";
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(home, ec)) {
      if (entry.path().extension() != ".sqlite") continue;
      if (where) *where = entry.path().string();
      sqlite3* db = nullptr;
      std::optional<std::vector<std::optional<std::string>>> row;
      if (sqlite3_open_v2(entry.path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 2000);
        sqlite3_stmt* s = nullptr;
        const std::string sql = "SELECT " + columns + " FROM " + table + " WHERE uploadid = ?";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK) {
          sqlite3_bind_text(s, 1, uploadid.c_str(), -1, SQLITE_TRANSIENT);
          if (sqlite3_step(s) == SQLITE_ROW) {
            row.emplace();
            for (int i = 0; i < sqlite3_column_count(s); ++i)
              row->push_back(sqlite3_column_type(s, i) == SQLITE_NULL
                                 ? std::nullopt
                                 : std::optional<std::string>(reinterpret_cast<const char*>(sqlite3_column_text(s, i))));
          }
        }
        sqlite3_finalize(s);
      }
      sqlite3_close(db);
      if (row) return row;
    }
    return std::nullopt;
  }
  // The record's recorded part.
  std::optional<std::string> recordedPart(const std::string& uploadid) {
    const auto row = recordColumns(uploadid, "current_part_index");
    return row ? row->at(0) : std::nullopt;
  }

  // Files the program was writing under a name of their own when it ended
  // (a replaced file's hidden sibling ".<name>.XXXXXX"), found in the home.
  std::vector<std::string> halfWrittenFiles() const {
    static const std::regex sibling(R"(\..+\.[A-Za-z0-9]{6})");
    std::vector<std::string> found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home, ec))
      if (entry.is_regular_file(ec) && std::regex_match(entry.path().filename().string(), sibling))
        found.push_back(entry.path().string());
    return found;
  }

  // Waits, on each change of the home's stores, until the record holds the
  // part.
  ::testing::AssertionResult partRecordedWhileRunning(const std::string& uploadid, const std::string& part,
                                                      Child& child) {
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    std::set<std::string> folders;
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home, ec))
      if (entry.path().extension() == ".sqlite") folders.insert(entry.path().parent_path().string());
    for (const auto& folder : folders)
      ::inotify_add_watch(watch, folder.c_str(), IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO | IN_DELETE);
    const auto until = Clock::now() + kBound;
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    while (recordedPart(uploadid) != part) {
      if (child.ended()) {
        result = ::testing::AssertionFailure() << "the program ended first\n" << child.logged();
        break;
      }
      if (Clock::now() > until) {
        result = ::testing::AssertionFailure() << "part " << part << " never recorded: "
                                               << recordedPart(uploadid).value_or("none");
        break;
      }
      pollfd changed{watch, POLLIN, 0};
      ::poll(&changed, 1, 200);
      char events[4096];
      while (::read(watch, events, sizeof events) > 0) {
      }
    }
    ::close(watch);
    return result;
  }

  // The first run killed once part 2 was answered and recorded, part 3
  // being asked for: `killed` is its upload.
  void killOncePartTwoIsRecorded(TestCorvane::UploadRecord& killed) {
    auto part = server->holdUploadPart(2);
    auto child = launch(firstRun());
    ASSERT_TRUE(heldWhileRunning(part, *child));
    auto ask = server->vlsp().hold("/file", "osuploadpart");
    part.release();
    ASSERT_TRUE(heldWhileRunning(ask, *child));
    const auto uploads = server->uploads();
    ASSERT_EQ(uploads.size(), 1u);
    killed = uploads[0];
    ASSERT_TRUE(partRecordedWhileRunning(killed.uploadid, "2", *child));
    child->kill();
    ask.drop();
  }

  // What the road does before its upload: the pictures into the library.
  void prepare() {
    const Road road = this->road();
    if (isBackup(road)) {
      // A picture of noise, which no encoder shrinks: its file takes three
      // parts.
      const int w = 2000, h = 1500;
      std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 4);
      std::mt19937 random(20261230);
      for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = i % 4 == 3 ? 255 : static_cast<std::uint8_t>(random());
      ASSERT_TRUE(ui::Image(w, h, 1, std::move(pixels)).writePNGToFile(source));
      ASSERT_NO_FATAL_FAILURE(runToEnd("idle\nphotos " + source + "\n"));
    } else {
      std::mt19937 random(7);
      std::string bytes(3 * kPart - 5, '\0');
      for (char& c : bytes) c = static_cast<char>(random());
      std::ofstream(source, std::ios::binary) << bytes;
    }
    const auto size = std::filesystem::file_size(source);
    ASSERT_GT(size, static_cast<std::uintmax_t>(2 * kPart));
    ASSERT_LE(size, static_cast<std::uintmax_t>(3 * kPart));
  }

  // The first run signs in and starts the upload; its last step waits on
  // the upload. The relaunch's run resumes it as a person does, to its end,
  // and shows the upload list.
  std::string firstRun() const {
    const Road road = this->road();
    const std::string signIn = isOld(road) ? corvane::test::kOldSignInScript : corvane::test::kNewSignInScript;
    if (!isBackup(road)) return signIn + "openin " + source + "\nidle\ntap 上传\nidle\n";
    // The photos' switch is the second of two.
    return signIn + (isOld(road) ? "tap 我的\nidle\n" : "tap 我的\nidle\ntap 设置\nidle\n") +
           "tap 备份设置\nidle\ntoggle class:Switch#1\npick 确定\nidle\nwait 2\nidle\n";
  }
  std::string relaunch() const {
    const Road road = this->road();
    // The launch paused the upload left running; the backup goes on by itself.
    if (isBackup(road)) return "idle\nwait 2\nidle\ntap 传输\nidle\ntap 上传列表\nidle\ndump\n";
    // The new list starts all from its running list, the old from its own.
    const char* startAll = isOld(road) ? "tap 全部开始\nidle\n" : "tap 正在上传(1)\nidle\ntap 全部开始\nidle\nback\nidle\n";
    return std::string("idle\ntap 传输\nidle\ntap 上传列表\nidle\n") + startAll + "dump\n";
  }

  corvane::test::TempDir dir;
  const std::string package = dir.file("package");
  const std::string home = dir.file("home");
  const std::string ca = dir.file("ca.pem");
  std::string source;
  std::unique_ptr<TestCorvane> server;
  int runs = 0;
  std::string lastPrinted;
};

class KilledUploadTest : public KilledUploadBase, public testing::WithParamInterface<KillRow> {
 protected:
  Road road() const override { return GetParam().road; }
};

TEST_P(KilledUploadTest, TheRelaunchSendsEachPartTheStorageDidNotAcknowledgeOnce) {
  const KillRow row = GetParam();
  ASSERT_NO_FATAL_FAILURE(prepare());
  {
    auto part = row.at == KillAt::AtJoin        ? server->storage().hold(TestCorvane::uploadCompletionPattern())
                : row.at == KillAt::AtEndAnswer ? server->vlsp().hold("/file", "osendupload")
                                                : server->holdUploadPart(2);
    auto child = launch(firstRun());
    ASSERT_TRUE(heldWhileRunning(part, *child));
    if (row.at == KillAt::NextPartWhileRecordCommits) {
      const auto uploads = server->uploads();
      ASSERT_EQ(uploads.size(), 1u);
      ASSERT_TRUE(partRecordedWhileRunning(uploads[0].uploadid, "1", *child));
      std::string store;
      ASSERT_TRUE(recordColumns(uploads[0].uploadid, "current_part_index", &store));
      // Another writer's lock: part 2's record cannot commit while it is held.
      StoreWriteLock lock(store);
      ASSERT_TRUE(lock.held()) << store;
      auto next = server->holdUploadPart(3);
      part.release();
      ASSERT_TRUE(heldWhileRunning(next, *child));
      // Part 3's bytes came while part 2's commit still waited for the lock
      // (it gives up after a few seconds, told in the log).
      EXPECT_EQ(child->logged().find("cd: save failed"), std::string::npos) << child->logged();
      EXPECT_EQ(recordedPart(uploads[0].uploadid), std::optional<std::string>("1"));
      child->kill();
      next.drop();
    } else if (row.at == KillAt::AfterPartAnswerRecorded) {
      auto ask = server->vlsp().hold("/file", "osuploadpart");
      part.release();
      ASSERT_TRUE(heldWhileRunning(ask, *child));
      const auto uploads = server->uploads();
      ASSERT_EQ(uploads.size(), 1u);
      ASSERT_TRUE(partRecordedWhileRunning(uploads[0].uploadid, "2", *child));
      child->kill();
      ask.drop();
    } else {
      if (row.at == KillAt::PartHeldThenDropped || row.at == KillAt::PartHeldThenTaken) {
        // Part 2's bytes go while part 1's record commits: killed once that
        // landed (a kill before it is NextPartWhileRecordCommits').
        const auto uploads = server->uploads();
        ASSERT_EQ(uploads.size(), 1u);
        ASSERT_TRUE(partRecordedWhileRunning(uploads[0].uploadid, "1", *child));
      }
      child->kill();
      if (row.at != KillAt::PartHeldThenTaken && row.at != KillAt::AtEndAnswer)
        part.drop();
      else
        part.release();
    }
  }
  const std::size_t sentBefore = server->uploadPartRequests().size();
  ASSERT_NO_FATAL_FAILURE(runToEnd(relaunch()));

  const auto uploads = server->uploads();
  ASSERT_EQ(uploads.size(), 1u) << "no second upload opened";
  const auto& upload = uploads[0];
  EXPECT_EQ(upload.phase, TestCorvane::UploadPhase::Ended) << lastPrinted;
  const auto requests = server->uploadPartRequests();
  std::array<std::size_t, 3> after{}, inAll{};
  for (std::size_t i = 0; i < requests.size(); ++i) {
    ASSERT_NE(requests[i].path.find(upload.uploadid), std::string::npos) << requests[i].path;
    const int number = corvane::test::partNumberOfRequest(requests[i]);
    ASSERT_GE(number, 1);
    ASSERT_LE(number, 3);
    ++inAll[number - 1];
    if (i >= sentBefore) ++after[number - 1];
  }
  EXPECT_EQ(after, partsAfterRelaunch(row.at));
  if (row.at == KillAt::NextPartWhileRecordCommits) {
    EXPECT_EQ(inAll, (std::array<std::size_t, 3>{1, 2, 2}));
  }
  // Killed once every part sent was answered and recorded: each went once.
  if (row.at == KillAt::AfterPartAnswerRecorded || row.at == KillAt::AtJoin || row.at == KillAt::AtEndAnswer) {
    EXPECT_EQ(inAll, (std::array<std::size_t, 3>{1, 1, 1}));
  }
  EXPECT_EQ(server->uploadStepCount(TestCorvane::UploadStep::InitMultiUpload), 1u);
  EXPECT_EQ(server->uploadStepCount(TestCorvane::UploadStep::EndUpload), 1u);
  EXPECT_TRUE(server->matchesUploadedContent(upload.docid, source));
  // The done record counts every byte of its file, however the relaunch
  // found it done.
  const auto bytes = recordColumns(upload.uploadid, "uploaded_size, data_size");
  ASSERT_TRUE(bytes);
  const std::optional<std::string> size = std::to_string(std::filesystem::file_size(source));
  EXPECT_EQ(bytes->at(0), size) << "counted as sent";
  EXPECT_EQ(bytes->at(1), size) << "its size";
  EXPECT_EQ(halfWrittenFiles(), std::vector<std::string>{});
  // The upload list tells the end it saw.
  const char* shown = isBackup(row.road) ? "\"自动备份完成\"" : "\"上传完成(1)\"";
  EXPECT_NE(lastPrinted.find(shown), std::string::npos) << lastPrinted;
}

// Rewritten in place while the program is down, after part 2 was recorded:
// the same length, its modification time put back, so that only its change
// time tells. The relaunch sends no later part on top of the parts of the
// earlier version: the upload it had open is never ended, and whatever the
// server ends holds the file as it is now. (Left as it was, the relaunch
// goes on at part 3: the test above.)
class RewrittenWhileDownTest : public KilledUploadTest {
 protected:
  // Every copy of the source's bytes the program may read (the file shared
  // in, the library's own file of a picture and its export), and the
  // source itself, rewritten where the middle part lies.
  std::size_t rewriteEveryCopy() {
    namespace fs = std::filesystem;
    const std::string original = readFile(source);
    std::vector<std::string> copies{source};
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(home, ec))
      if (entry.is_regular_file(ec) && entry.file_size(ec) == original.size() && readFile(entry.path()) == original)
        copies.push_back(entry.path().string());
    for (const auto& copy : copies) corvane::test::rewriteInPlaceKeepingItsTime(copy, kPart + 100);
    return copies.size();
  }
};

TEST_P(RewrittenWhileDownTest, TheRelaunchSendsNoLaterPartOfTheNewVersionOnTheOld) {
  ASSERT_NO_FATAL_FAILURE(prepare());
  TestCorvane::UploadRecord killed;
  ASSERT_NO_FATAL_FAILURE(killOncePartTwoIsRecorded(killed));
  const std::string uploadid = killed.uploadid;
  ASSERT_GE(rewriteEveryCopy(), 2u) << "the program's own copy was found";
  const std::size_t sentBefore = server->uploadPartRequests().size();
  ASSERT_NO_FATAL_FAILURE(runToEnd(relaunch()));

  const auto requests = server->uploadPartRequests();
  for (std::size_t i = sentBefore; i < requests.size(); ++i)
    EXPECT_EQ(requests[i].path.find(uploadid), std::string::npos) << "a part went into the earlier upload";
  for (const auto& upload : server->uploads()) {
    if (upload.uploadid == uploadid) {
      EXPECT_NE(upload.phase, TestCorvane::UploadPhase::Ended) << lastPrinted;
    } else if (upload.phase == TestCorvane::UploadPhase::Ended) {
      EXPECT_TRUE(server->matchesUploadedContent(upload.docid, source)) << "an upload begun again holds the file as it is";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Roads, RewrittenWhileDownTest,
                         testing::Values(KillRow{Road::NewShareIn, KillAt::AfterPartAnswerRecorded},
                                         KillRow{Road::NewAlbumBackup, KillAt::AfterPartAnswerRecorded},
                                         KillRow{Road::OldShareIn, KillAt::AfterPartAnswerRecorded},
                                         KillRow{Road::OldAlbumBackup, KillAt::AfterPartAnswerRecorded}),
                         [](const auto& info) { return std::string(nameOf(info.param.road)); });

// A picture of the album backup changed in the library while the program
// is down, after part 2 was recorded (each way of the picture table), then
// the program launched twice more: nothing more goes into the upload it had
// open, which is never ended; the picture goes whole as it is now on a new
// upload (a removed one on none), the upload list's header saying done, and
// the second relaunch sends nothing.
struct ChangedWhileDownRow {
  Road road;
  std::size_t change;
};
void PrintTo(const ChangedWhileDownRow& row, std::ostream* os) {
  *os << nameOf(row.road) << "/" << corvane::test::pictureChangeRows().at(row.change).name;
}
class ChangedWhileDownTest : public KilledUploadBase, public testing::WithParamInterface<ChangedWhileDownRow> {
 protected:
  Road road() const override { return GetParam().road; }
  // The library's own file of the picture: its bytes, in its folder.
  std::string libraryFile() const {
    const std::string original = readFile(source);
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home + "/Media/PhotoLibrary", ec))
      if (entry.is_regular_file(ec) && entry.file_size(ec) == original.size() && readFile(entry.path()) == original)
        return entry.path().string();
    return {};
  }
  // Every picture taken out of the library, as its own app does while the
  // program is down.
  ::testing::AssertionResult removeEveryPicture() const {
    const std::string before = ns::Sandbox::home();
    ns::Sandbox::setHome(home);
    ph::PhotoLibrary::setAuthorizationStatus(ph::AuthorizationStatus::Authorized);
    std::vector<std::string> ids;
    for (const auto& asset : ph::Asset::fetchAssetsWithOptions()) ids.push_back(asset.localIdentifier);
    const bool removed = !ids.empty() && ph::PhotoLibrary::sharedPhotoLibrary()->performChangesAndWait_error(
                                             [&](ph::ChangeRequest& r) { r.deleteAssets(ids); }, nullptr);
    const bool none = ph::Asset::fetchAssetsWithOptions().empty();
    ns::Sandbox::setHome(before);
    if (removed && none) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << ids.size() << " picture(s), not removed";
  }
  // The upload list's header as the dump shows it: done, no ring (a shown
  // ring is the header's 36-point view at the right).
  void expectTheHeaderSaysDone(const std::string& printed) {
    EXPECT_NE(printed.find("\"自动备份完成\""), std::string::npos) << printed;
    EXPECT_EQ(printed.find("自动备份（剩余"), std::string::npos) << "nothing is left" << printed;
    EXPECT_FALSE(std::regex_search(printed, std::regex(R"(\(\d+(\.\d+)?,(12|42),36,36\))"))) << "no ring" << printed;
  }
};

TEST_P(ChangedWhileDownTest, TheRelaunchSendsThePictureWholeAsItIsNowOrCountsItGone) {
  const auto change = corvane::test::pictureChangeRows().at(GetParam().change);
  ASSERT_NO_FATAL_FAILURE(prepare());
  TestCorvane::UploadRecord killed;
  ASSERT_NO_FATAL_FAILURE(killOncePartTwoIsRecorded(killed));
  const std::string uploadid = killed.uploadid, docid = killed.docid;
  const std::string file = libraryFile();
  ASSERT_FALSE(file.empty()) << "the library's own file was found";
  if (change.removes())
    ASSERT_TRUE(removeEveryPicture());
  else
    change.change(file, kPart + 100);
  const std::size_t sentBefore = server->uploadPartRequests().size();
  ASSERT_NO_FATAL_FAILURE(runToEnd(relaunch()));

  EXPECT_EQ(corvane::test::partRequestsInto(*server, uploadid, sentBefore), 0u) << "nothing more into the earlier upload";
  const auto earlier = server->uploadOf(docid);
  ASSERT_TRUE(earlier);
  EXPECT_EQ(earlier->phase, TestCorvane::UploadPhase::Open) << lastPrinted;
  std::vector<TestCorvane::UploadRecord> ended;
  for (const auto& upload : server->uploads())
    if (upload.phase == TestCorvane::UploadPhase::Ended) ended.push_back(upload);
  if (change.removes()) {
    EXPECT_TRUE(ended.empty());
    const auto status = recordColumns(uploadid, "status");
    ASSERT_TRUE(status);
    EXPECT_EQ(status->at(0), std::optional<std::string>("-1")) << "gone";
  } else {
    ASSERT_EQ(ended.size(), 1u) << lastPrinted;
    EXPECT_NE(ended[0].uploadid, uploadid);
    EXPECT_TRUE(server->matchesUploadedContent(ended[0].docid, file)) << "the picture as it is now, whole";
    const auto status = recordColumns(ended[0].uploadid, "status");
    ASSERT_TRUE(status);
    EXPECT_EQ(status->at(0), std::optional<std::string>("1"));
  }
  expectTheHeaderSaysDone(lastPrinted);

  // Nothing more, however long it runs.
  const std::size_t sent = server->uploadPartRequests().size();
  const std::size_t opened = server->uploadStepCount(TestCorvane::UploadStep::InitMultiUpload);
  ASSERT_NO_FATAL_FAILURE(runToEnd("idle\nwait 60\nidle\ntap 传输\nidle\ntap 上传列表\nidle\ndump\n"));
  EXPECT_EQ(server->uploadPartRequests().size(), sent);
  EXPECT_EQ(server->uploadStepCount(TestCorvane::UploadStep::InitMultiUpload), opened);
  expectTheHeaderSaysDone(lastPrinted);
}

std::vector<ChangedWhileDownRow> changedWhileDownRows() {
  std::vector<ChangedWhileDownRow> rows;
  for (Road road : {Road::NewAlbumBackup, Road::OldAlbumBackup})
    for (std::size_t change = 0; change < corvane::test::pictureChangeRows().size(); ++change) rows.push_back({road, change});
  return rows;
}

INSTANTIATE_TEST_SUITE_P(Backups, ChangedWhileDownTest, testing::ValuesIn(changedWhileDownRows()), [](const auto& info) {
  std::string name = std::string(nameOf(info.param.road)) + "_" + corvane::test::pictureChangeRows().at(info.param.change).name;
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
});

std::vector<KillRow> killRows() {
  std::vector<KillRow> rows;
  for (Road road : {Road::NewShareIn, Road::NewAlbumBackup, Road::OldShareIn, Road::OldAlbumBackup})
    for (KillAt at : {KillAt::PartHeldThenDropped, KillAt::PartHeldThenTaken, KillAt::AfterPartAnswerRecorded,
                      KillAt::NextPartWhileRecordCommits, KillAt::AtJoin, KillAt::AtEndAnswer})
      rows.push_back({road, at});
  return rows;
}

INSTANTIATE_TEST_SUITE_P(Roads, KilledUploadTest, testing::ValuesIn(killRows()), [](const auto& info) {
  return std::string(nameOf(info.param.road)) + "_" + nameOf(info.param.at);
});

}  // namespace
