// The branding-section request against the local Corvane: what it sends,
// how the sign-in reads its answer (the agreement shown, skipped for a
// server without the method, or the failure shown by the request's check),
// its own alert texts, the live-request list, and its one-second notice box.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/views/MyDefineView.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/requests/account/PXDGetOEMConfigRequest.h"
#include "newgen/store/PXDData.h"
#include "newgen/store/PXDDataErrorPerformer.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kits/reachability/Reachability.h"
#include "tests/common/errors/RecordingPerformer.h"
#include "tests/newgen/checks/CheckTexts.h"
#include "tests/common/views/ViewFixture.h"
#include "tests/support/TestCorvane.h"

namespace {

using Lines = std::vector<std::string>;
using Agreement = PXDGetOEMConfigRequest::Agreement;


// Each test scripts the local server's reply with answer() or fail(), calls send(), and then looks
// at the step returned, at the lines in performer_ and, where it matters, at the live list. The
// store, the request manager and the check's performer are shared by the whole process, so SetUp
// fills them in anew and TearDown takes the performer and the requests away again.
class OEMConfigRequestTest : public testing::Test {
 protected:
  // Points the shared store at the local server's two ports, which are known only once the server
  // exists, so it is created first. The user and token ids set here are the ones the first test
  // finds in the query.
  void SetUp() override {
    ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    server_ = std::make_unique<corvane::test::TestCorvane>();
    auto store = PXDData::sharedInstance();
    store->setSIpAddress(std::string("127.0.0.1"));
    store->setSUseHttps(false);
    store->setSPortKORP(server_->korp().port());
    store->setSPortVLSPFORMAT(server_->vlsp().port());
    // Later than 6.0.7, so requests leave out "userid" unless a test sets an older version.
    store->setServerVersion(std::string("6.0.10-20200101-1000"));
    store->setSIsAvailableNetwork(true);
    auto manager = PXDRequestManager::sharedManager();
    manager->setUserID(std::string("u-4711"));
    manager->setTokenID(std::string("t-0815"));
    PXDRequestTableCheck::setPerformer(performer_);
  }
  // The order matters: work still queued on the main loop runs while the performer and the server
  // are in place, and the server goes last, after the remaining requests have been cancelled.
  void TearDown() override {
    ns::RunLoop::main().drain();
    PXDRequestTableCheck::setPerformer(nullptr);
    PXDRequestManager::sharedManager()->cancelAllRequests();
    server_.reset();
    ns::Bundle::setMainBundlePath("");
  }

  // Sends a fresh request and waits for what the sign-in goes on with.
  Agreement send() {
    // Kept in a member so that isLive() can ask about the request sent last; each send() replaces
    // the one before.
    request_ = PXDGetOEMConfigRequest::init();
    std::optional<Agreement> next;
    request_->sendWithCompletion([&](Agreement a) {
      // The result is set from a block queued on the main loop, not in the completion itself, so
      // runUntil() has to run that block before send() can return. The block refers to the local
      // variable next, which is why send() must not return earlier; the agreement is copied
      // because it has to outlast the completion.
      ns::DispatchQueue::main()->async([&, a] { next = a; });
    });
    ns::RunLoop::main().runUntil([&] { return next.has_value(); });
    return *next;
  }
  void answer(ns::Value value, int status = 200) {
    server_->korp().answerJSON("/config", "getoemconfigbysection", std::move(value), status);
  }
  // The status is 403 unless given, whatever the error code, so the cases below differ only in
  // "errcode".
  void fail(long errcode, const std::string& errmsg, int status = 403) {
    server_->korp().answerError("/config", "getoemconfigbysection", status, errcode, errmsg);
  }
  // Compares pointers, so another request of the same class on the list does not count.
  bool isLive() const {
    for (const auto& r : PXDRequestManager::sharedManager()->requests())
      if (r.get() == request_.get()) return true;
    return false;
  }

  std::unique_ptr<corvane::test::TestCorvane> server_;
  // GoogleTest builds a new fixture for each test, so the lines start out empty. Within one test
  // they add up, which is why a loop that compares the whole list clears them first.
  std::shared_ptr<RecordingPerformer> performer_ = std::make_shared<RecordingPerformer>();
  std::shared_ptr<PXDGetOEMConfigRequest> request_;
};

TEST_F(OEMConfigRequestTest, AsksForTheOneSectionWithTheSessionsIds) {
  answer(ns::Dictionary{{"autoPopUserAgreement", false}});
  send();
  auto got = server_->korp().lastRequest();
  ASSERT_TRUE(got);
  EXPECT_EQ(got->httpMethod, "POST");
  EXPECT_EQ(got->resource, "/config");
  EXPECT_EQ(got->apiMethod(), "getoemconfigbysection");
  EXPECT_EQ(got->queryValue("tokenid"), "t-0815");
  // A server later than 6.0.7 gets no "userid".
  EXPECT_FALSE(got->hasQuery("userid"));
  EXPECT_EQ(got->json, ns::Value(ns::Dictionary{{"section", "corvane"}}));

  // The version is changed on both sides, in the server and in the store the client keeps. 6.0.6
  // lies before the limit, so the same request now carries "userid".
  server_->setServerVersion("6.0.6-20190101-1");
  PXDData::sharedInstance()->setServerVersion(std::string("6.0.6-20190101-1"));
  send();
  got = server_->korp().lastRequest();
  EXPECT_EQ(got->queryValue("userid"), "u-4711");

  // This call hands back the built request, so that its time limit of 3 can be read. The manager
  // is emptied afterwards, so nothing of it is left for later.
  auto built = PXDGetOEMConfigRequest::init()->sendRequestNativeSync();
  ASSERT_TRUE(built);
  EXPECT_EQ(built->timeoutInterval(), 3);
  PXDRequestManager::sharedManager()->cancelAllRequests();
}

TEST_F(OEMConfigRequestTest, TheAnswerSaysWhetherTheAgreementPopsUp) {
  answer(ns::Dictionary{{"autoPopUserAgreement", true}, {"agreementText", "条款全文"}});
  Agreement shown = send();
  EXPECT_EQ(shown.step, Agreement::Step::Show);
  EXPECT_EQ(shown.text, "条款全文");

  // The text is the same as above, so only "autoPopUserAgreement" can make the difference between
  // Show and GoOn.
  answer(ns::Dictionary{{"autoPopUserAgreement", false}, {"agreementText", "条款全文"}});
  EXPECT_EQ(send().step, Agreement::Step::GoOn);

  // A 200 answer is read as it is, "errcode" or not, and never checked.
  answer(ns::Dictionary{{"errcode", 403002}, {"autoPopUserAgreement", true}, {"agreementText", "t"}});
  // The code 403002 would raise an alert if the check saw it, as the table of failures below
  // shows. The step Show and the empty list together prove that it didn't.
  EXPECT_EQ(send().step, Agreement::Step::Show);
  // Runs whatever is still queued, so that a late notice would be recorded before the list is
  // expected to be empty.
  ns::RunLoop::main().drain();
  EXPECT_TRUE(performer_->calls.empty());

  // Only a 200 is the branding: the same under 201 goes to the check, and
  // the sign-in stops there.
  answer(ns::Dictionary{{"autoPopUserAgreement", true}, {"agreementText", "t"}}, 201);
  EXPECT_EQ(send().step, Agreement::Step::Stop);
  ns::RunLoop::main().drain();
  EXPECT_EQ(performer_->calls, Lines{"notice:无法连接服务器|哭脸"});
}

TEST_F(OEMConfigRequestTest, AServerWithoutTheMethodSkipsTheAgreementSilently) {
  for (long code : {501002L, 400003L}) {
    SCOPED_TRACE(code);
    fail(code, "no such method", 404);
    EXPECT_EQ(send().step, Agreement::Step::GoOn);
    ns::RunLoop::main().drain();
    EXPECT_TRUE(performer_->calls.empty());
  }
}

TEST_F(OEMConfigRequestTest, OtherFailuresShowTheRequestsOwnTextsAndStop) {
  struct Case {
    long errcode;
    Lines calls;
  };
  // Three kinds of row: a text of the request's own, the server's 原话 passed on as it is, and, for
  // 401011 and 404027, a sign-out line that must come before the text.
  const Case cases[] = {
      {403002, {alert("加载失败，您的访问权限不足")}},
      {403142, {alert("加载失败，评论功能没有正常启用，请联系管理员")}},
      {403143, {alert("删除失败，评论功能没有正常启用，请联系管理员")}},
      {403146, {alert("......")}},
      {403147, {alert("......")}},
      {403173, {alert("无法执行权限配置，您没有该文件或文件夹的所有者权限")}},
      {403144, {alert("原话")}},
      {403145, {alert("原话")}},
      {403171, {alert("原话")}},
      {403172, {alert("原话")}},
      {500001, {alert("原话")}},
      {404006, {alert("该文件或目录不存在")}},
      {401003, {alert("用户名或密码不正确")}},
      {401011, {"LogoutWithoutClearCache", alert("当前设备无法登录，请使用绑定的设备登录或联系管理员")}},
      {404027, {"LogoutWithoutClearCache", "notice:服务器资源不足，无法访问|哭脸"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.errcode);
    performer_->calls.clear();
    fail(c.errcode, "原话");
    EXPECT_EQ(send().step, Agreement::Step::Stop);
    EXPECT_EQ(performer_->calls, c.calls);
    // The check takes the request off the live list on its way out.
    EXPECT_FALSE(isLive());
  }
  // 404006 is told even for a request that names a download.
  performer_->calls.clear();
  fail(404006, "原话");
  // Nothing is sent here. The flag has to be set before the check reads it, so the request is made
  // by hand and its check called directly with a body that holds only the code.
  request_ = PXDGetOEMConfigRequest::init();
  request_->setRequestFlag(std::string("download"));
  request_->checkDataException_withResponse_withError(
      ns::Data{'{', '"', 'e', 'r', 'r', 'c', 'o', 'd', 'e', '"', ':', '4', '0', '4', '0', '0', '6', '}'}, nullptr,
      nullptr);
  EXPECT_EQ(performer_->calls, Lines{alert("该文件或目录不存在")});
}

TEST_F(OEMConfigRequestTest, ThePasswordOffersOpenTheChangeScreenOnYes) {
  fail(401017, "x");
  send();
  ASSERT_EQ(performer_->alertBlocks.size(), 1u);
  EXPECT_EQ(performer_->calls, Lines{"alert:登录失败|无法使用初始密码，是否立即修改密码？|否|是"});
  // Buttons count from 0 in the order they are written, 否 and then 是, so 1 is the yes.
  performer_->alertBlocks[0](1);
  EXPECT_EQ(performer_->calls.back(), "changePassword");
}

TEST_F(OEMConfigRequestTest, ATransportFailureGoesToTheNoticeBoxAndStops) {
  // The server closes the connection without an answer, so there is neither a status nor an error
  // code, and the text must come from the transport failure.
  server_->korp().dropConnections("/config", "getoemconfigbysection");
  EXPECT_EQ(send().step, Agreement::Step::Stop);
  EXPECT_EQ(performer_->calls, Lines{"notice:无法连接服务器|哭脸"});
  EXPECT_FALSE(isLive());
}

// The box itself: one at a time, gone (and the flag cleared) after a second.
class OEMConfigNoticeBoxTest : public viewtest::ScreenTest {
 protected:
  // Lets the clock run well past the box's one second, so that its removal happens while the
  // window still exists. The flag lives in the shared store and would otherwise keep the next
  // test's box from showing.
  void TearDown() override {
    ns::Clock::advance(5);
    ns::RunLoop::main().drain();
    PXDData::sharedInstance()->setIsMyDefineViewAppeared(false);
    viewtest::ScreenTest::TearDown();
  }
  // Knows a box by its width alone, adding 1 for each subview of the window that has it. A
  // different subview of exactly that width would be counted too.
  std::size_t boxes() const {
    std::size_t n = 0;
    for (const auto& v : window->subviews()) n += v->frame().width() == MyDefineViewCore::kBoxWidth;
    return n;
  }
};

TEST_F(OEMConfigNoticeBoxTest, TwoFailuresInQuickSuccessionShowOneBox) {
  auto performer = PXDDataErrorPerformer::sharedPerformer();
  ErrorNotice n;
  n.text = "无法连接服务器";
  n.imageName = "哭脸";
  n.inNoticeBox = true;
  performer->showNoticeBox(n);
  ns::RunLoop::main().drain();
  EXPECT_EQ(boxes(), 1u);
  EXPECT_TRUE(PXDData::sharedInstance()->isMyDefineViewAppeared());

  // Half a second in, the first box is still up, so the second notice must not add another.
  ns::Clock::advance(0.5);
  ns::RunLoop::main().drain();
  performer->showNoticeBox(n);
  ns::RunLoop::main().drain();
  EXPECT_EQ(boxes(), 1u);

  // This makes 1.1 seconds since the first box and 0.6 since the second notice. The box must be
  // gone, so the second notice did not start its second anew.
  ns::Clock::advance(0.6);
  ns::RunLoop::main().drain();
  EXPECT_EQ(boxes(), 0u);
  EXPECT_FALSE(PXDData::sharedInstance()->isMyDefineViewAppeared());

  // With the flag cleared a new notice shows again, so the second one was held back only by the
  // box in front.
  performer->showNoticeBox(n);
  ns::RunLoop::main().drain();
  EXPECT_EQ(boxes(), 1u);
}

}  // namespace
