#include "shell/AppDelegate.h"

#include <utility>

#include "common/views/MyDefineView.h"
#include "common/views/PXDSingleAlertView.h"
#include "common/helpers/PXUtility.h"
#include "common/views/SingleAlertView.h"
#include "common/errors/TextPlaceholders.h"
#include "common/helpers/PackageConfig.h"
#include "common/preview/PackagePages.h"
#include "common/views/openSplitViewController.h"
#include "common/router/ModuleRouter.h"
#include "PXDController/PXD_LoginModule/PXDPXCLoginWebViewController.h"
#include "PXDController/PXD_MainModule/PXDDetailBackgroundViewController.h"
#include "PXDController/PXD_MainModule/PXDTabBarController.h"
#include "PXDController/PXD_PersonalModule/GuidePage/PXDGuidePageViewController.h"
#include "oldgen/screens/settings/GuidePageViewController.h"
#include "PXDController/PXD_ShareModule/PXD_InternalLinkModule/PXDAutoCatchLinkAlert.h"
#include "PXDController/PXD_MainModule/PXDyvDetailNavigationController.h"
#include "newgen/store/PXDData.h"
#include "oldgen/request/KMRequestManager.h"
#include "oldgen/screens/login/KMLoginController.h"
#include "oldgen/screens/login/PXCLoginWebViewController.h"
#include "oldgen/screens/main/KMDetailBackgroundViewController.h"
#include "oldgen/screens/main/KMTabBarController.h"
#include "oldgen/screens/main/yvDetailNavigationController.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/URLSession.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/analytics/Analytics.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/kits/share/SharePackages.h"
#include "platform/localauth/Context.h"
#include "platform/media/AudioPlayer.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/security/Trust.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/Screen.h"
#include "shell/AppWindow.h"
#include "shell/LaunchPlaceholder.h"
#include "shell/TormellAccessProxyManager.h"
#include "shell/URLEntrySchemes.h"

namespace {

// The probe's session delegate: a server's certificate chain is believed
// only when the platform's standard evaluation passes.
class ProbeSessionDelegate : public ns::URLSessionDelegate {
 public:
  void URLSession_didReceiveChallenge_completionHandler(const std::shared_ptr<ns::URLSession>&,
                                                        const ns::URLAuthenticationChallenge& challenge,
                                                        ns::ChallengeCompletionHandler completionHandler) override {
    const ns::URLProtectionSpace& space = challenge.protectionSpace();
    if (space.authenticationMethod() != ns::NSURLAuthenticationMethodServerTrust) {
      completionHandler(ns::NSURLSessionAuthChallengePerformDefaultHandling, nullptr);
      return;
    }
    const auto& trust = space.serverTrust();
    if (trust && trust->evaluate().proceed())
      completionHandler(ns::NSURLSessionAuthChallengeUseCredential, ns::URLCredential::credentialForTrust(trust));
    else
      completionHandler(ns::NSURLSessionAuthChallengeCancelAuthenticationChallenge, nullptr);
  }
};

bool systemIsAtLeast(std::int64_t major) {
  return ns::integerValueOfText(ns::DeviceSettings::current().systemVersion) >= major;
}

std::shared_ptr<AppDelegate> runningAppDelegate() {
  return std::dynamic_pointer_cast<AppDelegate>(ui::Application::sharedApplication().delegate());
}

[[maybe_unused]] const bool registered =
    (ui::registerApplicationDelegateClass("AppDelegate", [] { return std::make_shared<AppDelegate>(); }), true);

// A key of the package's OEM configuration; Nil when it is missing.
ns::Value oemConfigValue(std::string_view key) {
  return ns::Value(packagePropertyList(kOEMConfigName).value_or(ns::Dictionary{}))[key];
}

// How either generation's first-screen choice begins: the status bar shows
// and both stores take the fixed-time sign-out settings and the app-jump
// flags (the old generation's choice sets them in both stores, the new one's
// in its own). Returns the app-jump settings.
ns::Value beginFirstScreenChoice(bool intoBothStores) {
  ui::Application::sharedApplication().setStatusBarHidden(false);
  auto store = PXDData::sharedInstance();
  auto oldStore = KMData::sharedInstance();
  const ns::Value fixTime = oemConfigValue("FixTimeExitMessage")["FixTimeExitThirdAuthType"];
  const auto fixTimeDic = fixTime.isDictionary() ? std::optional(fixTime.dictionary()) : std::nullopt;
  store->setCustomerFixTimeExitDic(fixTimeDic);
  oldStore->setCustomerFixTimeExitDic(fixTimeDic);
  const ns::Value appJump = oemConfigValue("UnitCertifyMessage")["AppJumpCertify"];
  store->setIsAppJumpCertifyOpened(appJump["IsOpenAppJumpCertify"].boolValue());
  store->setIsKestro(appJump["IsKestro"].boolValue());
  if (intoBothStores) {
    oldStore->setIsAppJumpCertifyOpened(appJump["IsOpenAppJumpCertify"].boolValue());
    oldStore->setIsKestro(appJump["IsKestro"].boolValue());
  }
  return appJump;
}

void startAnalytics(bool signedIn, std::optional<std::string> userId) {
  kit::Analytics::shared().startWithAppKey(URLEntrySchemes::current().analyticsAppKey);
  if (signedIn) kit::Analytics::shared().setUserID(std::move(userId));
}

void markFirstEntry() {
  PXDData::sharedInstance()->setIsFirstEnterAPP(true);
  KMData::sharedInstance()->setIsFirstEnterAPP(true);
}

// The detail side of the signed-in split: beside the master column on a pad
// the empty detail pane, on a phone an empty navigation controller.
template <class DetailNavigation, class EmptyPane>
std::shared_ptr<ui::ViewController> emptyDetailSide() {
  if (ns::DeviceSettings::current().idiom == ns::Idiom::Phone) return std::make_shared<ui::NavigationController>();
  auto navigation = std::make_shared<DetailNavigation>();
  navigation->pushViewController_animated(std::make_shared<EmptyPane>(), false);
  return navigation;
}

// A new split container with the tab bar controller and the detail side
// becomes the delegate's main and the window's root.
void installSplit(AppDelegate& delegate, const std::shared_ptr<ui::ViewController>& tabs,
                  const std::shared_ptr<ui::ViewController>& detail) {
  auto split = std::make_shared<openSplitViewController>();
  delegate.setMain(split);
  split->setViewControllers({tabs, detail});
  if (auto window = delegate.window()) window->setRootViewController(split);
}

// Files the share extension left while the application was closed go to
// the share-in handling as soon as the main interface is up.
void takeFilesLeftByShareExtension(AppDelegate& delegate) {
  const ns::Value groups = oemConfigValue("App Groups");
  if (!groups.isArray() || groups.array().empty() || !groups.array().front().isString()) return;
  auto group = ns::UserDefaults::initWithSuiteName(groups.array().front().string());
  if (!group->boolForKey("newShare")) return;
  const ns::Array shared = group->arrayForKey("shareImageDataArray").value_or(ns::Array{});
  ns::Log("新的分享 : " + std::to_string(shared.size()));
  group->setBool_forKey(false, "newShare");
  std::vector<std::string> files;
  for (const auto& item : shared)
    if (item.isString()) files.push_back(item.string());
  delegate.newVersionHandleFileWithSharedFromThirdApp(files);
  ns::UserDefaults::standardUserDefaults()->removeObjectForKey("oldShareImageDataArray");
}

}  // namespace

// "generation": which generation's launch ran, for people and scripts.
UI_AUTOMATION_REGISTER(appDelegateVerbs) {
  ui::Automation::registerVerb("generation", [](const std::vector<std::string>&) -> std::string {
    auto delegate = runningAppDelegate();
    if (!delegate || delegate->launchedGenerations().empty()) return "generation: none launched yet\n";
    return delegate->launchedGenerations().back() == AppDelegate::Generation::New ? "generation: new\n"
                                                                                  : "generation: old\n";
  });
}

std::shared_ptr<ui::ViewController> AppDelegate::rootViewController() const {
  return window_ ? window_->rootViewController() : nullptr;
}

bool AppDelegate::application_didFinishLaunchingWithOptions(ui::Application&, const ns::Dictionary&) {
  AppServices::registerServices(shared_from_this());
  // The stores' short notices show in the notice box from now on.
  MyDefineViewCore::installNoticePresenters();

  ns::Dictionary oem = packagePropertyList(kOEMConfigName).value_or(ns::Dictionary{});
  if (ns::Value(oem)["UnitCertifyMessage"]["AppJumpCertify"]["IsKestro"].boolValue()) registerNotifications();
  completionHandlerDictionary_.clear();
  // The background-fetch interval has no meaning without the device's
  // scheduler, which the headless application does not have.
  isLaunching_ = true;
  isEnterFromBackgroud_ = true;
  launchFlag_ = "1";
  isLandscape_ = true;

  window_ = std::make_shared<AppWindow>(ui::Screen::mainScreen().bounds());
  window_->setRootViewController(std::make_shared<PXDTempMainViewController>());
  window_->makeKeyAndVisible();

  newVersionInitDeviceMessage();
  oldVersionInitDeviceMessage();
  PXDData::sharedInstance()->setIsShowedVersionUpdateMessage(false);

  auto utility = PXUtility::sharedInstance();
  // A session whose token id is gone (the keychain lost it) is no session:
  // the stores come up signed out, as without a server.
  for (DataStoreCore* store : {&DataStoreCore::newGeneration(), &DataStoreCore::oldGeneration()}) {
    const auto token = store->sTokenId();
    if (store->sFlagIsLogin() && (!token || token->empty())) {
      ns::Log("the stored session has no token id: signed out");
      store->setSFlagIsLogin(false);
    }
  }
  if (!DataStoreCore::newGeneration().sFlagIsLogin() && !DataStoreCore::oldGeneration().sFlagIsLogin())
    utility->setSFlagIsLogin(false);
  std::optional<std::string> address;
  if (isCloudEdition()) {
    const ns::Value cloud = cloudServerSetting().get("address");
    if (cloud.isString()) address = cloud.string();
  } else {
    utility->setSIpAddress(PXDData::sharedInstance()->sIpAddress());
    address = utility->sIpAddress();
  }
  if (!address || address->empty()) {
    // No server to ask and none to sign in to (the store that named it may
    // have been lost): the generation last used comes up signed out, at its
    // sign-in screen, which asks for the server.
    const bool isNew = utility->isNewBigVersion();
    utility->setSFlagIsLogin(false);
    KMData::sharedInstance()->setSFlagIsLogin(false);
    PXDData::sharedInstance()->setSFlagIsLogin(false);
    utility->copyFlagIntoDataStores();
    if (isNew)
      newVersionlaunchMethod();
    else
      oldVersionlaunchMethod();
    return true;
  }
  sendGetconfigProbe(*address);
  return true;
}

void AppDelegate::sendGetconfigProbe(const std::string& address) {
  auto utility = PXUtility::sharedInstance();
  ns::URLRequest request = utility->getMutableURLRequtestIp_port_useHttps(
      address, static_cast<std::int64_t>(utility->sPortKORP()), utility->sUseHttps());
  auto session = ns::URLSession::sessionWithConfiguration_delegate_delegateQueue(
      ns::URLSessionConfiguration::defaultSessionConfiguration(), std::make_shared<ProbeSessionDelegate>(), nullptr);
  std::weak_ptr<AppDelegate> weak = weak_from_this();
  auto task = session->dataTaskWithRequest_completionHandler(
      request, [weak](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        if (auto self = weak.lock()) self->probeDidComplete(data, response, error);
      });
  task->resume();
  // The one task runs to its end; then the session goes.
  session->finishTasksAndInvalidate();
}

void AppDelegate::probeDidComplete(const std::optional<ns::Data>& data, const ns::URLResponsePtr& response,
                                   const ns::ErrorPtr& error) {
  auto utility = PXUtility::sharedInstance();
  auto http = std::dynamic_pointer_cast<ns::HTTPURLResponse>(response);
  if (error || !http || http->statusCode() != 200) {
    // No usable answer: the generation the settings file remembers.
    queueLaunchMethod(utility->isNewBigVersion());
    return;
  }
  utility->takeVersionFromAnswer(data);
  utility->copyFlagIntoDataStores();
  // Saved before the launch method is queued: the launch may write the
  // settings file too, and a later save of this older state would undo it.
  PXDData::sharedInstance()->saveDataToFile();
  queueLaunchMethod(utility->isNewBigVersion());
}

void AppDelegate::queueLaunchMethod(bool isNewGeneration) {
  std::weak_ptr<AppDelegate> weak = weak_from_this();
  ns::DispatchQueue::main()->async([weak, isNewGeneration] {
    auto self = weak.lock();
    if (!self) return;
    if (isNewGeneration)
      self->newVersionlaunchMethod();
    else
      self->oldVersionlaunchMethod();
  });
}

void AppDelegate::readyPagesAtRest() {
  if (std::exchange(pagesReadied_, true)) return;
  // The browser takes about a second to show its first page; started once
  // the first screen is up and nothing else is under way, it is ready by the
  // time a person opens a document, and a run that ends before then (or
  // never comes to rest) starts no browser at all.
  // Not for a program already on its way out or to the background.
  ns::RunLoop::main().performAtRest([] {
    if (ui::Application::sharedApplication().applicationState() == ui::ApplicationState::Active)
      readyForFirstPreview();
  });
}

void AppDelegate::newVersionlaunchMethod() {
  launchedGenerations_.push_back(Generation::New);
  auto store = PXDData::sharedInstance();
  const ns::Value appName = packageConfigValue("APPName");
  store->setAppName(appName.isString() ? std::optional(appName.string()) : std::nullopt);
  registerSharePackages(true);
  PXDAutoCatchLinkAlertControl::setShared(PXDAutoCatchLinkAlert::shareInstance());

  presentViewAfterGuide(PXDGuidePageViewController::init(), &AppDelegate::newVersionPresentView);
  window_->makeKeyAndVisible();

  startAnalytics(store->sFlagIsLogin(), store->sUserId());
  startReachabilityMonitor(true);
  markFirstEntry();
  ModuleRouter::sharedInstance().PXDUploadRequest_BackgroundSession();
  media::AudioSession::sharedInstance().setCategory_error(media::AudioSessionCategoryPlayback);
  newVersionExecuteHandleApplicationDidBecomeActive();
  newVersionExecuteHandleApplicationWillEnterForeground();

  setIsLaunching(false);
  readyPagesAtRest();
  if (auto url = thirdAppHandleOpenURL()) newVersionExecuteHandleApplicationOpenURLAndHandleOpenURL(url);
}

void AppDelegate::oldVersionlaunchMethod() {
  launchedGenerations_.push_back(Generation::Old);
  // Asking for the albums brings up the platform's photo-access question.
  ph::PhotoLibrary::requestAuthorization([](ph::AuthorizationStatus) {});
  registerSharePackages(false);

  presentViewAfterGuide(GuidePageViewController::init(), &AppDelegate::presentView);
  window_->makeKeyAndVisible();

  // The old store keeps no user id yet.
  startAnalytics(KMData::sharedInstance()->sFlagIsLogin(), std::nullopt);
  startReachabilityMonitor(false);
  markFirstEntry();
  media::AudioSession::sharedInstance().setCategory_error(media::AudioSessionCategoryPlayback);
  executeHandleApplicationDidBecomeActive();
  executeHandleApplicationWillEnterForeground();

  setIsLaunching(false);
  readyPagesAtRest();
  if (auto url = thirdAppHandleOpenURL()) executeHandleApplicationOpenURLAndHandleOpenURL(url);
}

void AppDelegate::presentViewAfterGuide(const std::shared_ptr<GuidePageScreen>& guide, void (AppDelegate::*present)()) {
  if (!isCloudEdition() || !GuidePageScreen::shouldShowForThisBuild()) {
    (this->*present)();
    return;
  }
  std::weak_ptr<AppDelegate> weak = weak_from_this();
  guide->setDidFinish([weak, present] {
    if (auto self = weak.lock()) (self.get()->*present)();
  });
  window_->setRootViewController(guide);
}

void AppDelegate::registerSharePackages(bool isNewGeneration) {
  auto& packages = kit::SharePackages::shared();
  const URLEntrySchemes build = URLEntrySchemes::current();
  std::string weChat = build.weChatAppKey, qq = build.qqAppKey, weibo = build.weiboAppKey;
  if (isCloudEdition()) {
    weChat = build.cloudWeChatAppID;
    qq = build.cloudQQAppID;
    weibo = build.cloudWeiboAppKey;
  }
  packages.registerApp(kit::SharePackage::WeChat, weChat);
  // The new generation answers the QQ package's session callbacks.
  packages.registerApp(kit::SharePackage::QQ, qq,
                       isNewGeneration ? ns::Dictionary{{"sessionDelegate", "AppDelegate"}} : ns::Dictionary{});
  packages.setDebugMode(kit::SharePackage::Weibo, true);
  packages.registerApp(kit::SharePackage::Weibo, weibo);

  packages.registerApp(kit::SharePackage::WeCom, build.weComScheme,
                       ns::Dictionary{{"corpId", build.weComCorpID}, {"agentId", build.weComAgentID}});
  if (isNewGeneration)
    packages.registerApp(kit::SharePackage::DingTalk, build.dingTalkScheme);
  else
    packages.registerApp(kit::SharePackage::WeCom, build.weComScheme);
}

void AppDelegate::startReachabilityMonitor(bool isNewGeneration) {
  reachability_ = kit::Reachability::reachabilityForInternetConnection();
  reachability_->startNotifier();
  auto center = ns::NotificationCenter::defaultCenter();
  std::weak_ptr<AppDelegate> weak = weak_from_this();
  center->addObserver(this, kit::kReachabilityChangedNotification, [weak, isNewGeneration](const ns::Notification& n) {
    auto self = weak.lock();
    if (!self) return;
    if (isNewGeneration)
      self->newVersionReachabilityChanged(n);
    else
      self->oldVersionReachabilityChanged(n);
  });
}

// ---------------------------------------------------------------- first screens

namespace {

// The customer entry of the OEM configuration, when the build has one.
std::optional<ns::Dictionary> defaultCustomerEntry(const ns::Value& appJump) {
  const ns::Value& entry = appJump["AppJumpCertifyCustomer"]["DefaultCustomer"];
  return entry.isDictionary() ? std::optional(entry.dictionary()) : std::nullopt;
}

std::optional<std::string> textOf(const ns::Value& value) {
  return value.isString() ? std::optional(value.string()) : std::nullopt;
}

// "<ThirdURLScheme>://login?appBundleId=<id>&backUrl=<back scheme>://", the
// values percent-encoded.
std::string customerLoginURL(const ns::Dictionary& entry) {
  const auto& unreserved = ns::URLCharacterSet::URLUnreservedCharacterSet();
  return ns::Value(entry)["ThirdURLScheme"].stringValue() + "://login?appBundleId=" +
         ns::percentEncode(ns::Bundle::mainBundle()->bundleIdentifier(), unreserved) + "&backUrl=" +
         ns::percentEncode(URLEntrySchemes::current().backScheme, unreserved) + "%3A%2F%2F";
}

}  // namespace

ns::Value AppDelegate::oemValue(std::string_view key) { return oemConfigValue(key); }

void AppDelegate::newVersionPresentView() {
  auto store = PXDData::sharedInstance();
  const ns::Value appJump = beginFirstScreenChoice(false);

  if (appJump["IsOpenAppJumpCertify"].boolValue()) {
    presentCustomerAuthentication(true, defaultCustomerEntry(appJump).value_or(ns::Dictionary{}));
    return;
  }
  store->setIsCertify(false);
  if (store->sFlagIsLogin()) {
    store->checkChaoGiBiaoGe([](bool) {});
    store->getAndSaveUserMessage();
    newVersionPresentMainViewController();
  } else {
    if (isCloudEdition()) {
      setCloudServer(*store);
      store->saveDataToFile();
    }
    newVersionPresentLoginViewControllerWithHideLoginInfo_Animation(false, true);
  }
  newVersionJudgeNetwork();
}

void AppDelegate::presentView() {
  auto oldStore = KMData::sharedInstance();
  const ns::Value appJump = beginFirstScreenChoice(true);

  if (appJump["IsOpenAppJumpCertify"].boolValue()) {
    presentCustomerAuthentication(false, defaultCustomerEntry(appJump).value_or(ns::Dictionary{}));
    return;
  }
  oldStore->setIsCertify(false);
  if (oldStore->sFlagIsLogin()) {
    presentMainViewController();
  } else {
    if (isCloudEdition()) setCloudServer(*oldStore);
    presentLoginViewControllerWithHideLoginInfo_Animation(false, true);
  }
  judgeNetwork();
}

void AppDelegate::presentCustomerAuthentication(bool isNewGeneration, const ns::Dictionary& entry) {
  auto store = PXDData::sharedInstance();
  auto oldStore = KMData::sharedInstance();
  const std::string url = customerLoginURL(entry);
  setAppUrl(url);
  const ns::Value customer(entry);
  for (DataStoreCore* core : {static_cast<DataStoreCore*>(store.get()), static_cast<DataStoreCore*>(oldStore.get())})
    core->setCertifyCustomerMessageDic(entry);
  store->setBackScheme(textOf(customer["NewURLScheme"]));
  oldStore->setBackScheme(textOf(customer["NewURLScheme"]));
  store->setAuthorizedBackURL(textOf(customer["ThirdURLScheme"]));
  oldStore->setAuthorizedBackURL(textOf(customer["ThirdURLScheme"]));
  store->setIsOnlyJumpAuthorizedLogin(true);
  oldStore->setIsOnlyJumpAuthorizedLogin(true);

  auto& app = ui::Application::sharedApplication();
  if (app.canOpenURL(url)) {
    store->setSFlagIsLogin(false);
    oldStore->setSFlagIsLogin(false);
    store->setIsCertify(true);
    oldStore->setIsCertify(true);
    ns::DispatchQueue::main()->async([url] {
      PXDData::sharedInstance()->setIsThirdAppHandleOpenAuthorized(true);
      KMData::sharedInstance()->setIsThirdAppHandleOpenAuthorized(true);
      ui::Application::sharedApplication().openURL(url);
    });
  } else {
    window_->setBackgroundColor(ui::Color::whiteColor());
    if (isNewGeneration)
      newVersionNoticeCustomerInstallApp();
    else
      noticeCustomerInstallApp();
  }
  if (isNewGeneration)
    window_->setRootViewController(std::make_shared<PXDTempMainViewController>());
  else
    window_->setRootViewController(std::make_shared<TempMainViewController>());
}

void AppDelegate::setCloudServer(DataStoreCore& store) {
  const ns::Value cloud(cloudServerSetting());
  store.setSIpAddress(textOf(cloud["address"]));
  store.setSPortKORP(9999);
  store.setSPortVLSPFORMAT(9124);
  store.setSUseHttps(true);
}

void AppDelegate::newVersionJudgeNetwork() {
  if (kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus() == kit::kNetworkNotReachable)
    PXDData::sharedInstance()->createMyDefineViewWithTitle_image("网络连接失败", "哭脸");
}

void AppDelegate::judgeNetwork() {
  if (kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus() == kit::kNetworkNotReachable)
    KMData::sharedInstance()->createMyDefineViewWithTitle_image(
        PXDData::sharedInstance()->getLocalizableStringForKey_withTable("网络连接失败"), "哭脸");
}

void AppDelegate::newVersionNoticeCustomerInstallApp() {
  showInstallPrompt(*PXDData::sharedInstance(), PXDSingleAlertView::sharedAlertView(), true);
}

void AppDelegate::noticeCustomerInstallApp() {
  showInstallPrompt(*KMData::sharedInstance(), SingleAlertView::sharedAlertView(), false);
}

void AppDelegate::showInstallPrompt(const DataStoreCore& customerStore, std::shared_ptr<SingleAlertViewCore> alerts,
                                    bool isNewGeneration) {
  auto texts = PXDData::sharedInstance();
  const ns::Value entry(customerStore.certifyCustomerMessageDic().value_or(ns::Dictionary{}));
  const std::string title = fillTextPlaceholders(
      texts->getLocalizableStringForKey_withTable("请安装%@App，才能正常使用Dalvor系统。"), {entry["CustomerName"].stringValue()});
  const std::string downloadURL = entry["AppDownloadUrl"].stringValue();
  std::weak_ptr<AppDelegate> weak = weak_from_this();
  alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
      title, std::nullopt, texts->getLocalizableStringForKey_withTable("退出"),
      texts->getLocalizableStringForKey_withTable("去下载"),
      [weak, downloadURL, isNewGeneration](const std::shared_ptr<ui::AlertView>&, std::int64_t index) {
        if (index == 1) ui::Application::sharedApplication().openURL(downloadURL);
        auto self = weak.lock();
        if (!self) return;
        if (isNewGeneration)
          self->newVersionExitApplication();
        else
          self->exitApplication();
      });
  ns::DispatchQueue::main()->async([alerts] { alerts->show(); });
}

void AppDelegate::newVersionPresentLoginViewControllerWithHideLoginInfo_Animation(bool /*hideLoginInfo*/,
                                                                                  bool animation) {
  auto store = PXDData::sharedInstance();
  store->setMsgNotReadNumber(0);
  ui::Application::sharedApplication().setApplicationIconBadgeNumber(0);

  // The cloud edition signs in on its own web page.
  if (isCloudEdition()) {
    auto page = PXDPXCLoginWebViewController::init();
    setLoginController(page);
    replaceRootAfterLockScreen(page, true);
    return;
  }

  ns::Value thirdAuth{ns::Dictionary{}};
  if (!animation) {
    if (auto config = store->getServerConfig()) {
      const ns::Value& found = config->get("thirdauth");
      if (found.isDictionary()) thirdAuth = found;
    }
  }
  auto login = ModuleRouter::sharedInstance().PXDLogin_VCWithAnimation_thirdAuth(animation, thirdAuth)
                   .objectAs<ui::ViewController>();
  if (!login) {
    ns::Log("The sign-in screen is not available");
    return;
  }
  setLoginController(login);
  auto navigation = std::make_shared<ui::NavigationController>();
  navigation->pushViewController_animated(login, false);

  replaceRootAfterLockScreen(navigation, true);
}

std::shared_ptr<ui::ViewController> AppDelegate::oldVersionLoginNavigationController() {
  return makeOldLoginNavigationController(false, false);
}

std::shared_ptr<ui::NavigationController> AppDelegate::makeOldLoginNavigationController(bool hideLoginInfo,
                                                                                       bool animation) {
  setLoginController(nullptr);
  auto login = KMLoginController::initWithAnimation(animation);
  setLoginController(login);
  auto navigation = std::make_shared<ui::NavigationController>();
  login->setHideLoginInfo(hideLoginInfo);
  navigation->pushViewController_animated(login, false);
  return navigation;
}

void AppDelegate::presentLoginViewControllerWithHideLoginInfo_Animation(bool hideLoginInfo, bool animation) {
  KMData::sharedInstance()->setMsgNotReadNumber(0);
  ui::Application::sharedApplication().setApplicationIconBadgeNumber(0);
  // The cloud edition signs in on its own web page.
  if (isCloudEdition()) {
    auto page = PXCLoginWebViewController::init();
    setLoginController(page);
    replaceRootAfterLockScreen(page, false);
    return;
  }
  // No old request outlives the session it was sent for.
  KMRequestManager::sharedManager()->cancelAllRequests();
  ui::Application::sharedApplication().setStatusBarStyle(systemIsAtLeast(13) ? ui::StatusBarStyle::DarkContent
                                                                              : ui::StatusBarStyle::Default);
  auto navigation = makeOldLoginNavigationController(hideLoginInfo, animation);
  replaceRootAfterLockScreen(navigation, false);
}

// The sign-in screen becomes the root once a presented lock screen has gone.
void AppDelegate::replaceRootAfterLockScreen(std::shared_ptr<ui::ViewController> screen, bool isNewGeneration) {
  std::weak_ptr<AppDelegate> weak = weak_from_this();
  auto show = [weak, screen, isNewGeneration] {
    auto self = weak.lock();
    if (!self || !self->window_) return;
    self->window_->setRootViewController(screen);
    if (isNewGeneration)
      self->setPXDLockVc(nullptr);
    else
      self->setLockVc(nullptr);
  };
  auto lock = isNewGeneration ? PXDLockVc() : lockVc();
  if (lock && lock->presentingViewController())
    lock->dismissViewControllerAnimated_completion(false, show);
  else
    show();
}

void AppDelegate::newVersionPresentMainViewController() {
  auto tabs = PXDTabBarController::initWithNibName_bundle(std::nullopt, std::nullopt);
  PXDData::sharedInstance()->setTabBarController(tabs);
  installSplit(*this, tabs, emptyDetailSide<PXDyvDetailNavigationController, PXDDetailBackgroundViewController>());
  takeFilesLeftByShareExtension(*this);
}

void AppDelegate::presentMainViewController() {
  auto tabs = KMTabBarController::init();
  KMData::sharedInstance()->setTabBarController(tabs);
  installSplit(*this, tabs, emptyDetailSide<yvDetailNavigationController, KMDetailBackgroundViewController>());
}

// ---------------------------------------------------------------- device facts

void AppDelegate::newVersionInitDeviceMessage() { initDeviceMessage(*PXDData::sharedInstance(), true); }

void AppDelegate::oldVersionInitDeviceMessage() { initDeviceMessage(*KMData::sharedInstance(), false); }

void AppDelegate::initDeviceMessage(DataStoreCore& store, bool isNewGeneration) {
  auto defaults = ns::UserDefaults::standardUserDefaults();
  ns::Value language = defaults->objectForKey("LanguageType");
  store.setLanguageType(language.isNumber() || language.isString() ? std::optional(language.integerValue())
                                                                   : std::nullopt);
  if (isNewGeneration) {
    ns::Value guide = defaults->objectForKey("GuideFunction");
    store.setCurrentGuideIndex(guide.isNumber() || guide.isString() ? std::optional(guide.stringValue())
                                                                    : std::nullopt);
  }
  la::Context context;
  ns::ErrorPtr error;
  bool canEvaluate = context.canEvaluatePolicy_error(la::Policy::DeviceOwnerAuthenticationWithBiometrics, &error);
  store.setIsSupportFaceID(systemIsAtLeast(11) && context.biometryType() == la::BiometryType::FaceID);
  if (canEvaluate) {
    store.setIsSupportFingerprint(true);
    return;
  }
  if (isNewGeneration) ns::Log("不支持指纹识别");
  // Only a device without the hardware has no fingerprint support; one with
  // nothing enrolled or no pass code has it.
  store.setIsSupportFingerprint(!(error && error->code() == la::LAErrorBiometryNotAvailable));
}

// ---------------------------------------------------------------- VPN results

void AppDelegate::registerNotifications() {
  auto center = ns::NotificationCenter::defaultCenter();
  std::weak_ptr<AppDelegate> weak = weak_from_this();
  center->addObserver(shared_from_this(), StartVPNSucceeded, [weak](const ns::Notification& n) {
    if (auto self = weak.lock()) self->actionStartVPNSucceeded(n);
  });
  center->addObserver(shared_from_this(), StartVPNFailed, [weak](const ns::Notification& n) {
    if (auto self = weak.lock()) self->actionStartVPNFailed(n);
  });
}

void AppDelegate::actionStartVPNSucceeded(const ns::Notification& notification) {
  if (PXUtility::sharedInstance()->isNewBigVersion())
    newVersionActionStartVPNSucceeded(notification);
  else
    oldVersionActionStartVPNSucceeded(notification);
}

void AppDelegate::actionStartVPNFailed(const ns::Notification& notification) {
  if (PXUtility::sharedInstance()->isNewBigVersion())
    newVersionActionStartVPNFailed(notification);
  else
    oldVersionActionStartVPNFailed(notification);
}
