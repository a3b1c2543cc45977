/*
 * Runs the application's life cycle and hands its events to the delegate, then to observers
 * through the notification center. Launch, activation, background and termination move state_
 * through guarded steps, so a call that doesn't fit the current state does nothing. The same
 * object routes URLs in and out, keeps the background tasks and their time limit, picks the
 * interface orientation and orders the windows, with the keyboard window on top. backgroundEpoch_
 * ties the delayed expiry of tasks to one stay in the background. ApplicationMain sets the
 * delegate, launches and then runs the main loop.
 */
#include "platform/uikit/Application.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cstdio>
#include <sstream>
#include <utility>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/AlertBox.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"

namespace ui {

namespace {

// The keyboard: a window above every other that stays once made and hides
// while no text input is active.
class Keyboard : public View {
 public:
  using View::View;
  std::string className() const override { return "Keyboard"; }
};

class KeyboardWindow : public Window {
 public:
  KeyboardWindow() {
    // With no background and not opaque, the window leaves what lies under it visible around the
    // keys.
    setBackgroundColor(std::nullopt);
    setOpaque(false);
  }
  std::string className() const override { return "KeyboardWindow"; }
  // Not one of the application's own windows: it never registers nor takes
  // the key.
  void setHidden(bool hidden) override { View::setHidden(hidden); }
  // Only the keys take touches; the rest goes to the windows under it.
  std::shared_ptr<View> hitTest_withEvent(Point point, const Event* event) override {
    // A hit on the window itself means that no key was touched; returning none lets the search go
    // on below.
    auto hit = Window::hitTest_withEvent(point, event);
    return hit.get() == this ? nullptr : hit;
  }
};

constexpr double kKeyboardWindowLevel = 10000000;
constexpr double kKeyboardAnimation = 0.25;

std::string schemeOf(const std::string& url) {
  auto colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return {};
  std::string scheme = url.substr(0, colon);
  if (!std::isalpha(static_cast<unsigned char>(scheme[0]))) return {};
  for (char& c : scheme) {
    // The character functions are undefined for negative char values, hence the unsigned copy.
    unsigned char u = static_cast<unsigned char>(c);
    if (!std::isalnum(u) && c != '+' && c != '-' && c != '.') return {};
    c = static_cast<char>(std::tolower(u));
  }
  return scheme;
}

std::map<std::string, ApplicationDelegateFactory>& delegateClasses() {
  // Built on first use, so a registration made during static initialization finds the map ready
  // whatever the order of the source files.
  static std::map<std::string, ApplicationDelegateFactory> classes;
  return classes;
}

std::string formatNumber(double v) {
  char buf[32];
  // %g drops trailing zeros and keeps six significant digits: 320 becomes "320" and 0.5 stays
  // "0.5".
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

}  // namespace

// ---- rect texts

std::string stringFromRect(const Rect& r) {
  return "{{" + formatNumber(r.origin.x) + ", " + formatNumber(r.origin.y) + "}, {" + formatNumber(r.size.width) +
         ", " + formatNumber(r.size.height) + "}}";
}

std::optional<Rect> rectFromString(const std::string& text) {
  Rect r;
  char tail = 0;
  // The last conversion exists to catch text after the closing braces. "{{0, 20}, {320, 460}}"
  // yields 4; with an "x" behind it the count is 5 and the text is refused, as it is when a number
  // can't be read.
  int n = std::sscanf(text.c_str(), " {{ %lf , %lf } , { %lf , %lf }} %c", &r.origin.x, &r.origin.y, &r.size.width,
                      &r.size.height, &tail);
  if (n != 4) return std::nullopt;
  return r;
}

// ---- delegate defaults

bool ApplicationDelegate::application_openURL_options(Application& app, const std::string& url,
                                                      const ns::Dictionary& options) {
  // The defaults form a chain from the newest callback to the oldest: this one calls the
  // sourceApplication form, which calls handleOpenURL. A delegate may override any one of them and
  // still get the URL. A source that isn't a string is passed on as an empty one.
  const ns::Value& source = options.get(UIApplicationOpenURLOptionsSourceApplicationKey);
  return application_openURL_sourceApplication_annotation(app, url, source.isString() ? source.stringValue() : "",
                                                          options.get(UIApplicationOpenURLOptionsAnnotationKey));
}

bool ApplicationDelegate::application_openURL_sourceApplication_annotation(Application& app, const std::string& url,
                                                                           const std::string& sourceApplication,
                                                                           const ns::Value& annotation) {
  (void)sourceApplication, (void)annotation;
  return application_handleOpenURL(app, url);
}

// ---- the application

Application::Application() = default;

Application& Application::sharedApplication() {
  // Never deleted, so code that runs during static destruction can still reach it.
  static Application* app = new Application();  // lives for the whole process
  return *app;
}

void Application::resetForTesting() {
  // The object keeps its address through the swap, so blocks queued earlier with its pointer still
  // run against the fresh state. Carrying the epoch on, one higher, is what makes the old expiry
  // blocks return early.
  Application& app = sharedApplication();
  // An expiry still queued from before must not match the fresh clock.
  const std::uint64_t epoch = app.backgroundEpoch_ + 1;
  // What the old one held (its delegate, windows) goes once the fresh one
  // is in place: their teardown may ask for the application.
  const std::vector<std::shared_ptr<Window>> shown = app.windows();
  // Takes over the previous state in the swap and is destroyed on return, before the window list
  // above it, since locals go in reverse order.
  Application old;
  std::swap(app, old);
  app.backgroundEpoch_ = epoch;
  // An alert still showing keeps itself alive until it is closed; the
  // process it belonged to has ended, so it closes with it.
  for (const auto& window : shown)
    if (auto alert = std::dynamic_pointer_cast<AlertWindow>(window)) alert->close();
}

void Application::postNotification(const char* name, const ns::Dictionary& userInfo) {
  ns::NotificationCenter::defaultCenter()->postNotificationName(name, this, userInfo);
}

void Application::registerSchemesOfPackage() {
  // The URL types the package declares are this application's own schemes.
  const ns::Value& types = ns::Bundle::mainBundle()->infoDictionary().get("CFBundleURLTypes");
  for (const ns::Value& type : types.array())
    for (const ns::Value& scheme : type["CFBundleURLSchemes"].array())
      if (scheme.isString()) registerURLScheme(scheme.string());
}

// Returns whether both launch callbacks agreed. A refusal only keeps the launch URL from being
// delivered; the application still becomes active.
bool Application::launch(const ns::Dictionary& launchOptions) {
  if (launched_) return true;
  // Set before any callback, so a launch call made from inside one returns at once.
  launched_ = true;
  registerSchemesOfPackage();
  // becomeActive at the end acts only from Inactive, so this has to come first.
  state_ = ApplicationState::Inactive;
  // The local copy keeps the delegate alive should a callback replace it; the other life cycle
  // methods do the same.
  auto d = delegate_;
  bool ok = true;
  if (d) ok = d->application_willFinishLaunchingWithOptions(*this, launchOptions);
  // The call stands to the left of && so that it is made even when the first callback returned
  // false.
  if (d) ok = d->application_didFinishLaunchingWithOptions(*this, launchOptions) && ok;
  // The first screens show in an orientation the application takes (a pad
  // that takes only landscape starts in landscape, however it is held).
  screensChanged();
  postNotification(UIApplicationDidFinishLaunchingNotification, launchOptions);
  const ns::Value& url = launchOptions.get(UIApplicationLaunchOptionsURLKey);
  if (d && ok && url.isString()) {
    ns::Dictionary options;
    const ns::Value& source = launchOptions.get(UIApplicationLaunchOptionsSourceApplicationKey);
    if (source.isString()) options.set(UIApplicationOpenURLOptionsSourceApplicationKey, source);
    // The URL arrives after both launch callbacks and before the application turns active.
    d->application_openURL_options(*this, url.stringValue(), options);
  }
  becomeActive();
  return ok;
}

void Application::resignActive() {
  if (state_ != ApplicationState::Active) return;
  auto d = delegate_;
  // The delegate and the observers still see the Active state here; it changes only after both
  // have been told. becomeActive does it the other way round and switches first.
  if (d) d->applicationWillResignActive(*this);
  postNotification(UIApplicationWillResignActiveNotification);
  state_ = ApplicationState::Inactive;
}

void Application::becomeActive() {
  if (state_ != ApplicationState::Inactive || terminated_) return;
  state_ = ApplicationState::Active;
  auto d = delegate_;
  if (d) d->applicationDidBecomeActive(*this);
  postNotification(UIApplicationDidBecomeActiveNotification);
}

void Application::interrupt() {
  // From Active this gives a full resign and activate pair. From Inactive only the second half
  // acts, and in the background neither does.
  resignActive();
  becomeActive();
}

void Application::enterBackground() {
  if (terminated_ || state_ == ApplicationState::Background) return;
  // An active application passes through Inactive on its way, so the delegate hears of resigning
  // before it hears of the background.
  resignActive();
  state_ = ApplicationState::Background;
  // The start time is stored before the delegate is called, so backgroundTimeRemaining already
  // counts down inside the callback.
  backgroundSince_ = ns::Clock::now();
  // A new number for this stay; it must rise before scheduleExpirations captures it below.
  ++backgroundEpoch_;
  auto d = delegate_;
  if (d) d->applicationDidEnterBackground(*this);
  postNotification(UIApplicationDidEnterBackgroundNotification);
  scheduleExpirations();
}

void Application::enterForeground() {
  if (terminated_ || state_ != ApplicationState::Background) return;
  auto d = delegate_;
  // Called while the state is still Background; Inactive follows, and becomeActive needs that to
  // go on.
  if (d) d->applicationWillEnterForeground(*this);
  postNotification(UIApplicationWillEnterForegroundNotification);
  state_ = ApplicationState::Inactive;
  // A negative start time marks that no background clock is running.
  backgroundSince_ = -1;
  ++backgroundEpoch_;  // the background clock stops
  becomeActive();
}

void Application::terminate() {
  if (terminated_) return;
  resignActive();
  auto d = delegate_;
  if (d) d->applicationWillTerminate(*this);
  postNotification(UIApplicationWillTerminateNotification);
  // From here on becomeActive, enterBackground and enterForeground do nothing. It is set last,
  // once the delegate and observers have been told.
  terminated_ = true;
}

void Application::receiveMemoryWarning() {
  auto d = delegate_;
  if (d) d->applicationDidReceiveMemoryWarning(*this);
  postNotification(UIApplicationDidReceiveMemoryWarningNotification);
}

bool Application::openURLFromOutside(const std::string& url, const std::string& sourceApplication,
                                     const ns::Value& annotation) {
  auto d = delegate_;
  // Repeats the steps of enterForeground but puts off becomeActive, so that the delegate gets the
  // URL between entering the foreground and turning active. An application already in front keeps
  // its state.
  bool fromBackground = state_ == ApplicationState::Background;
  if (fromBackground) {
    if (d) d->applicationWillEnterForeground(*this);
    postNotification(UIApplicationWillEnterForegroundNotification);
    state_ = ApplicationState::Inactive;
    backgroundSince_ = -1;
    ++backgroundEpoch_;
  }
  ns::Dictionary options;
  // Absent values are left out of the options instead of being stored empty, so the delegate can
  // test for the key.
  if (!sourceApplication.empty()) options.set(UIApplicationOpenURLOptionsSourceApplicationKey, sourceApplication);
  if (!annotation.isNil()) options.set(UIApplicationOpenURLOptionsAnnotationKey, annotation);
  // Without a delegate nobody can take the URL, and the result is false.
  bool handled = d ? d->application_openURL_options(*this, url, options) : false;
  if (fromBackground) becomeActive();
  return handled;
}

bool Application::continueUserActivity(const UserActivity& activity) {
  auto d = delegate_;
  if (!d) return false;
  // The restoration handler does nothing: objects the delegate passes to it are ignored.
  return d->application_continueUserActivity_restorationHandler(*this, activity,
                                                                [](const std::vector<std::shared_ptr<void>>&) {});
}

void Application::handleEventsForBackgroundURLSession(const std::string& identifier,
                                                      std::function<void()> completionHandler) {
  auto d = delegate_;
  if (d)
    d->application_handleEventsForBackgroundURLSession_completionHandler(*this, identifier,
                                                                         std::move(completionHandler));
}

// The first answer wins: the delegate's, then that of the window's top view controller, then the
// device default, which leaves out upside down except on a pad.
InterfaceOrientationMask Application::supportedInterfaceOrientationsForWindow(Window* window) {
  auto d = delegate_;
  if (d) {
    if (auto m = d->application_supportedInterfaceOrientationsForWindow(*this, window)) return *m;
  }
  if (window) {
    if (auto top = window->topViewController()) return top->supportedInterfaceOrientations();
  }
  return Device::currentDevice().userInterfaceIdiom() == UserInterfaceIdiom::Pad
             ? InterfaceOrientationMask::All
             : InterfaceOrientationMask::AllButUpsideDown;
}

// ---- URLs out

void Application::registerURLScheme(const std::string& scheme) {
  // The added colon lets schemeOf check and lower-case a bare scheme. "MyApp" is stored as
  // "myapp"; "my app" comes back empty because of the space and is ignored.
  std::string s = schemeOf(scheme + ":");
  if (!s.empty()) ownSchemes_.insert(s);
}

bool Application::canOpenURL(const std::string& url) const {
  std::string scheme = schemeOf(url);
  if (scheme.empty()) return false;
  return scheme == "http" || scheme == "https" || scheme == "app-settings" || ownSchemes_.count(scheme) ||
         installedSchemes_.count(scheme);
}

bool Application::openURL(const std::string& url) {
  if (!canOpenURL(url)) return false;
  // Queued rather than called directly, so the delegate isn't entered again from within the
  // caller's own code. URLs of other schemes are only recorded in openedURLs_.
  if (ownSchemes_.count(schemeOf(url))) {
    // The application's own URL comes back to it, as from outside.
    ns::DispatchQueue::main()->async([this, url] { openURLFromOutside(url); });
    return true;
  }
  openedURLs_.push_back(url);
  return true;
}

void Application::openURL_options_completionHandler(const std::string& url, const ns::Dictionary& options,
                                                    std::function<void(bool success)> completion) {
  (void)options;
  bool ok = openURL(url);
  // The completion is queued even when the URL was refused, and after the delivery that openURL
  // may have queued for an own scheme.
  if (completion) ns::DispatchQueue::main()->async([completion = std::move(completion), ok] { completion(ok); });
}

// ---- background tasks

BackgroundTaskIdentifier Application::beginBackgroundTaskWithExpirationHandler(std::function<void()> handler) {
  return beginBackgroundTaskWithName_expirationHandler({}, std::move(handler));
}

BackgroundTaskIdentifier Application::beginBackgroundTaskWithName_expirationHandler(const std::string& name,
                                                                                     std::function<void()> handler) {
  // Once the background time is used up no new task is granted, as its expiry block may already
  // have run. In other states the remaining time is unlimited and a task is always given.
  if (state_ == ApplicationState::Background && backgroundTimeRemaining() <= 0) return BackgroundTaskInvalid;
  BackgroundTaskIdentifier id = nextTask_++;
  tasks_[id] = Task{name, std::move(handler), false};
  return id;
}

// An unknown or already ended identifier erases nothing.
void Application::endBackgroundTask(BackgroundTaskIdentifier identifier) { tasks_.erase(identifier); }

double Application::backgroundTimeRemaining() const {
  // Outside the background there is no limit, which the largest double stands for.
  if (state_ != ApplicationState::Background || backgroundSince_ < 0) return DBL_MAX;
  // Clamped, since the clock may pass the limit before the expiry block gets its turn.
  return std::max(0.0, backgroundSince_ + kBackgroundTimeLimit - ns::Clock::now());
}

void Application::scheduleExpirations() {
  std::uint64_t epoch = backgroundEpoch_;
  ns::dispatchAfter(kBackgroundTimeLimit, ns::DispatchQueue::main(), [this, epoch] {
    // A return to the foreground, or a later stay in the background, has raised the epoch, so a
    // block from an earlier stay stops here instead of cutting the new one short.
    if (epoch != backgroundEpoch_ || state_ != ApplicationState::Background) return;
    // The identifiers are collected first because handlers may end tasks, which would break a loop
    // running over tasks_ itself.
    std::vector<BackgroundTaskIdentifier> due;
    for (auto& [id, task] : tasks_)
      if (!task.expired) due.push_back(id);
    for (auto id : due) {
      auto it = tasks_.find(id);
      if (it == tasks_.end() || it->second.expired) continue;  // ended by an earlier handler
      // Marked before the handler runs, so a task expires at most once. It stays in tasks_ until
      // endBackgroundTask removes it.
      it->second.expired = true;
      // A copy, because the handler may end its own task and so destroy the stored function while
      // it is running.
      auto handler = it->second.expiration;
      if (handler) handler();
    }
  });
}

// ---- status bar

Rect Application::statusBarFrame() const {
  if (statusBarHidden_) return {};
  Rect screen = Screen::mainScreen().bounds();
  // A phone of 375 by 812 gets 44 and a pad of 1024 by 1366 gets 24; a pad of 768 by 1024 keeps
  // 20. Comparing the longer and shorter sides gives the same height in portrait and landscape.
  double h = 20;
  bool pad = Device::currentDevice().userInterfaceIdiom() == UserInterfaceIdiom::Pad;
  if (!pad && std::max(screen.width(), screen.height()) >= 812) h = 44;
  if (pad && std::min(screen.width(), screen.height()) >= 1024 && std::max(screen.width(), screen.height()) >= 1366)
    h = 24;
  return {{0, 0}, {screen.width(), h}};
}

// ---- orientation

namespace {

bool takes(InterfaceOrientationMask mask, InterfaceOrientation orientation) {
  // An orientation's number is the position of its bit in the mask: number 3 is taken when bit 3,
  // value 8, is set.
  return orientation != InterfaceOrientation::Unknown &&
         ((static_cast<unsigned>(mask) >> static_cast<unsigned>(orientation)) & 1u);
}

// The interface orientation a device held that way shows (none: face up or
// down, unknown): the device's landscape left is the interface's landscape
// right, by the same number.
std::optional<InterfaceOrientation> interfaceOrientationOf(DeviceOrientation device) {
  const int n = static_cast<int>(device);
  if (n < 1 || n > 4) return std::nullopt;
  return static_cast<InterfaceOrientation>(n);
}

}  // namespace

InterfaceOrientation Application::statusBarOrientation() const {
  // The orientation is cached, and a new settings revision discards it, including one set by
  // rotateInterfaceTo. It is then read from the screen's shape: wider than high means landscape
  // right, anything else, a square too, portrait.
  if (const std::uint64_t revision = ns::DeviceSettings::revision(); revision != orientationRevision_) {
    orientationRevision_ = revision;
    const auto& settings = ns::DeviceSettings::current();
    interfaceOrientation_ = settings.screenWidth > settings.screenHeight ? InterfaceOrientation::LandscapeRight
                                                                         : InterfaceOrientation::Portrait;
  }
  return interfaceOrientation_;
}

std::shared_ptr<Window> Application::orientationWindow() const {
  const auto shown = visibleWindows();
  // Windows are listed from the bottom up, so the reverse walk finds the topmost one. Alerts and
  // others above the normal level have no say in the orientation.
  for (auto it = shown.rbegin(); it != shown.rend(); ++it)
    if ((*it)->windowLevel() == WindowLevelNormal && *it != keyboardWindow_ && (*it)->rootViewController()) return *it;
  return nullptr;
}

void Application::attemptRotationToDeviceOrientation() { updateInterfaceOrientation(true); }

void Application::updateInterfaceOrientation(bool followDevice) {
  const auto window = orientationWindow();
  const auto top = window ? window->topViewController() : nullptr;
  InterfaceOrientationMask mask = supportedInterfaceOrientationsForWindow(window.get());
  // Both the application and the top controller must accept an orientation.
  if (top) mask = mask & top->supportedInterfaceOrientations();
  if (followDevice && (!top || top->shouldAutorotate())) {
    // The device's position counts only when the controller autorotates and the mask takes it;
    // otherwise the current orientation is tried next.
    if (auto wanted = interfaceOrientationOf(Device::currentDevice().orientation()); wanted && takes(mask, *wanted)) {
      rotateInterfaceTo(*wanted);
      return;
    }
  }
  // An orientation that is still allowed is kept, even if the controller would prefer another.
  if (takes(mask, statusBarOrientation())) return;
  std::vector<InterfaceOrientation> choices{InterfaceOrientation::Portrait, InterfaceOrientation::LandscapeRight,
                                            InterfaceOrientation::LandscapeLeft,
                                            InterfaceOrientation::PortraitUpsideDown};
  // The controller's preference is tried before the fixed order. If the mask takes none of the
  // choices, nothing changes.
  if (top) choices.insert(choices.begin(), top->preferredInterfaceOrientationForPresentation());
  for (auto choice : choices)
    if (takes(mask, choice)) return rotateInterfaceTo(choice);
}

void Application::rotateInterfaceTo(InterfaceOrientation orientation) {
  // This call also takes in any pending settings revision; otherwise the next read of the
  // orientation would overwrite the one assigned below.
  const InterfaceOrientation previous = statusBarOrientation();
  if (orientation == previous) return;
  const Rect before = Screen::mainScreen().bounds();
  interfaceOrientation_ = orientation;
  const Rect after = Screen::mainScreen().bounds();
  // The list holds strong references, so a window released by a rotation callback lives until the
  // loops are done.
  const auto all = windows();
  // Windows that filled the screen fill it again; others keep their frames.
  for (const auto& window : all)
    if (window->frame() == before) window->setFrame(after);
  for (const auto& window : all) {
    if (window->isHidden()) continue;
    // Laid out before the callback so that the controller finds the new sizes, and again
    // afterwards for what it changed.
    window->layoutIfNeeded();
    if (auto root = window->rootViewController()) root->interfaceDidRotate(orientation, previous, kRotationDuration);
    window->layoutIfNeeded();
  }
}

// ---- windows

void Application::registerWindow(const std::shared_ptr<Window>& window) {
  if (!window || window == keyboardWindow_) return;
  for (auto& e : windows_)
    if (e.window.lock() == window) return;
  // The rising number orders windows of equal level: the one registered later lies higher.
  windows_.push_back({window, windowOrder_++});
}

// Gives the living windows from bottom to top, by level and then by registration. Entries hold
// their windows weakly, so those that have gone are skipped.
std::vector<std::shared_ptr<Window>> Application::windows() const {
  std::vector<std::pair<const WindowEntry*, std::shared_ptr<Window>>> live;
  for (const auto& e : windows_)
    if (auto w = e.window.lock()) live.push_back({&e, w});
  std::stable_sort(live.begin(), live.end(), [](const auto& a, const auto& b) {
    if (a.second->windowLevel() != b.second->windowLevel()) return a.second->windowLevel() < b.second->windowLevel();
    return a.first->order < b.first->order;
  });
  std::vector<std::shared_ptr<Window>> out;
  for (auto& [e, w] : live) out.push_back(w);
  // Appended after the sort, so the keyboard is last whatever levels the other windows have.
  if (keyboardWindow_) out.push_back(keyboardWindow_);
  return out;
}

std::vector<std::shared_ptr<Window>> Application::visibleWindows() const {
  auto all = windows();
  std::vector<std::shared_ptr<Window>> out;
  for (auto& w : all)
    if (!w->isHidden()) out.push_back(w);
  return out;
}

void Application::makeKey(const std::shared_ptr<Window>& window) {
  if (window && window == keyboardWindow_) return;
  auto old = keyWindow_.lock();
  // Also covers clearing the key when no window holds it, so no callback is sent without a change.
  if (old == window) return;
  if (!window) {
    keyWindow_.reset();
    if (old) old->resignKeyWindow();
    return;
  }
  registerWindow(window);
  // Stored before either callback, so a window that asks for the key window while resigning
  // already finds the new one.
  keyWindow_ = window;
  if (old) old->resignKeyWindow();
  window->becomeKeyWindow();
}

// Nothing to update: windows() sorts by the current levels each time it is called.
void Application::windowLevelChanged() {}

// ---- keyboard

Rect Application::keyboardFrameForScreen() const {
  Rect s = Screen::mainScreen().bounds();
  bool pad = Device::currentDevice().userInterfaceIdiom() == UserInterfaceIdiom::Pad;
  // Pads use 352 in landscape and 264 in portrait; phones use 226 when wider than 375, else 216.
  // On a 375 by 812 phone the height is 216 + 75 = 291, so the keys start at y = 521.
  double h = pad ? (s.width() > s.height() ? 352 : 264) : (s.width() > 375 ? 226 : 216);
  if (!pad && s.height() >= 812) h += 75;  // the home-indicator area and the bar above the keys
  return {{0, s.height() - h}, {s.width(), h}};
}

Rect Application::keyboardFrame() const { return isKeyboardVisible() ? keyboardFrameForScreen() : Rect{}; }

bool Application::isKeyboardVisible() const { return keyboardWindow_ && !keyboardWindow_->isHidden(); }

void Application::showKeyboard() {
  Rect end = keyboardFrameForScreen();
  // Starts one keyboard height lower, just below the bottom edge of the screen.
  Rect begin = end.offsetBy(0, end.height());
  if (!keyboardWindow_) {
    auto w = std::make_shared<KeyboardWindow>();
    w->setWindowLevel(kKeyboardWindowLevel);
    // The frame is given only when the keyboard is first made; after that the autoresizing mask
    // fits the keys to the window's width and holds them at its bottom.
    auto keys = std::make_shared<Keyboard>(end);
    keys->setBackgroundColor(Color(0.82, 0.84, 0.86, 1));
    keys->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleTopMargin);
    w->addSubview(keys);
    keyboardWindow_ = w;
  }
  bool wasUp = isKeyboardVisible();
  // A keyboard that is already up doesn't move: observers get equal begin and end frames and a
  // duration of 0.
  if (wasUp) begin = end;
  ns::Dictionary info;
  info.set(UIKeyboardFrameBeginUserInfoKey, stringFromRect(begin));
  info.set(UIKeyboardFrameEndUserInfoKey, stringFromRect(end));
  info.set(UIKeyboardAnimationDurationUserInfoKey, wasUp ? 0.0 : kKeyboardAnimation);
  // Posted before the window appears, so observers can adjust their layout first; the matching
  // "did" notification is left to afterAnimation.
  postNotification(UIKeyboardWillShowNotification, info);
  keyboardWindow_->setHidden(false);
  View::afterAnimation(0, [this, info] { postNotification(UIKeyboardDidShowNotification, info); });
}

void Application::hideKeyboard() {
  // While keyboardHandOver_ is set the keyboard stays up and observers hear nothing.
  if (keyboardHandOver_ || !isKeyboardVisible()) return;
  Rect begin = keyboardFrameForScreen();
  Rect end = begin.offsetBy(0, begin.height());
  ns::Dictionary info;
  info.set(UIKeyboardFrameBeginUserInfoKey, stringFromRect(begin));
  info.set(UIKeyboardFrameEndUserInfoKey, stringFromRect(end));
  info.set(UIKeyboardAnimationDurationUserInfoKey, kKeyboardAnimation);
  postNotification(UIKeyboardWillHideNotification, info);
  // The window is only hidden, not released, so the next showKeyboard uses it again.
  keyboardWindow_->setHidden(true);
  View::afterAnimation(0, [this, info] { postNotification(UIKeyboardDidHideNotification, info); });
}

// ---- start

void registerApplicationDelegateClass(const std::string& className, ApplicationDelegateFactory factory) {
  // Registering a name again replaces its earlier factory.
  delegateClasses()[className] = std::move(factory);
}

std::shared_ptr<ApplicationDelegate> makeApplicationDelegate(const std::string& className) {
  auto& classes = delegateClasses();
  auto it = classes.find(className);
  // An unknown name and an empty factory both give null, so the caller has to check the result.
  if (it == classes.end() || !it->second) return nullptr;
  return it->second();
}

int ApplicationMain(std::shared_ptr<ApplicationDelegate> delegate, const ns::Dictionary& launchOptions) {
  auto& app = Application::sharedApplication();
  // The delegate must be in place before launch, which calls it right away.
  app.setDelegate(std::move(delegate));
  // The result isn't used: the main loop runs even when the delegate refused the launch.
  app.launch(launchOptions);
  ns::RunLoop::main().run();
  return 0;
}

}  // namespace ui
