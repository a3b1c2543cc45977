// The terms-of-use acceptance against the local server: the built request
// by server version, the "ok" the caller waits for, and the rows of the
// class's check that differ from the account requests' template.
#include <gtest/gtest.h>

#include "newgen/requests/account/PXDAgreeUserAgreementRequest.h"
#include "tests/newgen/certify/CertifyFixture.h"

namespace {

using TermsAcceptance = CertifyFixture;

// Gives a literal body the type of an outcome's data, so isAccepted can be tried without a server.
std::optional<ns::Data> bytes(const std::string& text) { return ns::Data(text.begin(), text.end()); }

TEST_F(TermsAcceptance, TheUserIdGoesOnlyToServersBefore607) {
  struct Version {
    const char* serverVersion;
    bool sendsUserId;
  };
  // Versions compare by number and not as text: 6.0.10 counts as newer than 6.0.7, although it
  // would sort before it as a string. 6.0.7 itself already belongs to the servers that get no user
  // id.
  const Version versions[] = {{"6.0.7", false}, {"6.0.10-20200101-1000", false}, {"6.0.6-20190901-900", true},
                              {"5.0.13-20170518-5877", true}};
  for (const Version& v : versions) {
    SCOPED_TRACE(v.serverVersion);
    // Both sides are given the version, the server that answers and the store of the client, so
    // they agree in each round.
    server().setServerVersion(v.serverVersion);
    store().setServerVersion(std::string(v.serverVersion));
    auto request = std::make_shared<PXDAgreeUserAgreementRequest>();
    auto built = request->sendRequestNativeSync();
    ASSERT_TRUE(built);
    EXPECT_EQ(built->HTTPMethod(), "POST");
    EXPECT_EQ(built->timeoutInterval(), 3);
    EXPECT_TRUE(built->allHTTPHeaderFields().empty());
    EXPECT_FALSE(built->HTTPBody());
    EXPECT_TRUE(isLive(request.get()));

    PXDRequestOutcome outcome = runAndCheck(request, *built);
    ASSERT_TRUE(outcome.isSuccess());
    // A successful outcome covers only the exchange; whether the terms were accepted is read from
    // the body.
    EXPECT_TRUE(PXDAgreeUserAgreementRequest::isAccepted(outcome.data));
    // The log is not cleared between rounds, so the newest entry is the one of this round.
    const auto in = korp().requestsFor("/user", "agreedtotermsofuse").back();
    EXPECT_EQ(in.queryValue("tokenid"), token());
    // Asks for the presence of the parameter, so an empty userid sent to a newer server would fail
    // too.
    EXPECT_EQ(in.hasQuery("userid"), v.sendsUserId);
    if (v.sendsUserId) {
      EXPECT_EQ(in.queryValue("userid"), aliceId());
    }
    EXPECT_TRUE(in.body.empty());
  }
  EXPECT_TRUE(performer_->calls.empty());
}

TEST_F(TermsAcceptance, OnlyTheExactTextOkAccepts) {
  struct Answer {
    const char* body;
    bool accepted;
  };
  // The value must be the string itself, with no other case, no trimming and no boolean in its
  // place, inside a JSON object. An errcode beside it does not count: the last row is accepted
  // despite its 401001.
  const Answer answers[] = {
      {R"({"result":"ok"})", true},   {R"({"result":"OK"})", false},
      {R"({"result":true})", false},  {R"({"result":"ok "})", false},
      {R"({})", false},               {R"(["ok"])", false},
      {"ok", false},                  {R"({"result":"ok","errcode":401001})", true},
  };
  for (const Answer& a : answers) {
    EXPECT_EQ(PXDAgreeUserAgreementRequest::isAccepted(bytes(a.body)), a.accepted) << a.body;
  }
  EXPECT_FALSE(PXDAgreeUserAgreementRequest::isAccepted(std::nullopt));
}

// The rows in which the terms acceptance's check differs from the template
// of the account requests, each from a refused acceptance.
TEST_F(TermsAcceptance, RefusalsShowTheClassesOwnMessages) {
  struct Refusal {
    long errcode;
    std::vector<std::string> calls;
  };
  // The two buttons that end a password offer, No before Yes; a plain alert has a single button.
  const std::string offer = "|否|是";
  // Each refusal arrives under status 403 with the text "refused", so the errcode alone picks the
  // row. Where "refused" appears in the expected alert, the server's text was shown.
  const Refusal refusals[] = {
      {401003, {"alert:提示|用户名或密码不正确|好"}},
      {401012, {"alert:登录失败|你的登录密码已失效，是否立即修改密码？" + offer}},
      {401013, {"alert:登录失败|您的密码安全系数过低，是否立即修改密码？" + offer}},
      {401017, {"alert:登录失败|无法使用初始密码，是否立即修改密码？" + offer}},
      {404006, {"alert:提示|该文件或目录不存在|好"}},
      {403002, {"alert:提示|加载失败，您的访问权限不足|好"}},
      {403142, {"alert:提示|加载失败，评论功能没有正常启用，请联系管理员|好"}},
      {403143, {"alert:提示|删除失败，评论功能没有正常启用，请联系管理员|好"}},
      {403173, {"alert:提示|无法执行权限配置，您没有该文件或文件夹的所有者权限|好"}},
      {403146, {"alert:提示|......|好"}},
      {403147, {"alert:提示|......|好"}},
      // As any other code: the server's text.
      {403171, {"alert:提示|refused|好"}},
      {500001, {"alert:提示|refused|好"}},
      {401009, {"InvalidDevice(nil)", "alert:提示|本设备已被当前账号禁用，将退出登录|好"}},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.errcode);
    performer_->calls.clear();
    korp().answerError("/user", "agreedtotermsofuse", 403, r.errcode, "refused");
    auto request = std::make_shared<PXDAgreeUserAgreementRequest>();
    PXDRequestOutcome outcome = runAndCheck(request, *request->sendRequestNativeSync());
    EXPECT_FALSE(PXDAgreeUserAgreementRequest::isAccepted(outcome.data));
    EXPECT_EQ(performer_->calls, r.calls);
    EXPECT_FALSE(isLive(request.get()));
  }
}

TEST_F(TermsAcceptance, YesOfThePasswordOfferOpensTheChangeNoOnlyCloses) {
  korp().answerError("/user", "agreedtotermsofuse", 403, 401013, "weak");
  // The index is the button's place in the alert: 0 is No, 1 is Yes. The refusal registered above
  // serves both rounds.
  for (std::size_t button : {0u, 1u}) {
    performer_->calls.clear();
    // Emptied so that the front block below belongs to this round's alert and not to the one
    // before.
    performer_->alertBlocks.clear();
    auto request = std::make_shared<PXDAgreeUserAgreementRequest>();
    runAndCheck(request, *request->sendRequestNativeSync());
    ASSERT_EQ(performer_->alertBlocks.size(), 1u);
    performer_->alertBlocks.front()(button);
    // Lets anything the button put on the main queue run before the calls are counted.
    ns::RunLoop::main().drain();
    // The alert is itself the first recorded call, so No leaves one and Yes makes two, with the
    // password change last.
    EXPECT_EQ(performer_->calls.size(), button == 1 ? 2u : 1u);
    if (button == 1) {
      EXPECT_EQ(performer_->calls.back(), "changePassword");
    }
  }
}

}  // namespace
