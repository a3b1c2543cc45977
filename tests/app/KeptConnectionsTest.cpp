// A folder's files downloaded through multi-select, in either generation,
// from a server that keeps its connections as a real one does: the batch's
// checks, tickets and transfers ride the process's kept connections, and a
// request that may not go twice, whose kept connection dies under it, is
// never sent again while the rest of the batch comes.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/ioctl.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "common/model/FolderStructEntities.h"
#include "tests/app/RoadFixtures.h"
#include "tests/app/SignInScripts.h"

namespace {

using corvane::test::MainRoadTest;
using corvane::test::ProgramRun;
using corvane::test::ServerRequest;
using corvane::test::shellQuote;
using corvane::test::TestCorvaneOptions;
using corvane::test::TestServer;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kFiles = 100;
// Sign-in and listing included; a connection for each request would be
// more than four hundred.
constexpr std::size_t kMostConnections = 60;

// The batch's requests for each entry.
enum class Step { PermissionCheck, Metadata, Ticket };
const char* nameOf(Step step) {
  switch (step) {
    case Step::PermissionCheck: return "PermissionCheck";
    case Step::Metadata: return "Metadata";
    case Step::Ticket: return "Ticket";
  }
  return "";
}

struct Generation {
  const char* name;
  TestCorvaneOptions (*server)();
  const char* signIn;
  // From the signed-in screen into alice's folder "batch".
  const char* intoFolder;
  // The navigation bar's multi-select button (a picture without a text).
  const char* multiSelect;
  // The order of the pass (the old one fetches the metadata first).
  Step steps[3];
};
void PrintTo(const Generation& g, std::ostream* os) { *os << g.name; }

const Generation kGenerations[] = {
    {"New", [] { return TestCorvaneOptions{}; }, corvane::test::kNewSignInScript,
     // The guide's last step over the library.
     "tap Alice\nidle\ntap path:0/0/2\ntap batch\nidle\n", "path:0/0/0/0/0/1/3/0/0",
     {Step::PermissionCheck, Step::Metadata, Step::Ticket}},
    {"Old", corvane::test::oldGenerationServer, corvane::test::kOldSignInScript,
     "tap text:Alice\nidle\ntap text:batch\nidle\n", "path:0/0/0/0/0/0/3/0/0",
     {Step::Metadata, Step::PermissionCheck, Step::Ticket}},
};

TestCorvaneOptions keepingConnections(TestCorvaneOptions options) {
  options.keepsConnections = true;
  return options;
}

// A signed-in run that selects every file of a folder and downloads them,
// the server keeping its connections.
class FolderDownload : public MainRoadTest {
 protected:
  explicit FolderDownload(const Generation& generation)
      : MainRoadTest(keepingConnections(generation.server()), {}), generation(generation) {
    auto& org = server->organisation();
    const std::string folder = org.addFolder(org.entryAtNamePath("Alice")->docid, "batch").docid;
    for (std::size_t i = 1; i <= kFiles; ++i)
      files.push_back(org.addFile(folder, "file" + std::to_string(i) + ".txt", "batch " + std::to_string(i) + "\n").docid);
  }

  TestServer& serviceOf(Step step) { return step == Step::PermissionCheck ? server->korp() : server->vlsp(); }
  static std::pair<const char*, const char*> routeOf(Step step) {
    switch (step) {
      case Step::PermissionCheck: return {"/perm1", "check"};
      case Step::Metadata: return {"/file", "metadata"};
      case Step::Ticket: return {"/file", "osdownload"};
    }
    return {};
  }
  // The step's requests that arrived for the file.
  std::size_t arrivals(Step step, const std::string& docid) {
    const auto [resource, method] = routeOf(step);
    std::size_t n = 0;
    for (const auto& q : serviceOf(step).requestsFor(resource, method)) n += q.json["docid"].stringValue() == docid;
    return n;
  }

  std::size_t filesAsked() const {
    std::size_t n = 0;
    for (const auto& q : server->storage().requests()) n += q.httpMethod == "GET" && q.path.rfind("/objects/", 0) == 0;
    return n;
  }
  std::size_t requestsSeen() {
    return server->korp().requestCount() + server->vlsp().requestCount() + server->storage().requestCount();
  }

  // Signs in, opens the folder, selects every file and downloads them, as a
  // person types it; then waits ("idle", again and again: a batch has quiet
  // moments a single one would take for its end) until the storage was
  // asked for `expected` files, and once more, and quits. A batch that
  // stops is given up a minute after the server last heard of it.
  ProgramRun downloadAll(std::size_t expected) {
    const std::string home = "batch";
    sandboxNamingTheServer(home);
    const std::string out = dir.file("out.txt"), err = dir.file("err.txt");
    FILE* input = popen((command(roadArguments(), home, roadEnvironment() + " timeout 300") + " > " + shellQuote(out) +
                         " 2> " + shellQuote(err))
                            .c_str(),
                        "w");
    if (!input) return {};
    std::fputs((std::string(generation.signIn) + generation.intoFolder + "tap " + generation.multiSelect +
                "\ntap 全选\ntap 更多操作...\nidle\ntap tag:1\nidle\n")
                   .c_str(),
               input);
    std::fflush(input);
    auto& storage = server->storage();
    const auto bound = Clock::now() + std::chrono::minutes(4);
    auto moved = Clock::now();
    for (std::size_t seen = 0; filesAsked() < expected && Clock::now() < bound;) {
      // Woken by the storage's next request, or after a while.
      storage.waitForRequests(storage.requestCount() + 1, std::chrono::milliseconds(200));
      if (const std::size_t now = requestsSeen(); now != seen) {
        seen = now;
        moved = Clock::now();
      } else if (Clock::now() - moved > std::chrono::minutes(1)) {
        break;
      }
      // The next wait goes in once the program has read the last one.
      int unread = 0;
      if (ioctl(fileno(input), FIONREAD, &unread) == 0 && unread == 0) {
        std::fputs("idle\n", input);
        std::fflush(input);
      }
    }
    std::fputs("idle\nquit\n", input);
    const int status = pclose(input);
    ProgramRun r;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = readWhole(out);
    r.err = readWhole(err);
    // A typed line that fails is told, and the program goes on.
    EXPECT_EQ(r.err.find("corvane: <stdin>:"), std::string::npos) << r.err;
    return r;
  }

  // Each file's download record as the program's store holds it on disk:
  // its status.
  std::map<std::string, std::int64_t> downloadRecords() {
    std::map<std::string, std::int64_t> records;
    const std::string path = dir.file("batch") + "/Documents/FolderStruct.sqlite";
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK) << path;
    sqlite3_stmt* s = nullptr;
    // The columns as the store names the model's "docID" and "status".
    const int prepared = sqlite3_prepare_v2(db, "SELECT doc_i_d, status FROM DocDownload", -1, &s, nullptr);
    EXPECT_EQ(prepared, SQLITE_OK) << sqlite3_errmsg(db);
    while (prepared == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
      records[reinterpret_cast<const char*>(sqlite3_column_text(s, 0))] = sqlite3_column_int64(s, 1);
    sqlite3_finalize(s);
    sqlite3_close(db);
    return records;
  }

  std::size_t connections() {
    return server->korp().connectionCount() + server->vlsp().connectionCount() + server->storage().connectionCount();
  }
  std::string connectionsTold() {
    std::ostringstream s;
    for (auto* service : {&server->korp(), &server->vlsp(), &server->storage()})
      s << service->name() << ": " << service->connectionCount() << " connections (at most "
        << service->mostConnectionsAtOnce() << " at once) for " << service->requestCount() << " requests\n";
    return s.str();
  }

  // Every file but `cut` went through each step of the pass once, was
  // served whole once and is recorded finished. Of `cut`, the steps up to
  // `cutStep` arrived once and none after it; it was not served, and its
  // record is what the program keeps of it (`cutRecord`).
  void expectEachFileOnce(const std::string& cut = {}, Step cutStep = Step::Ticket,
                          std::optional<DocDownloadStatus> cutRecord = std::nullopt) {
    const auto records = downloadRecords();
    for (const std::string& docid : files) {
      SCOPED_TRACE(docid);
      bool afterCut = false;
      for (Step step : generation.steps) {
        EXPECT_EQ(arrivals(step, docid), docid == cut && afterCut ? 0u : 1u) << nameOf(step);
        afterCut = afterCut || step == cutStep;
      }
      const auto record = records.find(docid);
      if (docid == cut) {
        EXPECT_TRUE(server->storageRequests(docid).empty());
        if (cutRecord) {
          ASSERT_NE(record, records.end());
          EXPECT_EQ(record->second, static_cast<std::int64_t>(*cutRecord));
        } else {
          EXPECT_EQ(record, records.end());
        }
        continue;
      }
      EXPECT_EQ(server->storageRequests(docid).size(), 1u);
      EXPECT_EQ(server->storageBytesServed(docid), server->hostedContent(docid).size());
      ASSERT_NE(record, records.end());
      EXPECT_EQ(record->second, static_cast<std::int64_t>(DocDownloadStatus::Finished));
    }
  }

  const Generation& generation;
  std::vector<std::string> files;
};

class KeptConnectionsTest : public FolderDownload, public testing::WithParamInterface<Generation> {
 protected:
  KeptConnectionsTest() : FolderDownload(GetParam()) {}
};

// The measured road: a hundred files, each checked, ticketed and fetched,
// with the waited checks among them, on a few connections.
TEST_P(KeptConnectionsTest, AFoldersDownloadRidesKeptConnections) {
  const ProgramRun r = downloadAll(kFiles);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_LE(connections(), kMostConnections) << connectionsTold();
  expectEachFileOnce();
}

INSTANTIATE_TEST_SUITE_P(Generations, KeptConnectionsTest, testing::ValuesIn(kGenerations),
                         [](const auto& info) { return std::string(info.param.name); });

// The kept connection under one of the batch's requests is closed by the
// server once it has taken the request whole, without an answer.
struct Cut {
  Step step;
  // Which of the step's requests: a check's lost connection marks the
  // server unreachable and the pass's next entries fail at once until the
  // probe answers, so a check is cut at the last entry, where what comes
  // is fixed; a ticket goes on a session of its own, amid the pass.
  std::size_t nth;
  // What the program keeps of the entry: the pass skips an entry whose
  // check had no answer; a ticket's lost connection, the server found
  // there by the probe, fails the download.
  std::optional<DocDownloadStatus> record;
};
const Cut kCuts[] = {
    {Step::PermissionCheck, kFiles, std::nullopt},
    {Step::Metadata, kFiles, std::nullopt},
    {Step::Ticket, 20, DocDownloadStatus::Failed},
};
void PrintTo(const Cut& c, std::ostream* os) { *os << nameOf(c.step); }

class CutConnectionTest : public FolderDownload, public testing::WithParamInterface<std::tuple<Generation, Cut>> {
 protected:
  CutConnectionTest() : FolderDownload(std::get<0>(GetParam())) {}
};

TEST_P(CutConnectionTest, ARequestThatMayNotGoTwiceIsNeverSentAgainWhenItsKeptConnectionDies) {
  const Cut& cut = std::get<1>(GetParam());
  auto& service = serviceOf(cut.step);
  const auto [resource, method] = routeOf(cut.step);
  struct Taken {
    std::mutex m;
    std::size_t seen = 0;
    std::optional<ServerRequest> request;
  };
  auto taken = std::make_shared<Taken>();
  service.faultRoute(service.routeRow(resource, method), corvane::test::AnswerFault::Reset,
                     [taken, nth = cut.nth](const ServerRequest& q) {
                       std::lock_guard lock(taken->m);
                       if (++taken->seen != nth) return false;
                       taken->request = q;
                       return true;
                     });
  const ProgramRun r = downloadAll(kFiles - 1);
  ASSERT_EQ(r.status, 0) << r.err;
  std::lock_guard lock(taken->m);
  ASSERT_TRUE(taken->request) << "the batch never made its " << cut.nth << "th request of the step";
  EXPECT_GT(taken->request->onConnection, 1u) << "the cut connection was a kept one";
  const std::string docid = taken->request->json["docid"].stringValue();
  EXPECT_EQ(arrivals(cut.step, docid), 1u) << "the request was sent again";
  // The engine's word for it, once.
  const std::string lost = "its connection died before any answer came; the request is not sent again";
  std::size_t told = 0;
  for (auto at = r.err.find(lost); at != std::string::npos; at = r.err.find(lost, at + 1)) ++told;
  EXPECT_EQ(told, 1u);
  expectEachFileOnce(docid, cut.step, cut.record);
}

INSTANTIATE_TEST_SUITE_P(Cuts, CutConnectionTest, testing::Combine(testing::ValuesIn(kGenerations), testing::ValuesIn(kCuts)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" + nameOf(std::get<1>(info.param).step);
                         });

}  // namespace
