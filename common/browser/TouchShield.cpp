#include "common/browser/TouchShield.h"

#include "common/AppServices.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/View.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"

namespace browser {

std::shared_ptr<ui::View> batchRootView() {
  std::shared_ptr<ui::ViewController> root;
  if (auto services = AppServices::current()) root = services->rootViewController();
  if (!root)
    if (auto window = ui::Application::sharedApplication().keyWindow()) root = window->rootViewController();
  return root ? root->view() : nullptr;
}

void TouchShield::raise() {
  drop();
  auto shield = ui::View::create(ui::Rect{{0, 0}, ui::Screen::mainScreen().bounds().size});
  shield->setBackgroundColor(ui::Color::clearColor());
  *current_ = shield;
  std::weak_ptr<std::shared_ptr<ui::View>> state = current_;
  ns::DispatchQueue::main()->async([state, shield] {
    auto current = state.lock();
    if (!current || *current != shield) return;
    if (auto root = batchRootView()) root->addSubview(shield);
  });
}

void TouchShield::drop() {
  if (*current_) (*current_)->removeFromSuperview();
  current_->reset();
}

}  // namespace browser
