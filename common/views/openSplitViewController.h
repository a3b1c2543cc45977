// The container both generations show their signed-in interface in, as the
// window's root: the master (the main tab bar controller) and the detail (a
// navigation controller) side by side. On a pad the master is a 320-point
// column and screens in the detail may hide it (collapse) to fill the
// screen; on a phone the master is as wide as the screen and the detail has
// no width.
#pragma once

#include <memory>
#include <vector>

#include "platform/uikit/Button.h"
#include "platform/uikit/Interface.h"
#include "platform/uikit/ViewController.h"

class openSplitViewController;

// What a preview or player screen that shows the collapse button hears.
class openSplitScreenChangeCollapsedDelegate {
 public:
  virtual ~openSplitScreenChangeCollapsedDelegate() = default;
  virtual void getScreenChangeCollapsed(bool collapsed) { (void)collapsed; }
};

class openSplitViewControllerDelegate {
 public:
  virtual ~openSplitViewControllerDelegate() = default;
  // After an animated layout.
  virtual void splitViewController_didLayoutViewForCollapsed(openSplitViewController& splitViewController,
                                                             bool collapsed) {
    (void)splitViewController, (void)collapsed;
  }
};

class openSplitViewController : public ui::ViewController {
 public:
  static constexpr double kPadMasterWidth = 320;
  static constexpr double kSlideDuration = 0.25;

  // Element 0 the master, element 1 the detail; both are children while in
  // the array.
  const std::vector<std::shared_ptr<ui::ViewController>>& viewControllers() const { return viewControllers_; }
  void setViewControllers(std::vector<std::shared_ptr<ui::ViewController>> viewControllers);

  bool isCollapsed() const { return collapsed_; }
  // The button preview and player screens put at the left of their bar
  // (made once): "<<" while the master shows, ">>" while it is hidden.
  std::shared_ptr<ui::Button> collapseBarButton();
  // Toggles the collapse state; a button given takes the new state's title.
  void collapseBarButtonTapped(const std::shared_ptr<ui::Button>& sender);
  // Shows the master column again when it is hidden, as the button would.
  void expandIfCollapsed();

  std::weak_ptr<openSplitScreenChangeCollapsedDelegate> screenDelegate() const { return screenDelegate_; }
  void setScreenDelegate(std::weak_ptr<openSplitScreenChangeCollapsedDelegate> d) { screenDelegate_ = std::move(d); }
  std::weak_ptr<openSplitViewControllerDelegate> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<openSplitViewControllerDelegate> d) { delegate_ = std::move(d); }

  // A pad turns to the two landscape orientations only, a phone to portrait.
  bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const override;

  void viewDidLoad() override;

  // The split the window shows (the services' main interface), if any.
  static std::shared_ptr<openSplitViewController> shown();

  // The master column's width: 320 on a pad, the screen's width on a phone.
  static double masterWidth();
  // The detail side's width beside the master column and its one-point
  // border on a pad (the screen's width less 321); the screen's on a phone.
  static double detailPaneWidth();

 private:
  void layoutChildren();
  void layoutForCollapsed(bool collapsed, bool animated);

  std::vector<std::shared_ptr<ui::ViewController>> viewControllers_;
  bool collapsed_ = false;
  std::shared_ptr<ui::Button> collapseBarButton_;
  std::weak_ptr<openSplitScreenChangeCollapsedDelegate> screenDelegate_;
  std::weak_ptr<openSplitViewControllerDelegate> delegate_;
};
