#include "shell/AppDelegate.h"

#include "common/PXUtility.h"
#include "common/PackageConfig.h"
#include "common/openSplitViewController.h"
#include "common/router/ModuleRouter.h"
#include "PXDController/PXD_MainModule/PXDDetailBackgroundViewController.h"
#include "PXDController/PXD_MainModule/PXDyvDetailNavigationController.h"
#include "newgen/store/PXDData.h"
#include "oldgen/screens/login/KMLoginController.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URLSession.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/localauth/Context.h"
#include "platform/security/Trust.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/Screen.h"
#include "shell/LaunchPlaceholder.h"

namespace {

inline constexpr const char* StartVPNSucceeded = "StartVPNSucceeded";
inline constexpr const char* StartVPNFailed = "StartVPNFailed";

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

  ns::Dictionary oem = packagePropertyList(kOEMConfigName).value_or(ns::Dictionary{});
  if (ns::Value(oem)["UnitCertifyMessage"]["AppJumpCertify"]["IsKestro"].boolValue()) registerNotifications();
  completionHandlerDictionary_.clear();
  // The background-fetch interval has no meaning without the device's
  // scheduler, which the headless application does not have.
  isLaunching_ = true;
  isEnterFromBackgroud_ = true;
  launchFlag_ = "1";
  isLandscape_ = true;

  window_ = std::make_shared<ui::Window>(ui::Screen::mainScreen().bounds());
  window_->setRootViewController(std::make_shared<PXDTempMainViewController>());
  window_->makeKeyAndVisible();

  newVersionInitDeviceMessage();
  oldVersionInitDeviceMessage();
  PXDData::sharedInstance()->setIsShowedVersionUpdateMessage(false);

  auto utility = PXUtility::sharedInstance();
  std::optional<std::string> address;
  if (isCloudEdition()) {
    const ns::Value cloud = cloudServerSetting().get("address");
    if (cloud.isString()) address = cloud.string();
  } else {
    utility->setSIpAddress(PXDData::sharedInstance()->sIpAddress());
    address = utility->sIpAddress();
  }
  if (!address || address->empty()) {
    utility->setIsNewBigVersion(false);
    KMData::sharedInstance()->setIsNewBigVersion(false);
    PXDData::sharedInstance()->setIsNewBigVersion(false);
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
  queueLaunchMethod(utility->isNewBigVersion());
  PXDData::sharedInstance()->saveDataToFile();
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

void AppDelegate::newVersionlaunchMethod() {
  launchedGenerations_.push_back(Generation::New);
  auto store = PXDData::sharedInstance();
  if (store->sFlagIsLogin())
    newVersionPresentMainViewController();
  else
    newVersionPresentLoginViewControllerWithHideLoginInfo_Animation(false, true);
  setIsLaunching(false);
}

// ---------------------------------------------------------------- first screens

void AppDelegate::newVersionPresentLoginViewControllerWithHideLoginInfo_Animation(bool /*hideLoginInfo*/,
                                                                                  bool animation) {
  auto store = PXDData::sharedInstance();
  store->setMsgNotReadNumber(0);
  ui::Application::sharedApplication().setApplicationIconBadgeNumber(0);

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

  std::weak_ptr<AppDelegate> weak = weak_from_this();
  auto show = [weak, navigation] {
    auto self = weak.lock();
    if (!self || !self->window_) return;
    self->window_->setRootViewController(navigation);
    self->setPXDLockVc(nullptr);
  };
  auto lock = PXDLockVc();
  if (lock && lock->presentingViewController())
    lock->dismissViewControllerAnimated_completion(false, show);
  else
    show();
}

std::shared_ptr<ui::ViewController> AppDelegate::oldVersionLoginNavigationController() {
  setLoginController(nullptr);
  auto login = KMLoginController::initWithAnimation(false);
  setLoginController(login);
  auto navigation = std::make_shared<ui::NavigationController>();
  login->setHideLoginInfo(false);
  navigation->pushViewController_animated(login, false);
  return navigation;
}

void AppDelegate::newVersionPresentMainViewController() {
  auto split = std::make_shared<openSplitViewController>();
  setMain(split);
  auto tabs = std::make_shared<ui::TabBarController>();
  PXDData::sharedInstance()->setTabBarController(tabs);
  std::shared_ptr<ui::ViewController> detail;
  if (ns::DeviceSettings::current().idiom != ns::Idiom::Phone) {
    auto navigation = std::make_shared<PXDyvDetailNavigationController>();
    navigation->pushViewController_animated(std::make_shared<PXDDetailBackgroundViewController>(), false);
    detail = navigation;
  } else {
    detail = std::make_shared<ui::NavigationController>();
  }
  split->setViewControllers({tabs, detail});
  if (window_) window_->setRootViewController(split);
}

void AppDelegate::oldVersionlaunchMethod() {
  launchedGenerations_.push_back(Generation::Old);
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

void AppDelegate::newVersionActionStartVPNSucceeded(const ns::Notification& n) {
  handledVPNResults_.push_back("new " + n.name);
}

void AppDelegate::oldVersionActionStartVPNSucceeded(const ns::Notification& n) {
  handledVPNResults_.push_back("old " + n.name);
}

void AppDelegate::newVersionActionStartVPNFailed(const ns::Notification& n) {
  handledVPNResults_.push_back("new " + n.name);
}

void AppDelegate::oldVersionActionStartVPNFailed(const ns::Notification& n) {
  handledVPNResults_.push_back("old " + n.name);
}
