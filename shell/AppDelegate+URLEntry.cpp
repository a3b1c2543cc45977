// URLs and files other applications hand over: the entry of the three open
// callbacks, each generation's decision by scheme, the share extension's
// hand-over through the App Group, and the share-in screen.
#include <algorithm>
#include <cctype>
#include <string_view>

#include "PXDController/PXD_CommomModule/PXD_ThirdUploadModule/PXDshareFileUploadViewController.h"
#include "PXDController/PXD_LoginModule/PXDAuthorizedLoginView.h"
#include "oldgen/screens/login/AuthorizedLoginView.h"
#include "common/helpers/PXUtility.h"
#include "common/helpers/PackageConfig.h"
#include "common/screens/ShareInUploadScreen.h"
#include "common/router/ModuleRouter.h"
#include "common/store/CachePaths.h"
#include "newgen/store/PXDData.h"
#include "newgen/store/PXDGXLockPassword.h"
#include "oldgen/screens/transfer/shareFileUploadViewController.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/analytics/Analytics.h"
#include "platform/kits/share/SharePackages.h"
#include "shell/AppDelegate.h"
#include "shell/TormellAccessProxyManager.h"
#include "shell/URLEntrySchemes.h"

namespace {

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

std::string appGroupName() { return ShareInUploadScreen::appGroupName(PXDData::sharedInstance()->OEMConfig()); }

std::optional<std::string> appGroupContainer() {
  std::string group = appGroupName();
  if (group.empty()) return std::nullopt;
  return ns::Sandbox::containerForSecurityApplicationGroup(group);
}

// Another application may only hand over what the platform copied into the
// Inbox or what the share extension put into the group's container.
bool isAcceptedHandedOverFile(const std::string& text) { return ShareInUploadScreen::isReceivedFile(text, appGroupName()); }

std::vector<std::string> acceptedHandedOverFiles(const std::vector<std::string>& list) {
  std::vector<std::string> accepted;
  for (const auto& text : list) {
    if (isAcceptedHandedOverFile(text))
      accepted.push_back(text);
    else
      ns::Log("A handed-over file outside the Inbox and the App Group container is refused");
  }
  return accepted;
}

std::vector<std::string> textsOf(const ns::Array& array) {
  std::vector<std::string> texts;
  for (const auto& item : array)
    if (item.isString()) texts.push_back(item.string());
  return texts;
}

// The local lock comes up at the next activation: a pattern is set and the
// last activity lies more than 60 seconds back.
bool isLockScreenAboutToAppear(const ns::Value& lastHandleTime) {
  if (!PXDGXLockPassword::loadLockPassword()) return false;
  return lastHandleTime.doubleValue() + 60 < ns::Date::date().timeIntervalSince1970();
}

// The customer's network detection; the VPN's outcome carries the kept
// hand-over on.
void startNetworkDetectForHandOver() {
  auto manager = TormellAccessProxyManager::shareInstance();
  manager->startNetworkDetect();
  manager->setNetworkDetectStatus(1);
}

// Full screen on a phone, a 400 x 550 sheet on a pad.
void applyShareInPresentation(ui::ViewController& navigation) {
  const bool phone = ns::DeviceSettings::current().idiom == ns::Idiom::Phone;
  navigation.setModalPresentationStyle(phone ? ui::ModalPresentationStyle::FullScreen
                                             : ui::ModalPresentationStyle::FormSheet);
  navigation.setPreferredContentSize({400, 550});
}

// The share-in screen is in use while it is on screen, and while a lock
// screen has taken its place until the unlock brings it back.
bool isInUse(const ShareInUploadScreen& screen, const std::shared_ptr<ui::ViewController>& heldByLock) {
  if (screen.isAppear()) return true;
  auto navigation = screen.navigationController();
  return heldByLock && navigation && navigation == heldByLock;
}

// Files handed over while the share-in screen is in use join its list
// rather than being lost; a file listed already is not listed twice.
void joinSharedFiles(PXDshareFileUploadViewController& screen, const std::vector<std::string>& files) {
  std::vector<std::string> list = screen.sharedUrlAry().value_or(std::vector<std::string>{});
  for (const auto& file : files)
    if (std::find(list.begin(), list.end(), file) == list.end()) list.push_back(file);
  screen.setSharedUrlAry(std::move(list));
}

std::shared_ptr<PXDshareFileUploadViewController> shareInScreen() {
  return std::dynamic_pointer_cast<PXDshareFileUploadViewController>(
      ModuleRouter::sharedInstance().Action_PXDshareFileUploadViewController());
}

void dismissWithoutAnimation(const std::shared_ptr<ui::ViewController>& composer) {
  if (composer && composer->presentingViewController()) composer->dismissViewControllerAnimated_completion(false, {});
}

}  // namespace

// ---------------------------------------------------------------- entry

namespace {

void receiveOpenedURL(AppDelegate& delegate, const std::string& url) {
  if (delegate.isLaunching()) {
    delegate.setThirdAppHandleOpenURL(url);
    return;
  }
  if (PXUtility::sharedInstance()->isNewBigVersion())
    delegate.newVersionExecuteHandleApplicationOpenURLAndHandleOpenURL(url);
  else
    delegate.executeHandleApplicationOpenURLAndHandleOpenURL(url);
}

}  // namespace

bool AppDelegate::application_openURL_options(ui::Application&, const std::string& url, const ns::Dictionary&) {
  receiveOpenedURL(*this, url);
  kit::Analytics::shared().handleUrl(url);
  return true;
}

bool AppDelegate::application_handleOpenURL(ui::Application&, const std::string& url) {
  receiveOpenedURL(*this, url);
  kit::Analytics::shared().handleUrl(url);
  return true;
}

bool AppDelegate::application_openURL_sourceApplication_annotation(ui::Application&, const std::string& url,
                                                                   const std::string&, const ns::Value&) {
  receiveOpenedURL(*this, url);
  return kit::Analytics::shared().handleUrl(url);
}

bool AppDelegate::application_continueUserActivity_restorationHandler(
    ui::Application&, const ui::UserActivity&,
    std::function<void(const std::vector<std::shared_ptr<void>>&)> restorationHandler) {
  if (restorationHandler) restorationHandler({});
  return true;
}

// ---------------------------------------------------------------- decisions

namespace {

// What a generation does with the rows where the two decisions differ.
struct OpenedURLActions {
  std::function<void(const std::string&)> certify;
  std::function<void(const std::string&)> deepLink;
  std::function<void(const std::string&)> shareExtension;
  std::function<void(const std::string&)> file;
};

void routeOpenedURL(AppDelegate& app, const ns::URL& url, URLEntrySchemes::Route route, const OpenedURLActions& act) {
  const std::string text = url.absoluteString();
  switch (route) {
    case URLEntrySchemes::Route::UnitCertify:
      act.certify(text);
      break;
    case URLEntrySchemes::Route::BackScheme:
      if (contains(url.resourceSpecifier(), "deeplinking?"))
        act.deepLink(text);
      else
        act.certify(text);
      break;
    case URLEntrySchemes::Route::SignInHandOver:
      app.setThirdAppURL(text);
      startNetworkDetectForHandOver();
      break;
    case URLEntrySchemes::Route::WeChat:
      kit::SharePackages::shared().handleOpenURL(kit::SharePackage::WeChat, text);
      break;
    case URLEntrySchemes::Route::QQ:
      kit::SharePackages::shared().handleOpenURL(kit::SharePackage::QQ, text);
      break;
    case URLEntrySchemes::Route::Nothing:
      break;
    case URLEntrySchemes::Route::ShareExtension:
      act.shareExtension(text);
      break;
    case URLEntrySchemes::Route::File:
      act.file(text);
      break;
  }
}

std::optional<ns::URL> openedURL(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  auto url = ns::URL::URLWithString(*text);
  if (!url) ns::Log("An opened text that is not a URL is ignored");
  return url;
}

}  // namespace

void AppDelegate::newVersionExecuteHandleApplicationOpenURLAndHandleOpenURL(const std::optional<std::string>& text) {
  auto url = openedURL(text);
  if (!url) return;
  auto store = PXDData::sharedInstance();
  dismissWithoutAnimation(store->mfMessageVC());
  dismissWithoutAnimation(store->mfMailVC());
  routeOpenedURL(*this, *url, URLEntrySchemes::current().routeFor(*url, store->backScheme(), URLEntrySchemes::Generation::New),
                 {[this](const std::string& u) { newVersionCheckUnitCertify(u); },
                  [this](const std::string& u) { newVersionNotificationReceive(u); },
                  [this](const std::string&) { newVersionHandleShareExtension(); },
                  [this](const std::string& u) { newVersionHandleFileWithSharedFromThirdApp(std::vector<std::string>{u}); }});
}

void AppDelegate::executeHandleApplicationOpenURLAndHandleOpenURL(const std::optional<std::string>& text) {
  auto url = openedURL(text);
  if (!url) return;
  auto store = KMData::sharedInstance();
  // The old generation has no share-extension row: such a URL is a file.
  auto file = [this](const std::string& u) { handleFileWithSharedFromThirdApp(u); };
  routeOpenedURL(*this, *url, URLEntrySchemes::current().routeFor(*url, store->backScheme(), URLEntrySchemes::Generation::Old),
                 {[this](const std::string& u) { checkUnitCertify(u); },
                  [this](const std::string& u) { notificationReceive(u); }, file, file});
}

// ---------------------------------------------------------------- unit certification

namespace {

// The accepted forms of a returned sign-in URL, and the URL the hand-over
// view is to redeem; nothing when the URL is to be ignored.
std::optional<std::string> certifiedURL(const ns::URL& url, const std::optional<std::string>& backScheme,
                                        const ns::Dictionary& oem) {
  const std::string specifier = url.resourceSpecifier();
  const bool knownForm =
      contains(specifier, "loginCorvane?") || contains(specifier, "open?") || contains(specifier, "?&");
  const bool ticketForm = contains(specifier, "p?");
  if (!knownForm) {
    const bool ownScheme = backScheme && !backScheme->empty() && url.scheme() == *backScheme;
    if (!ownScheme && !ticketForm) return std::nullopt;
  }
  std::string text = url.absoluteString();
  if (!ticketForm) return text;
  const ns::Value verification = ns::Value(oem)["ThirdpartMessage"]["AppVerification"];
  if (!verification.isDictionary() || !verification.dictionary().find("IsAppVerification")) return text;
  const auto question = text.find('?');
  if (question == std::string::npos) return text;
  const std::string head = text.substr(0, question + 1);
  // The ticket becomes one query value: whatever it holds cannot add or
  // replace the server that the build names.
  const std::string ticket =
      ns::percentEncode(text.substr(question + 1), ns::URLCharacterSet::URLUnreservedCharacterSet().adding("%"));
  const ns::Value server = verification["AppVerificationMessage"]["defaultMessage"];
  return head + "token=" + ticket + "&ip=" + server["ip"].stringValue() + "&korpport=" +
         server["korpport"].stringValue() + "&vlspport=" + server["vlspport"].stringValue();
}

}  // namespace

void AppDelegate::newVersionCheckUnitCertify(const std::string& text) {
  auto url = ns::URL::URLWithString(text);
  if (!url) return;
  auto store = PXDData::sharedInstance();
  auto accepted = certifiedURL(*url, store->backScheme(), store->OEMConfig());
  if (!accepted) return;
  auto redeemed = ns::URL::URLWithString(*accepted);
  if (!redeemed) return;
  store->setIsThirdAppHandleOpenAuthorized(true);
  KMData::sharedInstance()->setIsThirdAppHandleOpenAuthorized(true);

  // A view left from an earlier hand-over would surface, stale, once the
  // new one is done.
  if (auto previous = store->authorizedLoginView()) previous->removeFromSuperview();
  auto view = PXDAuthorizedLoginView::initWithAuthRecieveURL(*redeemed);
  store->setAuthorizedLoginView(view);
  if (window_) {
    window_->addSubview(view);
    window_->bringSubviewToFront(view);
  }
}

void AppDelegate::checkUnitCertify(const std::string& text) {
  auto url = ns::URL::URLWithString(text);
  if (!url) return;
  auto store = KMData::sharedInstance();
  auto accepted = certifiedURL(*url, store->backScheme(), PXDData::sharedInstance()->OEMConfig());
  if (!accepted) return;
  auto redeemed = ns::URL::URLWithString(*accepted);
  if (!redeemed) return;
  PXDData::sharedInstance()->setIsThirdAppHandleOpenAuthorized(true);
  store->setIsThirdAppHandleOpenAuthorized(true);

  // A view left from an earlier hand-over would surface, stale, once the
  // new one is done.
  if (auto previous = store->authorizedLoginView()) previous->removeFromSuperview();
  auto view = AuthorizedLoginView::initWithAuthRecieveURL(*redeemed);
  store->setAuthorizedLoginView(view);
  if (window_) {
    window_->addSubview(view);
    window_->bringSubviewToFront(view);
  }
}

// ---------------------------------------------------------------- the share extension

void AppDelegate::newVersionHandleShareExtension() {
  auto standard = ns::UserDefaults::standardUserDefaults();
  if (auto left = standard->arrayForKey("oldShareImageDataArray")) {
    // Files listed while nobody was signed in; only the extension's own
    // copies may go.
    if (auto container = appGroupContainer()) {
      for (const auto& text : textsOf(*left))
        if (auto path = ShareInUploadScreen::filePathOfURLText(text)) CachePaths::removeFileInside(*path, *container);
    }
    standard->removeObjectForKey("oldShareImageDataArray");
  }

  auto group = ns::UserDefaults::initWithSuiteName(appGroupName());
  group->synchronize();
  if (!group->boolForKey("newShare")) return;
  const ns::Array shared = group->arrayForKey("shareImageDataArray").value_or(ns::Array{});
  if (PXDData::sharedInstance()->sFlagIsLogin()) {
    group->setBool_forKey(false, "newShare");
    group->synchronize();
    newVersionHandleFileWithSharedFromThirdApp(textsOf(shared));
  } else {
    standard->setObject_forKey(shared, "oldShareImageDataArray");
  }
}

// ---------------------------------------------------------------- handing files over

void AppDelegate::newVersionHandleFileWithSharedFromThirdApp(const std::optional<std::vector<std::string>>& list) {
  if (!list) return;
  std::vector<std::string> files = acceptedHandedOverFiles(*list);
  if (files.empty()) return;
  // Rebuilding the interface would close the screen and drop its list.
  if (auto screen = shareInScreen(); screen && isInUse(*screen, cachedPresentedController_)) {
    joinSharedFiles(*screen, files);
    return;
  }
  newVersionInitAppCurrentInterface();

  auto store = PXDData::sharedInstance();
  const std::int64_t guideStep = ns::UserDefaults::standardUserDefaults()->integerForKey("GuideFunction");
  if (isLockScreenAboutToAppear(store->sLastHandleTimePasswordLock()) || store->isGuidingFunction() ||
      guideStep < 5) {
    setOpenShareFileView(true);
    sharedUrlAry_ = std::move(files);
    return;
  }
  newVersionCreatThirdUploadViewInAppDelegate(files);
}

void AppDelegate::newVersionCreatThirdUploadViewInAppDelegate(const std::optional<std::vector<std::string>>& list) {
  if (!list) return;
  std::vector<std::string> files = acceptedHandedOverFiles(*list);
  if (files.empty()) return;
  auto screen = shareInScreen();
  if (!screen) {
    ns::Log("The share-in screen is not available");
    return;
  }
  if (screen->isAppear()) {
    joinSharedFiles(*screen, files);
    return;
  }
  screen->setSharedUrlAry(std::move(files));
  auto navigation = ModuleRouter::sharedInstance().Action_PXDshareFileUploadNavigationController();
  if (!navigation) return;
  applyShareInPresentation(*navigation);
  newVersionShowMostTopViewController(navigation);
}

void AppDelegate::handleFileWithSharedFromThirdApp(const std::optional<std::string>& url) {
  if (!url) return;
  if (!isAcceptedHandedOverFile(*url)) {
    ns::Log("A handed-over file outside the Inbox and the App Group container is refused");
    return;
  }
  OldVersionInitAppCurrentInterface();
  if (isLockScreenAboutToAppear(KMData::sharedInstance()->sLastHandleTimePasswordLock())) {
    setOpenShareFileView(true);
    sharedUrl_ = url;
    return;
  }
  creatThirdUploadViewInAppDelegate(url);
}

void AppDelegate::creatThirdUploadViewInAppDelegate(const std::optional<std::string>& url) {
  if (!url || !isAcceptedHandedOverFile(*url)) return;
  auto screen = shareFileUploadViewController::sharedManger();
  // A screen on its way out (the interface was just tidied) takes the new
  // file once it has gone.
  auto shown = screen->navigationController();
  if (screen->isAppear() && !(shown && shown->isBeingDismissed())) return;
  screen->setSharedUrl(url);
  auto navigation = shareFileUploadNavigationController::initWithNavigationBarClass_toolbarClass(nullptr, nullptr);
  applyShareInPresentation(*navigation);
  showMostTopViewController(navigation);
}
