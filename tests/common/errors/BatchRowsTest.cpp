// Reaction rows that take the steps of a batch of entries: their order
// against the sign-out and the message, what each alert button does, the
// store's batch values and the request's arguments as conditions, rows for
// the classes no row names, a cancelled run that shows nothing but still
// steps, and failures without a body read as transport failures.
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/errors/BatchDelegateSteps.h"
#include "common/errors/ErrorTables.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Error.h"
#include "tests/common/PackageFixture.h"
#include "tests/common/errors/RecordingPerformer.h"

namespace {

using BatchLines = std::vector<std::string>;
using BC = ErrorClass;

ns::Data batchBody(long long code) {
  std::string s = "{\"errcode\":" + std::to_string(code) + ",\"errmsg\":\"原话\"}";
  return ns::Data(s.begin(), s.end());
}

// Batch values in a map; writes and delegate steps written down with the
// performer's own lines, in one order.
class BatchRecorder : public RecordingPerformer, public ErrorBatchDelegate {
 public:
  std::map<std::string, std::int64_t, std::less<>> values;

  std::optional<std::int64_t> batchValue(std::string_view name) override {
    auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    return it->second;
  }
  void setBatchValue(std::string_view name, std::int64_t value) override {
    values[std::string(name)] = value;
    calls.push_back("set:" + std::string(name) + "=" + std::to_string(value));
  }
  void performBatchStep(const BatchStep& step) override {
    switch (step.kind) {
      case BatchStep::Kind::Next: calls.push_back("next"); break;
      case BatchStep::Kind::Resend: calls.push_back("resend:" + step.ondup); break;
      case BatchStep::Kind::Dialog: calls.push_back("dialog"); break;
      case BatchStep::Kind::End: calls.push_back("end"); break;
      case BatchStep::Kind::Set: calls.push_back("delegate got a value"); break;
    }
  }
};

class BatchRowsTest : public PackageFixture {
 protected:
  ErrorDecision check(const ErrorTable& table, ErrorAnswer answer, bool withDelegate = true) {
    ErrorChecker checker(std::make_shared<const ErrorTable>(table), recorder);
    if (withDelegate) checker.setBatchDelegate(recorder);
    return checker.check(std::move(answer));
  }
  static ErrorAnswer coded(long long code, bool folder = false) {
    ErrorAnswer a;
    a.data = batchBody(code);
    a.statusCode = 403;
    a.reachability = 2;
    a.isFolder = folder;
    return a;
  }
  void tap(std::size_t index) {
    ASSERT_FALSE(recorder->alertBlocks.empty());
    recorder->alertBlocks.back()(index);
  }

  // A shown alert's block keeps the performer, as the alert on screen does;
  // the recorder keeps the blocks, so they go with the test's alerts.
  ~BatchRowsTest() override { recorder->alertBlocks.clear(); }

  std::shared_ptr<BatchRecorder> recorder = std::make_shared<BatchRecorder>();
};

TEST_F(BatchRowsTest, StepsComeBeforeTheSignOutOrAfterTheMessageAsTheRowPlacesThem) {
  ReactionRow row = ErrorTables::notice(BC::KMRequestIPDisabled);
  row.before = {BatchStep::set("isIPDisabled", 1), BatchStep::end()};
  row.signOut = SignOutKind::LogoutWithoutClearCache;
  row.after = {BatchStep::resend("3"), BatchStep::dialog()};
  ErrorTable table = ErrorTables::base()->withReactions({row});
  check(table, coded(401031));
  EXPECT_EQ(recorder->calls, (BatchLines{"set:isIPDisabled=1", "end", "LogoutWithoutClearCache", "notice:原话|哭脸",
                                    "resend:3", "dialog"}));

  // Without a delegate the steps go nowhere; the values are still written.
  recorder->calls.clear();
  check(table, coded(401031), false);
  EXPECT_EQ(recorder->calls, (BatchLines{"set:isIPDisabled=1", "LogoutWithoutClearCache", "notice:原话|哭脸"}));
}

TEST_F(BatchRowsTest, ATapTakesTheStepsOfTheFirstRuleForItsButton) {
  ReactionRow row = ErrorTables::dontShowAgain(BC::KMRequestIsLockedException, TextSpec::reason(), "notWarnIsLocked");
  row.buttons.push_back(ButtonRule{std::nullopt, {BatchStep::end()}});
  ErrorTable table = ErrorTables::base()->withRows({ErrorTables::row({403031}, BC::KMRequestIsLockedException)})
                         .withReactions({row});
  struct Case {
    std::size_t index;
    BatchLines afterTap;
  } cases[] = {
      {1, {"set:notWarnIsLocked=1", "next"}},
      {0, {"set:notWarnIsLocked=0", "next"}},
      // A rule for any button catches the rest.
      {7, {"end"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    recorder->calls.clear();
    check(table, coded(403031));
    EXPECT_EQ(recorder->calls, BatchLines{"alert:提示|原话|我知道了|不再提示"});
    recorder->calls.clear();
    tap(c.index);
    EXPECT_EQ(recorder->calls, c.afterTap);
  }
}

TEST_F(BatchRowsTest, ConditionsReadTheStoresBatchValuesAndTheRequestsArguments) {
  using RC = ReactionCondition;
  ErrorTable table =
      ErrorTables::base()
          ->withRows({ErrorTables::row({403031}, BC::KMRequestIsLockedException)})
          .withReactions({
              ErrorTables::nothing(BC::KMRequestIsLockedException),
          });
  table.reactions[0].when = RC::all({RC::folder(), RC::batchValueIs("chooseAlertStatusForFolder", 2),
                                     RC::argumentIs("isMultiDeleteFlag", 1)});
  table.reactions[0].after = {BatchStep::next()};
  struct Case {
    bool folder;
    std::int64_t choice;
    ns::Value multi;
    bool matches;
  } cases[] = {
      {true, 2, ns::Value(true), true},
      {true, 2, ns::Value(1), true},
      {false, 2, ns::Value(true), false},
      {true, 3, ns::Value(true), false},
      // A missing argument reads 0.
      {true, 2, ns::Value(), false},
  };
  for (const Case& c : cases) {
    recorder->calls.clear();
    recorder->values = {{"chooseAlertStatusForFolder", c.choice}};
    ErrorAnswer a = coded(403031, c.folder);
    if (!c.multi.isNil()) a.arguments.set("isMultiDeleteFlag", c.multi);
    check(table, a);
    EXPECT_EQ(recorder->calls, c.matches ? BatchLines{"next"} : BatchLines{"alert:提示|原话|好"});
  }
  // A value the store does not keep reads 0.
  recorder->calls.clear();
  recorder->values.clear();
  table.reactions[0].when = RC::batchValueIs("notWarnIsLocked", 0);
  check(table, coded(403031));
  EXPECT_EQ(recorder->calls, BatchLines{"next"});
}

TEST_F(BatchRowsTest, ARowWithoutAClassTakesTheClassesNoRowNamesAtItsPlace) {
  ReactionRow anyOther = ErrorTables::nothing(BC::KMRequestOtherException);
  anyOther.caught = std::nullopt;
  anyOther.after = {BatchStep::next()};
  ErrorTable table = ErrorTables::base()
                         ->withRows({ErrorTables::row({403171}, BC::KMRequestServerAccountHaveFrozenException)})
                         .withReactions({anyOther});
  // No row names the frozen account: the row without a class takes it.
  check(table, coded(403171));
  EXPECT_EQ(recorder->calls, BatchLines{"next"});
  // A class the base names keeps its own row, even behind that one.
  recorder->calls.clear();
  check(table, coded(401006));
  EXPECT_EQ(recorder->calls, BatchLines{"alert:提示|账号或密码不正确|好"});
  // An exception from outside the family too.
  recorder->calls.clear();
  ErrorChecker checker(std::make_shared<const ErrorTable>(table), recorder);
  checker.setBatchDelegate(recorder);
  checker.handle(ns::Exception("NSRangeException", "index 3 beyond bounds"), ErrorAnswer{});
  EXPECT_EQ(recorder->calls, BatchLines{"next"});
}

TEST_F(BatchRowsTest, ACancelledRunShowsNothingInAnyTableButStillSteps) {
  ErrorAnswer cancelled;
  cancelled.error = ns::Error::errorWithDomain_code_userInfo(ns::NSURLErrorDomain, ns::NSURLErrorCancelled);
  cancelled.reachability = 0;
  const auto entryBatch = std::make_shared<const ErrorTable>(ErrorTables::entryBatch(*ErrorTables::base()));
  for (const auto& table : {ErrorTables::base(), ErrorTables::account(), ErrorTables::probe(), ErrorTables::upload(),
                            ErrorTables::baseCheck(), ErrorTables::signInFrame(), entryBatch}) {
    SCOPED_TRACE(table->name);
    recorder->calls.clear();
    ErrorDecision d = check(*table, cancelled);
    for (const std::string& line : recorder->calls) {
      EXPECT_EQ(line.rfind("alert:", 0), std::string::npos) << line;
      EXPECT_EQ(line.rfind("notice:", 0), std::string::npos) << line;
    }
    EXPECT_FALSE(d.result);
  }
  // A batch still ends: the transport reaction's step without its notice.
  recorder->calls.clear();
  check(ErrorTables::entryBatch(*ErrorTables::base()), cancelled);
  EXPECT_EQ(recorder->calls, BatchLines{"end"});
}

TEST_F(BatchRowsTest, AFailureWithoutABodyIsATransportFailureWhereTheTableSaysSo) {
  struct Case {
    const char* label;
    ns::ErrorPtr error;
    std::int64_t status;
    BatchLines batch;
    BatchLines base;
  } cases[] = {
      {"502 without an error", nullptr, 502, {"end", "notice:无法连接服务器|哭脸"}, {}},
      {"no response", nullptr, 0, {"end", "notice:无法连接服务器|哭脸"}, {}},
      {"another domain", ns::Error::errorWithDomain_code_userInfo("NSCocoaErrorDomain", 4), 200,
       {"end", "notice:无法连接服务器|哭脸"}, {}},
      // Another domain's -999 is no cancelled run.
      {"another domain's -999", ns::Error::errorWithDomain_code_userInfo("NSCocoaErrorDomain", ns::NSURLErrorCancelled),
       200, {"end", "notice:无法连接服务器|哭脸"}, {}},
      // The runner's offline answer has shown its notice already.
      {"offline answer", nullptr, 301, {}, {}},
      {"200 without a body", nullptr, 200, {}, {}},
      {"time-out off Wi-Fi", ns::Error::errorWithDomain_code_userInfo(ns::NSURLErrorDomain, ns::NSURLErrorTimedOut),
       301, {"end", "notice:您的请求已超时|哭脸"}, {"notice:您的请求已超时|哭脸"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ErrorAnswer a;
    a.error = c.error;
    a.statusCode = c.status;
    a.reachability = 1;
    recorder->calls.clear();
    check(ErrorTables::entryBatch(*ErrorTables::base()), a);
    EXPECT_EQ(recorder->calls, c.batch);
    recorder->calls.clear();
    check(*ErrorTables::base(), a);
    EXPECT_EQ(recorder->calls, c.base);
  }
}

}  // namespace

// Where the delegate's steps run: "next" and "resend" are queued on the
// global queue of default priority (a multi-delete's "next" on the main
// queue), so that the check has returned before they run; "dialog" and "end"
// are called at once on the checking thread.
TEST_F(BatchRowsTest, DelegateStepsRunOnTheQueuesTheBatchesName) {
  struct Ran {
    std::string step;
    bool onGlobal = false;
    bool onMain = false;
    bool afterReturn = false;
  };
  // Held by the checking thread while its step is taken.
  std::mutex gate;
  bool returned = false;
  std::mutex listMutex;
  std::vector<Ran> ran;
  ns::Semaphore queued;
  auto record = [&](std::string step, bool isQueued) {
    Ran r{std::move(step), ns::DispatchQueue::global()->isCurrent(), ns::isMainThread(), false};
    if (isQueued) {
      std::lock_guard lock(gate);
      r.afterReturn = returned;
    } else {
      r.afterReturn = returned;
    }
    std::lock_guard lock(listMutex);
    ran.push_back(r);
    if (isQueued) queued.signal();
  };
  auto calls = [&] {
    BatchDelegateSteps::Calls c;
    c.next = [&] { record("next", true); };
    c.resend = [&](const std::string& ondup) { record("resend:" + ondup, true); };
    c.dialog = [&] { record("dialog", false); };
    c.end = [&] { record("end", false); };
    return c;
  };
  // Each step from a worker of its own, as a check runs; the queued ones
  // wait for the lock until the step has returned.
  auto take = [&](BatchDelegateSteps& steps, const BatchStep& step) {
    std::thread checking([&] {
      std::lock_guard lock(gate);
      returned = false;
      steps.performBatchStep(step);
      returned = true;
    });
    checking.join();
  };
  BatchDelegateSteps placement(calls);
  take(placement, BatchStep::next());
  queued.wait();
  take(placement, BatchStep::resend("3"));
  queued.wait();
  take(placement, BatchStep::dialog());
  take(placement, BatchStep::end());
  // A value is the performer's, never the delegate's.
  take(placement, BatchStep::set("isAlertAppeared", 1));
  ASSERT_EQ(ran.size(), 4u);
  for (const Ran& r : {ran[0], ran[1]}) {
    SCOPED_TRACE(r.step);
    EXPECT_TRUE(r.onGlobal);
    EXPECT_TRUE(r.afterReturn);
  }
  EXPECT_EQ(ran[1].step, "resend:3");
  for (const Ran& r : {ran[2], ran[3]}) {
    SCOPED_TRACE(r.step);
    EXPECT_FALSE(r.onGlobal);
    EXPECT_FALSE(r.afterReturn);
  }

  ran.clear();
  BatchDelegateSteps deletion(calls, BatchDelegateSteps::NextQueue::Main);
  take(deletion, BatchStep::next());
  EXPECT_TRUE(ran.empty());
  ns::RunLoop::main().drain();
  ASSERT_EQ(ran.size(), 1u);
  EXPECT_TRUE(ran[0].onMain);
  EXPECT_TRUE(ran[0].afterReturn);

  // Without a delegate's call a step does nothing.
  ran.clear();
  BatchDelegateSteps none([] { return BatchDelegateSteps::Calls{}; });
  for (const BatchStep& step : {BatchStep::dialog(), BatchStep::end()}) take(none, step);
  EXPECT_TRUE(ran.empty());
}
