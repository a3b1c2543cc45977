// The clear full-screen view a batch lays over the application's root view
// so that no touch reaches the screens while it runs (both generations'
// browsers).
#pragma once

#include <memory>

namespace ui {
class View;
}

namespace browser {

// The view batches lay their shield on: the application's root screen's,
// else the key window's root screen's; none without either.
std::shared_ptr<ui::View> batchRootView();

class TouchShield {
 public:
  // A new shield, laid on at the next turn of the main queue; a drop that
  // comes first wins.
  void raise();
  void drop();
  std::shared_ptr<ui::View> view() const { return *current_; }
  void set(std::shared_ptr<ui::View> view) { *current_ = std::move(view); }

 private:
  std::shared_ptr<std::shared_ptr<ui::View>> current_ = std::make_shared<std::shared_ptr<ui::View>>();
};

}  // namespace browser
