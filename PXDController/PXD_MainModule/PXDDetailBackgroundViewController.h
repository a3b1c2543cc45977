// The new generation's empty detail pane: a white page with an empty bar,
// the first screen of the iPad's detail side.
#pragma once

#include <memory>

#include "common/views/PXDNavigationBar.h"
#include "platform/uikit/ViewController.h"

class PXDDetailBackgroundViewController : public ui::ViewController {
 public:
  std::shared_ptr<PXDNavigationBar> navigationBar() const { return navigationBar_; }
  void setNavigationBar(std::shared_ptr<PXDNavigationBar> bar) { navigationBar_ = std::move(bar); }

  void viewDidLoad() override;

 private:
  std::shared_ptr<PXDNavigationBar> navigationBar_;
};
