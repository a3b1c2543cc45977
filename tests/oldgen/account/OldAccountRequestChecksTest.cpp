// Each old account request's own check on its own road against the strict
// old local Corvane: the failed answers that tell the members of the account
// requests' error mapping apart, as the user sees them and as the session
// ends.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "oldgen/requests/account/KMAgreeUserAgreementRequest.h"
#include "oldgen/requests/account/KMGetExtAppInfoRequest.h"
#include "oldgen/requests/account/KMGetOEMConfigRequest.h"
#include "oldgen/requests/account/KMGetVcodeRequest.h"
#include "oldgen/requests/account/KMLogoutAccountRequest.h"
#include "oldgen/requests/account/KMSecondSecurityDeviceCertifyRequest.h"
#include "platform/foundation/Clock.h"
#include "tests/oldgen/account/OldAccountRequestsFixture.h"

namespace {

using corvane::test::ServerRequest;
using corvane::test::ServerResponse;

// V, S, O, A and X of the mapping's members, and the branding section.
enum class Road { ImageCode, SecurityDevice, SignOut, TermsOfUse, OutsideApp, Branding };

// Resource and method name of one exchange, the pair by which the test server is told what to
// answer, drop or hold. Both pointers refer to string literals, so a Call can be copied and kept
// freely.
struct Call {
  const char* resource;
  const char* method;
};

// Must name the same pair that the road's request really puts on the wire. The tests script the
// server through this pair and send through the request class, so a mismatch would leave the
// scripted answer unused. SecurityDevice, for example, gives "/auth1" and
// "validatesecuritydevice".
Call callOf(Road road) {
  switch (road) {
    case Road::ImageCode:
      return {"/auth1", "getvcode"};
    case Road::SecurityDevice:
      return {"/auth1", "validatesecuritydevice"};
    case Road::SignOut:
      return {"/auth1", "logout"};
    case Road::TermsOfUse:
      return {"/user", "agreedtotermsofuse"};
    case Road::OutsideApp:
      return {"/auth1", "getextappinfo"};
    case Road::Branding:
      return {"/config", "getoemconfigbysection"};
  }
  // Reached only for a value outside the enumerators, since each of them returns inside the
  // switch. Both pointers are then null. A new road needs its own case above.
  return {};
}

class OldAccountRequestChecks : public OldAccountRequestsFixture {
 protected:
  // Sends the road's request as its caller does; returns once its
  // exchange and check have ended. `whileWaiting` runs on the main thread
  // meanwhile.
  void send(Road road, const std::optional<std::string>& flag, const std::function<void()>& whileWaiting = nullptr) {
    // Atomic because it is set from a caller thread or a completion while the main thread polls it
    // in waitFor.
    std::atomic<bool> done{false};
    std::thread caller;
    switch (road) {
      case Road::ImageCode: {
        auto request = KMGetVcodeRequest::initWithUUID("");
        request->setRequestFlag(flag);
        // The answer itself is ignored here: what counts is that the completion came, because the
        // mapping is judged later by what performer() recorded.
        request->sendAsyncRequestWithCompletion([&](std::optional<ns::Value>) { done = true; });
        break;
      }
      case Road::SecurityDevice:
        // This send blocks until its answer is there, so it gets a thread of its own and leaves
        // the main thread free for `whileWaiting`. The flag is not passed on: a row of this road
        // that sets one would change nothing.
        caller = std::thread([&] {
          KMSecondSecurityDeviceCertifyRequest::initWithParamsDic_withCertifyType(
              ns::Dictionary{{"account", kAccount}, {"key", "1"}}, "plvrk")
              ->sendRequestNativeSyncResult();
          done = true;
        });
        break;
      case Road::SignOut:
      case Road::TermsOfUse:
      case Road::Branding: {
        std::shared_ptr<KMBaseRequest> request;
        if (road == Road::SignOut)
          request = KMLogoutAccountRequest::init();
        else if (road == Road::TermsOfUse)
          request = KMAgreeUserAgreementRequest::init();
        else
          request = KMGetOEMConfigRequest::init();
        // The flag has to be on the request before the thread starts, since the check that the
        // thread calls may look at it.
        request->setRequestFlag(flag);
        // The request is captured by value, so the thread shares its ownership after the local
        // pointer of this block has gone. `done` is captured by reference, which the join below
        // allows.
        caller = std::thread([&done, request] {
          auto built = request->sendRequestNativeSync();
          RequestOutcome outcome = request->sendRequestAndWait(*built);
          // On these three roads the caller runs the check itself, and only for a failed outcome.
          // A successful answer therefore never reaches the mapping here.
          if (!outcome.isSuccess())
            request->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
          done = true;
        });
        break;
      }
      case Road::OutsideApp: {
        auto request = KMGetExtAppInfoRequest::init();
        request->setRequestFlag(flag);
        request->startWithCompletion([&] { done = true; });
        break;
      }
    }
    // Has to come before the join and the wait. In the time-out test this callback moves the clock
    // on while the server holds the request; called after the join, it would come too late to end
    // the exchange being waited for.
    if (whileWaiting) whileWaiting();
    // A caller thread of the test's own is joined; the runs of the other
    // roads end on their queues.
    if (caller.joinable())
      caller.join();
    else
      waitFor([&] { return done.load(); });
    // Runs what the check left for the main loop, so that the record is complete when the caller
    // compares it.
    ns::RunLoop::main().drain();
  }
};

struct AnswerCase {
  const char* name;
  Road road;
  // Read only when there is a body. The rows that drop the connection write 0 here, and it is
  // never sent.
  int status;
  const char* body;  // nullptr: the connection is dropped
  // The whole expected record, in order. An empty list is a demand too: the road has to stay
  // silent.
  std::vector<std::string> calls;
  bool signedIn = true;
  // Comes after signedIn in the aggregate, so a row that sets a flag must also write out signedIn,
  // as the "download" and "open" rows do with true.
  std::optional<std::string> flag = std::nullopt;
};

TEST_F(OldAccountRequestChecks, EachRequestMapsTheAnswersOfItsOwnMember) {
  // The 30 comes back in the text as "锁定后的30分钟内". Without the detail, or with a detail that lacks
  // the minutes, the text says "一小时内" instead.
  constexpr const char* kMinutes = R"({"errcode":401020,"errmsg":"x","detail":{"remainlockTime":30}})";
  // The same answer is told differently from road to road, so a row is read with its road. Code
  // 404027 is a plain notice for V, nothing for O, and for X a notice after
  // LogoutWithoutClearCache. A 500 without JSON gives a notice on V, S, A and OEM, and silence on
  // O and X.
  const AnswerCase cases[] = {
      // The image code: its own lock period, device and range texts, no
      // sign-out of its own, silent while nobody is signed in.
      {"V: 401020 with minutes", Road::ImageCode, 401, kMinutes,
       {"alert:提示|账号已被锁定，锁定后的30分钟内无法登录，请稍后重试|好"}},
      {"V: 401020 without detail", Road::ImageCode, 401, R"({"errcode":401020,"errmsg":"x"})",
       {"alert:提示|账号已被锁定，锁定后的一小时内无法登录，请稍后重试|好"}},
      {"V: 401020, detail without minutes", Road::ImageCode, 401, R"({"errcode":401020,"detail":{}})",
       {"alert:提示|账号已被锁定，锁定后的一小时内无法登录，请稍后重试|好"}},
      {"V: 401001 signed in", Road::ImageCode, 401, R"({"errcode":401001,"errmsg":"x"})",
       {"alert:提示|账户已失效或过期,请重新登录|好"}},
      {"V: 401001 signed out", Road::ImageCode, 401, R"({"errcode":401001,"errmsg":"x"})", {}, false},
      {"V: 401003", Road::ImageCode, 401, R"({"errcode":401003,"errmsg":"x"})", {"alert:提示|账号或密码不正确|好"}},
      {"V: 401009", Road::ImageCode, 401, R"({"errcode":401009,"errmsg":"x"})",
       {"InvalidDevice(nil)", "alert:提示|登录失败，本设备已被当前账号禁用|好"}},
      {"V: 401031", Road::ImageCode, 401, R"({"errcode":401031,"errmsg":"x"})",
       {"alert:提示|您受到IP网段限制，无法登录，\n请联系管理员|好"}},
      {"V: 404006 while downloading", Road::ImageCode, 404, R"({"errcode":404006,"errmsg":"gone"})", {}, true,
       std::string("download")},
      {"V: 404027", Road::ImageCode, 404, R"({"errcode":404027,"errmsg":"x"})", {"notice:服务器资源不足，无法访问|哭脸"}},
      {"V: 500 without JSON", Road::ImageCode, 500, "<html/>", {"notice:无法连接服务器|哭脸"}},
      // Only a 200 is the picture: one under 201 is told as another status.
      {"V: a picture under 201", Road::ImageCode, 201, R"({"uuid":"u-1","vcode":"eA=="})",
       {"notice:无法连接服务器|哭脸"}},
      // The security device: the server's words for the password notices.
      {"S: 401012", Road::SecurityDevice, 401, R"({"errcode":401012,"errmsg":"expired password"})",
       {"alert:提示|expired password|好"}},
      {"S: 401003", Road::SecurityDevice, 401, R"({"errcode":401003,"errmsg":"wrong"})", {"alert:提示|wrong|好"}},
      {"S: a code of no row", Road::SecurityDevice, 403, R"({"errcode":403047,"errmsg":"other"})",
       {"alert:提示|other|好"}},
      {"S: 500 without JSON", Road::SecurityDevice, 500, "<html/>", {"notice:无法连接服务器|哭脸"}},
      {"S: a result under 201", Road::SecurityDevice, 201, R"({"result":true})", {"notice:无法连接服务器|哭脸"}},
      // The sign-out: quiet where the session ends anyway.
      {"O: 400003", Road::SignOut, 400, R"({"errcode":400003,"errmsg":"x"})", {}},
      {"O: 401031", Road::SignOut, 401, R"({"errcode":401031,"errmsg":"x"})", {}},
      {"O: 404027", Road::SignOut, 404, R"({"errcode":404027,"errmsg":"x"})", {}},
      {"O: 500001", Road::SignOut, 500, R"({"errcode":500001,"errmsg":"x"})", {}},
      {"O: 500 without JSON", Road::SignOut, 500, "<html/>", {}},
      {"O: a dropped connection", Road::SignOut, 0, nullptr, {}},
      {"O: 404006 while downloading", Road::SignOut, 404, R"({"errcode":404006,"errmsg":"gone"})", {}, true,
       std::string("download")},
      {"O: 401009", Road::SignOut, 401, R"({"errcode":401009,"errmsg":"x"})",
       {"InvalidDevice(nil)", "alert:提示|本设备已被当前账号禁用，将退出登录|好"}},
      // The terms of use: the permission, comment and link codes.
      {"A: 403002", Road::TermsOfUse, 403, R"({"errcode":403002,"errmsg":"x"})",
       {"alert:提示|加载失败，您的访问权限不足|好"}},
      {"A: 403144", Road::TermsOfUse, 403, R"({"errcode":403144,"errmsg":"link 144"})", {"alert:提示|link 144|好"}},
      {"A: 403145", Road::TermsOfUse, 403, R"({"errcode":403145,"errmsg":"link 145"})", {"alert:提示|link 145|好"}},
      {"A: 404006 while downloading", Road::TermsOfUse, 404, R"({"errcode":404006,"errmsg":"gone"})",
       {"alert:提示|该文件或目录不存在|好"}, true, std::string("download")},
      {"A: 403171 has no row", Road::TermsOfUse, 403, R"({"errcode":403171,"errmsg":"frozen"})",
       {"alert:提示|frozen|好"}},
      {"A: 500001 has no row", Road::TermsOfUse, 500, R"({"errcode":500001,"errmsg":"inside"})",
       {"alert:提示|inside|好"}},
      {"A: 500 without JSON", Road::TermsOfUse, 500, "<html/>", {"notice:无法连接服务器|哭脸"}},
      // The outside web application: its short table.
      {"X: 401001", Road::OutsideApp, 401, R"({"errcode":401001,"errmsg":"x"})",
       {"IPDisabled", "alert:提示|账户已失效或过期,请重新登录|确定"}},
      {"X: 401051", Road::OutsideApp, 401, R"({"errcode":401051,"errmsg":"x"})",
       {"IPDisabled", "alert:提示|管理员已关闭身份证号登录，请重新登录|确定"}},
      {"X: 403171", Road::OutsideApp, 403, R"({"errcode":403171,"errmsg":"x"})",
       {"notice:无法执行上传操作，您的账号已被冻结|哭脸"}},
      {"X: 404027", Road::OutsideApp, 404, R"({"errcode":404027,"errmsg":"x"})",
       {"LogoutWithoutClearCache", "notice:服务器资源不足，无法访问|哭脸"}},
      {"X: a code of no row", Road::OutsideApp, 403, R"({"errcode":403001,"errmsg":"the server's words"})",
       {"alert:提示|跳转失败|确定"}},
      {"X: a dropped connection", Road::OutsideApp, 0, nullptr, {"alert:提示|跳转失败|确定"}},
      {"X: 500 without JSON", Road::OutsideApp, 500, "<html/>", {}},
      // The branding section: the common account rows with the permission
      // and link codes.
      {"OEM: 404006 while opening", Road::Branding, 404, R"({"errcode":404006,"errmsg":"gone"})",
       {"alert:提示|该文件或目录不存在|好"}, true, std::string("open")},
      {"OEM: 403002", Road::Branding, 403, R"({"errcode":403002,"errmsg":"x"})",
       {"alert:提示|加载失败，您的访问权限不足|好"}},
      {"OEM: 500 without JSON", Road::Branding, 500, "<html/>", {"notice:无法连接服务器|哭脸"}},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Call call = callOf(c.road);
    // Lifts the drop that an earlier row may have set. "O: a dropped connection" is followed by
    // more rows for the same resource and method, which need to get their answers.
    korp().clearFaults();
    if (c.body) {
      const std::string body = c.body;
      const int status = c.status;
      // Body and status are copied into the handler, so what the server keeps does not depend on
      // the loop's locals, which end with each row.
      korp().on(call.resource, call.method,
                [body, status](const ServerRequest&, ServerResponse& out) { out.text(body, "application/json", status); });
    } else {
      korp().dropConnections(call.resource, call.method);
    }
    // Puts each row online at the start, whatever the previous one left in the store. The dropped
    // and failed exchanges of this table all go through the same store.
    store().setSIsAvailableNetwork(true);
    // Cleared just before the send, so the comparison below sees this row's calls alone and not
    // those of the row before.
    performer().calls.clear();
    performer().signedIn = c.signedIn;
    send(c.road, c.flag);
    // Compares the complete list, so an extra call, a missing one or a changed order fails. For
    // "V: 401009" the InvalidDevice call has to come before the alert.
    EXPECT_EQ(performer().recorded(), c.calls);
  }
  performer().signedIn = true;
}

TEST_F(OldAccountRequestChecks, TheTermsOfUseAndBrandingChecksTakeTheRequestOffTheLiveList) {
  const std::shared_ptr<KMBaseRequest> requests[] = {KMAgreeUserAgreementRequest::init(), KMGetOEMConfigRequest::init()};
  for (const auto& request : requests) {
    SCOPED_TRACE(request->className());
    // Building alone puts these two requests on the live list, with nothing sent. The two asserts
    // fix that starting point; without them the last check could pass for a request that was never
    // listed.
    ASSERT_TRUE(request->sendRequestNativeSync());
    ASSERT_TRUE(listed(request));
    // As the screen hands it a failed exchange of its own.
    RequestOutcome outcome;
    // Only the error is filled in; data and response stay as a fresh outcome has them, which is
    // the shape of an exchange that got no answer.
    outcome.error = ns::Error::errorWithDomain_code_userInfo(ns::NSURLErrorDomain, -1004);
    // The check is called directly, with no exchange before it, so leaving the live list can only
    // be its doing.
    request->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
    EXPECT_FALSE(listed(request));
  }
}

struct TimeOutCase {
  const char* name;
  Road road;
  // Whether the device still has a network when the time runs out. It is switched off after the
  // request has reached the server, so it affects the telling and not the sending.
  bool reachable;
  std::vector<std::string> calls;
};

TEST_F(OldAccountRequestChecks, ATimeOutIsToldByEachMemberItsOwnWay) {
  // For V and S the network decides the words: "您的请求已超时" with one, "网络连接失败" without. O says
  // nothing, and X shows the same alert as for a dropped connection.
  const TimeOutCase cases[] = {
      {"V, reachable", Road::ImageCode, true, {"notice:您的请求已超时|哭脸"}},
      {"V, not reachable", Road::ImageCode, false, {"notice:网络连接失败|哭脸"}},
      {"S, reachable", Road::SecurityDevice, true, {"notice:您的请求已超时|哭脸"}},
      {"S, not reachable", Road::SecurityDevice, false, {"notice:网络连接失败|哭脸"}},
      {"O", Road::SignOut, true, {}},
      {"A", Road::TermsOfUse, true, {"notice:您的请求已超时|哭脸"}},
      {"X", Road::OutsideApp, true, {"alert:提示|跳转失败|确定"}},
  };
  for (const TimeOutCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Call call = callOf(c.road);
    store().setSIsAvailableNetwork(true);
    // The device network is shared by the whole process, and the row before may have set it to
    // None.
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    performer().calls.clear();
    // The hold has to stand before the send; otherwise the request could be answered before the
    // clock is moved.
    auto hold = korp().hold(call.resource, call.method);
    send(c.road, std::nullopt, [&] {
      // The clock may move only once the request is at the server, so that its waiting time is
      // already running. A failure here leaves the lambda alone: send still goes on to its wait.
      ASSERT_TRUE(hold.waitUntilHeld(1));
      if (!c.reachable) kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
      // The image code's limit plus half a second serves all the roads, so it must lie beyond the
      // time-out of each. A request that waits longer than this would not time out in this test.
      ns::Clock::advance(KMGetVcodeRequest::kTimeout + 0.5);
    });
    EXPECT_EQ(performer().recorded(), c.calls);
    // Lets go of the held exchange only after the comparison, so the server's side of it cannot
    // add to what this row recorded.
    hold.drop();
  }
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
}

}  // namespace
