// The common check on screen, through the new store: what it shows is
// queued on the main queue in the order sign-out, alert built, alert shown,
// also when the check runs on the main thread; 401001 goes by the sign-in
// flag as it stood before its own sign-out, on any thread; transport
// failures share one one-second notice box.
#include <gtest/gtest.h>

#include <thread>

#include "common/views/MyDefineView.h"
#include "common/views/PXDSingleAlertView.h"
#include "newgen/requests/metadata/PXDGetEnableWaterMarkRequest.h"
#include "newgen/requests/metadata/PXDGetWaterMarkRequest.h"
#include "newgen/requests/metadata/PXDServerTimeRequest.h"
#include "newgen/store/PXDDataErrorPerformer.h"
#include "platform/foundation/Clock.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ListAutomation.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"
#include "tests/newgen/metadata/MetadataFixture.h"

namespace {

class CommonCheckOnScreen : public MetadataFixture {
 protected:
  void SetUp() override {
    MetadataFixture::SetUp();
    window_ = ui::Window::create();
    window_->setRootViewController(std::make_shared<ui::ViewController>());
    window_->makeKeyAndVisible();
    // The store's own performer, with sign-outs that only note what was on
    // screen when their main-queue work ran.
    PXDRequestTableCheck::setPerformer(nullptr);
    PXDDataErrorPerformer::sharedPerformer()->setSignOutRoads([this](SignOutKind) {
      ns::DispatchQueue::main()->async([this] { seenAtSignOut_.push_back(onScreen()); });
    });
    store().setSFlagIsLogin(true);
  }
  void TearDown() override {
    ns::RunLoop::main().drain();
    ns::Clock::advance(5);
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
    PXDSingleAlertView::sharedAlertView()->setAlert(nullptr);
    PXDDataErrorPerformer::sharedPerformer()->setSignOutRoads([](SignOutKind) {});
    store().setIsMyDefineViewAppeared(false);
    store().setSFlagIsLogin(false);
    if (window_) window_->setHidden(true);
    MetadataFixture::TearDown();
  }

  // "alert:<message>" when an alert is up, else "nothing".
  static std::string onScreen() {
    auto alert = PXDSingleAlertView::sharedAlertView()->alert();
    if (alert && alert->isVisible()) return "alert:" + alert->message().value_or("");
    return "nothing";
  }
  std::vector<std::string> boxTexts() const {
    std::vector<std::string> texts;
    for (const auto& v : window_->subviews()) {
      if (v->frame().width() != MyDefineViewCore::kBoxWidth) continue;
      for (const auto& s : v->subviews())
        if (auto label = std::dynamic_pointer_cast<ui::Label>(s)) texts.push_back(label->text());
    }
    return texts;
  }
  // Runs the request's check on a thread of its own, as a completion on the
  // request queue does, and waits for it (not for the main queue).
  static void checkOnWorker(const std::shared_ptr<PXDBaseRequest>& request, std::optional<ns::Data> data,
                            ns::URLResponsePtr response, ns::ErrorPtr error = nullptr) {
    std::thread worker([&] { request->checkDataException_withResponse_withError(data, response, error); });
    worker.join();
  }

  std::shared_ptr<ui::Window> window_;
  std::vector<std::string> seenAtSignOut_;
};

TEST_F(CommonCheckOnScreen, TheSignOutRunsBeforeTheAlertIsBuiltAndTheAlertBeforeItIsShown) {
  struct Case {
    long long code;
    std::string message;
  } cases[] = {
      {401031, "您受到IP网段限制，无法继续登录，\n请联系管理员"},
      {401011, "当前设备无法登录，请使用绑定的设备登录或联系管理员"},
      {401036, "您所在的网络环境已改变，请重新登录"},
      // The sign-out of the row itself, before the raise.
      {401033, "管理员已禁止此类客户端登录"},
  };
  for (const Case& c : cases) {
    for (bool onMainThread : {false, true}) {
      SCOPED_TRACE(std::to_string(c.code) + (onMainThread ? " on the main thread" : " on a worker"));
      seenAtSignOut_.clear();
      PXDSingleAlertView::sharedAlertView()->setAlert(nullptr);
      auto request = PXDServerTimeRequest::init();
      request->sendRequestNativeSync();
      if (onMainThread) {
        request->checkDataException_withResponse_withError(errorBody(c.code), status(401), nullptr);
      } else {
        checkOnWorker(request, errorBody(c.code), status(401));
      }
      EXPECT_FALSE(isLive(request.get()));
      // Nothing is on screen before the main queue runs.
      EXPECT_EQ(onScreen(), "nothing");
      ns::RunLoop::main().drain();
      EXPECT_EQ(seenAtSignOut_, std::vector<std::string>{"nothing"});
      EXPECT_EQ(onScreen(), "alert:" + c.message);
      EXPECT_EQ(ui::ListAutomation::alertButtonTitles(), std::vector<std::string>{"好"});
      ui::ListAutomation::pickAlertButton("好");
      EXPECT_EQ(onScreen(), "nothing");
    }
  }
}

// The row's sign-out only queues its work; when the main queue has already
// run it by the time the flag would be read, the test still goes by the flag
// as it stood before.
TEST_F(CommonCheckOnScreen, TheExpiredSessionGoesByTheFlagAsItStoodBeforeItsOwnSignOut) {
  for (bool signedIn : {true, false}) {
    SCOPED_TRACE(signedIn ? "signed in" : "signed out");
    PXDSingleAlertView::sharedAlertView()->setAlert(nullptr);
    store().setSFlagIsLogin(signedIn);
    PXDDataErrorPerformer::sharedPerformer()->setSignOutRoads(
        [this](SignOutKind) { store().setSFlagIsLogin(false); });
    auto request = PXDServerTimeRequest::init();
    checkOnWorker(request, errorBody(401001), status(401));
    ns::RunLoop::main().drain();
    EXPECT_EQ(onScreen(), signedIn ? "alert:账户已失效或过期,请重新登录" : "nothing");
    EXPECT_EQ(request->errorMessage(), signedIn ? "账户已失效或过期,请重新登录" : kServerText);
  }
}

TEST_F(CommonCheckOnScreen, ACheckOnTheMainThreadShowsItsAlertAfterItHasReturned) {
  auto request = PXDServerTimeRequest::init();
  request->checkDataException_withResponse_withError(errorBody(403002), status(403), nullptr);
  EXPECT_EQ(onScreen(), "nothing");
  EXPECT_FALSE(PXDSingleAlertView::sharedAlertView()->alert()) << "not even built yet";
  ns::RunLoop::main().drain();
  EXPECT_EQ(onScreen(), "alert:加载失败，您的访问权限不足");
  EXPECT_EQ(PXDSingleAlertView::sharedAlertView()->alert()->title(), "提示");
}

TEST_F(CommonCheckOnScreen, ThreeTransportFailuresWithinOneSecondShowOneBox) {
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::Cellular);
  auto failOnce = [&] {
    checkOnWorker(PXDServerTimeRequest::init(), std::nullopt, nullptr, urlError(ns::NSURLErrorTimedOut));
    ns::RunLoop::main().drain();
  };
  failOnce();
  EXPECT_EQ(boxTexts(), std::vector<std::string>{"您的请求已超时"});
  EXPECT_TRUE(store().isMyDefineViewAppeared());
  ns::Clock::advance(0.4);
  failOnce();
  ns::Clock::advance(0.4);
  failOnce();
  EXPECT_EQ(boxTexts().size(), 1u) << "the later failures within the second show nothing more";
  EXPECT_TRUE(storeNotices().empty()) << "the box, not the store's notice";
  EXPECT_EQ(onScreen(), "nothing");

  ns::Clock::advance(0.25);
  ns::RunLoop::main().drain();
  EXPECT_TRUE(boxTexts().empty());
  EXPECT_FALSE(store().isMyDefineViewAppeared());
  failOnce();
  EXPECT_EQ(boxTexts().size(), 1u) << "a failure after the box has gone shows a new one";
}

// The watermark switch and the settings read share the one box too.
TEST_F(CommonCheckOnScreen, TheWatermarkRequestsTwoTransportFailuresWithinOneSecondShowOneBox) {
  for (std::shared_ptr<PXDBaseRequest> request :
       {std::shared_ptr<PXDBaseRequest>(PXDGetEnableWaterMarkRequest::init()),
        std::shared_ptr<PXDBaseRequest>(PXDGetWaterMarkRequest::initWithGNS_isFolder("gns://A", false))}) {
    SCOPED_TRACE(request->className());
    checkOnWorker(request, std::nullopt, nullptr, urlError(ns::NSURLErrorCannotConnectToHost));
    ns::RunLoop::main().drain();
    ns::Clock::advance(0.5);
    checkOnWorker(request, std::nullopt, nullptr, urlError(ns::NSURLErrorCannotConnectToHost));
    ns::RunLoop::main().drain();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"无法连接服务器"});
    EXPECT_TRUE(storeNotices().empty());
    ns::Clock::advance(0.75);
    ns::RunLoop::main().drain();
    EXPECT_TRUE(boxTexts().empty()) << "gone after its second";
  }
}

// A frozen account is the store's notice: a box that is up takes the new
// text instead of a second one opening.
TEST_F(CommonCheckOnScreen, FrozenAccountsAreTheStoresNotice) {
  checkOnWorker(PXDServerTimeRequest::init(), errorBody(403171), status(403));
  checkOnWorker(PXDServerTimeRequest::init(), errorBody(404027), status(404));
  EXPECT_EQ(storeNotices(), (std::vector<std::string>{"无法执行上传操作，您的账号已被冻结|哭脸",
                                                      "服务器资源不足，无法访问|哭脸"}));
  EXPECT_EQ(onScreen(), "nothing");
  EXPECT_EQ(seenAtSignOut_, std::vector<std::string>{"nothing"});
}

}  // namespace
