// The download pass over a selection, as both browsers run it: what it does
// per entry, when it kicks the transfer screens, and its end messages.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "common/browser/DownloadBatch.h"

namespace {

using browser::EntryState;

// One entry of a scripted selection.
struct ScriptedEntry {
  // The defaults describe an entry that gets queued, so {} is a good entry and a test spells out
  // only what differs, as {true, 1} does for a refusal.
  bool named = true;
  // 0 lets the pass go on to the metadata, while 1 is a refusal and leads to askRefused unless
  // that question has been silenced.
  std::optional<std::int64_t> permission = 0;  // nothing: no answer
  bool metadata = true;
  EntryState state = EntryState::NeedsRecord;
};

// Runs the pass over the entries and writes down every step, in order.
struct ScriptedPass {
  std::vector<ScriptedEntry> entries;
  bool answerDontAskAgain = false;
  // SIZE_MAX lies beyond any entry, so by default neither limit takes effect.
  std::size_t stopBefore = SIZE_MAX;      // mustStop from this entry on
  std::size_t offlineBefore = SIZE_MAX;   // unreachable from this entry on
  std::vector<std::string> trace;
  // Number of entries the pass has begun, set by isNamed. mustStop and isReachable receive no
  // index and compare this instead: with offlineBefore = 2, entries 0 and 1 go through and the
  // check before entry 2 fails.
  std::size_t at = 0;

  // Neither trace nor at is reset here, so a test that runs the same pass twice has to clear the
  // trace itself to see only the second run.
  browser::DownloadBatchResult run() {
    browser::DownloadBatchSteps s;
    s.mustStop = [this] { return at >= stopBefore; };
    s.isReachable = [this] { return at < offlineBefore; };
    s.isNamed = [this](std::size_t i) {
      // Set before the answer is given, so a nameless entry counts as begun too.
      at = i + 1;
      return entries[i].named;
    };
    s.permission = [this](std::size_t i) {
      trace.push_back("perm" + std::to_string(i));
      return entries[i].permission;
    };
    s.askRefused = [this](std::size_t i) {
      trace.push_back("ask" + std::to_string(i));
      return answerDontAskAgain;
    };
    // Metadata and refresh leave no mark in the trace; their outcome shows only in the steps that
    // follow, such as "queue0" or "keep0".
    s.metadata = [this](std::size_t i) -> std::optional<ns::Dictionary> {
      if (!entries[i].metadata) return std::nullopt;
      return ns::Dictionary{{"rev", "r"}};
    };
    s.refresh = [this](std::size_t i, const ns::Dictionary&) { return entries[i].state; };
    s.queueRecord = [this](std::size_t i, const ns::Dictionary&) { trace.push_back("queue" + std::to_string(i)); };
    s.keepQueued = [this](std::size_t i) { trace.push_back("keep" + std::to_string(i)); };
    s.notice = [this](const std::string& key, const std::string& face) { trace.push_back("notice:" + key + "|" + face); };
    s.alert = [this](const std::string& key) { trace.push_back("alert:" + key); };
    s.badge = [this] { trace.push_back("badge"); };
    s.refreshList = [this] { trace.push_back("refreshList"); };
    s.startEngine = [this] { trace.push_back("start"); };
    s.setMulti = [this](bool on) { trace.push_back(on ? "multi:on" : "multi:off"); };
    s.clearSilencedPrompts = [this] { trace.push_back("clearSilenced"); };
    return browser::runDownloadBatch(entries.size(), s);
  }
  // The trace without the per-entry permission and record steps.
  std::vector<std::string> without(const std::vector<std::string>& prefixes) const {
    std::vector<std::string> out;
    for (const auto& t : trace) {
      bool drop = false;
      // rfind with position 0 matches only at the start of the step, so "perm" drops "perm0" to
      // "perm24". An empty prefix list drops nothing and returns the whole trace.
      for (const auto& p : prefixes) drop = drop || t.rfind(p, 0) == 0;
      if (!drop) out.push_back(t);
    }
    return out;
  }
  // Looks for the whole step text, so "queue1" does not find "queue10". SIZE_MAX means absent and
  // is larger than any real position, which matters when results are compared by order.
  std::size_t indexOf(const std::string& step, std::size_t from = 0) const {
    for (std::size_t i = from; i < trace.size(); ++i)
      if (trace[i] == step) return i;
    return SIZE_MAX;
  }
};

TEST(DownloadBatch, TwentyFiveEntriesKickAfterTheTenthAndTwentiethRequestAndAtTheEnd) {
  ScriptedPass pass;
  pass.entries.resize(25);
  auto result = pass.run();
  EXPECT_EQ(result.permissionRequests, 25u);
  EXPECT_EQ(result.recordsAdded, 25u);
  // Only kicks during the walk are counted: 25 requests give one after the 10th and one after the
  // 20th. The closing badge and start are not included.
  EXPECT_EQ(result.kicks, 2u);
  // The badge first, the download list second; each with the engine.
  const std::size_t first = pass.indexOf("badge");
  // The position is used as an index below, and SIZE_MAX + 1 would wrap round to 0.
  ASSERT_NE(first, SIZE_MAX);
  // Entries count from 0, so the tenth request is "perm9" and the kick has to fall between
  // "queue9" and "perm10".
  EXPECT_LT(pass.indexOf("queue9"), first);
  EXPECT_GT(pass.indexOf("perm10"), first);
  EXPECT_EQ(pass.trace[first + 1], "start");
  const std::size_t second = pass.indexOf("refreshList");
  EXPECT_LT(pass.indexOf("queue19"), second);
  EXPECT_GT(pass.indexOf("perm20"), second);
  EXPECT_EQ(pass.trace[second + 1], "start");
  // One toast for the run; at the end the badge and the engine again.
  EXPECT_EQ(pass.without({"perm", "queue"}),
            (std::vector<std::string>{"multi:on", "notice:已添加至下载列表|笑脸", "badge", "start", "refreshList",
                                      "start", "multi:off", "clearSilenced", "badge", "start"}));
}

TEST(DownloadBatch, ATenthRequestWithoutARecordDecisionLeavesNoFurtherKick) {
  // The three ways to miss a record decision: no answer, a refusal, and permission without
  // metadata.
  for (auto tenth : {ScriptedEntry{true, std::nullopt}, ScriptedEntry{true, 1}, ScriptedEntry{true, 0, false}}) {
    ScriptedPass pass;
    pass.entries.resize(25);
    pass.entries[9] = tenth;
    auto result = pass.run();
    // The twentieth request does get its record, yet there is no kick for it either: missing the
    // tenth loses the later one as well.
    EXPECT_EQ(result.kicks, 0u);
    EXPECT_EQ(pass.indexOf("refreshList"), SIZE_MAX);
    // Only the end's badge.
    EXPECT_EQ(pass.indexOf("badge"), pass.indexOf("clearSilenced") + 1);
  }
}

TEST(DownloadBatch, DontAskAgainSilencesTheRefusalForTheRestOfThatRunOnly) {
  ScriptedPass pass;
  // The allowed entry between the refusals shows that silencing drops only the question: entry 2
  // is still queued, while 1 and 3 are passed over without asking.
  pass.entries = {{true, 1}, {true, 1}, {true, 0}, {true, 1}};
  pass.answerDontAskAgain = true;
  pass.run();
  EXPECT_EQ(pass.indexOf("ask0"), pass.indexOf("perm0") + 1);
  EXPECT_EQ(pass.indexOf("ask1"), SIZE_MAX);
  EXPECT_EQ(pass.indexOf("ask3"), SIZE_MAX);
  EXPECT_NE(pass.indexOf("queue2"), SIZE_MAX);

  // A new run asks again; "我知道了" keeps asking.
  pass.trace.clear();
  // The entries stay the same and only the answer changes, so all three refusals are now asked
  // about.
  pass.answerDontAskAgain = false;
  pass.run();
  for (const char* ask : {"ask0", "ask1", "ask3"}) EXPECT_NE(pass.indexOf(ask), SIZE_MAX) << ask;
}

// One row of the end message table. The name becomes part of the test's name, where googletest
// accepts no spaces.
struct EndCase {
  const char* name;
  std::vector<ScriptedEntry> entries;
  bool saysAlreadyDownloaded;
  bool badgeAtEnd;
};

class DownloadBatchEnd : public testing::TestWithParam<EndCase> {};

TEST_P(DownloadBatchEnd, TheEndMessageFollowsWhatThePassDid) {
  ScriptedPass pass;
  pass.entries = GetParam().entries;
  pass.run();
  // "clearSilenced" marks the end of the walk. Searching from there keeps a badge from a kick
  // during the walk from being taken for the closing one.
  const std::size_t end = pass.indexOf("clearSilenced");
  ASSERT_NE(end, SIZE_MAX);
  EXPECT_EQ(pass.indexOf("alert:您已下载", end) != SIZE_MAX, GetParam().saysAlreadyDownloaded);
  EXPECT_EQ(pass.indexOf("badge", end) != SIZE_MAX, GetParam().badgeAtEnd);
  // The engine is started last in each case, even when the selection is empty or nothing was
  // queued.
  EXPECT_EQ(pass.trace.back(), "start");
  // The flag is switched off also for a single entry, where it was not switched on.
  EXPECT_EQ(pass.trace[end - 1], "multi:off");
}

// In these rows the closing badge goes with at least one queued record. The alert needs more than
// an absence of new records: a refusal, missing metadata, no answer or an already queued entry
// each suppress it, while an empty selection gets it.
INSTANTIATE_TEST_SUITE_P(
    Cases, DownloadBatchEnd,
    testing::Values(
        EndCase{"AllCurrent", {{true, 0, true, EntryState::Current}, {true, 0, true, EntryState::Current}}, true, false},
        EndCase{"Empty", {}, true, false},
        EndCase{"AllRefused", {{true, 1}, {true, 1}}, false, false},
        EndCase{"MetadataFailed", {{true, 0, false}}, false, false},
        EndCase{"NoAnswerOnly", {{true, std::nullopt}}, false, false},
        EndCase{"AlreadyQueuedOnly", {{true, 0, true, EntryState::AlreadyQueued}}, false, false},
        EndCase{"OneAdded", {{true, 0, true, EntryState::Current}, {}}, false, true},
        // A nameless entry cuts the pass short: no claim that all is downloaded.
        EndCase{"FirstNameless", {{false}, {}}, false, false},
        EndCase{"NamelessAfterOne", {{}, {false}, {}}, false, true}),
    [](const testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

TEST(DownloadBatch, ANamelessEntryStopsThePassAndKeepsWhatWasQueued) {
  ScriptedPass pass;
  // Entry 3 would be queued on its own; it shows that the nameless entry 2 ends the walk and is
  // not merely skipped.
  pass.entries = {{}, {}, {false}, {}};
  auto result = pass.run();
  EXPECT_EQ(result.recordsAdded, 2u);
  EXPECT_EQ(pass.indexOf("perm2"), SIZE_MAX);
  EXPECT_EQ(pass.indexOf("perm3"), SIZE_MAX);
}

TEST(DownloadBatch, LostNetworkAndStopRequestsEndTheWalk) {
  ScriptedPass offline;
  offline.entries.resize(4);
  offline.offlineBefore = 2;
  auto result = offline.run();
  EXPECT_EQ(result.recordsAdded, 2u);
  EXPECT_EQ(offline.indexOf("perm2"), SIZE_MAX);
  EXPECT_NE(offline.indexOf("notice:网络连接失败|哭脸"), SIZE_MAX);
  EXPECT_EQ(offline.indexOf("alert:您已下载"), SIZE_MAX);

  ScriptedPass stopped;
  stopped.entries.resize(4);
  // at is still 0 before the first entry, so the pass is told to stop before it looks at anything.
  stopped.stopBefore = 0;
  result = stopped.run();
  EXPECT_EQ(result.permissionRequests, 0u);
  // The closing steps run after a stop as well, but without the alert that an empty selection
  // gets.
  EXPECT_EQ(stopped.without({}), (std::vector<std::string>{"multi:on", "multi:off", "clearSilenced", "start"}));
}

TEST(DownloadBatch, OneEntryLeavesTheMultiFlagOff) {
  ScriptedPass pass;
  pass.entries.resize(1);
  pass.run();
  EXPECT_EQ(pass.indexOf("multi:on"), SIZE_MAX);
}

// Builds a copy that has a record with the given status and leaves the other fields at their
// defaults. It serves for the statuses 5 and 6 too, which do not count as queued.
browser::DownloadCopy queuedCopyOf(std::int64_t status) {
  browser::DownloadCopy copy;
  copy.hasRecord = true;
  copy.status = status;
  return copy;
}

TEST(DownloadBatch, ACopyIsCurrentOnlyWhenFinishedPresentOfTheRevisionAndKind) {
  // Meets all the conditions at once: record, file, status 5, revision "r2" and equal kinds. The
  // checks below break one condition at a time, so each refusal has a single cause.
  browser::DownloadCopy good{true, true, 5, std::string("r2"), 1, 1};
  EXPECT_TRUE(browser::isCopyCurrent(good, std::string("r2")));
  EXPECT_FALSE(browser::isCopyCurrent(good, std::string("r3")));
  auto gone = good;
  gone.fileExists = false;
  EXPECT_FALSE(browser::isCopyCurrent(gone, std::string("r2")));
  auto failed = good;
  failed.status = 6;
  EXPECT_FALSE(browser::isCopyCurrent(failed, std::string("r2")));
  auto otherKind = good;
  otherKind.currentNeedCacheType = 0;
  EXPECT_FALSE(browser::isCopyCurrent(otherKind, std::string("r2")));
  // The selection's pre-count leaves the kind out.
  EXPECT_TRUE(browser::isCopyCurrent(otherKind, std::string("r2"), false));
  // Asking for no particular revision does not make a default copy current.
  EXPECT_FALSE(browser::isCopyCurrent(browser::DownloadCopy{}, std::nullopt));

  // 0 to 4 mean the download is still pending or under way, while 5 and 6 are end states, so such
  // a copy may be queued again.
  for (std::int64_t status : {0, 1, 2, 3, 4}) EXPECT_TRUE(browser::isQueuedOrRunning(queuedCopyOf(status)));
  for (std::int64_t status : {5, 6}) EXPECT_FALSE(browser::isQueuedOrRunning(queuedCopyOf(status)));
  EXPECT_FALSE(browser::isQueuedOrRunning({}));
}

TEST(DownloadBatch, TheNetworkGateByReachabilityAndWifiOnly) {
  using G = browser::DownloadGate;
  // For reachability 1 the Wi-Fi-only flag picks between the two prompts. At 2 the pass goes on
  // even with the flag set, and 7, outside the values 0 to 2, stops it without a notice or prompt.
  EXPECT_EQ(browser::downloadGate(0, true), G::NoNetworkNotice);
  EXPECT_EQ(browser::downloadGate(1, true), G::WifiOnlyPrompt);
  EXPECT_EQ(browser::downloadGate(1, false), G::MobileDataPrompt);
  EXPECT_EQ(browser::downloadGate(2, true), G::Go);
  EXPECT_EQ(browser::downloadGate(7, false), G::Stop);
  EXPECT_EQ(browser::promptTypeOf(G::WifiOnlyPrompt), 0);
  EXPECT_EQ(browser::promptTypeOf(G::MobileDataPrompt), 1);
}

}  // namespace
