// Answers every sharing check reads the same way: bodies the tables cannot
// read, transport failures by connection and code, a run the system
// cancelled, the permission maps' one-second notice box on screen, and a
// check whose presentation fails.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/foundation/Clock.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"
#include "tests/common/views/NoticeBoxTexts.h"
#include "tests/newgen/sharing/SharingSubjects.h"

namespace {

// Each test walks this list in a plain loop instead of as gtest parameters, so nothing is reset
// between passes except what the loop body resets itself.
const Subject kAllSubjects[] = {Subject::LinkDetail,     Subject::LinkOpening,     Subject::LinkHost,
                                Subject::PermissionRead, Subject::PermissionWrite, Subject::OwnerWrite};

// One property decides two expectations: the checks that drop their request from the live list are
// also the ones that show a transport failure in a box of their own.
bool showsNoticeBox(Subject s) { return checkLeavesTheLiveList(s); }

class SharingAnswers : public SharingFixture {
 protected:
  // The subject's route answers this text with this status from now on.
  void answerText(Subject s, const std::string& body, int status) {
    // The route names the local service as well as the resource: access-control subjects are
    // answered by korp(), the others by vlsp().
    const SubjectRoute route = routeOf(s);
    (route.accessControl ? korp() : vlsp())
        .on(route.resource, route.method, [body, status](const corvane::test::ServerRequest&,
                                                         corvane::test::ServerResponse& out) {
          // Body and status are captured by value because the handler runs after answerText has
          // returned. The content type stays JSON even for the HTML body, so only the text itself
          // makes it unreadable.
          out.text(body, "application/json", status);
        });
  }
  // The record is a file for every subject, which is why the 403002 text expected below is the
  // file wording and not the folder one.
  MadeRequest make(Subject s) {
    SubjectValues values;
    values.record = record(Record::File);
    return makeSubject(s, docid("Alice/Documents"), values);
  }
  // The transport failure as the subject's check shows it.
  static std::string failure(Subject s, const std::string& text) {
    return showsNoticeBox(s) ? box(text) : notice(text);
  }
};

// The run and the check are separate steps here, so a case can send its request over a working
// connection and then have the answer judged under another one.
TEST_F(SharingAnswers, BodiesTheTablesCannotReadAreReadAsTheEngineReadsThem) {
  struct Case {
    const char* name;
    std::string body;
    int status;
    ns::NetworkKind network;
    // Nothing: nothing is shown; "" the class's 403002 text; else the
    // transport text.
    std::optional<std::string> shown;
  };
  // An errcode written as the text "403002" counts as that number, while "abc" ends in the
  // server's alert. A 500 without a JSON object is told as a transport failure, worded by the
  // connection. The same array with status 200 shows nothing.
  const Case cases[] = {
      {"errcode as digits in a text", "{\"errcode\":\"403002\",\"errmsg\":\"服务器的原话\"}", 403,
       ns::NetworkKind::WiFi, ""},
      {"errcode as a text without digits", "{\"errcode\":\"abc\",\"errmsg\":\"服务器的原话\"}", 403,
       ns::NetworkKind::WiFi, kServerAlert},
      {"a JSON array with status 500", "[1,2,3]", 500, ns::NetworkKind::WiFi, "无法连接服务器"},
      {"not JSON with status 500", "<html>oops</html>", 500, ns::NetworkKind::Cellular, "无法连接服务器"},
      {"not JSON with status 500, no connection", "<html>oops</html>", 500, ns::NetworkKind::None, "网络连接失败"},
      {"a JSON array with status 200", "[1,2,3]", 200, ns::NetworkKind::WiFi, std::nullopt},
      {"no errcode with status 200", "{\"link\":\"x\"}", 200, ns::NetworkKind::WiFi, std::nullopt},
  };
  for (Subject s : kAllSubjects) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(subjectName(s)) + ": " + c.name);
      // Recorded calls pile up across passes, and seen() is compared as a whole.
      performer().calls.clear();
      // The case without a connection leaves the device offline, so both settings go back before
      // the next request, which has to reach the server.
      kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
      store().setSIsAvailableNetwork(true);
      answerText(s, c.body, c.status);
      MadeRequest made = make(s);
      PXDRequestOutcome outcome = runToTheEnd(made.request, made.built);
      // Stops here if the service did not answer, since a case that expects nothing would
      // otherwise pass for the wrong reason.
      ASSERT_EQ(outcome.statusCode(), c.status);
      // Puts the request back on the live list, so the count at the end of the pass shows what the
      // check did and not what the run did.
      listAgain(made.request);
      // Set only after the run: the check reads the connection when it is called, not when the
      // request was sent.
      kit::Reachability::setDeviceNetwork(c.network);
      made.request->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
      Lines expected;
      if (c.shown && c.shown->empty()) {
        const bool link = !checkLeavesTheLiveList(s);
        expected = {alert(link ? "无法开启HTTP共享，您没有该文件的所有者权限" : "加载失败，您的访问权限不足")};
      } else if (c.shown == kServerAlert) {
        // Needs its own branch before the general one, because this is already a complete recorded
        // line and failure() would wrap it a second time.
        expected = {kServerAlert};
      } else if (c.shown) {
        expected = {failure(s, *c.shown)};
      }
      EXPECT_EQ(seen(), expected);
      EXPECT_EQ(timesLive(made.request.get()), checkLeavesTheLiveList(s) ? 0u : 1u);
    }
  }
}

// The check is called directly with a made-up error; no request is sent.
TEST_F(SharingAnswers, TransportFailuresAreToldByTheConnectionAndACancelledRunNotAtAll) {
  struct Case {
    ns::NetworkKind network;
    long code;
    const char* text;  // nullptr: nothing
  };
  // Without a connection the code does not matter: a time-out and a refused host read the same.
  // The time-out has its own text on cellular only; on WiFi it reads as an unreachable server. A
  // cancelled run stays silent even when offline.
  const Case cases[] = {
      {ns::NetworkKind::None, ns::NSURLErrorTimedOut, "网络连接失败"},
      {ns::NetworkKind::WiFi, ns::NSURLErrorTimedOut, "无法连接服务器"},
      {ns::NetworkKind::Cellular, ns::NSURLErrorTimedOut, "您的请求已超时"},
      {ns::NetworkKind::None, ns::NSURLErrorCannotConnectToHost, "网络连接失败"},
      {ns::NetworkKind::WiFi, ns::NSURLErrorCannotConnectToHost, "无法连接服务器"},
      {ns::NetworkKind::Cellular, ns::NSURLErrorNetworkConnectionLost, "无法连接服务器"},
      {ns::NetworkKind::WiFi, ns::NSURLErrorCancelled, nullptr},
      {ns::NetworkKind::None, ns::NSURLErrorCancelled, nullptr},
  };
  for (Subject s : kAllSubjects) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(subjectName(s)) + " " + std::to_string(c.code) + " " +
                   std::to_string(static_cast<int>(c.network)));
      performer().calls.clear();
      kit::Reachability::setDeviceNetwork(c.network);
      MadeRequest made = make(s);
      made.request->checkDataException_withResponse_withError(std::nullopt, nullptr, urlError(c.code));
      EXPECT_EQ(seen(), c.text ? Lines{failure(s, c.text)} : Lines{});
      EXPECT_EQ(timesLive(made.request.get()), checkLeavesTheLiveList(s) ? 0u : 1u);
      // The link checks leave their request on the shared manager's list, so it is taken off by
      // hand before the next pass.
      PXDRequestManager::sharedManager()->removeRequest(made.request.get());
    }
  }
  // No answer and no error (the runner's own offline answer): nothing.
  for (Subject s : kAllSubjects) {
    // The last case above left the device without a connection, so the silence expected here holds
    // offline too.
    performer().calls.clear();
    MadeRequest made = make(s);
    made.request->checkDataException_withResponse_withError(std::nullopt, nullptr, nullptr);
    EXPECT_TRUE(seen().empty()) << subjectName(s);
  }
}

// The server holds the call until the request's own time-out has passed on
// the virtual clock: 15 seconds for the link detail, 3 for the others.
TEST_F(SharingAnswers, ARequestHeldByTheServerTimesOutAfterItsOwnTimeOut) {
  // One subject for each time-out length, which also covers both ways of showing the failure.
  for (Subject s : {Subject::LinkDetail, Subject::PermissionWrite}) {
    SCOPED_TRACE(subjectName(s));
    performer().calls.clear();
    const SubjectRoute route = routeOf(s);
    auto hold = (route.accessControl ? korp() : vlsp()).hold(route.resource, route.method);
    MadeRequest made = make(s);
    const double timeout = s == Subject::LinkDetail ? 15 : 3;
    // The clock steps below are worked out from this value, so a different interval must stop the
    // test here.
    ASSERT_EQ(made.built.timeoutInterval(), timeout);
    PXDRequestOutcome outcome;
    bool done = false;
    made.request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
        made.built, std::nullopt, std::nullopt, [&](std::optional<ns::Data> d, ns::URLResponsePtr r, ns::ErrorPtr e) {
          // The time-out text appears only on cellular, so the connection is switched just before
          // the check reads it.
          kit::Reachability::setDeviceNetwork(ns::NetworkKind::Cellular);
          made.request->checkDataException_withResponse_withError(d, r, e);
          outcome = {d, r, e};
          // Queued behind whatever the check itself put on the main queue, so that work has run by
          // the time done is true.
          ns::DispatchQueue::main()->async([&] { done = true; });
        });
    // The clock may move only once the call is really held at the server.
    ASSERT_TRUE(hold.waitUntilHeld(1));
    // Stops half a second short, at 14.5 or 2.5 seconds; the next step of one second goes past the
    // limit, to 15.5 or 3.5.
    ns::Clock::advance(timeout - 0.5);
    ns::RunLoop::main().drain();
    EXPECT_FALSE(done) << "not before its time-out";
    ns::Clock::advance(1);
    waitFor([&] { return done; });
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code(), ns::NSURLErrorTimedOut);
    EXPECT_EQ(seen(), Lines{failure(s, "您的请求已超时")});
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    store().setSIsAvailableNetwork(true);
  }
}

// A second connection failure of a permission map within the second shows
// no second box; the store's notice is not used.
TEST_F(SharingAnswers, ThePermissionMapsShowOneNoticeBoxAtATime) {
  auto window = ui::Window::create();
  window->setRootViewController(std::make_shared<ui::ViewController>());
  window->makeKeyAndVisible();
  // Without the recording performer the box is really drawn, so its text is read from the window
  // and not from seen().
  PXDRequestTableCheck::setPerformer(nullptr);
  auto boxTexts = [&] { return noticeBoxTexts(*window); };
  auto failOnce = [&](Subject s) {
    MadeRequest made = make(s);
    made.request->checkDataException_withResponse_withError(std::nullopt, nullptr,
                                                            urlError(ns::NSURLErrorCannotConnectToHost));
    // Lets the main queue run, so a box the check asked for is on the window before it is looked
    // at.
    ns::RunLoop::main().drain();
  };
  failOnce(Subject::PermissionRead);
  EXPECT_EQ(boxTexts(), Lines{"无法连接服务器"});
  // A different class fails this time: the limit of one box is shared by the permission maps, not
  // kept per class.
  failOnce(Subject::OwnerWrite);
  EXPECT_EQ(boxTexts().size(), 1u) << "a second failure within the second shows nothing more";
  ns::Clock::advance(1.05);
  ns::RunLoop::main().drain();
  EXPECT_TRUE(boxTexts().empty());
  // Once the first box has gone, the next failure is shown again.
  failOnce(Subject::PermissionWrite);
  EXPECT_EQ(boxTexts(), Lines{"无法连接服务器"});
  EXPECT_TRUE(storeNotices().empty()) << "not the store's notice";
  ns::Clock::advance(1.05);
  ns::RunLoop::main().drain();
  window->setHidden(true);
}

// What the presentation throws does not leave the check: it ends there, and
// the permission maps still take the request off the live list.
TEST_F(SharingAnswers, NothingLeavesACheck) {
  // One override throws a standard exception and the other a plain int, so a check that caught
  // only std::exception would let the second one out.
  class ThrowingPerformer : public SharingRecordingPerformer {
   public:
    void showAlert(const ErrorAlert&, AlertBlock) override { throw std::runtime_error("no alert today"); }
    void handleWithLogoutWithoutClearCache() override { throw 42; }
  };
  PXDRequestTableCheck::setPerformer(std::make_shared<ThrowingPerformer>());
  for (Subject s : kAllSubjects) {
    // 403002 leads to the alert and 401031 to the sign-out, so each of the two throwing calls is
    // reached.
    for (long code : {403002L, 401031L}) {
      SCOPED_TRACE(std::string(subjectName(s)) + " " + std::to_string(code));
      const SubjectRoute route = routeOf(s);
      (route.accessControl ? korp() : vlsp()).answerError(route.resource, route.method, 403, code, kServerText);
      MadeRequest made = make(s);
      PXDRequestOutcome outcome = runToTheEnd(made.request, made.built);
      listAgain(made.request);
      EXPECT_NO_THROW(
          made.request->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error));
      EXPECT_EQ(timesLive(made.request.get()), checkLeavesTheLiveList(s) ? 0u : 1u);
    }
  }
}

}  // namespace
