// The sign-in request's own check through the new store: the table chosen
// by the screen in front at the run, the request's messages, the code
// settings it empties, the return to the sign-in screen on the main queue,
// and the order of sign-out and alert. Reports go to a recording performer.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/requests/account/PXDSignInChecks.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/RunLoop.h"
#include "tests/common/PackageFixture.h"
#include "tests/common/errors/RecordingPerformer.h"
#include "tests/support/Bytes.h"

namespace {

using Lines = std::vector<std::string>;


// Stands for the sign-in request: only its name matters to the check.
class SignInLikeRequest : public PXDBaseRequest {
 public:
  std::string className() const override { return "PXDLoginRequest"; }
};

ns::URLResponsePtr status(long code) {
  return ns::HTTPURLResponse::initWithURL_statusCode_HTTPVersion_headerFields("http://127.0.0.1/v1/auth1?method=getnew",
                                                                             code, "HTTP/1.1", ns::Dictionary{});
}

class SignInCheckTest : public PackageFixture {
 protected:
  void SetUp() override {
    PackageFixture::SetUp();
    PXDRequestTableCheck::setPerformer(performer_);
    store().setAuthvcodeDic(ns::Dictionary{{"authway", "a***@example.com"}, {"sendinterval", 60}, {"isduplicatesended", true}});
  }
  void TearDown() override {
    ns::RunLoop::main().drain();
    PXDRequestTableCheck::setPerformer(nullptr);
    store().setAuthvcodeDic(std::nullopt);
    store().setIsLoginPage(false);
    PackageFixture::TearDown();
  }
  static PXDData& store() { return *PXDData::sharedInstance(); }

  ErrorDecision run(const std::string& body, long code, bool isSms = false) {
    return PXDSignInChecks::checkLoginRequest(*request_, bytes(body), status(code), nullptr,
                                              {isSms, [this] { ++returnsToSignIn_; }});
  }
  std::string codeSetting(const char* key) { return store().authvcodeDic()->get(key).stringValue(); }

  std::shared_ptr<RecordingPerformer> performer_ = std::make_shared<RecordingPerformer>();
  std::shared_ptr<SignInLikeRequest> request_ = std::make_shared<SignInLikeRequest>();
  int returnsToSignIn_ = 0;
};

TEST_F(SignInCheckTest, TheScreenInFrontAtTheRunChoosesTheRow) {
  store().setIsLoginPage(true);
  run("{\"errcode\":401003,\"errmsg\":\"bad\"}", 401);
  ns::RunLoop::main().drain();
  EXPECT_EQ(performer_->calls, Lines{"alert:提示|账号或密码不正确|好"});
  EXPECT_EQ(request_->errorMessage(), "bad");
  EXPECT_EQ(returnsToSignIn_, 0);
  EXPECT_EQ(codeSetting("authway"), "a***@example.com");

  store().setIsLoginPage(false);
  performer_->calls.clear();
  run("{\"errcode\":401003,\"errmsg\":\"bad\"}", 401);
  EXPECT_EQ(performer_->calls, Lines{"notice:验证失败，您的账号密码可能被修改，请返回登录重试|哭脸"});
  EXPECT_EQ(request_->errorMessage(), "验证失败，您的账号密码可能被修改，请返回登录重试");
  EXPECT_EQ(codeSetting("authway"), "");
  // The code screen is asked to go back from the main queue, not at once.
  EXPECT_EQ(returnsToSignIn_, 0);
  ns::RunLoop::main().drain();
  EXPECT_EQ(returnsToSignIn_, 1);
}

TEST_F(SignInCheckTest, TheResendIntervalIsEmptiedOnEveryRun) {
  struct Case {
    std::string body;
    long status;
  };
  const Case cases[] = {
      {"{\"result\":\"fine\"}", 200},       // no errcode, status 200: nothing
      {"<html>502</html>", 502},             // a failure page
      {"{\"errcode\":401006}", 401},         // a row
      {"{\"errcode\":401037}", 401},         // a quiet row (text-message code)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    store().setAuthvcodeDic(ns::Dictionary{{"authway", "x"}, {"sendinterval", 60}});
    run(c.body, c.status, true);
    EXPECT_EQ(codeSetting("sendinterval"), "");
    EXPECT_EQ(codeSetting("authway"), "x");
  }
  // Without code settings there is nothing to empty.
  store().setAuthvcodeDic(std::nullopt);
  run("{\"errcode\":401060}", 401);
  EXPECT_FALSE(store().authvcodeDic());
}

TEST_F(SignInCheckTest, AStatus200AnswerWithoutCodeLeavesTheMessageAndShowsNothing) {
  request_->setErrorMessage(std::string("earlier"));
  run("{\"userid\":\"u\"}", 200);
  ns::RunLoop::main().drain();
  EXPECT_TRUE(performer_->calls.empty());
  EXPECT_EQ(request_->errorMessage(), "earlier");
}

TEST_F(SignInCheckTest, DeviceSignOutsComeBeforeTheirAlertAndFillTheDeviceMessage) {
  store().setIsLoginPage(true);
  run("{\"errcode\":401009,\"errmsg\":\"x\"}", 401);
  EXPECT_EQ(performer_->calls, (Lines{"InvalidDevice(nil)", "alert:提示|登录失败，本设备已被当前账号禁用|好"}));
  EXPECT_EQ(request_->strDeviceMsg(), "登录失败，本设备已被当前账号禁用");

  performer_->calls.clear();
  run("{\"errcode\":401010}", 401);
  EXPECT_EQ(performer_->calls, (Lines{"InvalidDevice(erase)", "alert:提示|远程擦除数据成功，请重新登录|好"}));
  EXPECT_EQ(request_->strDeviceMsg(), "远程擦除数据成功，请重新登录");

  performer_->calls.clear();
  run("{\"errcode\":401036}", 401);
  EXPECT_EQ(performer_->calls, (Lines{"LogoutWithoutClearCache", "alert:提示|您所在的网络环境已改变，请重新登录|好"}));
}

TEST_F(SignInCheckTest, TheSignInLeavesTheLiveRequestListAlone) {
  auto manager = PXDRequestManager::sharedManager();
  manager->addRequest(request_);
  run("{\"errcode\":401006}", 401);
  bool live = false;
  for (const auto& r : manager->requests()) live = live || r.get() == request_.get();
  EXPECT_TRUE(live);
  manager->removeRequest(request_.get());
}

}  // namespace
