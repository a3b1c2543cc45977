// What the controller and list tests share: a screen that writes its life
// cycle down, and a shown window with a plain screen to host views.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"

namespace uitest {

using Events = std::vector<std::string>;

class LoggingScreen : public ui::ViewController {
 public:
  LoggingScreen(std::string name, Events& events) : name_(std::move(name)), events_(events) { setTitle(name_); }
  void viewDidLoad() override { events_.push_back(name_ + " load"); }
  void viewWillAppear(bool) override { events_.push_back(name_ + " willAppear"); }
  void viewDidAppear(bool) override { events_.push_back(name_ + " didAppear"); }
  void viewWillDisappear(bool) override { events_.push_back(name_ + " willDisappear"); }
  void viewDidDisappear(bool) override { events_.push_back(name_ + " didDisappear"); }

 private:
  std::string name_;
  Events& events_;
};

// A key window showing `root` (a plain screen unless given); hidden again
// when it goes.
struct ShownWindow {
  explicit ShownWindow(std::shared_ptr<ui::ViewController> root = std::make_shared<ui::ViewController>())
      : host(std::move(root)), window(ui::Window::create()) {
    window->setRootViewController(host);
    window->makeKeyAndVisible();
  }
  ~ShownWindow() { window->setHidden(true); }
  ShownWindow(const ShownWindow&) = delete;
  ShownWindow& operator=(const ShownWindow&) = delete;

  std::shared_ptr<ui::ViewController> host;
  std::shared_ptr<ui::Window> window;
};

}  // namespace uitest
