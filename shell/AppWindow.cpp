/*
 * Keeps one screen's view in front of the window's other subviews. coverEverythingWith remembers
 * the screen weakly and covers at once if its view is already a direct subview; otherwise
 * didAddSubview starts the cover when that view arrives. willRemoveSubview ends it, so the raised
 * level lasts no longer than the view's stay.
 */
#include "shell/AppWindow.h"

#include "platform/uikit/ViewController.h"

void AppWindow::coverEverythingWith(const std::shared_ptr<ui::ViewController>& screen) {
  stopCovering();
  coverScreen_ = screen;
  // Presented at once, or once what it replaces has been dismissed.
  if (auto view = screen ? screen->viewIfLoaded() : nullptr; view && view->superview().get() == this) startCovering();
}

bool AppWindow::isCovered() const { return covering_; }

void AppWindow::startCovering() {
  auto screen = coverScreen_.lock();
  auto view = screen ? screen->viewIfLoaded() : nullptr;
  if (!view) return;
  cover_ = view;
  // Saved only on the first start: a repeat while covering would store kCoveringLevel, and
  // stopCovering would then leave the window raised.
  if (!covering_) levelBefore_ = windowLevel();
  covering_ = true;
  setWindowLevel(kCoveringLevel);
  bringSubviewToFront(view);
  // Keys typed now would reach a field the person cannot see.
  endEditing(true);
}

void AppWindow::stopCovering() {
  coverScreen_.reset();
  cover_.reset();
  if (!covering_) return;
  covering_ = false;
  setWindowLevel(levelBefore_);
}

void AppWindow::didAddSubview(ui::View* subview) {
  ui::Window::didAddSubview(subview);
  if (auto cover = cover_.lock(); covering_ && cover) {
    if (cover.get() != subview && cover->superview().get() == this) bringSubviewToFront(cover);
    return;
  }
  auto screen = coverScreen_.lock();
  if (screen && screen->viewIfLoaded().get() == subview) startCovering();
}

void AppWindow::willRemoveSubview(ui::View* subview) {
  if (auto cover = cover_.lock(); cover && cover.get() == subview) stopCovering();
  ui::Window::willRemoveSubview(subview);
}
