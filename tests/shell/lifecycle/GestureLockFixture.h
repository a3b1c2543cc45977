// A signed-in application with the lock's pictures in its package, the
// notices it shows recorded, and ways to draw on the lock screen's field
// and to find the lock screen in whichever mode it was shown.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "PXDController/PXD_PersonalModule/GXLock/PXDGXLockViewController.h"
#include "common/views/PXDNavigationBar.h"
#include "common/views/PXDSingleAlertView.h"
#include "common/errors/TextPlaceholders.h"
#include "common/views/openSplitViewController.h"
#include "common/store/GestureLockStore.h"
#include "newgen/store/PXDGXLockPassword.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/localauth/Context.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TabBarController.h"
#include "tests/shell/lifecycle/LifecycleFixture.h"

class GestureLockFixture : public LifecycleFixture {
 protected:
  static constexpr const char* kPattern = "14789";

  void SetUp() override {
    LifecycleFixture::SetUp();
    for (const char* name : {"circle_normal", "circle_selected", "circle_wrong", "circle_indecator", "back"})
      writePackageFile(std::string(name) + "@2x.png",
                       ui::Image::imageWithColor(ui::Color::redColor(), {8, 8}, 2)->PNGRepresentation());
    la::Simulation::set({});
  }
  void TearDown() override {
    store()->setNoticePresenter(nullptr);
    PXDSingleAlertView::sharedAlertView()->dismissActionSheet();
    LifecycleFixture::TearDown();
  }

  std::shared_ptr<AppDelegate> launchSignedIn() {
    // The first-use guide is over: it would lie over every screen.
    ns::UserDefaults::standardUserDefaults()->setInteger_forKey(5, "GuideFunction");
    auto delegate = launch(true);
    store()->setNoticePresenter([this](const std::string& text, const std::string& image) {
      notices.emplace_back(text, image);
    });
    return delegate;
  }

  // The device's biometry; the store's answers follow it as at launch.
  static void useBiometry(ns::BiometryKind kind, bool enrolled, bool passcode = true) {
    ns::DeviceSettings settings = ns::DeviceSettings::current();
    settings.biometry = kind;
    settings.biometryEnrolled = enrolled;
    settings.passcodeSet = passcode;
    ns::DeviceSettings::set(settings);
    store()->setIsSupportFaceID(kind == ns::BiometryKind::FaceID);
    store()->setIsSupportFingerprint(kind != ns::BiometryKind::None);
  }

  // The lock screen the application shows in the mode: presented for an
  // unlock, pushed into the selected tab otherwise (a phone).
  static std::shared_ptr<PXDGXLockViewController> showLock(AppDelegate& delegate, std::int32_t mode) {
    delegate.newVersionShowGXLockViewController(mode);
    settle();
    return std::dynamic_pointer_cast<PXDGXLockViewController>(delegate.PXDLockVc());
  }
  static std::shared_ptr<ui::NavigationController> selectedNavigation(const AppDelegate& delegate) {
    auto split = std::dynamic_pointer_cast<openSplitViewController>(delegate.main());
    auto tabs = split ? split->viewControllers().front()->asTabBarController() : nullptr;
    auto selected = tabs ? tabs->selectedViewController() : nullptr;
    return selected ? selected->asNavigationController() : nullptr;
  }
  static bool isShown(const std::shared_ptr<ui::ViewController>& screen) {
    return screen && screen->isViewLoaded() && screen->view()->window() && ui::Automation::isShown(*screen->view());
  }

  // The finger passes through the centres of the pattern's circles.
  static void draw(const GXLockScreen& lock, const std::string& pattern) {
    std::vector<ui::Point> path;
    for (char digit : pattern) path.push_back(gxlock::circleCenter(digit - '1'));
    ui::Automation::drag(lock.lockview(), path);
  }

  static std::string text(const std::string& key) { return store()->getLocalizableStringForKey_withTable(key); }
  static std::string triesText(int left) {
    return fillTextPlaceholders(text("密码错误，您还有%@次机会"), {std::to_string(left)});
  }
  // The message and title of the alert up now, "" when none.
  static std::string alertMessage() {
    auto alert = PXDSingleAlertView::sharedAlertView()->alert();
    return alert && alert->message() ? *alert->message() : std::string();
  }
  static std::string alertTitle() {
    auto alert = PXDSingleAlertView::sharedAlertView()->alert();
    return alert && alert->title() ? *alert->title() : std::string();
  }
  // The circles of the field that show selected, as the pattern's digits.
  static std::string selectedCircles(const PXDGXLockView& field) {
    std::string digits;
    for (auto& circle : field.selectedButtonArray()) digits += std::to_string(circle->tag() - 10000);
    return digits;
  }

  std::vector<std::pair<std::string, std::string>> notices;
};
