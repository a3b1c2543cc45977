// The local lock: the time stamp on leaving, the privacy cover while in the
// background, the return check (lock screen, link offer, feature guide) and
// the lock screen's presentation, for both generations.
#include <cmath>
#include <cstdio>

#include "PXDController/PXD_PersonalModule/GXLock/PXDGXLockViewController.h"
#include "common/screens/GXLockScreen.h"
#include "common/views/MyDefineRenameView.h"
#include "common/views/PXDAutoCatchLinkAlertControl.h"
#include "common/helpers/PackageConfig.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/views/openSplitViewController.h"
#include "newgen/store/PXDData.h"
#include "newgen/store/PXDGXLockPassword.h"
#include "oldgen/screens/lock/GXLockViewController.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Pasteboard.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TabBarController.h"
#include "shell/AppDelegate.h"
#include "shell/AppWindow.h"

namespace {

// Away longer than this, the lock screen comes back.
constexpr std::int64_t kLockAfterSeconds = 60;
constexpr double kCoverFadeSeconds = 0.5;

bool isPhone() { return ns::DeviceSettings::current().idiom == ns::Idiom::Phone; }
bool hasPattern() { return PXDGXLockPassword::loadLockPassword().has_value(); }
std::int64_t lockNowInWholeSeconds() { return static_cast<std::int64_t>(ns::Date::date().timeIntervalSince1970()); }

// The kept lock screen is one in unlock mode.
bool isUnlockScreen(const std::shared_ptr<ui::ViewController>& screen) {
  auto lock = std::dynamic_pointer_cast<GXLockScreen>(screen);
  return lock && lock->nLockViewType() == 0;
}

std::int64_t guideStep() { return ns::UserDefaults::standardUserDefaults()->integerForKey("GuideFunction"); }

// An unlock screen left over on a phone after the pattern was removed.
void removeLeftOverUnlockScreen(const std::shared_ptr<ui::ViewController>& lock) {
  if (!isPhone() || !isUnlockScreen(lock)) return;
  if (auto view = lock->viewIfLoaded()) view->removeFromSuperview();
  if (auto navigation = lock->navigationController()) navigation->popViewControllerAnimated(false);
}

std::optional<std::string> pasteboardText() { return ui::Pasteboard::generalPasteboard().string(); }

// The cover's picture: the launch picture of the screen's pixel size.
std::string coverImageName() {
  const auto& screen = ui::Screen::mainScreen();
  const ui::Rect bounds = screen.bounds();
  char name[64];
  std::snprintf(name, sizeof name, "Launch_%.0f-%.0f", std::trunc(bounds.size.width) * screen.scale(),
                std::trunc(bounds.size.height) * screen.scale());
  return isCloudEdition() ? "PXC" + std::string(name) : std::string(name);
}

}  // namespace

// ---------------------------------------------------------------- the stamp, the cover and the tidy

void AppDelegate::newVersionStampLocalLock() {
  // While an unlock screen is up the stamp keeps the earlier departure.
  if (hasPattern() && !isUnlockScreen(pxdLockVc_))
    PXDData::sharedInstance()->setSLastHandleTimePasswordLock(ns::Value(lockNowInWholeSeconds()));
}

void AppDelegate::newVersionCreatAndAddTempImageViewJoinForegound() {
  if (!tempImageViewJoinForegound_) {
    const ui::Rect bounds = ui::Screen::mainScreen().bounds();
    auto cover = ui::ImageView::create(ui::Rect{{0, 0}, bounds.size});
    cover->setImage(imageNamedForScreenScale(coverImageName()));
    tempImageViewJoinForegound_ = cover;
  }
  if (window_) window_->addSubview(tempImageViewJoinForegound_);
}

void AppDelegate::fadeTempImageViewJoinForegound() {
  auto cover = tempImageViewJoinForegound_;
  if (!cover) return;
  // A lock screen presented meanwhile comes up under the cover.
  if (auto window = cover->superview()) window->bringSubviewToFront(cover);
  ui::View::animateWithDuration_animations_completion(
      kCoverFadeSeconds, [cover] { cover->setAlpha(0); },
      [cover](bool) {
        cover->removeFromSuperview();
        cover->setAlpha(1);
      });
}

void AppDelegate::newVersionCoverAndTidy() {
  if (hasPattern()) {
    newVersionCreatAndAddTempImageViewJoinForegound();
    if (isPhone())
      if (auto alert = PXDAutoCatchLinkAlertControl::shared())
        if (auto window = alert->aWindow(); window && !window->isHidden()) window->setHidden(true);
    return;
  }
  removeLeftOverUnlockScreen(pxdLockVc_);
}

// ---------------------------------------------------------------- the return check

void AppDelegate::newVersionReturnCheck() {
  auto store = PXDData::sharedInstance();
  const std::int64_t g = guideStep();
  auto alert = PXDAutoCatchLinkAlertControl::shared();
  const auto offerPasteboard = [&] {
    if (alert) alert->showAlertWithLink(pasteboardText());
  };

  if (!hasPattern()) {
    if (!store->isGuidingFunction() && g >= 5) offerPasteboard();
    return;
  }
  const ns::Value stamp = store->sLastHandleTimePasswordLock();
  if (stamp.integerValue() + kLockAfterSeconds < lockNowInWholeSeconds()) {
    if (!isUnlockScreen(pxdLockVc_)) {
      if (alert) {
        alert->dismissAlertKeepingLink();
        // Offered again once the user is through the lock.
        if (const std::string link = alert->link(); !link.empty()) ui::Pasteboard::generalPasteboard().setString(link);
        if (isPhone())
          if (auto window = alert->aWindow(); window && !window->isHidden()) window->setHidden(true);
      }
      newVersionShowGXLockViewController(0);
    }
    fadeTempImageViewJoinForegound();
    return;
  }
  // The cover fades whatever the guide's state: it must not stay over the
  // screen.
  if (!store->isGuidingFunction() && g >= 5) {
    removeRegisteredRenameDialog(*store);
    auto window = alert ? alert->aWindow() : nullptr;
    if (isPhone() && window && window->isHidden()) {
      // Hidden when the application left: shown as it was, the pasteboard
      // not read again.
      window->setHidden(false);
      window->makeKeyWindow();
    } else {
      offerPasteboard();
    }
  }
  fadeTempImageViewJoinForegound();
}

// ---------------------------------------------------------------- the lock screen

bool AppDelegate::isSignInScreenRoot() const {
  auto root = rootViewController();
  if (!root || !loginController_) return false;
  if (root == loginController_) return true;
  auto navigation = root->asNavigationController();
  return navigation && !navigation->viewControllers().empty() && navigation->viewControllers().front() == loginController_;
}

// Shows the lock screen and answers whether it did: never over the sign-in
// screen; on a phone the modes other than unlock go inside the selected tab,
// everything else is presented full screen over the main interface.
bool AppDelegate::presentLockScreen(const std::shared_ptr<GXLockScreen>& lock, std::int32_t mode) {
  lock->setNLockViewType(mode);
  lock->setModalTransitionStyle(ui::ModalTransitionStyle::CrossDissolve);
  if (!window_ || isSignInScreenRoot() || !main_) return false;

  if (isPhone() && mode != 0) {
    auto split = std::dynamic_pointer_cast<openSplitViewController>(main_);
    auto tabs = split && !split->viewControllers().empty() ? split->viewControllers().front()->asTabBarController()
                                                           : nullptr;
    auto selected = tabs ? tabs->selectedViewController() : nullptr;
    auto navigation = selected ? selected->asNavigationController() : nullptr;
    if (!navigation) return false;
    lock->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController_animated(lock, false);
    return true;
  }
  auto navigation = std::make_shared<ui::NavigationController>();
  navigation->pushViewController_animated(lock, false);
  navigation->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
  // Nothing under an unlock screen may be touched: not the alerts' windows
  // nor a dialog that comes up while it is there.
  if (mode == 0)
    if (auto window = std::dynamic_pointer_cast<AppWindow>(window_)) window->coverEverythingWith(navigation);
  auto main = main_;
  auto present = [main, navigation] { main->presentViewController_animated_completion(navigation, false, nullptr); };
  // Only what this lock screen took the place of comes back after it.
  cachedPresentedController_ = main_->presentedViewController();
  if (cachedPresentedController_)
    main_->dismissViewControllerAnimated_completion(false, present);
  else
    present();
  return true;
}

void AppDelegate::presentCachedPresentedController() {
  auto screen = std::move(cachedPresentedController_);
  cachedPresentedController_ = nullptr;
  if (!screen || !main_ || screen->presentingViewController()) return;
  main_->presentViewController_animated_completion(screen, false, nullptr);
}

void AppDelegate::newVersionLockScreenDidUnlock(bool presented) {
  if (presented) presentCachedPresentedController();
  auto store = PXDData::sharedInstance();
  if (!openShareFileView() || !store->sFlagIsLogin() || store->isGuidingFunction() || guideStep() < 5) return;
  setOpenShareFileView(false);
  newVersionCreatThirdUploadViewInAppDelegate(sharedUrlAry_);
}

void AppDelegate::lockScreenDidUnlock(bool presented) {
  if (presented) presentCachedPresentedController();
  if (!openShareFileView() || !KMData::sharedInstance()->sFlagIsLogin()) return;
  setOpenShareFileView(false);
  creatThirdUploadViewInAppDelegate(sharedUrl_);
}

// A screen that is not shown is not kept: it would pass for an unlock screen
// that is up, and the lock would never come again.
void AppDelegate::newVersionShowGXLockViewController(std::int32_t mode) {
  auto lock = std::make_shared<PXDGXLockViewController>();
  if (presentLockScreen(lock, mode)) pxdLockVc_ = lock;
}

void AppDelegate::showGXLockViewController(std::int32_t mode) {
  auto lock = std::make_shared<GXLockViewController>();
  if (presentLockScreen(lock, mode)) lockVc_ = lock;
}

// ---------------------------------------------------------------- the old generation

void AppDelegate::oldVersionStampLocalLock() {
  if (hasPattern() && !isUnlockScreen(lockVc_)) KMData::sharedInstance()->setSLastHandleTimePasswordLock(ns::Value(lockNowInWholeSeconds()));
}

void AppDelegate::creatAndAddTempImageViewJoinForegound() { newVersionCreatAndAddTempImageViewJoinForegound(); }

void AppDelegate::oldVersionCoverAndTidy() {
  if (hasPattern()) {
    creatAndAddTempImageViewJoinForegound();
    return;
  }
  removeLeftOverUnlockScreen(lockVc_);
}

void AppDelegate::oldVersionReturnCheck() {
  if (!hasPattern()) return;
  const ns::Value stamp = KMData::sharedInstance()->sLastHandleTimePasswordLock();
  if (stamp.integerValue() + kLockAfterSeconds < lockNowInWholeSeconds() && !isUnlockScreen(lockVc_))
    showGXLockViewController(0);
  fadeTempImageViewJoinForegound();
}
