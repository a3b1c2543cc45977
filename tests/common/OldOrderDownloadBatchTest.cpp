// The download pass in the old browser's order: the metadata before the
// permission, the kick every ten metadata fetches (refused entries count),
// a cache clearing seen just before a record ends the pass; and the
// cellular prompt's rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/browser/DownloadBatch.h"

namespace {

using browser::EntryState;

// The defaults describe an entry that goes all the way through: metadata arrives, permission 0
// grants it and it needs a record. A test names only what differs, such as permission 1 for a
// refusal.
struct OldOrderEntry {
  std::optional<std::int64_t> permission = 0;  // nothing: no answer
  bool metadata = true;
  EntryState state = EntryState::NeedsRecord;
};

// Runs the old-order pass over scripted entries, writing down every step.
struct OldOrderPass {
  std::vector<OldOrderEntry> entries;
  bool answerDontAskAgain = false;
  // The largest value means no clearing, because the position compared with it can't exceed it.
  std::size_t clearingFrom = SIZE_MAX;  // a cache clearing begins at this entry's record
  std::vector<std::string> trace;
  // One past the entry last looked at, and 0 before the first. Thus clearingFrom = 0 is not yet
  // true when the pass begins, but becomes true once entry 0 is named.
  std::size_t at = 0;

  // The steps capture this object, and neither the trace nor the position is reset, so each pass
  // needs an object of its own.
  browser::DownloadBatchResult run() {
    browser::DownloadBatchSteps s;
    s.mustStop = [] { return false; };
    s.isClearingCache = [this] { return at > clearingFrom; };
    s.isReachable = [] { return true; };
    // This step also moves the position on. The simulated clearing relies on its being called for
    // an entry before that entry's record.
    s.isNamed = [this](std::size_t i) {
      at = i + 1;
      return true;
    };
    s.metadata = [this](std::size_t i) -> std::optional<ns::Dictionary> {
      // Written down before the outcome is known, so a failed fetch leaves its mark too.
      trace.push_back("meta" + std::to_string(i));
      if (!entries[i].metadata) return std::nullopt;
      return ns::Dictionary{{"rev", "r"}};
    };
    s.refresh = [this](std::size_t i, const ns::Dictionary&) { return entries[i].state; };
    s.permission = [this](std::size_t i) {
      trace.push_back("perm" + std::to_string(i));
      return entries[i].permission;
    };
    s.askRefused = [this](std::size_t i) {
      trace.push_back("ask" + std::to_string(i));
      // The answer given to every question; true stands for not wanting to be asked again, which
      // silences the later refusals of the pass.
      return answerDontAskAgain;
    };
    s.queueRecord = [this](std::size_t i, const ns::Dictionary&) { trace.push_back("queue" + std::to_string(i)); };
    s.keepQueued = [this](std::size_t i) { trace.push_back("keep" + std::to_string(i)); };
    s.notice = [this](const std::string& key, const std::string&) { trace.push_back("notice:" + key); };
    s.alert = [this](const std::string& key) { trace.push_back("alert:" + key); };
    s.badge = [this] { trace.push_back("badge"); };
    s.refreshList = [this] { trace.push_back("refreshList"); };
    s.startEngine = [this] { trace.push_back("start"); };
    s.setMulti = [](bool) {};
    s.clearSilencedPrompts = [this] { trace.push_back("clearSilenced"); };
    return browser::runDownloadBatch(entries.size(), s, browser::DownloadBatchOrder{.metadataFirst = true});
  }
  // The trace is the outer loop, so the result keeps the order in which the steps happened and
  // repeats a step that ran twice.
  std::vector<std::string> only(const std::vector<std::string>& steps) const {
    std::vector<std::string> out;
    for (const auto& t : trace)
      for (const auto& p : steps)
        if (t == p) out.push_back(t);
    return out;
  }
  // Finds the first occurrence only. A missing step gives the largest index, which would satisfy a
  // plain "comes after" check, so tests must rule it out or also check an upper bound.
  std::size_t indexOf(const std::string& step) const {
    for (std::size_t i = 0; i < trace.size(); ++i)
      if (trace[i] == step) return i;
    return SIZE_MAX;
  }
};

TEST(OldOrderDownloadBatch, TheMetadataComesBeforeThePermission) {
  OldOrderPass pass;
  // One entry for each way through: the first is queued, the second refused and asked about, and
  // the third stops at its failed fetch and never reaches the permission step.
  pass.entries = {OldOrderEntry{}, OldOrderEntry{.permission = 1}, OldOrderEntry{.metadata = false}};
  pass.run();
  EXPECT_EQ(pass.trace, (std::vector<std::string>{"meta0", "perm0", "queue0", std::string("notice:") + browser::kAddedToDownloadList,
                                                  "meta1", "perm1", "ask1", "meta2", "clearSilenced", "badge", "start"}));
}

TEST(OldOrderDownloadBatch, TheKickComesAtEveryTenthMetadataFetchRefusedEntriesIncluded) {
  struct Case {
    const char* label;
    std::vector<std::size_t> refused;
    std::vector<std::size_t> unanswered;
    std::vector<std::size_t> noMetadata;
    std::size_t firstKickAfter;  // the entry whose check kicks first; SIZE_MAX: none
    std::size_t kicks;
  } cases[] = {
      {"all queued", {}, {}, {}, 9, 2},
      {"refused entries count, the tenth among them", {2, 9}, {}, {}, 9, 2},
      {"an unanswered tenth permission counts", {}, {9}, {}, 9, 2},
      // The tenth fetch failed: its entry is not checked, and the count runs past ten.
      {"the tenth metadata fetch failed", {}, {}, {9}, SIZE_MAX, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    OldOrderPass pass;
    // Twenty-one entries give two full tens and one more, whose metadata fetch marks the latest
    // point at which the second kick may come.
    pass.entries.resize(21);
    for (auto i : c.refused) pass.entries[i].permission = 1;
    for (auto i : c.unanswered) pass.entries[i].permission = std::nullopt;
    for (auto i : c.noMetadata) pass.entries[i].metadata = false;
    const browser::DownloadBatchResult result = pass.run();
    // Failed fetches are counted as well, so the total is the same in every row.
    EXPECT_EQ(result.metadataFetches, 21u);
    EXPECT_EQ(result.kicks, c.kicks);
    if (c.firstKickAfter == SIZE_MAX) {
      // The badge can't prove that no kick came, since the pass also shows it at its end; the
      // list's refresh can.
      EXPECT_EQ(pass.indexOf("refreshList"), SIZE_MAX);
      continue;
    }
    // The first kick shows the badge, the second refreshes the list.
    const std::size_t badge = pass.indexOf("badge");
    ASSERT_NE(badge, SIZE_MAX);
    EXPECT_GT(badge, pass.indexOf("perm" + std::to_string(c.firstKickAfter)));
    EXPECT_LT(badge, pass.indexOf("meta" + std::to_string(c.firstKickAfter + 1)));
    const std::size_t refresh = pass.indexOf("refreshList");
    // The fixed indexes hold because every row that gets here kicks first after entry 9, and so
    // again ten fetches later, after entry 19. A missing refresh fails the second check.
    EXPECT_GT(refresh, pass.indexOf("perm19"));
    EXPECT_LT(refresh, pass.indexOf("meta20"));
  }
}

// The closing alert needs every entry to be current. One permission without an answer is enough to
// suppress it, and then nothing is said at all. Entries already queued share a single notice with
// the newly queued one.
TEST(OldOrderDownloadBatch, TheEndSaysAlreadyDownloadedOnlyWhenNothingWasHandled) {
  struct Case {
    const char* label;
    std::vector<OldOrderEntry> entries;
    bool dontAskAgain;
    std::vector<std::string> messages;
  } cases[] = {
      {"every copy current", {{.state = EntryState::Current}, {.state = EntryState::Current}}, false,
       {std::string("alert:") + browser::kAlreadyDownloaded}},
      {"refused with 不再提示: one question", {{.permission = 1}, {.permission = 1}, {.permission = 1}}, true, {"ask0"}},
      {"refused with 我知道了: every one asked", {{.permission = 1}, {.permission = 1}}, false, {"ask0", "ask1"}},
      {"a permission without answer", {{.state = EntryState::Current}, {.permission = std::nullopt}}, false, {}},
      {"two listed and one queued: one toast",
       {{.state = EntryState::AlreadyQueued}, {}, {.state = EntryState::AlreadyQueued}}, false,
       {std::string("notice:") + browser::kAddedToDownloadList}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    OldOrderPass pass;
    pass.entries = c.entries;
    pass.answerDontAskAgain = c.dontAskAgain;
    pass.run();
    // The filter leaves out the fetches, the badge and the engine's start, so the rows list only
    // what the user is told or asked.
    EXPECT_EQ(pass.only({"ask0", "ask1", "ask2", std::string("alert:") + browser::kAlreadyDownloaded,
                         std::string("notice:") + browser::kAddedToDownloadList}),
              c.messages);
  }
}

// Entry 0 is queued before the clearing starts. Entry 1 meets it at its record, which is not
// written, and entry 2 isn't even fetched.
TEST(OldOrderDownloadBatch, ACacheClearingBeforeARecordEndsThePass) {
  OldOrderPass pass;
  pass.entries.resize(3);
  pass.clearingFrom = 1;
  const browser::DownloadBatchResult result = pass.run();
  EXPECT_EQ(result.recordsAdded, 1u);
  EXPECT_EQ(pass.indexOf("queue1"), SIZE_MAX);
  EXPECT_EQ(pass.indexOf("meta2"), SIZE_MAX) << "the rest is not looked at";
  EXPECT_EQ(pass.indexOf(std::string("alert:") + browser::kAlreadyDownloaded), SIZE_MAX);
  EXPECT_NE(pass.indexOf("start"), SIZE_MAX) << "what was queued starts";
}

TEST(OldOrderDownloadBatch, AnEntryCutOffByACacheClearingStillCountsForTheBadge) {
  struct Case {
    const char* label;
    std::size_t clearingFrom;
    std::size_t recordsAdded;
  } cases[] = {
      {"the first entry cut off, nothing recorded", 0, 0},
      {"the second entry cut off after one record", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    OldOrderPass pass;
    pass.entries.resize(3);
    pass.clearingFrom = c.clearingFrom;
    const browser::DownloadBatchResult result = pass.run();
    EXPECT_EQ(result.recordsAdded, c.recordsAdded);
    // The queued count runs one ahead of the records: with the first entry cut off it is 1 against
    // 0, with the second 2 against 1. That is why the badge and the start follow even when nothing
    // was recorded.
    EXPECT_EQ(result.queued, c.recordsAdded + 1) << "the cut-off entry reached the record step";
    EXPECT_EQ(pass.only({"badge", "start"}), (std::vector<std::string>{"badge", "start"}));
  }
}

// In the states, reachability 1 is mobile data, 2 Wi-Fi and 0 offline. The last flag, shown in
// this stretch, holds the prompt back only once it has been answered: with no answer yet, the
// prompt is due even with that flag set.
TEST(CellularPrompt, DueOnMobileDataOncePerStretchAndNotBesideOtherTransfers) {
  using browser::CellularPrompt;
  struct Case {
    const char* label;
    browser::CellularPromptState state;
    std::int64_t unfinished;
    CellularPrompt expected;
  } cases[] = {
      {"Wi-Fi", {2, true, false, true}, 0, CellularPrompt::None},
      {"offline", {0, true, false, true}, 0, CellularPrompt::None},
      {"mobile data, Wi-Fi only, never answered", {1, true, false, true}, 0, CellularPrompt::WifiOnly},
      {"mobile data allowed, never answered", {1, false, false, true}, 0, CellularPrompt::MobileData},
      {"answered, back after Wi-Fi", {1, true, true, false}, 0, CellularPrompt::WifiOnly},
      {"answered and shown in this stretch", {1, true, true, true}, 0, CellularPrompt::None},
      {"another transfer unfinished", {1, true, false, true}, 1, CellularPrompt::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    bool asked = false;
    // The count is passed as a function so that it runs only when needed; the flag records whether
    // it did.
    EXPECT_EQ(browser::cellularPromptFor(c.state, [&] {
                asked = true;
                return c.unfinished;
              }),
              c.expected);
    // The check covers the rows off mobile data. For an answered prompt already shown, the test
    // leaves open whether the transfers are counted.
    if (c.state.reachability != 1) {
      EXPECT_FALSE(asked) << "the transfers are counted only for a due prompt";
    }
  }
}

}  // namespace
