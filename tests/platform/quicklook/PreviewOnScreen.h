// A previewer on screen as the open screens put it up: inside a navigation
// controller in a key window.
#pragma once

#include <memory>

#include "platform/quicklook/PreviewController.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Window.h"

namespace quicklooktest {

struct PreviewOnScreen {
  std::shared_ptr<ql::PreviewController> preview;
  std::shared_ptr<ui::NavigationController> nav;
  std::shared_ptr<ui::Window> window;

  void put(const std::shared_ptr<ql::PreviewControllerDataSource>& source) {
    if (window) window->setHidden(true);
    preview = std::make_shared<ql::PreviewController>();
    preview->setDataSource(source);
    nav = ui::NavigationController::initWithRootViewController(preview);
    window = ui::Window::create();
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    ui::Automation::finishAnimations();
  }
  ~PreviewOnScreen() {
    if (window) window->setHidden(true);
  }
};

}  // namespace quicklooktest
