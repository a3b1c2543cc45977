// What the shared-view tests stand on: a simulated phone or pad, a shown key
// window with a plain root screen, and the application services that name
// them, as the application delegate registers them at launch.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

#include "common/AppServices.h"
#include "common/views/openSplitViewController.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/uikit/AlertBox.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Responder.h"
#include "platform/uikit/TabBar.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/TextView.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"

namespace viewtest {

class Services : public AppServices {
 public:
  std::shared_ptr<ui::Window> window;
  std::shared_ptr<ui::Window> keyWindow() const override { return window; }
  std::shared_ptr<ui::ViewController> rootViewController() const override {
    return window ? window->rootViewController() : nullptr;
  }
  // The window's root when it is the split container.
  std::shared_ptr<ui::ViewController> main() const override {
    return std::dynamic_pointer_cast<openSplitViewController>(rootViewController());
  }
  // The delegate's orientation flag as screens set it.
  bool landscape = true;
  void setIsLandscape(bool on) override { landscape = on; }
  bool isLandscape() const override { return landscape; }
};

inline void useDevice(ns::Idiom idiom, double width, double height, double scale = 2) {
  ns::DeviceSettings s = ns::DeviceSettings::current();
  s.idiom = idiom;
  s.screenWidth = width;
  s.screenHeight = height;
  s.screenScale = scale;
  ns::DeviceSettings::set(s);
}
// The platform's own item buttons on a tab bar; custom buttons do not count.
inline std::size_t platformTabButtons(ui::TabBar& bar) {
  std::size_t n = 0;
  for (const auto& v : bar.subviews()) n += v->privateRole() == ui::PrivateViewRole::TabBarButton;
  return n;
}
inline void usePhone(double width = 375, double height = 667) { useDevice(ns::Idiom::Phone, width, height); }
inline void usePad(double width = 1024, double height = 768) { useDevice(ns::Idiom::Pad, width, height); }

// What a finger at the middle of the view lands on in its window (null off
// any window): the view itself only when nothing lies over it.
inline std::shared_ptr<ui::View> viewUnderFinger(const ui::View& view) {
  auto window = view.window();
  if (!window) return nullptr;
  const ui::Point finger = view.convertPoint_toView({view.bounds().midX(), view.bounds().midY()}, nullptr);
  return window->hitTest_withEvent(finger, nullptr);
}

// A person's tap on the text view: the finger at its middle lands inside
// `bar` (nothing lies over it), and the tap there starts editing. The
// keyboard goes down again afterwards.
inline void expectTapStartsEditing(const std::shared_ptr<ui::TextView>& field, const ui::View& bar) {
  ASSERT_TRUE(field);
  auto reached = viewUnderFinger(*field);
  ASSERT_TRUE(reached);
  EXPECT_TRUE(reached->isDescendantOfView(&bar)) << reached->className();
  ui::Automation::tap(reached);
  EXPECT_TRUE(field->isFirstResponder());
  field->resignFirstResponder();
}

class ScreenTest : public testing::Test {
 protected:
  void SetUp() override {
    usePhone();
    showWindow(std::make_shared<ui::ViewController>());
  }
  void TearDown() override {
    ui::Automation::finishAnimations();
    // Nor may a text field left editing keep the keyboard over it.
    if (auto editing = ui::Responder::currentFirstResponder()) editing->resignFirstResponder();
    ui::Automation::finishAnimations();
    if (window) window->setHidden(true);
    // An alert a test left open would cover the next test's screen.
    for (const auto& shown : ui::Application::sharedApplication().windows())
      if (auto alert = std::dynamic_pointer_cast<ui::AlertWindow>(shown)) alert->close();
    AppServices::registerServices(nullptr);
  }
  // A new key window (the screen's size) with `root`, registered as the
  // application's window.
  void showWindow(std::shared_ptr<ui::ViewController> root) {
    if (window) window->setHidden(true);
    window = ui::Window::create();
    window->setRootViewController(std::move(root));
    window->makeKeyAndVisible();
    services = std::make_shared<Services>();
    services->window = window;
    AppServices::registerServices(services);
    ui::Automation::settle();
  }
  std::shared_ptr<ui::View> rootView() { return window->rootViewController()->view(); }
  // The main tab interface shown; in its first tab each named row tapped as
  // a person does, each listing waited for; the last screen.
  template <class Screen, class WaitForListing>
  std::shared_ptr<Screen> showTabsAndTapThrough(const std::shared_ptr<ui::TabBarController>& tabs,
                                                std::initializer_list<const char*> names, WaitForListing wait) {
    showWindow(tabs);
    auto stack = tabs->viewControllers().front()->asNavigationController();
    if (!stack) return nullptr;
    auto screen = std::dynamic_pointer_cast<Screen>(stack->topViewController());
    wait(screen);
    for (const char* name : names) {
      ui::Automation::tap(ui::ViewQuery::text(name));
      ui::Automation::finishAnimations();
      screen = std::dynamic_pointer_cast<Screen>(stack->topViewController());
      wait(screen);
    }
    return screen;
  }
  // A fresh window on a pad (its usual screen) or on a phone as wide as the
  // host, with a host view of that width in its root screen.
  std::shared_ptr<ui::View> showHost(bool pad, double hostWidth, double screenHeight, double hostHeight) {
    if (pad)
      usePad();
    else
      usePhone(hostWidth, screenHeight);
    showWindow(std::make_shared<ui::ViewController>());
    auto host = ui::View::create(ui::RectMake(0, 0, hostWidth, hostHeight));
    rootView()->addSubview(host);
    return host;
  }

  std::shared_ptr<ui::Window> window;
  std::shared_ptr<Services> services;
};

}  // namespace viewtest
