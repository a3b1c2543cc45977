// Whole old move and copy batches against the old local Corvane: the old
// browser's stand-in sends a selection one entry at a time, the server
// answers each entry from its organisation (or as the case tells it to), and
// the trace of sends with their ondup, dialogs, alerts with the user's taps,
// notices, sign-outs and the batch's end is what a user of the old browser
// would go through; the store's flags and the server's tree afterwards.
#include <gtest/gtest.h>

#include <functional>

#include "tests/oldgen/requests/entries/OldPlacementFixture.h"

using namespace oldplacement;

namespace {

class OldPlacementBatchRun;

struct Scenario {
  const char* label;
  OldPlacementBatch::Kind kind;
  // Seeds the tree and the server; answers the entries in selection order.
  std::function<std::vector<OldPlacementBatch::Entry>(OldPlacementBatchRun&)> seed;
  std::vector<OldPlacementBatch::DialogAnswer> dialogs;
  std::vector<std::size_t> taps;
  Lines seen;
  // Old store flags afterwards.
  std::vector<std::pair<const char*, int>> flags = {};
  // Name paths still there, and gone, afterwards.
  std::vector<const char*> present = {};
  std::vector<const char*> absent = {};
  bool ended = true;
};

void PrintTo(const Scenario& s, std::ostream* os) { *os << s.label; }

class OldPlacementBatchRun : public OldPlacementFixture, public testing::WithParamInterface<Scenario> {
 public:
  using OldPlacementFixture::entryAt;
  OldPlacementBatch::Entry file(const std::string& folderPath, const std::string& name) {
    return addFile(docid(folderPath), name);
  }
  void lockByBob(const OldPlacementBatch::Entry& e) { org().setLockHolder(e.docid, org().userByAccount("bob")->id); }
  void refuseAll(const char* method, long errcode) { refuse(method, errcode); }
  corvane::test::TestServer& fileService() { return vlsp(); }
  void withholdChange(const OldPlacementBatch::Entry& e) { org().withholdPermission(aliceId(), e.docid, 16); }
};

TEST_P(OldPlacementBatchRun, TracesWhatTheUserGoesThrough) {
  const Scenario& s = GetParam();
  auto entries = s.seed(*this);
  trace_->tapInTurn(s.taps);
  auto b = batch(s.kind, docid("Alice/Photos"), entries);
  b->answerDialogs(s.dialogs);
  EXPECT_EQ(run(b), s.seen);
  EXPECT_EQ(b->ended(), s.ended);
  for (const auto& [flag, value] : s.flags)
    EXPECT_EQ(KMDataErrorPerformer::sharedPerformer()->batchValue(flag), value) << flag;
  for (const char* path : s.present) EXPECT_TRUE(org().entryAtNamePath(path)) << path;
  for (const char* path : s.absent) EXPECT_FALSE(org().entryAtNamePath(path)) << path;
}

using K = OldPlacementBatch::Kind;
using Entries = std::vector<OldPlacementBatch::Entry>;

INSTANTIATE_TEST_SUITE_P(
    Scenarios, OldPlacementBatchRun,
    testing::Values(
        Scenario{"KeepBothWithTheTickSettlesTheLaterConflicts", K::Move,
                 [](OldPlacementBatchRun& t) {
                   t.file("Alice/Photos", "a.txt");
                   t.file("Alice/Photos", "b.txt");
                   return Entries{t.file("Alice/Documents", "a.txt"), t.file("Alice/Documents", "b.txt")};
                 },
                 {{1, true}},
                 {},
                 {"send a.txt ondup=1", "dialog", "send a.txt ondup=2", "send b.txt ondup=1", "send b.txt ondup=2",
                  "end"},
                 {{"chooseAlertStatus", 1}, {"isSelectRemember", 1}},
                 {"Alice/Photos/a(2).txt", "Alice/Photos/b(2).txt"},
                 {"Alice/Documents/a.txt", "Alice/Documents/b.txt"}},
        Scenario{"ReplaceWithoutTheTickAsksAgainForTheNextConflict", K::Copy,
                 [](OldPlacementBatchRun& t) {
                   t.file("Alice/Photos", "a.txt");
                   t.file("Alice/Photos", "b.txt");
                   return Entries{t.file("Alice/Documents", "a.txt"), t.file("Alice/Documents", "b.txt")};
                 },
                 {{2, false}, {3, false}},
                 {},
                 {"send a.txt ondup=1", "dialog", "send a.txt ondup=3", "send b.txt ondup=1", "dialog", "end"},
                 {{"doingReplaceOrMerge", 0}, {"chooseAlertStatus", 3}},
                 {"Alice/Documents/a.txt", "Alice/Documents/b.txt"},
                 {"Alice/Photos/b(2).txt"}},
        // A remembered replace the server refuses: told once, then the
        // next refusal of its kind is skipped silently, never sent a third
        // time.
        Scenario{"ARefusedRememberedReplaceIsToldOnceAndNeverSentAgain", K::Move,
                 [](OldPlacementBatchRun& t) {
                   t.withholdChange(t.file("Alice/Photos", "a.txt"));
                   t.withholdChange(t.file("Alice/Photos", "b.txt"));
                   return Entries{t.file("Alice/Documents", "a.txt"), t.file("Alice/Documents", "b.txt")};
                 },
                 {{2, true}},
                 {1},
                 {"send a.txt ondup=1", "dialog", "send a.txt ondup=3",
                  skippableLine("无法执行替换操作，您对同名文件\"a.txt\"没有修改权限"), "send b.txt ondup=1",
                  "send b.txt ondup=3", "end"},
                 {{"notWarnSameNameNoChangeAuthorization", 1}, {"appearSameFileNoChangeException", 1}},
                 {"Alice/Documents/a.txt", "Alice/Documents/b.txt"}},
        Scenario{"DontShowAgainSilencesTheLocksForTheRestOfTheBatch", K::Move,
                 [](OldPlacementBatchRun& t) {
                   auto a = t.file("Alice/Documents", "a.txt"), b = t.file("Alice/Documents", "b.txt");
                   t.lockByBob(a);
                   t.lockByBob(b);
                   return Entries{a, b, t.file("Alice/Documents", "c.txt")};
                 },
                 {},
                 {1},
                 {"send a.txt ondup=1", skippableLine("无法执行移动操作，文件\"a.txt\"已被 Bob 锁定"),
                  "send b.txt ondup=1", "send c.txt ondup=1", "end"},
                 {{"notWarnIsLocked", 1}},
                 {"Alice/Documents/a.txt", "Alice/Documents/b.txt", "Alice/Photos/c.txt"}},
        // The last entry's notice goes on, and the next step finds none left.
        Scenario{"ASingleCopysNoticeEndsTheBatchAfterTheTap", K::Copy,
                 [](OldPlacementBatchRun& t) {
                   t.refuseAll("copy", 404006);
                   return Entries{t.entryAt("Alice/notes.txt")};
                 },
                 {},
                 {0},
                 {"send notes.txt ondup=1", skippableLine("无法执行复制操作，文件\"notes.txt\"已不存在"), "end"},
                 {{"notWarnFileNotExist", 0}}},
        Scenario{"ATransportFailureEndsTheBatchBeforeItsToast", K::Move,
                 [](OldPlacementBatchRun& t) {
                   t.fileService().failWith("/dir", "move", 502);
                   return Entries{t.entryAt("Alice/notes.txt"), t.entryAt("Alice/Documents/readme.txt"),
                                  t.entryAt("Alice/Documents/plan.docx")};
                 },
                 {},
                 {},
                 {"send notes.txt ondup=1", "end", noticeLine("无法连接服务器")},
                 {},
                 {"Alice/notes.txt", "Alice/Documents/readme.txt", "Alice/Documents/plan.docx"}},
        Scenario{"AWrongPasswordAlertEndsTheBatchWhenTapped", K::Copy,
                 [](OldPlacementBatchRun& t) {
                   t.refuseAll("copy", 401006);
                   return Entries{t.entryAt("Alice/notes.txt"), t.entryAt("Alice/Documents/readme.txt")};
                 },
                 {},
                 {0},
                 {"send notes.txt ondup=1", stopLine("账号或密码不正确"), "end"}},
        Scenario{"ARealNameAlertEndsTheBatchAtOnce", K::Move,
                 [](OldPlacementBatchRun& t) {
                   t.refuseAll("move", 403179);
                   return Entries{t.entryAt("Alice/notes.txt"), t.entryAt("Alice/Documents/readme.txt")};
                 },
                 {},
                 {},
                 {"send notes.txt ondup=1",
                  "alert:提示|您未完成实名认证，无法进行移动，请在Web客户端进行验证|好 [old alert]", "end"}},
        Scenario{"WatermarkToastsGoOn", K::Copy,
                 [](OldPlacementBatchRun& t) {
                   t.refuseAll("copy", 503006);
                   return Entries{t.entryAt("Alice/notes.txt"), t.entryAt("Alice/Documents")};
                 },
                 {},
                 {},
                 {"send notes.txt ondup=1", noticeLine("正在制作水印，请稍后再试"), "send Documents ondup=1",
                  noticeLine("正在制作水印，请稍后再试"), "end"}},
        // The refused client: marked, signed out, told; the browser is not,
        // and its next step ends the batch without sending.
        Scenario{"AnAddressRangeRefusalStopsTheBatchThere", K::Move,
                 [](OldPlacementBatchRun& t) {
                   t.refuseAll("move", 401031);
                   return Entries{t.entryAt("Alice/notes.txt"), t.entryAt("Alice/Documents/readme.txt")};
                 },
                 {},
                 {0},
                 {"send notes.txt ondup=1", "LogoutWithoutClearCache",
                  stopLine("您受到IP网段限制，无法继续登录，\n请联系管理员")},
                 {{"isIPDisabled", 1}},
                 {},
                 {},
                 false}),
    [](const testing::TestParamInfo<Scenario>& info) { return std::string(info.param.label); });

// After a refused client's sign-out the browser's next step ends the batch
// and sends nothing more.
TEST_F(OldPlacementFixture, TheStepAfterARefusedClientEndsWithoutSending) {
  refuse("move", 404027);
  auto b = batch(Kind::Move, docid("Alice/Photos"), {entryAt("Alice/notes.txt"), entryAt("Alice/Documents/readme.txt")});
  EXPECT_EQ(run(b), (Lines{"send notes.txt ondup=1", "LogoutWithoutClearCache", noticeLine("服务器资源不足，无法访问")}));
  EXPECT_TRUE(store().isIPDisabled());
  b->moves();
  EXPECT_EQ(trace_->lines().back(), "end");
  EXPECT_EQ(vlsp().requestsFor("/dir", "move").size(), 1u);
}

// A run the system cancelled shows nothing and takes its transport step.
TEST_F(OldPlacementFixture, ACancelledMoveShowsNothingAndEndsTheBatch) {
  auto hold = vlsp().hold("/dir", "move");
  auto b = batch(Kind::Move, docid("Alice/Photos"), {entryAt("Alice/notes.txt"), entryAt("Alice/Documents/readme.txt")});
  b->start();
  ASSERT_TRUE(hold.waitUntilHeld(1));
  KMRequestManager::sharedManager()->cancelRequest(KMMoveToRequest::classToken());
  settle();
  EXPECT_EQ(trace_->lines(), (Lines{"send notes.txt ondup=1", "end"}));
  EXPECT_TRUE(notices().empty());
}

// While the store marks the network unavailable nothing is sent: the runner
// answers at once with a time-out and no notice of its own, and the check
// ends the batch with the transport text of the device's connection.
TEST_F(OldPlacementFixture, OfflineEachKindEndsAtItsFirstEntryWithTheConnectionsTransportText) {
  struct Case {
    ns::NetworkKind network;
    const char* text;
  } cases[] = {
      {ns::NetworkKind::Cellular, "您的请求已超时"},
      {ns::NetworkKind::WiFi, "您的请求已超时"},
      {ns::NetworkKind::None, "网络连接失败"},
  };
  for (Kind kind : {Kind::Move, Kind::Copy}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kind == Kind::Move ? "move " : "copy ") + c.text);
      trace_->clear();
      kit::Reachability::setDeviceNetwork(c.network);
      // The change of connection is told first; then the store's mark.
      ns::RunLoop::main().drain();
      store().setSIsAvailableNetwork(false);
      auto b = batch(kind, docid("Alice/Photos"), {entryAt("Alice/notes.txt"), entryAt("Alice/Documents/readme.txt")});
      EXPECT_EQ(run(b), (Lines{"send notes.txt ondup=1", "end", noticeLine(c.text)}));
      EXPECT_TRUE(vlsp().requestsFor("/dir", kind == Kind::Move ? "move" : "copy").empty());
      EXPECT_TRUE(notices().empty());
      // The offline answer sent a probe, whose outcome marks the network
      // available again: the next case starts after it.
      waitFor([&] { return store().sIsAvailableNetwork(); });
    }
  }
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
  store().setSIsAvailableNetwork(true);
}

}  // namespace
