// The root of the signed-in old-generation interface: the same four tabs
// (documents, frequently used, transfer, me) behind the same custom bar as
// the new generation's, on the old store and the old screens, made
// directly. Loading it also does the signed-in interface's start-up work:
// the download resumption, the share-link switches, the unread count and
// the album check.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "common/views/MainTabBarControllerCore.h"

class KMTabBarController : public MainTabBarControllerCore {
 public:
  KMTabBarController() : MainTabBarControllerCore(StoreGeneration::Old) {}
  // Plain creation; everything happens when the view loads.
  static std::shared_ptr<KMTabBarController> init() { return std::make_shared<KMTabBarController>(); }

  void viewDidLoad() override;
  std::string className() const override { return "KMTabBarController"; }

  // The tabs' stacks and their root screens, in tab order.
  void SetupAllControllers();
  // Resumes the download the previous run left, or starts the list.
  void startDownload();

 protected:
  bool isPullDownMenuOpen() const override;
  void closePullDownMenu() override;
  std::shared_ptr<RedNumberViewCore> makeRedNumberView() const override;
};
