// What the detail navigation controllers of both generations' iPad split
// share: the bar takes the customer's main colour, and the controller
// remembers the player shown in it so that sign-out and a language change
// can stop it.
#pragma once

#include <memory>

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

 private:
  std::shared_ptr<ui::ViewController> playerViewController_;
  std::shared_ptr<ui::ViewController> vlcPlayerViewController_;
};
