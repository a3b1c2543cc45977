// The outside-app address request against the local server: what goes on
// the wire, which answers open an address, what each error answer shows and
// does, and that a cancelled request never reaches its checker.
#include <gtest/gtest.h>

#include <atomic>

#include "common/errors/ErrorTables.h"
#include "common/helpers/ServerURLOpening.h"
#include "newgen/requests/account/PXDGetExtAppInfoRequest.h"
#include "platform/foundation/Clock.h"
#include "tests/newgen/outside/OutsideFixture.h"

namespace {

// Sets an answer on the local server, runs the outside-app address request to its finish on the
// main run loop, and then reads four records: the requests the server got, the addresses opened,
// the performer's calls and the store's notices. Notices and opened addresses add up over one
// test, so loops compare against a growing list or expect it to stay empty, while the performer's
// calls are cleared by hand between cases. Time-outs are reached by moving the clock, and a held
// answer makes sure the request has arrived before the clock moves or a cancel comes. One test
// checks the address rule alone without the fixture, and the last lets the server's own
// organisation answer.
class ExtAppInfo : public OutsideFixture {
 protected:
  // Starts a request and waits until its run has finished (the caller's
  // overlay would be hidden then); counts the finishes.
  std::shared_ptr<PXDGetExtAppInfoRequest> run() {
    auto request = std::make_shared<PXDGetExtAppInfoRequest>();
    int finishes = 0;
    request->startWithCompletion([&] { ++finishes; });
    waitFor([&] { return finishes > 0; });
    // The wait ends at the first finish. Draining the main queue gives a second, still queued
    // completion the chance to run, so the count below catches a request that finishes twice.
    ns::RunLoop::main().drain();
    EXPECT_EQ(finishes, 1);
    return request;
  }
  void answer(ns::Value value, int status = 200) { korp().answerJSON("/auth1", "getextappinfo", std::move(value), status); }
  void answerText(std::string text, int status) {
    // The text and status are captured by value because the handler runs after this helper has
    // returned.
    korp().on("/auth1", "getextappinfo", [text, status](const corvane::test::ServerRequest&, corvane::test::ServerResponse& r) {
      r.text(text, "text/html", status);
    });
  }
  // Builds {"value": {"url": ...}}, the shape an address is read from. The parameter is a Value
  // and not a string so that a test can also put a number there.
  static ns::Value withURL(ns::Value url) { return ns::Value(ns::Dictionary{{"value", ns::Dictionary{{"url", std::move(url)}}}}); }
};

TEST_F(ExtAppInfo, AskWithAClientCredentialsGrantAndOpenTheAnsweredAddress) {
  const std::string address = "https://sheets.example.test/open?code=abc&lang=zh";
  answer(withURL(address));
  auto request = run();

  auto sent = korp().requestsFor("/auth1", "getextappinfo");
  // Stops the test here if nothing was sent, since the lines below index the first request.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].httpMethod, "POST");
  EXPECT_EQ(sent[0].path, "/v1/auth1");
  EXPECT_EQ(sent[0].queryValue("tokenid"), *PXDRequestManager::sharedManager()->tokenID());
  // The server is later than 6.0.7: no user id in the query.
  EXPECT_FALSE(sent[0].hasQuery("userid"));
  // The whole body is compared, so an added, missing or renamed field fails as well as a wrong
  // value.
  EXPECT_EQ(sent[0].json, ns::Value(ns::Dictionary{
                              {"apptype", ns::Value(std::int64_t{1})},
                              {"params", ns::Dictionary{{"grant_type", "client_credentials"}, {"scope", "api_h5login"}}}}));
  // The address holds a query with two parameters and must reach the application unchanged.
  // Reading the opened addresses drains the main queue first, so an opening still queued there is
  // counted.
  EXPECT_EQ(openedURLs(), std::vector<std::string>{address});
  EXPECT_TRUE(performer_->calls.empty());
  EXPECT_TRUE(storeNotices().empty());
}

TEST_F(ExtAppInfo, TheUserIdGoesOnlyToServersBefore607) {
  // The rows sit on both sides of the boundary: 6.0.6 still gets the user id, with or without a
  // build suffix on the version, and 6.0.7 itself is the first that does not.
  struct Case {
    const char* version;
    bool userid;
  } cases[] = {{"6.0.5-20190101-1000", true}, {"6.0.6", true}, {"6.0.7-20190101-1000", false}, {"6.0.8-20200101-1000", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    store().setServerVersion(std::string(c.version));
    auto request = std::make_shared<PXDGetExtAppInfoRequest>();
    // Only builds the request. The URL is the first element of the returned array, and no answer
    // is needed from the server.
    ns::Array built = request->beforeSend();
    const std::string url = built.at(0).stringValue();
    EXPECT_EQ(url.find("userid=") != std::string::npos, c.userid) << url;
    EXPECT_NE(url.find("method=getextappinfo"), std::string::npos);
    // The built request joins the live list.
    bool listed = false;
    // Compares the request itself and not its URL, so a request left in the list by an earlier
    // round cannot pass for this one.
    for (const auto& r : PXDRequestManager::sharedManager()->requests()) listed = listed || r == request;
    EXPECT_TRUE(listed);
  }
}

TEST_F(ExtAppInfo, ThePortAndTypeInitialiserBuildsThePlainRequest) {
  auto plain = std::make_shared<PXDGetExtAppInfoRequest>()->sendRequestNativeSync();
  // Neither 1234 nor "vlsp" may leave a trace: the URL and body must equal those of the request
  // made without them.
  auto other = PXDGetExtAppInfoRequest::initWithPort_withType(1234, "vlsp")->sendRequestNativeSync();
  ASSERT_TRUE(plain && other);
  EXPECT_EQ(plain->URL()->absoluteString(), other->URL()->absoluteString());
  EXPECT_EQ(plain->HTTPMethod(), "POST");
  EXPECT_EQ(plain->HTTPBody(), other->HTTPBody());
  // Three seconds is the bound that the time-out test further down passes by moving the clock 3.5
  // seconds.
  EXPECT_EQ(plain->timeoutInterval(), 3);
}

// Answers without a usable address open nothing and are told once, one that
// is no JSON among them: the person tapped and waits for the application.
TEST_F(ExtAppInfo, AnswersWithoutAUsableAddressOpenNothingAndAreToldOnce) {
  // All are sent with status 200. In turn they lack the value, lack the url inside it, have a
  // string in place of the object, a number as the url, an array around a good answer, and an
  // error code. The last shows that 401001 under a 200 is handled as an unusable answer and does
  // not end the session.
  const ns::Value bodies[] = {
      ns::Value(ns::Dictionary{{"other", 1}}),
      ns::Value(ns::Dictionary{{"value", ns::Dictionary{}}}),
      ns::Value(ns::Dictionary{{"value", "https://sheets.example.test/"}}),
      withURL(ns::Value(std::int64_t{5})),
      ns::Value(ns::Array{withURL("https://sheets.example.test/")}),
      ns::Value(ns::Dictionary{{"errcode", 401001}, {"errmsg", "refused"}}),
  };
  std::vector<std::string> expected;
  for (const ns::Value& body : bodies) {
    SCOPED_TRACE(body.stringValue());
    answer(body);
    run();
    // The store's notices are not cleared between rounds, so the expected list grows with them:
    // after the third body it holds three equal entries. A body that is told twice, or not at all,
    // fails in its own round.
    expected.push_back(loc("服务器状态异常，请稍后重试") + "|哭脸");
    EXPECT_EQ(storeNotices(), expected);
  }
  EXPECT_TRUE(performer_->calls.empty());
  answerText("<html>not json</html>", 200);
  run();
  EXPECT_TRUE(openedURLs().empty());
  // For a body that is no JSON, either the store or the performer may do the telling; only the
  // number is fixed. Six notices came before and the performer had no calls, so the sum must be
  // seven.
  EXPECT_EQ(storeNotices().size() + performer_->calls.size(), expected.size() + 1);
}

TEST_F(ExtAppInfo, AnAddressThatIsNotHttpOrHttpsIsNotOpenedAndTheUserIsTold) {
  // The first three have a scheme other than http and https; the last has no scheme at all.
  const char* refused[] = {"javascript:alert(1)", "file:///etc/passwd", "corvane://login?token=x", "sheets.example.test/x"};
  for (const char* address : refused) {
    SCOPED_TRACE(address);
    answer(withURL(address));
    run();
    EXPECT_TRUE(openedURLs().empty());
  }
  // One notice for each refused address, four equal entries in all, because the notices add up
  // over the loop.
  std::vector<std::string> expected(std::size(refused), loc(kServerURLNotOpenedText) + "|哭脸");
  EXPECT_EQ(storeNotices(), expected);
  EXPECT_TRUE(performer_->calls.empty());
}

TEST_F(ExtAppInfo, EachErrorCodeShowsItsOwnMessageAndEndsTheSessionItsWay) {
  const std::string tip = loc("提示"), ok = loc("好"), sure = loc("确定");
  // Builds the line the recording performer keeps for an alert, as title, text and button. The
  // title is the same for each row, so a row names only its text and button.
  auto alert = [&](const std::string& key, const std::string& button) {
    return "alert:" + tip + "|" + loc(key) + "|" + button;
  };
  auto notice = [&](const std::string& key) { return "notice:" + loc(key) + "|哭脸"; };
  const std::string frozen = "无法执行上传操作，您的账号已被冻结";
  // The calls are listed in the order they must happen: a sign-out comes before its message. For
  // 401001 with nobody signed in, the sign-out is still asked for but no alert follows.
  struct Case {
    long errcode;
    bool signedIn;
    std::vector<std::string> calls;
  } cases[] = {
      {401001, true, {"IPDisabled", alert("账户已失效或过期,请重新登录", sure)}},
      {401001, false, {"IPDisabled"}},
      {401004, true, {"InvalidDevice(nil)", alert("账户已被禁用，请联系管理员", sure)}},
      {401009, true, {"InvalidDevice(nil)", alert("本设备已被当前账号禁用，将退出登录", ok)}},
      {401010, true, {"InvalidDevice(erase)", alert("远程擦除数据成功，请重新登录", ok)}},
      {401011, true, {"LogoutWithoutClearCache", alert("当前设备无法登录，请使用绑定的设备登录或联系管理员", ok)}},
      {401031, true, {"LogoutWithoutClearCache", alert("您受到IP网段限制，无法继续登录，\n请联系管理员", ok)}},
      {401033, true, {"LogoutWithoutClearCache", alert("管理员已禁止此类客户端登录", ok)}},
      {401051, true, {"IPDisabled", alert("管理员已关闭身份证号登录，请重新登录", sure)}},
      {403171, true, {notice(frozen)}},
      {403172, true, {notice(frozen)}},
      {404027, true, {"LogoutWithoutClearCache", notice("服务器资源不足，无法访问")}},
      {500001, true, {notice("无法连接服务器")}},
      // A code without a row: the server's own message is never shown.
      {499999, true, {alert("跳转失败", sure)}},
      {403001, true, {alert("跳转失败", sure)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.errcode) + (c.signedIn ? " signed in" : " signed out"));
    performer_->calls.clear();
    // The expiry alert follows this flag of the performer; the store stays signed in as alice for
    // both 401001 rows.
    performer_->signedIn = c.signedIn;
    // The error code picks the row, not the HTTP status: 404027 and 403171 go out with status 401
    // here and still get their own messages. Only 500001 is sent with 500.
    korp().answerError("/auth1", "getextappinfo", c.errcode >= 500000 ? 500 : 401, c.errcode, "the server's own words");
    auto request = run();
    EXPECT_EQ(performer_->calls, c.calls);
    EXPECT_TRUE(openedURLs().empty());
  }
}

TEST_F(ExtAppInfo, TheCheckKeepsItsMessagesOnTheRequest) {
  korp().answerError("/auth1", "getextappinfo", 401, 401010, "erased");
  // The two texts are kept apart: the remote erase goes to the device message, the missing server
  // resources to the error message.
  EXPECT_EQ(run()->strDeviceMsg(), loc("远程擦除数据成功，请重新登录"));
  korp().answerError("/auth1", "getextappinfo", 404, 404027, "no room");
  EXPECT_EQ(run()->errorMessage(), loc("服务器资源不足，无法访问"));
  // Neither the server's words nor the jump text are kept for a code without
  // a row, nor the expiry text when nobody is signed in.
  korp().answerError("/auth1", "getextappinfo", 401, 499999, "the server's own words");
  // No value at all is expected, which is not the same as an empty text. The jump alert is shown
  // for this code but not kept.
  EXPECT_EQ(run()->errorMessage(), std::nullopt);
  performer_->signedIn = false;
  korp().answerError("/auth1", "getextappinfo", 401, 401001, "expired");
  EXPECT_EQ(run()->errorMessage(), std::nullopt);
}

TEST_F(ExtAppInfo, TheIdCardSignInTextComesInTheOldStoresLanguage) {
  // The two stores get different languages so that the text shown reveals which of them it came
  // from.
  DataStoreCore::forGeneration(StoreGeneration::New).setLanguageType(1);
  DataStoreCore::forGeneration(StoreGeneration::Old).setLanguageType(3);
  korp().answerError("/auth1", "getextappinfo", 401, 401051, "off");
  run();
  const std::string english = DataStoreCore::forGeneration(StoreGeneration::Old)
                                  .getLocalizableStringForKey_withTable("管理员已关闭身份证号登录，请重新登录");
  // If the old store gave back the source text, the comparison below could not tell the two stores
  // apart.
  ASSERT_NE(english, "管理员已关闭身份证号登录，请重新登录");
  // Only the message is translated. The title and button keep the new store's language, so one
  // alert mixes both.
  EXPECT_EQ(performer_->calls, (std::vector<std::string>{"IPDisabled", "alert:提示|" + english + "|确定"}));
}

TEST_F(ExtAppInfo, ATimeOutSaysTheJumpFailed) {
  auto hold = korp().hold("/auth1", "getextappinfo");
  auto request = std::make_shared<PXDGetExtAppInfoRequest>();
  bool finished = false;
  request->startWithCompletion([&] { finished = true; });
  // The request must have reached the server before the clock moves; otherwise the jump could come
  // before its time-out has started to run.
  ASSERT_TRUE(hold.waitUntilHeld(1));
  // Passes the three-second time-out without really waiting.
  ns::Clock::advance(3.5);
  waitFor([&] { return finished; });
  EXPECT_EQ(performer_->calls, std::vector<std::string>{"alert:" + loc("提示") + "|" + loc("跳转失败") + "|" + loc("确定")});
  EXPECT_TRUE(openedURLs().empty());
}

TEST_F(ExtAppInfo, AFailedAnswerWithoutACodeOrATransportErrorShowsNothing) {
  // The body holds no error code to look up, so the failed status alone must not lead to an alert.
  answerText("<html>502 Bad Gateway</html>", 502);
  run();
  korp().failWith("/auth1", "getextappinfo", 500);
  run();
  // An answer that is JSON but not an object carries no code either.
  korp().clearFaults();
  // The array holds an object with 401001. Were the code read from inside it, the performer would
  // record a sign-out, which the check for no calls would catch.
  answer(ns::Value(ns::Array{ns::Dictionary{{"errcode", 401001}}}), 401);
  run();
  EXPECT_TRUE(performer_->calls.empty());
  EXPECT_TRUE(storeNotices().empty());
}

TEST_F(ExtAppInfo, WhileTheServerIsMarkedUnreachableOnlyTheRunnersNoticeShows) {
  store().setSIsAvailableNetwork(false);
  // Empties the server's record so that the check below speaks of this run alone.
  korp().clearRequests();
  run();
  EXPECT_TRUE(korp().requestsFor("/auth1", "getextappinfo").empty());
  EXPECT_TRUE(performer_->calls.empty());
  auto notices = storeNotices();
  ASSERT_FALSE(notices.empty());
  // Only the first notice is fixed; others may follow it. The run must still finish exactly once,
  // which the helper checks.
  EXPECT_EQ(notices.front(), loc("无法连接服务器") + "|哭脸");
}

TEST_F(ExtAppInfo, ACancelledRequestSkipsItsCheckButAnUncancelledCancelledTaskDoesNot) {
  for (bool markedCancelled : {true, false}) {
    SCOPED_TRACE(markedCancelled ? "cancelled by its caller" : "task cancelled behind its back");
    performer_->calls.clear();
    auto hold = korp().hold("/auth1", "getextappinfo");
    auto request = std::make_shared<PXDGetExtAppInfoRequest>();
    std::atomic<int> finishes{0};
    request->startWithCompletion([&] { ++finishes; });
    ASSERT_TRUE(hold.waitUntilHeld(1));
    // The task has to exist by now, because the second round cancels it directly.
    ASSERT_TRUE(request->getExtAppInfoDataTask());
    if (markedCancelled) {
      // The request knows of this cancel, so its check is skipped, yet its completion still runs
      // once and the caller is not left waiting.
      request->cancel();
      EXPECT_TRUE(request->isCancelled());
    } else {
      // Here only the task is cancelled and the request is not told. The check then handles it as
      // a failure without a code and says the jump failed.
      request->getExtAppInfoDataTask()->cancel();
    }
    waitFor([&] { return finishes.load() > 0; });
    // Lets work still on the main queue run before the calls are read, so a late alert for the
    // cancelled request would show up.
    ns::RunLoop::main().drain();
    EXPECT_EQ(finishes.load(), 1);
    if (markedCancelled) {
      EXPECT_TRUE(performer_->calls.empty());
    } else {
      EXPECT_EQ(performer_->calls,
                std::vector<std::string>{"alert:" + loc("提示") + "|" + loc("跳转失败") + "|" + loc("确定")});
    }
    // Lets the held answer go after the finish; even then it must not open an address.
    hold.release();
    EXPECT_TRUE(openedURLs().empty());
  }
}

TEST(ServerURLOpening, OnlyAbsoluteHttpAndHttpsAddressesWithAHostAreOpenable) {
  struct Case {
    const char* url;
    bool openable;
  } cases[] = {
      {"https://sheets.example.test/a?b=c", true}, {"http://127.0.0.1:8080/", true}, {"HTTPS://Example.test", true},
      {"javascript:alert(1)", false},              {"file:///etc/passwd", false},    {"ftp://example.test/", false},
      {"https://", false},                         {"//example.test/a", false},      {"", false},
      {"data:text/html,hi", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isOpenableServerURL(c.url), c.openable) << c.url;
}

}  // namespace

namespace {

// The server's own answer from its organisation: switched on, the user's
// address; switched off, a refusal the user hears as a failed jump.
TEST_F(ExtAppInfo, TheServersOutsideAppAddressFollowsItsSwitch) {
  // No answer is set by hand in this test, so the server's own handler replies from what its
  // organisation holds.
  server().addConfigResources();
  EXPECT_EQ(server().serverConfig().get("extapp"), ns::Value(ns::Dictionary{{"enable_dirozorododu", 0}}));
  run();
  EXPECT_EQ(performer_->calls, std::vector<std::string>{"alert:" + loc("提示") + "|" + loc("跳转失败") + "|" + loc("确定")});
  EXPECT_TRUE(openedURLs().empty());

  performer_->calls.clear();
  // Setting the address is also what turns the switch on: the configuration goes from 0 to 1 with
  // no other call.
  server().organisation().setExtAppAddress("https://sheets.example.test/open");
  EXPECT_EQ(server().serverConfig().get("extapp"), ns::Value(ns::Dictionary{{"enable_dirozorododu", 1}}));
  run();
  EXPECT_TRUE(performer_->calls.empty());
  // The server adds the account to the address it was given, so what is opened differs from what
  // was set.
  EXPECT_EQ(openedURLs(), std::vector<std::string>{"https://sheets.example.test/open?account=alice"});
}

}  // namespace
