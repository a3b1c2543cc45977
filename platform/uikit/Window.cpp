/*
 * Ties a root controller's appearance to its window's visibility, and reports shown windows, level
 * changes and key requests to the shared Application. Showing begins the root's appearance,
 * unhides, lays out, then ends the appearance, so layout precedes that end. Key status is not
 * stored here but asked of Application.
 */
#include "platform/uikit/Window.h"

#include "platform/uikit/Application.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/ViewController.h"

namespace ui {

Window::Window() : Window(Screen::mainScreen().bounds()) {}

// The qualified call sets only the view's flag: the override would try to register a window still
// under construction.
Window::Window(Rect frame) : View(frame) { View::setHidden(true); }

Window::~Window() = default;

void Window::setRootViewController(std::shared_ptr<ViewController> root) {
  if (root == root_) return;
  bool showing = !isHidden();
  // Keeps the outgoing controller alive through its detach, after root_ has let go of it.
  auto old = root_;
  root_ = root;
  if (old) old->attachAsRootOfWindow(nullptr, showing);
  if (root) root->attachAsRootOfWindow(this, showing);
}

void Window::setWindowLevel(WindowLevel level) {
  level_ = level;
  Application::sharedApplication().windowLevelChanged();
}

void Window::makeKeyAndVisible() {
  setHidden(false);
  makeKeyWindow();
}

void Window::makeKeyWindow() { Application::sharedApplication().makeKey(sharedAs<Window>()); }

bool Window::isKeyWindow() const { return Application::sharedApplication().keyWindow().get() == this; }

void Window::setHidden(bool hidden) {
  auto self = sharedAs<Window>();
  // Comes before the unchanged check, so even hiding an already hidden window registers it.
  if (self) Application::sharedApplication().registerWindow(self);
  if (hidden == isHidden()) return;
  // The root's screen appears and disappears with the window.
  if (root_) root_->beginAppearanceTransition(!hidden, false);
  View::setHidden(hidden);
  if (!hidden) {
    setNeedsLayout();
    layoutIfNeeded();
  }
  if (root_) root_->endAppearanceTransition();
  if (hidden && isKeyWindow()) {
    // The key passes to the front-most shown window at the normal level.
    auto& app = Application::sharedApplication();
    auto shown = app.visibleWindows();
    std::shared_ptr<Window> next;
    // Walks from the back of the list; with no match next stays null and no window is key.
    for (auto it = shown.rbegin(); it != shown.rend() && !next; ++it)
      if (it->get() != this && (*it)->windowLevel() == WindowLevelNormal && it->get() != app.keyboardWindow().get())
        next = *it;
    app.makeKey(next);
  }
}

void Window::setFrame(Rect frame) {
  View::setFrame(frame);
  if (root_ && root_->isViewLoaded()) root_->view()->setFrame(bounds());
}

void Window::layoutSubviews() {
  if (root_ && root_->isViewLoaded()) {
    auto v = root_->view();
    // A root view currently placed under another superview keeps its frame.
    if (v->superview().get() == this) v->setFrame(bounds());
  }
}

std::vector<std::string> Window::automationState() const {
  std::vector<std::string> out;
  if (isKeyWindow()) out.push_back("key");
  // The cast drops the decimals: 2000.0 gives "level=2000".
  if (level_ != WindowLevelNormal) out.push_back("level=" + std::to_string(static_cast<long>(level_)));
  return out;
}

std::shared_ptr<ViewController> Window::topViewController() const {
  return root_ ? root_->topPresentedViewController() : nullptr;
}

}  // namespace ui
