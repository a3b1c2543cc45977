// What the old preview screens shown in the pad's detail pane share: their
// own bar over the content they show, and closing, which leaves the pane on
// the screen, empty.
#pragma once

#include <memory>

#include "platform/uikit/ViewController.h"

class KMNavigationBar;
namespace ui {
class View;
}

class KMPaneScreen : public ui::ViewController {
 public:
  std::shared_ptr<KMNavigationBar> navigationBar() const { return navigationBar_; }
  void setNavigationBar(std::shared_ptr<KMNavigationBar> bar) { navigationBar_ = std::move(bar); }
  // What the screen shows under its bar (a previewer, a pager, a page).
  std::shared_ptr<ui::View> contentView() const { return contentView_; }
  void setContentView(std::shared_ptr<ui::View> view) { contentView_ = std::move(view); }

 protected:
  // The master column comes back at once; on the main queue the bar loses
  // its buttons and title (and is shown, when asked) and the content leaves
  // the view.
  void closePane(bool showBar);

 private:
  std::shared_ptr<KMNavigationBar> navigationBar_;
  std::shared_ptr<ui::View> contentView_;
};
