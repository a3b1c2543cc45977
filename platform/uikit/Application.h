// The application object: its delegate, state and life-cycle events in the
// platform's order (each with its notification on the default centre),
// URLs in and out, badge, background tasks, windows and the key window, the
// keyboard window while text input is active, status bar and idle timer.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/uikit/Geometry.h"
#include "platform/uikit/Interface.h"

namespace ui {

class Application;
class Window;
class View;

enum class ApplicationState { Active = 0, Inactive = 1, Background = 2 };

inline constexpr const char* UIApplicationDidFinishLaunchingNotification = "UIApplicationDidFinishLaunchingNotification";
inline constexpr const char* UIApplicationWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
inline constexpr const char* UIApplicationDidEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
inline constexpr const char* UIApplicationWillEnterForegroundNotification = "UIApplicationWillEnterForegroundNotification";
inline constexpr const char* UIApplicationDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
inline constexpr const char* UIApplicationWillTerminateNotification = "UIApplicationWillTerminateNotification";
inline constexpr const char* UIApplicationDidReceiveMemoryWarningNotification = "UIApplicationDidReceiveMemoryWarningNotification";
inline constexpr const char* UIKeyboardWillShowNotification = "UIKeyboardWillShowNotification";
inline constexpr const char* UIKeyboardDidShowNotification = "UIKeyboardDidShowNotification";
inline constexpr const char* UIKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
inline constexpr const char* UIKeyboardDidHideNotification = "UIKeyboardDidHideNotification";
// Keyboard frames in user info are rect texts "{{x, y}, {w, h}}" (see rectFromString).
inline constexpr const char* UIKeyboardFrameBeginUserInfoKey = "UIKeyboardFrameBeginUserInfoKey";
inline constexpr const char* UIKeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
inline constexpr const char* UIKeyboardAnimationDurationUserInfoKey = "UIKeyboardAnimationDurationUserInfoKey";
inline constexpr const char* UIApplicationOpenURLOptionsSourceApplicationKey = "UIApplicationOpenURLOptionsSourceApplicationKey";
// The system settings' page of the application; always opens.
inline constexpr const char* UIApplicationOpenSettingsURLString = "app-settings:";
inline constexpr const char* UIApplicationOpenURLOptionsAnnotationKey = "UIApplicationOpenURLOptionsAnnotationKey";
inline constexpr const char* UIApplicationLaunchOptionsURLKey = "UIApplicationLaunchOptionsURLKey";
inline constexpr const char* UIApplicationLaunchOptionsSourceApplicationKey = "UIApplicationLaunchOptionsSourceApplicationKey";

// "{{x, y}, {w, h}}" and back (nothing when the text is not of that form).
std::string stringFromRect(const Rect& r);
std::optional<Rect> rectFromString(const std::string& text);

using BackgroundTaskIdentifier = std::uint64_t;
inline constexpr BackgroundTaskIdentifier BackgroundTaskInvalid = 0;

// What a web-page or hand-off continuation carries.
struct UserActivity {
  std::string activityType;
  std::string webpageURL;
  ns::Dictionary userInfo;
};

// The application delegate: one virtual per platform callback, each with the
// platform's default.
class ApplicationDelegate {
 public:
  virtual ~ApplicationDelegate() = default;

  // The delegate's window, if it keeps one.
  virtual std::shared_ptr<Window> window() const { return nullptr; }

  virtual bool application_willFinishLaunchingWithOptions(Application& app, const ns::Dictionary& options) {
    (void)app, (void)options;
    return true;
  }
  virtual bool application_didFinishLaunchingWithOptions(Application& app, const ns::Dictionary& options) {
    (void)app, (void)options;
    return true;
  }
  virtual void applicationWillResignActive(Application& app) { (void)app; }
  virtual void applicationDidEnterBackground(Application& app) { (void)app; }
  virtual void applicationWillEnterForeground(Application& app) { (void)app; }
  virtual void applicationDidBecomeActive(Application& app) { (void)app; }
  virtual void applicationWillTerminate(Application& app) { (void)app; }
  virtual void applicationDidReceiveMemoryWarning(Application& app) { (void)app; }

  // URLs opened into the application. The platform asks the newest form the
  // delegate has; here each default hands on to the older form:
  // options -> sourceApplication/annotation -> handleOpenURL -> false.
  virtual bool application_openURL_options(Application& app, const std::string& url, const ns::Dictionary& options);
  virtual bool application_openURL_sourceApplication_annotation(Application& app, const std::string& url,
                                                                const std::string& sourceApplication,
                                                                const ns::Value& annotation);
  virtual bool application_handleOpenURL(Application& app, const std::string& url) {
    (void)app, (void)url;
    return false;
  }
  virtual bool application_continueUserActivity_restorationHandler(
      Application& app, const UserActivity& activity,
      std::function<void(const std::vector<std::shared_ptr<void>>&)> restorationHandler) {
    (void)app, (void)activity, (void)restorationHandler;
    return false;
  }
  // A background URL session has events; call the handler once they are
  // all delivered.
  virtual void application_handleEventsForBackgroundURLSession_completionHandler(Application& app,
                                                                                 const std::string& identifier,
                                                                                 std::function<void()> completionHandler) {
    (void)app, (void)identifier, (void)completionHandler;
  }
  // Null: the application's default (the window's controllers decide).
  virtual std::optional<InterfaceOrientationMask> application_supportedInterfaceOrientationsForWindow(
      Application& app, Window* window) {
    (void)app, (void)window;
    return std::nullopt;
  }
};

class Application {
 public:
  static Application& sharedApplication();
  // Tests only: the application a fresh process has (no delegate, not
  // launched, no windows, tasks or opened URLs, the keyboard down), for a
  // test run after others in one process.
  static void resetForTesting();

  std::shared_ptr<ApplicationDelegate> delegate() const { return delegate_; }
  // The application keeps its delegate alive, as the platform's start does.
  void setDelegate(std::shared_ptr<ApplicationDelegate> d) { delegate_ = std::move(d); }
  ApplicationState applicationState() const { return state_; }
  bool isLaunched() const { return launched_; }

  // ---- the platform's events (the program's front and tests drive these)
  // Registers the URL schemes the package's Info.plist declares
  // (CFBundleURLTypes), then willFinish, didFinish (inactive), the
  // interface turned to an orientation the first screen takes, the launch
  // URL if any, then did-become-active. Returns the delegate's answer.
  bool launch(const ns::Dictionary& launchOptions = {});
  // will-resign-active (active -> inactive); nothing unless active.
  void resignActive();
  // did-become-active (inactive -> active); nothing unless inactive.
  void becomeActive();
  // An interruption that does not reach the background (a system sheet):
  // will-resign-active, then did-become-active.
  void interrupt();
  // resign (when active), then did-enter-background; background tasks
  // start their clock.
  void enterBackground();
  // will-enter-foreground, then did-become-active.
  void enterForeground();
  // will-terminate (resigning and backgrounding first as the platform).
  void terminate();
  void receiveMemoryWarning();
  // Another application opens `url` into this one: brought to the
  // foreground first when in the background (will-enter-foreground, the URL,
  // did-become-active). The delegate's answer.
  bool openURLFromOutside(const std::string& url, const std::string& sourceApplication = {},
                          const ns::Value& annotation = {});
  bool continueUserActivity(const UserActivity& activity);
  void handleEventsForBackgroundURLSession(const std::string& identifier, std::function<void()> completionHandler);
  InterfaceOrientationMask supportedInterfaceOrientationsForWindow(Window* window);

  // ---- opening URLs of other applications
  // Schemes this application handles (its own URLs come back to it).
  void registerURLScheme(const std::string& scheme);
  // Schemes of other applications on the simulated device (canOpenURL and
  // openURL succeed for them; http and https always, as the browser, and
  // the settings page).
  void setInstalledApplicationSchemes(std::set<std::string> schemes) { installedSchemes_ = std::move(schemes); }
  bool canOpenURL(const std::string& url) const;
  // URLs for other applications are recorded (openedURLs), not run; the
  // application's own schemes come back through openURLFromOutside on the
  // main queue. The completion gets whether it could be opened.
  void openURL_options_completionHandler(const std::string& url, const ns::Dictionary& options,
                                         std::function<void(bool success)> completion);
  bool openURL(const std::string& url);
  const std::vector<std::string>& openedURLs() const { return openedURLs_; }
  void clearOpenedURLs() { openedURLs_.clear(); }

  // ---- badge, background tasks, indicators, idle timer
  std::int64_t applicationIconBadgeNumber() const { return badge_; }
  void setApplicationIconBadgeNumber(std::int64_t n) { badge_ = n; }
  // Tasks may run kBackgroundTimeLimit seconds after the application
  // entered the background; then each live task's expiration handler runs
  // on the main queue (once). Ending a task cancels that.
  static constexpr double kBackgroundTimeLimit = 30;
  BackgroundTaskIdentifier beginBackgroundTaskWithExpirationHandler(std::function<void()> handler);
  BackgroundTaskIdentifier beginBackgroundTaskWithName_expirationHandler(const std::string& name,
                                                                         std::function<void()> handler);
  void endBackgroundTask(BackgroundTaskIdentifier identifier);
  std::size_t backgroundTaskCount() const { return tasks_.size(); }
  // Seconds left in the background (a large number while in the foreground).
  double backgroundTimeRemaining() const;
  bool isNetworkActivityIndicatorVisible() const { return networkActivityIndicatorVisible_; }
  void setNetworkActivityIndicatorVisible(bool v) { networkActivityIndicatorVisible_ = v; }
  bool isIdleTimerDisabled() const { return idleTimerDisabled_; }
  void setIdleTimerDisabled(bool v) { idleTimerDisabled_ = v; }

  // ---- status bar
  // Zero when hidden; 20 points high, 44 on phones with a notch (screen
  // height 812 and up), 24 on pads of 1024 x 1366 points and up.
  Rect statusBarFrame() const;
  StatusBarStyle statusBarStyle() const { return statusBarStyle_; }
  void setStatusBarStyle(StatusBarStyle s) { statusBarStyle_ = s; }
  void setStatusBarStyle_animated(StatusBarStyle s, bool animated) { (void)animated; statusBarStyle_ = s; }
  bool isStatusBarHidden() const { return statusBarHidden_; }
  void setStatusBarHidden(bool hidden) { statusBarHidden_ = hidden; }
  void setStatusBarHidden_withAnimation(bool hidden, StatusBarAnimation animation) { (void)animation; statusBarHidden_ = hidden; }

  // ---- orientation
  // The interface's orientation: at first the one of the screen's shape (a
  // screen set wider than tall starts in landscape right, else portrait),
  // and again for a new device. The screen's bounds, the status bar and
  // every window that fills the screen follow it.
  InterfaceOrientation statusBarOrientation() const;
  static constexpr double kRotationDuration = 0.4;
  // The interface turns to the device's orientation when the screen on top
  // of the application's window may turn and the orientation is among the
  // window's (supportedInterfaceOrientationsForWindow) and that screen's.
  // Otherwise an interface in an orientation they do not take turns to one
  // they do, the screen's preferred one first.
  void attemptRotationToDeviceOrientation();

  // ---- windows
  // Every live window that has been shown or hidden explicitly, by level
  // (equal levels in the order they were first shown); the keyboard window
  // last while it is up.
  std::vector<std::shared_ptr<Window>> windows() const;
  std::shared_ptr<Window> keyWindow() const { return keyWindow_.lock(); }
  // Windows that are shown (not hidden), by level.
  std::vector<std::shared_ptr<Window>> visibleWindows() const;

  // ---- keyboard
  bool isKeyboardVisible() const;
  // Made the first time the keyboard comes up and kept (hidden while the
  // keyboard is down), as the platform keeps it: the last of the windows.
  std::shared_ptr<Window> keyboardWindow() const { return keyboardWindow_; }
  // The keyboard's frame in screen coordinates (zero when down).
  Rect keyboardFrame() const;
  // What text input calls when it starts and ends editing.
  void showKeyboard();
  void hideKeyboard();
  // While one input hands over to another, the keyboard stays up.
  void setKeyboardHandOver(bool v) { keyboardHandOver_ = v; }

  // ---- for windows of this library
  void registerWindow(const std::shared_ptr<Window>& window);
  void makeKey(const std::shared_ptr<Window>& window);
  void windowLevelChanged();
  // A screen came or went: the interface leaves an orientation that the
  // screen now on top does not take.
  void screensChanged() { updateInterfaceOrientation(false); }

 private:
  Application();
  void postNotification(const char* name, const ns::Dictionary& userInfo = {});
  void registerSchemesOfPackage();
  void scheduleExpirations();
  Rect keyboardFrameForScreen() const;
  void updateInterfaceOrientation(bool followDevice);
  void rotateInterfaceTo(InterfaceOrientation orientation);
  // The window whose top screen decides: the front-most shown one at the
  // normal level that shows a screen.
  std::shared_ptr<Window> orientationWindow() const;

  std::shared_ptr<ApplicationDelegate> delegate_;
  ApplicationState state_ = ApplicationState::Inactive;
  bool launched_ = false;
  bool terminated_ = false;
  std::set<std::string> ownSchemes_;
  std::set<std::string> installedSchemes_;
  std::vector<std::string> openedURLs_;
  std::int64_t badge_ = 0;
  struct Task {
    std::string name;
    std::function<void()> expiration;
    bool expired = false;
  };
  std::map<BackgroundTaskIdentifier, Task> tasks_;
  BackgroundTaskIdentifier nextTask_ = 1;
  double backgroundSince_ = -1;
  std::uint64_t backgroundEpoch_ = 0;
  bool networkActivityIndicatorVisible_ = false;
  bool idleTimerDisabled_ = false;
  StatusBarStyle statusBarStyle_ = StatusBarStyle::Default;
  bool statusBarHidden_ = false;
  mutable InterfaceOrientation interfaceOrientation_ = InterfaceOrientation::Portrait;
  mutable std::uint64_t orientationRevision_ = UINT64_MAX;
  struct WindowEntry {
    std::weak_ptr<Window> window;
    std::uint64_t order;
  };
  std::vector<WindowEntry> windows_;
  std::uint64_t windowOrder_ = 0;
  std::weak_ptr<Window> keyWindow_;
  std::shared_ptr<Window> keyboardWindow_;
  bool keyboardHandOver_ = false;
};

// How the program starts an application delegate by its class name, as the
// platform's start does: the application layer registers its delegate
// class; the program asks for it by name.
using ApplicationDelegateFactory = std::function<std::shared_ptr<ApplicationDelegate>()>;
void registerApplicationDelegateClass(const std::string& className, ApplicationDelegateFactory factory);
// Null when no class of that name is registered.
std::shared_ptr<ApplicationDelegate> makeApplicationDelegate(const std::string& className);

// The platform's start: makes the delegate, launches, and runs the main run
// loop until it is stopped. Returns the process's exit status.
int ApplicationMain(std::shared_ptr<ApplicationDelegate> delegate, const ns::Dictionary& launchOptions = {});

}  // namespace ui
