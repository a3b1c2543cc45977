// The URL rows: each scheme a URL may carry, opened into the running new
// generation, and what the user sees or what is kept for later.
#include <gtest/gtest.h>

#include <mutex>

#include "PXDController/PXD_LoginModule/PXDAuthorizedLoginView.h"
#include "platform/foundation/Log.h"
#include "platform/kits/analytics/Analytics.h"
#include "platform/kits/share/SharePackages.h"
#include "shell/TormellAccessProxyManager.h"
#include "tests/shell/urlentry/URLEntryFixture.h"

namespace urlentry {
namespace {

enum class Effect {
  HandOverView,  // the hand-over view lies over the window with the URL
  KeptForVPN,    // kept as the last sign-in hand-over, nothing shown
  ShareIn,       // the share-in screen shows the file
  Nothing,       // nothing shown, nothing kept, nothing refused
  Refused,       // nothing shown; the refusal is logged
  WeChat,        // taken by the WeChat package alone
  QQ,            // taken by the QQ package alone
};

struct Row {
  const char* name;
  std::string url;
  Effect effect;
};

class URLTableTest : public URLEntryFixture {
 protected:
  void SetUp() override {
    URLEntryFixture::SetUp();
    ns::setLogSink([this](const std::string& line) {
      std::lock_guard<std::mutex> lock(logMutex_);
      log_.push_back(line);
    });
  }
  void TearDown() override {
    ns::setLogSink({});
    URLEntryFixture::TearDown();
  }

  bool logged(const std::string& part) {
    std::lock_guard<std::mutex> lock(logMutex_);
    for (const auto& line : log_)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
  void clearLog() {
    std::lock_guard<std::mutex> lock(logMutex_);
    log_.clear();
  }

  // Takes back what a row left: the view, the kept URL, the share-in screen.
  void reset(AppDelegate& delegate) {
    if (auto view = PXDData::sharedInstance()->authorizedLoginView()) view->removeFromSuperview();
    PXDData::sharedInstance()->setAuthorizedLoginView(nullptr);
    PXDData::sharedInstance()->setIsThirdAppHandleOpenAuthorized(false);
    delegate.setThirdAppURL(std::nullopt);
    TormellAccessProxyManager::shareInstance()->setNetworkDetectStatus(0);
    auto screen = PXDshareFileUploadViewController::sharedManger();
    if (auto navigation = screen->navigationController(); navigation && navigation->presentingViewController())
      navigation->dismissViewControllerAnimated_completion(false, {});
    settle();
    screen->setSharedUrlAry(std::nullopt);
    clearLog();
  }

  std::mutex logMutex_;
  std::vector<std::string> log_;
};

std::shared_ptr<PXDAuthorizedLoginView> handOverViewOnTop(const AppDelegate& delegate) {
  auto subviews = delegate.window()->subviews();
  if (subviews.empty()) return nullptr;
  return std::dynamic_pointer_cast<PXDAuthorizedLoginView>(subviews.back());
}

TEST_F(URLTableTest, EachSchemeTakesItsRow) {
  auto delegate = launch(true);
  ASSERT_TRUE(delegate);
  PXDData::sharedInstance()->setBackScheme("callerapp");
  auto& packages = kit::SharePackages::shared();
  packages.registerApp(kit::SharePackage::WeChat, kWeChatKey);
  packages.registerApp(kit::SharePackage::QQ, kQQKey);
  kit::Analytics::shared().startWithAppKey("stats-key");
  const std::string inboxFile = putFile(inbox(), "report.pdf");
  const std::string session = "?ip=127.0.0.1&korpport=9999&vlspport=9124&userid=u1&tokenid=t1";

  const std::vector<Row> rows{
      {"the authentication application", std::string(kCertifyScheme) + "://loginCorvane" + session,
       Effect::HandOverView},
      {"the build's back scheme, a sign-in return", std::string(kBackScheme) + "://open?ticket=tk1",
       Effect::HandOverView},
      {"the product's scheme", "Corvane://loginCorvane" + session, Effect::KeptForVPN},
      {"the calling application's back scheme", "callerapp://loginCorvane" + session, Effect::KeptForVPN},
      {"the education edition's scheme", "nordvaleedu-Corvane://open?ticket=tk2", Effect::HandOverView},
      {"WeChat's callback", std::string(kWeChatKey) + "://platformId=wechat", Effect::WeChat},
      {"QQ's callback", std::string("tencent") + kQQKey + "://qzapp/mqzone/0", Effect::QQ},
      {"Weibo's callback", std::string("wb") + kWeiboKey + "://response?x=1", Effect::Nothing},
      {"DingTalk's callback", std::string(kDingTalkScheme) + "://share?x=1", Effect::Nothing},
      {"the cloud edition's QQ callback", std::string("tencent") + kCloudQQ + "://share", Effect::Nothing},
      {"the cloud edition's WeChat callback", std::string(kCloudWeChat) + "://share", Effect::Nothing},
      {"the cloud edition's Weibo callback", std::string("wb") + kCloudWeibo + "://response", Effect::Nothing},
      {"WeCom's sign-in callback", "wwauth5a6b7c8d000002://auth?code=1", Effect::Nothing},
      {"the analytics package (cloud)", std::string(kAnalyticsCloud) + "://debug", Effect::Nothing},
      {"the analytics package (others)", std::string(kAnalyticsOther) + "://debug", Effect::Nothing},
      {"a file opened in", inboxFile, Effect::ShareIn},
      {"the share scheme with another host", "CorvaneOpenUrl://Other/report.pdf", Effect::Refused},
      {"an unknown application's URL", "someapp://document/1", Effect::Refused},
  };

  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    reset(*delegate);
    const auto weChatBefore = packages.handledURLs(kit::SharePackage::WeChat).size();
    const auto qqBefore = packages.handledURLs(kit::SharePackage::QQ).size();
    open(row.url);
    const auto weChat = packages.handledURLs(kit::SharePackage::WeChat);
    const auto qq = packages.handledURLs(kit::SharePackage::QQ);
    EXPECT_EQ(weChat.size() - weChatBefore, row.effect == Effect::WeChat ? 1u : 0u);
    EXPECT_EQ(qq.size() - qqBefore, row.effect == Effect::QQ ? 1u : 0u);
    if (row.effect == Effect::WeChat) {
      EXPECT_EQ(weChat.back(), row.url);
    }
    if (row.effect == Effect::QQ) {
      EXPECT_EQ(qq.back(), row.url);
    }
    // The analytics package sees every URL.
    ASSERT_FALSE(kit::Analytics::shared().handledURLs().empty());
    EXPECT_EQ(kit::Analytics::shared().handledURLs().back(), row.url);
    auto view = handOverViewOnTop(*delegate);
    auto shareIn = presentedShareInScreen(*delegate);
    switch (row.effect) {
      case Effect::HandOverView:
        ASSERT_TRUE(view);
        EXPECT_EQ(PXDData::sharedInstance()->authorizedLoginView(), view);
        ASSERT_TRUE(view->recieveURL());
        EXPECT_EQ(view->recieveURL()->absoluteString(), row.url);
        EXPECT_TRUE(PXDData::sharedInstance()->isThirdAppHandleOpenAuthorized());
        EXPECT_FALSE(delegate->thirdAppURL());
        EXPECT_FALSE(shareIn);
        break;
      case Effect::KeptForVPN:
        EXPECT_EQ(delegate->thirdAppURL(), std::optional<std::string>(row.url));
        EXPECT_EQ(TormellAccessProxyManager::shareInstance()->networkDetectStatus(), 1) << "the detection started";
        EXPECT_FALSE(view);
        EXPECT_FALSE(shareIn);
        break;
      case Effect::ShareIn:
        ASSERT_TRUE(shareIn);
        EXPECT_EQ(shareIn->sharedUrlAry(), std::optional<std::vector<std::string>>({row.url}));
        EXPECT_FALSE(view);
        break;
      case Effect::Nothing:
      case Effect::Refused:
      case Effect::WeChat:
      case Effect::QQ:
        EXPECT_FALSE(view);
        EXPECT_FALSE(shareIn);
        EXPECT_FALSE(delegate->thirdAppURL());
        EXPECT_FALSE(PXDData::sharedInstance()->isThirdAppHandleOpenAuthorized());
        EXPECT_EQ(TormellAccessProxyManager::shareInstance()->networkDetectStatus(), 0);
        EXPECT_EQ(logged("refused"), row.effect == Effect::Refused);
        break;
    }
  }
}

// The accepted forms of a returned sign-in, and the one that the build's
// fixed server completes.
TEST_F(URLTableTest, UnitCertificationAcceptsItsFormsAndIgnoresTheRest) {
  auto delegate = launch(false);
  ASSERT_TRUE(delegate);
  struct Case {
    const char* name;
    std::optional<std::string> storeBackScheme;
    std::string url;
    bool accepted;
  };
  const std::vector<Case> cases{
      {"open? under any scheme", std::nullopt, "elsewhere://open?ticket=1", true},
      {"?& under any scheme", std::nullopt, "elsewhere://x?&ticket=1", true},
      {"the store's back scheme without a form", "elsewhere", "elsewhere://plain", true},
      {"a ticket form", std::nullopt, "elsewhere://p?abc", true},
      {"none of the forms", std::nullopt, "elsewhere://plain?x=1", false},
      {"another scheme than the store's", "mine", "elsewhere://plain", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (auto view = PXDData::sharedInstance()->authorizedLoginView()) view->removeFromSuperview();
    PXDData::sharedInstance()->setAuthorizedLoginView(nullptr);
    PXDData::sharedInstance()->setBackScheme(c.storeBackScheme);
    delegate->newVersionCheckUnitCertify(c.url);
    auto view = handOverViewOnTop(*delegate);
    EXPECT_EQ(bool(view), c.accepted);
    if (view) {
      EXPECT_EQ(view->recieveURL()->absoluteString(), c.url);
    }
  }
}

class AppVerificationTest : public URLTableTest {
 protected:
  ns::Dictionary oem() const override {
    ns::Dictionary oem = URLTableTest::oem();
    oem.set("ThirdpartMessage",
            ns::Dictionary{{"AppVerification",
                            ns::Dictionary{{"IsAppVerification", false},
                                           {"AppVerificationMessage",
                                            ns::Dictionary{{"defaultMessage", ns::Dictionary{{"ip", "127.0.0.1"},
                                                                                            {"korpport", "9999"},
                                                                                            {"vlspport", "9124"}}}}}}}});
    return oem;
  }
};

TEST_F(AppVerificationTest, ATicketIsRedeemedAtTheBuildsServerAndCannotNameAnother) {
  auto delegate = launch(false);
  ASSERT_TRUE(delegate);
  struct Case {
    std::string url;
    std::string expected;
  };
  const std::vector<Case> cases{
      {std::string(kBackScheme) + "://p?T0K3N",
       std::string(kBackScheme) + "://p?token=T0K3N&ip=127.0.0.1&korpport=9999&vlspport=9124"},
      {std::string(kBackScheme) + "://p?T1&ip=10.9.8.7&korpport=1",
       std::string(kBackScheme) + "://p?token=T1%26ip%3D10.9.8.7%26korpport%3D1&ip=127.0.0.1&korpport=9999&vlspport=9124"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    open(c.url);
    auto view = handOverViewOnTop(*delegate);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->recieveURL()->absoluteString(), c.expected);
    auto query = ns::URLComponents::componentsWithString(c.expected)->queryItems().value_or(std::vector<ns::URLQueryItem>{});
    int ipCount = 0;
    for (const auto& item : query) ipCount += item.name == "ip";
    EXPECT_EQ(ipCount, 1);
  }
}

TEST_F(URLTableTest, ASecondHandOverReplacesTheFirstView) {
  auto delegate = launch(false);
  ASSERT_TRUE(delegate);
  open(std::string(kBackScheme) + "://open?ticket=first");
  auto first = handOverViewOnTop(*delegate);
  ASSERT_TRUE(first);
  open(std::string(kBackScheme) + "://open?ticket=second");
  auto second = handOverViewOnTop(*delegate);
  ASSERT_TRUE(second);
  EXPECT_NE(first, second);
  EXPECT_FALSE(first->superview()) << "the stale view would surface once the new one is done";
  EXPECT_EQ(PXDData::sharedInstance()->authorizedLoginView(), second);
}

TEST_F(URLTableTest, AFileOpenedInAtStartUpIsHandedOverOnceTheFirstScreenIsUp) {
  const std::string file = putFile(inbox(), "at-start.pdf");
  auto delegate = launch(true, ns::Dictionary{{ui::UIApplicationLaunchOptionsURLKey, file}});
  ASSERT_TRUE(delegate);
  EXPECT_EQ(delegate->thirdAppHandleOpenURL(), std::optional<std::string>(file)) << "kept while launching";
  auto shown = presentedShareInScreen(*delegate);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->sharedUrlAry(), std::optional<std::vector<std::string>>({file}));
}

TEST_F(URLTableTest, WhileLaunchingOnlyTheLastURLIsKept) {
  auto delegate = launch(true);
  ASSERT_TRUE(delegate);
  delegate->setIsLaunching(true);
  open(putFile(inbox(), "first.pdf"));
  const std::string second = std::string(kBackScheme) + "://open?ticket=late";
  open(second);
  EXPECT_EQ(delegate->thirdAppHandleOpenURL(), std::optional<std::string>(second));
  EXPECT_FALSE(handOverViewOnTop(*delegate));
  EXPECT_FALSE(presentedShareInScreen(*delegate));
}

TEST_F(URLTableTest, OpeningCallbacksAnswerAndTheActivityHandlerGetsNothing) {
  auto delegate = launch(true);
  ASSERT_TRUE(delegate);
  auto& app = ui::Application::sharedApplication();
  EXPECT_TRUE(delegate->application_handleOpenURL(app, "someapp://x"));
  EXPECT_TRUE(delegate->application_openURL_options(app, "someapp://x", {}));
  // The older form answers what the analytics package answers (the launch
  // has started it).
  ASSERT_TRUE(kit::Analytics::shared().isStarted());
  const auto before = kit::Analytics::shared().handledURLs().size();
  EXPECT_TRUE(delegate->application_openURL_sourceApplication_annotation(app, "someapp://y", "com.other", {}));
  ASSERT_EQ(kit::Analytics::shared().handledURLs().size(), before + 1);
  EXPECT_EQ(kit::Analytics::shared().handledURLs().back(), "someapp://y");
  int calls = 0;
  std::size_t objects = 99;
  EXPECT_TRUE(delegate->application_continueUserActivity_restorationHandler(
      app, ui::UserActivity{"browsing", "https://127.0.0.1/x", {}},
      [&](const std::vector<std::shared_ptr<void>>& list) {
        ++calls;
        objects = list.size();
      }));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(objects, 0u);
}

}  // namespace
}  // namespace urlentry
