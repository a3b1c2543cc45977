// The application delegate: the launch puts up the window with the launch
// placeholder, records the device facts in both data stores, and chooses the
// generation: without a stored server the old one at once; otherwise the
// getconfig probe asks the server for its version, and its answer (or, when
// it gets none, the generation the settings file remembers) decides which
// launch method runs on the main queue.
//
// It is also the AppServices of the code below the shell.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/AppServices.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/URLResponse.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"

class DataStoreCore;
class GXLockScreen;
class GuidePageScreen;
class SingleAlertViewCore;
namespace kit {
class Reachability;
}

class AppDelegate : public ui::ApplicationDelegate,
                    public AppServices,
                    public std::enable_shared_from_this<AppDelegate> {
 public:
  enum class Generation { New, Old };

  // ---- the platform's callbacks
  std::shared_ptr<ui::Window> window() const override { return window_; }
  // Always YES.
  bool application_didFinishLaunchingWithOptions(ui::Application& app, const ns::Dictionary& options) override;

  // ---- AppServices
  std::shared_ptr<ui::Window> keyWindow() const override { return window_; }
  std::shared_ptr<ui::ViewController> rootViewController() const override;
  // The sign-in screen (through the module router) in a new navigation
  // controller as the window's root; a presented lock screen goes first.
  // The cloud edition's web sign-in page is not offered yet.
  void newVersionPresentLoginViewControllerWithHideLoginInfo_Animation(bool hideLoginInfo, bool animation) override;
  // The signed-in interface: a split container as the window's root, the
  // data store's tab bar controller as its master.
  void newVersionPresentMainViewController() override;
  // The old generation's sign-in screen in a new navigation controller,
  // kept as LoginController (the previous one let go first).
  std::shared_ptr<ui::ViewController> oldVersionLoginNavigationController() override;

  // ---- the launch
  // The device facts: the user's language, the feature guide's progress
  // (new store only) and the biometrics, in the new and the old store.
  void newVersionInitDeviceMessage();
  void oldVersionInitDeviceMessage();
  // The generations' launch methods; each records that it ran
  // (launchedGenerations). The new one shows the main interface when a
  // session is stored and the sign-in screen otherwise; the old one's
  // first screen is not offered yet.
  void newVersionlaunchMethod();
  void oldVersionlaunchMethod();
  const std::vector<Generation>& launchedGenerations() const { return launchedGenerations_; }

  // ---- the Kestro edition's VPN results
  // Observes "StartVPNSucceeded" and "StartVPNFailed".
  void registerNotifications();
  // Hand a result to the generation the flag selects.
  void actionStartVPNSucceeded(const ns::Notification& notification);
  void actionStartVPNFailed(const ns::Notification& notification);
  // Success: a notice, and while nobody is signed in the unit certification
  // of thirdAppURL. Failure: an alert to re-authenticate in the customer's
  // application platform or close the application (AppDelegate+VPN.cpp).
  // Each records the result it handled ("new StartVPNSucceeded", ...).
  void newVersionActionStartVPNSucceeded(const ns::Notification& notification);
  void oldVersionActionStartVPNSucceeded(const ns::Notification& notification);
  void newVersionActionStartVPNFailed(const ns::Notification& notification);
  void oldVersionActionStartVPNFailed(const ns::Notification& notification);
  const std::vector<std::string>& handledVPNResults() const { return handledVPNResults_; }

  // tabs: what waited for the feature guide's end (AppDelegate+Tabs.cpp)
  // The deep link kept meanwhile, then the files for the share-in screen
  // when someone is signed in.
  void newVersionFeatureGuideDidEnd() override;
  // The handler filed under the identifier, removed from the dictionary; the
  // latest one is cleared with it when it came with the same identifier.
  std::function<void()> takeBackgroundSessionCompletionHandler(const std::string& identifier) override;
  // share-in: the waiting files go once the screen closed after an upload.
  void newVersionClearSharedUrlAry() override { sharedUrlAry_.clear(); }
  void oldVersionClearSharedUrl() override { sharedUrl_.reset(); }

  // handover: an old server's hand-over runs in the old generation's view (AppDelegate+HandOver.cpp)
  void oldVersionVerifyAuthorizedLogin(const ns::Dictionary& params, const ns::Dictionary& config,
                                       bool isHexmoorNordvale, const std::shared_ptr<ui::Button>& button) override;
  // ... and a new server's in the new generation's view
  void newVersionVerifyAuthorizedLogin(const ns::Dictionary& params, const ns::Dictionary& config,
                                       bool isHexmoorNordvale, const std::shared_ptr<ui::Button>& button) override;

  // urlentry: URLs and files other applications hand over (AppDelegate+URLEntry.cpp)
  // While launching the URL is only kept (thirdAppHandleOpenURL); otherwise
  // the generation's decision runs. The first two answer YES.
  bool application_openURL_options(ui::Application& app, const std::string& url, const ns::Dictionary& options) override;
  bool application_handleOpenURL(ui::Application& app, const std::string& url) override;
  bool application_openURL_sourceApplication_annotation(ui::Application& app, const std::string& url,
                                                        const std::string& sourceApplication,
                                                        const ns::Value& annotation) override;
  // YES; the handler gets no objects.
  bool application_continueUserActivity_restorationHandler(
      ui::Application& app, const ui::UserActivity& activity,
      std::function<void(const std::vector<std::shared_ptr<void>>&)> restorationHandler) override;
  // What a URL means, by its scheme. Nothing for nil or a text that is not a URL.
  void newVersionExecuteHandleApplicationOpenURLAndHandleOpenURL(const std::optional<std::string>& url);
  void executeHandleApplicationOpenURLAndHandleOpenURL(const std::optional<std::string>& url);
  // Files to the share-in screen now, or kept until the lock screen or the
  // feature guide is done. Only file URLs inside the Inbox or the App Group
  // container are taken.
  void newVersionHandleFileWithSharedFromThirdApp(const std::optional<std::vector<std::string>>& list);
  void handleFileWithSharedFromThirdApp(const std::optional<std::string>& url);
  // Presents the share-in screen with the files (nothing while it is shown).
  void newVersionCreatThirdUploadViewInAppDelegate(const std::optional<std::vector<std::string>>& list);
  void creatThirdUploadViewInAppDelegate(const std::optional<std::string>& url);
  // A returned sign-in URL of an accepted form lays the hand-over view over
  // the window; any other is ignored.
  void newVersionCheckUnitCertify(const std::string& url);
  void checkUnitCertify(const std::string& url);
  // The share extension's files from the App Group: to the share-in screen
  // when signed in; otherwise kept to be deleted at the next hand-over.
  void newVersionHandleShareExtension();

  // launch: first screens, network changes, closing, screen services (AppDelegate.cpp, +Network, +Screens)
  // The first screen: the customer's authentication application, the
  // signed-in interface or the sign-in screen (the guide pages end here).
  void newVersionPresentView();
  void presentView();
  // The cloud edition's guide first while this build has not ended it, then
  // the generation's first screen.
  void presentViewAfterGuide(const std::shared_ptr<GuidePageScreen>& guide, void (AppDelegate::*present)());
  // The old generation's signed-in split and sign-in screen.
  void presentMainViewController() override;
  void presentLoginViewControllerWithHideLoginInfo_Animation(bool hideLoginInfo, bool animation) override;
  // The offline notice when there is no network.
  void newVersionJudgeNetwork();
  void judgeNetwork();
  // Asks the user to install the customer's authentication application;
  // either button then closes the application.
  void newVersionNoticeCustomerInstallApp() override;
  void noticeCustomerInstallApp() override;
  // "kReachabilityChangedNotification" of the monitor the launch started.
  void newVersionReachabilityChanged(const ns::Notification& notification);
  void oldVersionReachabilityChanged(const ns::Notification& notification);
  // The launch's step that starts the monitor and registers the
  // generation's handler for its notification.
  void startReachabilityMonitor(bool isNewGeneration);
  // The window flips away in 0.5 s, then the process ends with status 0.
  void newVersionExitApplication() override;
  void exitApplication() override;
  // The closing animation's end: only its own identifier ends the process.
  void newVersionAnimationFinished_finished_context(const std::string& animationID, bool finished, void* context);
  void animationFinished_finished_context(const std::string& animationID, bool finished, void* context);
  // Closes dialogs, pickers and menus before a hand-over takes the screen.
  void newVersionInitAppCurrentInterface();
  void OldVersionInitAppCurrentInterface();
  // The screen shown now (one level of presentation followed).
  std::shared_ptr<ui::ViewController> newVersionGetCurrentVC() const;
  std::shared_ptr<ui::ViewController> getCurrentVC() const;
  // Signed in only: one second later, presents the screen over the current one.
  void newVersionShowMostTopViewController(std::shared_ptr<ui::ViewController> viewController);
  void showMostTopViewController(std::shared_ptr<ui::ViewController> viewController);
  // A "deeplinking?" URL opens the message centre on the fourth tab.
  void newVersionNotificationReceive(const std::string& url);
  void notificationReceive(const std::string& url);
  // The parameters of a deep link: the items after "deeplinking?" that are
  // exactly "name=value" (not decoded).
  static std::map<std::string, std::string> deepLinkParameters(const std::string& url);
  // The monitor the generation launch started (null before).
  std::shared_ptr<kit::Reachability> reachability() const { return reachability_; }

  // lifecycle: life-cycle events by generation, local lock, privacy cover (AppDelegate+Lifecycle.cpp, +LocalLock.cpp)
  // Each event checks the start-up guard, then goes to the running
  // generation (PXUtility's flag). Resign first sets launchFlag to "0";
  // will-enter-foreground first sets isEnterFromBackgroud; did-become-active
  // does nothing, so an interruption that never reached the background does
  // no becoming-active work.
  void applicationWillResignActive(ui::Application& app) override;
  void applicationDidEnterBackground(ui::Application& app) override;
  void applicationWillEnterForeground(ui::Application& app) override;
  void applicationDidBecomeActive(ui::Application& app) override;
  void applicationWillTerminate(ui::Application& app) override;
  // Kept as the latest handler and under the session's identifier (no guard).
  void application_handleEventsForBackgroundURLSession_completionHandler(
      ui::Application& app, const std::string& identifier, std::function<void()> completionHandler) override;
  // Pad: landscape; phone: portrait while isLandscape, else all four.
  std::optional<ui::InterfaceOrientationMask> application_supportedInterfaceOrientationsForWindow(
      ui::Application& app, ui::Window* window) override;
  // launchFlag is "0" and the launch placeholder is no longer the root.
  bool isPastStartUp() const;
  // The generations' handlers. The foreground ones run the album check and
  // resume the interrupted download 1.5 s later; the becoming-active ones
  // stop the silent sound, restart the upload, sign out at the fixed time,
  // run the return check and refresh the token.
  void newVersionApplicationWillResignActive(ui::Application& app);
  void newVersionApplicationDidEnterBackground(ui::Application& app);
  void newVersionExecuteHandleApplicationWillEnterForeground();
  void newVersionExecuteHandleApplicationDidBecomeActive();
  void oldVersionApplicationWillResignActive(ui::Application& app);
  void oldVersionApplicationDidEnterBackground(ui::Application& app);
  void executeHandleApplicationWillEnterForeground();
  void executeHandleApplicationDidBecomeActive();
  // The "plvrk" customer's sign-out when the latest exit time at or before
  // now fell after the last departure; YES when it signed out.
  bool newVersionSignOutAtFixedTime();
  // The local lock: the stamp on leaving (not while an unlock screen is
  // up), the cover and tidy on entering the background, the return check.
  void newVersionStampLocalLock();
  void newVersionCoverAndTidy();
  void newVersionReturnCheck();
  void oldVersionStampLocalLock();
  void oldVersionCoverAndTidy();
  void oldVersionReturnCheck();
  // The privacy cover on top of the window (made once), and its 0.5 s fade.
  void newVersionCreatAndAddTempImageViewJoinForegound();
  void creatAndAddTempImageViewJoinForegound();
  void fadeTempImageViewJoinForegound();
  // A new lock screen in the mode (0 unlock, 1 create, 2 change, 3 turn off),
  // kept in PXDLockVc / lockVc only when it was shown.
  void newVersionShowGXLockViewController(std::int32_t mode) override;
  void showGXLockViewController(std::int32_t mode) override;
  bool presentLockScreen(const std::shared_ptr<GXLockScreen>& lock, std::int32_t mode);
  // unlock: after a presented lock screen has gone with success, the screen
  // it took the place of is presented again, then the waiting files
  // (AppDelegate+LocalLock.cpp).
  void newVersionLockScreenDidUnlock(bool presented) override;
  void lockScreenDidUnlock(bool presented) override;
  void presentCachedPresentedController();
  bool isSignInScreenRoot() const;

  // ---- fields
  // The split container of the signed-in interface.
  std::shared_ptr<ui::ViewController> main() const override { return main_; }
  void setMain(std::shared_ptr<ui::ViewController> main) { main_ = std::move(main); }
  // The sign-in screen while it is the window's root.
  std::shared_ptr<ui::ViewController> LoginController() const { return loginController_; }
  void setLoginController(std::shared_ptr<ui::ViewController> vc) override { loginController_ = std::move(vc); }
  // Opens the customer's authentication application.
  const std::optional<std::string>& appUrl() const { return appUrl_; }
  void setAppUrl(std::optional<std::string> url) { appUrl_ = std::move(url); }
  // A deep link kept until the feature guide has finished.
  const std::optional<std::string>& notificationURL() const { return notificationURL_; }
  void setNotificationURL(std::optional<std::string> url) { notificationURL_ = std::move(url); }
  // From the launch until the generation launch has shown its first screen.
  bool isLaunching() const { return isLaunching_; }
  void setIsLaunching(bool on) { isLaunching_ = on; }
  bool isEnterFromBackgroud() const { return isEnterFromBackgroud_; }
  void setIsEnterFromBackgroud(bool on) { isEnterFromBackgroud_ = on; }
  // "1" from the launch until the first resign event.
  const std::string& launchFlag() const { return launchFlag_; }
  void setLaunchFlag(std::string flag) { launchFlag_ = std::move(flag); }
  // YES holds the phone in portrait.
  bool isLandscape() const override { return isLandscape_; }
  void setIsLandscape(bool on) override { isLandscape_ = on; }
  // Background URL-session completion handlers by session identifier, and
  // the last one.
  std::map<std::string, std::function<void()>>& completionHandlerDictionary() { return completionHandlerDictionary_; }
  const std::function<void()>& backgroundSessionCompletionHandler() const { return backgroundSessionCompletionHandler_; }
  void setBackgroundSessionCompletionHandler(std::function<void()> handler) {
    backgroundSessionCompletionHandler_ = std::move(handler);
  }
  // The privacy cover.
  std::shared_ptr<ui::ImageView> tempImageViewJoinForegound() const { return tempImageViewJoinForegound_; }
  void setTempImageViewJoinForegound(std::shared_ptr<ui::ImageView> v) { tempImageViewJoinForegound_ = std::move(v); }
  // The lock screens of the two generations.
  std::shared_ptr<ui::ViewController> PXDLockVc() const { return pxdLockVc_; }
  void setPXDLockVc(std::shared_ptr<ui::ViewController> vc) { pxdLockVc_ = std::move(vc); }
  std::shared_ptr<ui::ViewController> lockVc() const { return lockVc_; }
  void setLockVc(std::shared_ptr<ui::ViewController> vc) { lockVc_ = std::move(vc); }
  // What main presented when a lock screen took its place.
  std::shared_ptr<ui::ViewController> cachedPresentedController() const { return cachedPresentedController_; }
  void setCachedPresentedController(std::shared_ptr<ui::ViewController> vc) {
    cachedPresentedController_ = std::move(vc);
  }
  // A URL that arrived while isLaunching was YES.
  const std::optional<std::string>& thirdAppHandleOpenURL() const { return thirdAppHandleOpenURL_; }
  void setThirdAppHandleOpenURL(std::optional<std::string> url) { thirdAppHandleOpenURL_ = std::move(url); }
  // The last sign-in hand-over URL.
  const std::optional<std::string>& thirdAppURL() const { return thirdAppURL_; }
  void setThirdAppURL(std::optional<std::string> url) { thirdAppURL_ = std::move(url); }
  // Files handed over wait for the share-in screen.
  bool openShareFileView() const { return openShareFileView_.load(); }
  void setOpenShareFileView(bool on) { openShareFileView_.store(on); }
  // The file waiting for the old share-in screen, and those for the new one.
  const std::optional<std::string>& sharedUrl() const { return sharedUrl_; }
  void setSharedUrl(std::optional<std::string> url) { sharedUrl_ = std::move(url); }
  std::vector<std::string>& sharedUrlAry() { return sharedUrlAry_; }

 private:
  // Once a launch's first screen is up: the page engine is readied for the
  // first preview when the program next comes to rest.
  void readyPagesAtRest();
  void initDeviceMessage(DataStoreCore& store, bool isNewGeneration);
  void sendGetconfigProbe(const std::string& address);
  // Runs on the probe session's queue.
  void probeDidComplete(const std::optional<ns::Data>& data, const ns::URLResponsePtr& response,
                        const ns::ErrorPtr& error);
  void queueLaunchMethod(bool isNewGeneration);
  // launch: the parts the two generations share.
  static ns::Value oemValue(std::string_view key);
  void registerSharePackages(bool isNewGeneration);
  void presentCustomerAuthentication(bool isNewGeneration, const ns::Dictionary& entry);
  static void setCloudServer(DataStoreCore& store);
  void showInstallPrompt(const DataStoreCore& customerStore, std::shared_ptr<SingleAlertViewCore> alerts,
                        bool isNewGeneration);
  std::shared_ptr<ui::NavigationController> makeOldLoginNavigationController(bool hideLoginInfo, bool animation);
  void replaceRootAfterLockScreen(std::shared_ptr<ui::ViewController> screen, bool isNewGeneration);
  void presentOnTop(const std::shared_ptr<ui::ViewController>& viewController);
  void closePresentedScreenForDeepLink(bool isNewGeneration);
  bool isLockScreen(const std::shared_ptr<ui::ViewController>& screen, bool isNewGeneration) const;
  static void pushOntoMessageTab(ui::TabBarController& tabs, const std::shared_ptr<ui::ViewController>& screen);
  void closeWindowWithAnimation(const std::string& animationID);
  [[noreturn]] static void endProcess();

  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<ui::ViewController> main_;
  std::shared_ptr<ui::ViewController> loginController_;
  std::optional<std::string> appUrl_;
  std::optional<std::string> notificationURL_;
  bool isLaunching_ = false;
  bool isEnterFromBackgroud_ = false;
  std::string launchFlag_;
  bool isLandscape_ = false;
  std::map<std::string, std::function<void()>> completionHandlerDictionary_;
  std::function<void()> backgroundSessionCompletionHandler_;
  std::string backgroundSessionCompletionIdentifier_;
  std::shared_ptr<ui::ImageView> tempImageViewJoinForegound_;
  std::shared_ptr<ui::ViewController> pxdLockVc_;
  std::shared_ptr<ui::ViewController> lockVc_;
  std::shared_ptr<ui::ViewController> cachedPresentedController_;
  std::optional<std::string> thirdAppHandleOpenURL_;
  std::optional<std::string> thirdAppURL_;
  std::atomic<bool> openShareFileView_{false};
  std::optional<std::string> sharedUrl_;
  std::vector<std::string> sharedUrlAry_;

  std::vector<Generation> launchedGenerations_;
  bool pagesReadied_ = false;
  std::shared_ptr<kit::Reachability> reachability_;
  std::vector<std::string> handledVPNResults_;
};
