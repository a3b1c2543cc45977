// The application delegate's services on the running interface: closing
// what is transient before a hand-over takes the screen, finding the screen
// shown, presenting on top of it, and the message centre's deep link.
#include <map>

#include "PXDController/PXD_CommomModule/PXD_ThirdUploadModule/PXDshareFileUploadViewController.h"
#include "PXDController/PXD_DocumentModule/PXDfileFunctionView.h"
#include "PXDController/PXD_DocumentModule/PXDpullDownNavView.h"
#include "PXDController/PXD_PersonalModule/GXLock/PXDGXLockViewController.h"
#include "common/views/MyDefineRenameView.h"
#include "common/views/MyDefineView.h"
#include "common/views/PXDSingleAlertView.h"
#include "common/views/PXDTabBarMarks.h"
#include "common/views/SingleAlertView.h"
#include "common/chooser/DestinationChooserLevel.h"
#include "common/views/openSplitViewController.h"
#include "common/router/ModuleRouter.h"
#include "newgen/store/PXDData.h"
#include "oldgen/browser/pullDownNavView.h"
#include "oldgen/screens/panels/fileFunctionView.h"
#include "oldgen/screens/lock/GXLockViewController.h"
#include "oldgen/screens/messages/KMMessageNotificationController.h"
#include "oldgen/screens/preview/KMAVPlayerController.h"
#include "oldgen/screens/preview/KMVLCPlayController.h"
#include "oldgen/screens/transfer/shareFileUploadViewController.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/Window.h"
#include "shell/AppDelegate.h"

namespace {

// Zero-based, so the fourth tab. The same index selects the tab in showMessageTab and picks the
// stack in pushOntoMessageTab; the two must agree, or the screen would be pushed where nobody sees
// it.
constexpr int kMessageTab = 3;
// The feature guide hands deep links back once it is past this step.
constexpr std::int64_t kGuideStepForDeepLinks = 5;

// The pieces of `text` between the separators, empty pieces included.
std::vector<std::string> split(const std::string& text, const std::string& separator) {
  // The separator must not be empty: find would then match at start itself and the loop would not
  // advance. "a=b" split at "=" gives "a" and "b", "a=" gives "a" and "", and a text without the
  // separator comes back as one piece.
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + separator.size())
    pieces.push_back(text.substr(start, at - start));
  pieces.push_back(text.substr(start));
  return pieces;
}

// The URL without its scheme and ":".
std::string resourceSpecifier(const std::string& url) {
  // Only the first colon counts, so colons inside the parameters survive: "app:deeplinking?t=1:2"
  // gives "deeplinking?t=1:2".
  const auto colon = url.find(':');
  return colon == std::string::npos ? url : url.substr(colon + 1);
}

// Closes the screen when it is one of the players (the new ones through the
// router, the old ones by their own way out); YES when it was.
bool closePlayer(const std::shared_ptr<ui::ViewController>& screen) {
  if (auto online = std::dynamic_pointer_cast<KMAVPlayerController>(screen)) {
    online->dismissView();
    return true;
  }
  if (auto local = std::dynamic_pointer_cast<KMVLCPlayController>(screen)) {
    local->dismissVLCView();
    return true;
  }
  auto& router = ModuleRouter::sharedInstance();
  // The new players are known here only by the class the router reports, so the screen travels to
  // the router's dismiss action under the key "crl".
  const ns::Value params = ns::Dictionary{{"crl", ns::Value(std::static_pointer_cast<ns::Object>(screen))}};
  if (kit::isKindOfClass(screen, router.Action_PXDAVPlayerControllerType())) {
    router.Action_Dismiss_PXDAVPlayerController(params);
    return true;
  }
  if (kit::isKindOfClass(screen, router.Action_PXDVLCPlayControllerType())) {
    router.Action_Dismiss_PXDVLCPlayController(params);
    return true;
  }
  return false;
}

// The message tab of the generation's tab bar is selected, the split's
// master column shown first; null without a tab bar.
std::shared_ptr<ui::TabBarController> showMessageTab(const std::shared_ptr<ui::ViewController>& main,
                                                     const std::shared_ptr<ui::ViewController>& tabBarController) {
  if (auto split = std::dynamic_pointer_cast<openSplitViewController>(main); split && split->isCollapsed())
    split->collapseBarButtonTapped(nullptr);
  auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(tabBarController);
  if (!tabs) return nullptr;
  // The custom bar's button must follow, or it would still mark the old tab.
  if (auto marks = std::dynamic_pointer_cast<PXDTabBarMarks>(tabs)) marks->tabBarSelectIndex(kMessageTab);
  tabs->setSelectedIndex(kMessageTab);
  return tabs;
}

}  // namespace

// ---------------------------------------------------------------- transient screens

void AppDelegate::newVersionInitAppCurrentInterface() {
  auto store = PXDData::sharedInstance();
  removeRegisteredRenameDialog(*store);
  PXDSingleAlertView::sharedAlertView()->dismiss();
  // These screens are reached by notification name, so no pointer to them is needed, and a post
  // that nobody observes does nothing.
  auto center = ns::NotificationCenter::defaultCenter();
  center->postNotificationName("NOTI_DISMISS_PXDImagePickerViewController");
  center->postNotificationName("NOTI_DISMISS_PXDopenAssetsPickerController");
  if (auto menu = std::dynamic_pointer_cast<ui::ViewController>(store->documentController()))
    menu->dismissViewControllerAnimated_completion(false, nullptr);
  center->postNotificationName("NOTI_CANCELMOVE_PXDDestinationTableViewController");
  center->postNotificationName("NOTI_REMOVE_PXDshareFileUploadViewController");
  if (auto shareIn = std::dynamic_pointer_cast<PXDshareFileUploadViewController>(
          ModuleRouter::sharedInstance().Action_PXDshareFileUploadViewController())) {
    // joinSharedFiles starts from the list the screen already holds, so files left here would turn
    // up again in a later hand-over. For the same reason a caller that wants to keep the list must
    // check for a screen in use before it calls this method.
    shareIn->setUploadPathID(std::nullopt);
    shareIn->setSharedUrlAry(std::nullopt);
    shareIn->setSharedNameAry(std::nullopt);
  }
  PXDpullDownNavView::sharedManger()->removePullDownView();
  PXDfileFunctionView::shareManger()->removeFunctionView();
  PXDSingleAlertView::sharedAlertView()->dismissActionSheet();
  if (auto notices = store->myDefineView())
    if (auto menu = notices->pullDownMenuView()) menu->removeFromSuperview();
}

void AppDelegate::OldVersionInitAppCurrentInterface() {
  removeRegisteredRenameDialog(*KMData::sharedInstance());
  SingleAlertView::sharedAlertView()->dismiss();
  auto shareIn = shareFileUploadViewController::sharedManger();
  shareIn->removeView();
  // The screen is a shared instance and outlives its view; without these resets the upload path
  // and name of one hand-over would carry over to the next.
  shareIn->setUploadPathID(std::nullopt);
  shareIn->setSharedName(std::nullopt);
  fileFunctionView::shareManger()->removeFunctionView();
  pullDownNavView::sharedManger()->removePullDownView();
  // The store keeps the last chooser's top level: only an open one is closed.
  if (auto chooser = std::dynamic_pointer_cast<DestinationChooserLevel>(KMData::sharedInstance()->destVC()))
    if (auto stack = chooser->navigationController(); stack && stack->presentingViewController()) chooser->cancelMove();
  SingleAlertView::sharedAlertView()->dismissActionSheet();
}

// ---------------------------------------------------------------- the screen shown

std::shared_ptr<ui::ViewController> AppDelegate::newVersionGetCurrentVC() const {
  // The search goes from window to base screen to the one screen presented on it. It does not
  // follow a longer chain: when A presents B and B presents C, the answer is B.
  auto& app = ui::Application::sharedApplication();
  auto window = app.keyWindow();
  // The key window may be one that floats above the interface at another level, such as an
  // alert's; then the first window at the normal level is taken instead.
  if (!window || window->windowLevel() != ui::WindowLevelNormal) {
    window = nullptr;
    for (const auto& candidate : app.windows())
      if (candidate->windowLevel() == ui::WindowLevelNormal) {
        window = candidate;
        break;
      }
  }
  if (!window) return nullptr;
  std::shared_ptr<ui::ViewController> candidate;
  const auto subviews = window->subviews();
  // In UIKit the next responder of a controller's own view is that controller, so the rearmost
  // subview leads to the base screen. If it leads to something else, the cast gives null and the
  // window's root controller stands in.
  if (!subviews.empty()) candidate = std::dynamic_pointer_cast<ui::ViewController>(subviews.front()->nextResponder());
  if (!candidate) candidate = window->rootViewController();
  if (!candidate) return nullptr;
  auto presented = candidate->presentedViewController();
  if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(presented)) {
    // A presented navigation stack is answered by its top screen, which lets closePlayer and
    // isLockScreen test the actual class rather than the container. An empty stack falls back to
    // the base screen.
    auto top = navigation->topViewController();
    return top ? top : candidate;
  }
  return presented ? presented : candidate;
}

std::shared_ptr<ui::ViewController> AppDelegate::getCurrentVC() const { return newVersionGetCurrentVC(); }

// ---------------------------------------------------------------- presenting on top

void AppDelegate::newVersionShowMostTopViewController(std::shared_ptr<ui::ViewController> viewController) {
  // Without a sign-in the screen is dropped, not kept for later.
  if (!PXDData::sharedInstance()->sFlagIsLogin()) return;
  std::weak_ptr<AppDelegate> weak = weak_from_this();
  // The screen on top is looked up when the second has passed, not at the call, so what was closed
  // meanwhile is no longer found. The block holds the new screen strongly, since the caller may
  // let go of it, but the delegate only weakly.
  ns::dispatchAfter(1.0, ns::DispatchQueue::main(), [weak, viewController] {
    if (auto self = weak.lock()) self->presentOnTop(viewController);
  });
}

// Differs from the new generation's method only in the store whose sign-in flag it asks.
void AppDelegate::showMostTopViewController(std::shared_ptr<ui::ViewController> viewController) {
  if (!KMData::sharedInstance()->sFlagIsLogin()) return;
  std::weak_ptr<AppDelegate> weak = weak_from_this();
  ns::dispatchAfter(1.0, ns::DispatchQueue::main(), [weak, viewController] {
    if (auto self = weak.lock()) self->presentOnTop(viewController);
  });
}

void AppDelegate::presentOnTop(const std::shared_ptr<ui::ViewController>& viewController) {
  // Fetched before closePlayer runs, because the player cannot present once it is leaving; the
  // root then takes its place as presenter.
  auto root = rootViewController();
  auto current = newVersionGetCurrentVC();
  if (!current) {
    if (!root) return;
    // A button left over the root's view (the guide's skip button) would
    // cover the new screen.
    const auto subviews = root->view()->subviews();
    // The last subview is the frontmost one. An empty frame takes the button out of sight while
    // leaving it in the view tree.
    if (!subviews.empty())
      if (auto button = std::dynamic_pointer_cast<ui::Button>(subviews.back())) button->setFrame(ui::Rect{});
    root->presentViewController_animated_completion(viewController, true, nullptr);
    return;
  }
  if (closePlayer(current)) {
    if (!root) return;
    // The player leaves with an animation of its own; presenting before it
    // has gone would be refused and the screen lost.
    auto present = [root, viewController] { root->presentViewController_animated_completion(viewController, true, nullptr); };
    // If the player is still attached, the root drops it without animation and presents from the
    // completion, so the two transitions cannot overlap. With nothing attached there is no
    // completion to wait for, and it presents at once.
    if (root->presentedViewController())
      root->dismissViewControllerAnimated_completion(false, present);
    else
      present();
    return;
  }
  current->presentViewController_animated_completion(viewController, true, nullptr);
}

// ---------------------------------------------------------------- deep link

std::map<std::string, std::string> AppDelegate::deepLinkParameters(const std::string& url) {
  // "app:deeplinking?type=2&id=7" becomes {type: 2, id: 7}. Values stay as written in the URL;
  // percent escapes are not decoded here.
  std::map<std::string, std::string> parameters;
  const auto pieces = split(resourceSpecifier(url), "deeplinking?");
  // Without the marker there is one piece, with the marker twice there are three; both give an
  // empty map, and the callers still open the message screen with it.
  if (pieces.size() != 2) return parameters;
  for (const auto& item : split(pieces[1], "&")) {
    const auto parts = split(item, "=");
    // An item needs exactly one "=": "a=" is kept with an empty value, while "a" and "a=b=c" are
    // skipped. A repeated key keeps its last value.
    if (parts.size() == 2) parameters[parts[0]] = parts[1];
  }
  return parameters;
}

void AppDelegate::newVersionNotificationReceive(const std::string& url) {
  auto store = PXDData::sharedInstance();
  const ns::Value guide = ns::UserDefaults::standardUserDefaults()->objectForKey("GuideFunction");
  // At step 4 the link is put aside, at step 5 it goes on. newVersionFeatureGuideDidEnd takes the
  // kept link and calls this method again. This test comes before the sign-in test, so a link is
  // kept during the guide even when nobody is signed in.
  if (store->isGuidingFunction() || guide.integerValue() < kGuideStepForDeepLinks) {
    setNotificationURL(url);
    return;
  }
  if (!store->sFlagIsLogin()) return;
  ns::Dictionary parameters;
  for (const auto& [key, value] : deepLinkParameters(url)) parameters.set(key, value);

  // The order matters: transient views go first, so that the search for the presented screen does
  // not stop at one of them; the tab is selected after that, and the push comes last, onto a stack
  // that is in view.
  newVersionInitAppCurrentInterface();
  closePresentedScreenForDeepLink(true);
  auto tabs = showMessageTab(main(), store->tabBarController());
  if (!tabs) return;
  auto messages = ModuleRouter::sharedInstance().Action_PXDMessageNotificationController(ns::Value(parameters));
  pushOntoMessageTab(*tabs, messages);
}

void AppDelegate::notificationReceive(const std::string& url) {
  ns::Dictionary parameters;
  for (const auto& [key, value] : deepLinkParameters(url)) parameters.set(key, value);
  // The same sequence as in the new generation, but with no guide or sign-in test before it: the
  // link is acted on at once.
  OldVersionInitAppCurrentInterface();
  closePresentedScreenForDeepLink(false);
  auto tabs = showMessageTab(main(), KMData::sharedInstance()->tabBarController());
  if (!tabs) return;
  pushOntoMessageTab(*tabs, KMMessageNotificationController::initWithNotificationDictionary(parameters));
}

void AppDelegate::closePresentedScreenForDeepLink(bool isNewGeneration) {
  auto current = newVersionGetCurrentVC();
  // A screen that nothing presented is the base of the interface and must stay; only a presented
  // one is closed.
  if (!current || !current->presentingViewController()) return;
  // A deep link must not take the lock away. The caller still selects the tab and pushes, so the
  // message screen waits underneath until the unlock.
  if (isLockScreen(current, isNewGeneration)) return;
  closePlayer(current);
  current->dismissViewControllerAnimated_completion(true, nullptr);
}

bool AppDelegate::isLockScreen(const std::shared_ptr<ui::ViewController>& screen, bool isNewGeneration) const {
  // Each generation has its own lock class, so the flag must match the generation whose interface
  // is running; with the wrong one the lock would pass for an ordinary screen and be dismissed.
  if (isNewGeneration) return std::dynamic_pointer_cast<PXDGXLockViewController>(screen) != nullptr;
  return std::dynamic_pointer_cast<GXLockViewController>(screen) != nullptr;
}

void AppDelegate::pushOntoMessageTab(ui::TabBarController& tabs, const std::shared_ptr<ui::ViewController>& screen) {
  if (!screen) return;
  const auto tabScreens = tabs.viewControllers();
  // Guards the index below: three screens end here, four are enough.
  if (tabScreens.size() <= static_cast<std::size_t>(kMessageTab)) return;
  auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(tabScreens[kMessageTab]);
  if (!navigation) return;
  // Has to be set before the push, as UIKit reads it from the screen being pushed; it hides the
  // tab bar while that screen is shown.
  screen->setHidesBottomBarWhenPushed(true);
  navigation->pushViewController_animated(screen, true);
}
