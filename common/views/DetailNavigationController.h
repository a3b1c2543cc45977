// What the detail navigation controllers of both generations' iPad split
// share: the bar takes the customer's main colour, and the controller
// remembers the player shown in it so that sign-out and a language change
// can stop it.
#pragma once

#include <memory>

#include "common/views/openSplitViewController.h"
#include "platform/uikit/NavigationController.h"

class DetailNavigationControllerCore : public ui::NavigationController {
 public:
  using ui::NavigationController::NavigationController;

  // The online player and the local player shown in the detail, or nothing.
  std::shared_ptr<ui::ViewController> playerViewController() const { return playerViewController_; }
  void setPlayerViewController(std::shared_ptr<ui::ViewController> vc) { playerViewController_ = std::move(vc); }
  std::shared_ptr<ui::ViewController> vlcPlayerViewController() const { return vlcPlayerViewController_; }
  void setVlcPlayerViewController(std::shared_ptr<ui::ViewController> vc) { vlcPlayerViewController_ = std::move(vc); }

  void viewDidLoad() override;

  // The detail side of the application's split view, or nothing (no split,
  // or a split without its second side).
  static std::shared_ptr<DetailNavigationControllerCore> shownPane();

 private:
  std::shared_ptr<ui::ViewController> playerViewController_;
  std::shared_ptr<ui::ViewController> vlcPlayerViewController_;
};

// The empty detail pane of both generations, on loading: a white page whose
// navigation controller hides its bar, showing an empty bar of `Bar` as
// wide as the detail side. Returns the bar.
template <class Bar>
std::shared_ptr<Bar> loadEmptyDetailPane(ui::ViewController& pane) {
  pane.view()->setBackgroundColor(ui::Color::whiteColor());
  if (auto nav = pane.navigationController()) nav->setNavigationBarHidden(true);
  auto bar = Bar::initWithWidth(openSplitViewController::detailPaneWidth());
  pane.view()->addSubview(bar);
  return bar;
}
